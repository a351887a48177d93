#pragma once
// Base of every full-screen panel under the UI canvas. GameUI opens one screen at a time; opening and
// closing fade the screen's canvas group over real time, so screens fade while the game is paused.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/audio/GameScreenAudio.h"
#include "game/ui/GameScreenType.h"

namespace engine {
class CanvasGroup;
class Transform;
}  // namespace engine

class GameScreen : public engine::Component {
    SKYSTILT_OBJECT(GameScreen)
public:
    GameScreenType type = GameScreenType::MainMenu;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    /// Seconds of the open/close fade.
    float toggleDurration = 0.2f;
    bool playToggleSequence = true;
    /// Tilted by the gyroscope parallax while this screen is current.
    std::vector<engine::Ref<engine::Transform>> paralaxElements;
    /// Open sound and mixer snapshot.
    GameScreenAudio audio;

    virtual void Open();
    virtual void Close();

    bool IsOpen() const { return open; }
    bool IsToggling() const { return toggling; }

    static void Reflect(engine::Reflector<GameScreen>& r);

protected:
    bool open = false;
    bool toggling = false;
    engine::SequenceHandle toggleCoroutine;

private:
    void StopToggle();
    void StartToggle(float target);
    /// Runs on GameUI::instance, so it keeps running while this screen's object is inactive.
    static engine::Sequence ToggleSequence(engine::Ref<GameScreen> screen, float target);
};
