// Environments: the choice by level index, applying one to the scene and the props, the progress tint, the
// ground values at spawn, prop skins, and the menu's progression strip.
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"
#include "game/levels/LevelTestSupport.h"
#include "game/levels/Progression.h"
#include "game/levels/Prop.h"
#include "game/levels/PropSkin.h"

namespace {

using engine::Color;
using engine::Log;
using levels_test::LevelFixture;

// The two colours are the ends of the fog gradient at times 0 and 1. Everything else is the same
// in each environment, so a test can tell environments apart only by gradient, skins and name.
engine::Json EnvironmentDoc(const std::string& from, const std::string& to, std::vector<std::string> skins) {
    // Starting from an explicit array means that an environment without skins gets an empty list
    // and not a missing value.
    engine::Json list = engine::Json::array();
    for (const std::string& s : skins) list.push_back({{"asset", s}, {"component", "PropSkin"}});
    return {{"type", "Environment"},
            {"propSkins", list},
            {"fog",
             {{"gradient", {{"colorKeys", {{{"color", from}, {"time", 0}}, {{"color", to}, {"time", 1}}}}}},
              {"startDistance", 12},
              {"endDistance", 120},
              {"radialStartDistance", 7},
              {"radialEndDistance", 9}}},
            {"ground", {{"depth", 4}, {"fogHeight", 0.5}, {"fogSharpness", 0.2}, {"fogDistance", 40}}},
            {"lighting",
             {{"color", "#FF0000"}, {"rotation", {30, 90, 0}}, {"intensity", 0.8}, {"ambientColor", "#336699"}}}};
}

// The name identifies the prefab, while the key is what a prop looks up. Several skins may share
// one key, as the two trees do.
engine::Json SkinDoc(const std::string& name, const std::string& key) {
    return {{"name", name}, {"components", {{{"type", "PropSkin"}, {"propSkinKey", key}}}}};
}

class EnvironmentTest : public LevelFixture {
protected:
    // Assets are registered before WriteContent puts them out, and the managers are built after
    // that. EnvA offers two skins for Tree and one for Rock, EnvB only Rock, and EnvC none, which
    // covers a choice, a single match, a missing key and an empty list.
    void SetUp() override {
        LevelFixture::SetUp();
        AddAsset("SkinTreeA", "prefab", SkinDoc("SkinTreeA", "Tree"));
        AddAsset("SkinTreeB", "prefab", SkinDoc("SkinTreeB", "Tree"));
        AddAsset("SkinRock", "prefab", SkinDoc("SkinRock", "Rock"));
        AddAsset("EnvA", "data", EnvironmentDoc("#000000", "#FFFFFF", {"SkinTreeA", "SkinTreeB", "SkinRock"}));
        AddAsset("EnvB", "data", EnvironmentDoc("#FF0000", "#0000FF", {"SkinRock"}));
        AddAsset("EnvC", "data", EnvironmentDoc("#00FF00", "#00FF00", {}));
        WriteContent();
        BuildManagers();
        assets = engine::GameObject::Create("AssetManager")->AddComponent<AssetManager>();
        // The order of this list is the order in which levels cycle through the environments.
        for (const char* key : {"EnvA", "EnvB", "EnvC"}) assets->environments.emplace_back(key);
        engine::GameObject* managerGo = engine::GameObject::Create("EnvironmentManager");
        manager = managerGo->AddComponent<EnvironmentManager>();
        sun = engine::GameObject::Create("Sun", managerGo)->AddComponent<engine::Light>();
        manager->sunlight = sun;
        camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
        // The fixture owns the event and the manager only points to it, so the event has to stay
        // alive while the manager may still raise it.
        applied = std::make_unique<GameEvents::GameEvent>();
        manager->environmentApplied = applied.get();
        // Render settings are global, so values left by an earlier test could satisfy a check here
        // if they were not reset.
        engine::RenderSettings::Reset();
    }
    /// A prop with a default look, in a pattern of the level.
    Prop* AddProp(const std::string& key) {
        // The first prop creates the pattern and registers it with the level manager as a present
        // current pattern; later props join the same one. Each prop gets its own default object as
        // a child, so tests can see whether the default look is shown or hidden.
        if (!pattern) {
            pattern = engine::GameObject::Create("Pattern")->AddComponent<Pattern>();
            levels->currentLevelPatterns.emplace_back(pattern);
            levels->currentLevelPatternPresent = true;
        }
        engine::GameObject* go = engine::GameObject::Create("Prop", &pattern->GetGameObject());
        auto* prop = go->AddComponent<Prop>();
        prop->propSkinKey = key;
        prop->defaultPropSkinObj = engine::GameObject::Create("Default", go);
        pattern->props.emplace_back(prop);
        return prop;
    }
    // Instantiated skins carry the prefab name with "(Clone)" added, so the result shows both
    // which skin was chosen and that it is an instance and not the prefab.
    static std::string SkinName(const Prop* prop) {
        const PropSkin* skin = prop->propSkinInstance.Get();
        return skin ? skin->GetGameObject().GetName() : "(none)";
    }

    AssetManager* assets = nullptr;
    EnvironmentManager* manager = nullptr;
    engine::Light* sun = nullptr;
    engine::Camera* camera = nullptr;
    Pattern* pattern = nullptr;
    std::unique_ptr<GameEvents::GameEvent> applied;
};

TEST_F(EnvironmentTest, ChoiceCyclesEveryGapLevels) {
    struct Case {
        int level;
        const char* current;
        const char* next;
    };
    // An environment lasts five levels and the list wraps after three. Level 4 is in block 0 and
    // gets EnvA, level 5 is in block 1 and gets EnvB, level 14 is in block 2 and gets EnvC with
    // EnvA next, and level 15 starts over at block 0. A negative level behaves like level 0.
    for (const Case& c : {Case{0, "EnvA", "EnvB"}, Case{4, "EnvA", "EnvB"}, Case{5, "EnvB", "EnvC"},
                          Case{14, "EnvC", "EnvA"}, Case{15, "EnvA", "EnvB"}, Case{-3, "EnvA", "EnvB"}}) {
        Save::gameData.currentLevel = c.level;
        EXPECT_EQ(manager->GetLevelEnvironment(0).Key(), c.current) << c.level;
        EXPECT_EQ(manager->GetNextEnvironment().Key(), c.next) << c.level;
    }
    // With an empty list there is nothing to cycle through, and the answer is an unset reference.
    assets->environments.clear();
    EXPECT_FALSE(manager->GetLevelEnvironment(0).IsSet());
}

TEST_F(EnvironmentTest, ApplyingSetsSceneLightFogPropsAndRaisesTheEvent) {
    int raised = 0;
    // The listener object starts inactive so that its event pair is in place before activation
    // enables the component.
    engine::GameObject* listenerGo = engine::GameObject::Create("Listener", nullptr, false);
    auto* listener = listenerGo->AddComponent<GameEvents::GameEventListener>();
    GameEvents::EventResponsePair pair;
    pair.event = applied.get();
    pair.response.AddListener([&] { ++raised; });
    listener->eventResponsePairs.push_back(pair);
    listenerGo->SetActive(true);

    // EnvB has a skin for Rock but none for Tree, and no environment here has one for Lamp, so one
    // apply covers both a match and a missing key.
    Prop* tree = AddProp("Tree");
    Prop* rock = AddProp("Rock");
    Prop* missing = AddProp("Lamp");
    Save::gameData.currentLevel = 6;  // EnvB
    manager->ApplyCurrentEnvironment();
    // The first apply gets two frames to finish before anything is read. The later switch to EnvA
    // uses an environment that is already loaded and is checked at once.
    RunFrames(2);
    ASSERT_EQ(raised, 1);
    Environment* envB = Load<Environment>("EnvB");
    EXPECT_EQ(manager->currentEnvironment.Get(), envB);
    EXPECT_TRUE(envB->IsCurrent());
    EXPECT_TRUE(engine::RenderSettings::fog);
    // Applying starts at the beginning of the gradient, so fog, ground and camera background all
    // take the first key, red. The camera's far plane follows the fog end distance, since nothing
    // is visible beyond it.
    EXPECT_EQ(engine::RenderSettings::fogColor, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance, 12.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance, 120.0f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_MinRadialFog"), 7.0f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_MaxRadialFog"), 9.0f);
    EXPECT_EQ(engine::Shader::GetGlobalColor("_GroundColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(sun->color, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(sun->intensity, 0.8f);
    // Rotations are compared by the angle between them, because rounding, or a quaternion with all
    // signs flipped, would break a comparison by component.
    EXPECT_LT(engine::Quaternion::Angle(sun->GetTransform().GetRotation(), engine::Quaternion::Euler(30, 90, 0)),
              0.01f);
    // #336699 is 51, 102 and 153 out of 255, which is 0.2, 0.4 and 0.6.
    const Color ambient(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_LT(std::fabs(engine::RenderSettings::ambientLight.b - ambient.b), 1e-3f);
    EXPECT_LT(std::fabs(engine::RenderSettings::ambientGroundColor.g - ambient.g), 1e-3f);
    EXPECT_EQ(camera->backgroundColor, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(camera->farClipPlane, 120.0f);
    EXPECT_EQ(SkinName(rock), "SkinRock(Clone)");
    EXPECT_FALSE(rock->defaultPropSkinObj->ActiveSelf());
    EXPECT_EQ(SkinName(tree), "(none)") << "EnvB has no tree";
    EXPECT_TRUE(tree->defaultPropSkinObj->ActiveSelf());
    EXPECT_EQ(SkinName(missing), "(none)");
    EXPECT_TRUE(HasLog(Log::Level::Error, "Environment theme has no prop skin assigned with such key (Tree)!"));

    // Progress tint and the ground values once the level is up.
    manager->UpdateEnvironment(0.5f);
    // Halfway along the gradient from red to blue both channels are at 0.5. The camera background
    // has to move with the fog, or distant objects would fade into a colour that differs from the
    // sky.
    EXPECT_EQ(engine::RenderSettings::fogColor, Color(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(camera->backgroundColor, Color(0.5f, 0, 0.5f, 1));
    levels->currentLevelGroundHeight = -2.0f;
    manager->OnLevelSpawned();
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_GroundHeightTop"), -2.0f);
    // The bottom is the ground height minus the environment's ground depth: -2 - 4 = -6.
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_GroundHeightBottom"), -6.0f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_FogHeight"), 0.5f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_FogSharpness"), 0.2f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_FogDistance"), 40.0f);

    // Another environment swaps the skins; the debug environment beats the level index.
    levels_test::AddDebugger()->debugEnvironmentTheme = Load<Environment>("EnvA");
    // The saved level is still 6, which would pick EnvB again, so the name EnvA shows that the
    // debug choice won. EnvA has two Tree skins and the draw is random, so either is accepted, and
    // the default look that came back under EnvB has to be hidden again.
    manager->ApplyCurrentEnvironment();
    EXPECT_EQ(manager->currentEnvironment->GetName(), "EnvA");
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(SkinName(rock), "SkinRock(Clone)");
    const std::string treeSkin = SkinName(tree);
    EXPECT_TRUE(treeSkin == "SkinTreeA(Clone)" || treeSkin == "SkinTreeB(Clone)") << treeSkin;
    EXPECT_FALSE(tree->defaultPropSkinObj->ActiveSelf());
}

TEST_F(EnvironmentTest, PropSkinsPickAmongMatchesAndReapplyQuietly) {
    Environment* envA = Load<Environment>("EnvA");
    // The two calls in the loop are separate draws, but both trees have the same key, so the
    // joined text varies only with the name. Fixed seeds 0 to 19 keep the result the same on every
    // run.
    std::set<std::string> seen;
    for (int seed = 0; seed < 20; ++seed) {
        engine::Random::Shared().InitState(seed);
        seen.insert(envA->GetPropSkin("Tree")->propSkinKey + envA->GetPropSkin("Tree")->GetGameObject().GetName());
    }
    EXPECT_EQ(seen.size(), 2u) << "both tree skins are drawn";
    EXPECT_EQ(envA->GetPropSkin("tree"), nullptr) << "keys match exactly";

    Prop* rock = AddProp("Rock");
    rock->SetSkin(envA);
    // Comparing addresses shows that the existing instance was kept; a newly made copy would have
    // the same name and pass a check by name.
    const PropSkin* first = rock->propSkinInstance.Get();
    rock->SetSkin(envA);
    EXPECT_EQ(rock->propSkinInstance.Get(), first) << "the same skin is not instantiated again";
    rock->ClearSkin();
    EXPECT_EQ(rock->propSkinInstance.Get(), nullptr);
    EXPECT_TRUE(rock->defaultPropSkinObj->ActiveSelf());

    Environment* empty = Load<Environment>("EnvC");
    EXPECT_EQ(empty->GetPropSkin("Rock"), nullptr);
    EXPECT_TRUE(HasLog(Log::Level::Error, "Environment theme has no prop skins assigned!"));
    envA->ignoreMissingPropSkinLogs = true;
    // The log already holds an error from EnvC, so the check compares counts before and after. The
    // flag silences the message only; a missing key still returns null.
    const std::size_t errors = CountLog(Log::Level::Error);
    EXPECT_EQ(envA->GetPropSkin("Lamp"), nullptr);
    EXPECT_EQ(CountLog(Log::Level::Error), errors);

    // Without a default object there is nothing to show again, and ClearSkin reports that with the
    // name of the prop's object.
    rock->defaultPropSkinObj = nullptr;
    rock->ClearSkin();
    EXPECT_TRUE(HasLog(Log::Level::Error, "Prop has no default prop skin object assigned (Prop)"));
}

TEST_F(EnvironmentTest, MissingManagerOrEnvironmentIsLogged) {
    manager->ApplyEnvironment(nullptr);
    EXPECT_TRUE(HasLog(Log::Level::Error, "Trying to generate a null environment. Not gonna happen."));
    // Immediate destruction makes the manager unavailable to the very next line. The fixture's
    // manager pointer must not be used after this.
    engine::DestroyImmediate(&manager->GetGameObject());
    Environment* envA = Load<Environment>("EnvA");
    envA->Apply();
    EXPECT_TRUE(HasLog(Log::Level::Error, "No Environment Manager found! Can't apply this environment theme (EnvA)"));
    EXPECT_FALSE(envA->IsCurrent());
    EXPECT_TRUE(HasLog(Log::Level::Error, "There's no Environment manager!"));
}

TEST_F(EnvironmentTest, ProgressionStripShowsLevelsLeftToTheNextEnvironment) {
    // The strip stays inactive until its fields are filled, so the component does not wake up half
    // configured. The knob template sits under an inactive holder and is therefore not shown
    // itself.
    engine::GameObject* strip = engine::GameObject::Create("Strip", nullptr, false);
    engine::GameObject* holder = engine::GameObject::Create("Templates", nullptr, false);
    engine::GameObject* knobGo = engine::GameObject::Create("Knob", holder);
    auto* knob = knobGo->AddComponent<ProgressionKnob>();
    knob->knobIcon = engine::GameObject::Create("Icon", knobGo)->AddComponent<engine::Image>();
    knob->knobLine = engine::GameObject::Create("Line", knobGo)->AddComponent<engine::Image>();
    auto* progression = strip->AddComponent<Progression>();
    progression->progressionTimeline = &engine::GameObject::Create("Timeline", strip)->GetTransform();
    progression->progressionKnob = knob;
    progression->progressionTargetIcon = engine::GameObject::Create("Target", strip)->AddComponent<engine::Image>();
    // The sprites belong to this test and are compared by address, so they need no image content
    // but must outlive the checks.
    auto passed = std::make_unique<engine::Sprite>();
    auto current = std::make_unique<engine::Sprite>();
    progression->progressionKnobPassed = passed.get();
    progression->progressionKnobCurrent = current.get();
    strip->SetActive(true);
    // With five levels to an environment, level 7 is at position 2 of its block, since 7 - 5 = 2.
    // Knobs 0 and 1 are therefore passed, knob 2 is current, and knobs 3 and 4 have no icon yet.
    Save::gameData.currentLevel = 7;
    progression->GenerateProgression();
    RunFrames(2);
    const auto& knobs = progression->Knobs();
    ASSERT_EQ(knobs.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // The line links a knob to the one before it, so the first knob has none.
        EXPECT_EQ(knobs[i]->knobLine->GetGameObject().ActiveSelf(), i != 0) << i;
        EXPECT_EQ(knobs[i]->knobIcon->GetGameObject().ActiveSelf(), i <= 2) << i;
    }
    EXPECT_EQ(knobs[0]->knobIcon->sprite.Get(), passed.get());
    EXPECT_EQ(knobs[1]->knobIcon->sprite.Get(), passed.get());
    EXPECT_EQ(knobs[2]->knobIcon->sprite.Get(), current.get());
    EXPECT_TRUE(progression->progressionTargetIcon->GetGameObject().ActiveSelf()) << "next environment loaded";
    // A second call must leave the five existing knobs alone; generating again would bring the
    // timeline to ten children.
    progression->GenerateProgression();
    EXPECT_EQ(progression->progressionTimeline->ChildCount(), 5) << "generated once";
}

}  // namespace
