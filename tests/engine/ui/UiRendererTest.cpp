/*
 * Builds small canvases, lets UiRenderer turn them into a UiDrawList and checks the triangles,
 * colours and batches that come out. The fixture's make functions create images under its canvas,
 * the tests change their fields, and Build refills the one shared list, so Area and the direct
 * checks describe the latest Build. A changed field shows up in the list only after another Build.
 * The tests of sliced corners and best fit skip the list and question the Image and the Text
 * themselves.
 */
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/HeadlessRender.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
namespace {

class UiRendererTest : public test::HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        canvasGo = GameObject::Create("Canvas");
        canvasGo->AddComponent<Canvas>();
        // With a constant pixel size the screen size does not scale the canvas, so the images'
        // rectangles can be given and checked in pixels.
        canvasGo->AddComponent<CanvasScaler>()->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    }
    Image* MakeImage(Rect pixels) {
        GameObject* go = GameObject::Create("Image", canvasGo);
        go->AddComponent<RectTransform>()->SetRect(pixels.Min(), pixels.Size());
        return go->AddComponent<Image>();
    }
    /// A sliced image of a 30 x 30 texture with 10-pixel borders.
    Image* MakeSlicedImage(Rect pixels) {
        // The fixture owns the texture and the sprite, and the image is handed a plain pointer. A
        // second call in one test would free the sprite that the first image was given.
        framedTexture = std::make_unique<Texture2D>(30, 30);
        framedSprite = Sprite::Create(framedTexture.get());
        framedSprite->border = {10, 10, 10, 10};
        Image* img = MakeImage(pixels);
        img->sprite = framedSprite.get();
        img->type = Image::Type::Sliced;
        return img;
    }
    const UiDrawList& Build() {
        list.Clear();
        renderer.BuildOverlay(list, Screen::width, Screen::height);
        return list;
    }
    /// Area covered by the triangles of the list, in square pixels.
    float Area() const {
        // Half the absolute cross product of two edges is a triangle's area, whatever its winding.
        // Overlapping triangles count twice, so overlap shows as a sum that is too large.
        float area = 0;
        for (std::size_t i = 0; i < list.indices.size(); i += 3) {
            const auto& a = list.vertices[list.indices[i]];
            const auto& b = list.vertices[list.indices[i + 1]];
            const auto& c = list.vertices[list.indices[i + 2]];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return area;
    }
    GameObject* canvasGo = nullptr;
    std::unique_ptr<Texture2D> framedTexture;
    std::unique_ptr<Sprite> framedSprite;
    UiRenderer renderer;
    UiDrawList list;
};

TEST_F(UiRendererTest, FilledImagesCoverTheirFillAmount) {
    Image* img = MakeImage({100, 100, 200, 100});
    img->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
    };
    // The last two rows are the limits: a full radial fill must cover all 20000 square pixels, and
    // an empty fill must leave no element in the list.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, true, 0.25f}, {Image::FillMethod::Horizontal, 1, true, 0.6f},
        {Image::FillMethod::Vertical, 0, true, 0.5f},    {Image::FillMethod::Vertical, 1, true, 0.1f},
        {Image::FillMethod::Radial360, 0, true, 0.125f}, {Image::FillMethod::Radial360, 1, false, 0.3f},
        {Image::FillMethod::Radial360, 2, true, 0.5f},   {Image::FillMethod::Radial360, 3, true, 0.8f},
        {Image::FillMethod::Radial360, 0, true, 1.0f},   {Image::FillMethod::Horizontal, 0, true, 0.0f},
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        Build();
        const float full = 200.0f * 100.0f;
        if (c.method == Image::FillMethod::Radial360 && c.amount > 0 && c.amount < 1) {
            // The fill sweeps an angle, so its area is not proportional to the amount; see the square case.
            EXPECT_GT(Area(), 0.0f);
            EXPECT_LT(Area(), full);
        } else {
            EXPECT_NEAR(Area(), full * c.amount, 1.0f) << static_cast<int>(c.method) << " " << c.amount;
        }
        EXPECT_EQ(list.elementCount, c.amount > 0 ? 1 : 0);
    }
    // Horizontal from the right keeps the right end.
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillOrigin = 1;
    img->fillAmount = 0.5f;
    Build();
    // The image spans x 100 to 300, so its right half starts at 200.
    for (const auto& v : list.vertices) EXPECT_GE(v.x, 200.0f - 1e-3f);
}

TEST_F(UiRendererTest, RadialFillOfASquareSweepsExactAngles) {
    Image* img = MakeImage({0, 0, 100, 100});
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    // Origin and direction stay at their defaults here. By symmetry they do not change these
    // areas, but the 0.9 check below relies on a clockwise fill from the bottom. One eighth is a
    // right triangle with legs of 50, so 1250 of the 10000 square pixels.
    for (float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.75f, 0.875f}) {
        img->fillAmount = amount;
        Build();
        // Each eighth of a turn from a square's centre reaches a corner or an edge middle: an eighth of its area.
        EXPECT_NEAR(Area(), 10000.0f * amount, 1.0f) << amount;
    }
    // Between those the edge of the fill lies along the swept angle: 0.9 clockwise from the bottom ends
    // at -54 degrees, on the bottom edge 50 tan(36) right of the centre.
    img->fillAmount = 0.9f;
    Build();
    // The missing tenth is 36 degrees, less than the 45 at which the corner lies, so the fill's
    // edge meets the bottom at x = 50 + 36.3 = 86.3. A fill built only from corners and edge
    // middles would lack this vertex.
    bool found = false;
    for (const auto& v : list.vertices)
        found = found ||
                (std::fabs(v.x - (50.0f + 50.0f * std::tan(36.0f * Mathf::DEG2RAD))) < 0.01f && std::fabs(v.y) < 0.01f);
    EXPECT_TRUE(found);
    // Clockwise from the bottom, a quarter covers the lower-left quadrant's triangles (x <= centre).
    img->fillAmount = 0.25f;
    img->fillOrigin = 0;
    img->fillClockwise = true;
    Build();
    for (const auto& v : list.vertices) EXPECT_LE(v.x, 50.0f + 1e-3f);
}

TEST_F(UiRendererTest, GroupsFadeAndHideAndSlicedImagesMakeNineQuads) {
    Image* img = MakeSlicedImage({0, 0, 300, 90});
    img->color = {1, 1, 1, 0.5f};
    auto* group = canvasGo->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Build();
    // The borders cut the image into 3 x 3 cells, each a quad of two triangles and six indices.
    EXPECT_EQ(list.indices.size(), 9u * 6u);
    EXPECT_NEAR(Area(), 300.0f * 90.0f, 1.0f);
    // 0.25 x 255 = 63.75, which must round to 64 and not be cut to 63.
    EXPECT_EQ(list.vertices[0].a, 64) << "image alpha 0.5 x group alpha 0.5";
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, framedTexture.get());

    GameObject* inner = GameObject::Create("Inner", &img->GetGameObject());
    inner->AddComponent<Image>();
    auto* own = inner->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    Build();
    EXPECT_EQ(list.elementCount, 2);
    // The child draws after its parent, so the last vertex is the child's.
    EXPECT_EQ(list.vertices.back().a, 255) << "ignoreParentGroups starts afresh";

    // A zero alpha must drop the element from the list, not merely make it transparent.
    group->alpha = 0.0f;
    Build();
    EXPECT_EQ(list.elementCount, 1) << "only the element that ignores the faded group draws";
    // Ignoring parent groups does not help against an inactive parent: the child goes with it.
    img->GetGameObject().SetActive(false);
    Build();
    EXPECT_EQ(list.elementCount, 0);
}

// A rectangle thinner than the sprite's borders keeps its corner cells square, so a rounded bar ends round.
TEST_F(UiRendererTest, SlicedCornersShrinkEvenlyInRectanglesSmallerThanTheBorders) {
    const Image* img = MakeSlicedImage({0, 0, 300, 90});
    struct Case {
        Rect r;
        float corner;
    };
    // The corner is the border of 10, or half the shorter side if that is less: 8 high gives 4, 6
    // wide gives 3, 5 high gives 2.5. Shrinking each axis alone would give 10 x 4 in the second
    // case and flatten the ends of a bar.
    for (const Case& c :
         {Case{{0, 0, 300, 90}, 10}, Case{{0, 0, 300, 8}, 4}, Case{{0, 0, 6, 90}, 3}, Case{{0, 0, 12, 5}, 2.5f}}) {
        SCOPED_TRACE(std::to_string(c.r.width) + " x " + std::to_string(c.r.height));
        // xs and ys receive the four lines that bound the three columns and rows, outer edges
        // included.
        float xs[4], ys[4], us[4], vs[4];
        ASSERT_TRUE(img->SliceGrid(c.r, xs, ys, us, vs));
        EXPECT_FLOAT_EQ(xs[1] - xs[0], c.corner);
        EXPECT_FLOAT_EQ(ys[1] - ys[0], c.corner);
        EXPECT_FLOAT_EQ(xs[3] - xs[2], c.corner);
        EXPECT_FLOAT_EQ(ys[3] - ys[2], c.corner);
        EXPECT_FLOAT_EQ(xs[3], c.r.width);
        EXPECT_FLOAT_EQ(ys[3], c.r.height);
    }
}

TEST_F(UiRendererTest, CanvasesDrawBySortingOrderAndTextAndImagesBatchByTexture) {
    GameObject* second = GameObject::Create("Second");
    // This canvas is created after the fixture's yet must draw before it, so creation order cannot
    // explain the result.
    second->AddComponent<Canvas>()->sortingOrder = -1;
    GameObject* back = GameObject::Create("Back", second);
    back->AddComponent<RectTransform>()->SetRect({0, 0}, {10, 10});
    back->AddComponent<Image>()->color = Color::Red();
    MakeImage({0, 0, 10, 10})->color = Color::Green();
    GameObject* label = GameObject::Create("Label", canvasGo);
    label->AddComponent<RectTransform>()->SetRect({0, 0}, {400, 100});
    auto* text = label->AddComponent<Text>();
    text->text = "Hi";
    text->fontSize = 40;
    MakeImage({0, 0, 10, 10});
    Build();
    EXPECT_EQ(list.elementCount, 4);
    EXPECT_EQ(list.vertices[0].r, 255) << "the canvas with the lower sorting order draws first";
    // A plain image has four vertices, so vertex 4 opens the second element, the green image.
    EXPECT_EQ(list.vertices[4].g, 255);
    // white, white, atlas, white: three batches.
    ASSERT_EQ(list.batches.size(), 3u);
    // Red and green share a batch although they lie in different canvases. The last white image
    // cannot join them, since it must draw over the text, whose two glyphs make up the batch in
    // between.
    EXPECT_EQ(list.batches[0].indexCount, 12u);
    EXPECT_EQ(list.batches[1].indexCount, 12u);
    RunFrames(1);
    EXPECT_EQ(Stats().uiElements, 4);
    EXPECT_EQ(Stats().uiDrawCalls, 3);
}

// Best fit shrinks a text that is too wide (one line) or too tall (wrapped) for its rectangle, never grows one
// that fits, and stops at the minimum size.
TEST_F(UiRendererTest, BestFitShrinksTextIntoItsRectangle) {
    struct Case {
        const char* text;
        Text::Overflow overflow;
        float width, minSize;
        bool shrinks;
    };
    // The first and last rows differ only in the minimum size: down to 10 the text can shrink
    // until it fits 200, at 30 it is still too wide.
    const Case cases[] = {
        {"NEU STARTEN UND WEITER", Text::Overflow::Overflow, 200, 10, true},
        {"Tippen zum Springen, halten zum Gleiten, immer weiter", Text::Overflow::Wrap, 200, 10, true},
        {"OK", Text::Overflow::Overflow, 200, 10, false},
        {"NEU STARTEN UND WEITER", Text::Overflow::Overflow, 200, 30, true},
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("Label", canvasGo);
        go->AddComponent<RectTransform>()->SetRect({0, 0}, {c.width, 60});
        auto* text = go->AddComponent<Text>();
        text->text = c.text;
        text->fontSize = 40;
        text->horizontalOverflow = c.overflow;
        // Measured before best fit is on, as the size to compare with. No frame runs between the
        // two measurements, so the second one must take up the new settings at once.
        const Vector2 natural = text->GetPreferredSize();
        text->resizeTextForBestFit = true;
        text->resizeTextMinSize = c.minSize;
        const Vector2 fitted = text->GetPreferredSize();
        if (!c.shrinks) {
            EXPECT_EQ(fitted.x, natural.x) << c.text;
        } else if (c.minSize < 30) {
            EXPECT_LE(fitted.x, c.width + 0.5f) << c.text;
            EXPECT_LE(fitted.y, 60.5f) << c.text;
        } else {
            EXPECT_GT(fitted.x, c.width) << "stops at the minimum size";
            EXPECT_LT(fitted.x, natural.x);
        }
    }
}

}  // namespace
}  // namespace engine
