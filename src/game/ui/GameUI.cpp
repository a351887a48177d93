/*
 * Collects the game screens into a type-to-screen list at creation, with all of them hidden, and
 * from then on shows one by opening it and closing the rest. Opening a screen also shifts the old
 * current one into the previous slot, which is what going back relies on. Each frame tilts the
 * current screen's decorative elements from the gyroscope, then fits the canvas scaling to the
 * screen's orientation and turns Escape into a pause. Screens are held by references that can
 * become empty, so lookups and loops test them before use.
 */
#include "game/ui/GameUI.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextSprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraSystem.h"
#include "game/flow/GameManager.h"
#include "game/haptics/VibrationEffects.h"
#include "game/ui/AudioDebugPanel.h"
#include "game/ui/Console.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/GameScreen.h"
#include "game/ui/InGameScreen.h"
#include "game/util/MathExt.h"

// An unset slot gives nullptr as well, so the caller cannot tell a missing clip from an unknown
// type.
engine::AudioClip* GameUI::ButtonSound::Clip(ButtonType buttonType) const {
    switch (buttonType) {
        case ButtonType::Open:
            return openMenuButton.Get();
        case ButtonType::Close:
            return closeMenuButton.Get();
        case ButtonType::PressToStart:
            return pressToStartButton.Get();
        case ButtonType::Claim:
            return claimButton.Get();
    }
    return nullptr;
}

void GameUI::ButtonSound::Reflect(engine::Reflector<ButtonSound>& r) {
    r.Field("openMenuButton", &ButtonSound::openMenuButton);
    r.Field("closeMenuButton", &ButtonSound::closeMenuButton);
    r.Field("pressToStartButton", &ButtonSound::pressToStartButton);
    r.Field("claimButton", &ButtonSound::claimButton);
}

void GameUI::Awake() {
    instance = this;
    // LateUpdate overwrites this scaler field whenever the screen is landscape, so the authored
    // portrait value has to be saved before the first frame.
    if (engine::CanvasScaler* scaler = canvasScaler.Get()) portraitMatchWidthOrHeight = scaler->matchWidthOrHeight;
    screens.clear();
    for (GameScreen* screen : GetGameObject().GetComponentsInChildren<GameScreen>(true)) {
        // Hidden before the duplicate test, so a second screen of the same type is also switched
        // off; since it never enters the list, OpenScreen cannot show it again.
        screen->GetGameObject().SetActive(false);
        // Looks in the list that this loop is still filling, so the first screen found for a type
        // wins.
        if (Screen(screen->type) != nullptr) {
            engine::Log::Error("The UI has a second screen of type {0} ({1}); only the first one is used",
                               static_cast<int>(screen->type), screen->GetGameObject().GetName());
            continue;
        }
        screens.emplace_back(screen->type, engine::Ref<GameScreen>(screen));
    }
    // Cached so that callers reach the run's HUD without a search. It needs the finished list,
    // hence its place after the loop.
    inGameScreen = engine::RefCast<InGameScreen>(engine::Ref<GameScreen>(Screen(GameScreenType::GamePlay)));
    if (!inGameScreen) engine::Log::Warning("The UI has no in-game screen; the progress bar will not show");
    if (engine::Sprite* coin = coinSprite.Get()) engine::TextSprites::Register(COIN_SPRITE_NAME, coin);
}

void GameUI::Start() {
    if (engine::Canvas* c = canvas.Get()) {
        // Without a camera system the canvas keeps the camera it was authored with.
        if (CameraSystem* cameras = CameraSystem::instance.Get()) c->worldCamera = cameras->uiCamera;
        c->planeDistance = CANVAS_PLANE_DISTANCE;
    }
    const engine::Vector3 rate = engine::Input::gyro.rotationRateUnbiased;
    curGyroAngles2D = {rate.x, rate.y, 0.0f};
}

void GameUI::Update() {
    if (::DebugPanel* panel = debugPanel.Get()) panel->DebugUpdate();
    UpdateParallax();
}

void GameUI::UpdateParallax() {
    if (!engine::Input::IsGyroSupported()) return;
    const engine::Vector3 rate = engine::Input::gyro.rotationRateUnbiased;
    const engine::Vector3 target{rate.x * GYRO_GAIN, rate.y * GYRO_GAIN, 0.0f};
    // An exponential follow: at 60 frames a second the factor is about 0.083, so a steady rate of
    // 1 (target 5 degrees) moves the angle from 0 to about 0.42 in the first frame and by less in
    // each later one.
    curGyroAngles2D = engine::Vector3::Lerp(curGyroAngles2D, target, engine::Time::deltaTime * GYRO_SMOOTHING);
    // The limit applies to the rotation only, not to the stored angles: a steady rate of 3 smooths
    // towards 15 degrees but is shown as 10.
    const engine::Quaternion rotation =
        MathExt::ClampRotation(engine::Quaternion::Euler(curGyroAngles2D), {GYRO_MAX_TILT, GYRO_MAX_TILT, 0.0f})
            .Normalized();
    // Only the current screen's elements turn; those of other screens keep their last rotation
    // until their screen is current again.
    if (GameScreen* current = currentGameScreen.Get())
        for (const engine::Ref<engine::Transform>& element : current->paralaxElements)
            if (engine::Transform* t = element.Get()) t->SetLocalRotation(rotation);
}

void GameUI::LateUpdate() {
    // A square screen counts as landscape.
    isPortraitMode = engine::Screen::width < engine::Screen::height;
    if (engine::CanvasScaler* scaler = canvasScaler.Get())
        scaler->matchWidthOrHeight = isPortraitMode ? portraitMatchWidthOrHeight : LANDSCAPE_MATCH_WIDTH_OR_HEIGHT;
    // Escape belongs to the developer console while it has the keyboard.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !Kelvaro::Console::HasKeyboard())
        if (GameManager* gm = GameManager::instance.Get()) gm->Pause();
}

// Repeating the current type returns before the previous screen is touched, so a double press does
// not lose the way back.
void GameUI::OpenScreen(GameScreenType screenType) {
    GameScreen* current = currentGameScreen.Get();
    if (current != nullptr && current->type == screenType) return;
    previousGameScreen = currentGameScreen;
    // By index: a screen's Open or Close does not change the list, but it may destroy screens.
    for (std::size_t i = 0; i < screens.size(); ++i) {
        // Looked up afresh on each pass, because an earlier Open or Close may have destroyed this
        // screen.
        GameScreen* screen = screens[i].second.Get();
        if (screen == nullptr) continue;
        if (screens[i].first == screenType) {
            // Set before Open runs, so code called from Open already sees the new screen as
            // current.
            currentGameScreen = screen;
            screen->Open();
        } else {
            // Every other screen is closed, not just the one that was current, so Close has to
            // cope with a screen that is already closed. Calls follow list order, so the new
            // screen may open before the old one closes.
            screen->Close();
        }
    }
}

// Going back is itself an OpenScreen, so the two slots swap: after GamePlay then Pause, the first
// call returns to GamePlay and a second one to Pause.
void GameUI::OpenPreviousScreen() {
    if (GameScreen* previous = previousGameScreen.Get()) OpenScreen(previous->type);
}

void GameUI::PlayOnUiSource(engine::AudioClip* clip) {
    if (engine::AudioSource* source = audioSource.Get(); source != nullptr && clip != nullptr)
        source->PlayOneShot(clip);
}

void GameUI::ClickFeedback() {
    PlayOnUiSource(clickSoundClip.Get());
    if (VibrationEffects* effects = VibrationEffects::instance.Get()) effects->UiClickFeedback();
}

void GameUI::ClickFeedback(ButtonSound::ButtonType buttonType) {
    // The reflected form casts any integer to the enum, so the range is tested here. A number
    // outside 0 to 3 makes no sound but still gives the haptic tick.
    const bool known = buttonType >= ButtonSound::ButtonType::Open && buttonType <= ButtonSound::ButtonType::Claim;
    // A typed button without its own clip falls back to the plain click.
    if (known) SoundManager::PlayButtonSound(buttonSound.Clip(buttonType));
    if (VibrationEffects* effects = VibrationEffects::instance.Get()) effects->UiClickFeedback();
}

bool GameUI::IsPointerOverUI() {
    const engine::EventSystem* events = engine::EventSystem::Current();
    // With no event system nothing can block the pointer, so the touch goes to the game.
    if (events == nullptr) return false;
    if (engine::Input::TouchCount() > 0) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        // A touch that has ended or was cancelled is not tested by its finger; the answer then
        // comes from the mouse pointer below.
        const bool held = touch.phase == engine::TouchPhase::Began || touch.phase == engine::TouchPhase::Moved ||
                          touch.phase == engine::TouchPhase::Stationary;
        if (held && events->IsPointerOverUI(touch.fingerId)) return true;
        // The mouse at the finger's point has the same answer: no second hit test.
        if (held && touch.position == engine::Vector2{engine::Input::mousePosition.x, engine::Input::mousePosition.y})
            return false;
    }
    return events->IsPointerOverUI();
}

::DebugPanel* GameUI::DebugPanel() const { return debugPanel.Get(); }
::AudioDebugPanel* GameUI::AudioDebugPanel() const { return audioDebugPanel.Get(); }

engine::AudioSource* GameUI::AudioSource() const { return audioSource.Get(); }

engine::Canvas* GameUI::Canvas() const { return canvas.Get(); }

GameScreen* GameUI::CurrentGameScreen() const { return currentGameScreen.Get(); }

GameScreen* GameUI::PreviousGameScreen() const { return previousGameScreen.Get(); }

InGameScreen* GameUI::GetInGameScreen() const { return inGameScreen.Get(); }

GameScreen* GameUI::Screen(GameScreenType screenType) const {
    // The first entry of the type decides: if its screen has been destroyed the result is nullptr,
    // the same as for a type that was never collected.
    for (const auto& [type, screen] : screens)
        if (type == screenType) return screen.Get();
    return nullptr;
}

void GameUI::Reflect(engine::Reflector<GameUI>& r) {
    r.Base<engine::Component>();
    r.Field("canvas", &GameUI::canvas);
    r.Field("screenHolder", &GameUI::screenHolder);
    r.Field("canvasRect", &GameUI::canvasRect);
    r.Field("canvasScaler", &GameUI::canvasScaler);
    r.Field("debugPanel", &GameUI::debugPanel);
    r.Field("audioDebugPanel", &GameUI::audioDebugPanel);
    r.Field("audioSource", &GameUI::audioSource);
    r.Field("clickSoundClip", &GameUI::clickSoundClip);
    r.Field("buttonSound", &GameUI::buttonSound);
    r.Field("coinSprite", &GameUI::coinSprite);
    r.Method("OpenPreviousScreen", &GameUI::OpenPreviousScreen);
    // The cast picks the overload without parameters. The typed click is registered under its own
    // name with a plain int.
    r.Method("ClickFeedback", static_cast<void (GameUI::*)()>(&GameUI::ClickFeedback));
    r.Method("TypedClickFeedback", &GameUI::TypedClickFeedback);
}

SKYSTILT_REGISTER_TYPE(GameUI)
