#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject->GetTransform(); }

bool Component::IsActiveAndEnabled() const { return enabled && gameObject && gameObject->ActiveInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!IsAlive() || !gameObject || !gameObject->ActiveInHierarchy()) return;
    if (value && !enableCalled) {
        enableCalled = true;
        OnEnable();
        if (!started && Engine::Current()) Engine::Current()->QueueStart(this);
    } else if (!value && enableCalled) {
        // Disabling a component keeps its sequences running; deactivating its object stops them.
        enableCalled = false;
        OnDisable();
    }
}

void Component::Reflect(Reflector<Component>& r) { r.Field("enabled", &Component::enabled); }

SKYSTILT_REGISTER_TYPE(Component)

}  // namespace engine
