/*
 * Gives pooled objects their default behaviour: inactive once made, then placed and switched on or
 * off by the settings of each hand-out.
 */
#include "game/assets/PooledObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void PooledObject::OnCreate() { GetGameObject().SetActive(false); }

void PooledObject::Initialize(PooledObjectSettings* settings) {
    // Without settings the object keeps its position and active state.
    if (!settings) return;
    GetTransform().SetPosition(settings->position);
    GetGameObject().SetActive(settings->enabled);
}

void PooledObject::Reflect(engine::Reflector<PooledObject>& r) { r.Base<engine::Component>(); }

SKYSTILT_REGISTER_TYPE(PooledObject)
