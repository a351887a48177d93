#pragma once
// Sets the application's target frame rate (max fps N, a whole number).
#include "game/ui/ConsoleCommand.h"

namespace Kelvaro {

class ConsoleCommand_MaxFps : public ConsoleCommand {
public:
    void Execute(const std::string& inputTxt) override;
};

}  // namespace Kelvaro
