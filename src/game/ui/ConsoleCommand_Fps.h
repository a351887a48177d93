#pragma once
// Shows or hides the console's FPS readout.
#include "game/ui/ConsoleCommand.h"

namespace Kelvaro {

class ConsoleCommand_Fps : public ConsoleCommand {
public:
    void Execute(const std::string& inputTxt) override;
};

}  // namespace Kelvaro
