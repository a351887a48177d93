#pragma once
// A hidden build-information menu: tapping its label more than `clicksNeeded` times shows the build strings and
// the frame-rate statistics of the last run. It also owns an optional always-on FPS readout.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}
class VersionInfo;

class SecretMenu : public engine::Component {
    SKYSTILT_OBJECT(SecretMenu)
public:
    static inline engine::Ref<SecretMenu> instance;
    static inline int settingsVersion = 1;
    static inline float lastRunFps = 0.0f;
    static inline int criticalFPSCount = 0;
    static inline float frameCount = 0.0f;
    static inline float time = 0.0f;
    static inline bool inRun = false;
    static inline bool fpsCounterEnabled = false;

    engine::Ref<engine::Text> versionText;
    int clickCount = 0;
    int clicksNeeded = 10;
    engine::Ref<engine::GameObject> secretMenu;
    /// The build strings; without one, this executable's own.
    engine::Ref<VersionInfo> versionInfo;
    float criticalFpsTreshold = 30.0f;
    engine::Ref<engine::Text> fpsCount;
    engine::Ref<engine::GameObject> fpsObject;
    float deltaTime = 0.0f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// Forwards a tap to the menu of the scene.
    static void Click();
    void SecretButtonClick();
    /// Hides the menu again (the tap count stays, so the next tap shows it at once).
    void CloseMenu();
    void ToggleFpsCounter();
    static void StartFpsCount();
    static void StopFpsCount();

    static void Reflect(engine::Reflector<SecretMenu>& r);
};
