/*
 * Computes one texture offset per update from total game time and applies it to each material
 * present.
 */
#include "game/util/MaterialScroller.h"

#include "engine/core/Time.h"

void MaterialScroller::Update() {
    // Taken from absolute time, not accumulated: 12 s at speed 0.5 gives 6, and changing the speed
    // shifts the texture at once.
    const float offset = static_cast<float>(engine::Time::time) * scrollSpeed;
    for (const auto& ref : scrollMaterials)
        if (engine::Material* m = ref.Get()) m->SetTextureOffset("_MainTex", {offset, 0.0f});
}

void MaterialScroller::Reflect(engine::Reflector<MaterialScroller>& r) {
    r.Base<engine::Component>();
    r.Field("scrollMaterials", &MaterialScroller::scrollMaterials);
    r.Field("scrollSpeed", &MaterialScroller::scrollSpeed);
}

SKYSTILT_REGISTER_TYPE(MaterialScroller)
