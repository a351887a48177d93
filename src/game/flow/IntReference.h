#pragma once
// An int that is either a constant or the value of a shared IntVariable.
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "game/flow/IntVariable.h"

namespace SOVariables {

struct IntReference {
    IntReference() = default;
    explicit IntReference(int value) : useConstant(true), constantValue(value) {}

    /// constantValue when useConstant, else the variable's current value (0 without one).
    int Value() const;
    operator int() const { return Value(); }

    engine::Ref<IntVariable> variable;
    bool useConstant = false;
    int constantValue = 0;

    static void Reflect(engine::Reflector<IntReference>& r);
};

}  // namespace SOVariables
