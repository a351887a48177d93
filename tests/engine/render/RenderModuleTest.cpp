/*
 * Runs whole frames through the render module on backends that need no GPU and checks what reaches
 * them: culling, draw order, shadow casters, static batches, text, lines and screenshots. A
 * typical test creates a camera and cubes with the fixture helpers, runs one frame, then reads the
 * frame statistics or the lists of a recording backend. Those results are replaced with each drawn
 * frame, so they have to be read before the next one. The last test checks the camera's projection
 * arithmetic and runs no frame.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessRender.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/render/RenderModule.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {

/// Counts like the null backend and also keeps the order of the draws.
class RecordingBackend final : public RenderBackend {
public:
    // One mesh draw as the backend received it. The material pointer serves for identity checks,
    // and first and count give the part of the mesh that was drawn.
    struct Draw {
        const Material* material;
        Vector3 position;
        uint32_t first, count;
        bool transparent;
    };
    bool IsNull() const override { return true; }
    bool BeginOffscreen(int, int) override { return false; }
    bool ReadOffscreen(std::vector<uint8_t>&) override { return false; }
    void EndOffscreen() override {}
    std::vector<Draw> draws;
    std::vector<Color> clears;
    // One entry per camera, as with clears; 0 means the camera draws unshadowed.
    std::vector<float> shadowStrengths;
    std::vector<const Mesh*> casters;
    // The answer BeginShadowPass gives. Setting it to false imitates a backend that has no shadow
    // map.
    bool hasShadowMap = true;

    bool BeginShadowPass(const Matrix4x4&, int) override { return hasShadowMap; }

protected:
    // Resets the lists so they hold one frame at a time. Without this, size checks after a second
    // RunFrames would count earlier draws too.
    void DoBeginFrame(int, int) override {
        draws.clear();
        clears.clear();
        shadowStrengths.clear();
        casters.clear();
    }
    void DoBeginCamera(const CameraState& c) override {
        clears.push_back(c.background);
        shadowStrengths.push_back(c.shadowStrength);
    }
    void DoDrawShadowCaster(const Mesh& mesh, const Matrix4x4&, uint32_t, uint32_t) override {
        casters.push_back(&mesh);
    }
    void DoDrawMesh(const Mesh&, const Material& m, const Matrix4x4& model, uint32_t first, uint32_t count,
                    bool transparent) override {
        // The fourth column of the model matrix is its translation, which gives the object's world
        // position.
        draws.push_back({&m, {model.At(0, 3), model.At(1, 3), model.At(2, 3)}, first, count, transparent});
    }
    void DoDrawUi(const UiDrawList&, int, int) override {}
};

class RenderModuleTest : public test::HeadlessRender {
protected:
    // Swaps the fixture's null backend for a recorder. The old module leaves the engine before the
    // assignment destroys it, because the engine was handed a raw pointer. The new module owns the
    // recorder, so the returned reference is good for as long as render keeps that module.
    RecordingBackend& UseRecorder() {
        GetEngine().RemoveModule(render.get());
        auto backend = std::make_unique<RecordingBackend>();
        RecordingBackend* raw = backend.get();
        render = std::make_unique<RenderModule>(std::move(backend));
        GetEngine().AddModule(render.get());
        return *raw;
    }
    // The default camera stands 10 units before the origin and looks along +z, so a larger z means
    // farther away, and anything below -10 is behind it.
    Camera* MakeCamera(Vector3 position = {0, 0, -10}) {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        go->GetTransform().SetPosition(position);
        return go->AddComponent<Camera>();
    }
    // The renderer is given the material by pointer, so m has to outlive the frames that draw the
    // cube.
    MeshRenderer* MakeCube(Vector3 position, Material* m, bool isStatic = false) {
        GameObject* go = GameObject::Create("Cube");
        go->SetStatic(isStatic);
        go->GetTransform().SetPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMeshName("Cube");
        r->SetSharedMaterial(m);
        return r;
    }
};

TEST_F(RenderModuleTest, CountsWhatIsVisibleAndSkipsWhatIsNot) {
    MakeCamera();
    Material m;
    MakeCube({0, 0, 0}, &m);
    MakeCube({1, 0, 0}, &m)->SetEnabled(false);
    MakeCube({-1, 0, 0}, &m)->GetGameObject().SetActive(false);
    MakeCube({0, 0, -20}, &m);   // behind the camera
    MakeCube({0, 0, 2000}, &m);  // past the far plane
    MeshRenderer* layered = MakeCube({0, 1, 0}, &m);
    layered->GetGameObject().SetLayer(5);
    // Clears bit 5 and leaves the rest set, hiding just the layered cube. With the disabled,
    // inactive, behind and too distant cubes gone as well, one cube of 12 triangles is left.
    Camera::Main()->cullingMask = ~(1 << 5);
    RunFrames(1);
    EXPECT_EQ(Stats().cameras, 1);
    EXPECT_EQ(Stats().drawCalls, 1);
    EXPECT_EQ(Stats().triangles, 12);

    // With every layer visible again the cube on layer 5 comes back, making two draws; the other
    // four stay out.
    Camera::Main()->cullingMask = -1;
    RunFrames(1);
    EXPECT_EQ(Stats().drawCalls, 2);
}

// The sun's shadow map gets the opaque casters near the view; transparent ones, those that cast no shadow and
// those far outside the shadowed stretch stay out. Without a sun, with shadows off or without a shadow map in the
// backend the camera draws unshadowed.
TEST_F(RenderModuleTest, ShadowCastersGoToTheSunsShadowMap) {
    RecordingBackend& rec = UseRecorder();
    // Quality settings are static and outlive a test. Resetting them here and at the end keeps the
    // shadow switch from leaking in or out.
    QualitySettings::Reset();
    MakeCamera();
    Material opaque, glass("Standard Fade");
    MakeCube({0, 0, 0}, &opaque);
    MakeCube({2, 0, 0}, &glass);
    MakeCube({-2, 0, 0}, &opaque)->castShadows = false;
    MakeCube({0, 0, 900}, &opaque);  // far past the shadow distance
    RunFrames(1);
    EXPECT_TRUE(rec.casters.empty()) << "no sun, no shadow pass";
    ASSERT_EQ(rec.shadowStrengths.size(), 1u);
    EXPECT_EQ(rec.shadowStrengths[0], 0.0f);

    GameObject* sunGo = GameObject::Create("Sun");
    sunGo->AddComponent<Light>();
    sunGo->GetTransform().SetRotation(Quaternion::Euler(50, 330, 0));
    struct Case {
        bool shadows, hasMap;
        std::size_t casters;
        bool shadowed;
    };
    // In the first row one caster remains of four: the glass cube is transparent, one has
    // castShadows off, and one is at z = 900. The other rows take away the setting and then the
    // map, and either alone must leave no casters and a strength of 0.
    for (const Case c : {Case{true, true, 1, true}, Case{false, true, 0, false}, Case{true, false, 0, false}}) {
        QualitySettings::shadows = c.shadows;
        rec.hasShadowMap = c.hasMap;
        RunFrames(1);
        EXPECT_EQ(rec.casters.size(), c.casters) << c.shadows << c.hasMap;
        ASSERT_EQ(rec.shadowStrengths.size(), 1u);
        EXPECT_EQ(rec.shadowStrengths[0] > 0.0f, c.shadowed) << c.shadows << c.hasMap;
    }
    QualitySettings::Reset();
}

// Render callbacks run for objects the camera sees, before their mesh is read (a listener may swap it or take it
// away); line renderers draw once they have two points.
TEST_F(RenderModuleTest, RenderCallbacksRunBeforeDrawingAndLinesDraw) {
    // Changes its renderer's mesh from inside the callback. The name in next can be altered
    // between frames, which lets one listener first swap the mesh and then take it away.
    struct Swapper : WillRenderListener {
        MeshRenderer* renderer = nullptr;
        int calls = 0;
        std::string next;
        void OnWillRenderObject(const Camera&) override {
            ++calls;
            renderer->SetMeshName(next);
        }
    };
    RecordingBackend& rec = UseRecorder();
    MakeCamera();
    Material m;
    MeshRenderer* seen = MakeCube({0, 0, 0}, &m);
    MeshRenderer* hidden = MakeCube({0, 0, -50}, &m);  // behind the camera
    Swapper a, b;
    a.renderer = seen;
    a.next = "Quad";
    b.renderer = hidden;
    b.next = "Quad";
    RenderCallbacks::Add(seen->GetGameObject(), &a);
    RenderCallbacks::Add(hidden->GetGameObject(), &b);
    RunFrames(1);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 0) << "only for what the camera sees";
    // A cube would count 12 triangles. Seeing 2 proves that the mesh is looked up after the
    // callback has run.
    EXPECT_EQ(Stats().triangles, 2) << "the swapped-in quad is drawn";
    a.next = "NoSuchMesh";
    RunFrames(1);
    EXPECT_EQ(rec.draws.size(), 0u) << "a listener that takes the mesh away leaves nothing to draw";
    // The listeners are locals registered by address, so they are removed before they go out of
    // scope.
    RenderCallbacks::Remove(seen->GetGameObject(), &a);
    RenderCallbacks::Remove(hidden->GetGameObject(), &b);
    seen->GetGameObject().SetActive(false);

    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}});
    RunFrames(1);
    EXPECT_EQ(rec.draws.size(), 0u) << "one point is no line";
    // Three points make two segments but a single draw, so a line is submitted as one mesh.
    line->SetPositions({{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    RunFrames(1);
    EXPECT_EQ(rec.draws.size(), 1u);
}

TEST_F(RenderModuleTest, ANullBackendThatDoesNotCountGetsNoFrames) {
    GetEngine().RemoveModule(render.get());
    // Passing false gives a null backend that does not count. The module then skips rendering
    // altogether, so even the camera is missing from the statistics, and a screenshot reports
    // failure.
    render = std::make_unique<RenderModule>(std::make_unique<NullBackend>(false));
    GetEngine().AddModule(render.get());
    MakeCamera();
    Material m;
    MakeCube({0, 0, 0}, &m);
    RunFrames(1);
    EXPECT_EQ(Stats().cameras, 0);
    EXPECT_EQ(Stats().drawCalls, 0);
    EXPECT_FALSE(render->CaptureScreenshot(::testing::TempDir() + "/never.png", 8, 8));
}

TEST_F(RenderModuleTest, NothingIsDrawnWithoutACamera) {
    Material m;
    MakeCube({0, 0, 0}, &m);
    RunFrames(1);
    EXPECT_EQ(Stats().cameras, 0);
    EXPECT_EQ(Stats().drawCalls, 0);
}

TEST_F(RenderModuleTest, CamerasRenderByDepthAndMainNeedsTheTag) {
    RecordingBackend& rec = UseRecorder();
    Camera* a = MakeCamera();
    // Lower depth renders first. The second camera, at -1, therefore clears to blue before this
    // one clears to red, although it was created later.
    a->depth = 5;
    a->backgroundColor = Color::Red();
    Camera* b = MakeCamera();
    b->GetGameObject().SetTag("Untagged");
    b->depth = -1;
    b->backgroundColor = Color::Blue();
    RunFrames(1);
    ASSERT_EQ(rec.clears.size(), 2u);
    EXPECT_EQ(rec.clears[0], Color::Blue());
    EXPECT_EQ(rec.clears[1], Color::Red());
    EXPECT_EQ(Camera::Main(), a);
    // The other camera is still active but lacks the tag, so Main() returns null and does not fall
    // back to it.
    a->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(RenderModuleTest, OpaqueDrawsGroupByMaterialFrontToBackAndTransparentBackToFront) {
    RecordingBackend& rec = UseRecorder();
    MakeCamera();
    Material opaqueA, opaqueB, glass("Unlit/Transparent");
    // The cubes are created out of depth order on purpose, so that creation order cannot pass for
    // sorting.
    MakeCube({0, 0, 8}, &opaqueA);
    MakeCube({0, 0, 2}, &opaqueB);
    MakeCube({0, 0, 4}, &opaqueA);
    MakeCube({0, 0, 1}, &glass);
    MakeCube({0, 0, 9}, &glass);
    MakeCube({0, 0, 5}, &glass);
    RunFrames(1);
    ASSERT_EQ(rec.draws.size(), 6u);
    // Opaque: each material's draws together, nearest first within it.
    std::vector<float> depthsA;
    // Which material comes first is left open. The loop gathers the depths of opaqueA wherever its
    // draws fall among the first three.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(rec.draws[i].transparent);
        if (rec.draws[i].material == &opaqueA) depthsA.push_back(rec.draws[i].position.z);
    }
    ASSERT_EQ(depthsA.size(), 2u);
    EXPECT_LT(depthsA[0], depthsA[1]);
    // With two draws of opaqueA and one of opaqueB, the one order this rejects is A, B, A, where
    // the group is split.
    EXPECT_TRUE(rec.draws[0].material == rec.draws[1].material || rec.draws[1].material == rec.draws[2].material);
    // Transparent: farthest first, after every opaque draw.
    EXPECT_EQ(rec.draws[3].position.z, 9);
    EXPECT_EQ(rec.draws[4].position.z, 5);
    EXPECT_EQ(rec.draws[5].position.z, 1);
    EXPECT_TRUE(rec.draws[3].transparent && rec.draws[5].transparent);
    EXPECT_EQ(Stats().transparentDrawCalls, 3);
}

TEST_F(RenderModuleTest, StaticBatchDrawsOnceAndFollowsItsMembers) {
    MakeCamera({0, 0, -30});
    Material m;
    std::vector<MeshRenderer*> cubes;
    // Ten static cubes in a row with the same material, close enough together to end up in one
    // batch.
    for (int i = 0; i < 10; ++i) cubes.push_back(MakeCube({static_cast<float>(i), 0, 0}, &m, true));
    MakeCube({0, 3, 0}, &m, false);  // not static: stays on its own
    RunFrames(1);
    EXPECT_EQ(Stats().drawCalls, 11);
    // Combine returns the number of batches it made in this call, not the number of renderers it
    // merged.
    EXPECT_EQ(StaticBatching::Combine(), 1);
    EXPECT_EQ(StaticBatching::Combine(), 0) << "batched renderers are not batched twice";
    RunFrames(1);
    // One call for the batch and one for the loose cube. The triangles stay at 11 x 12 = 132, as
    // batching saves calls and not geometry.
    EXPECT_EQ(Stats().drawCalls, 2);
    EXPECT_EQ(Stats().triangles, 11 * 12);

    // Hiding a middle member splits the batch draw around it; a new material takes one out of the batch.
    cubes[4]->SetEnabled(false);
    RunFrames(1);
    // Without cube 4 the batch is drawn as members 0 to 3 and 5 to 9. The loose cube makes the
    // third call, and 10 x 12 triangles remain.
    EXPECT_EQ(Stats().drawCalls, 3);
    EXPECT_EQ(Stats().triangles, 10 * 12);
    Material other;
    cubes[0]->SetSharedMaterial(&other);
    RunFrames(1);
    // Cube 0 now draws by itself with its new material, next to members 1 to 3, members 5 to 9 and
    // the loose cube. That is four calls for the same 120 triangles.
    EXPECT_EQ(Stats().drawCalls, 4);
    EXPECT_EQ(Stats().triangles, 10 * 12);

    // Once every member is gone the batch is freed.
    for (MeshRenderer* r : cubes) DestroyImmediate(&r->GetGameObject());
    RunFrames(1);
    EXPECT_EQ(Stats().drawCalls, 1);
    // Looks for null entries and not for an empty list, so a freed batch may keep its slot.
    for (const auto& b : StaticBatching::Batches()) EXPECT_EQ(b, nullptr);
}

TEST_F(RenderModuleTest, StaticBatchesAreCellsOfSpaceCulledOnTheirOwn) {
    MakeCamera({0, 0, -30});
    Material m;
    MakeCube({1, 0, 0}, &m, true);
    MakeCube({2, 0, 0}, &m, true);
    MakeCube({1000, 0, 0}, &m, true);  // far off to the side: its own cell, out of view
    // The cubes at x = 1 and 2 share a cell, and the one at 1000 forms a batch of its own, so a
    // single member is enough for a batch.
    EXPECT_EQ(StaticBatching::Combine(), 2);
    RunFrames(1);
    // Culling works per batch: the distant one is dropped whole, and the near pair draws 2 x 12 =
    // 24 triangles in one call.
    EXPECT_EQ(Stats().drawCalls, 1);
    EXPECT_EQ(Stats().triangles, 24);
}

TEST_F(RenderModuleTest, StaticBatchingKeepsTransparentAndRootScope) {
    MakeCamera({0, 0, -30});
    Material glass("Unlit/Transparent"), m;
    MakeCube({0, 0, 0}, &glass, true);
    GameObject* root = GameObject::Create("Level");
    for (int i = 0; i < 3; ++i)
        MakeCube({static_cast<float>(i), 0, 0}, &m, true)->GetTransform().SetParent(&root->GetTransform());
    MakeCube({0, 2, 0}, &m, true);  // static but outside the root
    // Limited to root, Combine merges its three children. The glass cube and the one at y = 2 are
    // not below root and keep their own draws, so five calls become three.
    EXPECT_EQ(StaticBatching::Combine(root), 1);
    RunFrames(1);
    EXPECT_EQ(Stats().drawCalls, 3);  // batch, the transparent cube, the cube outside the root
}

TEST_F(RenderModuleTest, TextMeshDrawsInTheTransparentQueue) {
    MakeCamera();
    GameObject* go = GameObject::Create("Label");
    auto* t = go->AddComponent<TextMesh>();
    t->text = "Hi!";
    RunFrames(1);
    EXPECT_EQ(Stats().drawCalls, 1);
    EXPECT_EQ(Stats().transparentDrawCalls, 1);
    // Each visible character is a quad of two triangles: "Hi!" gives 6. "Hi there" has eight
    // characters, one of them a space, which gives 7 x 2 = 14.
    EXPECT_EQ(Stats().triangles, 3 * 2);
    t->text = "Hi there";  // the space draws nothing
    RunFrames(1);
    EXPECT_EQ(Stats().triangles, 7 * 2);
}

TEST_F(RenderModuleTest, ScreenshotNeedsAGlBackend) {
    MakeCamera();
    // The request waits until a frame runs. This backend cannot draw offscreen, so the request is
    // then dropped with a warning and is not kept for a retry.
    render->RequestScreenshot(DataPath() / "shot.png", 64, 64);
    RunFrames(1);
    EXPECT_FALSE(render->HasPendingScreenshot());
    EXPECT_FALSE(std::filesystem::exists(DataPath() / "shot.png"));
    EXPECT_TRUE(HasLog(Log::Level::Warning, "cannot draw offscreen"));
    // The direct call reports failure through its return value, here for a width of 0.
    EXPECT_FALSE(render->CaptureScreenshot(DataPath() / "shot.png", 0, 10));
}

TEST_F(RenderModuleTest, CameraProjectsAndCastsRaysConsistently) {
    Camera* cam = MakeCamera({0, 1, -10});
    // The target lies straight ahead, so it lands in the middle of the 540 x 960 screen, at 270,
    // 480. The z of the result is the depth in world units, 10 here.
    const Vector3 centre = cam->WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // A point up and right projects up and right; one behind the camera has negative depth.
    const Vector3 upRight = cam->WorldToScreenPoint({1, 2, 0});
    EXPECT_GT(upRight.x, centre.x);
    EXPECT_GT(upRight.y, centre.y);
    EXPECT_LT(cam->WorldToScreenPoint({0, 1, -20}).z, 0.0f);
    // The vertical field of view spans the screen height.
    const float halfHeight = std::tan(30.0f * Mathf::DEG2RAD) * 10.0f;
    // Half of the 60 degree field of view at depth 10 reaches tan(30) x 10, about 5.77 units,
    // above the axis. That point falls on the top edge, y = 960, so screen y grows upwards from
    // the bottom.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 1 + halfHeight, 0}).y, 960.0f, 0.05f);
    // Screen point -> ray -> point at the same distance is the original point.
    const Camera::Ray ray = cam->ScreenPointToRay(upRight);
    // The inverse needs the z that WorldToScreenPoint returned: a pixel alone fixes a direction,
    // and the depth picks the point along it.
    const Vector3 back = cam->ScreenToWorldPoint(upRight);
    EXPECT_NEAR((back - Vector3{1, 2, 0}).Magnitude(), 0.0f, 1e-3f);
    // Steps along the ray by the straight-line distance, which lands on the point only if
    // direction has unit length. That distance is not the depth: from the camera to (1, 2, 0) it
    // is the root of 102, about 10.1, against a depth of 10.
    const Vector3 onRay = ray.origin + ray.direction * ((Vector3{1, 2, 0} - ray.origin).Magnitude());
    EXPECT_NEAR((onRay - Vector3{1, 2, 0}).Magnitude(), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
