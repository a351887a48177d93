/*
 * Runs the engine's frame loop headless and checks its clock, the order of its phases, and who
 * gets called in them. Tests step the fixture's engine and then read the static Time values or a
 * list of logged events, which probes, small local components and a recording module supply. Two
 * go further: one puts a second Engine on top of the first, and the last runs the game binary as
 * its own process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

using test::EngineFixture;
using test::Probe;
using Events = std::vector<std::string>;

class EngineFrame : public EngineFixture {};

TEST_F(EngineFrame, ClockCapsScalesAndCountsFixedSteps) {
    struct Case {
        const char* name;
        float realDt;
        float timeScale;
        float deltaTime;
        float unscaledDeltaTime;
        int fixedSteps;
    };
    // A fixed step is 0.02 s: 0.04 s holds two, and half speed leaves 0.02 s for one. The 2 s
    // hitch is cut to a third of a second, which holds 16 whole steps, 16 * 0.02 = 0.32.
    const std::vector<Case> cases = {
        {"normal frame", 0.04f, 1, 0.04f, 0.04f, 2},
        {"half speed", 0.04f, 0.5f, 0.02f, 0.04f, 1},
        {"paused", 0.04f, 0, 0, 0.04f, 0},
        {"long hitch is capped", 2.0f, 1, 1.0f / 3.0f, 1.0f / 3.0f, 16},
        {"negative time is none", -1.0f, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case, since time, frameCount and fixedStepCount are compared as
        // totals from zero.
        RestartEngine();
        Time::timeScale = c.timeScale;
        const double realBefore = Time::realtimeSinceStartup;
        GetEngine().Step(c.realDt);
        EXPECT_FLOAT_EQ(Time::deltaTime, c.deltaTime);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, c.unscaledDeltaTime);
        EXPECT_NEAR(Time::time, c.deltaTime, 1e-6);
        EXPECT_EQ(Time::fixedStepCount, c.fixedSteps);
        EXPECT_EQ(Time::frameCount, 1);
        // Real time takes the hitch uncapped, 2 s, but counts a negative step as zero.
        EXPECT_NEAR(Time::realtimeSinceStartup - realBefore, std::max(c.realDt, 0.0f), 1e-6);
    }
}

TEST_F(EngineFrame, FixedUpdateSeesTheFixedClock) {
    Probe* p = AddProbe(GameObject::Create("a"), "a");
    std::vector<float> deltas;
    std::vector<double> times;
    p->on["FixedUpdate"] = [&] {
        deltas.push_back(Time::deltaTime);
        times.push_back(Time::time);
        EXPECT_TRUE(Time::inFixedTimeStep);
    };
    p->on["Update"] = [] { EXPECT_FALSE(Time::inFixedTimeStep); };
    // 0.05 s holds two steps of 0.02 s, the second of which sees time 0.04; the last 0.01 s is too
    // short for a third.
    GetEngine().Step(0.05f);
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_FLOAT_EQ(deltas[0], 0.02f);
    EXPECT_NEAR(times[1], 0.04, 1e-6);
    EXPECT_NEAR(Time::time, 0.05, 1e-6) << "the frame clock is restored after the fixed steps";
}

TEST_F(EngineFrame, HeadlessHelpersStopWhereTheySay) {
    RunFixedSteps(7);
    EXPECT_EQ(Time::fixedStepCount, 7);
    EXPECT_TRUE(RunUntil([] { return Time::frameCount >= 30; }, 10.0f));
    EXPECT_EQ(Time::frameCount, 30);
    EXPECT_FALSE(RunUntil([] { return false; }, 0.5f));
    // Thirty frames of 1/60 s make 0.5 s, and the failed wait adds its limit of 0.5 s; the
    // tolerance leaves room for about one frame.
    EXPECT_NEAR(Time::unscaledTime, 1.0, 0.02);

    // A paused clock runs no fixed steps; the helper gives up instead of spinning.
    Time::timeScale = 0;
    const int64_t steps = Time::fixedStepCount;
    RunFixedSteps(3);
    EXPECT_EQ(Time::fixedStepCount, steps);
    EXPECT_FALSE(RunUntil([] { return Time::time > 100; }, 0.5f)) << "bounded by unscaled time";

    // Long fixed steps need many frames each.
    Time::timeScale = 1;
    // A frame adds at most a third of a second, so one step of 2 s takes six frames or more.
    Time::fixedDeltaTime = 2.0f;
    const int64_t before = Time::fixedStepCount;
    RunFixedSteps(2);
    EXPECT_EQ(Time::fixedStepCount, before + 2);
}

// Logs its engine hooks as "m." events, apart from the recorder's "#" phase marks. A FixedStep
// given anything but the fixed delta logs a "?", which would fail the comparison.
class RecordingModule : public EngineModule {
public:
    explicit RecordingModule(test::PhaseRecorder& r) : rec(r) {}
    void PollInput() override { rec.Add("m.PollInput"); }
    void FixedStep(float dt) override { rec.Add(dt == Time::fixedDeltaTime ? "m.FixedStep" : "m.FixedStep?"); }
    void AsyncPhase() override { rec.Add("m.AsyncPhase"); }
    void Render() override { rec.Add("m.Render"); }
    void EndFrame() override { rec.Add("m.EndFrame"); }
    void Shutdown() override { rec.Add("m.Shutdown"); }

private:
    test::PhaseRecorder& rec;
};

TEST_F(EngineFrame, ModulesAndPostedWorkRunInTheirPhases) {
    RecordingModule module(recorder);
    GetEngine().AddModule(&module);
    GetEngine().AddModule(&module);  // once only
    recorder.TrackPhases(GetEngine());
    MainThread::Post([this] { recorder.Add("posted"); });
    RunFrames(2);
    // Frame 2 no longer holds the posted work, which ran once in frame 1, so the list shows the
    // bare order of phases. Each module hook comes right after the mark of its phase.
    EXPECT_EQ(recorder.Frame(2),
              (Events{"#Time", "#Input", "m.PollInput", "#FixedUpdate", "#Physics", "m.FixedStep", "#FixedSequences",
                      "#Update", "#Sequences", "#Async", "m.AsyncPhase", "#LateUpdate", "#Render", "m.Render",
                      "#EndOfFrame", "m.EndFrame", "#Destroy"}));
    Events first = recorder.Frame(1);
    auto async = std::find(first.begin(), first.end(), "#Async");
    ASSERT_NE(async, first.end());
    EXPECT_EQ(*(async + 1), "posted");
    // Removed before the test ends, because the module is a local and the fixture's engine
    // outlives it.
    GetEngine().RemoveModule(&module);
    recorder.Clear();
    RunFrames(1);
    EXPECT_TRUE(recorder.Events("m.").empty());
}

TEST_F(EngineFrame, ApplicationPauseReachesActiveEnabledComponentsOnly) {
    struct PauseProbe : Component {
        int pauses = 0;
        void OnApplicationPause(bool paused) override { pauses += paused ? 1 : 0; }
    };
    auto* on = GameObject::Create("on")->AddComponent<PauseProbe>();
    auto* disabled = GameObject::Create("disabled")->AddComponent<PauseProbe>();
    // Created inactive but left enabled, so it covers the object's state while the one above
    // covers the component's own switch.
    auto* inactive = GameObject::Create("inactive", nullptr, false)->AddComponent<PauseProbe>();
    disabled->SetEnabled(false);
    RunFrames(1);
    GetEngine().SendApplicationPause(true);
    EXPECT_EQ(on->pauses, 1);
    EXPECT_EQ(disabled->pauses, 0);
    EXPECT_EQ(inactive->pauses, 0);
}

TEST_F(EngineFrame, ComponentsSwitchedDuringAPassFollowTheirPlaceInTheList) {
    // Each one logs its Update and LateUpdate; on a chosen frame a toggler flips others on or off.
    struct Logger : Component {
        Events* log = nullptr;
        std::string label;
        void Update() override { log->push_back(label + ".Update"); }
        void LateUpdate() override { log->push_back(label + ".Late"); }
    };
    struct Toggler : Logger {
        std::vector<std::pair<Component*, bool>> flips;
        void Update() override {
            Logger::Update();
            for (auto& [c, on] : flips) c->SetEnabled(on);
            flips.clear();
        }
    };
    Events log;
    // A template, so it returns the pointer with its own type; toggler stays a Toggler*, and flips
    // can be set on it below.
    auto add = [&]<class T>(T* c, const char* label) {
        c->log = &log;
        c->label = label;
        return c;
    };
    auto* early = add(GameObject::Create("early")->AddComponent<Logger>(), "early");
    auto* toggler = add(GameObject::Create("toggler")->AddComponent<Toggler>(), "toggler");
    auto* next = add(GameObject::Create("next")->AddComponent<Logger>(), "next");
    auto* later = add(GameObject::Create("later")->AddComponent<Logger>(), "later");
    RunFrames(1);
    early->SetEnabled(false);
    later->SetEnabled(false);
    RunFrames(1);
    log.clear();
    // Woken before its place comes: updated this pass; woken behind the pass: from the next pass on.
    toggler->flips = {{early, true}, {next, false}, {later, true}};
    RunFrames(1);
    // early was passed while still off, next was switched off before its turn, and later was woken
    // ahead of the pass. LateUpdate is a new pass over the list, so early takes part again.
    EXPECT_EQ(log, (Events{"toggler.Update", "later.Update", "early.Late", "toggler.Late", "later.Late"}));
    log.clear();
    RunFrames(1);
    EXPECT_EQ(log,
              (Events{"early.Update", "toggler.Update", "later.Update", "early.Late", "toggler.Late", "later.Late"}));
}

TEST_F(EngineFrame, ThrowingCallbacksAreLoggedAndTheFrameGoesOn) {
    GameObject* go = GameObject::Create("thrower");
    Probe* bad = AddProbe(go, "bad");
    Probe* good = AddProbe(GameObject::Create("after"), "good");
    bad->on["Start"] = [] { throw std::runtime_error("start broke"); };
    bad->on["Update"] = [] { throw std::runtime_error("update broke"); };
    MainThread::Post([] { throw std::runtime_error("posted broke"); });
    RunFrames(2);
    EXPECT_TRUE(HasLog(Log::Level::Exception, "start broke"));
    EXPECT_TRUE(HasLog(Log::Level::Exception, "update broke"));
    EXPECT_TRUE(HasLog(Log::Level::Exception, "'thrower'"));
    EXPECT_TRUE(HasLog(Log::Level::Exception, "posted broke"));
    // Both of good's callbacks ran in both frames, so neither the failed Start nor the failed
    // Update cut a frame short.
    auto events = recorder.Events("good.");
    EXPECT_EQ(std::count(events.begin(), events.end(), "good.Update"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "good.LateUpdate"), 2);
    (void)good;
}

TEST_F(EngineFrame, ASecondEngineTearsDownItsOwnObjectsAndHandsBackCurrent) {
    Engine* first = &GetEngine();
    GameObject* mine = GameObject::Create("mine");
    AddProbe(mine, "mine");
    {
        // Becomes the current engine, so what is created in this block belongs to it and is torn
        // down when the block ends.
        Engine second;
        EXPECT_TRUE(HasLog(Log::Level::Error, "second Engine"));
        EXPECT_EQ(Engine::Current(), &second);
        AddProbe(GameObject::Create("theirs"), "theirs");
        second.RunFrames(1);
    }
    EXPECT_EQ(Engine::Current(), first);
    EXPECT_EQ(recorder.Events("theirs.").back(), "theirs.OnDestroy");
    // No frame of the first engine has run yet, so mine has only been woken; the second engine's
    // frame did not touch it.
    EXPECT_EQ(recorder.Events("mine."), (Events{"mine.Awake", "mine.OnEnable"}));
    RunFrames(1);
    EXPECT_EQ(recorder.Events("mine.").back(), "mine.LateUpdate");
}

TEST(EngineHeadlessRun, EmptyGameRunsTenSimulatedSecondsAndExitsZero) {
    ASSERT_TRUE(std::filesystem::exists(SKYSTILT_BINARY)) << SKYSTILT_BINARY;
    const test::ScratchDir scratch("skystilt-headless");
    const std::string dir = scratch.Path().string();
    // The quotes keep a path with spaces in one piece, and the output goes into the scratch
    // folder, not into the test log.
    const std::string cmd = std::string("'") + SKYSTILT_BINARY + "' --headless --max-seconds 10 --data-dir '" + dir +
                            "' > '" + dir + "/out.txt' 2>&1";
    const int status = std::system(cmd.c_str());
    // The value from system() is a wait status: the exit code may be read from it only when the
    // process ended normally.
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    EXPECT_EQ(WEXITSTATUS(status), 0) << cmd;
}

}  // namespace
}  // namespace engine
