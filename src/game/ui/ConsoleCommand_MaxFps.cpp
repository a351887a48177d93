/*
 * Parses the command's argument as a whole number and stores it as the target frame rate; rejected
 * input leaves the rate unchanged.
 */
#include "game/ui/ConsoleCommand_MaxFps.h"

#include <charconv>

#include "engine/core/Application.h"
#include "game/ui/Console.h"

namespace Kelvaro {

void ConsoleCommand_MaxFps::Execute(const std::string& inputTxt) {
    name = {"max fps"};
    if (!CanExecute(inputTxt, true)) return;
    // 8 is the length of "max fps" plus one space.
    const std::string argument = Argument(inputTxt, 8);
    int value = 0;
    const auto parsed = std::from_chars(argument.data(), argument.data() + argument.size(), value);
    // The end pointer check rejects "60x", which from_chars would otherwise read as 60.
    if (argument.empty() || parsed.ec != std::errc() || parsed.ptr != argument.data() + argument.size()) {
        ReportError("max fps needs one whole number, got '" + argument + "'");
        return;
    }
    engine::Application::targetFrameRate = value;
    Report("Max FPS set to " + argument);
}

}  // namespace Kelvaro
