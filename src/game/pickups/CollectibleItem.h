#pragma once
// Base of every pick-up: a trigger volume the runner touches. The first touch collects it: a collect sound and
// effect, then each kind hands its content over (gems, keys, a pole piece, a power-up). The magnet may pull a
// magnetizable item towards the runner before it is touched. An item the camera comes close to shrinks away, so
// that one the camera flies through (a gem column at camera height) never fills the view.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/seq/Sequence.h"
#include "game/pawn/ITriggerable.h"

namespace engine {
class AudioClip;
class GameObject;
class MeshRenderer;
}  // namespace engine

class CollectibleGroup;
class Pawn;

class CollectibleItem : public engine::Component, public ITriggerable {
    SKYSTILT_OBJECT(CollectibleItem)
public:
    /// Template spawned where the item was collected; optional.
    engine::Ref<engine::GameObject> collectEffect;
    /// The item's fake shadow; hidden by the magnet.
    engine::Ref<engine::GameObject> shadow;
    bool magnetizable = true;
    std::vector<engine::Ref<engine::AudioClip>> collectAudioClips;
    engine::Ref<CollectibleGroup> group;
    bool collected = false;

    engine::GameObject* Shadow() const { return shadow.Get(); }
    bool Magnetizable() const { return magnetizable; }
    bool Collected() const { return collected; }

    /// Collects the item on the first touch.
    void Enter() override;
    void Stay() override {}
    void Exit() override {}
    /// Deactivates the item's object.
    virtual void DisableCollectible();

    /// Flies the item, accelerating, to 2 units above the pawn's feet in 1 / speed seconds. Stops with the
    /// item (collected and deactivated). A pull already running is not restarted.
    void StartMagnetPull(Pawn* pawn, float speed);
    bool IsBeingPulled() const;

    /// Depths in front of the main camera between which the item's meshes shrink from full size to nothing.
    static constexpr float NEAR_CAMERA_FULL_SIZE_DEPTH = 3.0f;
    static constexpr float NEAR_CAMERA_HIDDEN_DEPTH = 1.2f;

    void LateUpdate() override;

    static void Reflect(engine::Reflector<CollectibleItem>& r);

protected:
    /// Sound and effect; the kinds add their hand-over after calling this.
    virtual void Collect();
    /// The haptic tick of a collected pick-up.
    static void CollectedHaptic();

private:
    engine::Sequence MagnetPull(engine::Ref<Pawn> pawn, float speed);

    engine::SequenceHandle magnetPull;
    /// The item's meshes with their authored places and scales, found when the camera first comes close.
    struct ShownMesh {
        engine::Ref<engine::MeshRenderer> renderer;
        engine::Vector3 position;
        engine::Vector3 scale;
    };
    std::vector<ShownMesh> shownMeshes;
    bool meshesFound = false;
    float nearCameraSize = 1.0f;
};
