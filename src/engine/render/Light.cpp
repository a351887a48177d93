#include "engine/render/Light.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Light*>& Registry() {
    static auto* lights = new std::vector<Light*>();  // outlives any light freed at exit
    return *lights;
}
}  // namespace

Light::Light() { Registry().push_back(this); }

Light::~Light() { std::erase(Registry(), this); }

const std::vector<Light*>& Light::All() { return Registry(); }

Light* Light::Sun() {
    Light* best = nullptr;
    for (Light* l : Registry())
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
