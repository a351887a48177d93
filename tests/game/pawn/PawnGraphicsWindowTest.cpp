// Under Xvfb: renders the authored runner skin carrying an authored pole in a real GL window and saves a
// screenshot to the temp folder. Skips when no display or GL context can be had.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GlWindowFixture.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "game/pawn/AnimHash.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/PawnGraphics.h"
#include "game/pawn/Pole.h"

namespace {

using namespace engine;

class PawnGraphicsWindowTest : public test::GlWindowFixture {
protected:
    PawnGraphicsWindowTest() : GlWindowFixture("Skystilt runner") {}

    // Runs after the base set-up, which brings up the window. Content is loaded here because the
    // test body fetches its assets by name from the shared store.
    void SetUp() override {
        GlWindowFixture::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the content would still be loaded for a test that won't run.
        if (IsSkipped()) return;
        ASSERT_TRUE(AssetStore::Shared().Initialize(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content"));
    }
};

TEST_F(PawnGraphicsWindowTest, RunnerWithItsPoleRendersInTheWindow) {
    RenderSettings::ambientLight = {0.45f, 0.45f, 0.5f, 1.0f};
    GameObject* camGo = GameObject::Create("Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = {0.55f, 0.75f, 0.95f, 1.0f};
    camGo->GetTransform().SetPosition({4.5f, 2.6f, -3.2f});
    camGo->GetTransform().LookAt({0, 1.3f, 0.6f});
    GameObject* sunGo = GameObject::Create("Sun");
    sunGo->AddComponent<Light>()->intensity = 0.8f;
    sunGo->GetTransform().SetRotation(Quaternion::Euler(50, -30, 0));

    // The renderer is handed the address of this local, so it has to stay in scope until the last
    // frame and the screenshot are done.
    Material groundMaterial;
    groundMaterial.SetColor("_Color", {0.45f, 0.7f, 0.35f, 1});
    GameObject* ground = GameObject::Create("Ground");
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->SetMeshName("Plane");
    gr->SetSharedMaterial(&groundMaterial);

    auto* skin = AssetStore::Shared().LoadSync<PawnSkinData>("PlayerSkin_Default");
    auto* poleSkin = AssetStore::Shared().LoadSync<PoleSkinData>("PoleSkin_Default");
    auto* segment = AssetStore::Shared().LoadSync<GameObject>("PoleSegment");
    // Stops here if an asset is absent, since the segment is dereferenced below to get its
    // PolePiece.
    ASSERT_TRUE(skin && poleSkin && segment);

    // Created inactive so that the pole, its piece prefab and the skin holder are wired up before
    // activation; the skins are set once the runner is active.
    GameObject* runner = GameObject::Create("Runner", nullptr, false);
    auto* pawn = runner->AddComponent<Pawn>();
    GameObject* holder = GameObject::Create("SkinHolder", runner);
    auto* pole = GameObject::Create("Pole", runner)->AddComponent<Pole>();
    pole->polePiecePrefab = segment->GetComponent<PolePiece>();
    pawn->acrobatics.pole = pole;
    pawn->graphics.skinHolder = &holder->GetTransform();
    runner->SetActive(true);
    pawn->graphics.SetSkin(skin);
    pole->SetSkin(poleSkin);
    for (int i = 0; i < 3; ++i) pole->AddPiece(true, true);

    // The animator belongs to the skin, so it is asked for after SetSkin and checked before use.
    Animator* animator = pawn->graphics.SkinAnimator();
    ASSERT_NE(animator, nullptr);
    animator->SetBool(AnimHash::RUNNING, true);
    Transform* hand = pawn->graphics.skin->bones.polePivot.Get();
    // Forty frames let the running animation get under way. The copy comes after RunFrames, so the
    // pole takes the hand pose with which that frame ended.
    for (int i = 0; i < 40; ++i) {
        engine->RunFrames(1);
        pole->GetTransform().SetPositionAndRotation(hand->GetPosition(), hand->GetRotation());
    }
    const auto file = Screenshot("skystilt_runner_pole.png");
    // This must be a fatal check: file_size throws when the file does not exist. The size limit
    // below shows that an image was written, not what it looks like.
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
