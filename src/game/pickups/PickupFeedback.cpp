/*
 * Plays pick-up cues through whichever route the music and vibration classes offer, chosen at
 * compile time. Each public method fetches the current instance, does nothing if there is none,
 * and passes it to a helper template. The helper calls the class's own cue method if it exists and
 * otherwise plays the cue from the class's sources and clips.
 */
#include "game/pickups/PickupFeedback.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "game/audio/MusicSystem.h"
#include "game/haptics/VibrationEffects.h"

namespace {

// Has to be a template: the requires test yields false for a missing method only when the type is
// a template parameter, and the branch not taken is then never instantiated. In an ordinary
// function the missing call would not compile.
template <class M>
void CollectableSeqOn(M& music, const PickupFeedback::ClipList& clips) {
    if constexpr (requires { music.CollectableSeq(clips); }) {
        music.CollectableSeq(clips);
    } else {
        // An empty list has no valid index to pick.
        if (clips.empty()) return;
        engine::AudioSource* source = music.musicSources.gameItemSource.Get();
        const int pick = engine::Random::Shared().Range(0, static_cast<int>(clips.size()));
        engine::AudioClip* clip = clips[static_cast<std::size_t>(pick)].Get();
        if (source && clip) source->PlayOneShot(clip);
    }
}

template <class M>
void RewardBlockStepOn(M& music) {
    if constexpr (requires { music.RewardBlockStep(); }) {
        music.RewardBlockStep();
    } else {
        engine::AudioSource* source = music.musicSources.gameItemSource.Get();
        engine::AudioClip* clip = music.cueClips.jackpotStep.Get();
        if (source && clip) source->PlayOneShot(clip);
    }
}

template <class M>
void JackPotStepOn(M& music, bool canUnlock, int id) {
    if constexpr (requires { music.JackPotStep(canUnlock, id); }) {
        music.JackPotStep(canUnlock, id);
    } else {
        engine::AudioClip* step = music.cueClips.jackpotStep.Get();
        const auto& sounds = music.cueClips.finisherSounds;
        // Without a step clip or any finisher sounds the whole cue is silent, including the step.
        if (sounds.empty() || !step) return;
        if (engine::AudioSource* source = music.musicSources.gameItemSource.Get()) source->PlayOneShot(step);
        // The step sound has been started by now; only the finisher sound is skipped. With four
        // sounds, ids 0 to 3 play one and id 4 plays the step alone.
        if (!canUnlock || id < 0 || static_cast<std::size_t>(id) >= sounds.size()) return;
        engine::AudioSource* finisher = music.musicSources.finisherSource.Get();
        engine::AudioClip* clip = sounds[static_cast<std::size_t>(id)].Get();
        if (finisher && clip) finisher->PlayOneShot(clip);
    }
}

template <class V>
void CollectibleCollectedOn(V& vibration) {
    if constexpr (requires { vibration.CollectibleCollected(); }) {
        vibration.CollectibleCollected();
    } else {
        vibration.Vibrate(HapticTypes::LightImpact);
    }
}

}  // namespace

void PickupFeedback::CollectableSeq(const ClipList& clips) {
    if (MusicSystem* music = MusicSystem::instance.Get()) CollectableSeqOn(*music, clips);
}

void PickupFeedback::RewardBlockStep() {
    if (MusicSystem* music = MusicSystem::instance.Get()) RewardBlockStepOn(*music);
}

void PickupFeedback::JackPotStep(bool canUnlock, int id) {
    if (MusicSystem* music = MusicSystem::instance.Get()) JackPotStepOn(*music, canUnlock, id);
}

void PickupFeedback::CollectibleCollected() {
    if (VibrationEffects* effects = VibrationEffects::instance.Get()) CollectibleCollectedOn(*effects);
}
