#pragma once
// A key pick-up: counts keysAmount keys for this level. While enabled it listens to the key limit
// (EventManager::maxKeysCollectedEvent), which switches every remaining key off.
#include "game/pickups/CollectibleItem.h"

class CollectibleKey : public CollectibleItem {
    SKYSTILT_OBJECT(CollectibleKey)
public:
    int keysAmount = 1;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<CollectibleKey>& r);

protected:
    void Collect() override;

private:
    int maxKeysListener = 0;
};
