#pragma once
#include <cstdint>

/// What a HUD counter shows: this run's pickups, the saved totals, or both added.
enum class CounterType : int32_t {
    Level = 0,
    Global = 1,
    GlobalAndLevel = 2,
};
