/*
 * Prefers the hit body's transform over the collider's, and gives nullptr when neither reference
 * resolves.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/Transform.h"

namespace engine {

Transform* RaycastHit::GetTransform() const {
    if (Rigidbody* body = rigidbody.Get()) return &body->GetTransform();
    if (Collider* c = collider.Get()) return &c->GetTransform();
    return nullptr;
}

}  // namespace engine
