#pragma once
// Quits the application.
#include "game/ui/ConsoleCommand.h"

namespace Kelvaro {

class ConsoleCommand_Exit : public ConsoleCommand {
public:
    void Execute(const std::string& inputTxt) override;
};

}  // namespace Kelvaro
