/*
 * Turns the current, minimum and maximum values into text through one Format helper, so all three
 * round alike.
 */
#include "game/flow/FloatVariable.h"

#include <fmt/format.h>

#include <cmath>

namespace SOVariables {

namespace {

std::string Format(float value, FloatVariableFormattingOptions options) {
    int decimals = 0;
    switch (options) {
        case FloatVariableFormattingOptions::WholePath:
            decimals = 0;
            break;
        case FloatVariableFormattingOptions::OneDecimal:
            decimals = 1;
            break;
        case FloatVariableFormattingOptions::TwoDecimals:
            decimals = 2;
            break;
        default:
            return "";
    }
    // Halves round away from zero.
    double scale = std::pow(10.0, decimals);
    // On its own fmt would print 2.5 with no decimals as 2, because it rounds exact ties to even;
    // std::round makes it 3 first. With OneDecimal, 1.25 becomes 12.5, then 13, then 1.3.
    double rounded = std::round(static_cast<double>(value) * scale) / scale;
    // Infinity and NaN have nothing to round and go to fmt as they are.
    if (!std::isfinite(rounded)) rounded = value;
    return fmt::format("{:.{}f}", rounded, decimals);
}

}  // namespace

std::string FloatVariable::CurrentToString(FloatVariableFormattingOptions options) const {
    return Format(currentValue, options);
}

std::string FloatVariable::MinToString(FloatVariableFormattingOptions options) const {
    return Format(minValue, options);
}

std::string FloatVariable::MaxToString(FloatVariableFormattingOptions options) const {
    return Format(maxValue, options);
}

void FloatVariable::Reflect(engine::Reflector<FloatVariable>& r) { ReflectShared(r); }

SKYSTILT_REGISTER_TYPE(FloatVariable)

}  // namespace SOVariables
