#pragma once
// Shared by the game-over and level-complete screens: the level label and a continue button that acts once per
// opening.
#include "engine/core/Ref.h"
#include "game/ui/GameScreen.h"

namespace engine {
class Text;
}

class RunEndScreen : public GameScreen {
    SKYSTILT_OBJECT(RunEndScreen)
public:
    engine::Ref<engine::Text> levelText;

    /// Base open, arms the continue button, then "Level N".
    void Open() override;
    /// Acts once per opening (a second tap before the scene reloads does nothing).
    virtual void ContinueButton() = 0;

    bool ButtonsInteractable() const { return buttonsInteractable; }

    static void Reflect(engine::Reflector<RunEndScreen>& r);

protected:
    /// Clears the continue button's arm; false when it was already used.
    bool UseContinue();

private:
    bool buttonsInteractable = false;
};
