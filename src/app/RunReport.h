#pragma once
// The JSON summary written by --report: what is known of the run, nothing faked.
#include <array>
#include <string>
#include <vector>

#include "app/TimingHistogram.h"
#include "engine/core/Reflect.h"

namespace app {

class RunReport {
public:
    struct Level {
        int index = 0;
        std::string name;
        std::string outcome = "unfinished";  // "complete", "fail" or "unfinished"
        int gems = 0;
        int keys = 0;
        int polePieces = 0;
        double simSeconds = 0.0;
        long long fixedSteps = 0;
        std::string endBlock;
        /// Where and why a failed run ended.
        std::string pattern;
        std::string cause;
    };

    int seed = 0;
    /// Last game state by name; empty until the game reports one.
    std::string state;
    std::vector<Level> levels;
    bool levelsKnown = false;
    double startupMs = -1.0;
    /// Start-up up to the first frame loop (window, engine, boot) and to the end of the first frame.
    double prepareMs = -1.0;
    double firstFrameMs = -1.0;
    /// Simulated (unscaled) seconds the run covered, and the real seconds it took.
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    /// CPU time of each frame's engine step.
    TimingHistogram frameCpuMs;
    /// Real time from one frame to the next (windowed runs, where frames are paced).
    TimingHistogram frameIntervalMs;
    /// Cost of each fixed step; its count is the run's number of fixed steps.
    TimingHistogram fixedStepUs;
    /// Windowed runs: each frame's whole work, presenting included (without the pacer's wait).
    TimingHistogram frameMs;
    /// Windowed runs: each frame's time in each engine phase, by PHASE_NAMES (fixed-step phases summed over the
    /// frame's steps), to tell which phase a slow frame spent its time in.
    static constexpr std::array<const char*, 12> PHASE_NAMES = {"time",           "input",  "fixedUpdate", "physics",
                                                                "fixedSequences", "update", "sequences",   "async",
                                                                "lateUpdate",     "render", "endOfFrame",  "destroy"};
    std::vector<TimingHistogram> phaseMs;
    /// Windowed runs: the rendering quality the run ended with ("msaa4+shadows", "shadows", "plain").
    std::string renderQuality;
    /// Fingerprint of the runner's motion, one per simulated second.
    std::vector<std::string> stateHashes;
    /// "match" or "diverged at second N" when a recording with fingerprints was replayed.
    std::string replayCheck;

    engine::Json ToJson() const;
    bool Write(const std::string& path) const;
};

}  // namespace app
