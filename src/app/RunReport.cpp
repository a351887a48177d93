#include "app/RunReport.h"

#include <algorithm>
#include <fstream>

#include "BuildInfo.h"
#include "engine/core/Log.h"

namespace app {

double RunReport::Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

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
    j["log"] = {{"errors", engine::Log::Count(engine::Log::Level::Error) +
                               engine::Log::Count(engine::Log::Level::Exception)},
                {"warnings", engine::Log::Count(engine::Log::Level::Warning)}};
    engine::Json timing = engine::Json::object();
    if (startupMs >= 0.0) timing["startupMs"] = startupMs;
    if (!frameCpuMs.empty()) timing["frameCpuMsMedian"] = Median(frameCpuMs);
    if (!frameMs.empty()) timing["frameMsMedian"] = Median(frameMs);
    if (!renderQuality.empty()) timing["renderQuality"] = renderQuality;
    if (!fixedStepUs.empty()) timing["fixedStepUsMedian"] = Median(fixedStepUs);
    j["timing"] = timing;
    return j;
}

bool RunReport::Write(const std::string& path) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        engine::Log::Error("Could not write the report to {0}", path);
        return false;
    }
    out << ToJson().dump(2) << '\n';
    return static_cast<bool>(out);
}

}  // namespace app
