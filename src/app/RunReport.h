#pragma once
// The JSON summary written by --report: what is known of the run, nothing faked.
#include <string>
#include <vector>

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
    std::vector<double> frameCpuMs;
    /// Windowed runs: each frame's whole work, presenting included (without the pacer's wait).
    std::vector<double> frameMs;
    /// Windowed runs: the rendering quality the run ended with ("msaa4+shadows", "shadows", "plain").
    std::string renderQuality;
    std::vector<double> fixedStepUs;
    /// Fingerprint of the runner's motion, one per simulated second.
    std::vector<std::string> stateHashes;
    /// "match" or "diverged at second N" when a recording with fingerprints was replayed.
    std::string replayCheck;

    engine::Json ToJson() const;
    bool Write(const std::string& path) const;
    static double Median(std::vector<double> values);
};

}  // namespace app
