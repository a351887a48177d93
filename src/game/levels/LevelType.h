#pragma once
// How a level lists its patterns: explicitly, or as pools plus a length and a type sequence.
#include <cstdint>

enum class LevelType : int32_t { Manual = 0, Randomized = 1 };
