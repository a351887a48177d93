#pragma once
// The kind of a pattern, used by randomized pattern selection. Stored by value in authored data.
#include <cstdint>
#include <string>

enum class PatternType : int32_t { Forward = 0, RightTurn = 1, LeftTurn = 2, Elevated = 3, Gap = 4 };

/// The type's name ("Forward", ...), or its number for a value outside the enum.
std::string PatternTypeName(PatternType type);
