#pragma once
// Sets the time scale (time scale N, a number from 0 to 100).
#include "game/ui/ConsoleCommand.h"

namespace Kelvaro {

class ConsoleCommand_TimeScale : public ConsoleCommand {
public:
    static constexpr double MAX_TIME_SCALE = 100.0;

    void Execute(const std::string& inputTxt) override;
};

}  // namespace Kelvaro
