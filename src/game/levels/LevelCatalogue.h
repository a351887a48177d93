#pragma once
// The level catalogue: which level a level index plays and how its LevelData is built. It reads the manual
// levels, their progression, the randomized pools and rhythms and the finisher sequences from the remote
// configuration (or the game debugger's JSON texts), and chooses between debug overrides, manual levels,
// randomized levels and the packaged levels.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/levels/LevelData.h"
#include "game/levels/PatternData.h"
#include "game/sdk/RemoteGameConfig.h"

class LevelCatalogue {
public:
    using ManualLevel = RemoteGameConfig::ManualLevel;
    using ManualLevelProgressionData = RemoteGameConfig::ManualLevelProgressionData;
    using RandomizedLevel = RemoteGameConfig::RandomizedLevel;
    using RandomizedLevelRythm = RemoteGameConfig::RandomizedLevelRythm;
    using FinisherSequence = RemoteGameConfig::FinisherSequence;
    using LevelCallback = std::function<void(LevelData*)>;
    using PatternCallback = std::function<void(PatternData*)>;

    /// How many packaged tutorial levels come first, and how many packaged levels cycle after them.
    struct LevelCounts {
        int tutorialLevelCount = 0;
        int normalLevelCount = 0;
    };

    /// Upper bound of patterns in one level (a level asking for more is cut, with a warning).
    static constexpr int MAX_LEVEL_PATTERNS = 64;
    /// Upper bound of the text of one catalogue entry's pattern list or finisher sequence, in characters.
    static constexpr std::size_t MAX_CATALOGUE_TEXT = 4096;

    /// The catalogue the static look-ups read (nullptr: none live; they read the remote configuration then).
    static inline const LevelCatalogue* (*liveCatalogue)() = nullptr;

    /// The level choice's sequences stop when `owner` is destroyed.
    explicit LevelCatalogue(engine::Object* owner) : owner(owner) {}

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
    /// The level to spawn; process-wide, keeps its value until replaced.
    static inline engine::Ref<LevelData> currentLevelData;
    static inline bool currentLevelIsDebug = false;
    bool currentLevelIsTutorial = false;

    /// Reads the catalogue from the remote configuration and the game debugger's JSON texts.
    void ParseJsonLevels();
    /// Chooses and builds currentLevelData for Save::gameData.currentLevel.
    engine::Sequence SetCurrentLevelData(LevelCounts counts);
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
    /// Packaged level key for a level index: "Tutorial_000L" below the tutorial count, else "Level_00NN" cycling.
    static std::string PackagedLevelKey(int levelIndex, LevelCounts counts);

    /// The generator-made LevelData objects are owned here (process-wide, like currentLevelData).
    static LevelData* AdoptLevelData(std::unique_ptr<LevelData> levelData);

private:
    /// Never freed as a whole: static destruction must not run object destructors after the object table.
    static std::vector<std::unique_ptr<LevelData>>& OwnedLevelData();
    static void UseLevel(LevelData* level, bool debug, const char* logLine);
    engine::Sequence LoadPatternList(std::string levelName, std::string patternList, LevelCallback callback);
    static engine::Sequence LoadPackagedLevel(std::string key);

    engine::Object* owner;
};
