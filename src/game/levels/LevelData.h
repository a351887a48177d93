#pragma once
// The description of one level: explicit patterns (manual levels) or pools, length and pattern-type
// sequence (randomized levels), plus the skins and environment to use. Packaged levels are authored
// assets; the level catalogue also builds them at run time.
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "game/levels/LevelType.h"

class Environment;
class PatternData;
class PawnSkinData;
class PoleSkinData;

class LevelData : public engine::DataAsset {
    SKYSTILT_OBJECT(LevelData)
public:
    engine::Ref<PawnSkinData> playerSkin;
    /// Authored only; the pawn presentation does not read it.
    engine::Ref<PawnSkinData> enemySkin;
    engine::Ref<PoleSkinData> poleSkin;
    /// None means the automatic environment choice.
    engine::Ref<Environment> environmentTheme;
    LevelType levelType = LevelType::Manual;
    /// Set by the generator to the sequence it used.
    std::string finisherSequence;
    /// Manual levels: every pattern in running order (an empty entry plays the fallback pattern).
    std::vector<engine::Ref<PatternData>> manualPatterns;
    /// Randomized levels: number of main patterns.
    int levelLength = 5;
    /// Randomized levels: limit of distinct main patterns (0 = no limit).
    int uniquePatterns = 0;
    /// Randomized levels: the drawn pattern-type sequence ("" = none).
    std::string patternSequence;
    std::vector<engine::Ref<PatternData>> startPatterns;
    std::vector<engine::Ref<PatternData>> mainPatterns;
    std::vector<engine::Ref<PatternData>> endPatterns;

    bool Validate(std::string& problem) override;

    static void Reflect(engine::Reflector<LevelData>& r);
};
