/*
 * Checks what stops a component's callbacks and what stops the sequences it started. Disabling the
 * component ends only the callbacks, while an inactive object, by its own flag or a parent's, ends
 * both. The recorder collects the Probe's callbacks as "name.Event" strings, and a coroutine
 * reports to a shared Ticks, which can still be read once the coroutine is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"

namespace engine {
namespace {

using test::EngineFixture;
using test::Probe;
using Events = std::vector<std::string>;

class ComponentEnabled : public EngineFixture {};

struct Ticks {
    int resumes = 0;
    int liveLocals = 0;
};

// Lives as a local of the coroutine, so liveLocals shows whether the coroutine's frame still
// exists: 1 while it is suspended, 0 once it is destroyed.
struct LocalGuard {
    std::shared_ptr<Ticks> ticks;
    explicit LocalGuard(std::shared_ptr<Ticks> t) : ticks(std::move(t)) { ++ticks->liveLocals; }
    ~LocalGuard() { --ticks->liveLocals; }
};

// Loops forever, so it ends only when stopped from outside. Resumes are counted after the await,
// so starting it adds none.
Sequence CountFrames(std::shared_ptr<Ticks> ticks) {
    LocalGuard guard(ticks);
    for (;;) {
        co_await NextFrame{};
        ++ticks->resumes;
    }
}

TEST_F(ComponentEnabled, DisabledComponentGetsNoUpdatesAndResumesWithOnEnable) {
    GameObject* go = GameObject::Create("a");
    Probe* p = AddProbe(go, "a");
    RunFrames(1);
    recorder.Clear();
    p->SetEnabled(false);
    p->SetEnabled(false);  // no second OnDisable
    EXPECT_FALSE(p->IsActiveAndEnabled());
    RunFrames(3);
    EXPECT_EQ(recorder.Events(), (Events{"a.OnDisable"}));
    recorder.Clear();
    p->SetEnabled(true);
    RunFrames(1);
    // FixedUpdate is left out because the number of fixed steps in one frame depends on the time
    // gathered so far.
    Events seen;
    for (const std::string& e : recorder.Events())
        if (e != "a.FixedUpdate") seen.push_back(e);
    EXPECT_EQ(seen, (Events{"a.OnEnable", "a.Update", "a.LateUpdate"})) << "Start ran once, before";
}

TEST_F(ComponentEnabled, DisablingKeepsSequencesButDeactivatingTheObjectOrAParentStopsThem) {
    struct Case {
        const char* name;
        bool stops;
        void (*act)(GameObject* parent, GameObject* child, Component* owner);
    };
    const std::vector<Case> cases = {
        {"component disabled", false, [](GameObject*, GameObject*, Component* c) { c->SetEnabled(false); }},
        {"own object deactivated", true, [](GameObject*, GameObject* child, Component*) { child->SetActive(false); }},
        {"parent deactivated", true, [](GameObject* parent, GameObject*, Component*) { parent->SetActive(false); }},
        {"moved under an inactive parent", true,
         [](GameObject*, GameObject* child, Component*) {
             // The third argument creates the object inactive, so the child becomes inactive
             // through its parent.
             GameObject* off = GameObject::Create("off", nullptr, false);
             child->GetTransform().SetParent(&off->GetTransform());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("p");
        GameObject* child = GameObject::Create("c", parent);
        Probe* owner = AddProbe(child, "c");
        auto ticks = std::make_shared<Ticks>();
        SequenceHandle h = StartSequence(*owner, CountFrames(ticks));
        RunFrames(2);
        ASSERT_EQ(ticks->resumes, 2);
        recorder.Clear();
        c.act(parent, child, owner);
        EXPECT_EQ(recorder.Events(), (Events{"c.OnDisable"}));
        EXPECT_EQ(IsSequenceRunning(h), !c.stops);
        EXPECT_EQ(ticks->liveLocals, c.stops ? 0 : 1) << "a stopped sequence's locals are destroyed at once";
        RunFrames(3);
        // Two resumes came before the act; a kept sequence adds three for these frames, 2 + 3 = 5,
        // and one more below gives 6.
        EXPECT_EQ(ticks->resumes, c.stops ? 2 : 5);
        // Coming back does not restart a stopped sequence.
        owner->SetEnabled(true);
        child->SetActive(true);
        parent->SetActive(true);
        // Undoes the move under "off", so that destroying the parent below also destroys the
        // child.
        if (c.stops) child->GetTransform().SetParent(&parent->GetTransform());
        RunFrames(1);
        EXPECT_EQ(ticks->resumes, c.stops ? 2 : 6);
        DestroyImmediate(parent);
        EXPECT_EQ(ticks->liveLocals, 0);
    }
}

}  // namespace
}  // namespace engine
