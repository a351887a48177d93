#pragma once
// Owns the running level. The catalogue side decides which level a level index plays (debug overrides,
// manual levels from the remote configuration, randomized levels from its pools and rhythms, or the
// packaged levels) and builds its LevelData. The runtime side spawns it (generator, environment, path
// set-up), keeps a window of patterns switched on around the runner, advances the current pattern, counts
// the run's gems and keys and answers how far along the level the runner is.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/seq/Sequence.h"
#include "game/flow/GameEvent.h"
#include "game/levels/LevelData.h"
#include "game/levels/PathNode.h"
#include "game/levels/Pattern.h"
#include "game/levels/PatternData.h"
#include "game/sdk/RemoteGameConfig.h"

class Environment;
class FinishBlock;
class Pawn;
class RailGroup;

class LevelManager : public engine::Component {
    SKYSTILT_OBJECT(LevelManager)
public:
    using ManualLevel = RemoteGameConfig::ManualLevel;
    using ManualLevelProgressionData = RemoteGameConfig::ManualLevelProgressionData;
    using RandomizedLevel = RemoteGameConfig::RandomizedLevel;
    using RandomizedLevelRythm = RemoteGameConfig::RandomizedLevelRythm;
    using FinisherSequence = RemoteGameConfig::FinisherSequence;
    using LevelCallback = std::function<void(LevelData*)>;
    using PatternCallback = std::function<void(PatternData*)>;

    /// Upper bound of patterns in one level (a level asking for more is cut, with a warning).
    static constexpr int MAX_LEVEL_PATTERNS = 64;
    /// Upper bound of the text of one catalogue entry's pattern list or finisher sequence, in characters.
    static constexpr std::size_t MAX_CATALOGUE_TEXT = 4096;

    static inline engine::Ref<LevelManager> instance;

    // ---- Catalogue ----------------------------------------------------------------------------------------
    std::vector<ManualLevel> manualLevels;
    std::vector<ManualLevelProgressionData> manualLevelProgression;
    std::vector<RandomizedLevel> randomizedLevels;
    std::vector<RandomizedLevelRythm> randomizedLevelRythms;
    std::vector<FinisherSequence> finisherSequences;
    int manualLevelCount = 0;
    int manualLevelProgressionCount = 0;
    int randomizedLevelCount = 0;
    int randomizedLevelRythmCount = 0;
    int finisherSequenceCount = 0;
    bool usingDebugManualLevels = false;
    bool usingDebugManualLevelProgression = false;
    bool usingDebugRandomizedLevels = false;
    int tutorialLevelCount = 3;
    int normalLevelCount = 8;
    /// The level to spawn; process-wide, keeps its value until replaced.
    static inline engine::Ref<LevelData> currentLevelData;
    static inline bool currentLevelIsDebug = false;
    bool currentLevelIsTutorial = false;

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

    // ---- Catalogue operations -------------------------------------------------------------------------------

    /// Reads the catalogue from the remote configuration and the game debugger's JSON texts.
    void ParseJsonLevels();
    /// Chooses and builds currentLevelData for Save::gameData.currentLevel.
    engine::Sequence SetCurrentLevelData();
    /// The manual level the progression names for levelIndex (nullptr: none).
    const ManualLevel* ManualLevelExists(int levelIndex) const;
    engine::Sequence ParseManualLevel(ManualLevel manualLevel, LevelCallback callback);
    engine::Sequence ParseLevelString(std::string levelString, LevelCallback callback);
    engine::Sequence GetRandomizedLevel(int levelIndex, LevelCallback callback);
    /// Loads a PatternData by name; the callback gets nullptr (after an error line) when it did not load.
    static engine::Sequence LoadPatternData(std::string patternName, PatternCallback callback);
    /// Main-pattern count for a randomized level index (5 without a qualifying rhythm).
    static int GetRandomizedLevelLength(int levelIndex);
    /// One pattern-type sequence drawn with the shared generator, or "".
    static std::string GetRandomizedLevelSequence();
    /// The finisher sequence for a level index ("" when none qualifies); independent of the shared generator.
    static std::string GetFinisherSequence(int levelIndex);
    /// A ";"-separated name list split into its parts, empty parts kept.
    static std::vector<std::string> SplitNames(const std::string& text);
    /// The distinct, non-empty names the asset store knows, in first-seen order.
    static std::vector<std::string> ValidatePatterns(const std::vector<std::string>& patternNames);
    /// Packaged level key for a level index: "Tutorial_000L" below tutorialLevelCount, else "Level_00NN" cycling.
    std::string PackagedLevelKey(int levelIndex) const;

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

    /// The generator-made LevelData objects are owned here (process-wide, like currentLevelData).
    static LevelData* AdoptLevelData(std::unique_ptr<LevelData> levelData);

private:
    /// Never freed as a whole: static destruction must not run object destructors after the object table.
    static std::vector<std::unique_ptr<LevelData>>& OwnedLevelData();
    bool levelReady = false;

    void UseLevel(LevelData* level, bool debug, const char* logLine);
    engine::Sequence LoadPatternList(std::string levelName, std::string patternList, LevelCallback callback);
    engine::Sequence LoadPackagedLevel(std::string key);
};
