#pragma once
// The completed level's screen: the gems of the run count up into the saved total, and continue advances the
// saved level and reloads (asking for a rating once, from the configured level on).
#include <string>

#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/ui/RunEndScreen.h"

namespace engine {
class Text;
}

class LevelCompleteScreen : public RunEndScreen {
    SKYSTILT_OBJECT(LevelCompleteScreen)
public:
    static constexpr const char* CONTINUE_PLACEMENT = "ad_interstitial_level_completed_continue";
    /// Real seconds before the count starts and for the count itself.
    static constexpr float COUNT_DELAY = 0.35f;
    static constexpr float COUNT_DURATION = 1.0f;

    /// "+N gems" of this run.
    engine::Ref<engine::Text> earnedGemsText;
    /// The saved total, counting up by the run's gems.
    engine::Ref<engine::Text> totalGemsText;
    /// Store page the rating dialog opens on "yes" (http or https).
    std::string rateUsUrl;

    void Open() override;
    void ContinueButton() override;

    /// The total shown `elapsed` real seconds into the count.
    static int CountedTotal(int startTotal, int runGems, float elapsed);
    int RunGems() const { return runGems; }
    int StartTotal() const { return startTotal; }

    static void Reflect(engine::Reflector<LevelCompleteScreen>& r);

private:
    engine::Sequence CountSequence();
    void ShowTotal(int total);
    void AskForRating();

    int runGems = 0;
    int startTotal = 0;
    engine::SequenceHandle countCoroutine;
};
