// Under Xvfb: opens the real window, renders a lit, fogged scene with UI text and a filled image, takes a
// screenshot and checks colours at probe pixels. Skips when no display or GL context can be had.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/InputModule.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GlWindowFixture.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

struct Pixel {
    int r, g, b;
};

class Png {
public:
    explicit Png(const std::filesystem::path& path) { data = stbi_load(path.c_str(), &width, &height, &channels, 3); }
    ~Png() { stbi_image_free(data); }
    bool Ok() const { return data != nullptr; }
    /// x from the left, y from the BOTTOM (screen convention), to match layout coordinates.
    Pixel At(int x, int y) const {
        const unsigned char* p = data + (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
    int width = 0, height = 0, channels = 0;

private:
    unsigned char* data = nullptr;
};

class WindowRenderTest : public test::GlWindowFixture {
protected:
    WindowRenderTest() : GlWindowFixture("Skystilt visual test", true) {}
};

TEST_F(WindowRenderTest, LitFoggedSceneWithUiHasExpectedColoursInScreenshot) {
    EXPECT_EQ(Screen::width, 540);
    EXPECT_EQ(Screen::height, 960);

    const Color background{0.2f, 0.4f, 0.8f, 1.0f};
    const Color fog{0.7f, 0.7f, 0.7f, 1.0f};
    RenderSettings::fog = true;
    RenderSettings::fogColor = fog;
    RenderSettings::fogStartDistance = 15.0f;
    RenderSettings::fogEndDistance = 40.0f;
    RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1.0f};

    GameObject* camGo = GameObject::Create("Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = background;
    cam->farClipPlane = 200.0f;
    camGo->GetTransform().SetPosition({0, 0, -10});

    GameObject* sunGo = GameObject::Create("Sun");
    auto* sun = sunGo->AddComponent<Light>();
    sun->intensity = 0.7f;
    // Travels along (1, 0, 1) / sqrt 2: square onto the cube's left-front face, grazing its right-front face.
    sunGo->GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));

    Material red;
    red.SetColor("_Color", {1, 0, 0, 1});
    GameObject* near = GameObject::Create("NearCube");
    auto* nr = near->AddComponent<MeshRenderer>();
    nr->SetMeshName("Cube");
    nr->SetSharedMaterial(&red);
    near->GetTransform().SetLocalScale({2, 2, 2});
    near->GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));

    Material green;
    green.SetColor("_Color", {0, 1, 0, 1});
    GameObject* far = GameObject::Create("FarCube");
    auto* fr = far->AddComponent<MeshRenderer>();
    fr->SetMeshName("Cube");
    fr->SetSharedMaterial(&green);
    far->GetTransform().SetPosition({0, -6.5f, 40});  // 50 units away: past the fog end
    far->GetTransform().SetLocalScale({8, 8, 8});

    GameObject* label = GameObject::Create("Label");
    auto* tm = label->AddComponent<TextMesh>();
    tm->text = "3D";
    tm->fontSize = 30;
    tm->color = Color::White();
    label->GetTransform().SetPosition({0, 2.5f, 0});

    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>();
    GameObject* bar = GameObject::Create("Bar", canvasGo);
    auto* barRect = bar->AddComponent<RectTransform>();
    barRect->anchorMin = barRect->anchorMax = {0.5f, 1.0f};
    barRect->pivot = {0.5f, 1.0f};
    barRect->anchoredPosition = {0, -100};
    barRect->sizeDelta = {800, 100};
    auto* fill = bar->AddComponent<Image>();
    fill->color = {1, 1, 0, 1};
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = 0.5f;

    GameObject* textGo = GameObject::Create("Text", canvasGo);
    auto* textRect = textGo->AddComponent<RectTransform>();
    textRect->anchorMin = {0, 0};
    textRect->anchorMax = {1, 0};
    textRect->pivot = {0.5f, 0};
    textRect->anchoredPosition = {0, 80};
    textRect->sizeDelta = {0, 200};
    auto* text = textGo->AddComponent<Text>();
    text->text = "<b>Level</b> <color=#00FF00>42</color>";
    text->fontSize = 120;
    text->alignment = TextLayout::Alignment::MiddleCenter;

    const auto file = Screenshot("skystilt_visual_scene.png");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(render->Stats().drawCalls, 0);
    EXPECT_EQ(render->Stats().uiElements, 2);

    Png png(file);
    ASSERT_TRUE(png.Ok());
    ASSERT_EQ(png.width, 540);
    ASSERT_EQ(png.height, 960);
    auto near255 = [](int v, float c) { return std::abs(v - static_cast<int>(c * 255.0f + 0.5f)) <= 3; };

    // Background at a corner the scene and UI leave alone (not fogged: it is the clear colour).
    const Pixel bg = png.At(10, 700);
    EXPECT_TRUE(near255(bg.r, background.r) && near255(bg.g, background.g) && near255(bg.b, background.b))
        << bg.r << "," << bg.g << "," << bg.b;
    // The near cube, turned 45 degrees: the face the sun meets square gets ambient 0.3 + sun 0.7, the other
    // only the ambient 0.3 (red surface, no fog at 9 units). Light adds up in linear space (gamma 2 here):
    // sqrt(0.3^2 + 0.7^2) = 0.76 of full red on the lit face; the ambient alone stays 0.3.
    const Pixel lit = png.At(230, 480);
    EXPECT_NEAR(lit.r, 194, 8) << lit.r;
    EXPECT_LE(lit.g, 10);
    EXPECT_LE(lit.b, 10);
    const Pixel shaded = png.At(310, 480);
    EXPECT_NEAR(shaded.r, 77, 6);
    EXPECT_LE(shaded.g, 10);
    // The far cube lies past the fog end: drawn in the fog colour.
    const Pixel farPx = png.At(270, 300);
    EXPECT_TRUE(near255(farPx.r, fog.r) && near255(farPx.g, fog.g) && near255(farPx.b, fog.b))
        << farPx.r << "," << farPx.g << "," << farPx.b;
    // The filled image: 800 x 100 reference units at scale 0.5 = 400 x 50 px, centred, 50 px from the top;
    // half filled from the left.
    const Pixel filled = png.At(170, 960 - 75);
    EXPECT_GE(filled.r, 250);
    EXPECT_GE(filled.g, 250);
    EXPECT_LE(filled.b, 5);
    const Pixel unfilled = png.At(370, 960 - 75);
    EXPECT_TRUE(near255(unfilled.b, background.b)) << unfilled.r << "," << unfilled.g << "," << unfilled.b;
    // The label text: white glyphs of "Level" and green of "42" in the band 40..140 px from the bottom.
    int white = 0, greenText = 0;
    for (int y = 40; y < 140; ++y)
        for (int x = 0; x < 540; ++x) {
            const Pixel p = png.At(x, y);
            if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
            if (p.g > 240 && p.r < 20 && p.b < 20) ++greenText;
        }
    EXPECT_GT(white, 300);
    EXPECT_GT(greenText, 100);
}

TEST_F(WindowRenderTest, ClosingTheWindowRequestsQuit) {
    Application::ResetQuit();
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    engine->RunFrames(1);
    EXPECT_TRUE(Application::IsQuitRequested());
}

}  // namespace
}  // namespace engine
