#pragma once
// A menu of the UI toolkit, independent of the game's screen manager: opened and closed with an animator or
// an animation sequence, with open and close sounds and mixer snapshots, remembering the menu it came from so
// that Back returns there. A static registry holds every menu found under a parent, the current menu (top of
// the back chain) and the last opened one, and opens and closes menus by name.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/props/AnimationSequence.h"

namespace engine {
class Animator;
class AudioMixerSnapshot;
class Canvas;
class CanvasGroup;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class AudioGroup;

class MenuScreen : public engine::Component {
    SKYSTILT_OBJECT(MenuScreen)
public:
    static constexpr const char* OPEN_TRIGGER = "Open";
    static constexpr const char* CLOSE_TRIGGER = "Close";

    bool autoOpen = false;
    /// When set, showing and hiding switch this canvas instead of the menu's object.
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> description;
    engine::Ref<engine::GameObject> defaultSelectable;
    engine::Ref<MenuScreen> previousMenu;
    bool closePreviousMenu = true;
    bool autoOrder = true;
    engine::Ref<engine::Animator> animator;
    bool resetAlphaOnOpen = true;
    /// Real seconds the close animation takes.
    float closeDuration = 0.24f;
    engine::SequenceHandle closingCoroutine;
    engine::SequenceHandle closeSequenceCoroutine;
    engine::SequenceHandle openSequenceCoroutine;
    bool useAnimationSequence = false;
    AnimationSequence openSequence;
    AnimationSequence closeSequence;
    engine::Ref<AudioGroup> openSound;
    engine::Ref<AudioGroup> closeSound;
    engine::Ref<engine::AudioMixerSnapshot> openSnapshot;
    engine::Ref<engine::AudioMixerSnapshot> closeSnapshot;
    float snapshotTime = 0.0f;
    bool open = false;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    /// The last opened menu (cleared by any close).
    static inline engine::Ref<MenuScreen> activeScreen;
    /// Top of the back chain.
    static inline engine::Ref<MenuScreen> currentMenu;
    static inline std::vector<engine::Ref<MenuScreen>> screens;

    void Awake() override;
    void Start() override;

    virtual void Confirm() {}
    virtual void Cancel() {}
    /// The registered menu of that name becomes activeScreen.
    virtual void SetCurrent(const std::string& menuName);
    virtual void SetCurrent(MenuScreen* targetMenu);
    virtual void Open(bool useAnimation, bool setPreviousMenu);
    virtual void Close(bool useAnimation);
    /// Closes this menu and opens the previous one (after this one's close animation when waiting).
    virtual void Back(bool waitForAnimation);
    /// This menu becomes activeScreen.
    void SetCurrent() { activeScreen = this; }
    /// Hides the menu after `delay` real seconds (closeDuration for 0) unless it is opened meanwhile.
    void TurnOffScreen(float delay);
    bool IsShown() const;

    /// Reflected forms for authored buttons.
    void OpenMenu() { Open(true, true); }
    void CloseMenu() { Close(true); }
    void BackButton() { Back(false); }

    static void SetupMenuScreens(engine::Transform& menuParent);
    static MenuScreen* Open(const std::string& targetMenuName, bool useAnimation);
    /// Keeps Open("Name", flag) on the by-name form (a literal would otherwise convert to the instance Open's bool).
    static MenuScreen* Open(const char* targetMenuName, bool useAnimation) {
        return Open(std::string(targetMenuName), useAnimation);
    }
    static MenuScreen* Open(MenuScreen* targetMenu, bool useAnimation);
    static void OpenPrevious();
    static void Close(const std::string& targetMenuName, bool whipeCurrentMenu, bool useAnimation);
    static void Close(MenuScreen* targetMenu, bool whipeCurrentMenu, bool useAnimation);
    static void CloseAll(bool whipeCurrentMenu, bool useAnimation);
    static MenuScreen* GetByName(const std::string& targetName);
    static bool IsOpen(const std::string& targetMenuName);
    /// The first registered menu of type T; an error line and nullptr when there is none.
    template <class T>
    static T* GetMenuScreen();

    /// Closes the current menu (waiting its close duration in real time), then opens `menu`.
    static engine::Sequence OpenAfterClosedPrevious(engine::Ref<MenuScreen> menu, bool useAnimation,
                                                    bool setPreviousMenu);

    static void Reflect(engine::Reflector<MenuScreen>& r);

private:
    static engine::Component& SequenceHost();
    void ToggleMenu(bool on);
    void FindParts();
    static void ClearCurrentMenu(bool whipeCurrentMenu);
    static engine::Sequence CloseTimer(engine::Ref<MenuScreen> menu, float duration);
};

template <class T>
T* MenuScreen::GetMenuScreen() {
    for (const auto& screen : screens)
        if (T* typed = dynamic_cast<T*>(screen.Get())) return typed;
    engine::Log::Error("No menu screen of the type asked for is registered");
    return nullptr;
}
