#pragma once
// The gem counter: an inline coin sprite and a compact number (1.5K). Pops and refreshes when the gem count
// refresh event is raised.
#include <string>

#include "engine/core/Ref.h"
#include "game/ui/HudCounter.h"

namespace engine {
class Text;
}

class CurrencyCounter : public HudCounter {
    SKYSTILT_OBJECT(CurrencyCounter)
public:
    /// The text sprite drawn in front of the number.
    static constexpr const char* COIN_PREFIX = "<sprite=\"Coin\" index=0> ";

    engine::Ref<engine::Text> text;

    void Refresh() override;

    /// The count the counter type selects.
    static int Count(CounterType counterType);
    /// The counter's text for a count.
    static std::string Format(int count);

    static void Reflect(engine::Reflector<CurrencyCounter>& r);

protected:
    engine::CallbackList& RefreshEvent() override;
    void OnRefreshEvent() override;
};
