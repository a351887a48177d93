/*
 * Tracks lights in a registry from construction to destruction, and searches it on each call to
 * Sun() for the light to shade with.
 */
#include "engine/render/Light.h"

#include "engine/core/InstanceRegistry.h"

namespace engine {
using Registry = InstanceRegistry<Light>;

Light::Light() { Registry::Add(this); }

Light::~Light() { Registry::Remove(this); }

const std::vector<Light*>& Light::All() { return Registry::All(); }

Light* Light::Sun() {
    Light* best = nullptr;
    // The comparison is strict, so between equal intensities the light met first in the registry
    // is kept.
    for (Light* l : Registry::All())
        if (l->IsAlive() && l->type == Type::Directional && l->IsActiveAndEnabled() &&
            (!best || l->intensity > best->intensity))
            best = l;
    return best;
}

void Light::Reflect(Reflector<Light>& r) {
    r.Base<Component>();
    r.Field("lightType", &Light::type);
    r.Field("color", &Light::color);
    r.Field("intensity", &Light::intensity);
}

SKYSTILT_REGISTER_TYPE(Light)

}  // namespace engine
