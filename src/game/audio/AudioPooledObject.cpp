/*
 * Runs a pooled sound through its life: OnCreate builds the source and GameSound once, Initialize
 * sets them up for each use, Play starts the source and ReturnAfterUsed books the way back.
 * Initialize has to come before ReturnAfterUsed, which reads the clip, pitch and loop flag from
 * the source.
 */
#include "game/audio/AudioPooledObject.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/assets/ObjectPooling.h"

void AudioPooledObject::OnCreate() {
    PooledObject::OnCreate();
    engine::GameObject& go = GetGameObject();
    engine::AudioSource* source = go.GetComponent<engine::AudioSource>();
    if (!source) source = go.AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    GameSound* sound = go.AddComponent<GameSound>();
    sound->source = source;
    // The pool hands the object out again, so it must outlive its clip.
    sound->destroyAfterPlayed = false;
    gameSound = sound;
}

void AudioPooledObject::Initialize(PooledObjectSettings* settings) {
    if (!settings) {
        engine::Log::Error("Audio settings got invalid settings");
        return;
    }
    // Settings of another kind are refused before the base class runs, so the object is neither
    // placed nor activated.
    auto* audio = dynamic_cast<PooledObjectAudioSettings*>(settings);
    if (!audio) {
        engine::Log::Error("Audio settings got invalid settings");
        return;
    }
    PooledObject::Initialize(settings);
    GameSound* sound = gameSound.Get();
    if (!sound) return;
    sound->Initialize(audio->audioSettings);
    if (engine::AudioSource* source = sound->Source()) {
        source->playOnAwake = false;
        // Written after the GameSound's own setup, so these values win, and on each use, so
        // nothing remains from the last one.
        source->loop = audio->loop;
        source->spatialBlend = audio->spatialBlend;
    }
}

void AudioPooledObject::Play() {
    GameSound* sound = gameSound.Get();
    if (engine::AudioSource* source = sound ? sound->Source() : nullptr) source->Play();
}

void AudioPooledObject::ReturnAfterUsed(bool useTimeScale) {
    GameSound* sound = gameSound.Get();
    engine::AudioSource* source = sound ? sound->Source() : nullptr;
    if (source && source->loop) return;
    ObjectPooling* pooling = ObjectPooling::Instance();
    if (!pooling) return;
    float seconds = 0.0f;
    if (source) {
        // A 3 second clip at pitch 1.5 returns after 2 seconds; without a clip the delay is 0.
        engine::AudioClip* clip = source->clip.Get();
        // A held sound (pitch 0) would never come back; it is timed at normal speed instead.
        if (clip) seconds = clip->Length() / (source->pitch > 0.0f ? source->pitch : 1.0f);
    }
    pooling->ReturnObject(this, seconds, useTimeScale);
}

void AudioPooledObject::Reflect(engine::Reflector<AudioPooledObject>& r) {
    r.Base<PooledObject>();
    r.Field("gameSound", &AudioPooledObject::gameSound);
}

SKYSTILT_REGISTER_TYPE(AudioPooledObject)
