/*
 * Parses one number, checks it against the allowed range and only then writes the global time
 * scale.
 */
#include "game/ui/ConsoleCommand_TimeScale.h"

#include <charconv>
#include <cmath>

#include "engine/core/Time.h"
#include "game/ui/Console.h"

namespace Kelvaro {

void ConsoleCommand_TimeScale::Execute(const std::string& inputTxt) {
    name = {"time scale", "time speed"};
    if (!CanExecute(inputTxt, true)) return;
    // Both aliases have 10 characters, so 11 skips either one and a space.
    const std::string argument = Argument(inputTxt, 11);
    double value = 0.0;
    const auto parsed = std::from_chars(argument.data(), argument.data() + argument.size(), value);
    // from_chars accepts "nan", which would pass both range comparisons below because they are
    // false for it.
    if (argument.empty() || parsed.ec != std::errc() || parsed.ptr != argument.data() + argument.size() ||
        !std::isfinite(value)) {
        ReportError("time scale needs one number, got '" + argument + "'");
        return;
    }
    if (value < 0.0 || value > MAX_TIME_SCALE) {
        ReportError("time scale must be between 0 and 100, got '" + argument + "'");
        return;
    }
    engine::Time::timeScale = static_cast<float>(value);
    Report("Time scale set to " + Console::colorVariable + argument + Console::endFormat);
}

}  // namespace Kelvaro
