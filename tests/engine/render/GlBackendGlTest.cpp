// Under Xvfb: the GL backend's mip levels (far textures show the mean of their texels, at any size) and the draws of
// its first frames that only prepare driver state (they leave the picture as it is). Skips when no display or GL
// context.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlWindowFixture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

constexpr int WIDTH = 540, HEIGHT = 960;

class GlBackendGlTest : public test::GlWindowFixture {
protected:
    GlBackendGlTest() : GlWindowFixture("Skystilt GL backend test") {}

    void AddCamera() {
        GameObject* camGo = GameObject::Create("Camera");
        camGo->SetTag("MainCamera");
        camGo->AddComponent<Camera>()->backgroundColor = {0.2f, 0.4f, 0.8f, 1.0f};
        camGo->GetTransform().SetPosition({0, 0, -10});
    }
    static void AddCube(Material& material, Vector3 position, float scale) {
        GameObject* go = GameObject::Create("Cube");
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMeshName("Cube");
        r->SetSharedMaterial(&material);
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetLocalScale({scale, scale, scale});
    }
    /// One offscreen frame's RGB pixels (top row first); empty when it could not be taken.
    std::vector<unsigned char> Capture(const std::string& name) {
        const std::filesystem::path file = std::filesystem::temp_directory_path() / name;
        std::vector<unsigned char> pixels;
        if (!render->CaptureScreenshot(file, WIDTH, HEIGHT)) return pixels;
        int w = 0, h = 0, channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 3);
        if (data && w == WIDTH && h == HEIGHT) pixels.assign(data, data + static_cast<std::size_t>(w) * h * 3);
        stbi_image_free(data);
        return pixels;
    }
};

TEST_F(GlBackendGlTest, FarTexturesShowTheMeanOfTheirTexels) {
    struct Case {
        int width, height;
        bool checker;  // black and white texels, else all `colour`
        int r, g, b;
    };
    // A one-texel checker averages to mid grey; odd, unequal sides still get a whole chain (an incomplete one
    // samples black).
    const Case cases[] = {{64, 64, true, 128, 128, 128}, {7, 3, false, 200, 100, 50}, {16, 2, false, 30, 220, 90}};
    AddCamera();
    std::vector<std::unique_ptr<Texture2D>> textures;
    std::vector<std::unique_ptr<Material>> materials;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto& texture = textures.emplace_back(std::make_unique<Texture2D>(c.width, c.height));
        const Color colour{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                texture->SetPixel(x, y, !c.checker ? colour : (x + y) % 2 ? Color::White() : Color::Black());
        texture->Apply();
        auto& material = materials.emplace_back(std::make_unique<Material>("Unlit/Texture"));
        material->SetMainTexture(texture.get());
        // About eight pixels across at this distance (many texels to a pixel), 30 units (about 230 pixels) apart.
        AddCube(*material, {30.0f * (static_cast<float>(i) - 1.0f), 0, 100}, 1.0f);
    }
    const std::vector<unsigned char> pixels = Capture("skystilt_far_textures.png");
    ASSERT_FALSE(pixels.empty());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const int x = WIDTH / 2 + static_cast<int>(std::lround(227.0 * (static_cast<double>(i) - 1.0)));
        const unsigned char* p = &pixels[(static_cast<std::size_t>(HEIGHT / 2) * WIDTH + x) * 3];
        EXPECT_NEAR(p[0], c.r, 4);
        EXPECT_NEAR(p[1], c.g, 4);
        EXPECT_NEAR(p[2], c.b, 4);
    }
}

TEST_F(GlBackendGlTest, FirstFramesLookTheSameAsLaterOnes) {
    AddCamera();
    Texture2D texture(8, 8);
    texture.Fill({0.9f, 0.8f, 0.1f, 1.0f});
    Material lit("Standard"), see("Unlit/Transparent");
    see.SetMainTexture(&texture);
    see.SetColor("_Color", {1, 1, 1, 0.5f});
    AddCube(lit, {-1.5f, 0, 0}, 2.0f);
    AddCube(see, {1.5f, 0, -2}, 2.0f);
    std::vector<std::vector<unsigned char>> frames;
    for (int i = 0; i < 10; ++i) frames.push_back(Capture("skystilt_first_frames.png"));
    ASSERT_FALSE(frames.back().empty());
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        ASSERT_EQ(frames[i].size(), frames.back().size()) << "frame " << i + 1;
        std::size_t differing = 0;
        for (std::size_t k = 0; k < frames[i].size(); ++k)
            if (frames[i][k] != frames.back()[k]) ++differing;
        EXPECT_EQ(differing, 0u) << "frame " << i + 1;
    }
}

}  // namespace
}  // namespace engine
