#pragma once
// Owns the running level. It spawns the level its catalogue chose (generator, environment, path set-up), keeps
// a window of patterns switched on around the runner, advances the current pattern, counts the run's gems and
// keys and answers how far along the level the runner is. The catalogue (LevelCatalogue) decides which level a
// level index plays; the catalogue operations here hand over to it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/seq/Sequence.h"
#include "game/flow/GameEvent.h"
#include "game/levels/LevelCatalogue.h"
#include "game/levels/LevelData.h"
#include "game/levels/PathNode.h"
#include "game/levels/Pattern.h"
#include "game/levels/PatternData.h"

class Environment;
class FinishBlock;
class Pawn;
class RailGroup;

class LevelManager : public engine::Component {
    SKYSTILT_OBJECT(LevelManager)
public:
    using ManualLevel = LevelCatalogue::ManualLevel;
    using LevelCallback = LevelCatalogue::LevelCallback;
    using PatternCallback = LevelCatalogue::PatternCallback;

    static constexpr int MAX_LEVEL_PATTERNS = LevelCatalogue::MAX_LEVEL_PATTERNS;

    static inline engine::Ref<LevelManager> instance;

    // ---- Catalogue ----------------------------------------------------------------------------------------
    LevelCatalogue catalogue{this};
    /// Packaged level counts (component settings), handed to the catalogue with each choice.
    int tutorialLevelCount = 3;
    int normalLevelCount = 8;
    /// The catalogue's choice (process-wide).
    static inline engine::Ref<LevelData>& currentLevelData = LevelCatalogue::currentLevelData;
    static inline bool& currentLevelIsDebug = LevelCatalogue::currentLevelIsDebug;

    // ---- Runtime ------------------------------------------------------------------------------------------
    std::vector<engine::Ref<Pattern>> currentLevelPatterns;
    int currentLevelPatternsCount = 0;
    bool currentLevelPatternPresent = false;
    engine::Ref<Pattern> currentPattern;
    int currentPatternIndex = 0;
    bool lastPatternCompleted = false;
    int activePatternsInFront = 3;
    int activePatternsBehind = 1;
    std::vector<engine::Ref<FinishBlock>> currentLevelFinishBlocks;
    int currentLevelFinishBlockCount = 0;
    /// Every path node of the level in running order (finish blocks append theirs when placed).
    std::vector<engine::Ref<PathNode>> currentLevelPathNodes;
    int currentLevelPathNodeCount = 0;
    std::vector<engine::Ref<RailGroup>> railGroups;
    /// Length of the path without finisher nodes.
    float currentLevelLength = 0.0f;
    /// Lowest path-node height, or 0 when none is lower.
    float currentLevelGroundHeight = 0.0f;
    /// World x, y and z of the path as functions of the distance along it (finisher nodes excluded).
    engine::Curve levelPosX;
    engine::Curve levelPosY;
    engine::Curve levelPosZ;
    int gemsCollected = 0;
    int keysCollected = 0;
    /// Raised when the level is ready.
    engine::Ref<GameEvents::GameEvent> levelSpawned;

    void Awake() override;

    // ---- Catalogue operations (see LevelCatalogue) ---------------------------------------------------------

    void ParseJsonLevels() { catalogue.ParseJsonLevels(); }
    /// Chooses and builds currentLevelData for Save::gameData.currentLevel.
    engine::Sequence SetCurrentLevelData() { return catalogue.SetCurrentLevelData(Counts()); }
    const ManualLevel* ManualLevelExists(int levelIndex) const { return catalogue.ManualLevelExists(levelIndex); }
    engine::Sequence ParseManualLevel(ManualLevel manualLevel, LevelCallback callback) {
        return catalogue.ParseManualLevel(std::move(manualLevel), std::move(callback));
    }
    engine::Sequence ParseLevelString(std::string levelString, LevelCallback callback) {
        return catalogue.ParseLevelString(std::move(levelString), std::move(callback));
    }
    engine::Sequence GetRandomizedLevel(int levelIndex, LevelCallback callback) {
        return catalogue.GetRandomizedLevel(levelIndex, std::move(callback));
    }
    static engine::Sequence LoadPatternData(std::string patternName, PatternCallback callback) {
        return LevelCatalogue::LoadPatternData(std::move(patternName), std::move(callback));
    }
    static int GetRandomizedLevelLength(int levelIndex) { return LevelCatalogue::GetRandomizedLevelLength(levelIndex); }
    static std::string GetRandomizedLevelSequence() { return LevelCatalogue::GetRandomizedLevelSequence(); }
    static std::string GetFinisherSequence(int levelIndex) { return LevelCatalogue::GetFinisherSequence(levelIndex); }
    static std::vector<std::string> SplitNames(const std::string& text) { return LevelCatalogue::SplitNames(text); }
    static std::vector<std::string> ValidatePatterns(const std::vector<std::string>& patternNames) {
        return LevelCatalogue::ValidatePatterns(patternNames);
    }
    std::string PackagedLevelKey(int levelIndex) const {
        return LevelCatalogue::PackagedLevelKey(levelIndex, Counts());
    }
    static LevelData* AdoptLevelData(std::unique_ptr<LevelData> levelData) {
        return LevelCatalogue::AdoptLevelData(std::move(levelData));
    }

    // ---- Runtime operations ---------------------------------------------------------------------------------

    /// Bound to the asset manager's assets-initialised event: starts SpawnCurrentLevel.
    void OnAssetsInitialized();
    engine::Sequence SpawnCurrentLevel();
    /// Bound to the environment-applied event: path set-up, levelSpawned, fade into the game.
    void OnEnvironmentApplied();
    void SetupLevelPath();
    /// True once the spawn has set the path up (until the next spawn starts).
    bool IsLevelReady() const { return levelReady; }
    /// Switches on the patterns from currentPatternIndex - activePatternsBehind to + activePatternsInFront.
    void RefreshPatternActivation();
    /// The runner passed the current pattern's end point.
    void CurrentPatternCompleted();
    void CollectGems(int amount);
    void CollectKeys(int amount);
    /// The runner's progress through the level in [0, 1].
    float GetPawnLevelTime(Pawn* pawn) const;
    /// The same from a path distance and a world position.
    float GetLevelTime(float pathDistance, const engine::Vector3& worldPosition) const;
    /// The path's world position at a path distance (finisher excluded).
    engine::Vector3 GetPathPosition(float distance) const;

    static void Reflect(engine::Reflector<LevelManager>& r);

private:
    bool levelReady = false;

    LevelCatalogue::LevelCounts Counts() const { return {tutorialLevelCount, normalLevelCount}; }
};
