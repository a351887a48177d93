/*
 * Seeds the shared generator from game time in the constructor and restores its saved state in the
 * destructor.
 */
#include "game/util/ClockSeed.h"

#include <cmath>

#include "engine/core/Time.h"

ClockSeed::ClockSeed(bool on) : active(on) {
    if (!active) return;
    engine::Random& shared = engine::Random::Shared();
    saved = shared.GetState();
    // At 12.34 s the seed is 123.
    shared.InitState(static_cast<int32_t>(std::lround(engine::Time::time * 10.0)));
}

ClockSeed::~ClockSeed() {
    if (active) engine::Random::Shared().SetState(saved);
}
