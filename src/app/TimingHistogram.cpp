#include "app/TimingHistogram.h"

#include <algorithm>
#include <cmath>

namespace app {

int TimingHistogram::BucketOf(double value) {
    if (value <= MIN_VALUE) return 0;
    static const double LOG_GROWTH = std::log(BUCKET_GROWTH);
    const double b = std::floor(std::log(value / MIN_VALUE) / LOG_GROWTH) + 1.0;
    return static_cast<int>(std::min(b, static_cast<double>(BUCKET_COUNT - 1)));
}

void TimingHistogram::Add(double value) {
    if (!std::isfinite(value) || value < 0.0) return;
    const int b = BucketOf(value);
    ++buckets[b];
    if (count == 0 || value < minValue) minValue = value;
    if (count == 0 || value > maxValue) maxValue = value;
    ++count;
}

double TimingHistogram::Quantile(double q) const {
    if (count == 0) return 0.0;
    const long long rank = std::min(count - 1, static_cast<long long>(std::floor(std::clamp(q, 0.0, 1.0) * count)));
    if (rank == 0) return minValue;
    if (rank == count - 1) return maxValue;
    long long seen = 0;
    for (int b = 0; b < BUCKET_COUNT; ++b) {
        seen += buckets[b];
        if (seen <= rank) continue;
        // The bucket's geometric middle, never outside what was seen.
        const double lower = b == 0 ? MIN_VALUE : MIN_VALUE * std::pow(BUCKET_GROWTH, b - 1);
        const double middle = b == 0 ? MIN_VALUE : lower * std::sqrt(BUCKET_GROWTH);
        return std::clamp(middle, minValue, maxValue);
    }
    return maxValue;
}

}  // namespace app
