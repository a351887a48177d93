/*
 * Starts, stops and combines engine sequences whose handles live in slots owned by the caller.
 * Plain slots hold a handle, while tracker slots hold a shared object with the handle and a
 * progress state. Parallel drives its two inner sequences by hand through StepParallel instead of
 * giving them to the runner.
 */
#include "game/util/CoroutineExt.h"

#include <stdexcept>

#include "engine/core/Component.h"

void CoroutineExt::StartSequence(engine::SequenceHandle& slot, engine::Component& owner, engine::Sequence routine) {
    // Overwrites the slot without stopping what it held; Restart stops it first. The slot is
    // filled only once the engine call returns.
    slot = engine::StartSequence(owner, std::move(routine));
}

void CoroutineExt::Restart(engine::SequenceHandle& slot, engine::Component& owner, engine::Sequence routine) {
    Stop(slot, owner);
    StartSequence(slot, owner, std::move(routine));
}

void CoroutineExt::Stop(engine::SequenceHandle& slot, engine::Component&) {
    if (!slot) return;
    engine::StopSequence(slot);
    slot = {};
}

void CoroutineExt::Stop(std::shared_ptr<TrackableCoroutine>& slot, engine::Component& owner) {
    if (!slot) return;
    // Stopping this way does not set the tracker to Ended; other holders of the tracker keep the
    // state it last had.
    Stop(slot->RunningCoroutine, owner);
    slot.reset();
}

engine::SequenceHandle CoroutineExt::StartDelayed(engine::Component& owner, std::function<void()> action, float delay,
                                                  bool realtime) {
    return engine::StartSequence(owner, DelayedAction(std::move(action), delay, realtime));
}

engine::Sequence CoroutineExt::DelayedAction(std::function<void()> action, float delay, bool realtime) {
    if (delay > 0.0f) {
        if (realtime)
            co_await engine::WaitRealSeconds{delay};
        else
            co_await engine::WaitSeconds{delay};
    }
    if (action) action();
}

bool CoroutineExt::StepParallel(engine::Sequence& sequence) {
    if (sequence.Done()) return false;
    // Only a step that leaves the sequence waiting is checked, since a finished one has no wait to
    // honour.
    if (sequence.Step()) {
        engine::Sequence::WaitKind kind = sequence.CurrentWait().kind;
        if (kind != engine::Sequence::WaitKind::NextFrame && kind != engine::Sequence::WaitKind::EndOfFrame &&
            kind != engine::Sequence::WaitKind::None) {
            throw std::logic_error("This yield is not allowed. Only null and WaitForEndOfFrame can be used");
        }
    }
    // Also true when this very step finished the sequence; the end is reported by the next call.
    return true;
}

engine::Sequence CoroutineExt::Parallel(engine::Sequence first, engine::Sequence second) {
    if (!first.IsValid() && !second.IsValid()) co_return;
    if (!first.IsValid() || !second.IsValid()) {
        // A lone sequence is awaited directly, so the limit on wait kinds does not apply to it.
        co_await std::move(first.IsValid() ? first : second);
        co_return;
    }
    for (;;) {
        // Both are stepped before either result is tested, so one ending does not hold up the
        // other. If they finish in steps 1 and 3, the fourth pass finds both done and returns.
        bool firstStepped = StepParallel(first);
        bool secondStepped = StepParallel(second);
        if (!firstStepped && !secondStepped) co_return;
        co_await engine::NextFrame{};
    }
}

std::shared_ptr<TrackableCoroutine> CoroutineExt::StartTrackableCoroutine(engine::Component& owner,
                                                                          engine::Sequence inner) {
    auto tracker = std::make_shared<TrackableCoroutine>();
    // The tracker is shared with the running sequence, so it outlives a caller that drops its
    // pointer.
    tracker->RunningCoroutine = engine::StartSequence(owner, Track(tracker, std::move(inner)));
    return tracker;
}

engine::Sequence CoroutineExt::Track(std::shared_ptr<TrackableCoroutine> tracker, engine::Sequence inner) {
    tracker->CurrentState = TrackableCoroutine::State::Started;
    co_await std::move(inner);
    tracker->CurrentState = TrackableCoroutine::State::Ended;
}
