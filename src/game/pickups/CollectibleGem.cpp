/*
 * Collecting runs the shared pick-up handling, hides the gem, credits the level and triggers the
 * haptic.
 */
#include "game/pickups/CollectibleGem.h"

#include "engine/core/GameObject.h"
#include "game/levels/LevelManager.h"

void CollectibleGem::Collect() {
    CollectibleItem::Collect();
    GetGameObject().SetActive(false);
    // Without a level manager the gem still disappears, but nothing is counted.
    if (LevelManager* level = LevelManager::instance.Get()) level->CollectGems(gemsAmount);
    CollectedHaptic();
}

void CollectibleGem::Reflect(engine::Reflector<CollectibleGem>& r) {
    r.Base<CollectibleItem>();
    r.Field("gemsAmount", &CollectibleGem::gemsAmount);
}

SKYSTILT_REGISTER_TYPE(CollectibleGem)
