/*
 * Checks that a level holds enough patterns for its type, lists its fields for the engine's
 * reflection, and registers a reset that clears the level manager's process-wide level and debug
 * flag.
 */
#include "game/levels/LevelData.h"

#include "engine/core/StaticResets.h"
#include "game/levels/Environment.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PatternData.h"
#include "game/pawn/PawnSkinData.h"
#include "game/pawn/PoleSkinData.h"

// Stops at the first problem found and writes the text only then; on success the caller's string
// is left as it was.
bool LevelData::Validate(std::string& problem) {
    if (levelType == LevelType::Manual) {
        if (manualPatterns.size() < 2) {
            problem = "a manual level needs at least two patterns";
            return false;
        }
        for (std::size_t i = 0; i < manualPatterns.size(); ++i) {
            // LevelCatalogue keeps an empty slot for a manual pattern that failed to load, so the
            // size test alone would let such a level pass.
            if (!manualPatterns[i]) {
                problem = "manualPatterns[" + std::to_string(i) + "] is not set";
                return false;
            }
        }
    } else if (startPatterns.empty() || endPatterns.empty() || mainPatterns.empty()) {
        problem = "a randomized level needs start, main and end patterns";
        return false;
    }
    return true;
}

void LevelData::Reflect(engine::Reflector<LevelData>& r) {
    r.Base<engine::DataAsset>();
    r.Field("playerSkin", &LevelData::playerSkin);
    r.Field("enemySkin", &LevelData::enemySkin);
    r.Field("poleSkin", &LevelData::poleSkin);
    r.Field("environmentTheme", &LevelData::environmentTheme);
    r.Field("levelType", &LevelData::levelType);
    r.Field("finisherSequence", &LevelData::finisherSequence);
    r.Field("manualPatterns", &LevelData::manualPatterns);
    r.Field("levelLength", &LevelData::levelLength);
    r.Field("uniquePatterns", &LevelData::uniquePatterns);
    r.Field("patternSequence", &LevelData::patternSequence);
    r.Field("startPatterns", &LevelData::startPatterns);
    r.Field("mainPatterns", &LevelData::mainPatterns);
    r.Field("endPatterns", &LevelData::endPatterns);
}

SKYSTILT_REGISTER_TYPE(LevelData)

namespace {
// The level being played, which the level manager keeps for the whole process.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "LevelManager", [] {
    // Both are cleared together, since the flag describes that level.
    LevelManager::currentLevelData = nullptr;
    LevelManager::currentLevelIsDebug = false;
});
}  // namespace
