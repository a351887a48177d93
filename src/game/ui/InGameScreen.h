#pragma once
// The HUD of a run: the progress bar between the current and the next level number, and pause.
#include "engine/core/Ref.h"
#include "game/ui/GameScreen.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class InGameScreen : public GameScreen {
    SKYSTILT_OBJECT(InGameScreen)
public:
    /// A filled image.
    engine::Ref<engine::Image> progressBarFill;
    engine::Ref<engine::Text> currentLevelText;
    engine::Ref<engine::Text> nextlevelText;

    /// Base open, then the plain current and next level numbers.
    void Open() override;
    void PauseButton();
    /// Progress through the level, 0 to 1.
    void UpdateProgressBar(float progress);

    static void Reflect(engine::Reflector<InGameScreen>& r);
};
