/*
 * Plays scripted input into the engine and checks on which frame or fixed step the game sees it,
 * then records input and replays it. Events come from JSON or from calls on the backend and are
 * keyed by frame or by fixed step. The engine's input phase applies them to Input, where small
 * probe components read the outcome during Update or FixedUpdate. The replay tests take the
 * recorder's JSON, restart the engine so that its counters start again, and load that JSON into a
 * fresh backend.
 */
#include <fstream>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/render/HeadlessRender.h"

namespace engine {
namespace {

/// Records, each Update, what the game would read of the primary pointer.
class PointerProbe : public Component {
public:
    struct Sample {
        int64_t frame;
        bool down, held, up;
        int touches;
        TouchPhase phase;
        Vector3 position;
    };
    std::vector<Sample> samples;
    void Update() override {
        samples.push_back({Time::frameCount, Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                           Input::GetMouseButtonUp(0), Input::TouchCount(),
                           Input::TouchCount() ? Input::GetTouch(0).phase : TouchPhase::Canceled,
                           Input::mousePosition});
    }
    // A frame without a sample gives a zeroed one whose frame is 0; as frames count from 1,
    // comparing the number reveals the gap. The result may point into the vector, so it must not
    // be held while more frames run.
    const Sample& At(int64_t frame) const {
        for (const Sample& s : samples)
            if (s.frame == frame) return s;
        static const Sample none{};
        return none;
    }
};

class ScriptedInputBackendTest : public test::HeadlessRender {};

TEST_F(ScriptedInputBackendTest, PressHoldAndReleaseLandOnExactFrames) {
    ASSERT_TRUE(script->Load(Json::parse(R"({"events": [
        {"frame": 3, "type": "down", "x": 0.25, "y": 0.75},
        {"frame": 5, "type": "move", "x": 0.5, "y": 0.75},
        {"frame": 8, "type": "up"}]})"),
                             "test"));
    auto* probe = GameObject::Create("Probe")->AddComponent<PointerProbe>();
    RunFrames(10);
    // On frame 8 the button is up and no longer held, yet the finger still counts as a touch,
    // because its Ended phase is visible for that frame.
    for (int64_t f = 1; f <= 10; ++f) {
        const auto& s = probe->At(f);
        ASSERT_EQ(s.frame, f);
        EXPECT_EQ(s.down, f == 3) << f;
        EXPECT_EQ(s.held, f >= 3 && f < 8) << f;
        EXPECT_EQ(s.up, f == 8) << f;
        EXPECT_EQ(s.touches, f >= 3 && f <= 8 ? 1 : 0) << f;
    }
    EXPECT_EQ(probe->At(3).phase, TouchPhase::Began);
    EXPECT_EQ(probe->At(4).phase, TouchPhase::Stationary);
    EXPECT_EQ(probe->At(5).phase, TouchPhase::Moved);
    EXPECT_EQ(probe->At(8).phase, TouchPhase::Ended);
    // Script positions are fractions of the screen with y running up: 0.25 of 540 is 135 and 0.75
    // of 960 is 720.
    EXPECT_EQ(probe->At(3).position, Vector3(135, 720, 0));
    // The release carries no position of its own, so the pointer stays where the last move put it,
    // at 0.5 of 540.
    EXPECT_EQ(probe->At(8).position, Vector3(270, 720, 0));
    EXPECT_TRUE(script->Finished());
}

TEST_F(ScriptedInputBackendTest, StepKeyedEventsApplyAfterThatManyFixedSteps) {
    // 60 frames a second against 50 fixed steps: step counts lag frame counts.
    script->Load(Json::parse(R"({"events": [{"step": 10, "type": "down"}, {"step": 20, "type": "up"}]})"), "steps");
    auto* probe = GameObject::Create("Probe")->AddComponent<PointerProbe>();
    int64_t downFrame = -1, stepsAtDown = -1;
    // Ten steps at 50 a second take 0.2 seconds, about twelve frames at 60 a second, so forty
    // frames leave ample room and still end the loop if the press never comes.
    for (int i = 0; i < 40 && downFrame < 0; ++i) {
        // Read before the frame runs, because input is polled ahead of the frame's own fixed
        // steps. Reading it afterwards could count a step that the press had not waited for.
        const int64_t before = Time::fixedStepCount;
        RunFrames(1);
        if (probe->samples.back().down) {
            downFrame = Time::frameCount;
            stepsAtDown = before;
        }
    }
    ASSERT_GT(downFrame, 0);
    EXPECT_EQ(stepsAtDown, 10) << "applied in the first input phase after step 10";
    RunFrames(30);
    EXPECT_TRUE(script->Finished());
}

TEST_F(ScriptedInputBackendTest, KeysTextAndThePointerApi) {
    script->KeyAt(2, KeyCode::Escape, true);
    script->KeyAt(3, KeyCode::Escape, false);
    script->TextAt(2, "go");
    RunFrames(2);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::InputString(), "go");
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));

    script->SetPointer(true, {0.5f, 0.5f});
    // The call only leaves a request; Input does not change until a frame polls the backend.
    EXPECT_FALSE(Input::GetMouseButton(0)) << "applied at the next poll";
    RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The pointer is already down, so a new position counts as a move and not as a second press.
    script->SetPointer(true, {0.6f, 0.5f});
    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    script->SetPointer(false, {0.6f, 0.5f});
    RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(ScriptedInputBackendTest, BadScriptsAndEventsAreReportedAndSkipped) {
    EXPECT_FALSE(script->LoadFile(DataPath() / "missing.json"));
    EXPECT_TRUE(HasLog(Log::Level::Error, "cannot open"));
    { std::ofstream(DataPath() / "broken.json") << "{ not json"; }
    // The stream above is a temporary that closes at the end of its statement, so the text is on
    // disk before it is read here.
    EXPECT_FALSE(script->LoadFile(DataPath() / "broken.json"));
    EXPECT_FALSE(script->Load(Json::parse(R"({"presses": []})"), "wrong"));
    // Loading succeeds as long as the event list itself is usable. Six entries are refused, for
    // having no frame, an unknown type, an unknown key, a position that is no number, a negative
    // frame and a finger out of range. The plain "down" on frame 1 is kept, since a position may
    // be left out altogether.
    EXPECT_TRUE(script->Load(Json::parse(R"({"events": [
        {"type": "down"}, {"frame": 1, "type": "wiggle"}, {"frame": 1, "type": "keydown", "key": "Hyper"},
        {"frame": 1, "type": "down", "x": "left", "y": 0}, {"frame": -4, "type": "up"}, {"frame": 1, "type": "down"},
        {"frame": 1, "type": "down", "finger": 12}]})"),
                             "mixed"));
    EXPECT_EQ(script->EventCount(), 1u);
    EXPECT_EQ(CountLog(Log::Level::Warning), 6u) << LogDump();
}

TEST_F(ScriptedInputBackendTest, MembersOfTheWrongTypeSkipTheEventOrRefuseTheScript) {
    struct Case {
        const char* script;
        bool loads;
        const char* logged;
    };
    // A wrong "clock" affects how all events are timed, so it refuses the script with an error. A
    // wrong member inside an event costs just that event and gives a warning. The last number is 2
    // to the power of 32, which would turn into the valid finger 0 if it were cut to 32 bits
    // before the range check.
    const Case cases[] = {
        {R"({"clock": 5, "events": []})", false, "\"clock\" must be"},
        {R"({"clock": ["step"], "events": []})", false, "\"clock\" must be"},
        {R"({"events": [{"frame": 1, "type": []}]})", true, "unknown \"type\""},
        {R"({"events": [{"frame": 1, "type": {"down": 1}}]})", true, "unknown \"type\""},
        {R"({"events": [{"frame": 1, "type": "text", "text": {}}]})", true, "\"text\" must be text"},
        {R"({"events": [{"frame": 1, "type": "keydown", "key": 27}]})", true, "unknown \"key\""},
        {R"({"events": [{"frame": 1, "type": "down", "x": 0.5}]})", true, "must both be numbers"},
        {R"({"events": [{"frame": 1, "type": "down", "finger": 1e30}]})", true, "\"finger\" must be 0 to 9"},
        {R"({"events": [{"frame": 1, "type": "down", "finger": 4294967296}]})", true, "\"finger\" must be 0 to 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A backend of its own for each case, so that the event count starts from zero and the log
        // holds this case's messages alone.
        ScriptedInputBackend fresh;
        test::CapturedLog log;
        EXPECT_EQ(fresh.Load(Json::parse(c.script), "typed"), c.loads);
        EXPECT_EQ(fresh.EventCount(), 0u);
        EXPECT_TRUE(log.Has(c.loads ? Log::Level::Warning : Log::Level::Error, c.logged)) << log.Dump();
    }
}

TEST_F(ScriptedInputBackendTest, RecordingReplaysToTheSameFrames) {
    script->PressAt(2, {0.1f, 0.2f});
    script->MoveAt(4, {0.3f, 0.2f});
    script->ReleaseAt(6);
    script->KeyAt(7, KeyCode::F2, true);
    script->KeyAt(8, KeyCode::F2, false);
    InputRecorder recorder;
    for (int i = 0; i < 10; ++i) {
        RunFrames(1);
        // Has to run after each frame, because presses and releases can be read for one frame
        // only.
        recorder.Capture();
    }
    const Json recorded = recorder.ToJson();
    // Five scripted actions give five events: down, move, up, key down and key up. Frames in which
    // nothing changes add none.
    ASSERT_EQ(recorded["events"].size(), 5u) << recorded.dump();
    EXPECT_EQ(recorded["events"][0]["frame"], 2);
    EXPECT_EQ(recorded["events"][0]["type"], "down");
    EXPECT_EQ(recorded["events"][1]["frame"], 4);
    EXPECT_EQ(recorded["events"][2]["type"], "up");
    EXPECT_EQ(recorded["events"][2]["frame"], 6);
    EXPECT_EQ(recorded["events"][3]["key"], "F2");

    // The recorded frame numbers count from the engine's start, so the replay needs a new start.
    // Input is static and is reset separately, or state from the recording run could carry over.
    RestartEngine();
    Input::Reset();
    auto replay = std::make_unique<ScriptedInputBackend>();
    ASSERT_TRUE(replay->Load(recorded, "recorded"));
    InputModule module(std::move(replay));
    GetEngine().AddModule(&module);
    auto* probe = GameObject::Create("Probe")->AddComponent<PointerProbe>();
    RunFrames(10);
    // The module is a local variable that the engine knows by pointer, so it is taken out before
    // it goes out of scope.
    GetEngine().RemoveModule(&module);
    for (int64_t f = 1; f <= 10; ++f) {
        EXPECT_EQ(probe->At(f).down, f == 2) << f;
        EXPECT_EQ(probe->At(f).held, f >= 2 && f < 6) << f;
        EXPECT_EQ(probe->At(f).up, f == 6) << f;
    }
    EXPECT_EQ(probe->At(4).phase, TouchPhase::Moved);
    // The move was scripted at 0.3 of a width of 540, which is 162 pixels.
    EXPECT_NEAR(probe->At(4).position.x, 0.3f * 540.0f, 0.1f);
}

/// The fixed step at which the pointer first reads as held.
class FixedStepPointerProbe : public Component {
public:
    // Stays at -1 until the pointer is first seen held; after that the guard in FixedUpdate keeps
    // the first step from being overwritten.
    long long firstHeldStep = -1;
    void FixedUpdate() override {
        if (firstHeldStep < 0 && Input::GetMouseButton(0)) firstHeldStep = Time::fixedStepCount;
    }
};

TEST_F(ScriptedInputBackendTest, StepClockRecordingReplaysAtAnyFrameRateOnTheSameFixedStep) {
    script->PressAt(4, {0.5f, 0.5f});
    auto* probe = GameObject::Create("Probe")->AddComponent<FixedStepPointerProbe>();
    InputRecorder recorder;
    // Header members end up at the top level of the recording, beside "clock" and the events.
    recorder.SetHeader(Json{{"seed", 7}});
    // Uneven frames, as a window gives them: several fixed steps in some frames, none in others.
    for (float dt : {0.05f, 0.011f, 0.013f, 0.07f, 0.02f, 0.009f}) {
        // Events are keyed by the number of steps completed when the input phase ran, so the count
        // is taken before Step advances it.
        const long long stepsBefore = Time::fixedStepCount;
        GetEngine().Step(dt);
        recorder.Capture(stepsBefore);
    }
    const long long recordedStep = probe->firstHeldStep;
    ASSERT_GT(recordedStep, 0);
    const Json recorded = recorder.ToJson();
    EXPECT_EQ(recorded["clock"], "step");
    EXPECT_EQ(recorded["seed"], 7);

    RestartEngine();
    Input::Reset();
    auto replay = std::make_unique<ScriptedInputBackend>();
    ASSERT_TRUE(replay->Load(recorded, "recorded"));
    InputModule module(std::move(replay));
    GetEngine().AddModule(&module);
    auto* again = GameObject::Create("Probe")->AddComponent<FixedStepPointerProbe>();
    RunFrames(20);  // the headless frame time
    GetEngine().RemoveModule(&module);
    // The frames of the two runs do not line up, so the fixed step is what has to match. Game
    // logic that runs in FixedUpdate then sees the press at the same point.
    EXPECT_EQ(again->firstHeldStep, recordedStep);
}

TEST_F(ScriptedInputBackendTest, SlowMotionStepClockRecordingReplaysOnTheSameFrames) {
    // At a quarter of the speed about five frames share each step count; the press and the release come in
    // later ones. A recording without the frame within the step (an older one) still replays on its step.
    struct Case {
        bool keepFrameInStep;
        bool sameFrames;
    };
    // At 60 frames a second and a quarter of the speed, a frame advances game time by 1/240
    // second, so a fixed step of 1/50 spans 4.8 frames. The step count alone cannot tell those
    // frames apart; the frame within the step does.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        RestartEngine();
        Input::Reset();
        Time::timeScale = 0.25f;
        auto record = std::make_unique<ScriptedInputBackend>();
        record->PressAt(8, {0.5f, 0.5f});
        record->ReleaseAt(10);
        InputModule recordModule(std::move(record));
        GetEngine().AddModule(&recordModule);
        InputRecorder recorder;
        // The entry for index 0 is padding, so that stepsAt[8] belongs to frame 8, as frames count
        // from 1.
        std::vector<long long> stepsAt(1, 0);
        for (int i = 0; i < 20; ++i) {
            const long long stepsBefore = Time::fixedStepCount;
            RunFrames(1);
            recorder.Capture(stepsBefore);
            stepsAt.push_back(stepsBefore);
        }
        GetEngine().RemoveModule(&recordModule);
        Json recorded = recorder.ToJson();
        ASSERT_EQ(recorded["events"].size(), 2u) << recorded.dump();
        ASSERT_EQ(stepsAt[7], stepsAt[8]) << "the press shares its step count with the frame before";
        // The press is not in the first frame of its step count, so its offset is above zero.
        // Without that offset it would replay too early.
        EXPECT_GT(recorded["events"][0].value("frameInStep", 0), 0) << recorded.dump();
        if (!c.keepFrameInStep)
            for (Json& e : recorded["events"]) e.erase("frameInStep");

        RestartEngine();
        Input::Reset();
        // The speed must match the recording's, or the same number of frames would not fall within
        // each step.
        Time::timeScale = 0.25f;
        auto replay = std::make_unique<ScriptedInputBackend>();
        ASSERT_TRUE(replay->Load(recorded, "recorded"));
        InputModule module(std::move(replay));
        GetEngine().AddModule(&module);
        auto* probe = GameObject::Create("Probe")->AddComponent<PointerProbe>();
        std::vector<long long> replayStepsAt(1, 0);
        for (int i = 0; i < 20; ++i) {
            // Taken before the frame, like the recorded counts, so that the two lists can be
            // compared entry by entry.
            replayStepsAt.push_back(Time::fixedStepCount);
            RunFrames(1);
        }
        GetEngine().RemoveModule(&module);
        int64_t downFrame = -1, upFrame = -1;
        for (int64_t f = 1; f <= 20; ++f) {
            if (probe->At(f).down) downFrame = f;
            if (probe->At(f).up) upFrame = f;
        }
        ASSERT_GT(downFrame, 0);
        ASSERT_GT(upFrame, 0);
        // Compares two truths: with the offset kept, both events must land on frames 8 and 10, and
        // without it at least one of them must not.
        EXPECT_EQ(downFrame == 8 && upFrame == 10, c.sameFrames) << downFrame << " " << upFrame;
        // Holds in both cases: dropping the offset may shift the frame, but not the step count on
        // which the event is applied.
        EXPECT_EQ(replayStepsAt[static_cast<std::size_t>(downFrame)], stepsAt[8]);
        EXPECT_EQ(replayStepsAt[static_cast<std::size_t>(upFrame)], stepsAt[10]);
        // The time scale is static, so normal speed is put back for whatever runs next.
        Time::timeScale = 1.0f;
    }
}

}  // namespace
}  // namespace engine
