#pragma once
#include <cstdint>

namespace SOVariables {

/// Where a number variable starts when its asset is enabled. EditorValue keeps the stored value.
enum class VariableStartValueType : int32_t { Default = 0, Min = 1, Max = 2, Custom = 3, EditorValue = 4 };

}  // namespace SOVariables
