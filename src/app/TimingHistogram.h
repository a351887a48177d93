#pragma once
// Durations of a whole run in fixed memory: log-spaced buckets about 1 % wide, so a quantile comes out
// within about 1 % of the exact one however many values were added. The smallest and largest values are
// kept exactly.
#include <array>
#include <cstdint>

namespace app {

class TimingHistogram {
public:
    /// Values at or below this land in the first bucket (the unit is the caller's: ms, µs).
    static constexpr double MIN_VALUE = 1e-3;
    /// Each bucket's upper bound over its lower bound.
    static constexpr double BUCKET_GROWTH = 1.01;
    /// Up to MIN_VALUE * 1.01^2400, about 2.4e7; larger values land in the last bucket.
    static constexpr int BUCKET_COUNT = 2400;

    /// Counts a value; negative and non-finite values are not counted.
    void Add(double value);
    long long Count() const { return count; }
    /// The value of rank floor(q * count) (0-based) in sorted order, so 0.5 is the upper median; 0 when empty.
    double Quantile(double q) const;
    double Min() const { return count > 0 ? minValue : 0.0; }
    double Max() const { return count > 0 ? maxValue : 0.0; }

private:
    static int BucketOf(double value);

    std::array<std::uint64_t, BUCKET_COUNT> buckets{};
    long long count = 0;
    double minValue = 0.0;
    double maxValue = 0.0;
};

}  // namespace app
