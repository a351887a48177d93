#pragma once
// Turns a LevelData into scene objects: the level's patterns end to end (drawn at random for randomized
// levels) and, after the last one, the finisher, a chain of finish blocks built from the level's
// finisher sequence.
//
// Cases the data can leave open, and what is done:
// - a randomized level with an empty start or end pool uses the fallback pattern there;
// - an empty main pool (or one whose entries all failed to load) uses the fallback pattern for every main
//   position; a level length below 0 counts as 0, above LevelManager::MAX_LEVEL_PATTERNS is cut (warning);
// - a sequence letter outside the table allows every type of the available patterns (error line);
// - a level that would have fewer than two patterns gets fallback patterns appended (warning);
// - a finisher token whose type has no block data uses a Reward block data instead (error line), or is
//   skipped when there is none at all;
// - when the written tokens run out and none is repeatable, the finisher ends there.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "game/levels/FinishBlockData.h"
#include "game/levels/FinishBlockType.h"
#include "game/levels/LevelData.h"
#include "game/levels/Pattern.h"
#include "game/levels/PatternData.h"

class FinishBlock;

class LevelGenerator : public engine::Component {
    SKYSTILT_OBJECT(LevelGenerator)
public:
    /// Tokens read from one finisher sequence at most (the rest is ignored, with a warning).
    static constexpr std::size_t MAX_FINISHER_TOKENS = 256;
    /// Upper bound of finisherLength.
    static constexpr int MAX_FINISHER_LENGTH = 64;

    static inline engine::Ref<LevelGenerator> instance;

    engine::Ref<PatternData> fallbackPattern;
    /// Kept with the generator; not used by the assembly.
    engine::Ref<FinishBlockData> fallbackFinishBlockData;
    std::string fallbackFinisherSequence;
    int finisherLength = 15;
    float finisherBlockOffsetY = 0.0f;
    /// Offset of the first block from the last pattern's end point, in that end point's frame.
    engine::Vector3 finisherOffset;
    /// Height profile of the finisher, read by block placement.
    engine::Curve finisherCurve;
    std::vector<engine::Ref<FinishBlockData>> allFinishBlocks;
    engine::Ref<engine::Transform> levelInstance;
    bool levelGenerated = false;

    void Awake() override;

    /// Instantiates the level's patterns end to end under a new root (switched off); in running order.
    std::vector<engine::Ref<Pattern>> GenerateLevel(LevelData* levelData);
    /// levelLength main patterns drawn from the level's pools, honouring uniquePatterns and patternSequence.
    std::vector<PatternData*> GetRandomMainPatterns(LevelData* levelData);
    /// Spawns the finisher after the last pattern of LevelManager::instance->currentLevelPatterns.
    std::vector<engine::Ref<FinishBlock>> GenerateFinisher(LevelData* levelData);
    /// Spawns one block for a token at the finisher's start; nullptr when no block data fits.
    FinishBlock* SpawnFinishBlock(int index, std::string token);
    /// Merges the level's static meshes (of the patterns switched on; the others join when switched on).
    void Batch();
    /// Merges the static meshes of one pattern not batched yet.
    void BatchPattern(Pattern* pattern);

    /// Type of a finisher token (after "U" was removed).
    static FinishBlockType TokenType(const std::string& token);
    /// The pattern types a sequence letter allows, in table order; empty for an unknown letter.
    static std::vector<PatternType> LetterTypes(char letter);

    static void Reflect(engine::Reflector<LevelGenerator>& r);

private:
    PatternData* OrFallback(PatternData* data) const;
    /// Draws from a pool (the fallback pattern when it is empty).
    PatternData* DrawFrom(const std::vector<engine::Ref<PatternData>>& pool);

    engine::Ref<Pattern> finishPattern;
    engine::Vector3 finisherStart;
};
