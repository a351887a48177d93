#include "game/flow/LoadingScene.h"

#include <cmath>

#include "engine/assets/AssetStore.h"
#include "engine/assets/JsonAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/seq/SequenceRunner.h"
#include "engine/ui/Image.h"
#include "game/assets/AssetManager.h"
#include "game/flow/SceneInitializer.h"
#include "game/sdk/Tribbon.h"

void LoadingScene::Awake() {
    passed = false;
    SetFillAmount(0.0f);
    if (defaultResWidth <= 0) defaultResWidth = engine::Screen::width;
    if (defaultResHeight <= 0) defaultResHeight = engine::Screen::height;
    if (defaultResRate <= 0) defaultResRate = DEFAULT_REFRESH_RATE;
    // The loading bar is drawn into the same multisampled target as the game, so the driver's programs built
    // for it serve the menu too.
    SceneInitializer::ChooseAntiAliasing();
}

void LoadingScene::Start() { engine::StartSequence(*this, LoadingScreenSequence()); }

void LoadingScene::Update() { RefreshLoadState(); }

void LoadingScene::SetFillAmount(float fillAmount) {
    if (engine::Image* bar = loadingBar.Get()) bar->fillAmount = fillAmount;
}

float LoadingScene::FillAmount() const {
    const engine::Image* bar = loadingBar.Get();
    return bar ? bar->fillAmount : 0.0f;
}

bool LoadingScene::IsLowEndDevice() { return SceneInitializer::IsLowEndDevice(); }

bool LoadingScene::DisplayIs(int width, int height) {
    return engine::Screen::width == width && engine::Screen::height == height;
}

engine::Sequence LoadingScene::ChangeResolution(int width, int height) {
    changingResolution = true;
    // The window keeps Screen at its drawable size; headless runs take the request as it is.
    engine::Screen::width = width;
    engine::Screen::height = height;
    engine::Screen::fullScreen = true;
    if (!DisplayIs(width, height)) {
        engine::WaitUntil applied{[width, height] { return DisplayIs(width, height); }};
        co_await std::move(applied);
    }
    changingResolution = false;
}

void LoadingScene::StartLoading() {
    engine::Ref<LoadingScene> self(this);
    AssetManager::InitializeStore([self] {
        LoadingScene* scene = self.Get();
        if (scene == nullptr) return;
        scene->gameSceneLoadingHandle = AssetManager::LoadSceneAsync(
            scene->gameSceneReference, engine::SceneManager::LoadSceneMode::Additive, false, SCENE_LOAD_PRIORITY);
        if (!scene->gameSceneLoadingHandle) return;
        scene->isSceneLoading = true;
        scene->RefreshLoadState();
    });
}

void LoadingScene::RefreshLoadState() {
    if (isSceneLoaded || !gameSceneLoadingHandle) return;
    // A load held back from activation waits at 0.9: that is loaded, as far as this scene is concerned.
    if (gameSceneLoadingHandle->IsDone() || gameSceneLoadingHandle->Progress() >= 0.9f) {
        isSceneLoaded = true;
        PreloadGameSceneAssets();
    }
}

void LoadingScene::PreloadGameSceneAssets() {
    // On a display only: headless runs keep every load on the frame it always had, so recorded runs replay step
    // for step.
    if (engine::Application::headless) return;
    engine::AssetStore& store = engine::AssetStore::Shared();
    if (store.Locate(gameSceneReference.Key()).empty()) return;  // a scene from elsewhere (tests)
    std::shared_ptr<engine::LoadHandle> handle = store.LoadAsync(gameSceneReference.Key());
    const auto* scene = handle->IsDone() ? handle->ResultAs<engine::JsonAsset>() : nullptr;
    if (scene == nullptr) return;
    // The scene's prefabs, textures and sounds load while the bar shows instead of in the scene's first frame.
    store.PreloadReferences(scene->Document());
}

engine::Sequence LoadingScene::LoadingScreenSequence() {
    // Everything here runs on real time. The engine loads without priorities, so there is no background
    // priority to raise and restore around the load.
    float t = 0.0f;
    SetFillAmount(0.0f);
    // On a display the game scene loads behind the intro, except where the resolution is about to drop (the
    // scene then loads at the new one). Headless runs load after the intro, on the same simulated frame every
    // time, so recorded runs replay step for step.
    const bool lowerResolution = !changingResolution && IsLowEndDevice();
    const bool loadBehindIntro = !lowerResolution && !engine::Application::headless;
    if (loadBehindIntro) StartLoading();

    while (t < 1.0f) {
        t += engine::Time::unscaledDeltaTime / BAR_PHASE_SECONDS;
        SetFillAmount(engine::Mathf::Lerp(0.0f, INTRO_END, t));
        co_await engine::NextFrame{};
    }

    if (lowerResolution) {
        co_await ChangeResolution(static_cast<int>(std::ceil(defaultResWidth * LOW_END_RESOLUTION_FACTOR)),
                                  static_cast<int>(std::ceil(defaultResHeight * LOW_END_RESOLUTION_FACTOR)));
    }
    if (!loadBehindIntro) StartLoading();
    t = 0.0f;
    RefreshLoadState();
    while (!isSceneLoaded) {
        t += engine::Time::unscaledDeltaTime * BACKGROUND_PROGRESS_SPEED;
        float p = 0.0f;
        if (isSceneLoaded)
            p = 1.0f;
        else if (isSceneLoading && gameSceneLoadingHandle)
            p = engine::Mathf::Clamp(gameSceneLoadingHandle->Progress(), 0.0f, 1.0f);
        if (p > t) t = p;
        SetFillAmount(engine::Mathf::Lerp(INTRO_END, PROGRESS_END, t));
        if (t >= 1.0f) break;
        co_await engine::NextFrame{};
        RefreshLoadState();
    }

    SetFillAmount(PROGRESS_END);
    if (!isSceneLoaded || !Tribbon::initialized) {
        engine::WaitUntil ready{[this] {
            RefreshLoadState();
            return isSceneLoaded && Tribbon::initialized;
        }};
        co_await std::move(ready);
    }

    t = 0.0f;
    while (t < 1.0f) {
        t += engine::Time::unscaledDeltaTime / BAR_PHASE_SECONDS;
        SetFillAmount(engine::Mathf::Lerp(PROGRESS_END, 1.0f, t));
        co_await engine::NextFrame{};
    }

    SetFillAmount(1.0f);
    passed = true;
    engine::Engine* engine = engine::Engine::Current();
    engine::Scene* loadingScene = engine->Scenes().GetActiveScene();

    std::shared_ptr<engine::AsyncOperation> activation = gameSceneLoadingHandle;
    activation->allowSceneActivation = true;
    co_await engine::WaitFor{activation};

    engine::Scene* gameScene = engine->Scenes().GetSceneByName(gameSceneReference.Key());
    if (gameScene == nullptr || gameScene == loadingScene) {
        engine::Log::Error("The game scene {0} did not load; the loading scene stays", gameSceneReference.ToString());
        co_return;
    }
    engine->Scenes().SetActiveScene(gameScene);
    // Unloading destroys this component, and this sequence with it.
    std::shared_ptr<engine::AsyncOperation> unload = engine->Scenes().UnloadSceneAsync(loadingScene);
    co_await engine::WaitFor{unload};
}

void LoadingScene::Reflect(engine::Reflector<LoadingScene>& r) {
    r.Base<engine::Component>();
    r.Field("loadingBar", &LoadingScene::loadingBar);
    r.Field("gameSceneReference", &LoadingScene::gameSceneReference);
}

SKYSTILT_REGISTER_TYPE(LoadingScene)

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "LoadingScene", [] {
    LoadingScene::passed = false;
    LoadingScene::defaultResWidth = 0;
    LoadingScene::defaultResHeight = 0;
    LoadingScene::defaultResRate = 0;
});
}  // namespace
