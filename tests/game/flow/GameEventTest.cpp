/*
 * Checks how a raised event reaches its listeners and which authored response then runs. Control
 * goes from Raise through the registered listeners, last one first, to the pairs whose event
 * matches, and from there to the response slot for that event's type. EventProbe sits at the end
 * of this path and writes to one shared list, so the tests can compare order as well as content.
 * An action set on a probe runs in the middle of the walk, which lets a test disable, destroy or
 * raise again at that point.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/flow/EventManager.h"
#include "game/flow/EventResponsePair.h"
#include "game/flow/GameEvent.h"
#include "game/flow/GameEventFloat.h"
#include "game/flow/GameEventInt.h"
#include "game/flow/GameEventListener.h"
#include "game/flow/GameEventSceneObject.h"
#include "game/flow/GameEventString.h"
#include "game/flow/GameEventTransform.h"

namespace {

using GameEvents::EventResponsePair;
using GameEvents::GameEvent;
using GameEvents::GameEventBase;
using GameEvents::GameEventListener;

// A response target: records "<label>" for a plain call and "<label>:<value>" for typed ones, then
// runs the action set for its label.
class EventProbe : public engine::Component {
    SKYSTILT_OBJECT(EventProbe)
public:
    // A probe made this way has a null call list, so Record writes nothing but would still run an
    // action.
    EventProbe() = default;
    EventProbe(std::vector<std::string>* calls, std::string label) : calls(calls), label(std::move(label)) {}

    void Hit() { Record(label); }
    void OnInt(int v) { Record(label + ":" + std::to_string(v)); }
    // std::to_string prints a float with six decimals, so 0.5 is recorded as "0.500000".
    void OnFloat(float v) { Record(label + ":" + std::to_string(v)); }
    void OnString(const std::string& v) { Record(label + ":" + v); }
    void OnObject(engine::GameObject* v) { Record(label + ":" + (v ? v->GetName() : "none")); }
    // The extra "t:" tells a transform call from an object call that carries the same name.
    void OnTransform(engine::Transform* v) { Record(label + ":t:" + (v ? v->GetGameObject().GetName() : "none")); }

    std::function<void()> action;

    static void Reflect(engine::Reflector<EventProbe>& r) {
        r.Base<engine::Component>();
        // Responses refer to these methods by name, so renaming one here also means changing the
        // AddCall strings.
        r.Method("Hit", &EventProbe::Hit);
        r.Method("OnInt", &EventProbe::OnInt);
        r.Method("OnFloat", &EventProbe::OnFloat);
        r.Method("OnString", &EventProbe::OnString);
        r.Method("OnObject", &EventProbe::OnObject);
        r.Method("OnTransform", &EventProbe::OnTransform);
    }

private:
    // Writes the line before running the action. In a nested raise the outer call is therefore
    // listed ahead of the calls it causes.
    void Record(const std::string& line) {
        if (calls) calls->push_back(line);
        if (action) action();
    }
    // Not owned: it points at the fixture's list, which has to outlive the probe.
    std::vector<std::string>* calls = nullptr;
    std::string label;
};

SKYSTILT_REGISTER_TYPE(EventProbe)

class GameEventTest : public engine::test::EngineFixture {
protected:
    struct Answer {
        GameEventListener* listener;
        EventProbe* probe;
    };

    // A scene object whose listener answers `e` by calling "Hit" on its probe.
    Answer AddListener(GameEventBase* e, const std::string& label) {
        // The object is still inactive here, so the pair is in place before SetActive(true)
        // enables the listener and registers it. Registration order is thus the order of the
        // AddListener calls.
        engine::GameObject* go = engine::GameObject::Create(label, nullptr, false);
        auto* probe = go->AddComponent<EventProbe>(&calls, label);
        auto* listener = go->AddComponent<GameEventListener>();
        EventResponsePair pair;
        pair.event = e;
        pair.response.AddCall(probe, "Hit");
        listener->eventResponsePairs.push_back(std::move(pair));
        go->SetActive(true);
        return {listener, probe};
    }

    // Shared by the probes of a test, so the order of calls across different listeners can be
    // seen.
    std::vector<std::string> calls;
};

TEST_F(GameEventTest, RaiseCallsTheLastRegisteredListenerFirst) {
    GameEvent e;
    AddListener(&e, "a");
    AddListener(&e, "b");
    AddListener(&e, "c");
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(GameEventTest, ListenerDisabledDuringARaiseIsSkippedOnlyIfNotYetCalled) {
    GameEvent e;
    Answer a = AddListener(&e, "a");
    Answer b = AddListener(&e, "b");
    Answer c = AddListener(&e, "c");
    // c runs first: it disables a (still to come) and b disables c (already called).
    c.probe->action = [&] { a.listener->SetEnabled(false); };
    b.probe->action = [&] { c.listener->SetEnabled(false); };
    e.Raise();
    // The entry for a was emptied before the walk reached it, so a is skipped. Disabling c has no
    // effect on this raise because c had already run.
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b"}));

    calls.clear();
    c.probe->action = nullptr;
    b.probe->action = nullptr;
    // The entries of a and c are empty now, so only b answers and the list shrinks to one.
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_EQ(e.eventListeners.size(), 1u);  // emptied entries are dropped by the raise

    calls.clear();
    a.listener->SetEnabled(true);  // registers again, now after b
    e.Raise();
    // The list now holds b and then a, and the last one registered goes first.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(GameEventTest, ListenerDestroyedDuringARaiseIsSkipped) {
    GameEvent e;
    Answer a = AddListener(&e, "a");
    Answer b = AddListener(&e, "b");
    // Taken before the raise so that the action need not go through a.listener, a raw pointer that
    // is no longer valid after the destroy.
    engine::Ref<engine::GameObject> aObject(&a.listener->GetGameObject());
    b.probe->action = [&aObject] { engine::DestroyImmediate(aObject.Get()); };
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    RunFrames(1);
    // Drops the entry left behind by the destroyed listener, which leaves only b's.
    e.Raise();
    EXPECT_EQ(e.eventListeners.size(), 1u);
}

TEST_F(GameEventTest, RaiseFromInsideAResponseKeepsTheOuterWalkInPlace) {
    GameEvent e;
    Answer a = AddListener(&e, "a");
    Answer b = AddListener(&e, "b");
    AddListener(&e, "c");
    Answer d = AddListener(&e, "d");
    b.listener->SetEnabled(false);  // leaves an empty entry below the outer walk's position
    // The inner raise calls d again, so without this flag d's action would raise without end.
    bool raisedAgain = false;
    d.probe->action = [&] {
        if (!raisedAgain) {
            raisedAgain = true;
            e.Raise();
        }
    };
    e.Raise();
    // The outer raise records d, the inner one records d, c and a, and the outer one then finishes
    // with c and a. Dropping b's empty entry moves c from index 2 to 1 and d from 3 to 2, so an
    // outer walk that simply went on to index 2 would call d again.
    EXPECT_EQ(calls, (std::vector<std::string>{"d", "d", "c", "a", "c", "a"}));
    EXPECT_EQ(e.eventListeners.size(), 3u);
    (void)a;
}

TEST_F(GameEventTest, RegisteringTwiceKeepsOneEntry) {
    GameEvent e;
    Answer a = AddListener(&e, "a");
    // The listener registered itself when its object was activated, so this second registration
    // must change nothing.
    e.RegisterListener(a.listener);
    EXPECT_EQ(e.eventListeners.size(), 1u);
    // Re-enabling leaves the emptied entry for the next raise to drop; the listener runs once.
    a.listener->SetEnabled(false);
    a.listener->SetEnabled(true);
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(e.eventListeners.size(), 1u);

    e.OnEnable();  // a reloaded asset starts without listeners
    e.Raise();
    // The list of calls was not cleared, so a size of 1 means that the raise after OnEnable added
    // nothing.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(GameEventTest, DisabledListenerRegistersOnlyWhenEnabled) {
    GameEvent e;
    engine::GameObject* go = engine::GameObject::Create("late", nullptr, false);
    auto* probe = go->AddComponent<EventProbe>(&calls, "late");
    auto* listener = go->AddComponent<GameEventListener>();
    // Disabled while the object is still inactive, so activating the object must not register the
    // listener. Only SetEnabled(true) further down does.
    listener->SetEnabled(false);
    EventResponsePair pair;
    pair.event = &e;
    pair.response.AddCall(probe, "Hit");
    listener->eventResponsePairs.push_back(pair);
    go->SetActive(true);
    e.Raise();
    EXPECT_TRUE(calls.empty());
    listener->SetEnabled(true);
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST_F(GameEventTest, EveryPairForTheEventRunsInArrayOrder) {
    GameEvent e, other;
    Answer a = AddListener(&e, "a");
    EventResponsePair second;
    second.event = &e;
    second.response.AddCall(a.probe, "OnInt", 2);
    EventResponsePair unrelated;
    unrelated.event = &other;
    unrelated.response.AddCall(a.probe, "OnInt", 3);
    // These pairs are added after the listener has registered for the event, and they still take
    // effect because its pairs are looked at when the event is raised.
    a.listener->eventResponsePairs.push_back(unrelated);
    a.listener->eventResponsePairs.push_back(second);
    e.Raise();
    // The unrelated pair sits between the two matching ones and is passed over. The value 2 is an
    // authored argument, since a plain event carries none.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a:2"}));
    EXPECT_EQ(a.listener->EventReponsePairs().size(), 3u);
}

TEST_F(GameEventTest, TypedEventsDriveTheirOwnResponseWithTheRaisedValue) {
    GameEvents::GameEventInt intEvent;
    GameEvents::GameEventFloat floatEvent;
    GameEvents::GameEventString stringEvent;
    GameEvents::GameEventSceneObject objectEvent;
    GameEvents::GameEventTransform transformEvent;
    engine::GameObject* payload = engine::GameObject::Create("payload");

    engine::GameObject* go = engine::GameObject::Create("listener", nullptr, false);
    auto* probe = go->AddComponent<EventProbe>(&calls, "p");
    auto* listener = go->AddComponent<GameEventListener>();
    auto pairFor = [&](GameEventBase* e) {
        // Every slot is filled, so a wrong slot would show in the calls.
        EventResponsePair pair;
        pair.event = e;
        pair.response.AddCall(probe, "Hit");
        // This call has no authored argument and takes the raised value. Raising 5 therefore gives
        // "p:5" here and "p:9" from the next call.
        pair.responseInt.AddCall(probe, "OnInt");
        pair.responseInt.AddCall(probe, "OnInt", 9);  // an authored argument wins
        pair.responseFloat.AddCall(probe, "OnFloat");
        pair.responseString.AddCall(probe, "OnString");
        pair.responseSceneObject.AddCall(probe, "OnObject");
        pair.responseTransform.AddCall(probe, "OnTransform");
        return pair;
    };
    for (GameEventBase* e :
         std::vector<GameEventBase*>{&intEvent, &floatEvent, &stringEvent, &objectEvent, &transformEvent})
        listener->eventResponsePairs.push_back(pairFor(e));
    // A single activation registers the listener with all five events, each of which has its own
    // pair.
    go->SetActive(true);

    struct Case {
        std::function<void()> raise;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {[&] { intEvent.Raise(5); }, {"p:5", "p:9"}},
        {[&] { floatEvent.Raise(0.5f); }, {"p:0.500000"}},
        {[&] { stringEvent.Raise("hello"); }, {"p:hello"}},
        {[&] { objectEvent.Raise(payload); }, {"p:payload"}},
        {[&] { transformEvent.Raise(&payload->GetTransform()); }, {"p:t:payload"}},
        {[&] { objectEvent.Raise(nullptr); }, {}},  // not a scene object: nothing
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Adds the case index to a failure message, as the cases have no names.
        SCOPED_TRACE(i);
        calls.clear();
        cases[i].raise();
        EXPECT_EQ(calls, cases[i].expected);
    }
}

TEST_F(GameEventTest, ResponsePairIgnoresValuesOfTheWrongKindOrCount) {
    // The pair is invoked directly, without a listener, so only its own check of the values
    // against the event's kind is at work.
    GameEvents::GameEventInt intEvent;
    engine::GameObject* go = engine::GameObject::Create("target");
    auto* probe = go->AddComponent<EventProbe>(&calls, "p");
    EventResponsePair pair;
    pair.event = &intEvent;
    pair.response.AddCall(probe, "Hit");
    pair.responseInt.AddCall(probe, "OnInt");
    pair.responseFloat.AddCall(probe, "OnFloat");

    // The float slot is filled, yet the call is ignored because the pair's event is an int event.
    // The kind of the event decides, not the type of the value.
    pair.Invoke(1.5f);
    pair.Invoke(std::string("x"));
    pair.Invoke(go);
    // The first value has the right type, but an int response takes exactly one value.
    pair.Invoke(1, 2);
    pair.Invoke(1, 2.0f, std::string("three"), 4);
    EXPECT_TRUE(calls.empty());
    pair.Invoke(3);
    // With no values the plain response runs, even though the event is an int event.
    pair.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"p:3", "p"}));

    calls.clear();
    // A pair without an event runs nothing, not even its plain response.
    pair.event = nullptr;
    pair.Invoke();
    pair.Invoke(3);
    EXPECT_TRUE(calls.empty());
}

TEST_F(GameEventTest, MultiValueEventsReachListenersButNoResponse) {
    // No response slot takes two values, so the event reports None. The plain "Hit" response set
    // by AddListener does not serve as a fallback.
    GameEvents::GameEventOf<int, float> e;
    EXPECT_EQ(e.VelmoraEventType(), GameEventBase::ResponseType::None);
    AddListener(&e, "a");
    e.Raise(1, 2.0f);
    EXPECT_TRUE(calls.empty());
    // The listener is still registered after the raise, so the silence comes from the missing
    // response and not from a lost entry.
    EXPECT_EQ(e.eventListeners.size(), 1u);
}

TEST_F(GameEventTest, EventKindsDescribeTheirResponse) {
    EXPECT_EQ(GameEvent().VelmoraEventType(), GameEventBase::ResponseType::Plain);
    EXPECT_EQ(GameEvents::GameEventInt().VelmoraEventType(), GameEventBase::ResponseType::Int);
    EXPECT_EQ(GameEvents::GameEventFloat().VelmoraEventType(), GameEventBase::ResponseType::Float);
    EXPECT_EQ(GameEvents::GameEventString().VelmoraEventType(), GameEventBase::ResponseType::String);
    EXPECT_EQ(GameEvents::GameEventSceneObject().VelmoraEventType(), GameEventBase::ResponseType::SceneObject);
    EXPECT_EQ(GameEvents::GameEventTransform().VelmoraEventType(), GameEventBase::ResponseType::Transform);
}

TEST_F(GameEventTest, AuthoredCallbackCanRaiseAnEvent) {
    GameEvents::GameEventInt e;
    // This listener has only a plain response, which an int event does not run, so "unused" must
    // not appear among the calls.
    AddListener(&e, "unused");
    engine::GameObject* go = engine::GameObject::Create("listener", nullptr, false);
    auto* probe = go->AddComponent<EventProbe>(&calls, "p");
    auto* listener = go->AddComponent<GameEventListener>();
    EventResponsePair pair;
    pair.event = &e;
    pair.responseInt.AddCall(probe, "OnInt");
    listener->eventResponsePairs.push_back(pair);
    go->SetActive(true);

    engine::CallbackList button;
    // The event itself is the target here: its Raise is found by name and given the authored 12,
    // which then travels on to OnInt as the raised value.
    button.AddCall(&e, "Raise", 12);
    button.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"p:12"}));
}

TEST_F(GameEventTest, EventManagerListsOutliveTheManager) {
    int refreshes = 0;
    engine::GameObject* go = engine::GameObject::Create("EventManager");
    go->AddComponent<GameEvents::EventManager>();
    // The listener is added through the class and not through the manager object, so destroying
    // that object and creating another must leave it registered.
    int id = GameEvents::EventManager::refreshGemCountEvent.AddListener([&refreshes] { ++refreshes; });
    engine::DestroyImmediate(go);
    engine::GameObject::Create("EventManager")->AddComponent<GameEvents::EventManager>();
    GameEvents::EventManager::refreshGemCountEvent.Invoke();
    // A different event, so the gem count listener must not hear it and refreshes stays at 1.
    GameEvents::EventManager::refreshKeyCountEvent.Invoke();
    EXPECT_EQ(refreshes, 1);
    // The list outlives this test, while the lambda refers to a local variable, so it has to be
    // removed before the test returns.
    GameEvents::EventManager::refreshGemCountEvent.RemoveListener(id);
    GameEvents::EventManager::refreshGemCountEvent.Invoke();
    EXPECT_EQ(refreshes, 1);
}

}  // namespace
