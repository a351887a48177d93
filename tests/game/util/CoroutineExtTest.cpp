/*
 * Checks the sequence helpers of CoroutineExt by counting steps: small coroutines raise shared
 * counters, the tests advance the engine frame by frame, and the counters show how far a sequence
 * got. The first step of a sequence runs inside the start call, so counts begin at 1 before a
 * frame has run. Parallel running is covered first, then handle slots, delayed actions and
 * trackers. Sequences are started on a component that the fixture creates anew for each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/util/CoroutineExt.h"

namespace {

using engine::Log;

// Has no behaviour of its own; it only gives the sequences a component to run on.
class SequenceOwner : public engine::Component {};

// Leaves the counter at 1 after the start call and at frames + 1 when it has ended. The shared
// pointer is taken by value, so the suspended coroutine keeps its counter alive.
engine::Sequence WaitFrames(int frames, std::shared_ptr<int> steps) {
    ++*steps;
    for (int i = 0; i < frames; ++i) {
        co_await engine::NextFrame{};
        ++*steps;
    }
}

engine::Sequence WaitEndOfFrames(int frames, std::shared_ptr<int> steps) {
    ++*steps;
    for (int i = 0; i < frames; ++i) {
        co_await engine::EndOfFrame{};
        ++*steps;
    }
}

// The first wait is a permitted one, so the wait picked by kind is reached in a later frame and
// not in the start call. The counter stands at 1 just before that wait and would reach 2 only if
// the sequence were resumed after it.
engine::Sequence WaitAfterOneFrame(std::shared_ptr<int> steps, int kind) {
    co_await engine::NextFrame{};
    ++*steps;
    if (kind == 0) co_await engine::WaitSeconds{0.5f};
    if (kind == 1) co_await engine::WaitUntil{[] { return true; }};
    if (kind == 2) co_await WaitFrames(1, std::make_shared<int>());
    if (kind == 3) co_await engine::FixedStep{};
    ++*steps;
}

// Makes the end of an inner sequence visible: the outer counter is 1 while the inner one runs and
// 2 once control has come back from it.
engine::Sequence CountSteps(engine::Sequence inner, std::shared_ptr<int> outerSteps) {
    ++*outerSteps;
    co_await std::move(inner);
    ++*outerSteps;
}

class CoroutineExtTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The base set-up runs first, then the owner is created, so the tests can start sequences
        // on it at once.
        owner = engine::GameObject::Create("owner")->AddComponent<SequenceOwner>();
    }

    // Frames run until the sequence ended; the start call is step 1, each frame one more step.
    int StepsUntilEnded(engine::SequenceHandle handle, int limit = 50) {
        int steps = 1;
        // The limit stops the loop for a sequence that does not end; the result is then 50 by
        // default, which fails the comparison instead of hanging the test.
        while (engine::IsSequenceRunning(handle) && steps < limit) {
            RunFrames(1);
            ++steps;
        }
        return steps;
    }

    SequenceOwner* owner = nullptr;
};

// The expected steps are the longer frame count plus 2. For 3 and 5 that is one step for the start
// call, five frames until the longer sequence is through, and one more frame before the combined
// one ends: 7. With 0 and 0 both are through in the start call, yet the extra frame still makes it
// 2.
TEST_F(CoroutineExtTest, ParallelEndsTheFrameAfterTheLongerSequence) {
    struct Case {
        int first, second;
        bool endOfFrame;
        int expectedSteps;
    };
    // Frame waits and end-of-frame waits both count as one frame.
    const std::vector<Case> cases = {
        {3, 5, false, 7}, {5, 3, false, 7}, {0, 0, false, 2}, {2, 2, true, 4}, {0, 4, true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " and " + std::to_string(c.second));
        // New counters for each case, because the checks below compare exact totals.
        auto a = std::make_shared<int>(0), b = std::make_shared<int>(0);
        engine::Sequence second = c.endOfFrame ? WaitEndOfFrames(c.second, b) : WaitFrames(c.second, b);
        engine::SequenceHandle h =
            engine::StartSequence(*owner, CoroutineExt::Parallel(WaitFrames(c.first, a), std::move(second)));
        EXPECT_EQ(*a, 1);  // both made their first step within the start call
        EXPECT_EQ(*b, 1);
        EXPECT_EQ(StepsUntilEnded(h), c.expectedSteps);
        EXPECT_EQ(*a, c.first + 1);
        EXPECT_EQ(*b, c.second + 1);
    }
}

// With one sequence missing, the extra closing frame of a real pair falls away: three frame waits
// take 4 steps, not 5.
TEST_F(CoroutineExtTest, ParallelWithOneMissingSequenceBehavesAsTheOther) {
    for (bool missingFirst : {true, false}) {
        SCOPED_TRACE(missingFirst ? "missing first" : "missing second");
        auto steps = std::make_shared<int>(0);
        // Moved from in just one place, since the conditional below evaluates only one of its two
        // branches.
        engine::Sequence given = WaitFrames(3, steps);
        engine::SequenceHandle h =
            engine::StartSequence(*owner, missingFirst ? CoroutineExt::Parallel(engine::Sequence(), std::move(given))
                                                       : CoroutineExt::Parallel(std::move(given), engine::Sequence()));
        EXPECT_EQ(StepsUntilEnded(h), 4);  // exactly as WaitFrames(3) alone
        EXPECT_EQ(*steps, 4);
    }
    // With both missing there is nothing to wait for, so the sequence has already ended when the
    // start call returns.
    engine::SequenceHandle none = engine::StartSequence(*owner, CoroutineExt::Parallel({}, {}));
    EXPECT_FALSE(engine::IsSequenceRunning(none));
}

// Runs through a timed wait, a condition, a nested sequence and a fixed step. Even a condition
// that is true at once is refused, so it is the kind of wait that counts, not how long it would
// take.
TEST_F(CoroutineExtTest, ParallelRefusesOtherWaitsAndEnds) {
    for (int kind : {0, 1, 2, 3}) {
        SCOPED_TRACE(kind);
        engine::test::CapturedLog log;
        auto steps = std::make_shared<int>(0), other = std::make_shared<int>(0), outer = std::make_shared<int>(0);
        engine::SequenceHandle h = engine::StartSequence(
            *owner, CountSteps(CoroutineExt::Parallel(WaitAfterOneFrame(steps, kind), WaitFrames(10, other)), outer));
        // In this frame the first sequence resumes from its permitted wait, counts to 1 and yields
        // the forbidden one.
        RunFrames(1);
        EXPECT_TRUE(
            log.Has(Log::Level::Exception, "This yield is not allowed. Only null and WaitForEndOfFrame can be used"))
            << log.Dump();
        EXPECT_FALSE(engine::IsSequenceRunning(h));
        EXPECT_EQ(*steps, 1);  // never resumed past the forbidden wait
        EXPECT_EQ(*outer, 1);  // the error ends the enclosing sequence too
        // The second sequence stays at the 1 from its start call: it got no turn in the failing
        // frame, and further frames do not resume it.
        RunFrames(3);
        EXPECT_EQ(*other, 1);
    }
}

TEST_F(CoroutineExtTest, HandleSlotsStartStopAndRestart) {
    engine::SequenceHandle slot;
    auto first = std::make_shared<int>(0), second = std::make_shared<int>(0);

    CoroutineExt::Restart(slot, *owner, WaitFrames(10, first));  // empty slot: only starts
    EXPECT_TRUE(engine::IsSequenceRunning(slot));
    EXPECT_EQ(*first, 1);

    // Restart overwrites the slot, so a copy of the handle is needed to see that the earlier
    // sequence was stopped.
    engine::SequenceHandle old = slot;
    CoroutineExt::Restart(slot, *owner, WaitFrames(10, second));
    EXPECT_FALSE(engine::IsSequenceRunning(old));
    EXPECT_TRUE(engine::IsSequenceRunning(slot));
    // The replaced sequence keeps its count of 1, while the new one gets its start step and two
    // frames: 3.
    RunFrames(2);
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(*second, 3);

    // Stopping also empties the slot, which is what lets the second Stop below find nothing to do.
    CoroutineExt::Stop(slot, *owner);
    EXPECT_FALSE(slot);
    EXPECT_FALSE(engine::IsSequenceRunning(old));
    CoroutineExt::Stop(slot, *owner);  // empty: nothing happens
    RunFrames(2);
    EXPECT_EQ(*second, 3);
}

// A delay of zero or less calls the action at once, in game time and in real time alike. The
// lambdas capture local counters by reference, so the counters must outlive the frames run here.
TEST_F(CoroutineExtTest, DelayedActionUsesGameOrRealTime) {
    int calls = 0;
    CoroutineExt::StartDelayed(
        *owner, [&calls] { ++calls; }, 0.0f);
    EXPECT_EQ(calls, 1);  // called before StartDelayed returns
    CoroutineExt::StartDelayed(
        *owner, [&calls] { ++calls; }, -1.0f, true);
    EXPECT_EQ(calls, 2);

    int gameCalls = 0, realCalls = 0;
    // With game time halted, only the real-time delay can run out.
    engine::Time::timeScale = 0.0f;
    CoroutineExt::StartDelayed(
        *owner, [&gameCalls] { ++gameCalls; }, 0.1f, false);
    CoroutineExt::StartDelayed(
        *owner, [&realCalls] { ++realCalls; }, 0.1f, true);
    RunFrames(30);  // half a second of real time, none of game time
    EXPECT_EQ(gameCalls, 0);
    EXPECT_EQ(realCalls, 1);
    // Game time moves again, so the waiting action now gets its 0.1 seconds; the real-time one
    // must not be called a second time.
    engine::Time::timeScale = 1.0f;
    RunFrames(30);
    EXPECT_EQ(gameCalls, 1);
    EXPECT_EQ(realCalls, 1);
}

TEST_F(CoroutineExtTest, TrackerReportsStartAndEnd) {
    auto steps = std::make_shared<int>(0);
    std::shared_ptr<TrackableCoroutine> tracker = CoroutineExt::StartTrackableCoroutine(*owner, WaitFrames(2, steps));
    EXPECT_EQ(tracker->CurrentState, TrackableCoroutine::State::Started);
    auto waiterSteps = std::make_shared<int>(0);
    // Started while the tracked sequence is still running, so this waiter has to suspend and
    // notice the end later.
    engine::SequenceHandle waiter =
        engine::StartSequence(*owner, CountSteps(tracker->GetWaiterForEnded(), waiterSteps));
    RunFrames(1);
    EXPECT_EQ(tracker->CurrentState, TrackableCoroutine::State::Started);
    RunFrames(1);
    EXPECT_EQ(tracker->CurrentState, TrackableCoroutine::State::Ended);
    // The tracked sequence ended in the second frame; the waiter is given one more frame to see
    // the new state and finish.
    RunFrames(1);
    EXPECT_FALSE(engine::IsSequenceRunning(waiter));
    EXPECT_EQ(*waiterSteps, 2);

    // A waiter on an ended tracker ends in its first step.
    auto again = std::make_shared<int>(0);
    engine::SequenceHandle late = engine::StartSequence(*owner, CountSteps(tracker->GetWaiterForEnded(), again));
    EXPECT_FALSE(engine::IsSequenceRunning(late));
    EXPECT_EQ(*again, 2);
}

// Stopping clears the slot but does not mark the tracker as ended, so code waiting for the end
// keeps waiting. The second pointer keeps the tracker reachable after the slot is reset. The
// counter stays at 1 because no frame ran before the stop.
TEST_F(CoroutineExtTest, StoppedTrackerStaysStarted) {
    auto steps = std::make_shared<int>(0);
    std::shared_ptr<TrackableCoroutine> slot = CoroutineExt::StartTrackableCoroutine(*owner, WaitFrames(5, steps));
    std::shared_ptr<TrackableCoroutine> kept = slot;
    engine::SequenceHandle waiter = engine::StartSequence(*owner, kept->GetWaiterForEnded());
    CoroutineExt::Stop(slot, *owner);
    EXPECT_EQ(slot, nullptr);
    RunFrames(10);
    EXPECT_EQ(kept->CurrentState, TrackableCoroutine::State::Started);
    EXPECT_TRUE(engine::IsSequenceRunning(waiter));  // waits until its own owner stops it
    EXPECT_EQ(*steps, 1);

    std::shared_ptr<TrackableCoroutine> empty;
    CoroutineExt::Stop(empty, *owner);  // an empty slot is accepted
}

TEST_F(CoroutineExtTest, DeactivatingTheOwnerStopsTheTracker) {
    std::shared_ptr<TrackableCoroutine> tracker =
        CoroutineExt::StartTrackableCoroutine(*owner, WaitFrames(5, std::make_shared<int>()));
    owner->GetGameObject().SetActive(false);
    // The state alone does not tell whether the sequence is alive: it still reads Started here,
    // and only the handle shows that it was stopped.
    EXPECT_FALSE(engine::IsSequenceRunning(tracker->RunningCoroutine));
    EXPECT_EQ(tracker->CurrentState, TrackableCoroutine::State::Started);
}

}  // namespace
