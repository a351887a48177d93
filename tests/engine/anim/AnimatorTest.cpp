/*
 * Tests the animator state machine on one small controller in JSON: states, transitions,
 * parameters, blending, events, layers and the warnings for broken documents. Most tests set
 * parameters, run frames of 1/60 s, then read the current state and the transform or listener it
 * drives. A parameter change takes effect when the animator next updates, so a frame lies between
 * setting a value and checking its result. States and parameters are found by name or by the hash
 * of the name.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/anim/AnimTestComponents.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

using test::AnimTestListener;

// The runner's skin in miniature: Run loops with a footstep event, Jump plays on a trigger and
// returns at its end, Fall blends in while Grounded is false.
const char* RUNNER = R"({
    "parameters": [{"name": "Grounded", "type": "Bool", "defaultBool": true},
                   {"name": "Jump", "type": "Trigger"},
                   {"name": "JumpAmount", "type": 1},
                   {"name": "Lane", "type": "Int"}],
    "clips": [{"name": "Run", "loop": true, "length": 0.5,
               "tracks": [{"path": "Body", "property": "localPosition.y", "linear": true,
                           "curve": {"keys": [[0, 0], [0.25, 0.2], [0.5, 0]]}}],
               "events": [{"time": 0.25, "functionName": "Footstep"}]},
              {"name": "Jump", "length": 0.4,
               "tracks": [{"path": "Body", "property": "localScale.y", "curve": {"keys": [[0, 2], [0.4, 2]]}}],
               "events": [{"time": 0.0, "functionName": "Climb", "intParameter": 3}]},
              {"name": "Fall",
               "tracks": [{"path": "Body", "property": "localPosition.y", "curve": {"keys": [[0, -1], [1, -1]]}},
                          {"path": "Body", "property": "localEulerAngles.x", "curve": {"keys": [[0, 40], [1, 40]]}}]}],
    "layers": [{"defaultState": "Run", "states": [
        {"name": "Run", "motion": "Run", "tag": "Ground", "transitions": [
            {"destination": "Jump", "duration": 0, "conditions": [{"mode": "If", "parameter": "Jump"}]},
            {"destination": "Fall", "duration": 0.2, "conditions": [{"mode": "IfNot", "parameter": "Grounded"}]}]},
        {"name": "Jump", "motion": "Jump", "transitions": [
            {"destination": "Run", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
        {"name": "Fall", "motion": "Fall", "transitions": [
            {"destination": "Run", "duration": 0, "conditions": [{"mode": "If", "parameter": "Grounded"}]}]}]}]})";

// Builds one skin per test with the animator on the root and the animated Body as its child,
// matching the "Body" path in the clips. The raw pointers are borrowed and are never deleted by
// the fixture, while the controller is owned here.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller = AnimatorController::FromJson(Json::parse(RUNNER), "Runner");
        root = GameObject::Create("Skin");
        // Body is created before the animator gets its controller, so the path "Body" can be
        // resolved whenever the animator binds.
        body = &GameObject::Create("Body", root)->GetTransform();
        listener = root->AddComponent<AnimTestListener>();
        animator = root->AddComponent<Animator>();
        animator->SetController(controller.get());
    }
    // Asks about the current state only. During a blend this is still the state being left, and
    // the one being entered is reported by GetNextAnimatorStateInfo.
    bool InState(const char* name) { return animator->GetCurrentAnimatorStateInfo().IsName(name); }

    Engine engine;
    std::unique_ptr<AnimatorController> controller;
    GameObject* root = nullptr;
    Transform* body = nullptr;
    AnimTestListener* listener = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StringToHashIsCrc32) {
    // This is the well-known check value of CRC-32 for the digits 1 to 9. Its top bit is set, so
    // it is compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("123456789")), 0xCBF43926u);
    EXPECT_EQ(Animator::StringToHash(""), 0);
    EXPECT_NE(Animator::StringToHash("Jump"), Animator::StringToHash("Land"));
}

TEST_F(AnimatorTest, StartsInTheDefaultStateAndSamplesItsClip) {
    EXPECT_TRUE(InState("Run")) << "reported before the first update too";
    // A state answers to its short name and to the name with the layer in front. The layer has no
    // name in the document, so "Base Layer" is the default.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Base Layer.Run"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsTag("Ground"));
    engine.RunFrames(8);  // 8/60 s into the linear rise to 0.2 at 0.25 s
    // 8 frames are 0.133 s, which gives 0.2 x 0.133 / 0.25 = 0.107 for the height and 0.133 / 0.5
    // = 0.267 for the normalized time.
    EXPECT_NEAR(body->GetLocalPosition().y, 0.2f * (8.0f / 60.0f) / 0.25f, 1e-4f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, (8.0f / 60.0f) / 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, TriggerReachesItsStateOnceAndIsUsedUp) {
    engine.RunFrames(3);
    animator->SetTrigger("Jump");
    EXPECT_TRUE(animator->GetBool("Jump")) << "set until a transition uses it";
    // With a duration of 0 the transition is finished in the frame that starts it, and the same
    // frame uses up the trigger. Jump's pose and its event at time 0 are checked one frame later.
    engine.RunFrames(1);
    EXPECT_TRUE(InState("Jump"));
    EXPECT_FALSE(animator->GetBool("Jump"));
    engine.RunFrames(1);
    EXPECT_EQ(body->GetLocalScale().y, 2.0f);
    EXPECT_EQ(listener->climbs, std::vector<int>{3}) << "event at time 0 of the state, with its int argument";

    // Exit time 1 brings it back to Run, where the scale returns to its default.
    engine.RunFrames(24);
    EXPECT_TRUE(InState("Run"));
    // Run has no track for the scale, so the 1 seen here is the default being written back and not
    // a sampled value.
    engine.RunFrames(1);
    EXPECT_EQ(body->GetLocalScale().y, 1.0f);
    EXPECT_EQ(listener->climbs.size(), 1u);

    // A trigger reset before the animator updates does nothing.
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    engine.RunFrames(2);
    EXPECT_TRUE(InState("Run"));
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventOncePerLoop) {
    engine.RunFrames(60);  // one second: two loops of 0.5 s, events at 0.25 and 0.75
    EXPECT_EQ(listener->footsteps, 2);
    engine.RunFrames(60);
    EXPECT_EQ(listener->footsteps, 4);

    // A frame longer than a loop still fires once per loop crossed.
    animator->Advance(1.0f);
    EXPECT_EQ(listener->footsteps, 6);
}

TEST_F(AnimatorTest, BoolDrivenTransitionBlendsOverItsDuration) {
    engine.RunFrames(15);  // Run at 0.25 s: y = 0.2 and going down
    animator->SetBool("Grounded", false);
    // This frame only starts the transition. The blend begins at zero, so the next 6 frames, 0.1
    // s, are exactly half of it.
    engine.RunFrames(1);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo().IsName("Fall"));

    // Halfway through the 0.2 s blend: halfway between Run's pose and Fall's.
    engine.RunFrames(6);
    // Run keeps playing while it fades out. At 22/60 = 0.367 s it has come down to about 0.107,
    // and halfway from there to -1 is about -0.447.
    const float runY = 0.2f - 0.2f * ((22.0f / 60.0f) - 0.25f) / 0.25f;
    EXPECT_NEAR(body->GetLocalPosition().y, runY + (-1.0f - runY) * 0.5f, 1e-3f);
    EXPECT_NEAR(body->GetLocalEulerAngles().x, 20.0f, 1e-2f) << "Run leaves the angle at its default, 0";

    // 12 frames after the start the 0.2 s are used up, and Fall becomes the current state.
    engine.RunFrames(6);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(InState("Fall"));
    EXPECT_NEAR(body->GetLocalPosition().y, -1.0f, 1e-4f);

    animator->SetBool("Grounded", true);
    // The first frame takes the instant transition back to Run. The second leaves room for Run's
    // pose, with the tilt back at its default, to be written.
    engine.RunFrames(2);
    EXPECT_TRUE(InState("Run"));
    EXPECT_NEAR(body->GetLocalEulerAngles().x, 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, ParametersReadBackAndUnknownOnesWarnOnce) {
    // The document gives this parameter's type as the number 1, which has to read as a float just
    // as a type name would.
    animator->SetFloat("JumpAmount", 0.75f);
    animator->SetInteger("Lane", -2);
    EXPECT_EQ(animator->GetFloat("JumpAmount"), 0.75f);
    EXPECT_EQ(animator->GetInteger(Animator::StringToHash("Lane")), -2);
    EXPECT_TRUE(animator->GetBool("Grounded")) << "authored default";
    EXPECT_EQ(animator->ParameterCount(), 4);

    test::CapturedLog log;
    animator->SetBool("Flying", true);
    // The two writes and the read all use the unknown name, yet a single warning is expected. The
    // read gives false.
    animator->SetBool("Flying", true);
    EXPECT_FALSE(animator->GetBool("Flying"));
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);
}

TEST_F(AnimatorTest, PlayAndCrossFadeSwitchStatesDirectly) {
    engine.RunFrames(5);
    animator->SetBool("Grounded", false);  // Fall would leave at once while grounded
    animator->Play("Fall");
    engine.RunFrames(1);
    EXPECT_TRUE(InState("Fall"));
    EXPECT_NEAR(body->GetLocalPosition().y, -1.0f, 1e-4f);

    animator->SetBool("Grounded", true);
    // Starts Run at half its length. The frame that follows adds 1/60 s of a 0.5 s clip, so the
    // normalized time is 0.5 + 0.033.
    animator->Play("Run", 0, 0.5f);
    engine.RunFrames(1);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f + (1.0f / 60.0f) / 0.5f, 1e-4f);
    const float before = animator->GetCurrentAnimatorStateInfo().normalizedTime;
    // Without a start time, playing the current state again must not rewind it, so code may call
    // Play each frame.
    animator->Play("Run");  // already playing: carries on
    engine.RunFrames(1);
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo().normalizedTime, before);

    // The fade is given in seconds and takes 6 frames, so after one frame it is still under way.
    animator->CrossFadeInFixedTime("Jump", 0.1f);
    engine.RunFrames(1);
    EXPECT_TRUE(animator->IsInTransition());

    test::CapturedLog log;
    animator->Play("Swim");
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Swim"));
}

TEST_F(AnimatorTest, DisablingRestartsFromTheDefaultsUnlessKept) {
    animator->SetBool("Grounded", false);
    // One frame starts the transition and 12 finish the blend, so 20 frames are enough to be
    // settled in Fall.
    engine.RunFrames(20);
    ASSERT_TRUE(InState("Fall"));
    animator->SetEnabled(false);
    engine.RunFrames(5);
    EXPECT_TRUE(InState("Fall")) << "frozen while disabled";
    // The restart happens inside this call. State and parameters are checked with no frame in
    // between.
    animator->SetEnabled(true);
    EXPECT_TRUE(InState("Run"));
    EXPECT_TRUE(animator->GetBool("Grounded"));

    animator->keepAnimatorStateOnDisable = true;
    // Enabling the animator put Grounded back to true, so it is cleared again. Otherwise Fall's
    // own transition would lead straight back to Run.
    animator->SetBool("Grounded", false);
    animator->Play("Fall");
    engine.RunFrames(1);
    // Here the whole object is switched off and on, not just the component, and the state must
    // survive that as well.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(InState("Fall"));
}

TEST_F(AnimatorTest, UnscaledModeRunsWhileTheGameIsPaused) {
    // timeScale is a static that belongs to no fixture, so it is put back to 1 at the end to keep
    // later tests running at normal speed.
    Time::timeScale = 0.0f;
    engine.RunFrames(30);
    EXPECT_EQ(listener->footsteps, 0);
    animator->updateMode = Animator::UpdateMode::UnscaledTime;
    // 30 unscaled frames are 0.5 s, one full loop of Run, and so one footstep.
    engine.RunFrames(30);
    EXPECT_EQ(listener->footsteps, 1);
    Time::timeScale = 1.0f;
}

TEST_F(AnimatorTest, EventsWithoutReceiverWarnOnceAndDestroyingStopsThem) {
    DestroyImmediate(listener);
    test::CapturedLog log;
    // One second holds two footstep events with nobody to receive them, but only the first one
    // warns.
    engine.RunFrames(60);
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Footstep"));
}

TEST(AnimatorLayers, OverrideLayerWinsByItsWeightOnItsOwnProperties) {
    Engine engine;
    // Both layers drive x and only the base layer drives z. At weight 0.5 x becomes 1 + (3 - 1) x
    // 0.5 = 2, and at weight 1 the upper layer's 3 replaces it. z stays at 5 either way.
    auto controller = AnimatorController::FromJson(Json::parse(R"({
        "clips": [{"name": "Base", "tracks": [
                      {"property": "localPosition.x", "curve": {"keys": [[0, 1], [1, 1]]}},
                      {"property": "localPosition.z", "curve": {"keys": [[0, 5], [1, 5]]}}]},
                  {"name": "Wave", "tracks": [{"property": "localPosition.x", "curve": {"keys": [[0, 3], [1, 3]]}}]}],
        "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "motion": "Base"}]},
                   {"name": "Arms", "weight": 0.5, "states": [{"name": "Wave", "motion": "Wave"}]}]})"));
    auto* go = GameObject::Create("Pawn");
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(controller.get());
    engine.RunFrames(1);
    EXPECT_NEAR(go->GetTransform().GetLocalPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(go->GetTransform().GetLocalPosition().z, 5.0f, 1e-5f);
    animator->SetLayerWeight(1, 1.0f);
    engine.RunFrames(1);
    EXPECT_NEAR(go->GetTransform().GetLocalPosition().x, 3.0f, 1e-5f);
    EXPECT_EQ(animator->LayerCount(), 2);
}

TEST(AnimatorDocument, BrokenReferencesAreReportedAndSkipped) {
    // Capturing starts before the document is parsed, so a warning counts whether it comes from
    // reading the JSON or from compiling the controller.
    test::CapturedLog log;
    auto controller = AnimatorController::FromJson(Json::parse(R"({
        "parameters": [{"name": "A", "type": "Sideways"}, {"name": "B", "type": "Bool"}, {"name": "B", "type": "Bool"}],
        "layers": [{"defaultState": "Nope", "states": [
            {"name": "S", "motion": "Missing", "transitions": [
                {"destination": "Elsewhere"},
                {"destination": "S", "conditions": [{"mode": "If", "parameter": "Unknown"}]}]}]}]})"),
                                                   "Broken");
    std::string problem;
    // Validate reports the broken references through its result and its text argument. Compiling
    // still succeeds and yields a controller that can run.
    EXPECT_FALSE(controller->Validate(problem));
    const auto& compiled = controller->GetCompiled();
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Sideways"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "repeated"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "unknown clip Missing"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "unknown state Elsewhere"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "unknown parameter Unknown"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "default state Nope"));
    ASSERT_EQ(compiled.layers.size(), 1u);
    // The state lists two transitions with one broken reference each, and one of them is left
    // after compiling.
    EXPECT_EQ(compiled.layers[0].states[0].transitions.size(), 1u);

    // An animator on it runs without touching anything.
    Engine engine;
    auto* go = GameObject::Create("X");
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(controller.get());
    engine.RunFrames(3);
    // The default state named in the document does not exist, so the animator falls back to the
    // layer's only state. That state has no clip and moves nothing.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("S"));

    std::string ok;
    // The counterpart to the broken document: the controller used by the fixture must validate,
    // and its problem text is printed if it does not.
    EXPECT_TRUE(AnimatorController::FromJson(Json::parse(RUNNER))->Validate(ok)) << ok;
}

}  // namespace
}  // namespace engine
