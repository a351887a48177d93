#pragma once
// Developer panel in the UI: level shortcuts (restart, finish, next, previous, next environment, reset all),
// a fast-forward switch, an FPS readout and a run timer. The panel opens only in development builds or when
// the remote configuration enables the debug menu; the keyboard shortcuts work in every build, except while
// the developer console has the keyboard.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}
class GameManager;

class DebugPanel : public engine::Component {
    SKYSTILT_OBJECT(DebugPanel)
public:
    /// FPS and timer readouts on; process-wide, so they stay on across scene loads.
    static inline bool fpsEnabled = false;
    static inline bool timerEnabled = false;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> gameVersionText;
    engine::Ref<engine::Text> remoteVersionText;
    engine::Ref<engine::Text> fpsText;
    engine::Ref<engine::Text> timerText;
    /// Buttons elsewhere in the UI that open the panel; hidden where the panel is not available.
    std::vector<engine::Ref<engine::GameObject>> debugButtons;
    float fastForwardTimeScale = 3.0f;
    /// Seconds of game time when the run timer started; 0 = stopped.
    float timerStartTime = 0.0f;
    engine::Ref<GameManager> gm;
    bool panelEnabled = false;
    bool fastForwardEnabled = false;
    float fpsDeltaTime = 0.0f;
    float prevTimeScale = 1.0f;

    /// A development build, or the remote configuration's debug menu switch.
    static bool Available();

    void Awake() override;
    void Start() override;

    /// Keys, FPS and timer; called every frame by the screen manager.
    void DebugUpdate();
    void TogglePanel();
    void TogglePanel(bool enabled);
    void ResetAll();
    void NextEnvironment();
    void RestartLevel();
    void FinishLevel();
    void NextLevel();
    void PrevLevel();
    void ToggleFastForward();
    void ToggleFPS();
    void ToggleTimer();
    void ToggleAudioPanel();
    bool IsShown() const { return panelEnabled; }

    static void Reflect(engine::Reflector<DebugPanel>& r);

private:
    void SetPanel(bool enabled, bool touchTimeScale);
    void RestartScene();
};
