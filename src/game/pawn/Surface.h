#pragma once
// Ground the runner can stand on. The runner's ground probe calls OnPawnStay every fixed step while the runner
// stands on it and OnLanding once when it lands (stay first, then landing, on the landing step). A surface may
// push the runner, play a sound while stood on, and break (normal look swapped for the broken one).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

class CameraShakeImpactData;
class Pawn;

class Surface : public engine::Component {
    SKYSTILT_OBJECT(Surface)
public:
    /// Path-space acceleration given to a runner standing on the surface.
    engine::Vector2 pawnForce;
    engine::Ref<engine::AudioSource> audioSource;
    /// When set, the stand sound is not restarted.
    bool hasTriggeredSound = false;
    engine::Ref<engine::GameObject> normalContent;
    engine::Ref<engine::GameObject> brokenContent;
    /// Shown and unparented on breaking, so it stays where it is in the world.
    engine::Ref<engine::GameObject> worldSpaceBrokenContent;
    engine::Ref<CameraShakeImpactData> breakCameraShake;
    std::vector<engine::Ref<engine::AudioClip>> breakAudioClips;
    bool broken = false;

    virtual void OnLanding(Pawn* pawn);
    virtual void OnPawnStay(Pawn* pawn);
    /// Swaps to the broken look once; for authored callbacks.
    void Break();

    static void Reflect(engine::Reflector<Surface>& r);
};
