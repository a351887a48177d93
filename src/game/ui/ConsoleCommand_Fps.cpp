/*
 * Flips the FPS readout, taking the console's own fpsVisible flag as the current state.
 */
#include "game/ui/ConsoleCommand_Fps.h"

#include "game/ui/Console.h"

namespace Kelvaro {

void ConsoleCommand_Fps::Execute(const std::string& inputTxt) {
    name = {"toggle fps", "fps"};
    if (!CanExecute(inputTxt, false)) return;
    Console* console = Console::instance.Get();
    if (console == nullptr) return;
    if (console->fpsVisible)
        console->HideFPS();
    else
        console->DisplayFPS();
    // The flag is read again here, after the show or hide call.
    Report("FPS counter " + console->TextFromBool(console->fpsVisible));
}

}  // namespace Kelvaro
