#pragma once
// The music and cue sounds of the game. Lives for the whole process: the first one created survives
// scene loads, later copies destroy themselves.
//
// Music: the menu track plays in the main menu, a gameplay track (chosen by the level) during a run; each switch
// starts the new track, moves the mixer to the matching snapshot (which fades the old track out) and stops the
// old track once the snapshot time has passed. Every screen that opens sets the mutes of `mutableMixTracks` and a
// target for the "MenuFilter" low-pass on the gameplay music, and the filter fades there at once.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GameState.h"

namespace engine {
class AudioClip;
class AudioMixerSnapshot;
class AudioSource;
}  // namespace engine

enum class GameScreenType : int32_t;

class MusicSystem : public engine::Component {
    SKYSTILT_OBJECT(MusicSystem)
public:
    /// Cue ids of SoundCueClips::soundCues.
    static constexpr int CUE_FELL = 0;
    static constexpr int CUE_SAWS = 1;
    static constexpr int CUE_POLE_PIECE_CUT = 2;
    static constexpr int CUE_LEVEL_COMPLETE = 3;
    /// Ids of SoundCueClips::menuSounds.
    static constexpr int MENU_SOUND_OPEN = 0;
    static constexpr int MENU_SOUND_BACK = 1;
    /// Indices of MixerComponents::snapshots the music switches move to.
    static constexpr int MENU_SNAPSHOT = 0;
    static constexpr int GAMEPLAY_SNAPSHOT = 1;
    /// Filter targets ("MenuFilter", hertz).
    static constexpr float FILTER_MAIN_MENU = 1500.0f;
    static constexpr float FILTER_GAMEPLAY = 15000.0f;
    static constexpr float FILTER_LEVEL_COMPLETE = 1500.0f;
    static constexpr float FILTER_GAME_OVER = 500.0f;
    static constexpr float FILTER_SETTINGS = 0.0f;
    static constexpr float POLE_PITCH_MIN = 0.74f;
    static constexpr float POLE_PITCH_MAX = 0.92f;

    enum class MusicStates : int32_t { Main = 0, Gameplay = 1, LevelComplete = 2, GameOver = 3, Settings = 4 };

    struct SoundCueClips {
        /// By cue id: fell, saws, pole piece cut, level complete.
        std::vector<engine::Ref<engine::AudioClip>> soundCues;
        std::vector<engine::Ref<engine::AudioClip>> poleClips;
        engine::Ref<engine::AudioClip> jackpotStep;
        /// By the number of jackpot parts lit minus 1.
        std::vector<engine::Ref<engine::AudioClip>> finisherSounds;
        /// 0: a settings or pause screen opens; 1: back, resume or restart.
        std::vector<engine::Ref<engine::AudioClip>> menuSounds;
        static void Reflect(engine::Reflector<SoundCueClips>& r);
    };
    struct MusicSources {
        engine::Ref<engine::AudioSource> menuMusicSource;
        engine::Ref<engine::AudioSource> soundCues;
        engine::Ref<engine::AudioSource> gameItemSource;
        engine::Ref<engine::AudioSource> poleSource;
        engine::Ref<engine::AudioSource> gameplay1Source;
        engine::Ref<engine::AudioSource> finisherSource;
        static void Reflect(engine::Reflector<MusicSources>& r);
    };
    struct MixerComponents {
        /// MENU_SNAPSHOT, GAMEPLAY_SNAPSHOT, then any others CallMixerSnapshot is bound to.
        std::vector<engine::Ref<engine::AudioMixerSnapshot>> snapshots;
        /// Seconds: snapshot moves, music switches and filter fades.
        float snaptime1 = 1.0f;
        /// Kept for authored data; nothing reads it.
        float snaptime2 = 0.0f;
        static void Reflect(engine::Reflector<MixerComponents>& r);
    };

    static inline engine::Ref<MusicSystem> instance;

    SoundCueClips cueClips;
    MusicSources musicSources;
    MixerComponents mixerComponents;
    /// Muted while a result, settings or pause screen is open.
    std::vector<SoundManager::MixTrackData> mutableMixTracks;
    /// The gameplay tracks; a run plays the one at its level number (0-based) modulo the count.
    std::vector<engine::Ref<engine::AudioClip>> gameplayTracks;
    engine::Curve fadeCurve;
    float filterTargerVal = FILTER_MAIN_MENU;
    bool debugSoundManager = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Starts the gameplay music source.
    void StartGameMusic();
    /// Switches to the gameplay track of the current level.
    void GamePlayStartMusicTransition();
    /// Switches back to the menu track (nothing when it is playing already).
    void MenuMusicTransition();
    /// Mutes and filter target of a screen that opens; Settings and Pause also play menu sound 0.
    void GameScreenAudio(GameScreenType screenType);
    /// Fades "MenuFilter" to the filter target over snaptime1 seconds of real time (the previous fade stops).
    void DynamicFilterFade();
    void MusicDynamics(MusicStates musicState);
    /// Music of a game-state change: menu and gameplay switches, the level-complete cue.
    void GameStateAudio(GameState gameState);
    /// Plays cue `cid` on the cue source, cutting the previous cue.
    void TriggerSoundCue(int cid);
    /// Moves the mixer to snapshots[id] over snaptime1 seconds.
    void CallMixerSnapshot(int id);
    /// Plays menu sound `id` once on the screen manager's interface source.
    void ScreenChangeSound(int id);
    /// A reward block was landed on.
    void RewardBlockStep();
    /// A jackpot part was landed on; `id` picks the finisher sound when the part was newly lit.
    void JackPotStep(bool canUnlock, int id);
    /// One uniformly random clip of `clips` on the game-item source; nothing for an empty list.
    void CollectableSeq(const std::vector<engine::Ref<engine::AudioClip>>& clips);
    /// A random pole clip at a random low pitch on the pole source.
    void DetachPieceSound();

    /// The clip the next run's gameplay music plays (nullptr: the source keeps its own).
    engine::AudioClip* GameplayTrackFor(int level) const;
    /// Whether a music switch is running.
    bool IsSwitchingMusic() const { return static_cast<bool>(musicTranitionCoroutine); }

    void MusicDynamicsMethod(int musicState) { MusicDynamics(static_cast<MusicStates>(musicState)); }
    static void Reflect(engine::Reflector<MusicSystem>& r);

private:
    engine::Sequence PlayStartMusicTransitionSeq(engine::Ref<engine::AudioSource> stopAfter);
    void StartMusicSwitch(engine::AudioSource* start, engine::AudioSource* stop, int snapshot);
    /// Plays `clip` once on `source`, or logs which source of the music system is missing (once per field).
    void PlayOnce(engine::AudioSource* source, engine::AudioClip* clip, const char* sourceName);

    engine::SequenceHandle musicTranitionCoroutine;
    engine::SequenceHandle musicFadeForMenu;
    std::vector<std::string> reportedMissing;
};
