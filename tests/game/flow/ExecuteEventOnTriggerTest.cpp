/*
 * Drives ExecuteEventOnTrigger through real physics steps: a kinematic sphere enters a trigger
 * box, and a counting component on the box's object shows how often the authored call ran. The
 * static pawn test is reset both before and after each test, so a test that supplies its own
 * cannot affect the next one.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsTestSupport.h"
#include "game/flow/ExecuteEventOnTrigger.h"

namespace {

using GameEvents::ExecuteEventOnTrigger;

class Counter : public engine::Component {
    SKYSTILT_OBJECT(Counter)
public:
    void Count() { ++count; }
    int count = 0;
    static void Reflect(engine::Reflector<Counter>& r) {
        r.Base<engine::Component>();
        // AddCall in the fixture finds the method by this string, so the two have to match.
        r.Method("Count", &Counter::Count);
    }
};

SKYSTILT_REGISTER_TYPE(Counter)

class ExecuteEventOnTriggerTest : public physics_test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        ExecuteEventOnTrigger::belongsToPawn = nullptr;
        engine::BoxCollider* trigger = Box("trigger", {0, 0, 0}, {2, 2, 2}, 0, true);
        executor = trigger->GetGameObject().AddComponent<ExecuteEventOnTrigger>();
        counter = trigger->GetGameObject().AddComponent<Counter>();
        executor->eventToExecute.AddCall(counter, "Count");
    }
    void TearDown() override {
        ExecuteEventOnTrigger::belongsToPawn = nullptr;
        PhysicsFixture::TearDown();
    }

    // A kinematic body on `layer` that passes through the trigger `passes` times.
    void PassThrough(int layer, int passes) {
        engine::SphereCollider* body = Sphere("body", {10, 0, 0}, 0.5f, layer);
        Body(body, true);
        for (int i = 0; i < passes; ++i) {
            body->GetTransform().SetPosition({0, 0, 0});
            // Steps run at both positions so the simulation sees an entry and then an exit.
            // Without the second run the body would never be seen outside, and later passes would
            // not be new entries.
            RunFixedSteps(3);
            body->GetTransform().SetPosition({10, 0, 0});
            RunFixedSteps(3);
        }
    }

    ExecuteEventOnTrigger* executor = nullptr;
    Counter* counter = nullptr;
};

TEST_F(ExecuteEventOnTriggerTest, FiresOnceHoweverOftenPawnsEnter) {
    PassThrough(ExecuteEventOnTrigger::PAWN_LAYER, 3);
    // This call makes a second body, so the count of 1 holds over four passes by two different
    // bodies.
    PassThrough(ExecuteEventOnTrigger::PAWN_LAYER, 1);
    EXPECT_EQ(counter->count, 1);
    EXPECT_TRUE(executor->eventExecuted);
    // A direct call is held to the same limit as a trigger entry.
    executor->ExecuteEvent();
    EXPECT_EQ(counter->count, 1);
}

TEST_F(ExecuteEventOnTriggerTest, OtherCollidersDoNotFire) {
    PassThrough(0, 2);
    EXPECT_EQ(counter->count, 0);
    EXPECT_FALSE(executor->eventExecuted);
}

TEST_F(ExecuteEventOnTriggerTest, PawnTestCanBeProvided) {
    ExecuteEventOnTrigger::belongsToPawn = [](const engine::Collider& c) {
        return c.GetGameObject().GetName() == "body";
    };
    PassThrough(3, 1);
    EXPECT_EQ(counter->count, 1);
}

}  // namespace
