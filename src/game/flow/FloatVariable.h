#pragma once
// A shared float with optional bounds and events raised when it or its bounds are set.
#include <cstdint>
#include <string>

#include "game/flow/SharedVariable.h"

namespace SOVariables {

/// Decimals of a FloatVariable's text.
enum class FloatVariableFormattingOptions : int32_t { WholePath = 0, OneDecimal = 1, TwoDecimals = 2 };

class FloatVariable : public SharedVariable<float> {
    SKYSTILT_OBJECT(FloatVariable)
public:
    /// Fixed-point text with the option's decimals; "" for an unknown option.
    std::string CurrentToString(FloatVariableFormattingOptions options) const;
    std::string MinToString(FloatVariableFormattingOptions options) const;
    std::string MaxToString(FloatVariableFormattingOptions options) const;

    static void Reflect(engine::Reflector<FloatVariable>& r);
};

}  // namespace SOVariables
