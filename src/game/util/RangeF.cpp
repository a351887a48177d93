/*
 * Draws random values from float intervals and derives adjusted ones; the methods return new
 * values and leave the range itself unchanged.
 */
#include "game/util/RangeF.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"

float RangeF::GetRandom() const {
    // Equal bounds return without drawing from the shared generator.
    if (min == max) return min;
    return engine::Random::Shared().Range(min, max);
}

RangeF RangeF::ValidateNormal() const { return RangeF(std::min(min, max), std::max(min, max)); }

RangeF RangeF::Clamp(float lo, float hi) const {
    return RangeF(engine::Mathf::Clamp(min, lo, hi), engine::Mathf::Clamp(max, lo, hi));
}
