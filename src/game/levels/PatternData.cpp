/*
 * Rejects a pattern asset that has no template, or whose template has no endPoint, and reports the
 * first problem found.
 */
#include "game/levels/PatternData.h"

#include "game/levels/Pattern.h"

bool PatternData::Validate(std::string& problem) {
    if (!patternPrefab) {
        problem = "patternPrefab is not set";
        return false;
    }
    // Tested second because it reads through patternPrefab.
    if (!patternPrefab->endPoint) {
        problem = "the pattern template has no endPoint";
        return false;
    }
    return true;
}

void PatternData::Reflect(engine::Reflector<PatternData>& r) {
    r.Base<engine::DataAsset>();
    r.Field("patternPrefab", &PatternData::patternPrefab);
    r.Field("patternType", &PatternData::patternType);
}

SKYSTILT_REGISTER_TYPE(PatternData)
