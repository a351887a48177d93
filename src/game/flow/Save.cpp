/*
 * Registers a static reset that replaces both live records with newly constructed ones.
 */
#include "game/flow/Save.h"

#include "engine/core/StaticResets.h"

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "Save", [] {
    Save::gameData = GameSaveData();
    Save::settingsData = SettingsSaveData();
});
}  // namespace
