#pragma once
// A jump pad: the runner entering its trigger is thrown with `power` (path space) and returns to the default
// pole action, which ends a vault or a glide.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "game/haptics/HapticTypes.h"
#include "game/pawn/ITriggerable.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

class JumpTrigger : public engine::Component, public ITriggerable {
    SKYSTILT_OBJECT(JumpTrigger)
public:
    engine::Ref<engine::Animator> animator;
    engine::Vector2 power;
    engine::Ref<engine::AudioSource> springSource;
    HapticTypes hapticType = HapticTypes::HeavyImpact;

    void Enter() override;
    void Stay() override {}
    void Exit() override {}

    static void Reflect(engine::Reflector<JumpTrigger>& r);
};
