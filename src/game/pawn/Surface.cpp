/*
 * Implements the default reactions of ground to a runner and its one-time breaking. OnPawnStay
 * adds the push to the runner's velocity and keeps the stand sound going, while Break swaps the
 * content objects, then adds camera shake and a random sound. The references are optional, and an
 * unset one just skips its step.
 */
#include "game/pawn/Surface.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/camera/CameraShakeImpactData.h"
#include "game/camera/CameraShaker.h"
#include "game/camera/CameraSystem.h"
#include "game/pawn/Pawn.h"

// Landing does nothing by default; derived surfaces override it.
void Surface::OnLanding(Pawn*) {}

void Surface::OnPawnStay(Pawn* pawn) {
    // The push is an acceleration, so it is scaled by the fixed step: a force of (0, 10) with a
    // 0.02 s step adds 0.2 to the upward velocity per call.
    if (pawn != nullptr && !(pawnForce == engine::Vector2(0.0f, 0.0f)))
        pawn->physics.velocity += pawnForce * engine::Time::fixedDeltaTime;
    engine::AudioSource* source = audioSource.Get();
    // This runs on each step the runner stands here, so the IsPlaying test keeps the sound from
    // restarting every time.
    if (source != nullptr && !source->IsPlaying() && !hasTriggeredSound) source->Play();
}

void Surface::Break() {
    // The flag makes repeated calls harmless: without it the shake and sound would play again. It
    // is also a reflected field, so a surface loaded as broken ignores Break.
    if (broken) return;
    broken = true;
    if (engine::GameObject* normal = normalContent.Get()) normal->SetActive(false);
    if (engine::GameObject* brokenLook = brokenContent.Get()) brokenLook->SetActive(true);
    if (engine::GameObject* world = worldSpaceBrokenContent.Get()) {
        world->SetActive(true);
        world->GetTransform().SetParent(nullptr, true);
    }
    if (const CameraShakeImpactData* shake = breakCameraShake.Get()) {
        if (const CameraSystem* cameras = CameraSystem::instance.Get())
            if (CameraShaker* shaker = cameras->Shaker()) shaker->AddTrauma(shake);
    }
    engine::AudioSource* source = audioSource.Get();
    if (source != nullptr && !breakAudioClips.empty()) {
        // An empty slot may be drawn, in which case no clip plays.
        const int i = engine::Random::Shared().Range(0, static_cast<int>(breakAudioClips.size()));
        if (engine::AudioClip* clip = breakAudioClips[static_cast<std::size_t>(i)].Get()) source->PlayOneShot(clip);
    }
}

void Surface::Reflect(engine::Reflector<Surface>& r) {
    r.Base<engine::Component>();
    r.Field("pawnForce", &Surface::pawnForce);
    r.Field("audioSource", &Surface::audioSource);
    r.Field("hasTriggeredSound", &Surface::hasTriggeredSound);
    r.Field("normalContent", &Surface::normalContent);
    r.Field("brokenContent", &Surface::brokenContent);
    r.Field("worldSpaceBrokenContent", &Surface::worldSpaceBrokenContent);
    r.Field("breakCameraShake", &Surface::breakCameraShake);
    r.Field("breakAudioClips", &Surface::breakAudioClips);
    r.Field("broken", &Surface::broken);
    r.Method("Break", &Surface::Break);
}

SKYSTILT_REGISTER_TYPE(Surface)
