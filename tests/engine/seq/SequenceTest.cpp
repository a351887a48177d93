#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/seq/Sequence.h"
#include "engine/seq/SequenceRunner.h"

namespace engine {
namespace {

// Counts constructions and destructions per address, so a double destruction or a leak of a
// coroutine parameter or capture shows up (under ASan it would also fault).
struct Census {
    std::set<const void*> alive;
    int doubleDestroys = 0;
    int made = 0;
};

struct Counted {
    std::shared_ptr<Census> census;
    int value = 0;
    Counted(std::shared_ptr<Census> c, int v) : census(std::move(c)), value(v) { Enter(); }
    Counted(const Counted& o) : census(o.census), value(o.value) { Enter(); }
    Counted(Counted&& o) noexcept : census(o.census), value(o.value) { Enter(); }
    Counted& operator=(const Counted&) = delete;
    ~Counted() {
        if (census->alive.erase(this) == 0) ++census->doubleDestroys;
    }
    void Enter() {
        census->alive.insert(this);
        ++census->made;
    }
};

Sequence Leaf(Counted c, std::shared_ptr<int> sum) {
    co_await NextFrame{};
    *sum += c.value;
}

// The allowed replacement for awaiting a capturing lambda's coroutine: a named coroutine taking
// its inputs by value.
Sequence PassesValuesDown(Counted c, std::shared_ptr<int> sum) {
    co_await Leaf(c, sum);
    co_await Leaf(Counted(c.census, 10), sum);
    *sum += c.value;
}

// The allowed replacement for a lambda temporary inside co_await: the wait is built in a named
// local first, with captures by value.
Sequence WaitsOnACapturingPredicate(Counted c, std::shared_ptr<int> sum) {
    WaitUntil ready{[c, sum] { return *sum >= 0 && c.value > 0; }};
    co_await std::move(ready);
    *sum += 100;
}

// A wait holding a capturing predicate or an instruction, brace-built right in the co_await from a
// named value. g++ 12 destroyed that temporary twice while the waits were plain aggregates.
Sequence BraceBuiltWaits(Counted c, std::shared_ptr<int> sum, std::shared_ptr<const YieldInstruction> done) {
    auto positive = [c, sum] { return c.value > 0 && *sum >= 0; };
    co_await WaitUntil{positive};
    std::function<bool()> negative = [c] { return c.value < 0; };
    co_await WaitWhile{negative};
    co_await WaitFor{done};
    *sum += 1000;
}

struct Done : YieldInstruction {
    bool KeepWaiting() const override { return false; }
};

class SequenceCanary : public test::EngineFixture {};

TEST_F(SequenceCanary, ValuesPassedToNestedSequencesLiveExactlyOnce) {
    auto census = std::make_shared<Census>();
    auto sum = std::make_shared<int>(0);
    test::Probe* owner = AddProbe(GameObject::Create("o"), "o");
    SequenceHandle h = StartSequence(*owner, PassesValuesDown(Counted(census, 1), sum));
    SequenceHandle w = StartSequence(*owner, WaitsOnACapturingPredicate(Counted(census, 2), sum));
    RunFrames(4);
    EXPECT_FALSE(IsSequenceRunning(h));
    EXPECT_FALSE(IsSequenceRunning(w));
    EXPECT_EQ(*sum, 1 + 10 + 1 + 100);
    EXPECT_TRUE(census->alive.empty());
    EXPECT_EQ(census->doubleDestroys, 0);
    EXPECT_GT(census->made, 4);
}

TEST_F(SequenceCanary, BraceBuiltWaitsFromNamedValuesLiveExactlyOnce) {
    auto census = std::make_shared<Census>();
    auto sum = std::make_shared<int>(0);
    auto done = std::make_shared<Done>();
    test::Probe* owner = AddProbe(GameObject::Create("o"), "o");
    SequenceHandle h = StartSequence(*owner, BraceBuiltWaits(Counted(census, 3), sum, done));
    RunFrames(4);
    EXPECT_FALSE(IsSequenceRunning(h));
    EXPECT_EQ(*sum, 1000);
    EXPECT_TRUE(census->alive.empty());
    EXPECT_EQ(census->doubleDestroys, 0);
    EXPECT_EQ(done.use_count(), 1);
}

TEST_F(SequenceCanary, StoppingMidWayDestroysEveryLevelsValuesOnce) {
    auto census = std::make_shared<Census>();
    auto sum = std::make_shared<int>(0);
    test::Probe* owner = AddProbe(GameObject::Create("o"), "o");
    SequenceHandle h = StartSequence(*owner, PassesValuesDown(Counted(census, 1), sum));
    EXPECT_FALSE(census->alive.empty());
    StopSequence(h);
    EXPECT_TRUE(census->alive.empty());
    EXPECT_EQ(census->doubleDestroys, 0);
    RunFrames(2);
    EXPECT_EQ(*sum, 0);
}

Sequence Kinds(std::shared_ptr<int> stage) {
    co_await NextFrame{};
    *stage = 1;
    co_await WaitSeconds{2.5f};
    *stage = 2;
    co_await Sequence{};
    throw std::logic_error("end");
}

TEST(SequenceStep, StepReportsEachWaitAndRethrows) {
    auto stage = std::make_shared<int>(0);
    Sequence s = Kinds(stage);
    EXPECT_TRUE(s.IsValid());
    EXPECT_FALSE(s.Done());
    EXPECT_TRUE(s.Step());
    EXPECT_EQ(s.CurrentWait().kind, Sequence::WaitKind::NextFrame);
    EXPECT_TRUE(s.Step());
    EXPECT_EQ(s.CurrentWait().kind, Sequence::WaitKind::Seconds);
    EXPECT_FLOAT_EQ(s.CurrentWait().seconds, 2.5f);
    EXPECT_TRUE(s.Step());
    EXPECT_EQ(s.CurrentWait().kind, Sequence::WaitKind::Nested);
    EXPECT_EQ(s.TakeNested()->IsValid(), false);
    EXPECT_THROW(s.Step(), std::logic_error);
    EXPECT_TRUE(s.Done());
    EXPECT_FALSE(s.Step());
    EXPECT_FALSE(Sequence{}.IsValid());
}

}  // namespace
}  // namespace engine
