#pragma once
// A list of timed steps, each of which switches on an animated object, fires a named animator trigger and
// invokes an event. StartAnimation returns the routine; the caller runs it on a component of its choice.
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"

namespace engine {
class Animator;
}

struct AnimationSequenceData {
    engine::Ref<engine::Animator> animator;
    std::string trigger;
    engine::CallbackList endAction;
    /// Seconds of game time before the step.
    float delay = 0.0f;
    static void Reflect(engine::Reflector<AnimationSequenceData>& r);
};

struct AnimationSequence {
    bool turnOffObjectsAtStart = true;
    std::vector<AnimationSequenceData> sequenceDatas;
    bool isPaused = false;

    /// The routine that plays the steps. It reads the steps through `self`, which must outlive it (the record
    /// is a member of the component that runs it).
    static engine::Sequence StartAnimation(AnimationSequence* self);
    engine::Sequence StartAnimation() { return StartAnimation(this); }
    void Pause() { isPaused = true; }
    void Unpause() { isPaused = false; }

    static void Reflect(engine::Reflector<AnimationSequence>& r);
};
