// Under Xvfb: particles drawn by the GL backend are alpha-blended over the clear colour, soft-edged
// without a texture, and hidden behind nearer opaque geometry. Skips when no display or GL context.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <memory>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GlWindowFixture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

struct Rgb {
    int r, g, b;
};

class ParticleGlTest : public test::GlWindowFixture {
protected:
    ParticleGlTest() : GlWindowFixture("Skystilt particle test") {}

    /// Pixel of the screenshot, x from the left and y from the bottom.
    static Rgb At(const unsigned char* data, int width, int height, int x, int y) {
        const unsigned char* p = data + (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

TEST_F(ParticleGlTest, ParticlesBlendOverTheBackgroundAndHideBehindOpaqueGeometry) {
    const Color background{0.2f, 0.4f, 0.8f, 1.0f};
    GameObject* camGo = GameObject::Create("Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = background;
    camGo->GetTransform().SetPosition({0, 0, -10});

    Material red("Unlit/Color");
    red.SetColor("_Color", {1, 0, 0, 1});
    GameObject* wall = GameObject::Create("Wall");
    auto* wr = wall->AddComponent<MeshRenderer>();
    wr->SetMeshName("Cube");
    wr->SetSharedMaterial(&red);
    wall->GetTransform().SetPosition({2, 0, 0});
    wall->GetTransform().SetLocalScale({3, 3, 3});

    GameObject* go = GameObject::Create("Puffs");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ParticleSystem::Particle p[2];
    for (auto& q : p) {
        q.size = q.startSize = 3.0f;
        q.startLifetime = q.remainingLifetime = 10.0f;
        q.color = q.startColor = Color(1, 1, 1, 0.5f);
    }
    p[0].position = {-2, 0, 0};  // in the open
    p[1].position = {2, 0, 5};   // behind the wall
    ps->SetParticles(p, 2);

    const auto file = Screenshot("skystilt_particles.png");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(render->Stats().particleQuads, 2);

    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(data, nullptr);
    // x = -2 at 10 units with a 60 degree vertical field of view on 540 x 960 lands near pixel 104.
    const Rgb centre = At(data, w, h, 104, 480);
    EXPECT_NEAR(centre.r, 0.5 * 255 + 0.5 * background.r * 255, 8);
    EXPECT_NEAR(centre.g, 0.5 * 255 + 0.5 * background.g * 255, 8);
    EXPECT_NEAR(centre.b, 0.5 * 255 + 0.5 * background.b * 255, 8);
    // Near the quad's corner the soft edge lets the background through.
    const Rgb corner = At(data, w, h, 104 + 110, 480 + 110);
    EXPECT_NEAR(corner.r, background.r * 255, 8);
    // The particle behind the wall is hidden by it.
    const Rgb hidden = At(data, w, h, 381, 480);
    EXPECT_GE(hidden.r, 245);
    EXPECT_LE(hidden.g, 10);
    stbi_image_free(data);
}

}  // namespace
}  // namespace engine
