#pragma once
// The runner's sounds: one-shots picked at random from clip lists, and the looping pole engines
// (glide rotor, rail grind) that play while their source is enabled.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

class PawnAudio : public engine::Component {
    SKYSTILT_OBJECT(PawnAudio)
public:
    enum class PoleEngineState : int { None = 0, Glide = 1, Grind = 2 };

    static constexpr int GLIDE_ENGINE = 0;
    static constexpr int GRIND_ENGINE = 1;
    static constexpr int POLE_GRIND_START = 2;
    static constexpr int POLE_ACTION_STOP = 3;

    struct AudioSources {
        engine::Ref<engine::AudioSource> collisions;
        engine::Ref<engine::AudioSource> actions;
        engine::Ref<engine::AudioSource> footsteps;
        engine::Ref<engine::AudioSource> poleAction;
        engine::Ref<engine::AudioSource> items;
        /// Element 0: glide engine, element 1: grind engine.
        std::vector<engine::Ref<engine::AudioSource>> poleEngines;
        static void Reflect(engine::Reflector<AudioSources>& r);
    };
    struct AudioClips {
        std::vector<engine::Ref<engine::AudioClip>> wallHit;
        std::vector<engine::Ref<engine::AudioClip>> jump;
        std::vector<engine::Ref<engine::AudioClip>> landing;
        std::vector<engine::Ref<engine::AudioClip>> footsteps;
        std::vector<engine::Ref<engine::AudioClip>> startClimbing;
        std::vector<engine::Ref<engine::AudioClip>> climb;
        /// Element 2: grind start, element 3: pole-action stop.
        std::vector<engine::Ref<engine::AudioClip>> pole;
        static void Reflect(engine::Reflector<AudioClips>& r);
    };

    AudioSources sources;
    AudioClips clips;

    void Footstep();
    void Climb();
    void StartClimbing();
    void Jump();
    void Landing();
    void WallHit();

    /// Silences both engines, then starts the one of `state` (grind also plays its start clip).
    void PoleActionSound(PoleEngineState state);
    void PoleActionSoundStop();

    /// The clip last started by a one-shot (nullptr before any), for checks.
    engine::AudioClip* LastPlayed() const { return lastPlayed.Get(); }

    static void Reflect(engine::Reflector<PawnAudio>& r);

private:
    void PlayRandom(engine::AudioSource* source, const std::vector<engine::Ref<engine::AudioClip>>& list);
    void PlayClip(engine::AudioSource* source, engine::AudioClip* clip);

    // Clip choice has its own generator so sounds never shift the level's shared random sequence.
    engine::Random random;
    engine::Ref<engine::AudioClip> lastPlayed;
};
