/*
 * Builds runners in code and checks what they show and sound like: body lean, blob shadow, skins,
 * spawned effects, pole engines and footsteps. The fixtures stack: the first makes templates,
 * controllers and a skin, the second adds audio sources with numbered clips, and the third opens
 * the content folder so authored skins can be loaded. A test normally calls a Make function first,
 * since that fills the shared runner, pawn and pole pointers the helpers read, then sets pawn
 * state by hand and runs frames or calls the graphics directly. Expectations read back animator
 * parameters, transforms, root clones or the last clip played.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PoleTestSupport.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "game/assets/AssetManager.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelManager.h"
#include "game/pawn/AnimHash.h"
#include "game/pawn/PawnAnimator.h"
#include "game/pawn/PawnAudio.h"
#include "game/pawn/PawnEffects.h"
#include "game/pawn/PawnGraphics.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Param = engine::AnimatorController::Parameter;
using PType = engine::AnimatorController::ParameterType;

// Builds a controller with four bools, two triggers and one float, but a single looping Run state
// and no transitions. Setting a parameter therefore never changes the pose, and tests can read the
// values back while Run keeps cycling and raising its events.
std::unique_ptr<engine::AnimatorController> RunnerController(bool withFootsteps) {
    auto c = std::make_unique<engine::AnimatorController>();
    for (const char* name : {"Grounded", "Running", "Climbing", "Gliding"})
        c->parameters.push_back({name, PType::Bool});
    for (const char* name : {"Land", "GrindingJump"}) c->parameters.push_back({name, PType::Trigger});
    c->parameters.push_back({"JumpAmount", PType::Float});
    engine::AnimatorController::Clip run;
    run.name = "Run";
    run.loop = true;
    run.length = 0.5f;
    // The two events sit at different times in the 0.5 s loop, so one pass raises Footstep at 0.1
    // s and Climb at 0.35 s. Climb is raised from the Run clip too, which lets one state exercise
    // both sounds.
    if (withFootsteps) {
        engine::AnimationClip::Event step;
        step.time = 0.1f;
        step.functionName = "Footstep";
        run.events.push_back(step);
        step.time = 0.35f;
        step.functionName = "Climb";
        run.events.push_back(step);
    }
    c->clips.push_back(run);
    engine::AnimatorController::Layer layer;
    layer.defaultState = "Run";
    engine::AnimatorController::State state;
    state.name = "Run";
    state.motion = "Run";
    layer.states.push_back(state);
    c->layers.push_back(layer);
    // The fields above are filled in directly, so the controller is told about the edit once
    // everything is in place.
    c->MarkChanged();
    return c;
}

// Holds the controllers, skin data and effect templates that the runner's components point at
// through raw pointers, so these must stay alive for as long as the runner uses them. The base
// animator gets a controller without events, which leaves the skin's animator as the one source of
// footstep and climb events.
class PawnGraphicsTest : public pole_test::PoleFixture {
protected:
    void SetUp() override {
        PoleFixture::SetUp();
        controller = RunnerController(true);
        baseController = RunnerController(false);
        landingFx = Template("LandingFx");
        wallFx = Template("WallFx");
        deathFx = Template("DeathFx");
        // Must come last: MakeSkin reads the controller and the three effect templates, which
        // would still be null if it ran earlier.
        skinData = MakeSkin("First");
    }

    GameObject* Template(const char* name) { return TemplateObject(name); }

    // Makes a skin template with animator, skin and event relay on one object, and wraps it in
    // data owned by the caller. The caller has to keep the returned pointer while the skin is in
    // use, because SetSkin is handed only a raw pointer. Chest height, pivot and effects are the
    // values that later expectations are computed from.
    std::unique_ptr<PawnSkinData> MakeSkin(const char* name) {
        GameObject* go = TemplateObject(std::string("Skin") + name);
        auto* animator = go->AddComponent<engine::Animator>();
        animator->SetController(controller.get());
        GameObject* chest = GameObject::Create("Chest", go);
        chest->GetTransform().SetLocalPosition({0, CHEST_HEIGHT, 0});
        auto* skin = go->AddComponent<PawnSkin>();
        skin->animator = animator;
        skin->bones.chest = &chest->GetTransform();
        skin->fallPolePivotPosition = {0, 2.5f, 0.25f};
        skin->deathEffect = deathFx;
        skin->landingEffect = landingFx;
        skin->wallHitEffect = wallFx;
        auto* relay = go->AddComponent<PawnAnimator>();
        relay->pawnSkin = skin;
        auto data = std::make_unique<PawnSkinData>();
        data->SetName(name);
        data->skinPrefab = skin;
        return data;
    }

    // Gives the runner from MakeRunner a centre pivot, a skin holder, a shadow and a base
    // animator, then dresses it. SetSkin comes last because the new skin is parented under the
    // holder, which must already be assigned.
    void MakeDressedRunner() {
        MakeRunner();
        GameObject* center = GameObject::Create("CenterPivot", runner);
        GameObject* holder = GameObject::Create("SkinHolder", center);
        // Created inactive so that the renderer and material are set before the shadow component
        // wakes; it is switched on once both are in place.
        GameObject* shadowObject = GameObject::Create("Shadow", runner, false);
        auto* quad = shadowObject->AddComponent<engine::MeshRenderer>();
        quad->SetMeshName("Quad");
        shadow = shadowObject->AddComponent<BlobShadow>();
        shadow->renderer = quad;
        shadow->shadowMaterial.colors = {pole_test::ColorOf({0, 0, 0, SHADOW_ALPHA})};
        shadowObject->SetActive(true);
        auto* base = runner->AddComponent<engine::Animator>();
        base->SetController(baseController.get());
        graphics().centerPivot = &center->GetTransform();
        graphics().skinHolder = &holder->GetTransform();
        graphics().shadow = shadow;
        graphics().baseAnimator = base;
        graphics().SetSkin(skinData.get());
    }

    PawnGraphics& graphics() { return pawn->graphics; }
    engine::Animator* SkinAnimator() { return graphics().SkinAnimator(); }
    /// Frames with the graphics' late step run after each, as the living pawn would.
    void LateFrames(int count) {
        for (int i = 0; i < count; ++i) {
            RunFrames(1);
            graphics().OnLateFrame();
        }
    }
    // Finds a spawned effect by its clone name among the scene's root objects, so an effect
    // parented under something else is not found. With several matches the last one is returned,
    // with none null. It needs a living runner to reach the scene.
    GameObject* Clone(const char* name) {
        GameObject* found = nullptr;
        for (GameObject* root : runner->GetScene()->GetRootGameObjects())
            if (root->GetName() == std::string(name) + "(Clone)") found = root;
        return found;
    }

    static constexpr float CHEST_HEIGHT = 1.2f;
    static constexpr float SHADOW_ALPHA = 0.6f;
    std::unique_ptr<engine::AnimatorController> controller, baseController;
    std::unique_ptr<PawnSkinData> skinData;
    GameObject* landingFx = nullptr;
    GameObject* wallFx = nullptr;
    GameObject* deathFx = nullptr;
    BlobShadow* shadow = nullptr;
};

TEST_F(PawnGraphicsTest, JumpAmountFollowsTheVerticalSpeedInTheAir) {
    MakeDressedRunner();
    pawn->physics.grounded = false;
    struct Case {
        float verticalSpeed;
        float jumpAmount;
    };
    // The expected values map speeds from -8 to 8 linearly onto 0 to 1, that is (speed + 8) / 16
    // with clamping: -4 gives 4 / 16 = 0.25, 6 gives 14 / 16 = 0.875, and -20 and 30 stop at the
    // ends. One late step per case is enough, so the value is not smoothed over frames.
    for (const Case c :
         {Case{-20, 0}, Case{-8, 0}, Case{-4, 0.25f}, Case{0, 0.5f}, Case{6, 0.875f}, Case{8, 1}, Case{30, 1}}) {
        pawn->physics.velocity = {4, c.verticalSpeed};
        graphics().OnLateFrame();
        EXPECT_NEAR(SkinAnimator()->GetFloat(AnimHash::JUMP_AMOUNT), c.jumpAmount, 1e-5f) << c.verticalSpeed;
    }
}

TEST_F(PawnGraphicsTest, TheBodyLeansIntoTurnsLinesUpWithAPlantedPoleAndStraightensInTheAir) {
    MakeDressedRunner();
    engine::Transform* center = graphics().centerPivot.Get();
    pawn->physics.grounded = true;
    pawn->physics.direction = 350.0f;
    pawn->physics.directionTarget = 20.0f;  // 30 degrees to the left, across the wrap
    // The lean is eased in, so enough frames are run for it to settle within half a degree of the
    // target.
    LateFrames(90);
    EXPECT_LT(Quaternion::Angle(center->GetLocalRotation(), Quaternion::AngleAxis(-30, Vector3::Forward())), 0.5f);

    pawn->physics.grounded = false;
    // While vaulting, the body follows the pole's rotation in world space, hence GetRotation here
    // where the other two checks use the local rotation.
    pawn->acrobatics.actionType = PawnAcrobaticsSystem::ActionBehaviourType::Vaulting;
    pawn->acrobatics.poleVaultingRotation = Quaternion::Euler(40, 0, 10);
    LateFrames(60);
    EXPECT_LT(Quaternion::Angle(center->GetRotation(), Quaternion::Euler(40, 0, 10)), 0.5f);

    // The direction still differs from its target by 30 degrees, but the runner is not grounded,
    // so the lean must not come back and the pivot returns to identity.
    pawn->acrobatics.actionType = PawnAcrobaticsSystem::ActionBehaviourType::Default;
    LateFrames(90);
    EXPECT_LT(Quaternion::Angle(center->GetLocalRotation(), Quaternion::Identity()), 0.5f);
}

TEST_F(PawnGraphicsTest, TheShadowLiesOnTheGroundAndFadesWithHeight) {
    auto* ground = GameObject::Create("Ground")->AddComponent<engine::BoxCollider>();
    ground->GetGameObject().SetLayer(9);
    ground->size = {40, 1, 40};
    // A box 1 unit high centred at -0.5 has its top face at y = 0, the height the shadow is
    // expected to lie at.
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    MakeDressedRunner();
    struct Case {
        float chestHeight;
        bool onGround;
        float alpha;
    };
    // Alpha falls linearly from 0.6 at the ground to 0 at a chest height of 7: at 3.5 it is 0.6 *
    // (1 - 3.5 / 7) = 0.3. At 9.5 the shadow still finds the ground but alpha is held at 0 instead
    // of turning negative, and at 12 the ground is out of reach and the shadow is parked.
    for (const Case c : {Case{0.5f, true, SHADOW_ALPHA * (1 - 0.5f / 7)}, Case{3.5f, true, SHADOW_ALPHA / 2},
                         Case{7.0f, true, 0}, Case{9.5f, true, 0}, Case{12.0f, false, 0}}) {
        // Heights are measured from the chest, which sits 1.2 above the runner's origin, so a
        // chest height of 3.5 puts the runner at y = 2.3.
        runner->GetTransform().SetPosition({2, c.chestHeight - CHEST_HEIGHT, 3});
        RunFixedSteps(1);
        graphics().OnLateFrame();
        const Vector3 p = shadow->GetTransform().GetPosition();
        if (c.onGround) {
            EXPECT_NEAR(p.x, 2, 1e-3f) << c.chestHeight;
            EXPECT_NEAR(p.y, 0, 1e-3f) << c.chestHeight;
            EXPECT_NEAR(p.z, 3, 1e-3f) << c.chestHeight;
        } else {
            EXPECT_EQ(p, PawnGraphics::SHADOW_PARKING) << c.chestHeight;
        }
        EXPECT_NEAR(shadow->material->GetColor("_Color").a, c.alpha, 1e-4f) << c.chestHeight;
    }
    EXPECT_LT(Quaternion::Angle(shadow->GetTransform().GetRotation(), Quaternion::Identity()), 1e-3f);
}

TEST_F(PawnGraphicsTest, ASkinAppliedTwiceLeavesOnlyTheSecondUnderTheHolder) {
    MakeDressedRunner();
    PawnSkin* first = graphics().skin.Get();
    ASSERT_NE(first, nullptr);
    // The raw pointer cannot tell whether its skin still exists, while the Ref turns false once
    // the skin is destroyed. That is what the check after the swap relies on.
    const engine::Ref<PawnSkin> firstRef = first;
    EXPECT_EQ(first->pawn.Get(), pawn);
    EXPECT_EQ(first->GetTransform().GetParent(), graphics().skinHolder.Get());
    // Applying a skin also moves the pole's falling pivot to the position authored in that skin,
    // so the second skin's 1.5 must replace the 2.5 seen here.
    const Vector3 pivot = pawn->acrobatics.poleFallingPivot->GetLocalPosition();
    EXPECT_EQ(pivot, Vector3(0, 2.5f, 0.25f));

    auto second = MakeSkin("Second");
    second->skinPrefab->fallPolePivotPosition = {0, 1.5f, 0};
    graphics().SetSkin(second.get());
    // A frame passes before the old skin is checked, giving its destruction time to take effect.
    // The search below includes inactive children, so an old skin that was merely hidden would be
    // counted as well.
    RunFrames(1);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(graphics().skinHolder->GetGameObject().GetComponentsInChildren<PawnSkin>(true).size(), 1u);
    EXPECT_EQ(pawn->acrobatics.poleFallingPivot->GetLocalPosition(), Vector3(0, 1.5f, 0));

    graphics().SetSkin(nullptr);  // no asset manager: nothing to wear, said once
    EXPECT_EQ(graphics().skin.Get(), nullptr);
    EXPECT_TRUE(HasLog(engine::Log::Level::Warning, "no runner skin")) << LogDump();
}

// Passing null to SetSkin means "wear the current skin", and the current skin is the level's if it
// has one, otherwise the asset manager's default. The pawn and the pole are checked side by side
// because both follow this order.
TEST_F(PawnGraphicsTest, TheCurrentSkinsComeFromTheLevelFirstThenFromTheAssetManager) {
    MakeDressedRunner();
    auto levelSkin = MakeSkin("Level");
    auto levelPoleSkin = MakeSkinData("LevelPole", {0, 1, 0, 1});
    auto* assets = GameObject::Create("AssetManager")->AddComponent<AssetManager>();
    assets->defaultPlayerSkin = skinData.get();
    // The qualifier is needed: this fixture declares its own skinData for the runner, which hides
    // the base fixture's member of the same name holding the pole skin.
    assets->defaultPoleSkin = pole_test::PoleFixture::skinData.get();
    auto level = std::make_unique<LevelData>();
    struct Case {
        const char* name;
        bool levelHasSkins;
        PawnSkinData* pawnSkin;
        PoleSkinData* poleSkin;
    };
    const std::vector<Case> cases = {
        {"the asset manager's current skins", false, skinData.get(), pole_test::PoleFixture::skinData.get()},
        {"the level's own skins", true, levelSkin.get(), levelPoleSkin.get()},
    };
    for (const Case& c : cases) {
        level->playerSkin = c.levelHasSkins ? levelSkin.get() : nullptr;
        level->poleSkin = c.levelHasSkins ? levelPoleSkin.get() : nullptr;
        LevelManager::currentLevelData = level.get();
        EXPECT_EQ(graphics().GetCurrentSkin(), c.pawnSkin) << c.name;
        EXPECT_EQ(pole->GetCurrentSkin(), c.poleSkin) << c.name;
        graphics().SetSkin(nullptr);
        pole->SetSkin(nullptr);
        EXPECT_EQ(pole->skin.Get(), c.poleSkin) << c.name;
        // The pole must also pass the skin data on to its pieces, not just remember it; the first
        // piece stands for the rest.
        EXPECT_EQ(Piece(0)->poleSkinData.Get(), c.poleSkin) << c.name;
        ASSERT_NE(graphics().skin.Get(), nullptr) << c.name;
    }
    // The current level is a static pointer to a local object, so it is cleared before that object
    // goes out of scope and later tests cannot read it.
    LevelManager::currentLevelData = nullptr;
}

TEST_F(PawnGraphicsTest, LandingWallHitsAndDeathSpawnTheSkinsEffectsWhereTheyBelong) {
    MakeDressedRunner();
    runner->GetTransform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    // Starts from false so that the true read after OnLand can only have been set by OnLand. No
    // frame runs in between, so the Land trigger on the base animator is still pending and
    // readable.
    SkinAnimator()->SetBool(AnimHash::GROUNDED, false);
    graphics().OnLand();
    EXPECT_TRUE(SkinAnimator()->GetBool(AnimHash::GROUNDED));
    EXPECT_TRUE(graphics().baseAnimator->GetBool(AnimHash::LAND)) << "trigger waiting for the base animator";
    GameObject* landing = Clone("LandingFx");
    ASSERT_NE(landing, nullptr);
    // The landing effect appears 0.1 above the runner's origin, 2 becoming 2.1, and takes over the
    // runner's rotation.
    EXPECT_LT(Vector3::Distance(landing->GetTransform().GetPosition(), {1, 2.1f, 3}), 1e-4f);
    EXPECT_LT(Quaternion::Angle(landing->GetTransform().GetRotation(), Quaternion::Euler(0, 90, 0)), 1e-3f);

    graphics().WallHit({1, 2, 8});
    GameObject* hit = Clone("WallFx");
    ASSERT_NE(hit, nullptr);
    // The effect is pulled 0.1 off the hit point along z, 8 becoming 7.9, although the runner
    // itself is turned 90 degrees about y.
    EXPECT_LT(Vector3::Distance(hit->GetTransform().GetPosition(), {1, 2, 7.9f}), 1e-4f);

    graphics().OnDeath();
    GameObject* death = Clone("DeathFx");
    ASSERT_NE(death, nullptr);
    // Death spawns its effect 1 unit above the origin, 2 becoming 3, and unlike landing ignores
    // the runner's rotation. The skin holder and the shadow are switched off, not destroyed.
    EXPECT_LT(Vector3::Distance(death->GetTransform().GetPosition(), {1, 3, 3}), 1e-4f);
    EXPECT_LT(Quaternion::Angle(death->GetTransform().GetRotation(), Quaternion::Identity()), 1e-3f);
    EXPECT_FALSE(graphics().skinHolder->GetGameObject().ActiveSelf());
    EXPECT_FALSE(shadow->GetGameObject().ActiveSelf());
}

// Adds eight distinct clips, so the pointer returned by LastPlayed tells which sound was chosen.
class PawnGraphicsAudioTest : public PawnGraphicsTest {
protected:
    void SetUp() override {
        PawnGraphicsTest::SetUp();
        for (int i = 0; i < 8; ++i)
            clips.push_back(engine::AudioClip::Create("clip" + std::to_string(i), 441, 1, 44100));
    }
    // Needs MakeRunner to have run. Clips 0 and 1 are footsteps, 2 is climb, 3 is landing and 4 to
    // 7 are the pole list; other lists stay empty. The two engine sources start disabled, index 0
    // for glide and 1 for grind, so an enabled one shows that the code under test switched it on.
    PawnAudio* MakeAudio() {
        audio = runner->AddComponent<PawnAudio>();
        auto source = [&](const char* name, bool enabled) {
            auto* s = GameObject::Create(name, runner)->AddComponent<engine::AudioSource>();
            s->playOnAwake = false;
            s->SetEnabled(enabled);
            return s;
        };
        audio->sources.collisions = source("Collisions", true);
        audio->sources.actions = source("Actions", true);
        audio->sources.footsteps = source("Footsteps", true);
        audio->sources.poleAction = source("PoleAction", true);
        audio->sources.poleEngines = {source("GlideEngine", false), source("GrindEngine", false)};
        audio->clips.footsteps = {clips[0].get(), clips[1].get()};
        audio->clips.climb = {clips[2].get()};
        audio->clips.landing = {clips[3].get()};
        audio->clips.pole = {clips[4].get(), clips[5].get(), clips[6].get(), clips[7].get()};
        return audio;
    }
    bool EngineOn(int i) const { return audio->sources.poleEngines[static_cast<std::size_t>(i)]->IsEnabled(); }

    std::vector<std::unique_ptr<engine::AudioClip>> clips;
    PawnAudio* audio = nullptr;
};

TEST_F(PawnGraphicsAudioTest, PoleEnginesRunOneAtATimeAndTheGrindStartsWithItsClip) {
    MakeRunner();
    MakeAudio();
    using State = PawnAudio::PoleEngineState;
    struct Step {
        State state;
        bool glide;
        bool grind;
        engine::AudioClip* played;  // nullptr: nothing new
    };
    const std::vector<Step> steps = {
        {State::Glide, true, false, nullptr}, {State::Grind, false, true, clips[6].get()},
        {State::Glide, true, false, nullptr}, {State::None, false, false, nullptr},
        {State::None, false, false, nullptr},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Sampled before the call because a null entry in the table means the last clip must stay
        // as it was, not that it must be null. The doubled None step checks that stopping twice
        // changes nothing.
        engine::AudioClip* before = audio->LastPlayed();
        audio->PoleActionSound(steps[i].state);
        EXPECT_EQ(EngineOn(0), steps[i].glide) << i;
        EXPECT_EQ(EngineOn(1), steps[i].grind) << i;
        EXPECT_EQ(audio->LastPlayed(), steps[i].played ? steps[i].played : before) << i;
    }
    audio->PoleActionSoundStop();
    // Stopping plays the fourth pole clip, whereas starting the grind played the third.
    EXPECT_EQ(audio->LastPlayed(), clips[7].get());
    audio->Jump();  // no jump clips authored: nothing, no crash
    EXPECT_EQ(audio->LastPlayed(), clips[7].get());
}

TEST_F(PawnGraphicsAudioTest, AnimationEventsOfTheSkinReachTheRunnersSounds) {
    MakeRunner();
    MakeAudio();
    GameObject* holder = GameObject::Create("SkinHolder", runner);
    // The holder has to be set before SetSkin, which parents the skin under it. No base animator
    // is added here, so the sounds can only come from events of the skin's own animator.
    graphics().skinHolder = &holder->GetTransform();
    graphics().SetSkin(skinData.get());
    std::vector<engine::AudioClip*> played;
    for (int i = 0; i < 60; ++i) {
        engine::AudioClip* before = audio->LastPlayed();
        RunFrames(1);
        // A sound is noticed only when the last clip differs from the one before the frame. That
        // suffices because footsteps and climbs alternate, at about 0.1, 0.35, 0.6 and 0.85 s, so
        // no event repeats the previous clip. Either footstep clip is accepted when counting.
        if (audio->LastPlayed() != before) played.push_back(audio->LastPlayed());
    }
    // One second of a 0.5 s loop: two footsteps and two climbs.
    const auto count = [&](const std::vector<engine::AudioClip*>& from) {
        return std::count_if(played.begin(), played.end(), [&](engine::AudioClip* c) {
            return std::find(from.begin(), from.end(), c) != from.end();
        });
    };
    EXPECT_EQ(count({clips[0].get(), clips[1].get()}), 2);
    EXPECT_EQ(count({clips[2].get()}), 2);
}

// The authored skins and pole skins of the game content, applied to a runner built in code.
class PawnGraphicsContentTest : public PawnGraphicsAudioTest {
protected:
    void SetUp() override {
        PawnGraphicsAudioTest::SetUp();
        // A fatal failure here makes the test framework skip the test body, so no test goes on to
        // load assets from a store that failed to open.
        ASSERT_TRUE(engine::AssetStore::Shared().Initialize(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content"));
    }
    void TearDown() override {
        // Empties the shared store before the base fixture tears down, so assets loaded by one
        // test do not carry over into the next.
        engine::AssetStore::Shared().Clear();
        PawnGraphicsAudioTest::TearDown();
    }
};

TEST_F(PawnGraphicsContentTest, EveryAuthoredRunnerSkinDrivesAllRunnerParametersAndRaisesFootsteps) {
    for (const char* key : {"PlayerSkin_Default", "PlayerSkin_Ember"}) {
        auto* data = engine::AssetStore::Shared().LoadSync<PawnSkinData>(key);
        ASSERT_NE(data, nullptr) << key << LogDump();
        MakeRunner();
        // Each pass gets a new audio component, so its last clip starts out unset and a clip after
        // running must come from this skin's footsteps.
        MakeAudio();
        GameObject* holder = GameObject::Create("SkinHolder", runner);
        graphics().skinHolder = &holder->GetTransform();
        graphics().SetSkin(data);
        PawnSkin* skin = graphics().skin.Get();
        ASSERT_NE(skin, nullptr) << key;
        ASSERT_NE(skin->bones.chest.Get(), nullptr) << key;
        ASSERT_NE(skin->bones.polePivot.Get(), nullptr) << key;
        ASSERT_NE(skin->rend.Get(), nullptr) << key;
        EXPECT_NE(skin->rend->GetSharedMaterial(), nullptr) << key << ": parts are coloured";
        engine::Animator* animator = graphics().SkinAnimator();
        ASSERT_NE(animator, nullptr) << key;
        for (int id : {AnimHash::GROUNDED, AnimHash::LAND, AnimHash::RUNNING, AnimHash::CLIMBING, AnimHash::GLIDING,
                       AnimHash::GRINDING_JUMP, AnimHash::JUMP_AMOUNT})
            EXPECT_TRUE(animator->HasParameter(id)) << key << " " << id;

        struct Pose {
            const char* state;
            int parameter;
        };
        // Running stays on for the rest of the pass. Climbing and gliding are each switched on for
        // 20 frames, checked, then switched off for another 20, so one pose has been left before
        // the next is asked for.
        animator->SetBool(AnimHash::RUNNING, true);
        RunFrames(30);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Run")) << key;
        engine::AudioClip* afterRun = audio->LastPlayed();
        EXPECT_NE(afterRun, nullptr) << key << ": footsteps while running";
        for (const Pose pose : {Pose{"Climb", AnimHash::CLIMBING}, Pose{"Glide", AnimHash::GLIDING}}) {
            animator->SetBool(pose.parameter, true);
            RunFrames(20);
            EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName(pose.state)) << key << " " << pose.state;
            animator->SetBool(pose.parameter, false);
            RunFrames(20);
        }
        animator->SetTrigger(AnimHash::GRINDING_JUMP);
        RunFrames(5);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("RailJump")) << key;
        // Removes the whole runner at once, with the skin, holder and audio sources under it,
        // before the next key builds its own.
        engine::DestroyImmediate(runner);
    }
    EXPECT_FALSE(HasLog(engine::Log::Level::Warning, "RunnerSkin")) << LogDump();
}

TEST_F(PawnGraphicsContentTest, EveryAuthoredPoleSkinBuildsAContinuousPoleOfHalfUnitPieces) {
    for (const char* key : {"PoleSkin_Default", "PoleSkin_Gold"}) {
        auto* data = engine::AssetStore::Shared().LoadSync<PoleSkinData>(key);
        ASSERT_NE(data, nullptr) << key << LogDump();
        auto* segment = engine::AssetStore::Shared().LoadSync<engine::GameObject>("PoleSegment");
        ASSERT_NE(segment, nullptr);
        // The runner starts inactive so that the piece prefab and the pawn's link to its pole are
        // assigned before the components wake. The fixture's own pointers are reused because
        // Pieces() works on the current pole.
        runner = GameObject::Create("Runner", nullptr, false);
        pawn = runner->AddComponent<Pawn>();
        pole = GameObject::Create("Pole", runner)->AddComponent<Pole>();
        pole->polePiecePrefab = segment->GetComponent<PolePiece>();
        pawn->acrobatics.pole = pole;
        runner->SetActive(true);
        pole->SetSkin(data);
        // The minimum length is a number of pieces, not world units. Each piece adds half a unit,
        // so six pieces, for example, would make a pole 3 units long.
        ASSERT_EQ(pole->PolePieceCount(), pawn->acrobatics.minPoleLength) << key;
        EXPECT_NEAR(pole->length, 0.5f * static_cast<float>(pole->PolePieceCount()), 1e-3f) << key;
        for (PolePiece* piece : Pieces()) {
            ASSERT_NE(piece->Skin(), nullptr) << key;
            EXPECT_TRUE(piece->Skin()->coll->isTrigger) << key;
            EXPECT_TRUE(piece->body->isKinematic) << key;
            // Pieces must share the pole's one material object; a copy per piece would look the
            // same but fail this pointer comparison.
            EXPECT_EQ(piece->Skin()->rend->GetSharedMaterial(), pole->SharedPoleMaterial()) << key;
        }
        EXPECT_TRUE(data->detachedMaterial.Get()->IsTransparent()) << key << ": fallen pieces fade out";
        engine::DestroyImmediate(runner);
    }
}

}  // namespace
