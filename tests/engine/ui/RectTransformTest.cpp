/*
 * Checks how anchors, pivots, size, rotation and scale turn into rectangles on a canvas, and how
 * the canvas picks its scale for a screen size. The parameterised fixture sets the screen size and
 * builds a canvas; its test creates elements with Element, sets their fields and compares
 * PixelRect with pixels worked out by hand. The later tests build their own canvases and check
 * scale factors, corners, hit tests and projected points directly.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/HeadlessRender.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The scale is width / 1080, so 540 gives 0.5; the height has no part in it while the width is
// matched.
struct ScreenCase {
    int width, height;
    float scale;  // pixels per reference unit with matchWidthOrHeight 0
};

class RectTransformLayoutTest : public test::HeadlessRender, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // The size is written after the base set-up, which therefore cannot overwrite it. The scaler
    // keeps its default settings, and the expected scales rely on them.
    void SetUp() override {
        HeadlessRender::SetUp();
        Screen::width = GetParam().width;
        Screen::height = GetParam().height;
        canvasGo = GameObject::Create("Canvas");
        canvas = canvasGo->AddComponent<Canvas>();
        canvasGo->AddComponent<CanvasScaler>();
    }
    RectTransform* Element(const char* name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent ? parent : canvasGo)->AddComponent<RectTransform>();
    }
    /// Screen-pixel rectangle (x0, y0, x1, y1) of an unrotated element.
    static Vector4 PixelRect(const RectTransform* rt) {
        // Corner 0 is the lower left and corner 2 the upper right, with y counted upwards. On a
        // rotated element these two would no longer span its bounds.
        Vector2 c[4];
        rt->GetCanvasCorners(c);
        const float s = Canvas::RootCanvasOf(rt->GetGameObject())->ScaleFactor();
        return {c[0].x * s, c[0].y * s, c[2].x * s, c[2].y * s};
    }
    static void ExpectRect(const Vector4& got, const Vector4& want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 0.01f) << what;
        EXPECT_NEAR(got.y, want.y, 0.01f) << what;
        EXPECT_NEAR(got.z, want.z, 0.01f) << what;
        EXPECT_NEAR(got.w, want.w, 0.01f) << what;
    }
    GameObject* canvasGo = nullptr;
    Canvas* canvas = nullptr;
};

TEST_P(RectTransformLayoutTest, AnchorsAndPivotsPlaceElementsAtEveryScreenSize) {
    const float s = GetParam().scale;
    const float W = static_cast<float>(GetParam().width), H = static_cast<float>(GetParam().height);
    EXPECT_NEAR(canvas->ScaleFactor(), s, 1e-4f);
    EXPECT_NEAR(canvas->CanvasSize().x, 1080.0f, 0.01f) << "width is matched";

    // Top-right corner, pivot at its own top-right, 20 and 30 units in from the edges.
    RectTransform* badge = Element("Badge");
    badge->anchorMin = badge->anchorMax = {1, 1};
    badge->pivot = {1, 1};
    badge->anchoredPosition = {-20, -30};
    // Both anchors meet in one point, so sizeDelta is the full size: on 540 x 960 at scale 0.5 the
    // badge spans x 430 to 530 and y 895 to 945.
    badge->sizeDelta = {200, 100};
    ExpectRect(PixelRect(badge), {W - 220 * s, H - 130 * s, W - 20 * s, H - 30 * s}, "badge");

    // Stretched across the bottom with 40-unit margins and a fixed height.
    RectTransform* bar = Element("Bar");
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 0};
    bar->pivot = {0.5f, 0};
    bar->anchoredPosition = {0, 10};
    // Horizontally the anchors lie apart, so sizeDelta.x is added to the parent's width: 1080 - 80
    // = 1000 units, which the centred pivot leaves 40 from each side.
    bar->sizeDelta = {-80, 60};
    ExpectRect(PixelRect(bar), {40 * s, 10 * s, W - 40 * s, 70 * s}, "bar");

    // A centred child of the bar, pivot at its left edge: its anchors follow the parent's rectangle.
    RectTransform* knob = Element("Knob", &bar->GetGameObject());
    // The anchors stay at their default, the parent's centre, which is 40 units up: 10 to the
    // bar's bottom plus half of its 60.
    knob->pivot = {0, 0.5f};
    knob->sizeDelta = {50, 20};
    const float barMid = 10 * s + 30 * s;
    ExpectRect(PixelRect(knob), {W * 0.5f, barMid - 10 * s, W * 0.5f + 50 * s, barMid + 10 * s}, "knob");
    EXPECT_EQ(knob->GetRect(), Rect(0, -10, 50, 20)) << "own space: pivot at the origin";

    // Full-screen stretch and an object without a RectTransform inside it both cover the canvas.
    RectTransform* full = Element("Full");
    full->anchorMin = {0, 0};
    full->anchorMax = {1, 1};
    full->sizeDelta = {0, 0};
    ExpectRect(PixelRect(full), {0, 0, W, H}, "full");
    EXPECT_TRUE(full->ContainsScreenPoint({W - 1, H - 1}));
    EXPECT_FALSE(badge->ContainsScreenPoint({W * 0.5f, H * 0.5f}));
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, RectTransformLayoutTest,
                         ::testing::Values(ScreenCase{540, 960, 0.5f}, ScreenCase{1080, 1920, 1.0f},
                                           ScreenCase{720, 1600, 720.0f / 1080.0f}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

class RectTransformTest : public test::HeadlessRender {};

TEST_F(RectTransformTest, MatchHeightAndRotationAndScaleAboutThePivot) {
    GameObject* canvasGo = GameObject::Create("Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    Screen::width = 1920;
    Screen::height = 1080;  // landscape: matching width or height differ
    scaler->matchWidthOrHeight = 1.0f;
    EXPECT_NEAR(canvas->ScaleFactor(), 1080.0f / 1920.0f, 1e-5f);
    scaler->matchWidthOrHeight = 0.5f;
    // A half match is the geometric mean of the two ratios: sqrt(1.778 x 0.5625) = 1, where a
    // plain average would give about 1.17.
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt((1920.0f / 1080.0f) * (1080.0f / 1920.0f)), 1e-5f);
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 2.0f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    scaler->scaleFactor = 1.0f;

    auto* rt = GameObject::Create("Needle", canvasGo)->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0.5f};
    rt->anchoredPosition = {100, 100};
    rt->sizeDelta = {50, 10};
    rt->GetTransform().SetLocalEulerAngles({0, 0, 90});  // counter-clockwise on screen
    // A quarter turn maps (x, y) to (-y, x). Corner 0 goes from (0, -5) to (5, 0); corner 2 goes
    // from (50, 5), scaled to (100, 5), to (-5, 100). Both are then added to the pivot at (100,
    // 100).
    rt->GetTransform().SetLocalScale({2, 1, 1});
    Vector2 c[4];
    rt->GetCanvasCorners(c);
    // Pointing up from the pivot: 100 units long (scaled), 10 wide.
    EXPECT_NEAR(c[0].x, 105.0f, 1e-3f);
    EXPECT_NEAR(c[0].y, 100.0f, 1e-3f);
    EXPECT_NEAR(c[2].x, 95.0f, 1e-3f);
    EXPECT_NEAR(c[2].y, 200.0f, 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint({100, 190}));
    // Without the rotation the box would span x 100 to 200 and y 95 to 105 and contain this point.
    EXPECT_FALSE(rt->ContainsScreenPoint({140, 102}));
}

TEST_F(RectTransformTest, WorldToCanvasPointFollowsAnObject) {
    GameObject* camGo = GameObject::Create("Camera");
    camGo->GetTransform().SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    GameObject* canvasGo = GameObject::Create("Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>();
    const Vector3 p = canvas->WorldToCanvasPoint(*cam, {0, 0, 0});
    EXPECT_NEAR(p.x, 540.0f, 1e-3f);
    EXPECT_NEAR(p.y, 960.0f, 1e-3f);
    EXPECT_NEAR(p.z, 10.0f, 1e-4f);
    // z is the depth in front of the camera, so a point 10 units behind it comes out negative.
    EXPECT_LT(canvas->WorldToCanvasPoint(*cam, {0, 0, -20}).z, 0.0f);
}

}  // namespace
}  // namespace engine
