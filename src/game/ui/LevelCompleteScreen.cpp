/*
 * Shows the run's gems being added to the saved total, then moves the player on to the next level.
 * Opening takes a snapshot of both numbers, and a sequence redraws the total from that snapshot
 * each frame; the count is display only and never writes to the save. Continue may ask for a
 * rating, then advances the saved level and restarts the scene.
 */
#include "game/ui/LevelCompleteScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/seq/SequenceRunner.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/Save.h"
#include "game/levels/LevelManager.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/GameUI.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/NativeDialog.h"

using Localization::LocalizationManager;

void LevelCompleteScreen::Open() {
    // Read before the base class opens the screen, so a repeated call neither takes new numbers
    // nor restarts the count.
    const bool wasOpen = IsOpen();
    RunEndScreen::Open();
    if (wasOpen) return;
    // The screen opens as the level completes, before the run's gems are banked into the saved total.
    const LevelManager* level = LevelManager::instance.Get();
    runGems = level ? std::max(0, level->gemsCollected) : 0;
    startTotal = Save::gameData.gemCount;
    if (engine::Text* earned = earnedGemsText.Get())
        earned->SetText(LocalizationManager::GetOr("gems_earned", "+{0} [0;1=gem;gems]", {std::to_string(runGems)}));
    ShowTotal(startTotal);
    // An earlier count must end first, or two sequences would write to the same label.
    engine::StopSequence(countCoroutine);
    // On an inactive object the count is skipped and the final total appears at once.
    if (GetGameObject().ActiveInHierarchy())
        countCoroutine = engine::StartSequence(*this, CountSequence());
    else
        ShowTotal(startTotal + runGems);
}

int LevelCompleteScreen::CountedTotal(int startTotal, int runGems, float elapsed) {
    const float t = std::clamp((elapsed - COUNT_DELAY) / COUNT_DURATION, 0.0f, 1.0f);
    // Rises steadily at first and flattens out to a stop at t = 1. With a total of 100 and 40 run
    // gems, 0.85 s gives t = 0.5, eased 0.625 and a shown total of 125.
    const float eased = t + t * t - t * t * t;
    return startTotal + static_cast<int>(std::lround(static_cast<float>(runGems) * eased));
}

void LevelCompleteScreen::ShowTotal(int total) {
    if (engine::Text* label = totalGemsText.Get()) label->SetText(CurrencyCounter::Format(total));
}

engine::Sequence LevelCompleteScreen::CountSequence() {
    // Unscaled time keeps the count running even when game time is slowed or stopped.
    for (float elapsed = 0.0f; elapsed < COUNT_DELAY + COUNT_DURATION; elapsed += engine::Time::unscaledDeltaTime) {
        ShowTotal(CountedTotal(startTotal, runGems, elapsed));
        co_await engine::NextFrame{};
    }
    // The last frame in the loop can fall short of the full time, so the exact total is set here.
    ShowTotal(startTotal + runGems);
    countCoroutine = {};
}

void LevelCompleteScreen::AskForRating() {
    if (!Save::gameData.CanShowRateUs()) return;
    // Set before the dialog appears, so the answer has no effect on it.
    Save::gameData.showedRateUs = true;
    NativeDialog dialog(LocalizationManager::GetOr("rate_title", "Enjoying Skystilt?"),
                        LocalizationManager::GetOr("rate_message", "Would you rate it? It helps a lot!"),
                        LocalizationManager::GetOr("rate_yes", "Rate now"),
                        LocalizationManager::GetOr("rate_no", "Later"));
    dialog.SetUrlString(rateUsUrl);
    dialog.Init();
}

void LevelCompleteScreen::ContinueButton() {
    if (!UseContinue()) return;
    if (GameUI* ui = GameUI::instance.Get()) ui->ClickFeedback();
    AskForRating();
    // Advanced before the restart is requested, so the reload comes after the saved level has
    // changed.
    Save::gameData.AdvanceLevel();
    if (GameManager* gm = GameManager::instance.Get()) gm->RestartScene(CONTINUE_PLACEMENT);
}

void LevelCompleteScreen::Reflect(engine::Reflector<LevelCompleteScreen>& r) {
    r.Base<RunEndScreen>();
    r.Field("earnedGemsText", &LevelCompleteScreen::earnedGemsText);
    r.Field("totalGemsText", &LevelCompleteScreen::totalGemsText);
    r.Field("rateUsUrl", &LevelCompleteScreen::rateUsUrl);
    r.Method("ContinueButton", &LevelCompleteScreen::ContinueButton);
}

SKYSTILT_REGISTER_TYPE(LevelCompleteScreen)
