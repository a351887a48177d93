/*
 * Checks how the render module treats particle systems, with no GPU involved: the quads and draw
 * calls it counts, the systems it skips, and where particles fall in a camera's drawing order.
 * Tests build cameras and systems through the fixture helpers, run a frame and read its
 * statistics. The ordering test puts in a backend that logs its calls, since counts cannot show
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/ParticleBatch.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessRender.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"

namespace engine {
namespace {

/// Counts like the null backend and keeps the order of mesh and particle draws of each frame.
class OrderBackend final : public RenderBackend {
public:
    bool IsNull() const override { return true; }
    bool BeginOffscreen(int, int) override { return false; }
    bool ReadOffscreen(std::vector<uint8_t>&) override { return false; }
    void EndOffscreen() override {}
    std::vector<std::string> order;
    // Quads in each particle range, in the order the batch lists them.
    std::vector<int> rangeQuads;

protected:
    // Emptied at the start of a frame, so after RunFrames(1) both lists describe that frame alone.
    void DoBeginFrame(int, int) override {
        order.clear();
        rangeQuads.clear();
    }
    void DoBeginCamera(const CameraState&) override { order.push_back("camera"); }
    void DoDrawMesh(const Mesh&, const Material&, const Matrix4x4&, uint32_t, uint32_t, bool transparent) override {
        order.push_back(transparent ? "transparent" : "opaque");
    }
    void DoDrawParticles(const ParticleBatch& batch) override {
        order.push_back("particles");
        // A quad is two triangles, or six indices, so a range of 18 indices is recorded as 3. The
        // call adds a single "particles" entry however many ranges it holds.
        for (const ParticleBatch::Range& r : batch.Ranges()) rangeQuads.push_back(static_cast<int>(r.indexCount / 6));
    }
    void DoDrawUi(const UiDrawList&, int, int) override {}
};

class ParticleRenderTest : public test::HeadlessRender {
protected:
    // The default mask of -1 has every bit set, so the camera sees all layers.
    Camera* MakeCamera(int cullingMask = -1) {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        go->GetTransform().SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->cullingMask = cullingMask;
        return cam;
    }
    // With playOnAwake off the particles come from Emit alone, which keeps the counts exact; the
    // lifetime of 5 keeps them alive over the frames a test runs.
    ParticleSystem* MakeSystem(int count, int layer = 0) {
        GameObject* go = GameObject::Create("Sparks");
        go->SetLayer(layer);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.startLifetime = 5.0f;
        ps->Emit(count);
        return ps;
    }
};

TEST_F(ParticleRenderTest, TheNullBackendCountsEveryLiveParticleOfEachCamera) {
    MakeCamera();
    MakeSystem(12);
    MakeSystem(5);
    ParticleSystem* empty = MakeSystem(0);
    RunFrames(1);
    // One quad per particle, 12 + 5, and one draw call for each system that has particles.
    EXPECT_EQ(Stats().particleQuads, 17);
    EXPECT_EQ(Stats().particleDrawCalls, 2) << "a system without particles draws nothing";
    EXPECT_EQ(Stats().drawCalls, 0) << "particles are not counted as meshes";

    empty->GetGameObject().SetActive(false);
    MakeCamera();  // a second camera draws them again
    RunFrames(1);
    // Statistics add up over the cameras of a frame and start again with the next: 2 x 17 quads
    // and 2 x 2 calls, with nothing carried over from the first frame.
    EXPECT_EQ(Stats().particleQuads, 34);
    EXPECT_EQ(Stats().particleDrawCalls, 4);
}

TEST_F(ParticleRenderTest, CulledLayersAndHiddenSystemsAreNotDrawn) {
    // Bit 0 alone is set, so the 9 particles on layer 5 are culled. The inactive system's 3 drop
    // out as well, which leaves 4.
    MakeCamera(1 << 0);
    MakeSystem(4, 0);
    MakeSystem(9, 5);
    ParticleSystem* hidden = MakeSystem(3, 0);
    hidden->GetGameObject().SetActive(false);
    RunFrames(1);
    EXPECT_EQ(Stats().particleQuads, 4);
    EXPECT_EQ(Stats().particleDrawCalls, 1);
}

TEST_F(ParticleRenderTest, ParticlesDrawAfterTheCamerasOtherGeometry) {
    // The engine was given a raw pointer, so the old module has to be removed before the
    // assignment to render destroys it.
    GetEngine().RemoveModule(render.get());
    auto backend = std::make_unique<OrderBackend>();
    OrderBackend* order = backend.get();
    render = std::make_unique<RenderModule>(std::move(backend));
    GetEngine().AddModule(render.get());

    MakeCamera();
    GameObject* cube = GameObject::Create("Cube");
    // This cube gets no material and is still expected as an opaque draw.
    auto* r = cube->AddComponent<MeshRenderer>();
    r->SetMeshName("Cube");
    Material glass;
    glass.SetRenderQueue(3000);
    GameObject* pane = GameObject::Create("Pane");
    pane->GetTransform().SetPosition({0, 0, 2});
    auto* r2 = pane->AddComponent<MeshRenderer>();
    r2->SetMeshName("Cube");
    r2->SetSharedMaterial(&glass);
    // Created first but sorted later: order 5 puts its 2 particles behind the 3 of the next
    // system, hence {3, 2}.
    ParticleSystem* late = MakeSystem(2);
    late->renderer.sortingOrder = 5;
    MakeSystem(3);
    RunFrames(1);
    EXPECT_EQ(order->order, (std::vector<std::string>{"camera", "opaque", "transparent", "particles"}));
    EXPECT_EQ(order->rangeQuads, (std::vector<int>{3, 2})) << "ranges in sorting order";
}

}  // namespace
}  // namespace engine
