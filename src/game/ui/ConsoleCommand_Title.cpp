/*
 * Draws the banner again through the current console instance, and skips the drawing when there is
 * none.
 */
#include "game/ui/ConsoleCommand_Title.h"

#include "game/ui/Console.h"

namespace Kelvaro {

void ConsoleCommand_Title::Execute(const std::string& inputTxt) {
    name = {"title"};
    if (!CanExecute(inputTxt, false)) return;
    if (Console* console = Console::instance.Get()) console->DrawStartupASCIIArt();
    Report("null");
}

}  // namespace Kelvaro
