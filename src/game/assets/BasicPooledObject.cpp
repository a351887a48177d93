/*
 * Reflects the PooledObject base alone, because the type adds no fields.
 */
#include "game/assets/BasicPooledObject.h"

void BasicPooledObject::Reflect(engine::Reflector<BasicPooledObject>& r) { r.Base<PooledObject>(); }

SKYSTILT_REGISTER_TYPE(BasicPooledObject)
