#pragma once
// The main menu over the spawned level: the level label, the strip of levels left to the next environment, play
// and settings.
#include "engine/core/Ref.h"
#include "game/ui/GameScreen.h"

namespace engine {
class Text;
}

class Progression;
class SkinsScreen;

class MainMenuScreen : public GameScreen {
    SKYSTILT_OBJECT(MainMenuScreen)
public:
    engine::Ref<engine::Text> levelText;
    /// The environment progression strip, built when the menu first opens (the assets are ready by then).
    engine::Ref<::Progression> progression;
    /// "N levels to the next world".
    engine::Ref<engine::Text> progressionText;
    engine::Ref<SkinsScreen> skinsScreen;

    /// Base open, then "Level N" with the 1-based current level and the progression strip.
    void Open() override;

    /// Starts the run, but only in the main menu and once the screen cover has gone.
    void PlayButton();
    void SettingsButton();
    /// Opens the skins screen over the stage, on the same terms as the play button.
    void SkinsButton();

    static void Reflect(engine::Reflector<MainMenuScreen>& r);
};
