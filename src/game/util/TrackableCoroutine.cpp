/*
 * Provides a sequence that waits for a tracker to end by checking its state once per frame.
 */
#include "game/util/TrackableCoroutine.h"

// shared_from_this needs the tracker to be owned by a shared_ptr already.
engine::Sequence TrackableCoroutine::GetWaiterForEnded() { return WaitForEnded(shared_from_this()); }

// Taken by value so that the suspended sequence holds its own reference.
engine::Sequence TrackableCoroutine::WaitForEnded(std::shared_ptr<const TrackableCoroutine> tracker) {
    while (tracker->CurrentState != State::Ended) co_await engine::NextFrame{};
}
