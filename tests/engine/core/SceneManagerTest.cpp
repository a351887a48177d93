/*
 * Drives scene loads and unloads through a running engine and checks what the scenes' objects went
 * through. A request made by name reaches the fixture's provider, which wraps the matching builder
 * in a source; the source builds the scene once the shared ready flag is set. Probes placed in the
 * scenes write entries such as "Level.Awake" to the fixture's recorder, and the tests read those
 * entries back. Requests for known scenes finish during a later frame, so a test must run frames
 * between making a request and checking its outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"

namespace engine {
namespace {

using test::EngineFixture;
using test::Probe;
using Events = std::vector<std::string>;
using Mode = SceneManager::LoadSceneMode;

// A scene built in code; Build waits until the test says the content is ready.
class CodeSource : public SceneManager::SceneSource {
public:
    // The flag is shared rather than copied, so a test can flip it after the load has been
    // requested.
    CodeSource(std::shared_ptr<bool> ready, std::function<void(Scene&)> build)
        : ready(std::move(ready)), build(std::move(build)) {}
    bool IsReady() override { return *ready; }
    // The fixture's own builders ignore the scene argument and call GameObject::Create, so they
    // depend on new objects landing in the scene being built.
    bool Build(Scene& scene) override {
        build(scene);
        return true;
    }

private:
    std::shared_ptr<bool> ready;
    std::function<void(Scene&)> build;
};

struct Seen {
    bool resumed = false;
    bool sceneThere = false;
};

// Both pointers are taken by value, so the coroutine keeps its own hold on them while it is
// suspended. The test shares the Seen object and reads it after running frames.
Sequence AwaitLoad(std::shared_ptr<AsyncOperation> op, std::shared_ptr<Seen> seen) {
    co_await op;
    seen->resumed = true;
    // Looked up after the wait, which shows that the scene can already be found by name when a
    // waiter resumes.
    seen->sceneThere = Engine::Current()->Scenes().GetSceneByName("Level") != nullptr;
}

class SceneLoading : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Builders are looked up at the moment the provider is called, so a test can still add one
        // after SetUp, as the Boot test does.
        GetEngine().Scenes().SetSourceProvider(
            [this](const std::string& name) -> std::unique_ptr<SceneManager::SceneSource> {
                auto it = builders.find(name);
                // Null stands for a scene that does not exist; the "Nowhere" request depends on
                // it.
                if (it == builders.end()) return nullptr;
                return std::make_unique<CodeSource>(ready, it->second);
            });
        // A scene named X holds one root object "X-root" with a probe "X".
        for (const char* name : {"Menu", "Level", "Overlay"}) {
            // The captured name points at a string literal, so it stays valid after the loop has
            // ended.
            builders[name] = [this, name](Scene&) { AddProbe(GameObject::Create(std::string(name) + "-root"), name); };
        }
    }
    SceneManager& Scenes() { return GetEngine().Scenes(); }

    // One flag serves all sources of a test. It starts true, so a load is held back only if the
    // test clears the flag first.
    std::shared_ptr<bool> ready = std::make_shared<bool>(true);
    std::map<std::string, std::function<void(Scene&)>> builders;
};

TEST_F(SceneLoading, LoadCompletesInTheAsyncPhaseAndWakesTheObjects) {
    recorder.TrackPhases(GetEngine());
    std::vector<std::string> loaded;
    Scenes().sceneLoaded.push_back([&](Scene& s, Mode) { loaded.push_back(s.GetName()); });
    auto op = Scenes().LoadSceneAsync("Level");
    // Even a source that is ready at once does not finish inside the request itself.
    EXPECT_FALSE(op->IsDone());
    RunFrames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->Progress(), 1.0f);
    ASSERT_NE(Scenes().GetActiveScene(), nullptr);
    EXPECT_EQ(Scenes().GetActiveScene()->GetName(), "Level");
    EXPECT_EQ(loaded, (Events{"Level"}));
    GameObject* root = Scenes().GetActiveScene()->Find("Level-root");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->ActiveInHierarchy());
    Events frame = recorder.Frame(1);
    // Gives the entry's index within frame 1, or the frame's size when the entry is absent. The
    // check on Level.Update below uses that second meaning.
    auto at = [&](const std::string& e) { return std::find(frame.begin(), frame.end(), e) - frame.begin(); };
    EXPECT_LT(at("#Async"), at("Level.Awake"));
    EXPECT_LT(at("Level.OnEnable"), at("#LateUpdate"));
    EXPECT_EQ(at("Level.Update"), static_cast<long>(frame.size())) << "first Update is next frame";
}

TEST_F(SceneLoading, HeldActivationWaitsAtNinetyPercent) {
    *ready = false;
    auto op = Scenes().LoadSceneAsync("Level");
    RunFrames(3);
    EXPECT_LT(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    // Activation must be held before the content turns ready, or the next frame would activate the
    // scene and there would be no wait to observe.
    op->allowSceneActivation = false;
    *ready = true;
    RunFrames(5);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    // While activation is held the scene cannot be found by name, so callers never see it half
    // finished.
    EXPECT_EQ(Scenes().GetSceneByName("Level"), nullptr);
    op->allowSceneActivation = true;
    RunFrames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(Scenes().GetSceneByName("Level"), nullptr);
}

TEST_F(SceneLoading, SingleReplacesScenesButKeepsDontDestroyOnLoadAdditiveKeepsAll) {
    struct Case {
        Mode mode;
        Events survivors;
    };
    // Both rounds share one engine. The Single load of Menu at the start of each round clears away
    // the scenes left by the round before.
    for (const Case& c : {Case{Mode::Single, {"kept", "Level"}}, Case{Mode::Additive, {"kept", "Menu", "Level"}}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Scenes().LoadSceneAsync("Menu", Mode::Single);
        RunFrames(1);
        GameObject* kept = GameObject::Create("kept");
        GameObject* keptChild = GameObject::Create("keptChild", kept);
        // The probe sits on the child while the parent is the object marked to be kept, so its
        // events show that the whole subtree is carried over.
        AddProbe(keptChild, "kept");
        DontDestroyOnLoad(kept);
        Ref<GameObject> menuRoot(Scenes().GetActiveScene()->Find("Menu-root"));
        recorder.Clear();

        auto op = Scenes().LoadSceneAsync("Level", c.mode);
        // The first frame completes the load and the second gives Level its first Update, which
        // the survivor test below needs.
        RunFrames(2);
        ASSERT_TRUE(op->IsDone());
        EXPECT_EQ(static_cast<bool>(menuRoot), c.mode == Mode::Additive);
        Events alive;
        for (const std::string who : {"kept", "Menu", "Level"}) {
            auto ev = recorder.Events(who + ".");
            bool destroyed = std::find(ev.begin(), ev.end(), who + ".OnDestroy") != ev.end();
            bool updated = std::find(ev.begin(), ev.end(), who + ".Update") != ev.end();
            // An object counts as a survivor if it updated after the recorder was cleared and was
            // not destroyed. An Update alone proves little, since Menu may still update in the
            // frame that removes it.
            if (updated && !destroyed) alive.push_back(who);
        }
        EXPECT_EQ(alive, c.survivors);
        EXPECT_EQ(keptChild->GetScene(), &Scenes().DontDestroyOnLoadScene());
        EXPECT_EQ(Scenes().GetActiveScene()->GetName(), c.mode == Mode::Single ? "Level" : "Menu");
        // The scene that holds the kept objects is not counted: after the Single load it exists
        // beside Level, yet the count is 1.
        EXPECT_EQ(Scenes().SceneCount(), c.mode == Mode::Single ? 1 : 2);
        // No later scene load would remove this object, so it is destroyed by hand before the next
        // round creates another "kept".
        DestroyImmediate(kept);
    }
}

TEST_F(SceneLoading, UnloadDestroysTheScenesObjectsAndCompletes) {
    Scenes().LoadSceneAsync("Menu", Mode::Single);
    Scenes().LoadSceneAsync("Overlay", Mode::Additive);
    RunFrames(1);
    ASSERT_EQ(Scenes().SceneCount(), 2);
    Ref<GameObject> overlayRoot(Scenes().GetSceneByName("Overlay")->Find("Overlay-root"));
    recorder.Clear();
    auto op = Scenes().UnloadSceneAsync("Overlay");
    EXPECT_FALSE(op->IsDone());
    RunFrames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(overlayRoot);
    EXPECT_EQ(Scenes().GetSceneByName("Overlay"), nullptr);
    Events overlay;
    // Start and the fixed steps are left out because the frame's timing decides whether they
    // appear. What remains shows one last Update before the teardown, with OnDisable ahead of
    // OnDestroy.
    for (const std::string& e : recorder.Events("Overlay."))
        if (e != "Overlay.Start" && e != "Overlay.FixedUpdate") overlay.push_back(e);
    EXPECT_EQ(overlay, (Events{"Overlay.Update", "Overlay.OnDisable", "Overlay.OnDestroy"}));

    // The active scene can go too; the next one left becomes active.
    Scene* menu = Scenes().GetSceneByName("Menu");
    Scenes().LoadSceneAsync("Level", Mode::Additive);
    RunFrames(1);
    Scenes().UnloadSceneAsync(menu);
    RunFrames(1);
    ASSERT_NE(Scenes().GetActiveScene(), nullptr);
    EXPECT_EQ(Scenes().GetActiveScene()->GetName(), "Level");
}

TEST_F(SceneLoading, ObjectsCreatedByOnDestroyWhileASceneGoesLandInOneThatStays) {
    struct Case {
        const char* name;
        bool singleLoad;  // else the active scene is unloaded while another stays
        const char* landsIn;
    };
    // In the first case Overlay is the one scene left to take the object. In the second, Menu and
    // Overlay both go, so it has to land in the incoming Level.
    for (const Case& c : {Case{"unload", false, "Overlay"}, Case{"single load", true, "Level"}}) {
        SCOPED_TRACE(c.name);
        Scenes().LoadSceneAsync("Menu", Mode::Single);
        Scenes().LoadSceneAsync("Overlay", Mode::Additive);
        RunFrames(1);
        Scene* menu = Scenes().GetSceneByName("Menu");
        ASSERT_EQ(Scenes().GetActiveScene(), menu);
        Probe* p = menu->Find("Menu-root")->GetComponent<Probe>();
        Ref<GameObject> made;
        // The hook creates an object while its own scene, the active one, is being torn down. The
        // result must not go down with that scene.
        p->on["OnDestroy"] = [&made] { made = GameObject::Create("made-while-unloading"); };
        if (c.singleLoad)
            Scenes().LoadSceneAsync("Level", Mode::Single);
        else
            Scenes().UnloadSceneAsync(menu);
        RunFrames(1);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetScene()->GetName(), c.landsIn);
        EXPECT_TRUE(made->ActiveInHierarchy());
    }
}

TEST_F(SceneLoading, DontDestroyOnLoadWhileBuildingKeepsTheObjectLive) {
    // The object leaves the Boot scene before that scene has been activated, so it must still be
    // woken although it is no longer among the scene's objects.
    builders["Boot"] = [this](Scene&) {
        GameObject* services = GameObject::Create("services");
        AddProbe(services, "services");
        DontDestroyOnLoad(services);
    };
    Scenes().LoadSceneAsync("Boot");
    RunFrames(1);
    Scenes().LoadSceneAsync("Level");
    RunFrames(2);
    GameObject* services = Scenes().DontDestroyOnLoadScene().Find("services");
    ASSERT_NE(services, nullptr);
    EXPECT_TRUE(services->ActiveInHierarchy());
    auto events = recorder.Events("services.");
    EXPECT_NE(std::find(events.begin(), events.end(), "services.Update"), events.end());
}

TEST_F(SceneLoading, UnknownSceneLogsAndCompletesAndASequenceCanAwaitALoad) {
    // The operation is done before any frame runs, so code waiting on a misspelt name does not
    // wait for ever.
    auto missing = Scenes().LoadSceneAsync("Nowhere");
    EXPECT_TRUE(missing->IsDone());
    EXPECT_TRUE(HasLog(Log::Level::Error, "Nowhere"));

    GameObject* host = GameObject::Create("host");
    // The sequence belongs to a probe on this object, so the object is kept across the load that
    // the sequence is waiting for.
    DontDestroyOnLoad(host);
    Probe* owner = AddProbe(host, "host");
    auto seen = std::make_shared<Seen>();
    auto op = Scenes().LoadSceneAsync("Level");
    StartSequence(*owner, AwaitLoad(op, seen));
    RunFrames(3);
    EXPECT_TRUE(seen->resumed);
    EXPECT_TRUE(seen->sceneThere);
}

}  // namespace
}  // namespace engine
