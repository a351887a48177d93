#pragma once
// A group of pick-ups authored together; each item learns its group on creation.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CollectibleItem;

class CollectibleGroup : public engine::Component {
    SKYSTILT_OBJECT(CollectibleGroup)
public:
    std::vector<engine::Ref<CollectibleItem>> allItems;

    void Awake() override;
    /// allItems = every CollectibleItem among the children, inactive ones included.
    void FindAllItems();

    static void Reflect(engine::Reflector<CollectibleGroup>& r);
};
