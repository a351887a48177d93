#pragma once
// Logs the name of every loaded scene.
#include "game/ui/ConsoleCommand.h"

namespace Kelvaro {

class ConsoleCommand_ListMaps : public ConsoleCommand {
public:
    void Execute(const std::string& inputTxt) override;
};

}  // namespace Kelvaro
