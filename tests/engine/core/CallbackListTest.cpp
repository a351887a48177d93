/*
 * Checks a list whose entries name a target, a method and an argument, with the method reached by
 * name through reflection. CallbackTarget is the common receiver: its methods append what they got
 * to calls as text, so a test can compare order and arguments in one go. The tests cover argument
 * kinds, destroyed targets and unknown methods, removal during a call, and the JSON form.
 */
#include "TestSupport.h"
#include "engine/core/CallbackList.h"
#include "engine/core/GameObject.h"

namespace engine {

/// A target with one reflected method of each argument kind.
class CallbackTarget : public Component {
    SKYSTILT_OBJECT(CallbackTarget)
public:
    std::vector<std::string> calls;
    CallbackList* selfRemoving = nullptr;
    int removeId = 0;
    void Ping() { calls.push_back("Ping"); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    // to_string gives six decimals, "0.500000" for 0.5, and the first four characters leave
    // "0.50".
    void Scale(float f) { calls.push_back("Scale " + std::to_string(f).substr(0, 4)); }
    void Toggle(bool b) { calls.push_back(b ? "Toggle on" : "Toggle off"); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    void Point(GameObject* go) { calls.push_back("Point " + (go ? go->GetName() : std::string("none"))); }
    // Entries find a method by the name given here; "Explode" is not among them, which the warning
    // test relies on.
    static void Reflect(Reflector<CallbackTarget>& r) {
        r.Base<Component>();
        r.Method("Ping", &CallbackTarget::Ping);
        r.Method("Count", &CallbackTarget::Count);
        r.Method("Scale", &CallbackTarget::Scale);
        r.Method("Toggle", &CallbackTarget::Toggle);
        r.Method("Say", &CallbackTarget::Say);
        r.Method("Point", &CallbackTarget::Point);
    }
};
SKYSTILT_REGISTER_TYPE(CallbackTarget)

namespace {

class CallbackListTest : public test::EngineFixture {};

TEST_F(CallbackListTest, CallsEntriesInOrderWithTheirArgumentsThenListeners) {
    GameObject* go = GameObject::Create("Target");
    auto* t = go->AddComponent<CallbackTarget>();
    GameObject* other = GameObject::Create("Other");
    CallbackList list;
    list.AddCall(t, "Ping");
    list.AddCall(t, "Count", 3);
    list.AddCall(t, "Scale", 0.5f);
    list.AddCall(t, "Toggle", true);
    list.AddCall(t, "Say", std::string("hi"));
    // Passed as a plain Object*, yet Point takes a GameObject*, so the call has to convert it to
    // the parameter's type.
    list.AddCall(t, "Point", static_cast<Object*>(other));
    list.AddListener([t] { t->calls.push_back("listener"); });
    list.Invoke();
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Ping", "Count 3", "Scale 0.50", "Toggle on", "Say hi", "Point Other",
                                                  "listener"}));
}

TEST_F(CallbackListTest, SkipsDeadTargetsWarnsOnUnknownMethodsAndRoutesGameObjectTargets) {
    GameObject* go = GameObject::Create("Target");
    auto* t = go->AddComponent<CallbackTarget>();
    GameObject* gone = GameObject::Create("Gone");
    auto* dead = gone->AddComponent<CallbackTarget>();
    GameObject* panel = GameObject::Create("Panel");
    CallbackList list;
    list.AddCall(dead, "Ping");
    list.AddCall(t, "Explode");
    list.AddCall(go, "Say", std::string("via object"));  // the object hands it to its component
    list.AddCall(panel, "SetActive", false);
    // Destroyed after its entry was added, so the list must notice at Invoke that the target is
    // gone; the entries behind it still run.
    DestroyImmediate(gone);
    list.Invoke();
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Say via object"}));
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(HasLog(Log::Level::Warning, "has no method Explode"));
}

TEST_F(CallbackListTest, ListenersMayRemoveThemselvesWhileCalled) {
    CallbackList list;
    int a = 0, b = 0;
    int idA = 0;
    // The id is known only once AddListener returns, so the lambda captures idA by reference and
    // reads it when called.
    idA = list.AddListener([&] {
        ++a;
        list.RemoveListener(idA);
    });
    list.AddListener([&] { ++b; });
    list.Invoke();
    list.Invoke();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(list.ListenerCount(), 1u);
}

TEST_F(CallbackListTest, ReadsAuthoredCallsFromAnArrayOrAnObjectAndWritesAnArray) {
    GameObject* go = GameObject::Create("Target");
    auto* t = go->AddComponent<CallbackTarget>();
    // Plays the part of a loader's object lookup: {"ref": 1} gives the target and anything else
    // null. The is_object test comes first because value() throws on other JSON types.
    struct Refs : ReadContext {
        Object* target = nullptr;
        Object* ResolveObject(const Json& v) override {
            return v.is_object() && v.value("ref", 0) == 1 ? target : nullptr;
        }
        void Problem(const std::string& m) override { problems.push_back(m); }
        std::vector<std::string> problems;
    } ctx;
    ctx.target = t;
    const Json array = Json::parse(R"([{"target": {"ref": 1}, "method": "Count", "argument": 1, "intArgument": 7},
                                       {"target": {"ref": 1}, "method": "Say", "argument": 4, "stringArgument": "x"}])");
    // The same two calls are read once as a bare array and once under a "calls" key, and must
    // behave alike.
    for (const Json& doc : {array, Json{{"calls", array}}}) {
        CallbackList list;
        FieldCodec<CallbackList>::Read(doc, list, ctx);
        ASSERT_EQ(list.EntryCount(), 2u);
        t->calls.clear();
        list.Invoke();
        EXPECT_EQ(t->calls, (std::vector<std::string>{"Count 7", "Say x"}));
    }
    EXPECT_TRUE(ctx.problems.empty());
    struct Writer : WriteContext {
        Json ReferenceTo(const Object* o) override { return o ? Json{{"ref", 1}} : Json(); }
    } out;
    CallbackList list;
    FieldCodec<CallbackList>::Read(array, list, ctx);
    const Json written = FieldCodec<CallbackList>::Write(list, out);
    ASSERT_TRUE(written.is_array());
    EXPECT_EQ(written[0]["method"], "Count");
    EXPECT_EQ(written[0]["intArgument"], 7);
    // An object without "calls" is reported as a problem. The list of problems was checked to be
    // empty above, so the count of 1 comes from this read.
    FieldCodec<CallbackList>::Read(Json::parse(R"({"nope": 1})"), list, ctx);
    EXPECT_EQ(ctx.problems.size(), 1u);
}

}  // namespace
}  // namespace engine
