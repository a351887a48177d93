/*
 * Feeds scripted pointer input through the event system and checks hit testing, clicks and handler
 * calls on a small UI tree. The fixture builds an EventSystem and a canvas, and Panel adds images
 * and buttons to it. Tests queue presses, moves and releases for absolute frame numbers, then run
 * frames so that the system picks them up. Frame numbers continue through a test, so each new
 * batch of input must be queued for frames that haven't run yet.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/HeadlessRender.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

class EventSystemTest : public test::HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvasGo = GameObject::Create("Canvas");
        canvasGo->AddComponent<Canvas>();
        canvasGo->AddComponent<CanvasScaler>();
    }
    /// An image (and optionally a button counting its clicks) over a rectangle given in screen fractions.
    GameObject* Panel(const char* name, Rect fraction, GameObject* parent = nullptr, int* clicks = nullptr) {
        // With a parent given, the fractions are relative to that parent's rectangle rather than
        // the screen: {0, 0, 1, 1} fills it.
        GameObject* go = GameObject::Create(name, parent ? parent : canvasGo);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = fraction.Min();
        rt->anchorMax = fraction.Max();
        // With no extra size the rectangle is exactly the area between the anchors.
        rt->sizeDelta = {0, 0};
        go->AddComponent<Image>();
        // The listener keeps the pointer, so the counter must stay alive while frames are run.
        if (clicks) go->AddComponent<Button>()->onClick.AddListener([clicks] { ++*clicks; });
        return go;
    }
    EventSystem* events = nullptr;
    GameObject* canvasGo = nullptr;
};

TEST_F(EventSystemTest, PointerOverUiForAButtonATransparentPassThroughGroupAndNothing) {
    int clicks = 0;
    // Rect takes x, y, width and height, so this spans 0.1 to 0.4 across and 0.1 to 0.2 up, which
    // contains the press at (0.2, 0.15).
    Panel("Button", {0.1f, 0.1f, 0.3f, 0.1f}, nullptr, &clicks);
    // A faded-out overlay that lets the pointer through, covering the top half.
    GameObject* overlay = Panel("Overlay", {0, 0.5f, 1, 0.5f});
    auto* group = overlay->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->blocksRaycasts = false;

    script->PressAt(2, {0.2f, 0.15f});  // on the button
    script->ReleaseAt(4);
    script->PressAt(6, {0.5f, 0.75f});  // on the pass-through overlay
    script->ReleaseAt(7);
    script->PressAt(9, {0.7f, 0.3f});  // on nothing
    script->ReleaseAt(10);
    struct Expect {
        int frame;
        bool over;
        int clicks;
    };
    // The click is counted in the release frame, 4, and not in the press frame, 2. The pointer
    // still counts as over the UI in that release frame.
    for (const Expect& e : {Expect{2, true, 0}, Expect{3, true, 0}, Expect{4, true, 1}, Expect{6, false, 1},
                            Expect{7, false, 1}, Expect{9, false, 1}, Expect{10, false, 1}}) {
        while (Time::frameCount < e.frame) RunFrames(1);
        EXPECT_EQ(events->IsPointerOverUI(), e.over) << "frame " << e.frame;
        EXPECT_EQ(clicks, e.clicks) << "frame " << e.frame;
    }
    EXPECT_TRUE(events->IsPointerOverUI(0) == false) << "no finger is down";

    // The same overlay with blocksRaycasts on blocks even while invisible.
    group->blocksRaycasts = true;
    // Ten frames have run, so 11 is the next one. The move is needed because the pointer isn't
    // tested again while it stays still.
    script->MoveAt(11, {0.5f, 0.75f});
    RunFrames(1);
    EXPECT_TRUE(events->IsPointerOverUI());
    EXPECT_EQ(events->Raycast({270, 720}), overlay);
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOverTheSameInteractableButton) {
    int a = 0, b = 0;
    GameObject* left = Panel("A", {0.0f, 0.0f, 0.5f, 0.5f}, nullptr, &a);
    Panel("B", {0.5f, 0.0f, 0.5f, 0.5f}, nullptr, &b);
    script->PressAt(1, {0.25f, 0.25f});
    // The press belongs to A and the release lands on B, so neither may count a click; the sum
    // checks both.
    script->MoveAt(2, {0.75f, 0.25f});  // slides off onto B
    script->ReleaseAt(3);
    RunFrames(3);
    EXPECT_EQ(a + b, 0);

    left->GetComponent<Button>()->interactable = false;
    script->PressAt(4, {0.25f, 0.25f});
    script->ReleaseAt(5);
    RunFrames(2);
    EXPECT_EQ(a, 0);

    left->GetComponent<Button>()->interactable = true;
    // The group sits on the button's own object, so it must affect that object and not just its
    // children. The button's own flag is on again, leaving the group as the sole reason for no
    // click.
    auto* group = left->AddComponent<CanvasGroup>();
    group->interactable = false;
    script->PressAt(6, {0.25f, 0.25f});
    script->ReleaseAt(7);
    RunFrames(2);
    EXPECT_EQ(a, 0) << "a non-interactable group disables the buttons below it";

    group->interactable = true;
    script->PressAt(8, {0.25f, 0.25f});
    script->ReleaseAt(8);  // press and release in one frame still clicks once
    // The second frame would expose a click that is delivered again after the one in frame 8.
    RunFrames(2);
    EXPECT_EQ(a, 1);
}

TEST_F(EventSystemTest, TopmostTargetWinsAcrossSiblingsChildrenAndCanvases) {
    int under = 0, over = 0, child = 0, onTop = 0;
    GameObject* low = Panel("Low", {0, 0, 1, 1}, nullptr, &under);
    Panel("High", {0, 0, 1, 0.5f}, nullptr, &over);
    // Made last but parented to Low, so it is drawn with Low's subtree. The order from back to
    // front is Low, Child, High; hierarchy decides, not creation order.
    Panel("Child", {0, 0, 1, 0.5f}, low, &child);  // drawn before the later sibling "High"
    GameObject* topCanvas = GameObject::Create("TopCanvas");
    // The higher sorting order puts everything on this canvas in front of the first one.
    topCanvas->AddComponent<Canvas>()->sortingOrder = 10;
    topCanvas->AddComponent<CanvasScaler>();
    GameObject* popup = Panel("Popup", {0.4f, 0.4f, 0.2f, 0.2f}, topCanvas, &onTop);

    EXPECT_EQ(events->Raycast({270, 100}), events->Raycast({270, 100}));
    // Raycast takes pixels, unlike the screen fractions given to Panel and the script.
    EXPECT_EQ(events->Raycast({270, 100})->GetName(), "High");
    EXPECT_EQ(events->Raycast({270, 900})->GetName(), "Low");
    EXPECT_EQ(events->Raycast({270, 480}), popup);
    std::vector<GameObject*> hits;
    // This point lies inside all four panels, and the hits are listed from front to back.
    events->RaycastAll({270, 400}, hits);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0], popup);
    EXPECT_EQ(hits[1]->GetName(), "High");
    EXPECT_EQ(hits[2]->GetName(), "Child");
    EXPECT_EQ(hits[3], low);

    // An image that isn't a raycast target is skipped and the panel behind it is hit, though it is
    // still active.
    popup->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(events->Raycast({270, 480})->GetName(), "High");
    popup->SetActive(false);
    topCanvas->GetComponent<Canvas>()->SetEnabled(false);
    // The point is above the lower half that High and Child cover, so Low alone can receive the
    // click.
    script->PressAt(1, {0.5f, 0.9f});
    script->ReleaseAt(2);
    RunFrames(2);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over + child + onTop, 0);
}

/// Records the pointer calls it gets.
class Recorder : public Component, public PointerHandler {
public:
    std::vector<std::string> calls;
    void OnPointerEnter(const PointerEvent&) override { calls.push_back("enter"); }
    void OnPointerExit(const PointerEvent&) override { calls.push_back("exit"); }
    void OnPointerDown(const PointerEvent&) override { calls.push_back("down"); }
    void OnPointerUp(const PointerEvent&) override { calls.push_back("up"); }
    void OnPointerClick(const PointerEvent&) override { calls.push_back("click"); }
    // This is called for moves while pressed, even before the drag threshold is passed; the
    // dragging flag tells the two apart.
    void OnDrag(const PointerEvent& e) override { calls.push_back(e.dragging ? "drag" : "move"); }
};

TEST_F(EventSystemTest, HandlersOnAParentGetTheEventsInOrder) {
    GameObject* parent = Panel("Parent", {0, 0, 0.5f, 0.5f});
    auto* rec = parent->AddComponent<Recorder>();
    GameObject* icon = Panel("Icon", {0, 0, 1, 1}, parent);  // hit first; has no handler itself
    (void)icon;
    // Starting outside makes the enter come with the press in frame 2, just before the down.
    script->MoveAt(1, {0.9f, 0.9f});
    script->PressAt(2, {0.25f, 0.25f});
    script->MoveAt(3, {0.26f, 0.25f});  // under the drag threshold
    script->MoveAt(4, {0.40f, 0.25f});
    script->ReleaseAt(5);
    RunFrames(5);
    // Frame 2 gives enter and down, 3 gives move, 4 gives drag, and 5 gives up and click. The drag
    // doesn't cancel the click, because the release at 0.40 is still within the parent, which ends
    // at 0.5.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"enter", "down", "move", "drag", "up", "click"}));
    script->MoveAt(6, {0.9f, 0.9f});
    RunFrames(1);
    EXPECT_EQ(rec->calls.back(), "exit");
}

TEST_F(EventSystemTest, AStillPointerIsRoutedAgainOnlyWhenItMovesPressesOrReleases) {
    GameObject* panel = Panel("Panel", {0, 0, 0.5f, 0.5f});
    auto* rec = panel->AddComponent<Recorder>();
    script->MoveAt(1, {0.9f, 0.9f});
    RunFrames(2);
    // The panel slides under the still pointer: no hit test, so no enter yet.
    auto* rt = panel->GetComponent<RectTransform>();
    // The new rectangle covers (0.9, 0.9), where the pointer was left, so an enter here could come
    // only from a fresh hit test.
    rt->anchorMin = {0.5f, 0.5f};
    rt->anchorMax = {1.0f, 1.0f};
    RunFrames(2);
    EXPECT_TRUE(rec->calls.empty());
    // A press where the pointer already is gets routed, and so does its release.
    script->PressAt(5, {0.9f, 0.9f});
    script->ReleaseAt(6);
    RunFrames(2);
    // The press triggers the overdue hit test, so the enter arrives first, in the same frame as
    // the down.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"enter", "down", "up", "click"}));
}

}  // namespace
}  // namespace engine
