#include "game/ui/GameUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/GameScreen.h"

void GameUI::Awake() {
    instance = this;
    screens.clear();
    for (GameScreen* screen : GetGameObject().GetComponentsInChildren<GameScreen>(true)) {
        screen->GetGameObject().SetActive(false);
        if (Screen(screen->type) != nullptr) {
            engine::Log::Error("The UI has a second screen of type {0} ({1}); only the first one is used",
                               static_cast<int>(screen->type), screen->GetGameObject().GetName());
            continue;
        }
        screens.emplace_back(screen->type, engine::Ref<GameScreen>(screen));
    }
}

::DebugPanel* GameUI::DebugPanel() const { return debugPanel.Get(); }

GameScreen* GameUI::CurrentGameScreen() const { return currentGameScreen.Get(); }

GameScreen* GameUI::PreviousGameScreen() const { return previousGameScreen.Get(); }

GameScreen* GameUI::Screen(GameScreenType screenType) const {
    for (const auto& [type, screen] : screens)
        if (type == screenType) return screen.Get();
    return nullptr;
}

void GameUI::OpenScreen(GameScreenType screenType) {
    GameScreen* current = currentGameScreen.Get();
    if (current != nullptr && current->type == screenType) return;
    previousGameScreen = currentGameScreen;
    // By index: a screen's Open or Close may not change the list, but it may destroy screens.
    for (std::size_t i = 0; i < screens.size(); ++i) {
        GameScreen* screen = screens[i].second.Get();
        if (screen == nullptr) continue;
        if (screens[i].first == screenType) {
            currentGameScreen = screen;
            screen->Open();
        } else {
            screen->Close();
        }
    }
}

void GameUI::Reflect(engine::Reflector<GameUI>& r) {
    r.Base<engine::Component>();
    r.Field("debugPanel", &GameUI::debugPanel);
}

SKYSTILT_REGISTER_TYPE(GameUI)
