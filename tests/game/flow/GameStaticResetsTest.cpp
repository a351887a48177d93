// The game's process-wide state comes back to its start values through the registered static resets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/StaticResets.h"
#include "game/assets/AssetPreloader.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameDebugger.h"
#include "game/flow/LoadingScene.h"
#include "game/flow/Save.h"
#include "game/flow/SceneInitializer.h"
#include "game/haptics/Vibration.h"
#include "game/levels/LevelManager.h"
#include "game/pickups/InvincibilityPowerUp.h"
#include "game/sdk/GdprManager.h"
#include "game/sdk/Tribbon.h"
#include "game/ui/AudioDebugPanel.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/LocalizationManager.h"

namespace {

using Localization::LocalizationManager;

// Guards against values leaking from one test or engine run into the next. Start values are not
// simply zero or false: Vibration::enabled and SceneInitializer::isLowEndDevice return to true,
// and the launch override level returns to -1, so a reset that only cleared memory would fail
// here.
TEST(GameStaticResets, GameStaticsGoBackToTheirStartValues) {
    // Each row holds a name, a step that moves the state off its start value, and a check that
    // holds only once it is back. The step must make the check false, or the row proves nothing:
    // Save sets level 7 and music off, and its check wants level 0 and music on. A row covers just
    // the members it touches, so a new static member needs both a change and a matching condition.
    // Callbacks count as reset when they are empty, and events when they have no listeners.
    engine::test::ExpectResetsRestore({
        {"Save", [] { Save::gameData.currentLevel = 7, Save::settingsData.musicEnabled = false; },
         [] { return Save::gameData.currentLevel == 0 && Save::settingsData.musicEnabled; }},
        {"GameSaveData", [] { GameSaveData::finisherSequenceOf = [](int) { return std::string("x"); }; },
         [] { return !GameSaveData::finisherSequenceOf; }},
        {"SceneInitializer", [] { SceneInitializer::remotesLoaded = true, SceneInitializer::isLowEndDevice = false; },
         [] { return !SceneInitializer::remotesLoaded && SceneInitializer::isLowEndDevice; }},
        {"LoadingScene", [] { LoadingScene::passed = true, LoadingScene::defaultResWidth = 720; },
         [] { return !LoadingScene::passed && LoadingScene::defaultResWidth == 0; }},
        {"AssetPreloader", [] { AssetPreloader::assetsLoaded = true; }, [] { return !AssetPreloader::assetsLoaded; }},
        {"Vibration", [] { Vibration::enabled = false; }, [] { return Vibration::enabled; }},
        {"EventManager", [] { GameEvents::EventManager::refreshGemCountEvent.AddListener([] {}); },
         [] { return GameEvents::EventManager::refreshGemCountEvent.ListenerCount() == 0; }},
        {"LocalizationManager", [] { LocalizationManager::forcedLanguage = "French"; },
         [] { return LocalizationManager::forcedLanguage.empty(); }},
        {"GdprManager", [] { GdprManager::askedThisRun = true, GdprManager::showConsentPopup = [] {}; },
         [] { return !GdprManager::askedThisRun && !GdprManager::showConsentPopup; }},
        {"GameDebugger", [] { GameDebugger::launchOverrides.level = 4; },
         [] { return GameDebugger::launchOverrides.level == -1; }},
        {"DebugPanel", [] { DebugPanel::fpsEnabled = true; }, [] { return !DebugPanel::fpsEnabled; }},
        {"AudioDebugPanel",
         [] {
             // Indexing the map inserts the "Music" entry, so the check asks for an empty map;
             // putting default values back into the entry would not be enough.
             AudioDebugPanel::mixerGroupStates["Music"] = {-10.0f, true};
         },
         [] { return AudioDebugPanel::mixerGroupStates.empty(); }},
        {"LevelManager", [] { LevelManager::currentLevelIsDebug = true; },
         [] { return !LevelManager::currentLevelIsDebug; }},
        {"Tribbon", [] { Tribbon::initialized = true; }, [] { return !Tribbon::initialized; }},
        {"InvincibilityPowerUp", [] { InvincibilityPowerUp::InvinciblePawns.emplace_back(); },
         [] { return InvincibilityPowerUp::InvinciblePawns.empty(); }},
    });
}

}  // namespace
