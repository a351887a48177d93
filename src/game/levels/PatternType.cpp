/*
 * Turns a pattern type into readable text.
 */
#include "game/levels/PatternType.h"

std::string PatternTypeName(PatternType type) {
    switch (type) {
        case PatternType::Forward:
            return "Forward";
        case PatternType::RightTurn:
            return "RightTurn";
        case PatternType::LeftTurn:
            return "LeftTurn";
        case PatternType::Elevated:
            return "Elevated";
        case PatternType::Gap:
            return "Gap";
    }
    // Reached by values that match no case above: a stored 7 gives "7".
    return std::to_string(static_cast<int32_t>(type));
}
