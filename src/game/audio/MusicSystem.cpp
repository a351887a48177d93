/*
 * Starts and stops the music sources, plays one-off sounds, and sets the mutes and filter target
 * that depend on the screen. GameStateAudio turns a state into a music switch or a cue, while
 * GameScreenAudio turns a screen into mutes and a target. Both music transitions use
 * StartMusicSwitch, whose handle shows that a switch is still running. The filter target is only
 * stored until DynamicFilterFade is called, so that call has to follow the change of target.
 */
#include "game/audio/MusicSystem.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/seq/SequenceRunner.h"
#include "game/flow/Save.h"
#include "game/ui/GameScreenType.h"
#include "game/ui/GameUI.h"

// Claims the instance, or destroys this object when another one holds it. The early return keeps a
// copy from taking over the reference or being marked to survive scene loads.
void MusicSystem::Awake() {
    MusicSystem* existing = instance.Get();
    if (existing != nullptr && existing != this) {
        engine::Destroy(&GetGameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&GetGameObject());
}

void MusicSystem::Start() {
    // A copy turned away in Awake must not start gameplay music should its Start still run.
    if (instance.Get() == this) StartGameMusic();
}

void MusicSystem::OnDestroy() {
    // A copy being destroyed must leave the surviving system's reference in place.
    if (instance.Get() == this) instance = nullptr;
}

// A null clip is ignored silently, whereas a null source is logged. The source name is remembered
// in reportedMissing, so a sound triggered repeatedly logs one warning, which names only the first
// clip that failed.
void MusicSystem::PlayOnce(engine::AudioSource* source, engine::AudioClip* clip, const char* sourceName) {
    if (clip == nullptr) return;
    if (source != nullptr) {
        source->PlayOneShot(clip);
        return;
    }
    if (std::find(reportedMissing.begin(), reportedMissing.end(), sourceName) != reportedMissing.end()) return;
    reportedMissing.emplace_back(sourceName);
    engine::Log::Warning("Sound {0} not played: the music system has no {1}", clip->GetName(), sourceName);
}

void MusicSystem::StartGameMusic() {
    if (engine::AudioSource* source = musicSources.gameplay1Source.Get()) source->Play();
}

engine::AudioClip* MusicSystem::GameplayTrackFor(int level) const {
    if (gameplayTracks.empty()) return nullptr;
    const int count = static_cast<int>(gameplayTracks.size());
    // A C++ remainder keeps the sign of its left operand, so count is added and the remainder
    // taken again: with 3 tracks, level 7 gives 1 and level -1 gives (-1 + 3) % 3 = 2.
    const int index = ((level % count) + count) % count;
    return gameplayTracks[static_cast<std::size_t>(index)].Get();
}

void MusicSystem::StartMusicSwitch(engine::AudioSource* start, engine::AudioSource* stop, int snapshot) {
    // A pending stop is cancelled first: returning to the menu during a switch to gameplay plays
    // the menu source again, and the old sequence would otherwise stop it moments later.
    if (musicTranitionCoroutine) engine::StopSequence(musicTranitionCoroutine);
    musicTranitionCoroutine = {};
    if (start != nullptr) start->Play();
    CallMixerSnapshot(snapshot);
    musicTranitionCoroutine = engine::StartSequence(*this, PlayStartMusicTransitionSeq(engine::Ref(stop)));
}

engine::Sequence MusicSystem::PlayStartMusicTransitionSeq(engine::Ref<engine::AudioSource> stopAfter) {
    co_await engine::WaitSeconds{mixerComponents.snaptime1};
    if (engine::AudioSource* source = stopAfter.Get()) source->Stop();
    // Marks the switch as finished for IsSwitchingMusic, which MenuMusicTransition uses to choose
    // between a full switch and a bare snapshot move.
    musicTranitionCoroutine = {};
}

void MusicSystem::GamePlayStartMusicTransition() {
    engine::AudioSource* gameplay = musicSources.gameplay1Source.Get();
    // The clip is swapped before StartMusicSwitch calls Play, so the new track is the one that
    // starts. With no track for the level, the source plays the clip it already has.
    if (gameplay != nullptr)
        if (engine::AudioClip* track = GameplayTrackFor(Save::gameData.currentLevel)) gameplay->clip = track;
    StartMusicSwitch(gameplay, musicSources.menuMusicSource.Get(), GAMEPLAY_SNAPSHOT);
}

void MusicSystem::MenuMusicTransition() {
    engine::AudioSource* menu = musicSources.menuMusicSource.Get();
    // IsPlaying alone is not enough: during a switch to gameplay the menu source still plays until
    // its delayed stop, and only a new switch cancels that stop.
    if (menu != nullptr && menu->IsPlaying() && !IsSwitchingMusic()) {
        CallMixerSnapshot(MENU_SNAPSHOT);
        return;
    }
    StartMusicSwitch(menu, musicSources.gameplay1Source.Get(), MENU_SNAPSHOT);
}

// Sets the filter target without starting a fade. Screen types not listed return early, keeping
// the target and mutes that were set before.
void MusicSystem::GameScreenAudio(GameScreenType screenType) {
    bool muted = false;
    switch (screenType) {
        case GameScreenType::MainMenu:
            filterTargerVal = FILTER_MAIN_MENU;
            break;
        case GameScreenType::GamePlay:
            filterTargerVal = FILTER_GAMEPLAY;
            break;
        case GameScreenType::GameOver:
            muted = true;
            filterTargerVal = FILTER_GAME_OVER;
            break;
        case GameScreenType::LevelComplete:
            muted = true;
            filterTargerVal = FILTER_LEVEL_COMPLETE;
            break;
        case GameScreenType::Settings:
        case GameScreenType::Pause:
            muted = true;
            filterTargerVal = FILTER_SETTINGS;
            ScreenChangeSound(MENU_SOUND_OPEN);
            break;
        default:
            return;
    }
    if (SoundManager* sound = SoundManager::instance.Get()) sound->MenuMutes(&mutableMixTracks, muted);
}

// Stops the running fade before starting another, since both would write the same mixer parameter
// each frame. The target is passed by value, so a later change of filterTargerVal needs another
// call.
void MusicSystem::DynamicFilterFade() {
    if (musicFadeForMenu) engine::StopSequence(musicFadeForMenu);
    musicFadeForMenu = {};
    SoundManager* sound = SoundManager::instance.Get();
    if (sound == nullptr) return;
    musicFadeForMenu =
        engine::StartSequence(*this, sound->FilterFader(filterTargerVal, mixerComponents.snaptime1, fadeCurve));
}

// Stores the target only. A number outside the enum, which MusicDynamicsMethod can pass on,
// matches no case and leaves the target unchanged.
void MusicSystem::MusicDynamics(MusicStates musicState) {
    switch (musicState) {
        case MusicStates::Main:
            filterTargerVal = FILTER_MAIN_MENU;
            break;
        case MusicStates::Gameplay:
            filterTargerVal = FILTER_GAMEPLAY;
            break;
        case MusicStates::LevelComplete:
            filterTargerVal = FILTER_LEVEL_COMPLETE;
            break;
        case MusicStates::GameOver:
            filterTargerVal = FILTER_GAME_OVER;
            break;
        case MusicStates::Settings:
            filterTargerVal = FILTER_SETTINGS;
            break;
    }
}

void MusicSystem::GameStateAudio(GameState gameState) {
    switch (gameState) {
        case GameState::MainMenu:
            MenuMusicTransition();
            break;
        case GameState::Gameplay:
            GamePlayStartMusicTransition();
            break;
        case GameState::LevelComplete:
            TriggerSoundCue(CUE_LEVEL_COMPLETE);
            break;
        default:
            break;
    }
}

void MusicSystem::TriggerSoundCue(int cid) {
    engine::AudioSource* source = musicSources.soundCues.Get();
    if (source == nullptr) {
        engine::Log::Warning("Sound cue {0} not played: the music system has no cue source", cid);
        return;
    }
    // The id is a direct index, so CUE_LEVEL_COMPLETE (3) needs at least four clips in the list.
    if (cid < 0 || cid >= static_cast<int>(cueClips.soundCues.size())) {
        engine::Log::Error("Sound cue {0} not played: the music system has {1} cue clips", cid,
                           cueClips.soundCues.size());
        return;
    }
    source->clip = cueClips.soundCues[static_cast<std::size_t>(cid)];
    source->Play();
}

void MusicSystem::CallMixerSnapshot(int id) {
    // An id without a snapshot is ignored with no log entry, so music switches still change tracks
    // when no snapshots are assigned.
    if (id < 0 || id >= static_cast<int>(mixerComponents.snapshots.size())) return;
    if (engine::AudioMixerSnapshot* snapshot = mixerComponents.snapshots[static_cast<std::size_t>(id)].Get())
        snapshot->TransitionTo(mixerComponents.snaptime1);
}

void MusicSystem::ScreenChangeSound(int id) {
    const auto& sounds = cueClips.menuSounds;
    // An empty list stays silent; only a bad id in a filled list is logged as an error.
    if (sounds.empty()) return;
    if (id < 0 || id >= static_cast<int>(sounds.size())) {
        engine::Log::Error("Menu sound {0} not played: the music system has {1} menu sounds", id, sounds.size());
        return;
    }
    GameUI* ui = GameUI::instance.Get();
    PlayOnce(ui ? ui->AudioSource() : nullptr, sounds[static_cast<std::size_t>(id)].Get(),
             "interface source on the screen manager");
}

void MusicSystem::RewardBlockStep() {
    PlayOnce(musicSources.gameItemSource.Get(), cueClips.jackpotStep.Get(), "gameItemSource");
}

// The step sound comes first, and a finisher sound joins it on its own source when canUnlock is
// true. If the finisher list is empty or the step clip is unset, neither sound plays.
void MusicSystem::JackPotStep(bool canUnlock, int id) {
    const auto& sounds = cueClips.finisherSounds;
    if (sounds.empty() || !cueClips.jackpotStep) return;
    PlayOnce(musicSources.gameItemSource.Get(), cueClips.jackpotStep.Get(), "gameItemSource");
    if (!canUnlock) return;
    if (id < 0 || id >= static_cast<int>(sounds.size())) {
        engine::Log::Error("Finisher sound {0} not played: the music system has {1} finisher sounds", id,
                           sounds.size());
        return;
    }
    PlayOnce(musicSources.finisherSource.Get(), sounds[static_cast<std::size_t>(id)].Get(), "finisherSource");
}

void MusicSystem::CollectableSeq(const std::vector<engine::Ref<engine::AudioClip>>& clips) {
    if (clips.empty()) return;
    // The pick indexes the list directly, so this relies on the integer Range leaving out its
    // upper bound: 3 clips give 0, 1 or 2.
    const int pick = engine::Random::Shared().Range(0, static_cast<int>(clips.size()));
    PlayOnce(musicSources.gameItemSource.Get(), clips[static_cast<std::size_t>(pick)].Get(), "gameItemSource");
}

void MusicSystem::DetachPieceSound() {
    engine::AudioSource* source = musicSources.poleSource.Get();
    if (source == nullptr || cueClips.poleClips.empty()) return;
    engine::Random& random = engine::Random::Shared();
    // The pitch is a property of the source, so it is drawn again for each piece and set before
    // Play.
    source->pitch = random.Range(POLE_PITCH_MIN, POLE_PITCH_MAX);
    source->clip =
        cueClips.poleClips[static_cast<std::size_t>(random.Range(0, static_cast<int>(cueClips.poleClips.size())))];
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

void MusicSystem::MixerComponents::Reflect(engine::Reflector<MixerComponents>& r) {
    r.Field("snapshots", &MixerComponents::snapshots);
    r.Field("snaptime1", &MixerComponents::snaptime1);
    r.Field("snaptime2", &MixerComponents::snaptime2);
}

void MusicSystem::Reflect(engine::Reflector<MusicSystem>& r) {
    r.Base<engine::Component>();
    r.Field("cueClips", &MusicSystem::cueClips);
    r.Field("musicSources", &MusicSystem::musicSources);
    r.Field("mixerComponents", &MusicSystem::mixerComponents);
    r.Field("mutableMixTracks", &MusicSystem::mutableMixTracks);
    r.Field("gameplayTracks", &MusicSystem::gameplayTracks);
    r.Field("fadeCurve", &MusicSystem::fadeCurve);
    r.Field("filterTargerVal", &MusicSystem::filterTargerVal);
    r.Field("debugSoundManager", &MusicSystem::debugSoundManager);
    r.Method("TriggerSoundCue", &MusicSystem::TriggerSoundCue);
    r.Method("StartGameMusic", &MusicSystem::StartGameMusic);
    r.Method("GamePlayStartMusicTransition", &MusicSystem::GamePlayStartMusicTransition);
    r.Method("MenuMusicTransition", &MusicSystem::MenuMusicTransition);
    // Bound through the wrapper that takes a plain int and casts it to MusicStates.
    r.Method("MusicDynamics", &MusicSystem::MusicDynamicsMethod);
    r.Method("CallMixerSnapshot", &MusicSystem::CallMixerSnapshot);
    r.Method("ScreenChangeSound", &MusicSystem::ScreenChangeSound);
    r.Method("DetachPieceSound", &MusicSystem::DetachPieceSound);
    r.Method("RewardBlockStep", &MusicSystem::RewardBlockStep);
    r.Method("DynamicFilterFade", &MusicSystem::DynamicFilterFade);
}

SKYSTILT_REGISTER_TYPE(MusicSystem)
