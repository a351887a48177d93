#pragma once
// A float interval.

struct RangeF {
    float min = 0.0f;
    float max = 0.0f;

    RangeF() = default;
    explicit RangeF(float uniformValue) : min(uniformValue), max(uniformValue) {}
    RangeF(float min_, float max_) : min(min_), max(max_) {}

    /// min when both bounds are equal, else a uniform value in [min, max] from the shared generator.
    float GetRandom() const;
    /// The range with its bounds in ascending order.
    RangeF ValidateNormal() const;
    /// The range with each bound clamped into [lo, hi].
    RangeF Clamp(float lo, float hi) const;

    bool operator==(const RangeF&) const = default;
};
