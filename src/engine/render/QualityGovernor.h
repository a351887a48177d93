#pragma once
// Watches the time frames take and lowers QualitySettings when they keep missing the frame budget: first
// anti-aliasing, then shadows (each step logged). It never raises them again: a device that could not hold the
// budget once is not trusted to hold it later in the same run.
#include <string>
#include <vector>

namespace engine {

class QualityGovernor {
public:
    struct Settings {
        /// A frame may take this long (ms) before it counts as late: a 60 Hz frame with some slack, so a
        /// frame that waits for the display's refresh when it is presented never counts.
        double budgetMs = 1000.0 / 60.0 * 1.15;
        /// Frames skipped after start and after each change (loading, shader compiling, the new setting settling).
        int settleFrames = 60;
        /// Frames whose median decides.
        int windowFrames = 90;
    };

    QualityGovernor() = default;
    explicit QualityGovernor(Settings s) : settings(s) {}

    /// One frame's time in milliseconds; true when this lowered a setting.
    bool AddFrame(double frameMs);
    /// What the last change did ("" before any).
    const std::string& LastChange() const { return lastChange; }

private:
    /// Lowers the next setting that is on; false when nothing is left to lower.
    bool Lower(double medianMs);

    Settings settings;
    std::vector<double> samples;
    int settling = -1;
    std::string lastChange;
};

}  // namespace engine
