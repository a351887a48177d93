/*
 * Registers the shared int type, leaving its reflected members to ReflectShared.
 */
#include "game/flow/IntVariable.h"

namespace SOVariables {

void IntVariable::Reflect(engine::Reflector<IntVariable>& r) { ReflectShared(r); }

SKYSTILT_REGISTER_TYPE(IntVariable)

}  // namespace SOVariables
