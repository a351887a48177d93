/*
 * Lets flow tests run with neither packaged content nor an authored scene. FlowFixture supplies a
 * content folder with a valid but empty catalog, BuildGameRig creates the managers in code and
 * returns pointers to them, and CodeSceneSource lets a test stand in for a scene that takes some
 * polls to become ready. The rig only points at components that belong to game objects, so its
 * pointers must not be used once those objects are destroyed.
 */
#pragma once
// Test helpers for the game flow: a fixture on an empty content folder, and a rig that builds the game scene's
// managers in code.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/PublisherNativeSdk.h"
#include "engine/platform/SdkSettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "game/assets/AssetManager.h"
#include "game/assets/AssetPreloader.h"
#include "game/audio/MusicSystem.h"
#include "game/camera/CameraShakeImpactData.h"
#include "game/camera/CameraShaker.h"
#include "game/camera/CameraSystem.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoadingScene.h"
#include "game/flow/Save.h"
#include "game/flow/SceneInitializer.h"
#include "game/haptics/Vibration.h"
#include "game/haptics/VibrationEffects.h"
#include "game/levels/LevelManager.h"
#include "game/pawn/Player.h"
#include "game/sdk/GdprManager.h"
#include "game/sdk/Tribbon.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameUI.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/ScreenFade.h"

namespace flow_test {

class FlowFixture : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // No packaged content unless a test brings its own.
        emptyContent = DataPath() / "empty-content";
        std::filesystem::create_directories(emptyContent);
        // The catalog is well-formed JSON with no entries, so there is a file to read but no asset
        // to find in it.
        std::ofstream(emptyContent / "catalog.json") << R"({"assets": {}})";
        engine::DataFolder::SetContentPath(emptyContent);
    }
    void TearDown() override {
        // What this fixture and its tests set up is undone first, and the base teardown runs last,
        // the reverse of SetUp.
        GetEngine().Scenes().SetSourceProvider(nullptr);
        engine::DataFolder::SetContentPath({});
        EngineFixture::TearDown();
    }

    /// Analytics events of that name sent so far.
    static std::vector<engine::PublisherNativeSdk::Event> Events(const std::string& name) {
        // Matches are copied in the order they were sent, so the result stays usable while further
        // events are recorded.
        std::vector<engine::PublisherNativeSdk::Event> out;
        for (const auto& e : engine::PublisherNativeSdk::SentEvents())
            if (e.eventName == name) out.push_back(e);
        return out;
    }

    std::filesystem::path emptyContent;
};

/// The game scene's managers, built in code on the active scene.
struct GameRig {
    GameManager* gameManager = nullptr;
    GameUI* ui = nullptr;
    DebugPanel* debugPanel = nullptr;
    ScreenFade* fade = nullptr;
    engine::CanvasGroup* cover = nullptr;
    CameraSystem* cameras = nullptr;
    CameraShaker* shaker = nullptr;
    MusicSystem* music = nullptr;
    VibrationEffects* vibration = nullptr;
    LevelManager* levels = nullptr;
    Player* player = nullptr;
    AssetManager* assets = nullptr;

    GameScreen* Screen(GameScreenType type) const { return ui->Screen(type); }
    // Needs a current screen, because the result is dereferenced without a check.
    GameScreenType CurrentScreen() const { return ui->CurrentGameScreen()->type; }
};

// Works in stages because creating an active object can wake its components: whatever a component
// needs on waking has to exist before then. GameManager is created last, when the screens, fade,
// cameras, levels, player and assets are already there.
inline GameRig BuildGameRig(CameraShakeImpactData* playerDeath = nullptr) {
    GameRig rig;
    // Screens exist before GameUI wakes, as in an authored canvas.
    engine::GameObject* canvas = engine::GameObject::Create("UI", nullptr, false);
    // Covers the enum from 0 up to and including Pause, naming the objects "Screen0", "Screen1"
    // and so on. A type added after Pause would get no screen here.
    for (int type = 0; type <= static_cast<int>(GameScreenType::Pause); ++type) {
        engine::GameObject* go = engine::GameObject::Create("Screen" + std::to_string(type), canvas);
        auto* screen = go->AddComponent<GameScreen>();
        screen->type = static_cast<GameScreenType>(type);
        screen->canvasGroup = go->AddComponent<engine::CanvasGroup>();
    }
    rig.debugPanel = engine::GameObject::Create("DebugPanel", canvas)->AddComponent<DebugPanel>();
    rig.ui = canvas->AddComponent<GameUI>();
    rig.ui->debugPanel = rig.debugPanel;
    // The canvas was created inactive, so GameUI wakes only now, with its screens in place and
    // debugPanel assigned.
    canvas->SetActive(true);

    // Inactive for the same reason as the canvas: ScreenFade must have its canvasGroup before it
    // wakes.
    engine::GameObject* fadeGo = engine::GameObject::Create("Fade", nullptr, false);
    rig.cover = fadeGo->AddComponent<engine::CanvasGroup>();
    rig.fade = fadeGo->AddComponent<ScreenFade>();
    rig.fade->canvasGroup = rig.cover;
    fadeGo->SetActive(true);

    engine::GameObject* cameraGo = engine::GameObject::Create("CameraSystem");
    rig.shaker = cameraGo->AddComponent<CameraShaker>();
    rig.cameras = cameraGo->AddComponent<CameraSystem>();
    // Unlike the canvas and the fade, this object is not held inactive, so the shaker is assigned
    // after both components have been added.
    rig.cameras->shaker = rig.shaker;

    rig.music = engine::GameObject::Create("MusicSystem")->AddComponent<MusicSystem>();
    rig.vibration = engine::GameObject::Create("VibrationEffects")->AddComponent<VibrationEffects>();
    rig.levels = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    rig.player = engine::GameObject::Create("Player")->AddComponent<Player>();
    rig.assets = engine::GameObject::Create("AssetManager")->AddComponent<AssetManager>();
    // Null unless the caller passes shake data. It is set before GameManager is created.
    rig.assets->shakes.playerDeath = playerDeath;
    rig.gameManager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    return rig;
}

/// A scene built by code once `readyAfterPolls` readiness checks have said no.
class CodeSceneSource : public engine::SceneManager::SceneSource {
public:
    CodeSceneSource(std::function<void()> build, int readyAfterPolls)
        : builder(std::move(build)), pollsLeft(readyAfterPolls) {}
    // The count is compared first and lowered afterwards. With readyAfterPolls at 2, the polls
    // compare 2, 1 and 0 and answer no, no, yes; with 0 the first poll already says yes. Later
    // polls go below zero and keep saying yes.
    bool IsReady() override { return pollsLeft-- <= 0; }
    // The builder is not handed the scene and has to create its objects by itself. With no builder
    // nothing is created, and the build still counts as a success.
    bool Build(engine::Scene&) override {
        if (builder) builder();
        return true;
    }

private:
    std::function<void()> builder;
    int pollsLeft;
};

}  // namespace flow_test
