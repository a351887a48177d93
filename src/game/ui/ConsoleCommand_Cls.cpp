/*
 * Empties the log and the command history on "cls" or "clr", reporting "null" so nothing is
 * logged.
 */
#include "game/ui/ConsoleCommand_Cls.h"

#include "game/ui/Console.h"

namespace Kelvaro {

void ConsoleCommand_Cls::Execute(const std::string& inputTxt) {
    name = {"cls", "clr"};
    if (!CanExecute(inputTxt, false)) return;
    if (Console* console = Console::instance.Get()) console->ClearConsoleHistory();
    Report("null");
}

}  // namespace Kelvaro
