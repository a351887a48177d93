/*
 * Checks the arithmetic behind the UI widgets: slider labels and track positions, fill amounts,
 * shadow offsets, skewed quads, clamped canvas positions and button presses. Most tests set a
 * widget's fields directly, call Refresh or the method under test, and compare the result with
 * figures worked out by hand. One test goes further and builds a draw list through the UI renderer
 * to see the order, offset and tint of the vertices. The input switch UI::interactive is shared by
 * the widgets, so the fixture turns it back on after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "game/ui/FillBar.h"
#include "game/ui/ImageExtended.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/Slider.h"
#include "game/ui/UI.h"
#include "game/ui/UIShadow.h"

namespace {

using namespace Kelvaro::UI;

class ToolkitWidgetsTest : public engine::test::EngineFixture {
protected:
    void TearDown() override {
        // Done here and not in the button test, so the switch is restored even if that test ends
        // while it is off.
        UI::interactive = true;
        EngineFixture::TearDown();
    }
    static engine::RectTransform* Rect(engine::GameObject* go, engine::Vector2 size) {
        auto* r = go->AddComponent<engine::RectTransform>();
        r->sizeDelta = size;
        return r;
    }
};

TEST_F(ToolkitWidgetsTest, SliderLabelShowsTheRangeValueWithItsDecimals) {
    struct Case {
        float min, max, value;
        int digits;
        const char* prefix;
        const char* suffix;
        const char* shown;
    };
    // The value is a fraction of the range: 10 + 0.25 * (20 - 10) gives 12.5. The last case shows
    // that a negative digit count prints no decimals, like 0.
    const Case cases[] = {{10, 20, 0.25f, 1, "Speed ", " m/s", "Speed 12.5 m/s"},
                          {0, 100, 0.8f, 0, "", "%", "80%"},
                          {0, 1, 1.0f, 2, "", "", "1.00"},
                          {-5, 5, 0.0f, 3, "<", ">", "<-5.000>"},
                          {0, 100, 0.5f, -2, "", "", "50"}};
    engine::GameObject* go = engine::GameObject::Create("Slider");
    auto* slider = go->AddComponent<Slider>();
    slider->valueText = engine::GameObject::Create("Label", go)->AddComponent<engine::Text>();
    for (const Case& c : cases) {
        slider->valueMin = c.min;
        slider->valueMax = c.max;
        slider->value = c.value;
        slider->digitsAfterComa = c.digits;
        slider->valueTextPrefix = c.prefix;
        slider->valueTextSuffix = c.suffix;
        // The fields are written directly, so the label follows only once Refresh runs.
        slider->Refresh();
        EXPECT_EQ(slider->valueText->GetText(), c.shown);
    }
    // With min equal to max there is no span to divide by, and the fraction falls back to 0.
    slider->valueMin = slider->valueMax = 3.0f;
    slider->SetRangeValue(3.0f);
    EXPECT_EQ(slider->value, 0.0f) << "an empty range";
    slider->valueMin = 0;
    slider->valueMax = 10;
    // 25 in a range of 0 to 10 would be 2.5, which is limited to 1.
    slider->SetRangeValue(25.0f);
    EXPECT_EQ(slider->value, 1.0f);
}

TEST_F(ToolkitWidgetsTest, SliderPlacesHandleAndFillAlongTheTrack) {
    engine::GameObject* go = engine::GameObject::Create("Slider");
    auto* slider = go->AddComponent<Slider>();
    slider->sliderRect = Rect(engine::GameObject::Create("Track", go), {400, 20});
    slider->handle = Rect(engine::GameObject::Create("Knob", &slider->sliderRect->GetGameObject()), {40, 40});
    slider->fillRect = Rect(engine::GameObject::Create("Fill", &slider->sliderRect->GetGameObject()), {0, 20});
    slider->value = 0.3f;
    slider->Refresh();
    // 0.3 of the 400-unit track is 120. The handle is anchored to the middle of the left edge, so
    // its position counts from the start of the track.
    EXPECT_FLOAT_EQ(slider->handle->anchoredPosition.x, 120.0f);
    EXPECT_FLOAT_EQ(slider->fillRect->sizeDelta.x, 120.0f);
    EXPECT_EQ(slider->handle->anchorMin, (engine::Vector2{0.0f, 0.5f}));
}

TEST_F(ToolkitWidgetsTest, FillBarMapsValueBetweenItsOffsets) {
    engine::GameObject* go = engine::GameObject::Create("Bar");
    Rect(go, {500, 40});
    auto* bar = go->AddComponent<FillBar>();
    bar->fillImage = engine::GameObject::Create("Fill", go)->AddComponent<engine::Image>();
    bar->startOffset = 0.1f;
    bar->endOffset = 0.2f;
    // The offsets cut off both ends, leaving a span of 1 - 0.1 - 0.2 = 0.7; the amount is 0.1 +
    // value * 0.7, so 0.5 gives 0.45.
    for (auto [value, amount] : {std::pair{1.0f, 0.8f}, {0.0f, 0.1f}, {0.5f, 0.45f}}) {
        bar->SetValue(value);
        bar->Refresh();
        EXPECT_NEAR(bar->fillImage->fillAmount, amount, 1e-6f) << value;
    }
}

// The shadow offset is turned against the graphic's rotation so its direction stays fixed on screen.
TEST_F(ToolkitWidgetsTest, ShadowOffsetKeepsItsScreenDirection) {
    engine::GameObject* go = engine::GameObject::Create("Graphic");
    auto* shadow = go->AddComponent<UIShadow>();
    struct Case {
        float angle;
        engine::Vector2 distance;
        bool global;
        engine::Vector2 offset;
    };
    // At 90 degrees the local offset (-1, -1) turns into (1, -1) on screen, which is the distance
    // asked for. Without the global flag the distance is used as it is and turns with the graphic.
    const Case cases[] = {{90, {1, -1}, true, {-1, -1}},
                          {0, {3, -2}, true, {3, -2}},
                          {90, {1, -1}, false, {1, -1}},
                          {180, {2, 0}, true, {-2, 0}}};
    for (const Case& c : cases) {
        go->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 0, c.angle));
        shadow->m_EffectDistance = c.distance;
        shadow->m_UseGlobalOffset = c.global;
        const engine::Vector2 o = shadow->ShadowOffset();
        EXPECT_NEAR(o.x, c.offset.x, 1e-4f) << c.angle;
        EXPECT_NEAR(o.y, c.offset.y, 1e-4f) << c.angle;
    }
    // The setter limits each axis to the range -600 to 600; the cases above write the field
    // directly and do not pass through it.
    shadow->SetEffectDistance({900, -700});
    EXPECT_EQ(shadow->EffectDistance(), (engine::Vector2{600, -600}));
}

// Drawn through the UI renderer: the shadow copy comes first (underneath), offset and tinted, then the image.
TEST_F(ToolkitWidgetsTest, ShadowIsDrawnUnderTheGraphicThroughTheRenderer) {
    engine::GameObject* canvasGo = engine::GameObject::Create("Canvas");
    canvasGo->AddComponent<engine::Canvas>();
    engine::GameObject* go = engine::GameObject::Create("Box", canvasGo);
    auto* r = Rect(go, {100, 100});
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = {100, 100};
    auto* img = go->AddComponent<engine::Image>();
    img->color = {1, 1, 1, 0.5f};
    auto* shadow = go->AddComponent<UIShadow>();
    shadow->m_EffectDistance = {10, -20};
    engine::UiDrawList list;
    engine::UiRenderer renderer;
    renderer.BuildOverlay(list, engine::Screen::width, engine::Screen::height);
    // Two quads, shadow and image, with 4 vertices and 2 triangles (6 indices) each.
    ASSERT_EQ(list.vertices.size(), 8u);
    ASSERT_EQ(list.indices.size(), 12u);
    // Effect distances are in canvas units and vertices in screen pixels, so the expected offsets
    // are multiplied by the canvas scale.
    const float scale = engine::Canvas::RootCanvasOf(*go)->ScaleFactor();
    // Vertices 0 and 4 are the same corner of the two quads, so their difference is the shadow
    // offset alone.
    const auto& s = list.vertices[0];
    const auto& g = list.vertices[4];
    EXPECT_NEAR(s.x - g.x, 10.0f * scale, 1e-3f);
    EXPECT_NEAR(s.y - g.y, -20.0f * scale, 1e-3f);
    EXPECT_EQ(s.r, 0);
    // The image's alpha of 0.5 becomes 128 as a byte. Multiplying by the effect's own 128 and
    // dividing by 255 in whole numbers gives 64.
    EXPECT_EQ(s.a, 128 * 128 / 255) << "effect alpha x vertex alpha / 255";
    EXPECT_EQ(g.a, 128);
    EXPECT_EQ(list.indices[6], 4u) << "the graphic's own triangles follow the shadow's";

    shadow->SetEnabled(false);
    // Emptied before reuse, so the count below covers only the build with the shadow off.
    list.Clear();
    renderer.BuildOverlay(list, engine::Screen::width, engine::Screen::height);
    EXPECT_EQ(list.vertices.size(), 4u);
}

TEST_F(ToolkitWidgetsTest, SkewedQuadShearsOppositeEdges) {
    engine::Vector2 corners[4], uvs[4];
    // The skew moves the top edge by +10 and the bottom by -10 in x, the right edge by +4 and the
    // left by -4 in y. The top left corner (0, 50) thus becomes (10, 46). The UVs are not sheared.
    UIExtensions::ImageExtended::SkewedQuad({0, 0, 100, 50}, {0, 0, 1, 1}, {10, 4}, corners, uvs);
    const engine::Vector2 expected[4] = {{-10, -4}, {10, 46}, {110, 54}, {90, 4}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(corners[i], expected[i]) << i;
    EXPECT_EQ(uvs[1], (engine::Vector2{0, 1}));
    EXPECT_EQ(uvs[3], (engine::Vector2{1, 0}));
}

TEST_F(ToolkitWidgetsTest, WorldToCanvasClampKeepsTheElementInside) {
    // Canvas positions count from the centre: 0.75 gives (0.75 - 0.5) * 1080 = 270. The clamp
    // keeps half the element's width inside the edge, so x stays within 540 - 50 = 490 either way.
    for (auto [viewportX, x] : {std::pair{1.5f, 490.0f}, {-0.2f, -490.0f}, {0.5f, 0.0f}, {0.75f, 270.0f}}) {
        const engine::Vector2 p = UI::ViewportToCanvas({viewportX, 0.5f}, {100, 100}, {1080, 1920}, true);
        EXPECT_FLOAT_EQ(p.x, x) << viewportX;
    }
    EXPECT_FLOAT_EQ(UI::ViewportToCanvas({1.5f, 0.5f}, {100, 100}, {1080, 1920}, false).x, 1080.0f);
}

// Press-down moves the contents by the shadow distance times the amount and shrinks the shadow; nothing at all
// while the global input switch is off.
TEST_F(ToolkitWidgetsTest, SimpleButtonSinksOntoItsShadowOnlyWhileInputIsOn) {
    // Created inactive so the button's references and listener are in place before it is
    // activated. Its backgroundShadow is not set here: the button finds the UIShadow itself.
    engine::GameObject* go = engine::GameObject::Create("Button", nullptr, false);
    auto* button = go->AddComponent<SimpleButton>();
    button->contents = Rect(engine::GameObject::Create("Contents", go), {100, 100});
    engine::GameObject* face = engine::GameObject::Create("Face", &button->contents->GetGameObject());
    button->backgroundImage = face->AddComponent<engine::Image>();
    face->AddComponent<UIShadow>()->m_EffectDistance = {0, -12};
    button->onState.pressDownAmount = 1.0f;
    int clicks = 0;
    button->m_OnClick.AddListener([&clicks] { ++clicks; });
    go->SetActive(true);
    const engine::PointerEvent e;
    // With the switch off, both the press and the click are ignored, so neither the contents nor
    // the counter may change.
    UI::interactive = false;
    button->OnPointerDown(e);
    button->OnPointerClick(e);
    EXPECT_EQ(button->contents->anchoredPosition, (engine::Vector2{0, 0}));
    EXPECT_EQ(clicks, 0);
    UI::interactive = true;
    button->OnPointerDown(e);
    // The shadow distance (0, -12) times an amount of 1 moves the contents by the full 12 units,
    // and the shadow shrinks by the same 12 to nothing.
    EXPECT_EQ(button->contents->anchoredPosition, (engine::Vector2{0, -12}));
    EXPECT_EQ(button->backgroundShadow->EffectDistance(), (engine::Vector2{0, 0}));
    // Release puts back both the contents and the shadow distance; the click itself is counted
    // separately by OnPointerClick.
    button->OnPointerUp(e);
    button->OnPointerClick(e);
    EXPECT_EQ(button->contents->anchoredPosition, (engine::Vector2{0, 0}));
    EXPECT_EQ(button->backgroundShadow->EffectDistance(), (engine::Vector2{0, -12}));
    EXPECT_EQ(clicks, 1);

    button->offState.pressDownAmount = 0.0f;
    button->offState.backgroundShadow = false;
    // Switches to offState, whose values must be set before this call and the press that follows.
    button->SetToggleGraphics(false);
    button->OnPointerDown(e);
    EXPECT_EQ(button->contents->anchoredPosition, (engine::Vector2{0, 0})) << "amount 0: no movement";
    EXPECT_FALSE(button->backgroundShadow->IsEnabled());
}

}  // namespace
