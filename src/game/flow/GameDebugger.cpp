/*
 * Fills the debug fields from the launch options and checks the debug level texts against the
 * asset store. Awake drives both: ApplyLaunchOverrides loads the named assets over the authored
 * fields, then ValidateDebugLevels runs the validators. These share one path: ParseRecord reads
 * the JSON texts, AppendNames gathers pattern names into one list, and MissingNames finds those
 * the store lacks. Problems are logged and do not stop the scene. The static launchOverrides and
 * instance are shared by all debuggers.
 */
#include "game/flow/GameDebugger.h"

#include <algorithm>
#include <set>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "game/assets/AssetManager.h"
#include "game/flow/Save.h"
#include "game/levels/Environment.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PatternData.h"
#include "game/pawn/PawnSkinData.h"
#include "game/pawn/PoleSkinData.h"
#include "game/sdk/RemoteGameConfig.h"

namespace {

// Adds to names without clearing it, so one list can collect the patterns of many records before a
// single lookup.
void AppendNames(const std::string& list, std::vector<std::string>& names) {
    for (std::string& name : LevelManager::SplitNames(list)) names.push_back(std::move(name));
}

/// The names that are not empty and that the asset store does not know, each once, in first-seen order.
std::vector<std::string> MissingNames(const std::vector<std::string>& names) {
    // ValidatePatterns gives back the names it knows, and what is left over is missing. If only
    // "A" is found, the list A, empty, B, B yields just B.
    const std::vector<std::string> found = LevelManager::ValidatePatterns(names);
    std::vector<std::string> missing;
    for (const std::string& name : names) {
        if (name.empty() || std::find(found.begin(), found.end(), name) != found.end()) continue;
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
    }
    return missing;
}

std::string Shown(const std::string& text) { return engine::AssetStore::DisplayKey(text); }

/// Parses a debug JSON text into a record; false (logged) when it is not a JSON object.
template <class Record>
bool ParseRecord(const std::string& text, const char* what, Record& out) {
    // The false argument makes the parser return a discarded value for malformed text instead of
    // throwing, so a typo ends in the log.
    const engine::Json doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("{0} is not a JSON object; nothing to validate", what);
        return false;
    }
    engine::RecordJson::Read(doc, out, what);
    return true;
}

/// Loads a data asset of type T by name for a launch option; nullptr (logged) when there is none.
template <class T>
T* LoadNamed(const std::string& name, const char* option, const char* kind) {
    // Checked up front so that an unknown name and an asset of the wrong type get different
    // messages.
    if (!AssetManager::ResourceKeyExists(name)) {
        engine::Log::Error("{0}: there is no {1} named '{2}'; the option is ignored", option, kind, Shown(name));
        return nullptr;
    }
    std::string problem;
    engine::Object* loaded = AssetManager::Store().LoadSync(name, problem);
    T* asset = dynamic_cast<T*>(loaded);
    if (asset == nullptr)
        engine::Log::Error("{0}: '{1}' is not a {2}; the option is ignored", option, Shown(name), kind);
    return asset;
}

}  // namespace

GameDebugger::LaunchOverrides GameDebugger::launchOverrides;

void GameDebugger::Awake() {
    instance = this;
    ApplyLaunchOverrides();
    // Authored debug texts are checked as the scene loads, so a typo shows in the log before the level spawns.
    ValidateDebugLevels();
}

void GameDebugger::OnDestroy() {
    // Clears instance only if it still points here; a debugger that woke later may have taken it
    // over and must keep it.
    if (instance.Get() == this) instance = nullptr;
}

// The asset options stay in launchOverrides and so apply to later debuggers too. An option that
// fails to load leaves the authored field as it was.
void GameDebugger::ApplyLaunchOverrides() {
    LaunchOverrides& launch = launchOverrides;
    if (!launch.pattern.empty())
        if (PatternData* pattern = LoadNamed<PatternData>(launch.pattern, "--pattern", "pattern"))
            debugPattern = pattern;
    if (!launch.environment.empty())
        if (Environment* environment = LoadNamed<Environment>(launch.environment, "--environment", "environment"))
            debugEnvironmentTheme = environment;
    if (!launch.skin.empty()) {
        // Loaded as a plain DataAsset because one option serves both skin kinds; the casts below
        // pick the field. debugEnemySkin is not set from here.
        if (engine::DataAsset* skin = LoadNamed<engine::DataAsset>(launch.skin, "--skin", "skin")) {
            if (auto* pawnSkin = dynamic_cast<PawnSkinData*>(skin))
                debugPlayerSkin = pawnSkin;
            else if (auto* poleSkin = dynamic_cast<PoleSkinData*>(skin))
                debugPoleSkin = poleSkin;
            else
                engine::Log::Error("--skin: '{0}' is neither a runner nor a pole skin; the option is ignored",
                                   Shown(launch.skin));
        }
    }
    // The level index is a starting point, not an override: it is applied once and saved, so finishing the
    // level still moves on to the next one.
    if (launch.level >= 0) {
        Save::gameData.currentLevel = launch.level;
        Save::gameData.Save();
        engine::Log::Info("[Debug] Starting at level index {0}", launch.level);
        // A negative value means no level was asked for. Without this reset the next debugger's
        // Awake would set the saved progress back to the launch level.
        launch.level = -1;
    }
}

// The progression text has no call here: it is checked inside ValidateManualLevelsJSON, which
// holds the ids it refers to.
void GameDebugger::ValidateDebugLevels() {
    if (!debugLevelString.empty()) ValidateDebugLevelString();
    if (!debugManualLevelsJSON.empty()) ValidateManualLevelsJSON();
    if (!debugRandomizedLevelsJSON.empty()) ValidateRandomizedLevelsJSON();
}

void GameDebugger::ValidateDebugLevelString() {
    std::vector<std::string> names;
    AppendNames(debugLevelString, names);
    const std::vector<std::string> missing = MissingNames(names);
    if (missing.empty()) {
        engine::Log::Info("All debug level patterns were found!");
        return;
    }
    for (const std::string& name : missing) engine::Log::Error("Debug level pattern not found (" + Shown(name) + ")");
}

void GameDebugger::ValidateManualLevelsJSON() {
    RemoteGameConfig::ManualLevels levels;
    if (!ParseRecord(debugManualLevelsJSON, "debugManualLevelsJSON", levels)) return;
    // Outlives the loop because the progression check below looks its ids up here.
    std::set<std::string> ids;
    std::vector<std::string> names;
    for (const RemoteGameConfig::ManualLevel& level : levels.manualLevels) {
        // insert reports false for an id already present. The repeated level is logged, but its
        // names are still checked.
        if (!ids.insert(level.i).second) engine::Log::Error("Duplicate manual level found (" + Shown(level.i) + ")");
        AppendNames(level.p, names);
    }
    const std::vector<std::string> missing = MissingNames(names);
    if (missing.empty())
        engine::Log::Info("All debug manual level patterns were found!");
    else
        for (const std::string& name : missing)
            engine::Log::Error("Debug manual level pattern not found (" + Shown(name) + ")");

    // Reached whether or not patterns were missing; an empty progression text is allowed.
    if (debugManualLevelProgressionJSON.empty()) return;
    RemoteGameConfig::ManualLevelProgression progression;
    if (!ParseRecord(debugManualLevelProgressionJSON, "debugManualLevelProgressionJSON", progression)) return;
    // Checks one way only: an entry must match a known level, but a level without an entry is not
    // reported.
    for (const RemoteGameConfig::ManualLevelProgressionData& entry : progression.manualLevelProgression)
        if (ids.count(entry.i) == 0)
            engine::Log::Error("Debug manual level progression level id not found (" + Shown(entry.i) + ")");
}

void GameDebugger::ValidateRandomizedLevelsJSON() {
    RemoteGameConfig::RandomizedLevels levels;
    if (!ParseRecord(debugRandomizedLevelsJSON, "debugRandomizedLevelsJSON", levels)) return;
    std::set<int> unlocks;
    std::vector<std::string> names;
    for (const RemoteGameConfig::RandomizedLevel& entry : levels.randomizedLevels) {
        if (!unlocks.insert(entry.u).second)
            engine::Log::Error("Duplicate randomized level unlocked at found ({0})", entry.u);
        // The three lists are merged, so a name missing from several of them is logged once,
        // without saying which list it came from.
        AppendNames(entry.s, names);
        AppendNames(entry.m, names);
        AppendNames(entry.e, names);
    }
    const std::vector<std::string> missing = MissingNames(names);
    if (missing.empty()) {
        engine::Log::Info("All debug randomized level patterns were found!");
        return;
    }
    for (const std::string& name : missing)
        engine::Log::Error("Debug randomized level pattern not found (" + Shown(name) + ")");
}

void GameDebugger::Reflect(engine::Reflector<GameDebugger>& r) {
    r.Base<engine::Component>();
    r.Field("debugPlayerSkin", &GameDebugger::debugPlayerSkin);
    r.Field("debugEnemySkin", &GameDebugger::debugEnemySkin);
    r.Field("debugPoleSkin", &GameDebugger::debugPoleSkin);
    r.Field("debugEnvironmentTheme", &GameDebugger::debugEnvironmentTheme);
    r.Field("debugPattern", &GameDebugger::debugPattern);
    r.Field("debugLevel", &GameDebugger::debugLevel);
    r.Field("debugLevelString", &GameDebugger::debugLevelString);
    r.Field("debugManualLevelsJSON", &GameDebugger::debugManualLevelsJSON);
    r.Field("debugManualLevelProgressionJSON", &GameDebugger::debugManualLevelProgressionJSON);
    r.Field("debugRandomizedLevelsJSON", &GameDebugger::debugRandomizedLevelsJSON);
    r.Method("ValidateDebugLevels", &GameDebugger::ValidateDebugLevels);
}

SKYSTILT_REGISTER_TYPE(GameDebugger)

namespace {
// Returns both statics to their starting state, so launch options and the last debugger don't
// carry over a reset.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "GameDebugger", [] {
    GameDebugger::instance = nullptr;
    GameDebugger::launchOverrides = GameDebugger::LaunchOverrides();
});
}  // namespace
