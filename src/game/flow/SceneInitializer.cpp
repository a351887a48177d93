/*
 * Splits the start of a scene in two: save files and device choices are handled at once in Awake,
 * the rest in a sequence that can wait across frames. Static flags outlive the scene, so the SDK
 * wait and the anti-aliasing choice are not repeated until a static reset clears them.
 */
#include "game/flow/SceneInitializer.h"

#include <optional>

#include "engine/core/Application.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/NativeBridge.h"
#include "engine/render/QualitySettings.h"
#include "engine/seq/SequenceRunner.h"
#include "game/assets/AssetManager.h"
#include "game/flow/Save.h"
#include "game/levels/LevelManager.h"
#include "game/sdk/GdprManager.h"
#include "game/sdk/Tribbon.h"
#include "game/ui/ScreenFade.h"

void SceneInitializer::Awake() {
    Save::gameData.Load();
    Save::settingsData.Load();
    engine::Application::targetFrameRate = TARGET_FRAME_RATE;
    isLowEndDevice = IsLowEndDevice();
    ChooseAntiAliasing();
    engine::StartSequence(*this, Initialize());
}

bool SceneInitializer::IsLowEndDevice() {
    std::optional<int> api = engine::NativeBridge::GetStaticInt("android.os.Build$VERSION", "SDK_INT");
    // Level 27 counts as low-end and 28 does not. When the platform gives no level, the device
    // counts as not low-end.
    return api.has_value() && *api < LOW_END_API_LEVEL;
}

void SceneInitializer::ChooseAntiAliasing() {
    // Chosen once per process: the frame-budget watcher turns multisampling off when frames run late, and
    // later scenes leave that decision standing.
    if (qualityChosen) return;
    // Asks the platform again because isLowEndDevice still holds its initial true when the loading
    // scene calls this before any Awake here.
    engine::QualitySettings::antiAliasing = IsLowEndDevice() ? 0 : ANTI_ALIASING;
    qualityChosen = true;
}

engine::Sequence SceneInitializer::Initialize() {
    if (!remotesLoaded) {
        if (!Tribbon::initialized) {
            engine::WaitUntil sdkReady{[] { return Tribbon::initialized; }};
            co_await std::move(sdkReady);
        }
        remotesLoaded = true;
    }
    // Awaited on both paths, so later scenes that skip the SDK wait still get a frame before
    // Initialized.
    co_await engine::NextFrame{};
    Initialized();
}

void SceneInitializer::Initialized() {
    if (ScreenFade* fade = ScreenFade::instance.Get()) fade->SetFade(1.0f);
    GdprManager::AskAtStart();
    // The levels are parsed before the asset manager starts. A missing fade or level manager is
    // passed over silently; a missing asset manager is logged.
    if (LevelManager* levels = LevelManager::instance.Get()) levels->ParseJsonLevels();
    if (AssetManager* assets = AssetManager::instance.Get())
        assets->Initialize();
    else
        engine::Log::Error("The game scene has no asset manager; the level can't be spawned");
}

void SceneInitializer::Reflect(engine::Reflector<SceneInitializer>& r) { r.Base<engine::Component>(); }

SKYSTILT_REGISTER_TYPE(SceneInitializer)

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "SceneInitializer", [] {
    SceneInitializer::remotesLoaded = false;
    SceneInitializer::qualityChosen = false;
    SceneInitializer::isLowEndDevice = true;
});
}  // namespace
