/*
 * Launches the runner through its physics, then asks for the default pole action, with an
 * animation, a sound and a vibration around it. Every reference is resolved on use, so a missing
 * one skips only its own effect.
 */
#include "game/pawn/JumpTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "game/haptics/VibrationEffects.h"
#include "game/pawn/Player.h"

void JumpTrigger::Enter() {
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Jump");
    if (engine::AudioSource* source = springSource.Get()) source->Play();
    if (Player* player = Player::instance.Get()) {
        player->physics.Jump(power);
        // Not forced, so a runner already in the default action keeps its current action object.
        player->acrobatics.SetActionType(PawnAcrobaticsSystem::ActionBehaviourType::Default, false);
    }
    if (VibrationEffects* effects = VibrationEffects::instance.Get()) effects->Vibrate(hapticType);
}

void JumpTrigger::Reflect(engine::Reflector<JumpTrigger>& r) {
    r.Base<engine::Component>();
    r.Field("animator", &JumpTrigger::animator);
    r.Field("power", &JumpTrigger::power);
    r.Field("springSource", &JumpTrigger::springSource);
    r.Field("hapticType", &JumpTrigger::hapticType);
    r.Method("Enter", &JumpTrigger::Enter);
}

SKYSTILT_REGISTER_TYPE(JumpTrigger)
