#pragma once
// The music and cue sounds of the game. Lives for the whole process: the first one created survives
// scene loads, later copies destroy themselves.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/flow/GameState.h"

#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class MusicSystem : public engine::Component {
    SKYSTILT_OBJECT(MusicSystem)
public:
    /// Cue ids of SoundCueClips::soundCues.
    static constexpr int CUE_FELL = 0;
    static constexpr int CUE_SAWS = 1;
    static constexpr int CUE_POLE_PIECE_CUT = 2;
    static constexpr int CUE_LEVEL_COMPLETE = 3;

    struct SoundCueClips {
        std::vector<engine::Ref<engine::AudioClip>> soundCues;
        std::vector<engine::Ref<engine::AudioClip>> poleClips;
        engine::Ref<engine::AudioClip> jackpotStep;
        std::vector<engine::Ref<engine::AudioClip>> finisherSounds;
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

    static inline engine::Ref<MusicSystem> instance;

    SoundCueClips cueClips;
    MusicSources musicSources;

    void Awake() override;

    /// Sound of a game-state change: the level-complete cue for LevelComplete, nothing for the others.
    void GameStateAudio(GameState gameState);
    /// Plays cue `cid` on the cue source, cutting the previous cue.
    void TriggerSoundCue(int cid);

    static void Reflect(engine::Reflector<MusicSystem>& r);
};
