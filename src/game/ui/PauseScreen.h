#pragma once
// The pause screen: resume, restart and the debug panel switch.
#include "game/ui/GameScreen.h"

class PauseScreen : public GameScreen {
    SKYSTILT_OBJECT(PauseScreen)
public:
    /// The time scale when the screen opened, restored by resume.
    float prevTimeScale = 1.0f;

    /// Holds the game (time scale 0), then base open.
    void Open() override;
    void ResumeButton();
    void RestartButton();
    void ToggleDebugPanel();

    static void Reflect(engine::Reflector<PauseScreen>& r);
};
