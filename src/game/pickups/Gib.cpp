/*
 * Looks up the Rigidbody when first asked and keeps it, so Body also works before Awake.
 */
#include "game/pickups/Gib.h"

#include "engine/core/GameObject.h"

engine::Rigidbody* Gib::Body() {
    if (!body) body = GetComponent<engine::Rigidbody>();
    return body.Get();
}

void Gib::Awake() { Body(); }

void Gib::Reflect(engine::Reflector<Gib>& r) {
    r.Base<engine::Component>();
    r.Field("body", &Gib::body);
}

SKYSTILT_REGISTER_TYPE(Gib)
