#pragma once
// Redraws the console's start-up banner.
#include "game/ui/ConsoleCommand.h"

namespace Kelvaro {

class ConsoleCommand_Title : public ConsoleCommand {
public:
    void Execute(const std::string& inputTxt) override;
};

}  // namespace Kelvaro
