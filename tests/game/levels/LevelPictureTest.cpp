// Top-down pictures of assembled levels, rendered with the GL backend, for looking at the track layout.
// Runs only with SKYSTILT_LEVEL_PICTURES set to an output folder and a display (xvfb-run):
//   SKYSTILT_LEVEL_PICTURES=/tmp xvfb-run -a build/skystilt_tests --gtest_filter='LevelPicture*'
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/assets/Instantiate.h"
#include "engine/core/Application.h"
#include "engine/platform/FileIo.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GlWindowFixture.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "game/levels/LevelTestSupport.h"

namespace {

// Renders assembled levels to image files for a person to look at; the checks only prove that the
// files were written. Picture does a whole round by itself: spawn the level, take one shot from
// above and one from behind the start, then destroy everything so the next level starts in an
// empty scene. The level comes from the save index and from whatever the remote configuration
// holds at that moment, so the order of calls in the test matters.
class LevelPictureTest : public engine::test::GlWindowFixture {
protected:
    LevelPictureTest() : GlWindowFixture("Skystilt level picture") {}

    void SetUp() override {
        const char* folder = std::getenv("SKYSTILT_LEVEL_PICTURES");
        // The skip returns before the window fixture's SetUp, so a normal test run does not try to
        // open a window.
        if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "SKYSTILT_LEVEL_PICTURES not set";
        outFolder = folder;
        GlWindowFixture::SetUp();
        // The base fixture can skip as well, but that returns only from its own SetUp; without
        // this check the content would be set up for a test that will not run.
        if (IsSkipped()) return;
        const auto content = std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content";
        engine::DataFolder::SetContentPath(content);
        engine::AssetStore::Shared().Initialize(content);
        auto* assets = engine::GameObject::Create("AssetManager")->AddComponent<AssetManager>();
        for (const char* key : {"Environment_Meadow", "Environment_Desert", "Environment_Glacier", "Environment_Coast",
                                "Environment_Volcano", "Environment_Blossom"})
            assets->environments.emplace_back(key);
    }
    // Runs after a skip too, when the window fixture may never have been set up. The content path
    // is global, so it is cleared for the tests that follow.
    void TearDown() override {
        GlWindowFixture::TearDown();
        engine::DataFolder::SetContentPath({});
    }

    void Picture(int levelIndex, const std::string& file) {
        Save::gameData.currentLevel = levelIndex;
        engine::GameObject* systems =
            engine::Instantiate(engine::AssetStore::Shared().LoadSync<engine::GameObject>("LevelSystems"));
        LevelManager* levels = LevelManager::instance.Get();
        levels->ParseJsonLevels();
        levels->OnAssetsInitialized();
        ASSERT_TRUE(engine->RunUntil([&] { return levels->IsLevelReady(); }, 10.0f));
        // Every pattern on, so the whole level shows.
        for (const auto& p : levels->currentLevelPatterns) p->SetPatternActive(true);
        // Each minimum starts at the largest float and each maximum at the lowest, so the first
        // node replaces all four.
        float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
        for (const auto& node : levels->currentLevelPathNodes) {
            const engine::Vector3 p = node->WorldPosition();
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
        engine::GameObject* camGo = engine::GameObject::Create("TopCamera");
        camGo->SetTag("MainCamera");
        auto* cam = camGo->AddComponent<engine::Camera>();
        cam->orthographic = true;
        // The orthographic size is half the picture's height, and the picture is 540 by 960, so a
        // width needs 960/540 times as much height to fit. A track 54 wide and 40 deep gives
        // max(20, 27 * 960 / 540 = 48) + 8 = 56, the 8 being a margin.
        const float halfHeight = std::max((maxZ - minZ) / 2.0f, (maxX - minX) / 2.0f * 960.0f / 540.0f) + 8.0f;
        cam->orthographicSize = halfHeight;
        cam->farClipPlane = 400.0f;
        cam->backgroundColor = engine::Color(0.12f, 0.13f, 0.16f, 1.0f);
        camGo->GetTransform().SetPosition({(minX + maxX) / 2.0f, 150.0f, (minZ + maxZ) / 2.0f});
        camGo->GetTransform().SetRotation(engine::Quaternion::Euler(90, 0, 0));
        engine::RenderSettings::fog = false;
        const std::filesystem::path out = outFolder / file;
        // Only queues the shot; the file is written once the next frame is rendered, so the
        // existence check has to come after RunFrames.
        render->RequestScreenshot(out, 540, 960);
        engine->RunFrames(1);
        window->SwapBuffers();
        EXPECT_TRUE(std::filesystem::exists(out)) << out;
        // A runner's-eye view: behind and above the start, looking down the track.
        cam->orthographic = false;
        cam->fieldOfView = 60.0f;
        const engine::Vector3 start = levels->currentLevelPatterns[0]->GetSpawnPoint();
        // The camera stands 12 behind and 9 above the start and looks at a point 22 ahead, which
        // relies on the first pattern running along +z.
        camGo->GetTransform().SetPosition(start + engine::Vector3{0, 9, -12});
        camGo->GetTransform().LookAt(start + engine::Vector3{0, 0, 22});
        // The prefix keeps the second shot from overwriting the first.
        const std::filesystem::path behind = outFolder / ("behind_" + file);
        render->RequestScreenshot(behind, 540, 960);
        engine->RunFrames(1);
        window->SwapBuffers();
        EXPECT_TRUE(std::filesystem::exists(behind)) << behind;
        engine::DestroyImmediate(camGo);
        // The level is reached through the generator, so it has to go before the level systems do.
        engine::DestroyImmediate(&LevelGenerator::instance->levelInstance->GetGameObject());
        engine::DestroyImmediate(systems);
    }

    std::filesystem::path outFolder;
};

TEST_F(LevelPictureTest, TwoAssembledLevelsFromAbove) {
    // Taken before the configuration is read, so index 7 is the packaged Level_0004; index 24
    // below is then built with the configuration in place.
    Picture(7, "skystilt_level_0004_top.png");
    const auto text = engine::FileIo::ReadText(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content" / "config" /
                                               "GameConfig_299_0.1.0.json");
    ASSERT_TRUE(text.has_value());
    engine::RecordJson::Read(engine::Json::parse(*text)["game_config"], Tribbon::remoteConfig, "packaged");
    Picture(24, "skystilt_randomized_24_top.png");
}

}  // namespace
