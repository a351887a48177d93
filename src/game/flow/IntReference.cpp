/*
 * Gives an int from one of two sources, chosen at each read, so a change to the shared variable
 * shows at the next call.
 */
#include "game/flow/IntReference.h"

namespace SOVariables {

int IntReference::Value() const {
    if (useConstant) return constantValue;
    const IntVariable* v = variable.Get();
    return v != nullptr ? v->currentValue : 0;
}

void IntReference::Reflect(engine::Reflector<IntReference>& r) {
    r.Field("variable", &IntReference::variable);
    r.Field("useConstant", &IntReference::useConstant);
    r.Field("constantValue", &IntReference::constantValue);
}

}  // namespace SOVariables
