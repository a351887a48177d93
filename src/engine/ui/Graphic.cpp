/*
 * Combines the authored color, the tint and the group alpha into one draw color; the group alpha
 * scales only opacity.
 */
#include "engine/ui/Graphic.h"

namespace engine {

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * tint;
    c.a *= groupAlpha;
    return c;
}

void Graphic::Reflect(Reflector<Graphic>& r) {
    r.Base<Component>();
    r.Field("color", &Graphic::color);
    r.Field("raycastTarget", &Graphic::raycastTarget);
}

SKYSTILT_REGISTER_TYPE(Graphic)

}  // namespace engine
