#pragma once
// The screen manager on the UI canvas: collects the screens below it when created and keeps exactly one of them
// current. Also owns the shared button feedback (click sound and haptic tick), the pointer-over-UI test of the
// touch controls, the gyroscope parallax of decorative elements and the Escape-key pause.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "game/ui/GameScreenType.h"

namespace engine {
class AudioClip;
class AudioSource;
class Canvas;
class CanvasScaler;
class RectTransform;
class Sprite;
class Transform;
}  // namespace engine

class AudioDebugPanel;
class DebugPanel;
class GameScreen;
class InGameScreen;

class GameUI : public engine::Component {
    SKYSTILT_OBJECT(GameUI)
public:
    /// The four typed button sounds.
    struct ButtonSound {
        enum class ButtonType : int32_t { Open = 0, Close = 1, PressToStart = 2, Claim = 3 };
        engine::Ref<engine::AudioClip> openMenuButton;
        engine::Ref<engine::AudioClip> closeMenuButton;
        engine::Ref<engine::AudioClip> pressToStartButton;
        engine::Ref<engine::AudioClip> claimButton;
        /// The clip of a type; nullptr for any other value.
        engine::AudioClip* Clip(ButtonType buttonType) const;
        static void Reflect(engine::Reflector<ButtonSound>& r);
    };

    /// Parallax gain: degrees of tilt per unit of rotation rate.
    static constexpr float GYRO_GAIN = 5.0f;
    /// Per second: how fast the smoothed parallax angles follow.
    static constexpr float GYRO_SMOOTHING = 5.0f;
    /// Largest parallax tilt about x and y, degrees.
    static constexpr float GYRO_MAX_TILT = 10.0f;
    static constexpr float CANVAS_PLANE_DISTANCE = 30.0f;
    static constexpr const char* COIN_SPRITE_NAME = "Coin";

    static inline engine::Ref<GameUI> instance;
    /// The screen is taller than wide; refreshed every frame.
    static inline bool isPortraitMode = true;

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Transform> screenHolder;
    engine::Ref<engine::RectTransform> canvasRect;
    engine::Ref<engine::CanvasScaler> canvasScaler;
    engine::Ref<::DebugPanel> debugPanel;
    engine::Ref<::AudioDebugPanel> audioDebugPanel;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioClip> clickSoundClip;
    ButtonSound buttonSound;
    /// Drawn by texts as <sprite="Coin"> (the gem counters).
    engine::Ref<engine::Sprite> coinSprite;
    engine::Vector3 curGyroAngles2D;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    /// Makes the screen of that type current and closes every other one; a type with no screen closes all of
    /// them and leaves the current one as it was. Opening the current screen does nothing.
    void OpenScreen(GameScreenType screenType);
    /// Returns to the screen that was current before the last OpenScreen.
    void OpenPreviousScreen();
    /// The plain click: the click sound (when set) and a haptic tick.
    void ClickFeedback();
    /// A typed click: that type's sound, then a haptic tick.
    void ClickFeedback(ButtonSound::ButtonType buttonType);
    /// Reflected form of the typed click (the ButtonType number).
    void TypedClickFeedback(int buttonType) { ClickFeedback(static_cast<ButtonSound::ButtonType>(buttonType)); }

    /// Whether the first touch (or, without touches, the mouse pointer) is over a blocking UI element.
    static bool IsPointerOverUI();

    ::DebugPanel* DebugPanel() const;
    ::AudioDebugPanel* AudioDebugPanel() const;
    engine::AudioSource* AudioSource() const;
    engine::Canvas* Canvas() const;
    GameScreen* CurrentGameScreen() const;
    GameScreen* PreviousGameScreen() const;
    InGameScreen* GetInGameScreen() const;
    GameScreen* Screen(GameScreenType screenType) const;
    /// The screens in the order they were collected.
    const std::vector<std::pair<GameScreenType, engine::Ref<GameScreen>>>& Screens() const { return screens; }

    static void Reflect(engine::Reflector<GameUI>& r);

private:
    void PlayOnUiSource(engine::AudioClip* clip);
    void UpdateParallax();

    std::vector<std::pair<GameScreenType, engine::Ref<GameScreen>>> screens;
    engine::Ref<GameScreen> currentGameScreen;
    engine::Ref<GameScreen> previousGameScreen;
    engine::Ref<InGameScreen> inGameScreen;
};
