#pragma once
// The sound and haptic cues of pick-ups and finishers, in one place. Each forwards to the music system or the
// vibration effects; where those do not offer the cue yet, the cue is played here the same way.
// TODO(track): drop the fallbacks once MusicSystem has CollectableSeq/RewardBlockStep/JackPotStep and
// VibrationEffects has CollectibleCollected.
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class AudioClip;
}

class PickupFeedback {
public:
    using ClipList = std::vector<engine::Ref<engine::AudioClip>>;

    /// One uniformly random clip of `clips` on the music system's game-item source; nothing for an empty list.
    static void CollectableSeq(const ClipList& clips);
    /// A reward block was landed on.
    static void RewardBlockStep();
    /// A jackpot part was landed on; `id` picks the finisher sound when the part was newly lit.
    static void JackPotStep(bool canUnlock, int id);
    /// Haptic tick of a collected pick-up (light impact).
    static void CollectibleCollected();
};
