#pragma once
// Level-debugging overrides of the game scene: a single pattern repeated, a whole level asset, a level typed as
// a pattern list, catalogue records pasted as JSON text, a fixed environment and fixed skins. All fields are
// empty in the packaged scene, where the debugger changes nothing. The validators check the debug level texts
// against the asset store and log every problem.
//
// Launch options (--pattern, --environment, --skin, --level) are kept process-wide in `launchOverrides` and
// copied into the fields of every game scene's debugger when it is created.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Environment;
class LevelData;
class PatternData;
class PawnSkinData;
class PoleSkinData;

class GameDebugger : public engine::Component {
    SKYSTILT_OBJECT(GameDebugger)
public:
    /// Asset names given on the command line; empty means not given.
    struct LaunchOverrides {
        std::string pattern;
        std::string environment;
        /// A runner skin or a pole skin, by its asset name.
        std::string skin;
        /// Level index to start at (-1: the saved one).
        int level = -1;
    };

    static inline engine::Ref<GameDebugger> instance;
    static LaunchOverrides launchOverrides;

    engine::Ref<PawnSkinData> debugPlayerSkin;
    engine::Ref<PawnSkinData> debugEnemySkin;
    engine::Ref<PoleSkinData> debugPoleSkin;
    engine::Ref<Environment> debugEnvironmentTheme;
    engine::Ref<PatternData> debugPattern;
    engine::Ref<LevelData> debugLevel;
    /// Pattern names separated by ";".
    std::string debugLevelString;
    /// JSON texts of a ManualLevels, ManualLevelProgression and RandomizedLevels object.
    std::string debugManualLevelsJSON;
    std::string debugManualLevelProgressionJSON;
    std::string debugRandomizedLevelsJSON;

    void Awake() override;
    void OnDestroy() override;

    /// Runs the validator of every debug text that is not empty (also when the debugger is created).
    void ValidateDebugLevels();
    void ValidateDebugLevelString();
    void ValidateManualLevelsJSON();
    void ValidateRandomizedLevelsJSON();

    /// The game scene's debugger, or nullptr.
    static GameDebugger* Get() { return instance.Get(); }

    static void Reflect(engine::Reflector<GameDebugger>& r);

private:
    void ApplyLaunchOverrides();
};
