#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"

namespace engine {

Component::~Component() {
    // Normally already done by the engine's destroy path; this covers a component freed some other
    // way (its scene torn down without the engine) so nothing keeps a dangling pointer to it.
    if (Engine* e = Engine::Current()) {
        if (updateIndex != SIZE_MAX) e->UnregisterComponent(this);
        if (!sequenceSlots.empty()) e->Sequences().StopAll(*this);
    }
}

bool Component::IsActiveAndEnabled() const { return enabled && gameObject && gameObject->ActiveInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!IsAlive() || destroying || !gameObject || !gameObject->ActiveInHierarchy()) return;
    if (value && !enableCalled) {
        // Enabled from an earlier component's Awake while its object activates: wake it first.
        if (!awoken) {
            awoken = true;
            Awake();
            if (!IsAlive() || destroying || !enabled || enableCalled || !gameObject->ActiveInHierarchy()) return;
        }
        enableCalled = true;
        if (Engine* e = Engine::Current()) e->UpdateLive(this);
        OnEnable();
        if (!started && Engine::Current()) Engine::Current()->QueueStart(this);
    } else if (!value && enableCalled) {
        // Disabling a component keeps its sequences running; deactivating its object stops them.
        enableCalled = false;
        if (Engine* e = Engine::Current()) e->UpdateLive(this);
        OnDisable();
    }
}

void Component::Reflect(Reflector<Component>& r) { r.Field("enabled", &Component::enabled); }

SKYSTILT_REGISTER_TYPE(Component)

void Component::FixedUpdate() {
    if (Engine* e = Engine::Current()) e->MarkHookUnused(this, Engine::FIXED_UPDATE_HOOK);
}

void Component::Update() {
    if (Engine* e = Engine::Current()) e->MarkHookUnused(this, Engine::UPDATE_HOOK);
}

void Component::LateUpdate() {
    if (Engine* e = Engine::Current()) e->MarkHookUnused(this, Engine::LATE_UPDATE_HOOK);
}

}  // namespace engine
