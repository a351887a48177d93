/*
 * Registers the skin's key and its nested renderer list, from which Prop picks the renderers for
 * the environment's treadmill material.
 */
#include "game/levels/PropSkin.h"

void PropSkin::PropRenderers::Reflect(engine::Reflector<PropRenderers>& r) {
    r.Field("tredmillRenderers", &PropRenderers::tredmillRenderers);
}

void PropSkin::Reflect(engine::Reflector<PropSkin>& r) {
    r.Base<engine::Component>();
    r.Field("propSkinKey", &PropSkin::propSkinKey);
    r.Field("propRenderers", &PropSkin::propRenderers);
}

SKYSTILT_REGISTER_TYPE(PropSkin)
