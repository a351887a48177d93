/*
 * Picks the fixed number or the shared variable anew on each read, so a later change to the
 * variable's currentValue shows at once.
 */
#include "game/flow/FloatReference.h"

namespace SOVariables {

float FloatReference::Value() const {
    if (useConstant) return constantValue;
    const FloatVariable* v = variable.Get();
    return v != nullptr ? v->currentValue : 0;
}

void FloatReference::Reflect(engine::Reflector<FloatReference>& r) {
    r.Field("variable", &FloatReference::variable);
    r.Field("useConstant", &FloatReference::useConstant);
    r.Field("constantValue", &FloatReference::constantValue);
}

}  // namespace SOVariables
