#pragma once
// One piece of the runner's pole. While attached its skin collider is a trigger and its body kinematic;
// scenery on the default layer touching it cuts the pole there. Detached, it falls as debris on the
// debris layer, fades out and is parked in the garbage bin.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/seq/Sequence.h"
#include "game/pawn/PoleSkin.h"

class Pawn;
class PoleSkinData;

class PolePiece : public engine::Component {
    SKYSTILT_OBJECT(PolePiece)
public:
    /// Layer of attached pieces (authored on the templates): not the default layer, which would make every
    /// neighbouring piece look like scenery to the others, and not the runner's, which track objects react to.
    static constexpr int ATTACHED_LAYER = 11;
    static constexpr int DETACHED_LAYER = 12;
    static constexpr float DETACHED_DRAG = 0.8f;
    static constexpr float DETACHED_MAX_ANGULAR_VELOCITY = 30.0f;
    static constexpr float DETACH_RANDOM_SPEED_MIN = 0.5f;
    static constexpr float DETACH_RANDOM_SPEED_MAX = 3.0f;
    static constexpr float FADE_DELAY_MIN = 0.5f;
    static constexpr float FADE_DELAY_MAX = 1.0f;
    /// Music-system cue played when scenery cuts the pole.
    static constexpr int CUT_SOUND_CUE = 2;

    engine::Ref<PoleSkin> skin;
    engine::Ref<PoleSkinData> poleSkinData;
    engine::Ref<engine::Rigidbody> body;
    /// Parent of the skin instance.
    engine::Ref<engine::Transform> pivot;

    virtual void Setup(Pawn* owner);
    /// Replaces the skin instance with one of `newPoleSkinData` (the pole's skin when null).
    void SetSkin(PoleSkinData* newPoleSkinData);
    /// Falls off the pole (once).
    void Detach();

    Pawn* GetPawn() const { return pawn.Get(); }
    bool Detached() const { return detached; }
    /// The skin instance, looked up among the children when not yet known.
    PoleSkin* Skin();

    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::Reflector<PolePiece>& r);

private:
    engine::Sequence FadeOut();

    engine::Ref<Pawn> pawn;
    bool detached = false;
    /// The fallen piece's own copy of the detached material.
    std::unique_ptr<engine::Material> detachedMaterial;
};
