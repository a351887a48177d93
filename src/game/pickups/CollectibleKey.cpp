/*
 * Counts a key on collection and switches it off when the key limit is reached. maxKeysListener is
 * 0 while nothing is registered, which keeps OnEnable from adding a second listener and OnDisable
 * from removing one twice.
 */
#include "game/pickups/CollectibleKey.h"

#include "engine/core/GameObject.h"
#include "game/flow/EventManager.h"
#include "game/levels/LevelManager.h"

void CollectibleKey::OnEnable() {
    if (maxKeysListener != 0) return;
    // The listener holds a Ref and looks the key up on each call, instead of capturing a raw
    // pointer.
    engine::Ref<CollectibleKey> self(this);
    maxKeysListener = GameEvents::EventManager::maxKeysCollectedEvent.AddListener([self] {
        if (CollectibleKey* key = self.Get()) key->DisableCollectible();
    });
}

void CollectibleKey::OnDisable() {
    if (maxKeysListener == 0) return;
    GameEvents::EventManager::maxKeysCollectedEvent.RemoveListener(maxKeysListener);
    maxKeysListener = 0;
}

void CollectibleKey::Collect() {
    CollectibleItem::Collect();
    // Switched off before the keys are counted, so the item is already inactive if counting brings
    // on the key limit.
    GetGameObject().SetActive(false);
    if (LevelManager* level = LevelManager::instance.Get()) level->CollectKeys(keysAmount);
    CollectedHaptic();
}

void CollectibleKey::Reflect(engine::Reflector<CollectibleKey>& r) {
    r.Base<CollectibleItem>();
    r.Field("keysAmount", &CollectibleKey::keysAmount);
}

SKYSTILT_REGISTER_TYPE(CollectibleKey)
