/*
 * Runs one audio source through set-up, playback and removal. Initialize copies the settings to
 * the source and this component but does not call Play. Start launches the destruction timer, and
 * LateUpdate refreshes pitch and position each frame from the cached references.
 */
#include "game/audio/GameSound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"
#include "game/audio/AudioGroup.h"
#include "game/audio/AudioManager.h"

engine::AudioSource* GameSound::Source() const { return source.Get(); }

// Searches only while the reference is empty, so an assigned source wins and later calls reuse the
// found one.
engine::AudioSource* GameSound::FindSource() {
    if (!source) source = GetComponent<engine::AudioSource>();
    return source.Get();
}

void GameSound::Initialize(const AudioSettings& audioSettings) {
    engine::AudioSource* s = FindSource();
    attachedToTransform = audioSettings.attachedToTransform;
    localOffset = audioSettings.localOffset;
    offset = audioSettings.offset;
    if (s) {
        s->clip = audioSettings.audioClip;
        s->pitch = audioSettings.pitch;
        AudioManager* manager = AudioManager::instance.Get();
        s->outputAudioMixerGroup = manager ? manager->masterAudioMixerGroup : engine::Ref<engine::AudioMixerGroup>();
        if (audioSettings.audioGroup3DSoundSettings) audioSettings.audioGroup3DSoundSettings->ApplyTo(*s);
    }
    timeScalePitch = audioSettings.timeScalePitch;
    // Comes last because it replaces the pitch set above when timeScalePitch is on: pitch 1.2 at
    // time scale 0.5 ends as 0.5.
    UpdateAudioSourceValues();
}

void GameSound::UpdateAudioSourceValues() {
    if (!timeScalePitch) return;
    if (engine::AudioSource* s = source.Get()) s->pitch = engine::Time::timeScale;
}

void GameSound::Start() {
    FindSource();
    if (destroyAfterPlayed) engine::StartSequence(*this, DestructionTimer());
    UpdateAudioSourceValues();
}

void GameSound::LateUpdate() {
    UpdateAudioSourceValues();
    if (engine::Transform* followed = attachedToTransform.Get()) {
        // Only localOffset turns with the followed transform: after a half turn about the vertical
        // axis (1, 0, 0) becomes (-1, 0, 0), while offset is added as it is.
        GetTransform().SetPosition(followed->GetPosition() + followed->GetRotation() * localOffset + offset);
    }
}

// Adds up frame time while the source does not loop. A missing source or clip destroys the object
// at once, so a clip must be set by the time this first runs. The clip is read again each frame: a
// swap changes the limit but keeps the elapsed time.
engine::Sequence GameSound::DestructionTimer() {
    float elapsed = 0.0f;
    while (true) {
        engine::AudioSource* s = source.Get();
        engine::AudioClip* clip = s ? s->clip.Get() : nullptr;
        if (!clip) {
            engine::Destroy(&GetGameObject());
            co_return;
        }
        if (!s->loop && destroyAfterPlayed) {
            elapsed += engine::Time::unscaledDeltaTime;
            if (elapsed > clip->Length()) {
                engine::Destroy(&GetGameObject());
                co_return;
            }
        }
        co_await engine::EndOfFrame{};
    }
}

void GameSound::Play(AudioGroup* audioGroup) {
    engine::AudioSource* s = FindSource();
    if (!s || !audioGroup) return;
    s->clip = audioGroup->GetClip();
    s->Play();
}

void GameSound::Play(engine::AudioClip* clip) {
    engine::AudioSource* s = FindSource();
    if (!s) return;
    s->clip = clip;
    s->Play();
}

void GameSound::Reflect(engine::Reflector<GameSound>& r) {
    r.Base<engine::Component>();
    r.Field("source", &GameSound::source);
    r.Field("timeScalePitch", &GameSound::timeScalePitch);
    r.Field("destroyAfterPlayed", &GameSound::destroyAfterPlayed);
    r.Field("attachedToTransform", &GameSound::attachedToTransform);
    r.Field("localOffset", &GameSound::localOffset);
    r.Field("offset", &GameSound::offset);
}

SKYSTILT_REGISTER_TYPE(GameSound)
