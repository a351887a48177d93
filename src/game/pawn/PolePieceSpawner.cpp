/*
 * On waking, draws one index and walks the whole list, so the object at that index ends up active
 * and the others inactive, whatever state they were authored in.
 */
#include "game/pawn/PolePieceSpawner.h"

#include "engine/core/Random.h"

void PolePieceSpawner::Awake() {
    if (variations.empty()) return;
    const int chosen = engine::Random::Shared().Range(0, static_cast<int>(variations.size()));
    for (int i = 0; i < static_cast<int>(variations.size()); ++i) {
        engine::GameObject* variation = variations[static_cast<std::size_t>(i)].Get();
        if (variation == nullptr) continue;
        // SetActive is called only where the object's own flag differs from the wanted state.
        if (i == chosen) {
            if (!variation->ActiveSelf()) variation->SetActive(true);
        } else if (variation->ActiveSelf()) {
            variation->SetActive(false);
        }
    }
}

void PolePieceSpawner::Reflect(engine::Reflector<PolePieceSpawner>& r) {
    r.Base<engine::Component>();
    r.Field("variations", &PolePieceSpawner::variations);
}

SKYSTILT_REGISTER_TYPE(PolePieceSpawner)
