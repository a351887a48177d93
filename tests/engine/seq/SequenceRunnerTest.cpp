/*
 * Runs coroutine sequences on a real engine, frame by frame, and checks when they resume, in which
 * order, and how they end. Each test starts sequences on a Probe component, advances frames, then
 * reads a shared Trace that the coroutine bodies wrote to. The observer installed by the fixture
 * keeps the current engine phase in a global, so a resumed body can note where in the frame it
 * woke. Sequences hold the Trace by shared_ptr, which keeps it valid for as long as a coroutine
 * frame exists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"

namespace engine {
namespace {

using test::EngineFixture;
using test::Probe;
using Phase = Engine::Phase;

// What a test sequence saw. Sequences take it by shared_ptr value (no reference parameters).
struct Trace {
    std::vector<std::string> steps;
    // Negative until a body calls Resumed; the wait test both polls for this and compares it with
    // NEVER.
    int64_t resumedFrame = -1;
    Phase resumedPhase = Phase::Time;
    // Number of Local objects now alive. Zero after a stop shows that the coroutine frames, with
    // their locals, were destroyed.
    int liveLocals = 0;
    int afterStop = 0;
    // Filled in from the result of StartSequence, so it is still empty while the first step runs.
    // Bodies read it only after a wait.
    SequenceHandle self;
    SequenceHandle other;
};

// Counts itself in the trace for as long as it lives. Placed in a coroutine body, it shows whether
// destroying the suspended frame ran the destructors.
struct Local {
    std::shared_ptr<Trace> trace;
    explicit Local(std::shared_ptr<Trace> t) : trace(std::move(t)) { ++trace->liveLocals; }
    ~Local() { --trace->liveLocals; }
};

// Written by the engine's phase observer and read by Resumed. It is global because a coroutine
// body has no other view of the phase it runs in.
Phase currentPhase = Phase::Time;

void Resumed(Trace& t) {
    t.resumedFrame = Time::frameCount;
    t.resumedPhase = currentPhase;
}

class FlagInstruction : public YieldInstruction {
public:
    // Frames last 1/60 s: frame 6 is at 0.100 s and still waits, frame 7 is at about 0.117 s and
    // goes on. The limit sits between two frames so that rounding can't shift the result.
    bool KeepWaiting() const override { return Time::unscaledTime < 0.11; }
};

bool ReachedPoint11() { return Time::unscaledTime >= 0.11; }

Sequence RealWait(std::shared_ptr<Trace> t, float s) {
    co_await WaitRealSeconds{s};
    Resumed(*t);
}

// Performs the one wait chosen by kind, then records where it woke. A kind without a case would
// fall through to Resumed without suspending, so it would be recorded inside the start call.
Sequence AwaitKind(std::shared_ptr<Trace> t, int kind) {
    Local local(t);
    switch (kind) {
        case 0:
            co_await NextFrame{};
            break;
        case 1:
            co_await EndOfFrame{};
            break;
        case 2:
            co_await FixedStep{};
            break;
        case 3:
            co_await WaitSeconds{0.11f};
            break;
        case 4:
            co_await WaitRealSeconds{0.11f};
            break;
        case 5: {
            WaitUntil until{ReachedPoint11};
            co_await std::move(until);
            break;
        }
        case 6: {
            // WaitWhile waits as long as its predicate is true, so the condition is negated to end
            // at the same moment as the WaitUntil case.
            WaitWhile whileNot{[] { return !ReachedPoint11(); }};
            co_await std::move(whileNot);
            break;
        }
        case 7:
            co_await WaitFor{std::make_shared<FlagInstruction>()};
            break;
        case 8:
            co_await std::make_shared<FlagInstruction>();
            break;
        case 9:
            // The inner sequence records into the same trace first and the outer one then
            // overwrites it, so the values checked are those of the outer resume.
            co_await RealWait(t, 0.11f);
            break;
        case 10:
            co_await WaitForSequence{t->other};
            break;
    }
    Resumed(*t);
}

class SequenceWaits : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Prepare();
    }
    // Kept apart from SetUp because the wait test calls it again after each RestartEngine, when
    // the new engine needs its own observer and owner.
    void Prepare() {
        GetEngine().phaseObserver = [](Phase p) { currentPhase = p; };
        owner = AddProbe(GameObject::Create("owner"), "owner");
    }
    Probe* owner = nullptr;
};

TEST_F(SequenceWaits, EachWaitResumesInItsPhaseAgainstItsClock) {
    // Equal to the initial resumedFrame, so one comparison serves both the cases that resume and
    // those that must not.
    constexpr int64_t NEVER = -1;
    struct Case {
        const char* name;
        int kind;
        float timeScale;
        int64_t frame;  // first frame it resumes in (frames of 1/60 s from frame 0)
        Phase phase;
    };
    // 0.11 s is reached in frame 7 of real time, frame 14 of half-speed game time.
    const std::vector<Case> cases = {
        {"next frame", 0, 1, 1, Phase::Sequences},
        {"next frame while paused", 0, 0, 1, Phase::Sequences},
        {"end of frame", 1, 1, 1, Phase::EndOfFrame},
        {"fixed step", 2, 1, 2, Phase::FixedSequences},
        {"fixed step while paused", 2, 0, NEVER, Phase::Time},
        {"game seconds", 3, 1, 7, Phase::Sequences},
        {"game seconds at half speed", 3, 0.5f, 14, Phase::Sequences},
        {"game seconds while paused", 3, 0, NEVER, Phase::Time},
        {"real seconds", 4, 1, 7, Phase::Sequences},
        {"real seconds while paused", 4, 0, 7, Phase::Sequences},
        {"until", 5, 0, 7, Phase::Sequences},
        {"while", 6, 1, 7, Phase::Sequences},
        {"instruction", 7, 1, 7, Phase::Sequences},
        {"instruction by shared_ptr", 8, 0, 7, Phase::Sequences},
        {"nested sequence", 9, 1, 7, Phase::Sequences},
        {"another sequence's handle", 10, 1, 7, Phase::Sequences},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh clock per case: the frame numbers above count from 0.
        RestartEngine();
        Prepare();
        // At half speed game time gains 1/120 s a frame: frame 13 gives about 0.108 s and frame 14
        // about 0.117 s, so a wait of 0.11 s ends in frame 14.
        Time::timeScale = c.timeScale;
        auto t = std::make_shared<Trace>();
        // The other sequence must be started first, because AwaitKind reads t->other in its first
        // step, inside its own start call. It gets a separate trace so that its resume isn't
        // mistaken for the one under test.
        if (c.kind == 10) t->other = StartSequence(*owner, RealWait(std::make_shared<Trace>(), 0.11f));
        SequenceHandle h = StartSequence(*owner, AwaitKind(t, c.kind));
        ASSERT_TRUE(h);
        EXPECT_TRUE(IsSequenceRunning(h));
        // The limit of 0.5 s lies well beyond the latest expected frame, 14, so a paused wait gets
        // ample time to resume wrongly.
        RunUntil([&] { return t->resumedFrame >= 0; }, 0.5f);
        EXPECT_EQ(t->resumedFrame, c.frame);
        if (c.frame != NEVER) {
            EXPECT_EQ(static_cast<int>(t->resumedPhase), static_cast<int>(c.phase));
            EXPECT_FALSE(IsSequenceRunning(h));
            EXPECT_EQ(t->liveLocals, 0);
        } else {
            // A wait that time can't end stays pending; pausing must not drop the sequence.
            EXPECT_TRUE(IsSequenceRunning(h));
        }
    }
}

Sequence Steps(std::shared_ptr<Trace> t) {
    t->steps.push_back("first");
    co_await NextFrame{};
    t->steps.push_back("second");
}

TEST_F(SequenceWaits, FirstStepRunsInsideTheStartCall) {
    auto t = std::make_shared<Trace>();
    SequenceHandle h = StartSequence(*owner, Steps(t));
    EXPECT_EQ(t->steps, (std::vector<std::string>{"first"}));
    RunFrames(1);
    EXPECT_EQ(t->steps, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(IsSequenceRunning(h));
}

// Each level awaits the one below, and only depth 0 waits for a frame. Chain(t, 2) makes levels 2,
// 1 and 0, so three increments follow, which is why the test expects DEPTH + 1.
Sequence Chain(std::shared_ptr<Trace> t, int depth) {
    if (depth > 0) {
        co_await Chain(t, depth - 1);
    } else {
        co_await NextFrame{};
    }
    ++t->afterStop;  // counts the levels that finished
}

// Every level finishes in the same resume: the runner must unwind them in a loop, not by
// recursion, or this overflows the stack in the sanitizer build.
TEST_F(SequenceWaits, LongChainOfNestedSequencesFinishingAtOnceKeepsTheStack) {
    constexpr int DEPTH = 50000;
    auto t = std::make_shared<Trace>();
    SequenceHandle h = StartSequence(*owner, Chain(t, DEPTH));
    EXPECT_TRUE(IsSequenceRunning(h));
    RunFrames(1);
    EXPECT_EQ(t->afterStop, DEPTH + 1);
    EXPECT_FALSE(IsSequenceRunning(h));
}

Sequence Endless(std::shared_ptr<Trace> t) {
    Local local(t);
    for (;;) {
        co_await NextFrame{};
        // Counts resumes that happen after the handle has stopped being valid. The handle is
        // tested first because an empty one also reports as not running.
        if (t->self && !IsSequenceRunning(t->self)) ++t->afterStop;
        t->steps.push_back("tick");
    }
}

Sequence StopsItself(std::shared_ptr<Trace> t) {
    Local local(t);
    co_await NextFrame{};
    // Stopping from inside can't destroy the frame that is executing. The body goes on to its next
    // co_await, and only there may the frame be released.
    StopSequence(t->self);
    t->steps.push_back("still runs to its next wait");
    co_await NextFrame{};
    ++t->afterStop;
}

TEST_F(SequenceWaits, StoppedSequencesNeverResumeAndTheirLocalsGoAtOnce) {
    struct Case {
        const char* name;
        bool fromInside;
        // Empty for the sequence that stops itself; the loop then skips the call.
        std::function<void(Probe* owner, SequenceHandle h)> stop;
        // False where destruction is deferred: Destroy waits for the end of the frame, and a
        // sequence stopped from inside has its own schedule. Those locals are checked after the
        // later frames.
        bool localsGoneAtOnce;
    };
    const std::vector<Case> cases = {
        {"stop by handle", false, [](Probe*, SequenceHandle h) { StopSequence(h); }, true},
        {"stop all of the owner", false, [](Probe* o, SequenceHandle) { StopAllSequences(*o); }, true},
        {"owner destroyed now", false, [](Probe* o, SequenceHandle) { DestroyImmediate(o); }, true},
        {"owner's object destroyed now", false, [](Probe* o, SequenceHandle) { DestroyImmediate(&o->GetGameObject()); },
         true},
        {"owner's object destroyed at the end of the frame", false,
         [](Probe* o, SequenceHandle) { Destroy(&o->GetGameObject()); }, false},
        {"owner's object deactivated", false, [](Probe* o, SequenceHandle) { o->GetGameObject().SetActive(false); },
         true},
        {"stop from inside itself", true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("host");
        // Tells at the end whether the object survived, since the raw pointer can't. Several cases
        // destroy it, and only a live one is destroyed at the bottom of the loop.
        Ref<GameObject> ref(go);
        Probe* o = AddProbe(go, "host");
        auto t = std::make_shared<Trace>();
        t->self = StartSequence(*o, c.fromInside ? StopsItself(t) : Endless(t));
        RunFrames(2);
        if (c.stop) c.stop(o, t->self);
        if (c.localsGoneAtOnce) {
            EXPECT_EQ(t->liveLocals, 0);
        }
        RunFrames(3);
        EXPECT_FALSE(IsSequenceRunning(t->self));
        EXPECT_EQ(t->liveLocals, 0);
        EXPECT_EQ(t->afterStop, 0) << "resumed after being stopped";
        if (ref) DestroyImmediate(go);
    }
}

// Predicates are built in a named local, never as a lambda temporary inside co_await (g++ 12).
Sequence StopsFromItsPredicate(std::shared_ptr<Trace> t) {
    Local local(t);
    WaitUntil stopThenGo{[t] {
        // This relies on the predicate being polled only after StartSequence has returned and
        // t->self is set. Returning true as well makes the stop compete with a satisfied wait, and
        // the stop must win.
        StopSequence(t->self);
        return true;
    }};
    co_await std::move(stopThenGo);
    ++t->afterStop;
}

Sequence ThrowingPredicate(std::shared_ptr<Trace> t) {
    Local local(t);
    // The throw comes from the runner's poll of the predicate, not from a resumed body, so the
    // runner has to catch it on that path too.
    WaitUntil broken{[]() -> bool { throw std::runtime_error("predicate broke"); }};
    co_await std::move(broken);
    ++t->afterStop;
}

TEST_F(SequenceWaits, PredicatesThatStopOrThrowEndTheSequenceSafely) {
    auto t = std::make_shared<Trace>();
    t->self = StartSequence(*owner, StopsFromItsPredicate(t));
    RunFrames(2);
    EXPECT_FALSE(IsSequenceRunning(t->self));
    EXPECT_EQ(t->afterStop, 0);
    EXPECT_EQ(t->liveLocals, 0);

    auto u = std::make_shared<Trace>();
    u->self = StartSequence(*owner, ThrowingPredicate(u));
    RunFrames(2);
    EXPECT_FALSE(IsSequenceRunning(u->self));
    EXPECT_EQ(u->afterStop, 0);
    EXPECT_EQ(u->liveLocals, 0);
    EXPECT_TRUE(HasLog(Log::Level::Exception, "predicate broke"));
}

Sequence Throws(std::shared_ptr<Trace> t, bool nested);

Sequence ThrowsInner(std::shared_ptr<Trace> t) {
    Local local(t);
    co_await NextFrame{};
    throw std::runtime_error("boom inside");
}

// Throws in frame 1 by itself, or in frame 2 through the nested sequence. Both levels hold a
// Local, so a count of zero proves that the outer frame was released as well.
Sequence Throws(std::shared_ptr<Trace> t, bool nested) {
    Local local(t);
    co_await NextFrame{};
    if (nested) {
        co_await ThrowsInner(t);
    } else {
        throw std::runtime_error("boom inside");
    }
    ++t->afterStop;
}

TEST_F(SequenceWaits, ExceptionsEndTheWholeSequenceWithALogLine) {
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "from a nested sequence" : "from the sequence");
        auto t = std::make_shared<Trace>();
        SequenceHandle h = StartSequence(*owner, Throws(t, nested));
        RunFrames(3);
        EXPECT_FALSE(IsSequenceRunning(h));
        EXPECT_EQ(t->liveLocals, 0);
        EXPECT_EQ(t->afterStop, 0);
        // The log isn't cleared between the rounds, so the count is a running total: 1, then 2.
        // The nested throw adds one line, not one for each level.
        EXPECT_EQ(CountLog(Log::Level::Exception), nested ? 2u : 1u);
        EXPECT_TRUE(HasLog(Log::Level::Exception, "boom inside"));
    }
    RunFrames(1);  // the engine goes on
}

TEST_F(SequenceWaits, StartingOnAnInactiveOrDestroyedOwnerFailsWithALogLine) {
    GameObject* off = GameObject::Create("sleeper", nullptr, false);
    GameObject* parentOff = GameObject::Create("parentOff", nullptr, false);
    // Active in its own right but under an inactive parent, so the start has to look at the whole
    // hierarchy.
    GameObject* underOff = GameObject::Create("under", parentOff);
    GameObject* dead = GameObject::Create("dead");
    Probe* deadProbe = AddProbe(dead, "dead");
    DestroyImmediate(dead);
    const std::vector<std::pair<const char*, Probe*>> cases = {
        {"inactive object", AddProbe(off, "off")},
        {"inactive parent", AddProbe(underOff, "under")},
        {"destroyed owner", deadProbe},
    };
    for (const auto& [name, probe] : cases) {
        SCOPED_TRACE(name);
        auto t = std::make_shared<Trace>();
        std::size_t errors = CountLog(Log::Level::Error);
        SequenceHandle h = StartSequence(*probe, Steps(t));
        EXPECT_FALSE(h);
        EXPECT_FALSE(IsSequenceRunning(h));
        EXPECT_TRUE(t->steps.empty()) << "the first step must not run";
        // Steps(t) has already built a coroutine holding a copy of t when the start is refused. A
        // count of 1 shows that this copy was released.
        EXPECT_EQ(t.use_count(), 1) << "the coroutine frame and its parameters are gone";
        EXPECT_EQ(CountLog(Log::Level::Error), errors + 1);
    }
    EXPECT_TRUE(HasLog(Log::Level::Error, "sleeper"));
}

TEST_F(SequenceWaits, HandlesStayDistinctWhenSlotsAreReused) {
    auto a = std::make_shared<Trace>();
    SequenceHandle first = StartSequence(*owner, Steps(a));
    RunFrames(1);
    ASSERT_FALSE(IsSequenceRunning(first));
    auto b = std::make_shared<Trace>();
    SequenceHandle second = StartSequence(*owner, Endless(b));
    EXPECT_TRUE(IsSequenceRunning(second));
    EXPECT_FALSE(IsSequenceRunning(first));
    StopSequence(first);  // stale: must not touch the new one
    EXPECT_TRUE(IsSequenceRunning(second));
    EXPECT_FALSE(IsSequenceRunning(SequenceHandle{}));
    // A handle that was never given out is ignored, like a stale one.
    StopSequence(SequenceHandle{12345, 1});
    EXPECT_FALSE(StartSequence(*owner, Sequence{})) << "a missing sequence starts nothing";
}

// The name is taken by value: the argument is a temporary that ends with the starting expression,
// while the body reads it in later frames.
Sequence Orders(std::shared_ptr<Trace> t, std::string name) {
    for (int i = 0; i < 2; ++i) {
        co_await NextFrame{};
        t->steps.push_back(name + std::to_string(i));
    }
}

Sequence StartsAnother(std::shared_ptr<Trace> t, Probe* owner) {
    co_await NextFrame{};
    t->steps.push_back("s0");
    // The new sequence runs to its first wait inside this call, so it suspends before this body
    // reaches its own next wait and will resume ahead of it.
    StartSequence(*owner, Orders(t, "late"));
    co_await NextFrame{};
    t->steps.push_back("s1");
}

// Sequences resume in the order they suspended; one started during a pass waits for the next frame.
TEST_F(SequenceWaits, ResumeOrderIsSuspensionOrder) {
    auto t = std::make_shared<Trace>();
    StartSequence(*owner, Orders(t, "a"));
    StartSequence(*owner, StartsAnother(t, owner));
    StartSequence(*owner, Orders(t, "b"));
    RunFrames(1);
    EXPECT_EQ(t->steps, (std::vector<std::string>{"a0", "s0", "b0"}));
    RunFrames(2);
    // Frame 2 gives a1, late0, s1, b1: "late" suspended while StartsAnother was still running, so
    // it precedes s1. It began one frame later than the others, so late1 comes alone in frame 3.
    EXPECT_EQ(t->steps, (std::vector<std::string>{"a0", "s0", "b0", "a1", "late0", "s1", "b1", "late1"}));
}

}  // namespace
}  // namespace engine
