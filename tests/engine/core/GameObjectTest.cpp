/*
 * Drives real engine frames and compares the exact order of callbacks that game objects and their
 * components receive from creation to destruction. Probes append lines such as "a.Update" to a
 * shared recorder and can run a hook from inside a callback, which lets a test create, switch or
 * destroy objects in the middle of an engine pass. Events raised between two RunFrames calls count
 * to the frame that ran last. Expected lists depend on whether a frame contains a fixed step, so
 * frame numbers matter. The last test builds its own engine to observe shutdown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

using test::EngineFixture;
using test::Probe;
using Events = std::vector<std::string>;

class GameObjectLifecycle : public EngineFixture {};

// Events of the probe labelled "n" only.
struct NewOnesFilter {};
// Stateless tag: writing events | NewOnes selects the operator below by type alone.
constexpr NewOnesFilter NewOnes;
// Keeps the relative order, so the host probe's lines drop out without changing what a comparison
// says about the new component.
Events operator|(const Events& events, NewOnesFilter) {
    Events out;
    for (const std::string& e : events)
        if (e.starts_with("n.")) out.push_back(e);
    return out;
}

// Expected events list "a.FixedUpdate" where a fixed step would call it; frames without a fixed
// step (1/60 s frames, 0.02 s steps) drop it.
struct LifecycleCase {
    const char* name;
    // Takes go by reference because the case itself creates the object and the runner needs the
    // pointer afterwards.
    std::function<void(GameObjectLifecycle&, GameObject*& go)> before;  // between frames, before frame 1
    // Null when a case does nothing between the two frames; the runner tests for that before
    // calling.
    std::function<void(GameObject* go)> afterFrame1;
    // Events raised by afterFrame1 belong to frame1, since the frame counter moves only when the
    // next frame runs. Deactivating after frame 1 therefore puts a.OnDisable at the end of the
    // frame1 list.
    Events frame0, frame1, frame2;
};

// All cases share one running engine, so frame numbers are relative to f0 and a case can begin at
// any point of the fixed-step rhythm. Each case uses three frames: two that are compared and one
// for clearing up.
TEST_F(GameObjectLifecycle, OrderFrameByFrame) {
    const std::vector<LifecycleCase> cases = {
        {"created active",
         [](GameObjectLifecycle& t, GameObject*& go) {
             go = GameObject::Create("a");
             t.AddProbe(go, "a");
         },
         nullptr,
         {"a.Awake", "a.OnEnable"},
         {"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"},
         {"a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        {"created inactive",
         [](GameObjectLifecycle& t, GameObject*& go) {
             // The last argument creates the object switched off. Without activation not even
             // Awake runs, so all three lists stay empty.
             go = GameObject::Create("a", nullptr, false);
             t.AddProbe(go, "a");
         },
         nullptr,
         {},
         {},
         {}},
        {"activated after frame 1",
         [](GameObjectLifecycle& t, GameObject*& go) {
             go = GameObject::Create("a", nullptr, false);
             t.AddProbe(go, "a");
         },
         [](GameObject* go) { go->SetActive(true); },
         {},
         {"a.Awake", "a.OnEnable"},
         {"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        {"component disabled at once, enabled after frame 1",
         [](GameObjectLifecycle& t, GameObject*& go) {
             go = GameObject::Create("a");
             // The probe is live as soon as it is added, so Awake and OnEnable have already run
             // when this call disables it. Start has not, and waits for the first frame after the
             // probe is enabled again.
             t.AddProbe(go, "a")->SetEnabled(false);
         },
         [](GameObject* go) { go->GetComponent<Probe>()->SetEnabled(true); },
         {"a.Awake", "a.OnEnable", "a.OnDisable"},
         {"a.OnEnable"},
         {"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        {"deactivated after frame 1",
         [](GameObjectLifecycle& t, GameObject*& go) {
             go = GameObject::Create("a");
             t.AddProbe(go, "a");
         },
         [](GameObject* go) { go->SetActive(false); },
         {"a.Awake", "a.OnEnable"},
         {"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable"},
         {}},
        {"Destroy in its own Update takes effect at the end of the frame",
         [](GameObjectLifecycle& t, GameObject*& go) {
             go = GameObject::Create("a");
             GameObject* self = go;
             t.AddProbe(go, "a")->on["Update"] = [self] { Destroy(self); };
         },
         nullptr,
         {"a.Awake", "a.OnEnable"},
         {"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"},
         {}},
        {"DestroyImmediate in its own Update",
         [](GameObjectLifecycle& t, GameObject*& go) {
             go = GameObject::Create("a");
             GameObject* self = go;
             // Teardown happens inside the Update call, so this frame has no a.LateUpdate, unlike
             // the case above.
             t.AddProbe(go, "a")->on["Update"] = [self] { DestroyImmediate(self); };
         },
         nullptr,
         {"a.Awake", "a.OnEnable"},
         {"a.Start", "a.FixedUpdate", "a.Update", "a.OnDisable", "a.OnDestroy"},
         {}},
    };
    // Takes the list by value, so the table entry stays intact while the copy is edited.
    auto withoutFixed = [](Events e, bool hadFixedStep) {
        if (!hadFixedStep) std::erase(e, "a.FixedUpdate");
        return e;
    };
    // Asks the clock whether the frame took a fixed step instead of assuming a pattern, because
    // the answer depends on how many frames earlier cases have used.
    auto stepOne = [this] {
        const int64_t before = Time::fixedStepCount;
        RunFrames(1);
        return Time::fixedStepCount > before;
    };
    for (const LifecycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        GameObject* go = nullptr;
        const int64_t f0 = Time::frameCount;
        c.before(*this, go);
        // Made before the frames run: go may point to a destroyed object afterwards, and only the
        // handle can tell.
        Ref<GameObject> ref(go);
        const bool fixed1 = stepOne();
        if (c.afterFrame1) c.afterFrame1(go);
        const bool fixed2 = stepOne();
        EXPECT_EQ(recorder.Frame(f0), c.frame0);
        EXPECT_EQ(recorder.Frame(f0 + 1), withoutFixed(c.frame1, fixed1));
        EXPECT_EQ(recorder.Frame(f0 + 2), withoutFixed(c.frame2, fixed2));
        if (ref) DestroyImmediate(go);
        // Lets the end-of-frame work for the destroyed object finish before the next case clears
        // the recorder.
        RunFrames(1);
    }
}

// Relies on absolute frame numbers from a freshly started engine. Frame 1 ends at about 0.0167 s,
// short of the first 0.02 s step; frames 2 and 3 reach 0.0333 s and 0.05 s, passing 0.02 and 0.04,
// so each holds one step.
TEST_F(GameObjectLifecycle, PhasesInterleaveInFrameOrder) {
    recorder.TrackPhases(GetEngine());
    AddProbe(GameObject::Create("a"), "a");
    RunFrames(2);
    EXPECT_EQ(recorder.Frame(2), (Events{"#Time", "#Input", "#FixedUpdate", "a.FixedUpdate", "#Physics",
                                         "#FixedSequences", "#Update", "a.Update", "#Sequences", "#Async",
                                         "#LateUpdate", "a.LateUpdate", "#Render", "#EndOfFrame", "#Destroy"}));
    // With no fixed step to start in, the component starts immediately before the Update phase.
    EXPECT_EQ(recorder.Frame(1), (Events{"#Time", "#Input", "a.Start", "#Update", "a.Update", "#Sequences", "#Async",
                                         "#LateUpdate", "a.LateUpdate", "#Render", "#EndOfFrame", "#Destroy"}));
    // A component created between frames starts inside the next fixed step, before its first FixedUpdate.
    AddProbe(GameObject::Create("b"), "b");
    // AddProbe already ran b.Awake and b.OnEnable, which count to frame 2, so b.Start is the first
    // callback left for the frame checked next.
    recorder.Clear();
    RunFrames(1);
    EXPECT_EQ(recorder.Frame(3),
              (Events{"#Time", "#Input", "b.Start", "#FixedUpdate", "a.FixedUpdate", "b.FixedUpdate", "#Physics",
                      "#FixedSequences", "#Update", "a.Update", "b.Update", "#Sequences", "#Async", "#LateUpdate",
                      "a.LateUpdate", "b.LateUpdate", "#Render", "#EndOfFrame", "#Destroy"}));
}

// Order follows component creation, not object creation or grouping by object: x exists before y,
// yet y1 comes first and x1 runs between y's two probes. The first frame has no fixed step, hence
// no FixedUpdate in the list.
TEST_F(GameObjectLifecycle, ComponentsRunInCreationOrderAcrossObjects) {
    GameObject* x = GameObject::Create("x");
    GameObject* y = GameObject::Create("y");
    AddProbe(y, "y1");
    AddProbe(x, "x1");
    AddProbe(y, "y2");
    RunFrames(1);
    EXPECT_EQ(recorder.Events(), (Events{"y1.Awake", "y1.OnEnable", "x1.Awake", "x1.OnEnable", "y2.Awake",
                                         "y2.OnEnable", "y1.Start", "x1.Start", "y2.Start", "y1.Update", "x1.Update",
                                         "y2.Update", "y1.LateUpdate", "x1.LateUpdate", "y2.LateUpdate"}));
}

TEST_F(GameObjectLifecycle, AwakeRunsForEveryComponentBeforeActivationCallbacksOfLaterOnes) {
    GameObject* go = GameObject::Create("a", nullptr, false);
    Probe* first = AddProbe(go, "p");
    Probe* second = AddProbe(go, "q");
    // Switching a component off before its first Awake records nothing.
    second->SetEnabled(false);
    // The first component enables the second from its Awake: the second must still wake first.
    first->on["Awake"] = [second] { second->SetEnabled(true); };
    // The order comes from nesting: p.Awake is recorded, its hook enables q, q gets Awake and
    // OnEnable inside that call, and p receives OnEnable only after the hook has returned.
    go->SetActive(true);
    EXPECT_EQ(recorder.Events(), (Events{"p.Awake", "q.Awake", "q.OnEnable", "p.OnEnable"}));
    RunFrames(1);
    // q.Awake and q.OnEnable appear once, so the activation started on the object must not repeat
    // what the hook already caused.
    EXPECT_EQ(recorder.Events("q."), (Events{"q.Awake", "q.OnEnable", "q.Start", "q.Update", "q.LateUpdate"}));
}

// Frame 1 has no fixed step, frame 2 has one. A component added by a hook is never called by the
// pass that hook belongs to; it starts at the next start point.
TEST_F(GameObjectLifecycle, ComponentAddedDuringAPhaseIsNotCalledByThatPass) {
    struct Case {
        const char* hook;
        int64_t frame;  // when the host adds it
        // Expected lines of the new component alone, for the frame of the addition and the one
        // after it.
        Events addedFrame, nextFrame;
    };
    // Hooks in Update, LateUpdate and Start come too late for the start point of frame 1, so n
    // starts in frame 2. The FixedUpdate hook of frame 2 runs before Update, so n still starts and
    // updates in that frame but gets its first FixedUpdate in frame 3.
    const std::vector<Case> cases = {
        {"Update", 1, {"n.Awake", "n.OnEnable"}, {"n.Start", "n.FixedUpdate", "n.Update", "n.LateUpdate"}},
        {"LateUpdate", 1, {"n.Awake", "n.OnEnable"}, {"n.Start", "n.FixedUpdate", "n.Update", "n.LateUpdate"}},
        {"Start", 1, {"n.Awake", "n.OnEnable"}, {"n.Start", "n.FixedUpdate", "n.Update", "n.LateUpdate"}},
        {"FixedUpdate",
         2,
         {"n.Awake", "n.OnEnable", "n.Start", "n.Update", "n.LateUpdate"},
         {"n.FixedUpdate", "n.Update", "n.LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        // Puts the frame counter back, since the cases name absolute frames.
        RestartEngine();
        recorder.Clear();
        GameObject* go = GameObject::Create("host");
        Probe* host = AddProbe(go, "h");
        host->on[c.hook] = [this, go, frame = c.frame, added = false]() mutable {
            // The frame test must come first: exchange is then not evaluated on earlier frames,
            // and the flag flips only at the real addition. The flag keeps a hook that is called
            // again in the same frame from adding a second n.
            if (Time::frameCount != frame || std::exchange(added, true)) return;
            AddProbe(go, "n");
        };
        // Goes one frame past the addition, so that both lists can be compared.
        RunFrames(static_cast<int>(c.frame) + 1);
        EXPECT_EQ(recorder.Frame(c.frame) | NewOnes, c.addedFrame);
        EXPECT_EQ(recorder.Frame(c.frame + 1) | NewOnes, c.nextFrame);
    }
}

TEST_F(GameObjectLifecycle, ParentDeactivationCascadesAndReactivationRestores) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent);
    GameObject* grandChild = GameObject::Create("g", child);
    AddProbe(parent, "p");
    AddProbe(child, "c");
    AddProbe(grandChild, "g");
    RunFrames(1);
    recorder.Clear();
    parent->SetActive(false);
    EXPECT_EQ(recorder.Events(), (Events{"p.OnDisable", "c.OnDisable", "g.OnDisable"}));
    // The child's own switch is still on; only the state derived from its ancestors went off.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    RunFrames(2);
    EXPECT_EQ(recorder.Events().size(), 3u) << "inactive objects receive no updates";
    recorder.Clear();
    child->SetActive(false);  // stays off when the parent comes back
    parent->SetActive(true);
    // Neither c nor g returns: c is now off by itself and g hangs below it. There is no
    // c.OnDisable either, because c was already inactive in the hierarchy when it was switched
    // off.
    EXPECT_EQ(recorder.Events(), (Events{"p.OnEnable"}));
    recorder.Clear();
    child->SetActive(true);
    // g was never switched off itself, so it comes back with its parent. Awake is not repeated.
    EXPECT_EQ(recorder.Events(), (Events{"c.OnEnable", "g.OnEnable"}));
}

class GameObjectDestroy : public EngineFixture {};

TEST_F(GameObjectDestroy, RefsReadEmptyOnceDestroyedAndAfterSlotReuse) {
    GameObject* go = GameObject::Create("a");
    Probe* p = AddProbe(go, "a");
    Ref<GameObject> goRef(go);
    Ref<Probe> probeRef(p);
    // The transform has handles of its own, which must go empty together with those of its object.
    Ref<Transform> transformRef(&go->GetTransform());
    Destroy(go);
    EXPECT_TRUE(goRef) << "Destroy takes effect at the end of the frame";
    RunFrames(1);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(goRef.Get(), nullptr);
    // IsNone stays false for a handle whose object has died, so a dead target can be told from no
    // target.
    EXPECT_FALSE(goRef.IsNone());

    // New objects reuse freed slots; the old handles must not see them.
    std::vector<GameObject*> fresh;
    for (int i = 0; i < 8; ++i) fresh.push_back(GameObject::Create("b"));
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(transformRef);

    Ref<GameObject> now(fresh[0]);
    DestroyImmediate(fresh[0]);
    EXPECT_FALSE(now) << "DestroyImmediate empties handles at once";
    // Passing this pointer is legal only because no frame has ended since the destroy.
    EXPECT_FALSE(Ref<GameObject>(fresh[0])) << "a handle made from a destroyed object is empty";
}

TEST_F(GameObjectDestroy, DestroyWithDelayUsesGameTime) {
    GameObject* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    // The limits 0.45 and 0.55 lie about three 1/60 s frames on either side of the 0.5 s delay, so
    // clock rounding cannot decide the result.
    RunUntil([] { return Time::time >= 0.45; }, 5.0f);
    EXPECT_TRUE(ref);
    RunUntil([] { return Time::time >= 0.55; }, 5.0f);
    EXPECT_FALSE(ref);

    GameObject* paused = GameObject::Create("b");
    Ref<GameObject> pausedRef(paused);
    Destroy(paused, 0.1f);
    Time::timeScale = 0.0f;
    // Sixty frames are about one second of unscaled time, ten times the delay, but game time
    // stands still at scale 0.
    RunFrames(60);
    EXPECT_TRUE(pausedRef) << "a delayed destroy waits for game time";
    Time::timeScale = 1.0f;
    // Ten frames add about 0.167 s of game time, more than the 0.1 s delay.
    RunFrames(10);
    EXPECT_FALSE(pausedRef);
}

TEST_F(GameObjectDestroy, DestroyImmediateDuringAnotherComponentsUpdate) {
    // Objects before and after the destroyer in the update order; only the later ones lose this frame's Update.
    std::vector<GameObject*> objects;
    for (int i = 0; i < 6; ++i) {
        objects.push_back(GameObject::Create("o" + std::to_string(i)));
        AddProbe(objects.back(), "o" + std::to_string(i));
    }
    // Uses up Awake, OnEnable and Start, so the next frame records only update callbacks and
    // teardown.
    RunFrames(1);
    Probe* killer = objects[2]->GetComponent<Probe>();
    // At this moment o0 has had its Update, o4 has not, and o2 is being visited. When the hook
    // returns, the pass must go on with o3, neither skipping nor repeating an entry although three
    // objects around it are gone.
    killer->on["Update"] = [&objects] {
        DestroyImmediate(objects[0]);
        DestroyImmediate(objects[4]);
        DestroyImmediate(objects[2]);  // itself, while the update pass is on it
    };
    recorder.Clear();
    RunFrames(1);
    Events seen;
    // The second frame contains a fixed step, whose lines are dropped to leave the Update and
    // LateUpdate order.
    for (const std::string& e : recorder.Events())
        if (!e.ends_with(".FixedUpdate")) seen.push_back(e);
    EXPECT_EQ(seen, (Events{"o0.Update", "o1.Update", "o2.Update", "o0.OnDisable", "o0.OnDestroy", "o4.OnDisable",
                            "o4.OnDestroy", "o2.OnDisable", "o2.OnDestroy", "o3.Update", "o5.Update", "o1.LateUpdate",
                            "o3.LateUpdate", "o5.LateUpdate"}));
    recorder.Clear();
    // The hook on o2 must not run again: the objects it names were released with the previous
    // frame.
    RunFrames(1);
    for (const std::string& e : recorder.Events())
        EXPECT_TRUE(e.starts_with("o1.") || e.starts_with("o3.") || e.starts_with("o5.")) << e;
}

// Destroying an object takes two passes, OnDisable for a, b and c, then OnDestroy for a, b and c.
// The hooks enter this process again halfway, and the outer pass must notice on return what the
// inner call has finished. When a.OnDestroy destroys c, c.OnDestroy lands before b.OnDestroy and
// is not repeated.
TEST_F(GameObjectDestroy, CallbacksThatDestroyDuringDestructionRunEachHookOnce) {
    struct Case {
        const char* name;
        std::function<void(GameObject* go, Probe* a, Probe* b, Probe* c)> arm;
        std::function<void(GameObject* go)> trigger;
        Events expected;
    };
    // During deactivation, b destroys a after a has been disabled, so a gets OnDestroy without a
    // second OnDisable, and c is still disabled afterwards.
    const std::vector<Case> cases = {
        {"component destroys itself again in OnDestroy",
         [](GameObject*, Probe* a, Probe*, Probe*) { a->on["OnDestroy"] = [a] { DestroyImmediate(a); }; },
         [](GameObject* go) { DestroyImmediate(go->GetComponent<Probe>()); },
         {"a.OnDisable", "a.OnDestroy"}},
        {"object destroyed again from OnDestroy",
         [](GameObject* go, Probe* a, Probe*, Probe*) { a->on["OnDestroy"] = [go] { DestroyImmediate(go); }; },
         [](GameObject* go) { DestroyImmediate(go); },
         {"a.OnDisable", "b.OnDisable", "c.OnDisable", "a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}},
        {"object destroyed from its own OnDisable during deactivation",
         [](GameObject* go, Probe* a, Probe*, Probe*) { a->on["OnDisable"] = [go] { DestroyImmediate(go); }; },
         [](GameObject* go) { go->SetActive(false); },
         {"a.OnDisable", "b.OnDisable", "c.OnDisable", "a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}},
        {"a component destroys an earlier one during deactivation",
         [](GameObject*, Probe* a, Probe* b, Probe*) { b->on["OnDisable"] = [a] { DestroyImmediate(a); }; },
         [](GameObject* go) { go->SetActive(false); },
         {"a.OnDisable", "b.OnDisable", "a.OnDestroy", "c.OnDisable"}},
        {"a component destroys a sibling in OnDestroy",
         [](GameObject*, Probe* a, Probe*, Probe* c) { a->on["OnDestroy"] = [c] { DestroyImmediate(c); }; },
         [](GameObject* go) { DestroyImmediate(go); },
         {"a.OnDisable", "b.OnDisable", "c.OnDisable", "a.OnDestroy", "c.OnDestroy", "b.OnDestroy"}},
        {"reactivation refused while being destroyed",
         [](GameObject* go, Probe* a, Probe*, Probe*) {
             // The flag starts true and turns false on the first call, so SetActive inside
             // OnDisable cannot recurse without end. The expected list has no OnEnable, because
             // SetActive(true) has no effect on an object under destruction.
             a->on["OnDisable"] = [go, once = true]() mutable {
                 if (!std::exchange(once, false)) return;
                 go->SetActive(false);
                 go->SetActive(true);
             };
         },
         [](GameObject* go) { DestroyImmediate(go); },
         {"a.OnDisable", "b.OnDisable", "c.OnDisable", "a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("x");
        Ref<GameObject> ref(go);
        Probe* a = AddProbe(go, "a");
        Probe* b = AddProbe(go, "b");
        Probe* cc = AddProbe(go, "c");
        // Start and the first updates must be over before the hooks are armed, so that the cleared
        // recorder then holds the effects of the trigger alone.
        RunFrames(1);
        c.arm(go, a, b, cc);
        recorder.Clear();
        c.trigger(go);
        EXPECT_EQ(recorder.Events(), c.expected);
        recorder.Clear();
        RunFrames(2);
        // b and c may survive, as when only a is destroyed, so their updates are allowed; a line
        // from a or a late OnDestroy is not.
        for (const std::string& e : recorder.Events())
            EXPECT_TRUE(!e.ends_with("Destroy") && !e.starts_with("a.")) << "called after destruction: " << e;
        // Still set in the two cases that destroy only component a.
        if (ref) DestroyImmediate(go);
        RunFrames(1);
    }
}

TEST_F(GameObjectDestroy, ChildrenAreDestroyedWithTheirParentIncludingOnesAddedDuringDestruction) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent);
    Probe* pp = AddProbe(parent, "p");
    AddProbe(child, "c");
    Ref<GameObject> late;
    // c is already gone when this hook runs, so the new child arrives after the existing children
    // were handled and still has to be caught.
    pp->on["OnDestroy"] = [&late, parent] { late = GameObject::Create("late", parent); };
    Ref<GameObject> childRef(child);
    Destroy(parent);
    RunFrames(1);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(late) << "an object parented to a dying object dies with it";
    // Disabling goes from parent to child, destruction from child to parent. The full set of frame
    // callbacks before that shows that an object pending destruction keeps running until the frame
    // ends.
    EXPECT_EQ(recorder.Events(),
              (Events{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.Start", "c.Start", "p.Update", "c.Update",
                      "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "c.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
}

TEST_F(GameObjectDestroy, UseOfDeadObjectsIsRefusedWithALogLine) {
    GameObject* dead = GameObject::Create("dead");
    DestroyImmediate(dead);
    // Memory stays valid until the end of the frame, so these calls are legal and must be refused.
    EXPECT_EQ(dead->AddComponent<Probe>(recorder, "x"), nullptr);
    EXPECT_TRUE(HasLog(Log::Level::Error, "dead"));

    // A dead parent does not make creation fail: the new object lands at the root and is active.
    GameObject* orphan = GameObject::Create("orphan", dead);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->GetTransform().GetParent(), nullptr);
    EXPECT_TRUE(orphan->ActiveInHierarchy());

    GameObject* other = GameObject::Create("other");
    other->GetTransform().SetParent(&dead->GetTransform());
    EXPECT_EQ(other->GetTransform().GetParent(), nullptr);
    // The end of this frame releases the dead object; the other two must outlast it, which they
    // would not as its children.
    RunFrames(1);
    EXPECT_TRUE(Ref<GameObject>(orphan));
    EXPECT_TRUE(Ref<GameObject>(other));
    EXPECT_TRUE(recorder.Events().empty());
}

TEST_F(GameObjectDestroy, TransformCannotBeDestroyedAlone) {
    GameObject* go = GameObject::Create("a");
    std::vector<std::string> failures;
    {
        // Limited to this block, so the handler collects only assertions raised by the destroy
        // call.
        ScopedAssertHandler record([&](const Assert::Failure& f) { failures.push_back(f.message); });
        DestroyImmediate(&go->GetTransform());
    }
    // Must stop the test on failure, because the next check reads failures[0].
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Transform"), std::string::npos);
    EXPECT_TRUE(go->IsAlive());
    EXPECT_TRUE(go->GetTransform().IsAlive());
}

// Uses a plain TEST because the end of the engine has to fall inside the test body, with checks
// after it.
TEST(GameObjectShutdown, EngineShutdownDestroysEverythingEvenObjectsMadeDuringIt) {
    Log::SetStderrEnabled(false);
    // Taken before the engine exists, so an equal count after the block means that a, kept and
    // phoenix are all gone.
    const std::size_t before = Object::LiveCount();
    {
        test::PhaseRecorder rec;  // outlives the engine, whose shutdown still records
        Engine engine;
        GameObject* a = GameObject::Create("a");
        Probe* p = a->AddComponent<Probe>(rec, "a");
        // Runs while the engine is shutting down. The new probe has no hook of its own, so the
        // creation does not go on forever.
        p->on["OnDestroy"] = [&rec] { GameObject::Create("phoenix")->AddComponent<Probe>(rec, "phoenix"); };
        DontDestroyOnLoad(GameObject::Create("kept"));
        engine.RunFrames(2);
    }
    EXPECT_EQ(Object::LiveCount(), before);
    // The switch is shared by the whole process, so later tests need it back on.
    Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace engine
