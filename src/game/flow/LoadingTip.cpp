/*
 * Picks one tip when the component awakes and writes it, after the prefix, into the linked text.
 * With no text or no tips it returns early and leaves the displayed text as it was.
 */
#include "game/flow/LoadingTip.h"

#include <chrono>

#include "engine/core/Random.h"
#include "engine/ui/Text.h"

void LoadingTip::Awake() {
    engine::Text* t = text.Get();
    if (t == nullptr || tips.empty()) return;
    // Its own generator: the shared one's sequence belongs to the game and its replays.
    engine::Random random(static_cast<int32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The index has to stay below the size, so this relies on Range leaving out its upper bound:
    // three tips give 0, 1 or 2.
    const int index = random.Range(0, static_cast<int>(tips.size()));
    t->text = prefix + tips[static_cast<std::size_t>(index)];
}

void LoadingTip::Reflect(engine::Reflector<LoadingTip>& r) {
    r.Base<engine::Component>();
    r.Field("text", &LoadingTip::text);
    r.Field("tips", &LoadingTip::tips);
    r.Field("prefix", &LoadingTip::prefix);
}

SKYSTILT_REGISTER_TYPE(LoadingTip)
