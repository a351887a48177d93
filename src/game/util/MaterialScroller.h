#pragma once
// Scrolls the main texture of its materials along u at `scrollSpeed` per second of game time (water,
// conveyor belts, boost strips).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

class MaterialScroller : public engine::Component {
    SKYSTILT_OBJECT(MaterialScroller)
public:
    std::vector<engine::Ref<engine::Material>> scrollMaterials;
    float scrollSpeed = 1.0f;

    void Update() override;

    static void Reflect(engine::Reflector<MaterialScroller>& r);
};
