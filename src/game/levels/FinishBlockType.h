#pragma once
// Kinds of finish block, chosen from the letters of a finisher token. Stored by value.
#include <cstdint>

enum class FinishBlockType : int32_t { Reward = 0, Boost = 1, Jackpot = 2, Forward = 3, Stairs = 4 };
