#pragma once
// A gem pick-up: counts gemsAmount gems for this level.
#include "game/pickups/CollectibleItem.h"

class CollectibleGem : public CollectibleItem {
    SKYSTILT_OBJECT(CollectibleGem)
public:
    int gemsAmount = 1;

    static void Reflect(engine::Reflector<CollectibleGem>& r);

protected:
    void Collect() override;
};
