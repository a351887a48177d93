#pragma once
// Loads a scene by name (map NAME); the name is matched without regard to case.
#include "game/ui/ConsoleCommand.h"

namespace Kelvaro {

class ConsoleCommand_SwitchMap : public ConsoleCommand {
public:
    void Execute(const std::string& inputTxt) override;
};

}  // namespace Kelvaro
