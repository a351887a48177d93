/*
 * Matches a lower-cased line against a command's names and passes the command's report back
 * through the console's tempConsoleOutput.
 */
#include "game/ui/ConsoleCommand.h"

#include "game/ui/Console.h"

namespace Kelvaro {

bool ConsoleCommand::CanExecute(const std::string& inputTxt, bool startsWith) const {
    for (const std::string& entry : name) {
        if (startsWith) {
            // The size test comes first so that inputTxt[entry.size()] exists: for a name "fps",
            // "fps 1" matches while "fps" and "fpsx" do not.
            if (inputTxt.size() > entry.size() && inputTxt.compare(0, entry.size(), entry) == 0 &&
                inputTxt[entry.size()] == ' ')
                return true;
        } else if (inputTxt == entry) {
            return true;
        }
    }
    return false;
}

void ConsoleCommand::Report(std::string output) {
    // A later report replaces an earlier one.
    if (Console* console = Console::instance.Get()) console->tempConsoleOutput = std::move(output);
}

std::string ConsoleCommand::Argument(const std::string& inputTxt, std::size_t prefixLength) {
    return inputTxt.size() > prefixLength ? inputTxt.substr(prefixLength) : std::string();
}

void ConsoleCommand::ReportError(std::string_view message) {
    Report(Console::colorBad + std::string(message) + Console::endFormat);
}

}  // namespace Kelvaro
