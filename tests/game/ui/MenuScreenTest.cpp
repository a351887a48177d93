/*
 * Drives MenuScreen through its static calls (Open by name or pointer, OpenPrevious, CloseAll) and
 * its member calls (Open, Close, Back), and checks the open flag, the object's active state and
 * the static currentMenu and activeScreen. A menu has to be registered through SetupMenuScreens
 * before a lookup by name finds it, so the tests that need menus call BuildMenus first. Opening
 * one menu closes the current one and links back to it through previousMenu. The later tests let
 * real time pass to follow closes that finish after a delay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/MenuScreen.h"

namespace {

class MenuScreenTest : public engine::test::EngineFixture {
protected:
    /// Menus A, B and C under one parent, registered; with an animator each when asked.
    void BuildMenus(bool withAnimators) {
        root = engine::GameObject::Create("Menus");
        for (const char* name : {"A", "B", "C"}) {
            engine::GameObject* go = engine::GameObject::Create(name, root);
            // The canvas group and the optional animator go on before MenuScreen, so both are
            // already on the object when that component is added.
            go->AddComponent<engine::CanvasGroup>();
            if (withAnimators) go->AddComponent<engine::Animator>();
            menus.push_back(go->AddComponent<MenuScreen>());
        }
        // Registration works on the parent's children, so it has to come after the loop that
        // creates them.
        MenuScreen::SetupMenuScreens(root->GetTransform());
        RunFrames(1);
    }
    // Reads the object's own active flag, which is separate from MenuScreen::open: a menu that is
    // closing with an animation is still shown.
    static bool Shown(const MenuScreen* m) { return m->GetGameObject().ActiveSelf(); }

    engine::GameObject* root = nullptr;
    std::vector<MenuScreen*> menus;
};

TEST_F(MenuScreenTest, RegistryIsEmptyUntilSetUp) {
    engine::test::CapturedLog log;
    // Adding the component alone does not register a menu; without SetupMenuScreens the name stays
    // unknown.
    engine::GameObject::Create("Lonely")->AddComponent<MenuScreen>();
    EXPECT_EQ(MenuScreen::GetByName("Lonely"), nullptr);
    EXPECT_EQ(MenuScreen::Open("Lonely", false), nullptr);
    EXPECT_TRUE(log.Has(engine::Log::Level::Error, "Can't find menu screen Lonely"));
    EXPECT_FALSE(MenuScreen::IsOpen("Lonely"));
}

TEST_F(MenuScreenTest, SetupHidesMenusAndUnknownNamesAreReported) {
    BuildMenus(false);
    for (const MenuScreen* m : menus) EXPECT_FALSE(Shown(m));
    engine::test::CapturedLog log;
    EXPECT_EQ(MenuScreen::Open("Nowhere", true), nullptr);
    EXPECT_TRUE(log.Has(engine::Log::Level::Error, "Can't find menu screen Nowhere"));
}

// A -> B -> C records each menu's previous one and closes it; Back walks the chain without recording again.
TEST_F(MenuScreenTest, OpenRecordsTheChainAndBackWalksIt) {
    BuildMenus(false);
    MenuScreen *a = menus[0], *b = menus[1], *c = menus[2];
    // Open returns the menu it opened, and null when that menu is already the current one, as the
    // next line shows.
    EXPECT_EQ(MenuScreen::Open("A", false), a);
    EXPECT_EQ(MenuScreen::Open("A", false), nullptr) << "already current";
    MenuScreen::Open(b, false);
    MenuScreen::Open(c, false);
    EXPECT_EQ(c->previousMenu.Get(), b);
    EXPECT_EQ(b->previousMenu.Get(), a);
    EXPECT_EQ(a->previousMenu.Get(), nullptr);
    EXPECT_TRUE(c->open);
    EXPECT_FALSE(a->open || b->open);
    EXPECT_TRUE(Shown(c) && !Shown(a) && !Shown(b));
    EXPECT_EQ(MenuScreen::currentMenu.Get(), c);

    // Two steps back from C: the first makes B current, the second A, and after each step only the
    // expected menu has its open flag set.
    for (MenuScreen* expected : {b, a}) {
        MenuScreen::OpenPrevious();
        EXPECT_EQ(MenuScreen::currentMenu.Get(), expected);
        for (MenuScreen* m : menus) EXPECT_EQ(m->open, m == expected) << m->GetGameObject().GetName();
    }
    // Had going back from C to B recorded its origin, this would be C, and a further step back
    // would bounce between the two.
    EXPECT_EQ(b->previousMenu.Get(), a) << "Back does not record the menu it came from";
    EXPECT_EQ(MenuScreen::activeScreen.Get(), a);

    MenuScreen::CloseAll(true, false);
    for (MenuScreen* m : menus) EXPECT_FALSE(m->open || Shown(m));
    EXPECT_EQ(MenuScreen::currentMenu.Get(), nullptr);
    EXPECT_EQ(MenuScreen::activeScreen.Get(), nullptr);
}

TEST_F(MenuScreenTest, OpeningAnOpenMenuOrClosingAClosedOneChangesNothing) {
    BuildMenus(false);
    MenuScreen* a = menus[0];
    MenuScreen::Open(a, false);
    // 0.7 is a marker that an open would overwrite, so finding it unchanged shows that the second
    // call returned early.
    a->canvasGroup->alpha = 0.7f;
    a->Open(true, true);
    EXPECT_EQ(a->canvasGroup->alpha, 0.7f) << "not reset: the second open did nothing";
    MenuScreen* b = menus[1];
    b->Close(true);
    EXPECT_FALSE(b->open);
    EXPECT_EQ(MenuScreen::activeScreen.Get(), a) << "closing a closed menu leaves the active one";
}

// With an animator, the close fires "Close" and hides the menu after closeDuration of real time (also while
// paused), unless it is opened again in between.
TEST_F(MenuScreenTest, AnimatedCloseHidesAfterTheCloseDurationUnlessReopened) {
    BuildMenus(true);
    MenuScreen* a = menus[0];
    MenuScreen::Open(a, true);
    EXPECT_EQ(a->canvasGroup->alpha, 0.0f) << "the open animation brings it in";
    // With game time stopped, only a timer on real time can finish the close.
    engine::Time::timeScale = 0.0f;
    a->Close(true);
    EXPECT_TRUE(Shown(a));
    EXPECT_FALSE(a->canvasGroup->blocksRaycasts) << "a closing menu lets clicks through";
    // The condition is never true, so RunUntil simply lasts for its time limit and serves as a
    // wait.
    RunUntil([] { return false; }, 0.2f);
    EXPECT_TRUE(Shown(a)) << "0.2 s < 0.24 s";
    // The two waits add up to 0.3 s, which is past the 0.24 s close.
    RunUntil([] { return false; }, 0.1f);
    EXPECT_FALSE(Shown(a));

    a->Open(true, true);
    // Close, 0.1 s, reopen, then 0.3 s: a hide left over from this close would fall due at 0.24 s,
    // inside the last wait, and switch off the reopened menu.
    a->Close(true);
    RunUntil([] { return false; }, 0.1f);
    a->Open(true, true);
    RunUntil([] { return false; }, 0.3f);
    EXPECT_TRUE(Shown(a) && a->open) << "reopened within the close time";
    engine::Time::timeScale = 1.0f;
}

// With useAnimationSequence the open and close sequences run instead of the animator; the close sequence is
// what hides the menu.
TEST_F(MenuScreenTest, AnimationSequencesOpenAndClose) {
    BuildMenus(false);
    MenuScreen* a = menus[0];
    engine::GameObject* panel = engine::GameObject::Create("Panel", &a->GetGameObject());
    auto* panelAnimator = panel->AddComponent<engine::Animator>();
    a->useAnimationSequence = true;
    // The step's 0.1 s delays the panel: it is off right after Open and on once 0.15 s have
    // passed.
    a->openSequence.sequenceDatas.push_back({panelAnimator, "Open", {}, 0.1f});
    AnimationSequenceData hide{panelAnimator, "Close", {}, 0.0f};
    // The step's end action calls TurnOffScreen on the menu by name; without it nothing in this
    // sequence would hide the menu.
    hide.endAction.AddCall(a, "TurnOffScreen", 0.0f);
    // Keeps the panel visible when the close sequence begins, unlike the open sequence, which
    // switches it off until its step.
    a->closeSequence.turnOffObjectsAtStart = false;
    a->closeSequence.sequenceDatas.push_back(hide);
    MenuScreen::Open(a, true);
    EXPECT_FALSE(panel->ActiveSelf()) << "switched off until its step";
    RunUntil([] { return false; }, 0.15f);
    EXPECT_TRUE(panel->ActiveSelf());
    a->Close(true);
    EXPECT_TRUE(Shown(a)) << "the close sequence hides it";
    RunUntil([] { return false; }, 0.3f);
    EXPECT_FALSE(Shown(a));
}

TEST_F(MenuScreenTest, BackWaitingForTheCloseAnimation) {
    BuildMenus(true);
    MenuScreen *a = menus[0], *b = menus[1];
    MenuScreen::Open(a, false);
    MenuScreen::Open(b, false);
    b->Back(true);
    EXPECT_FALSE(a->open) << "waits for B's close";
    // Ends as soon as A opens; the 1 s limit leaves ample room for B's close.
    RunUntil([&] { return a->open; }, 1.0f);
    EXPECT_TRUE(a->open);
    EXPECT_FALSE(b->open);
}

}  // namespace
