/*
 * Arms a one-shot continue button at each opening and refreshes the level label; UseContinue
 * returns true for the first tap and false until Open arms it again.
 */
#include "game/ui/RunEndScreen.h"

#include "engine/ui/Text.h"
#include "game/ui/UiText.h"

void RunEndScreen::Open() {
    GameScreen::Open();
    buttonsInteractable = true;
    UiText::SetLevelLabel(levelText.Get());
}

bool RunEndScreen::UseContinue() {
    if (!buttonsInteractable) return false;
    buttonsInteractable = false;
    return true;
}

void RunEndScreen::Reflect(engine::Reflector<RunEndScreen>& r) {
    r.Base<GameScreen>();
    r.Field("levelText", &RunEndScreen::levelText);
}

SKYSTILT_REGISTER_TYPE(RunEndScreen)
