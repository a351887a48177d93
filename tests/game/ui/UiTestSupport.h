/*
 * Builds a complete game UI in code, so that UI tests can run against real screens without loading
 * a scene. BuildUiRig creates the canvas and its screens while inactive, fills in their
 * references, and only then activates them; the fade cover follows the same pattern. The vibration
 * effects and the game manager come last, when the UI is already active. The returned UiRig gives
 * tests direct access to the parts they check.
 */
#pragma once
// A game scene's UI built in code: the six real screens with their labels, a settings block, the screen
// manager, the fade cover and the managers the screens call.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameManager.h"
#include "game/haptics/VibrationEffects.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/GameOverScreen.h"
#include "game/ui/GameUI.h"
#include "game/ui/InGameScreen.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/MainMenuScreen.h"
#include "game/ui/PauseScreen.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/SettingsContent.h"
#include "game/ui/SettingsScreen.h"

namespace ui_test {

// Holds plain pointers and owns nothing: the objects belong to the scene, so a rig must not be
// used after they are destroyed. The pointers are null until BuildUiRig fills them in.
struct UiRig {
    GameUI* ui = nullptr;
    ScreenFade* fade = nullptr;
    engine::CanvasGroup* cover = nullptr;
    GameManager* gameManager = nullptr;
    MainMenuScreen* mainMenu = nullptr;
    InGameScreen* inGame = nullptr;
    GameOverScreen* gameOver = nullptr;
    LevelCompleteScreen* levelComplete = nullptr;
    SettingsScreen* settings = nullptr;
    PauseScreen* pause = nullptr;
    SettingsContent* settingsContent = nullptr;
    engine::Text* mainMenuLevel = nullptr;
    engine::Text* gameOverLevel = nullptr;
    engine::Text* levelCompleteLevel = nullptr;
    engine::Image* soundIcon = nullptr;
    engine::Image* musicIcon = nullptr;
    engine::Image* vibrationIcon = nullptr;

    // Needs a screen whose canvasGroup is set, as AddScreen does; there is no null check.
    float Alpha(const GameScreen* screen) const { return screen->canvasGroup->alpha; }
};

inline engine::Text* AddLabel(engine::GameObject* parent, const std::string& name) {
    return engine::GameObject::Create(name, parent)->AddComponent<engine::Text>();
}

// T must be a component with GameScreen's type and canvasGroup fields. The object's name ends in
// the numeric value of the type, which keeps screens of different types apart. Both fields are set
// after the component is added, so the canvas passed in should still be inactive.
template <class T>
T* AddScreen(engine::GameObject* canvas, GameScreenType type) {
    engine::GameObject* go = engine::GameObject::Create("Screen" + std::to_string(static_cast<int>(type)), canvas);
    T* screen = go->AddComponent<T>();
    screen->type = type;
    screen->canvasGroup = go->AddComponent<engine::CanvasGroup>();
    return screen;
}

inline engine::Image* AddIcon(engine::GameObject* parent, const std::string& name) {
    return engine::GameObject::Create(name, parent)->AddComponent<engine::Image>();
}

/// Builds the UI on the active scene; the game manager enters the main menu at the first frame.
inline UiRig BuildUiRig() {
    UiRig rig;
    // Starts inactive, so the components added below do not become active while their references
    // are still null.
    engine::GameObject* canvas = engine::GameObject::Create("UI", nullptr, false);
    rig.mainMenu = AddScreen<MainMenuScreen>(canvas, GameScreenType::MainMenu);
    rig.mainMenuLevel = AddLabel(&rig.mainMenu->GetGameObject(), "Level");
    rig.mainMenu->levelText = rig.mainMenuLevel;
    rig.inGame = AddScreen<InGameScreen>(canvas, GameScreenType::GamePlay);
    rig.inGame->currentLevelText = AddLabel(&rig.inGame->GetGameObject(), "Current");
    rig.inGame->nextlevelText = AddLabel(&rig.inGame->GetGameObject(), "Next");
    rig.inGame->progressBarFill = AddIcon(&rig.inGame->GetGameObject(), "Fill");
    rig.gameOver = AddScreen<GameOverScreen>(canvas, GameScreenType::GameOver);
    rig.gameOverLevel = AddLabel(&rig.gameOver->GetGameObject(), "Level");
    rig.gameOver->levelText = rig.gameOverLevel;
    rig.levelComplete = AddScreen<LevelCompleteScreen>(canvas, GameScreenType::LevelComplete);
    rig.levelCompleteLevel = AddLabel(&rig.levelComplete->GetGameObject(), "Level");
    rig.levelComplete->levelText = rig.levelCompleteLevel;
    rig.settings = AddScreen<SettingsScreen>(canvas, GameScreenType::Settings);
    engine::GameObject* block = engine::GameObject::Create("SettingsContent", &rig.settings->GetGameObject());
    rig.soundIcon = AddIcon(block, "SoundOn");
    rig.musicIcon = AddIcon(block, "MusicOn");
    rig.vibrationIcon = AddIcon(block, "VibrationOn");
    // The icons are created first and assigned straight after; the settings block wakes up with
    // its three references set because the canvas is still off.
    rig.settingsContent = block->AddComponent<SettingsContent>();
    rig.settingsContent->soundEnabledIcon = rig.soundIcon;
    rig.settingsContent->musicEnabledIcon = rig.musicIcon;
    rig.settingsContent->vibrationEnabledIcon = rig.vibrationIcon;
    rig.pause = AddScreen<PauseScreen>(canvas, GameScreenType::Pause);
    DebugPanel* panel = engine::GameObject::Create("DebugPanel", canvas)->AddComponent<DebugPanel>();
    // Added to the canvas itself once the screens are its children, so they are in place when
    // GameUI becomes active.
    rig.ui = canvas->AddComponent<GameUI>();
    rig.ui->debugPanel = panel;
    // From here on the whole tree is live; a reference assigned after this line would come too
    // late for code that runs on activation.
    canvas->SetActive(true);

    // A root object of its own, outside the canvas, so switching the UI object on or off does not
    // affect the cover. It too stays inactive until its canvas group is assigned.
    engine::GameObject* fadeGo = engine::GameObject::Create("Fade", nullptr, false);
    rig.cover = fadeGo->AddComponent<engine::CanvasGroup>();
    rig.fade = fadeGo->AddComponent<ScreenFade>();
    rig.fade->canvasGroup = rig.cover;
    fadeGo->SetActive(true);

    engine::GameObject::Create("VibrationEffects")->AddComponent<VibrationEffects>();
    // Created active and last, because it starts the main menu and by then needs the screens and
    // the fade to exist.
    rig.gameManager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    return rig;
}

}  // namespace ui_test
