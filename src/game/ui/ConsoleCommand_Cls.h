#pragma once
// Clears the log and the command history.
#include "game/ui/ConsoleCommand.h"

namespace Kelvaro {

class ConsoleCommand_Cls : public ConsoleCommand {
public:
    void Execute(const std::string& inputTxt) override;
};

}  // namespace Kelvaro
