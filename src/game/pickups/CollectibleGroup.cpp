/*
 * Links a group and its pick-ups both ways: FindAllItems fills the stored list, and Awake gives
 * each listed item a pointer back.
 */
#include "game/pickups/CollectibleGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/pickups/CollectibleItem.h"

void CollectibleGroup::Awake() {
    // Only the stored list is used, so a child missing from it gets no group here.
    for (const auto& item : allItems) {
        if (CollectibleItem* i = item.Get()) i->group = this;
    }
}

void CollectibleGroup::FindAllItems() {
    allItems.clear();
    for (CollectibleItem* item : GetGameObject().GetComponentsInChildren<CollectibleItem>(true)) {
        allItems.emplace_back(item);
    }
}

void CollectibleGroup::Reflect(engine::Reflector<CollectibleGroup>& r) {
    r.Base<engine::Component>();
    r.Field("allItems", &CollectibleGroup::allItems);
    r.Method("FindAllItems", &CollectibleGroup::FindAllItems);
}

SKYSTILT_REGISTER_TYPE(CollectibleGroup)
