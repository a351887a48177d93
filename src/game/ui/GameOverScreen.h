#pragma once
// The failed run's screen: continue reloads the same level.
#include "game/ui/RunEndScreen.h"

class GameOverScreen : public RunEndScreen {
    SKYSTILT_OBJECT(GameOverScreen)
public:
    static constexpr const char* CONTINUE_PLACEMENT = "ad_interstitial_game_over_continue";

    void ContinueButton() override;

    static void Reflect(engine::Reflector<GameOverScreen>& r);
};
