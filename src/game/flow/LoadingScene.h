#pragma once
// The loading scene: shows the loading bar while the SDK starts, the asset store initialises and the game scene
// loads in the background, behind the intro on a display; on low-end devices it first lowers the resolution. It
// activates the game scene once that is loaded and the SDK is initialised, then unloads itself. Runs once per process.
#include <memory>

#include "engine/assets/AssetReference.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"

namespace engine {
class Image;
}

class LoadingScene : public engine::Component {
    SKYSTILT_OBJECT(LoadingScene)
public:
    static constexpr float LOW_END_RESOLUTION_FACTOR = 0.8f;
    static constexpr float INTRO_END = 0.1f;
    static constexpr float PROGRESS_END = 0.8f;
    /// Seconds of the intro and the outro of the bar.
    static constexpr float BAR_PHASE_SECONDS = 0.2f;
    /// Progress the bar makes per second on its own while the load reports less.
    static constexpr float BACKGROUND_PROGRESS_SPEED = 0.5f;
    static constexpr int SCENE_LOAD_PRIORITY = 100;
    /// Refresh rate assumed where the platform reports none.
    static constexpr int DEFAULT_REFRESH_RATE = 60;

    /// False while the loading screen runs; true from the moment the game scene is about to be activated.
    static inline bool passed = false;
    /// The display's own resolution and refresh rate, taken once per process (0 until taken).
    static inline int defaultResWidth = 0;
    static inline int defaultResHeight = 0;
    static inline int defaultResRate = 0;

    /// A filled image; its fill amount is the bar.
    engine::Ref<engine::Image> loadingBar;
    engine::AssetReference gameSceneReference;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetFillAmount(float fillAmount);
    /// The bar's fill amount (0 without a bar).
    float FillAmount() const;
    /// The platform reports an Android API level below 28.
    static bool IsLowEndDevice();
    /// Sets the screen to width x height, full screen, and waits until the display reports it.
    engine::Sequence ChangeResolution(int width, int height);

    bool IsChangingResolution() const { return changingResolution; }
    bool IsSceneLoading() const { return isSceneLoading; }
    bool IsSceneLoaded() const { return isSceneLoaded; }

    static void Reflect(engine::Reflector<LoadingScene>& r);

private:
    engine::Sequence LoadingScreenSequence();
    /// Initialises the asset store, then starts the game scene's load with activation held back.
    void StartLoading();
    void RefreshLoadState();
    /// Starts the loads of the assets the loaded game scene names, ahead of its activation (windowed runs).
    void PreloadGameSceneAssets();
    static bool DisplayIs(int width, int height);

    bool changingResolution = false;
    bool isSceneLoading = false;
    bool isSceneLoaded = false;
    std::shared_ptr<engine::AsyncOperation> gameSceneLoadingHandle;
};
