/*
 * Clamps rotations per axis, projects points onto lines and prints numbers in short form. For
 * printing, the power of ten selects a thousands group, which gives both the suffix and the
 * divisor. The scaled value then passes through RoundTo and Fixed, with fewer decimals the larger
 * it is.
 */
#include "game/util/MathExt.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/Mathf.h"

namespace {

constexpr std::array<const char*, 10> SMALL_SUFFIX = {"", "u", "d", "t", "q", "Q", "s", "S", "o", "n"};
constexpr std::array<const char*, 10> BIG_SUFFIX = {"", "D", "V", "T", "q", "Q", "s", "S", "O", "N"};
// Far beyond any double's group (at most 102); keeps the float-to-int conversion defined.
constexpr float MAX_GROUP = 1.0e6f;

float ClampAxis(float component, float bound) {
    // The component is already divided by w, so it is the tangent of half the angle. A component
    // of 1 means 90 degrees; with bound 60 the result is tan(30°), about 0.577.
    float angle = std::atan(component) * (360.0f / engine::Mathf::PI);  // twice the half-angle, in degrees
    angle = engine::Mathf::Clamp(angle, -bound, bound);
    return std::tan(angle * engine::Mathf::PI / 360.0f);
}

std::string SuffixOf(int group) {
    switch (group) {
        case 0:
            return "";
        case 1:
            return "K";
        case 2:
            return "M";
        case 3:
            return "B";
        case 100:
            return "C";
        case 101:
            return "uC";
        case 102:
            return "dC";
        default:
            break;
    }
    if (group < 0) return "";
    // Groups 4 to 10 use the small table alone. Above that the tens pick the big part: group 12
    // gives small index 1 and big index 1, "uD", while group 11 gives just "D".
    std::size_t small = static_cast<std::size_t>((group - 1) % 10);
    if (group <= 10) return SMALL_SUFFIX[small];
    std::size_t big = static_cast<std::size_t>((group - 1) / 10);
    if (big >= BIG_SUFFIX.size()) return "";
    return std::string(SMALL_SUFFIX[small]) + BIG_SUFFIX[big];
}

// Rounds half away from zero before printing, as the counters were tuned on.
std::string Fixed(double value, int decimals) {
    decimals = std::max(decimals, 0);
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    // Scaling a huge value can overflow to infinity; the unrounded value is printed then.
    if (!std::isfinite(rounded)) rounded = value;
    return fmt::format("{:.{}f}", rounded, decimals);
}

double RoundTo(double value, double scale, MathExt::RoundingType rounding) {
    switch (rounding) {
        case MathExt::RoundingType::Up:
            return std::ceil(value * scale) / scale;
        case MathExt::RoundingType::Down:
            return std::floor(value * scale) / scale;
        default:
            // Default leaves the value as it is, and Fixed does the rounding. At scale 10, 1.51
            // becomes 1.6 with Up and 1.5 with Down.
            return value;
    }
}

}  // namespace

engine::Quaternion MathExt::ClampRotation(const engine::Quaternion& q, const engine::Vector3& bounds) {
    // Dividing by w brings the quaternion to w = 1, the form ClampAxis expects.
    return {ClampAxis(q.x / q.w, bounds.x), ClampAxis(q.y / q.w, bounds.y), ClampAxis(q.z / q.w, bounds.z), 1.0f};
}

engine::Vector2 MathExt::NearestInfiniteLinePoint(const engine::Vector3& linePosition,
                                                  const engine::Vector3& lineDirection,
                                                  const engine::Vector3& position) {
    engine::Vector3 direction = lineDirection.Normalized();
    // Signed distance along the line; the direction must have unit length for this to hold.
    float d = engine::Vector3::Dot(position - linePosition, direction);
    engine::Vector3 point = linePosition + direction * d;
    return {point.x, point.y};
}

std::string MathExt::GetNumberWithSuffix(double num, int maxPrecision, bool useSpace, int suffixSize, bool smallSuffix,
                                         RoundingType rounding) {
    float exponent = static_cast<float>(std::floor(std::log10(num)));
    // The argument order matters: std::max returns its first argument when the second is NaN.
    float groupValue = std::max(0.0f, exponent / 3.0f);  // NaN and -inf (zero, negatives) give 0
    // Truncation drops the remainder: 123456 has exponent 5, so group 1, and prints as 123K.
    int group = static_cast<int>(std::min(groupValue, MAX_GROUP));

    std::string suffix = SuffixOf(group);
    if (!suffix.empty()) {
        for (char& c : suffix) {
            // One case is applied to the whole suffix, whatever the tables use, and before the
            // size tag is added.
            c = static_cast<char>(smallSuffix ? std::tolower(static_cast<unsigned char>(c))
                                              : std::toupper(static_cast<unsigned char>(c)));
        }
        if (suffixSize != -1) suffix = fmt::format("<size={0}>{1}</size>", suffixSize, suffix);
        if (useSpace) suffix = " " + suffix;
    }

    double value = num / std::pow(10.0, 3.0 * group);
    // Removes tiny excess before RoundTo: 2000010 scales to 2.00001, becomes 2, and Up prints
    // 2.0M, not 2.1M.
    value = std::nearbyint(value * 1000.0) / 1000.0;  // to 3 decimals, ties to even
    // Negative numbers end up as 0 here, and so does NaN.
    value = std::max(0.0, value);
    if (std::isinf(value) || std::isnan(value)) value = 0.0;

    std::string printed;
    // maxPrecision counts only for scaled values below 10: 1500 gives 1.5K, 12345 gives 12.3K.
    // Numbers up to 100 take the last branch and print whole.
    if (num > 100.0 && value < 10.0) {
        printed = Fixed(RoundTo(value, std::pow(10.0, maxPrecision), rounding), maxPrecision);
    } else if (num > 100.0 && value < 100.0) {
        printed = Fixed(RoundTo(value, 10.0, rounding), 1);
    } else {
        printed = Fixed(RoundTo(value, 1.0, rounding), 0);
    }
    return printed + suffix;
}
