#pragma once
// A running sequence that also records whether its inner sequence has started and ended.
// Trackers are shared (see CoroutineExt::StartTrackableCoroutine): the tracking sequence and any
// waiters keep theirs alive.
#include <cstdint>
#include <memory>

#include "engine/seq/Sequence.h"

class TrackableCoroutine : public std::enable_shared_from_this<TrackableCoroutine> {
public:
    enum class State : int32_t { Waiting = 0, Started = 1, Ended = 2 };

    /// A sequence that ends once CurrentState is Ended (in its first step when it already is).
    engine::Sequence GetWaiterForEnded();

    engine::SequenceHandle RunningCoroutine;
    State CurrentState = State::Waiting;

private:
    static engine::Sequence WaitForEnded(std::shared_ptr<const TrackableCoroutine> tracker);
};
