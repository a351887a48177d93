#pragma once
// The screen manager on the UI canvas: collects the screens below it when created and keeps exactly one
// of them current.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ui/GameScreenType.h"

#include <utility>
#include <vector>

class DebugPanel;
class GameScreen;

class GameUI : public engine::Component {
    SKYSTILT_OBJECT(GameUI)
public:
    static inline engine::Ref<GameUI> instance;

    engine::Ref<::DebugPanel> debugPanel;

    void Awake() override;

    /// Makes the screen of that type current and closes every other one; a type with no screen closes all
    /// of them and leaves the current one as it was.
    void OpenScreen(GameScreenType screenType);

    ::DebugPanel* DebugPanel() const;
    GameScreen* CurrentGameScreen() const;
    GameScreen* PreviousGameScreen() const;
    GameScreen* Screen(GameScreenType screenType) const;
    /// The screens in the order they were collected.
    const std::vector<std::pair<GameScreenType, engine::Ref<GameScreen>>>& Screens() const { return screens; }

    static void Reflect(engine::Reflector<GameUI>& r);

private:
    std::vector<std::pair<GameScreenType, engine::Ref<GameScreen>>> screens;
    engine::Ref<GameScreen> currentGameScreen;
    engine::Ref<GameScreen> previousGameScreen;
};
