#pragma once
// The settings screen opened from the main menu; its switches live in a SettingsContent block.
#include "game/ui/GameScreen.h"

class SettingsScreen : public GameScreen {
    SKYSTILT_OBJECT(SettingsScreen)
public:
    /// Back to the main menu.
    void BackButton();
    void ToggleDebugPanel();

    static void Reflect(engine::Reflector<SettingsScreen>& r);
};
