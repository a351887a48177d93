#pragma once
// The data asset a pattern name loads: the pattern template and its type.
#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "game/levels/PatternType.h"

class Pattern;

class PatternData : public engine::DataAsset {
    SKYSTILT_OBJECT(PatternData)
public:
    /// The track piece to instantiate ({"asset": "<prefab key>", "component": "Pattern"}).
    engine::Ref<Pattern> patternPrefab;
    PatternType patternType = PatternType::Forward;

    bool Validate(std::string& problem) override;

    static void Reflect(engine::Reflector<PatternData>& r);
};
