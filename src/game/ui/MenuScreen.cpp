/*
 * Takes menus through opening and closing and keeps the chain that Back follows. Open shows the
 * menu first, then starts its sound, snapshot and animation and links it into the chain. Close
 * clears the open flag at once, but with an animator the menu stays visible until a timer hides
 * it. That timer reads the flag again at its end, so a menu reopened meanwhile stays up. The
 * static calls find menus in the registry, which SetupMenuScreens has to fill first, and pass the
 * work to the menu's own methods.
 */
#include "game/ui/MenuScreen.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/audio/Audio.h"
#include "game/audio/AudioGroup.h"
#include "game/ui/GameUI.h"

// Fills only the references that are still empty, so authored ones win and the second call from
// Open changes nothing already found.
void MenuScreen::FindParts() {
    if (!animator) animator = GetGameObject().GetComponent<engine::Animator>();
    if (!canvasGroup) canvasGroup = GetGameObject().GetComponent<engine::CanvasGroup>();
}

// Only the canvas is switched off here, not the object, so Start still runs and can open an
// autoOpen menu.
void MenuScreen::Awake() {
    FindParts();
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(false);
}

void MenuScreen::Start() {
    if (autoOpen) Open(true, true);
}

// This can differ from the open flag: during a close animation open is already false while the
// menu is still shown.
bool MenuScreen::IsShown() const {
    if (const engine::Canvas* c = canvas.Get()) return c->IsEnabled();
    return GetGameObject().ActiveSelf();
}

void MenuScreen::ToggleMenu(bool on) {
    if (engine::Canvas* c = canvas.Get())
        c->SetEnabled(on);
    else
        GetGameObject().SetActive(on);
}

// Changes activeScreen alone; nothing is opened and currentMenu stays. An unknown name leaves
// activeScreen null.
void MenuScreen::SetCurrent(const std::string& menuName) { activeScreen = GetByName(menuName); }

void MenuScreen::SetCurrent(MenuScreen* targetMenu) { activeScreen = targetMenu; }

void MenuScreen::Open(bool useAnimation, bool setPreviousMenu) {
    if (open) return;
    // Showing comes first because the sequence below is started only on an object that is active
    // in the hierarchy.
    ToggleMenu(true);
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->interactable = group->blocksRaycasts = true;
    open = true;
    activeScreen = this;
    if (defaultSelectable)
        if (engine::EventSystem* events = engine::EventSystem::Current()) events->SetSelected(defaultSelectable.Get());
    if (AudioGroup* sound = openSound.Get()) Audio::PlayClip(sound, 1.0f, 1.0f);
    if (engine::AudioMixerSnapshot* snapshot = openSnapshot.Get()) snapshot->TransitionTo(snapshotTime);
    FindParts();
    if (resetAlphaOnOpen)
        if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = 0.0f;
    if (useAnimation) {
        if (useAnimationSequence) {
            // The menu's own object may be active under an inactive parent; then the sequence is
            // skipped, though the menu still counts as open.
            if (GetGameObject().ActiveInHierarchy())
                openSequenceCoroutine = engine::StartSequence(*this, openSequence.StartAnimation());
        } else if (engine::Animator* a = animator.Get()) {
            a->SetTrigger(OPEN_TRIGGER);
        }
    }
    if (autoOrder) {
        // A menu reopened while it is still the current one keeps its previous menu: recording itself would
        // close it again at once and make Back return to it.
        if (setPreviousMenu && currentMenu.Get() != this) previousMenu = currentMenu;
        currentMenu = this;
    }
    // With A current, opening B records A as B's previous menu and then closes A here. The test
    // against this keeps a menu linked to itself from closing as it opens.
    if (closePreviousMenu && previousMenu && previousMenu.Get() != this) previousMenu->Close(true);
}

void MenuScreen::Close(bool useAnimation) {
    // A menu that is already closed, or inactive in the hierarchy, is left as it is: no sound, no
    // snapshot and no change to activeScreen.
    if (!open || !GetGameObject().ActiveInHierarchy()) return;
    // Drops a hide timer left from an earlier close, so only the one started by this close can
    // run.
    if (closingCoroutine) engine::StopSequence(closingCoroutine);
    closingCoroutine = {};
    // A menu fading out lets the pointer through to what lies under it.
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->interactable = group->blocksRaycasts = false;
    open = false;
    activeScreen = nullptr;
    if (AudioGroup* sound = closeSound.Get()) Audio::PlayClip(sound, 1.0f, 1.0f);
    if (engine::AudioMixerSnapshot* snapshot = closeSnapshot.Get()) snapshot->TransitionTo(snapshotTime);
    if (useAnimation && useAnimationSequence) {
        // The opening sequence is stopped first, otherwise both could drive the same properties at
        // once.
        if (openSequenceCoroutine) engine::StopSequence(openSequenceCoroutine);
        openSequenceCoroutine = {};
        closeSequenceCoroutine = engine::StartSequence(*this, closeSequence.StartAnimation());
    } else if (useAnimation && animator) {
        animator->SetTrigger(CLOSE_TRIGGER);
        // Zero selects closeDuration, so the object stays visible while the close trigger plays.
        TurnOffScreen(0.0f);
    } else {
        ToggleMenu(false);
    }
}

void MenuScreen::TurnOffScreen(float delay) {
    if (closingCoroutine) engine::StopSequence(closingCoroutine);
    closingCoroutine = {};
    // An inactive object gets no timer; its shown state is matched to the open flag at once.
    if (!GetGameObject().ActiveInHierarchy()) {
        ToggleMenu(open);
        return;
    }
    closingCoroutine = engine::StartSequence(*this, CloseTimer(this, delay > 0.0f ? delay : closeDuration));
}

// Waits in unscaled time, so a changed time scale does not stretch the close. At 60 frames a
// second the default 0.24 s ends after 15 frames, as 14 frames add up to only about 0.233 s.
// Opening the menu ends the wait early.
engine::Sequence MenuScreen::CloseTimer(engine::Ref<MenuScreen> menu, float duration) {
    float waited = 0.0f;
    while (menu && waited < duration && !menu->open) {
        co_await engine::NextFrame{};
        waited += engine::Time::unscaledDeltaTime;
    }
    // The menu may be destroyed while the sequence is suspended, so the reference is tested again
    // before use.
    if (!menu) co_return;
    menu->closingCoroutine = {};
    // Passing the open flag instead of false is what keeps a menu reopened during the wait on
    // screen.
    menu->ToggleMenu(menu->open);
}

namespace {

/// Runs menu sequences that must outlive the menus they close.
class MenuSequenceHost : public engine::Component {};

engine::Ref<engine::Component> fallbackHost;

}  // namespace

engine::Component& MenuScreen::SequenceHost() {
    // The UI root stays active while menus come and go; without one, a helper object of the scene.
    if (GameUI* ui = GameUI::instance.Get()) return *ui;
    // The reference turns empty if the helper is destroyed, and the next call then makes a new
    // one.
    if (!fallbackHost)
        fallbackHost = engine::GameObject::Create("MenuScreenSequences")->AddComponent<MenuSequenceHost>();
    return *fallbackHost.Get();
}

// Without a previous menu this is a plain animated close. Otherwise the previous menu opens with
// setPreviousMenu false, so it keeps its own link: in a chain A, B, C, going back from C leaves B
// still pointing to A. With true, B would point to C and Back would swap between the two.
void MenuScreen::Back(bool waitForAnimation) {
    Close(true);
    MenuScreen* previous = previousMenu.Get();
    if (previous == nullptr) return;
    if (!waitForAnimation) {
        previous->Open(true, false);
        return;
    }
    // When called from Back on the current menu, the Close inside finds it already closed, and
    // only the wait and the opening remain.
    engine::StartSequence(SequenceHost(), OpenAfterClosedPrevious(previous, true, false));
}

engine::Sequence MenuScreen::OpenAfterClosedPrevious(engine::Ref<MenuScreen> menu, bool useAnimation,
                                                     bool setPreviousMenu) {
    if (MenuScreen* current = currentMenu.Get()) {
        current->Close(true);
        // The duration is read before the wait begins, and current is not touched afterwards, so
        // it may be destroyed meanwhile.
        co_await engine::WaitRealSeconds{current->closeDuration};
    }
    if (menu) menu->Open(useAnimation, setPreviousMenu);
}

// ---- Registry -------------------------------------------------------------------------------------------------

void MenuScreen::SetupMenuScreens(engine::Transform& menuParent) {
    screens.clear();
    for (MenuScreen* menu : menuParent.GetGameObject().GetComponentsInChildren<MenuScreen>(true)) {
        screens.emplace_back(menu);
        // Menus with a canvas are hidden by Awake instead, and autoOpen ones stay active so that
        // their Start can open them.
        if (!menu->autoOpen && !menu->canvas) menu->GetGameObject().SetActive(false);
    }
}

// Compares the names of the menus' objects. Destroyed menus are skipped, the first match wins, and
// no match gives null.
MenuScreen* MenuScreen::GetByName(const std::string& targetName) {
    for (const auto& screen : screens)
        if (screen && screen->GetGameObject().GetName() == targetName) return screen.Get();
    return nullptr;
}

MenuScreen* MenuScreen::Open(const std::string& targetMenuName, bool useAnimation) {
    MenuScreen* menu = GetByName(targetMenuName);
    if (menu == nullptr) {
        engine::Log::Error("Can't find menu screen " + targetMenuName);
        return nullptr;
    }
    return Open(menu, useAnimation);
}

// Returns null without opening anything when the target is null or already the current menu. If
// the target closes previous menus, every other open menu in the registry is closed, not just the
// one before it. Only a registered target is then opened.
MenuScreen* MenuScreen::Open(MenuScreen* targetMenu, bool useAnimation) {
    if (targetMenu == nullptr || targetMenu == currentMenu.Get()) return nullptr;
    if (targetMenu->closePreviousMenu) {
        const auto all = screens;  // closing may not change the registry, but a copy keeps the walk safe
        for (const auto& screen : all)
            if (screen && screen->open && screen.Get() != targetMenu) screen->Close(true);
    }
    for (const auto& screen : screens)
        if (screen.Get() == targetMenu) {
            targetMenu->Open(useAnimation, true);
            break;
        }
    return targetMenu;
}

void MenuScreen::OpenPrevious() {
    if (MenuScreen* current = currentMenu.Get()) current->Back(false);
}

// Without the flag, currentMenu is forgotten only if it has a previous menu, so the root of a
// chain stays current. With the flag it is always cleared.
void MenuScreen::ClearCurrentMenu(bool whipeCurrentMenu) {
    if (MenuScreen* current = currentMenu.Get(); current && current->previousMenu) currentMenu = nullptr;
    if (whipeCurrentMenu) currentMenu = nullptr;
}

void MenuScreen::Close(const std::string& targetMenuName, bool whipeCurrentMenu, bool useAnimation) {
    Close(GetByName(targetMenuName), whipeCurrentMenu, useAnimation);
}

void MenuScreen::Close(MenuScreen* targetMenu, bool whipeCurrentMenu, bool) {
    ClearCurrentMenu(whipeCurrentMenu);
    for (const auto& screen : screens)
        if (screen && screen.Get() == targetMenu) {
            screen->Close(true);
            return;
        }
}

void MenuScreen::CloseAll(bool whipeCurrentMenu, bool useAnimation) {
    ClearCurrentMenu(whipeCurrentMenu);
    // Close is virtual, so the walk uses a copy that an override changing the registry cannot
    // disturb.
    const auto all = screens;
    for (const auto& screen : all)
        if (screen) screen->Close(useAnimation);
}

// Reads the open flag, so the answer is false from the start of a close even while the animation
// still shows the menu. An unknown name also gives false.
bool MenuScreen::IsOpen(const std::string& targetMenuName) {
    const MenuScreen* menu = GetByName(targetMenuName);
    return menu != nullptr && menu->open;
}

// Registers the authored settings and the methods buttons can call. Run state, such as the open
// flag and the sequence handles, is left out.
void MenuScreen::Reflect(engine::Reflector<MenuScreen>& r) {
    r.Base<engine::Component>();
    r.Field("autoOpen", &MenuScreen::autoOpen);
    r.Field("canvas", &MenuScreen::canvas);
    r.Field("title", &MenuScreen::title);
    r.Field("description", &MenuScreen::description);
    r.Field("defaultSelectable", &MenuScreen::defaultSelectable);
    r.Field("previousMenu", &MenuScreen::previousMenu);
    r.Field("closePreviousMenu", &MenuScreen::closePreviousMenu);
    r.Field("autoOrder", &MenuScreen::autoOrder);
    r.Field("animator", &MenuScreen::animator);
    r.Field("resetAlphaOnOpen", &MenuScreen::resetAlphaOnOpen);
    r.Field("closeDuration", &MenuScreen::closeDuration);
    r.Field("useAnimationSequence", &MenuScreen::useAnimationSequence);
    r.Field("openSequence", &MenuScreen::openSequence);
    r.Field("closeSequence", &MenuScreen::closeSequence);
    r.Field("openSound", &MenuScreen::openSound);
    r.Field("closeSound", &MenuScreen::closeSound);
    r.Field("openSnapshot", &MenuScreen::openSnapshot);
    r.Field("closeSnapshot", &MenuScreen::closeSnapshot);
    r.Field("snapshotTime", &MenuScreen::snapshotTime);
    r.Field("canvasGroup", &MenuScreen::canvasGroup);
    r.Method("OpenMenu", &MenuScreen::OpenMenu);
    r.Method("TurnOffScreen", &MenuScreen::TurnOffScreen);
    r.Method("CloseMenu", &MenuScreen::CloseMenu);
    r.Method("BackButton", &MenuScreen::BackButton);
    r.Method("Confirm", &MenuScreen::Confirm);
    r.Method("Cancel", &MenuScreen::Cancel);
}

SKYSTILT_REGISTER_TYPE(MenuScreen)

namespace {
// These statics belong to no single menu, so nothing in a menu's own life empties them; the reset
// drops the references together.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "MenuScreen", [] {
    MenuScreen::screens.clear();
    MenuScreen::currentMenu = nullptr;
    MenuScreen::activeScreen = nullptr;
});
}  // namespace
