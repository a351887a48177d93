/*
 * Tests clip playback from the bottom up: which events a time span collects, how an event reaches
 * component methods, how tracks are bound to properties, and how the Animation component plays
 * clips with its wrap modes. Clips are parsed from inline JSON and their effect is read from real
 * objects. The frame counts assume steps of 1/60 s, so 15 frames are 0.25 s. Each test builds its
 * own Engine before it creates objects.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/anim/AnimTestComponents.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

using test::AnimTestFader;
using test::AnimTestListener;
using test::AnimTestTint;

// The caller owns the clip. Bindings and Animation components are handed the raw pointer, so the
// returned pointer has to be kept while they use it.
std::unique_ptr<AnimationClip> Clip(const char* json, const char* name = "Clip") {
    return AnimationClip::FromJson(Json::parse(json), name);
}

TEST(AnimationClipEvents, CollectedOncePerCrossingAndLoop) {
    auto clip = Clip(R"({"length": 1, "events": [{"time": 0, "functionName": "A"}, {"time": 0.5, "functionName": "B"},
                                                  {"time": 1, "functionName": "C"}]})");
    // Joins the names of the collected events in firing order, so a whole sequence can be compared
    // as one string. The loop flag is passed in here and is separate from the clip's own loop
    // field.
    auto names = [&clip](double from, double to, bool start, bool loop) {
        std::vector<const AnimationClip::Event*> out;
        clip->CollectEvents(from, to, start, loop, out);
        std::string s;
        for (auto* e : out) s += e->functionName;
        return s;
    };
    // The span leaves out its start and includes its end, so back-to-back frames never fire an
    // event twice. The start flag adds the events lying exactly at the start, which the first
    // frame needs for an event at time 0.
    EXPECT_EQ(names(0.0, 0.2, true, false), "A");
    EXPECT_EQ(names(0.0, 0.2, false, false), "");
    EXPECT_EQ(names(0.2, 0.5, false, false), "B");
    EXPECT_EQ(names(0.5, 3.0, false, false), "C") << "played once, nothing past the end";
    EXPECT_EQ(names(1.5, 3.0, false, false), "");
    // From 0.4 to 2.6 the span passes B at 0.5, then C and A together at 1.0, B at 1.5, C and A at
    // 2.0 and B at 2.5. At each seam the end event comes before the start event of the next loop.
    EXPECT_EQ(names(0.4, 2.6, false, true), "BCABCAB") << "each loop crossed";
    // Without looping the time is clamped to the length, 1. With looping 2.25 wraps to 0.25.
    EXPECT_EQ(clip->LocalTime(2.25), 1.0f);
    clip->loop = true;
    EXPECT_NEAR(clip->LocalTime(2.25), 0.25f, 1e-6f);
}

TEST(AnimationClipEvents, SentToEveryReceiverWithTheMatchingArgument) {
    Engine engine;
    auto* go = GameObject::Create("Runner");
    auto* a = go->AddComponent<AnimTestListener>();
    auto* b = go->AddComponent<AnimTestListener>();
    AnimationClip::Event climb;
    climb.functionName = "Climb";
    climb.intParameter = 7;
    // The return value counts the receivers. The argument follows the method's signature: Climb
    // takes an int and gets intParameter, while Say takes a string and gets stringParameter.
    EXPECT_EQ(AnimationClip::SendEvent(*go, climb), 2);
    EXPECT_EQ(a->climbs, std::vector<int>{7});
    EXPECT_EQ(b->climbs, std::vector<int>{7});
    AnimationClip::Event say;
    say.functionName = "Say";
    say.stringParameter = "hop";
    AnimationClip::SendEvent(*go, say);
    EXPECT_EQ(a->words, std::vector<std::string>{"hop"});
    AnimationClip::Event none;
    none.functionName = "Nothing";
    EXPECT_EQ(AnimationClip::SendEvent(*go, none), 0);
}

TEST(AnimationBindingsTest, AnimatesHookReflectedAndActiveProperties) {
    Engine engine;
    auto* root = GameObject::Create("Counter");
    auto* fader = root->AddComponent<AnimTestFader>();
    auto* icon = GameObject::Create("Icon", root);
    auto* tint = icon->AddComponent<AnimTestTint>();
    // Created inactive, so the m_IsActive track has something to switch on.
    auto* sparkle = GameObject::Create("Sparkle", root, false);
    // Each track reaches its property by another route: the animatable-property hook, one member
    // of a reflected colour, a reflected float, the active flag of an object, and a transform
    // property with no type given. A track without a path targets the root.
    auto clip = Clip(R"({"length": 1, "tracks": [
        {"type": "AnimTestFader", "property": "alpha", "linear": true, "curve": {"keys": [[0, 0], [1, 1]]}},
        {"path": "Icon", "type": "AnimTestTint", "property": "color.g", "linear": true,
         "curve": {"keys": [[0, 1], [1, 0]]}},
        {"path": "Icon", "type": "AnimTestTint", "property": "glow", "curve": {"keys": [[0, 2], [1, 2]]}},
        {"path": "Sparkle", "type": "GameObject", "property": "m_IsActive",
         "curve": {"keys": [[0, 0], [0.5, 1], [1, 1]]}},
        {"path": "Icon", "property": "m_LocalScale.x", "curve": {"keys": [[0, 3], [1, 3]]}}]})");
    AnimationBindings bindings;
    bindings.Bind(*root, {clip.get()});
    ASSERT_EQ(bindings.Count(), 5);
    EXPECT_EQ(bindings.Defaults()[0], 1.0f) << "defaults are the values found when binding";
    // Sample fills an array with one slot per bound property and Apply writes it to the objects.
    // Starting from the defaults gives a sensible value to slots that the sampled clip does not
    // drive.
    std::vector<float> values = bindings.Defaults();
    bindings.Sample(0, 0.75f, values.data());
    bindings.Apply(values.data());
    EXPECT_NEAR(fader->alpha, 0.75f, 1e-5f);
    EXPECT_NEAR(tint->color.g, 0.25f, 1e-5f);
    EXPECT_EQ(tint->color.r, 1.0f) << "the other members are kept";
    EXPECT_EQ(tint->glow, 2.0f);
    EXPECT_TRUE(sparkle->ActiveSelf());
    EXPECT_EQ(icon->GetTransform().GetLocalScale().x, 3.0f);

    // Unchanged values are not written again.
    const int writes = fader->writes;
    bindings.Apply(values.data());
    EXPECT_EQ(fader->writes, writes);

    test::CapturedLog log;
    auto broken = Clip(R"({"tracks": [{"path": "Ghost", "property": "localPosition.x", "curve": {"keys": [[0, 1]]}},
                                       {"type": "AnimTestTint", "property": "glow", "curve": {"keys": [[0, 1]]}}]})");
    bindings.Bind(*root, {broken.get()});
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Ghost"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "AnimTestTint.glow")) << "the root has no AnimTestTint";
    values = bindings.Defaults();
    // Slots exist for the tracks that found no target too, so the array is read again from the new
    // defaults before it is applied.
    bindings.Apply(values.data());  // missing targets are skipped
}

// The scale rises from 1 to 2 at 0.25 s and falls back to 1.5 at the end. The event sits exactly
// on the end, where a step that overshoots the length could lose it.
const char* POP = R"({"length": 0.5, "tracks": [
    {"property": "localScale.y", "linear": true, "curve": {"keys": [[0, 1], [0.25, 2], [0.5, 1.5]]}}],
    "events": [{"time": 0.5, "functionName": "Footstep"}]})";

TEST(AnimationLegacy, PlaysOnceEndsOnTheLastFrameAndStops) {
    Engine engine;
    auto clip = Clip(POP, "Pop");
    // Stays inactive until the clip is set, because activation is what starts automatic playback.
    auto* go = GameObject::Create("Finish", nullptr, false);
    auto* listener = go->AddComponent<AnimTestListener>();
    auto* anim = go->AddComponent<Animation>();
    anim->clip = clip.get();
    go->SetActive(true);  // playAutomatically
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_TRUE(anim->IsPlaying("Pop"));
    engine.RunFrames(15);
    EXPECT_NEAR(go->GetTransform().GetLocalScale().y, 2.0f, 1e-4f);
    // 35 frames are 0.58 s, past the 0.5 s length, so the last step overshoots and must still land
    // on the final pose and fire the end event.
    engine.RunFrames(20);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_NEAR(go->GetTransform().GetLocalScale().y, 1.5f, 1e-4f);
    EXPECT_EQ(listener->footsteps, 1);

    go->GetTransform().SetLocalScale({1, 9, 1});
    engine.RunFrames(5);
    EXPECT_EQ(go->GetTransform().GetLocalScale().y, 9.0f) << "a stopped animation writes nothing";
    EXPECT_TRUE(anim->Play());
    engine.RunFrames(1);
    // One frame into the replay the scale is about 1 + 4/60 = 1.07. Any value below 2 shows that
    // the 9 was overwritten.
    EXPECT_LT(go->GetTransform().GetLocalScale().y, 2.0f);
}

TEST(AnimationLegacy, WrapModesAndNamedClips) {
    Engine engine;
    auto pop = Clip(POP, "Pop");
    auto spin = Clip(R"({"length": 1, "tracks": [{"property": "localEulerAngles.y", "linear": true,
                                                   "curve": {"keys": [[0, 0], [1, 90]]}}]})",
                     "Spin");
    auto* go = GameObject::Create("Prop");
    auto* listener = go->AddComponent<AnimTestListener>();
    auto* anim = go->AddComponent<Animation>();
    anim->playAutomatically = false;
    anim->clips = {pop.get(), spin.get()};
    anim->wrapMode = AnimationClip::WrapMode::Loop;
    ASSERT_TRUE(anim->Play("Pop"));
    // 120 frames are 2 s, or four loops of 0.5 s. The loop comes from the component's wrap mode,
    // since the clip does not ask for it.
    engine.RunFrames(120);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_EQ(listener->footsteps, 4) << "a looping event fires each loop";

    anim->wrapMode = AnimationClip::WrapMode::PingPong;
    ASSERT_TRUE(anim->Play("Spin"));
    EXPECT_FALSE(anim->IsPlaying("Pop"));
    // 1.5 s on a 1 s clip runs to the end and half of the way back, so the angle is 90 x 0.5 = 45.
    anim->Advance(1.5f);
    EXPECT_NEAR(go->GetTransform().GetLocalEulerAngles().y, 45.0f, 1e-3f);

    anim->wrapMode = AnimationClip::WrapMode::ClampForever;
    anim->Rewind();
    // Far past the end, the last pose is held and the clip still counts as playing, unlike the
    // clip that plays once.
    anim->Advance(5.0f);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_NEAR(go->GetTransform().GetLocalEulerAngles().y, 90.0f, 1e-3f);

    test::CapturedLog log;
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_FALSE(anim->Play()) << "no default clip";
    EXPECT_EQ(log.Count(Log::Level::Warning), 2u);
}

}  // namespace
}  // namespace engine
