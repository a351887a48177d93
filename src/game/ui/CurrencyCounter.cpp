/*
 * Shows a gem count chosen by the inherited counter type. The shared refresh event leads to
 * OnRefreshEvent, then Refresh, which passes Count through Format into the label.
 */
#include "game/ui/CurrencyCounter.h"

#include "engine/ui/Text.h"
#include "game/flow/EventManager.h"
#include "game/flow/Save.h"
#include "game/levels/LevelManager.h"
#include "game/util/MathExt.h"

namespace {

// Without a level manager the run counts as 0 gems, so the saved total can still be shown.
int RunGems() {
    const LevelManager* level = LevelManager::instance.Get();
    return level ? level->gemsCollected : 0;
}

}  // namespace

engine::CallbackList& CurrencyCounter::RefreshEvent() { return GameEvents::EventManager::refreshGemCountEvent; }

void CurrencyCounter::OnRefreshEvent() {
    Pop();
    Refresh();
}

int CurrencyCounter::Count(CounterType counterType) {
    switch (counterType) {
        case CounterType::Level:
            return RunGems();
        case CounterType::Global:
            return Save::gameData.gemCount;
        case CounterType::GlobalAndLevel:
            // With 120 saved gems and 7 from this run, this gives 127.
            return Save::gameData.gemCount + RunGems();
    }
    return 0;
}

std::string CurrencyCounter::Format(int count) {
    // The float step is exact only up to 16777216; larger counts may be rounded before the suffix
    // is chosen.
    return COIN_PREFIX + MathExt::GetNumberWithSuffix(static_cast<double>(static_cast<float>(count)), 1, false, -1,
                                                      false, MathExt::RoundingType::Default);
}

void CurrencyCounter::Refresh() {
    if (engine::Text* label = text.Get()) label->SetText(Format(Count(type)));
}

void CurrencyCounter::Reflect(engine::Reflector<CurrencyCounter>& r) {
    r.Base<HudCounter>();
    r.Field("text", &CurrencyCounter::text);
}

SKYSTILT_REGISTER_TYPE(CurrencyCounter)
