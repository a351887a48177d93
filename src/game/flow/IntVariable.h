#pragma once
// A shared int with optional bounds and events raised when it or its bounds are set.
#include "game/flow/SharedVariable.h"

namespace SOVariables {

class IntVariable : public SharedVariable<int> {
    SKYSTILT_OBJECT(IntVariable)
public:
    static void Reflect(engine::Reflector<IntVariable>& r);
};

}  // namespace SOVariables
