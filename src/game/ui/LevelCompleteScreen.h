#pragma once
// The completed level's screen: continue advances the saved level and reloads.
#include "game/ui/RunEndScreen.h"

class LevelCompleteScreen : public RunEndScreen {
    SKYSTILT_OBJECT(LevelCompleteScreen)
public:
    static constexpr const char* CONTINUE_PLACEMENT = "ad_interstitial_level_completed_continue";

    void ContinueButton() override;

    static void Reflect(engine::Reflector<LevelCompleteScreen>& r);
};
