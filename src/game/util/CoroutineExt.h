#pragma once
// Operations on the sequence handles that components keep in their own fields, a delayed
// action, and a combinator that steps two sequences side by side.
#include <functional>
#include <memory>

#include "engine/seq/Sequence.h"
#include "engine/seq/SequenceRunner.h"
#include "game/util/TrackableCoroutine.h"

namespace engine {
class Component;
}

class CoroutineExt {
public:
    /// Starts routine on owner and stores its handle in slot.
    static void StartSequence(engine::SequenceHandle& slot, engine::Component& owner, engine::Sequence routine);
    /// Stops what slot holds, then starts routine into it.
    static void Restart(engine::SequenceHandle& slot, engine::Component& owner, engine::Sequence routine);
    /// Stops the sequence in slot and empties it; an empty slot is left alone.
    static void Stop(engine::SequenceHandle& slot, engine::Component& owner);
    /// Stops the tracker's sequence and empties the tracker slot; an empty slot is left alone.
    static void Stop(std::shared_ptr<TrackableCoroutine>& slot, engine::Component& owner);

    /// Starts DelayedAction on owner.
    static engine::SequenceHandle StartDelayed(engine::Component& owner, std::function<void()> action, float delay,
                                               bool realtime = false);
    /// Calls action after delay seconds (real time when realtime, else game time); with delay 0 or
    /// less, in its first step.
    static engine::Sequence DelayedAction(std::function<void()> action, float delay, bool realtime = false);

    /// Steps both sequences once per frame and ends the frame after the longer one has ended.
    /// Their waits may only be NextFrame or EndOfFrame (each counts as one frame); any other wait
    /// throws std::logic_error, which ends the parallel sequence.
    static engine::Sequence Parallel(engine::Sequence first, engine::Sequence second);

    /// Starts inner on owner under a tracker that goes Waiting, Started (within this call), Ended.
    static std::shared_ptr<TrackableCoroutine> StartTrackableCoroutine(engine::Component& owner,
                                                                       engine::Sequence inner);

private:
    static engine::Sequence Track(std::shared_ptr<TrackableCoroutine> tracker, engine::Sequence inner);
    /// One step of an inner sequence of Parallel; false when it had already ended.
    static bool StepParallel(engine::Sequence& sequence);
};
