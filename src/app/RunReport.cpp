#include "app/RunReport.h"

#include <algorithm>

#include "BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/platform/FileIo.h"

namespace app {

namespace {
// Median and 99th percentile under `name` + "Median" / "P99", when anything was timed.
void PutQuantiles(engine::Json& timing, const std::string& name, const TimingHistogram& h) {
    if (h.Count() == 0) return;
    timing[name + "Median"] = h.Quantile(0.5);
    timing[name + "P99"] = h.Quantile(0.99);
}
}  // namespace

engine::Json RunReport::ToJson() const {
    engine::Json j;
    j["appVersion"] = engine::build::APP_VERSION;
    j["contentVersion"] = engine::build::CONTENT_VERSION;
    j["seed"] = seed;
    if (!state.empty()) j["state"] = state;
    if (levelsKnown) {
        engine::Json arr = engine::Json::array();
        for (const Level& l : levels) {
            arr.push_back({{"index", l.index},
                           {"name", l.name},
                           {"outcome", l.outcome},
                           {"gems", l.gems},
                           {"keys", l.keys},
                           {"polePieces", l.polePieces},
                           {"simSeconds", l.simSeconds},
                           {"fixedSteps", l.fixedSteps},
                           {"endBlock", l.endBlock},
                           {"pattern", l.pattern},
                           {"cause", l.cause}});
        }
        j["levels"] = arr;
    }
    if (!stateHashes.empty()) j["stateHashes"] = stateHashes;
    if (!replayCheck.empty()) j["replayCheck"] = replayCheck;
    j["log"] = {
        {"errors", engine::Log::Count(engine::Log::Level::Error) + engine::Log::Count(engine::Log::Level::Exception)},
        {"warnings", engine::Log::Count(engine::Log::Level::Warning)}};
    engine::Json timing = engine::Json::object();
    if (startupMs >= 0.0) timing["startupMs"] = startupMs;
    if (prepareMs >= 0.0) timing["prepareMs"] = prepareMs;
    if (firstFrameMs >= 0.0) timing["firstFrameMs"] = firstFrameMs;
    timing["simulatedSeconds"] = simulatedSeconds;
    timing["wallSeconds"] = wallSeconds;
    timing["frames"] = frameCpuMs.Count();
    timing["fixedSteps"] = fixedStepUs.Count();
    PutQuantiles(timing, "frameCpuMs", frameCpuMs);
    PutQuantiles(timing, "frameIntervalMs", frameIntervalMs);
    PutQuantiles(timing, "fixedStepUs", fixedStepUs);
    PutQuantiles(timing, "frameMs", frameMs);
    engine::Json phases = engine::Json::object();
    for (std::size_t i = 0; i < phaseMs.size() && i < PHASE_NAMES.size(); ++i) {
        const TimingHistogram& h = phaseMs[i];
        if (h.Count() > 0)
            phases[PHASE_NAMES[i]] = {{"medianMs", h.Quantile(0.5)}, {"p99Ms", h.Quantile(0.99)}, {"maxMs", h.Max()}};
    }
    if (!phases.empty()) timing["phases"] = phases;
    if (!renderQuality.empty()) timing["renderQuality"] = renderQuality;
    j["timing"] = timing;
    return j;
}

bool RunReport::Write(const std::string& path) const {
    if (!engine::FileIo::WriteAtomic(path, ToJson().dump(2) + "\n")) {
        engine::Log::Error("Could not write the report to {0}", path);
        return false;
    }
    return true;
}

}  // namespace app
