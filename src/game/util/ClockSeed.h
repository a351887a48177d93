#pragma once
// While alive, the shared random generator runs from a seed made of the game time (seconds x 10, rounded);
// on destruction its earlier state comes back, so other users of the generator see no change. Inactive
// (does nothing) when constructed with false.
#include "engine/core/Random.h"

class ClockSeed {
public:
    explicit ClockSeed(bool active);
    ~ClockSeed();
    ClockSeed(const ClockSeed&) = delete;
    ClockSeed& operator=(const ClockSeed&) = delete;

private:
    bool active;
    engine::Random::State saved;
};
