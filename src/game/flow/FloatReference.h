#pragma once
// A float that is either a constant or the value of a shared FloatVariable.
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "game/flow/FloatVariable.h"

namespace SOVariables {

struct FloatReference {
    FloatReference() = default;
    explicit FloatReference(float value) : useConstant(true), constantValue(value) {}

    /// constantValue when useConstant, else the variable's current value (0 without one).
    float Value() const;
    operator float() const { return Value(); }

    engine::Ref<FloatVariable> variable;
    bool useConstant = false;
    float constantValue = 0;

    static void Reflect(engine::Reflector<FloatReference>& r);
};

}  // namespace SOVariables
