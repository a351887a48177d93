#include "game/audio/MusicSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void MusicSystem::Awake() {
    MusicSystem* existing = instance.Get();
    if (existing != nullptr && existing != this) {
        engine::Destroy(&GetGameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&GetGameObject());
}

void MusicSystem::GameStateAudio(GameState gameState) {
    if (gameState == GameState::LevelComplete) TriggerSoundCue(CUE_LEVEL_COMPLETE);
}

void MusicSystem::TriggerSoundCue(int cid) {
    engine::AudioSource* source = musicSources.soundCues.Get();
    if (source == nullptr) {
        engine::Log::Warning("Sound cue {0} not played: the music system has no cue source", cid);
        return;
    }
    if (cid < 0 || cid >= static_cast<int>(cueClips.soundCues.size())) {
        engine::Log::Error("Sound cue {0} not played: the music system has {1} cue clips", cid,
                           cueClips.soundCues.size());
        return;
    }
    source->clip = cueClips.soundCues[static_cast<std::size_t>(cid)];
    source->Play();
}

void MusicSystem::SoundCueClips::Reflect(engine::Reflector<SoundCueClips>& r) {
    r.Field("soundCues", &SoundCueClips::soundCues);
    r.Field("poleClips", &SoundCueClips::poleClips);
    r.Field("jackpotStep", &SoundCueClips::jackpotStep);
    r.Field("finisherSounds", &SoundCueClips::finisherSounds);
    r.Field("menuSounds", &SoundCueClips::menuSounds);
}

void MusicSystem::MusicSources::Reflect(engine::Reflector<MusicSources>& r) {
    r.Field("menuMusicSource", &MusicSources::menuMusicSource);
    r.Field("soundCues", &MusicSources::soundCues);
    r.Field("gameItemSource", &MusicSources::gameItemSource);
    r.Field("poleSource", &MusicSources::poleSource);
    r.Field("gameplay1Source", &MusicSources::gameplay1Source);
    r.Field("finisherSource", &MusicSources::finisherSource);
}

void MusicSystem::Reflect(engine::Reflector<MusicSystem>& r) {
    r.Base<engine::Component>();
    r.Field("cueClips", &MusicSystem::cueClips);
    r.Field("musicSources", &MusicSystem::musicSources);
    r.Method("TriggerSoundCue", &MusicSystem::TriggerSoundCue);
}

SKYSTILT_REGISTER_TYPE(MusicSystem)
