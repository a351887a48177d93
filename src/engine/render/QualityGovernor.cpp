/*
 * Frame times are gathered into a window; when its median is over budget, one quality setting is
 * lowered and a new settling period begins. With the defaults, a decision takes 60 skipped frames
 * followed by 90 samples.
 */
#include "engine/render/QualityGovernor.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"

namespace engine {

bool QualityGovernor::AddFrame(double frameMs) {
    if (settling < 0) settling = settings.settleFrames;
    if (settling > 0) {
        --settling;
        return false;
    }
    samples.push_back(frameMs);
    if (static_cast<int>(samples.size()) < std::max(1, settings.windowFrames)) return false;
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    // With 90 samples the middle is index 45, the upper of the two central values. A few slow
    // spikes therefore cannot trigger a change, as they would with an average.
    std::nth_element(samples.begin(), middle, samples.end());
    const double median = *middle;
    samples.clear();
    if (median <= settings.budgetMs) return false;
    if (!Lower(median)) return false;
    settling = settings.settleFrames;
    return true;
}

bool QualityGovernor::Lower(double medianMs) {
    std::string what;
    if (QualitySettings::antiAliasing > 1) {
        QualitySettings::antiAliasing = 0;
        what = "anti-aliasing turned off";
    } else if (QualitySettings::shadows) {
        QualitySettings::shadows = false;
        what = "shadows turned off";
    } else {
        return false;
    }
    lastChange = what;
    Log::Warning("Rendering: frames take {0} ms, over the {1} ms budget; {2}", fmt::format("{:.1f}", medianMs),
                 fmt::format("{:.1f}", settings.budgetMs), what);
    return true;
}

}  // namespace engine
