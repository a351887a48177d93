#pragma once
// Loads the active scene again.
#include "game/ui/ConsoleCommand.h"

namespace Kelvaro {

class ConsoleCommand_ResetMap : public ConsoleCommand {
public:
    void Execute(const std::string& inputTxt) override;
};

}  // namespace Kelvaro
