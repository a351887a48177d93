/*
 * Quits through Application::Quit once CanExecute accepts the input; the message is reported
 * before the quit is requested.
 */
#include "game/ui/ConsoleCommand_Exit.h"

#include "engine/core/Application.h"
#include "game/ui/Console.h"

namespace Kelvaro {

void ConsoleCommand_Exit::Execute(const std::string& inputTxt) {
    name = {"/quit", "quit", "exit"};
    if (!CanExecute(inputTxt, false)) return;
    Report("Quitting the game...");
    engine::Application::Quit();
}

}  // namespace Kelvaro
