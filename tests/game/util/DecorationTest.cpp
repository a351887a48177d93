// The decoration components: randomizers (choice, repeats, forcing, the clock seed), ambient-occlusion proxy
// spheres handed to the shaders, the material scroller, and the three that act when a camera is about to draw
// their object (billboard, distance LOD, dynamic line), driven through the render module on the null backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessRender.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/Shader.h"
#include "game/util/AOProxyGroup.h"
#include "game/util/Billboard.h"
#include "game/util/DynamicLine.h"
#include "game/util/MaterialScroller.h"
#include "game/util/MeshMaterialRandomizer.h"
#include "game/util/MeshRandomizer.h"
#include "game/util/ObjectRandomizer.h"
#include "game/util/ShaderHash.h"
#include "game/util/TinyLod.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Supplies cameras and meshes to the tests. The fixture owns the meshes, so the raw pointers
// handed to components stay valid until the test is over.
class DecorationTest : public engine::test::HeadlessRender {
protected:
    engine::Camera* MakeCamera(Vector3 position) {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        go->GetTransform().SetPosition(position);
        auto* cam = go->AddComponent<engine::Camera>();
        // The far plane lies well beyond the 600 units used in the distance tests, so an object
        // there is not lost to clipping.
        cam->farClipPlane = 2000.0f;
        return cam;
    }
    engine::Mesh* NewMesh() {
        // The vector may move its pointers when it grows, but the meshes themselves stay where
        // they are, so addresses returned earlier remain good.
        meshes.push_back(engine::PrimitiveMeshes::Create("Cube"));
        return meshes.back().get();
    }
    std::vector<std::unique_ptr<engine::Mesh>> meshes;
};

TEST_F(DecorationTest, MeshRandomizersChooseOnceUnlessForcedAndAvoidRepeatsWhenAsked) {
    // Created inactive so that the renderer and mesh list are in place before activation, which is
    // the moment the first choice is made.
    GameObject* go = GameObject::Create("Rock", nullptr, false);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    auto* randomizer = go->AddComponent<MeshRandomizer>();
    randomizer->meshFilter = renderer;
    randomizer->meshes = {NewMesh()};
    go->SetActive(true);  // created: chooses the only mesh
    EXPECT_EQ(randomizer->lastRandIndex, 0);
    EXPECT_EQ(renderer->GetMesh(), randomizer->meshes[0].Get());
    // The first argument forces a new choice, the second asks for one that differs from the last.
    randomizer->Randomize(false, true);
    EXPECT_EQ(randomizer->lastRandIndex, 0) << "unforced after a choice: nothing";
    randomizer->Randomize(true, true);
    EXPECT_EQ(randomizer->lastRandIndex, 0) << "one mesh and no repeats wanted: that mesh again";

    // The last index is still 0 from the single mesh, so the first draw from the new list has to
    // give 1 or 2.
    randomizer->meshes = {NewMesh(), NewMesh(), NewMesh()};
    // If repeats were possible, thirty draws from three meshes would almost surely show one, so
    // the loop is long enough to catch it.
    for (int i = 0; i < 30; ++i) {
        const int before = randomizer->lastRandIndex;
        randomizer->Randomize(true, true);
        EXPECT_NE(randomizer->lastRandIndex, before);
        EXPECT_EQ(renderer->GetMesh(), randomizer->meshes[static_cast<std::size_t>(randomizer->lastRandIndex)].Get());
    }

    auto* paired = GameObject::Create("Paired")->AddComponent<MeshMaterialRandomizer>();
    engine::Material a, b;
    paired->meshFilter = renderer;
    paired->meshRenderer = renderer;
    paired->meshes = {NewMesh(), NewMesh()};
    paired->materials = {&a, &b};
    for (int i = 0; i < 10; ++i) {
        paired->Randomize(true, false);
        // One index serves both lists, so mesh k must come with material k; two separate draws
        // would soon mix them.
        const std::size_t k = static_cast<std::size_t>(paired->lastRandIndex);
        EXPECT_EQ(renderer->GetMesh(), paired->meshes[k].Get());
        EXPECT_EQ(renderer->GetSharedMaterial(), paired->materials[k].Get()) << "mesh and material stay paired";
    }
}

TEST_F(DecorationTest, ObjectRandomizerLeavesItsCountActiveAndMovesOnWithoutRepeats) {
    GameObject* root = GameObject::Create("Bush", nullptr, false);
    auto* randomizer = root->AddComponent<ObjectRandomizer>();
    std::vector<GameObject*> kids;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(GameObject::Create("Blossom", root));
        randomizer->objects.push_back(kids.back());
    }
    // Set before activation, because activating the root makes the first choice with this count.
    randomizer->activeObjectCount = 2;
    root->SetActive(true);
    // Reads the own flag of each object and gives the indices that are on, so two choices can be
    // compared as sets.
    auto active = [&] {
        std::set<int> on;
        for (int i = 0; i < 5; ++i)
            if (kids[static_cast<std::size_t>(i)]->ActiveSelf()) on.insert(i);
        return on;
    };
    ASSERT_EQ(active().size(), 2u);
    // With two of five objects on, three are left, enough for two new ones: after 0 and 1, the
    // next pair comes from 2, 3 and 4.
    for (int round = 0; round < 10; ++round) {
        const std::set<int> before = active();
        randomizer->Randomize(true, true);
        const std::set<int> now = active();
        ASSERT_EQ(now.size(), 2u);
        for (int i : now) EXPECT_EQ(before.count(i), 0u) << "the next choice comes from the other three";
    }
    // A count of zero is valid and switches the whole group off.
    randomizer->activeObjectCount = 0;
    randomizer->Randomize(true, false);
    EXPECT_TRUE(active().empty());
}

// Two randomizers choosing in the same frame from the clock make the same choice; the shared generator carries
// on as if they had not drawn.
TEST_F(DecorationTest, TheClockSeedRepeatsWithinAFrameAndLeavesTheSharedGeneratorAlone) {
    engine::Random::Shared().InitState(42);
    // Has the same seed as the shared generator but is not used by the randomizers. If one of them
    // drew from the shared generator, the two would be out of step at the end.
    engine::Random reference(42);
    std::vector<int> choices;
    // No frame runs between the two passes, so both randomizers read the same clock.
    for (int k = 0; k < 2; ++k) {
        auto* r = GameObject::Create("Rock")->AddComponent<MeshRandomizer>();
        // Leaves the choice to the explicit call below, once the seven meshes are in the list.
        r->randomizeOn = MeshRandomizer::RandomizeOnType::Manually;
        r->useTimeBasedRandom = true;
        for (int i = 0; i < 7; ++i) r->meshes.push_back(NewMesh());
        r->Randomize(false, false);
        choices.push_back(r->lastRandIndex);
    }
    EXPECT_EQ(choices[0], choices[1]);
    EXPECT_EQ(engine::Random::Shared().NextUInt(), reference.NextUInt());
}

TEST_F(DecorationTest, ProxySpheresReachTheShadersOnlyWhenThereAreAny) {
    GameObject* group = GameObject::Create("Runner");
    auto* ao = group->AddComponent<AOProxyGroup>();
    RunFrames(1);
    EXPECT_EQ(engine::Shader::GetGlobalVectorArray(ShaderHash::AO_PROXY_SPHERES), nullptr) << "no spheres: nothing";
    EXPECT_EQ(engine::Shader::GetGlobalVector(ShaderHash::AO_PROXY_SPHERE_COUNT).x, 0.0f);

    GameObject* feet = GameObject::Create("Feet", group);
    feet->GetTransform().SetPosition({1, 0.2f, 3});
    feet->GetTransform().SetLocalScale({2, 2, 2});
    feet->AddComponent<AOProxySphere>()->radius = 0.4f;
    // The sphere was added after the group had started, so the group has to collect its spheres
    // again. The new count is already readable after this call; the positions are read after the
    // next frame.
    ao->Refresh();
    EXPECT_EQ(engine::Shader::GetGlobalVector(ShaderHash::AO_PROXY_SPHERE_COUNT).x, 1.0f);
    RunFrames(1);
    const auto* spheres = engine::Shader::GetGlobalVectorArray(ShaderHash::AO_PROXY_SPHERES);
    ASSERT_NE(spheres, nullptr);
    // The array has 32 entries even for one sphere, so a reader must go by the count and not by
    // the array size.
    ASSERT_EQ(spheres->size(), 32u);
    EXPECT_FLOAT_EQ((*spheres)[0].x, 1.0f);
    EXPECT_FLOAT_EQ((*spheres)[0].z, 3.0f);
    // x, y and z hold the position and w the scaled radius: 0.4 * 2 = 0.8.
    EXPECT_FLOAT_EQ((*spheres)[0].w, 0.8f) << "radius times the x scale";
}

TEST_F(DecorationTest, MaterialScrollerMovesTheMainTextureWithGameTime) {
    engine::Material water;
    auto* scroller = GameObject::Create("Water")->AddComponent<MaterialScroller>();
    // The null entry checks that an empty place in the list does not stop the scroller.
    scroller->scrollMaterials = {&water, nullptr};
    scroller->scrollSpeed = 0.5f;
    RunFrames(30);
    // The offset follows the total game time, not the thirty frames run here, so the expected
    // value is taken from the clock: time * 0.5 in x, and nothing in y.
    EXPECT_NEAR(water.GetTextureOffset("_MainTex").x, static_cast<float>(engine::Time::time) * 0.5f, 1e-4f);
    EXPECT_EQ(water.GetTextureOffset("_MainTex").y, 0.0f);
}

TEST_F(DecorationTest, TinyLodPicksTheDetailByDistance) {
    GameObject* go = GameObject::Create("Tree");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    auto* lod = go->AddComponent<TinyLod>();
    lod->filter = renderer;
    lod->meshes = {NewMesh(), NewMesh(), NewMesh(), NewMesh()};
    struct Case {
        float multiplier, distance;
        bool hide;
        int index;  // -1: no mesh; -2: left as it was
    };
    // At multiplier 1 the mesh changes at 100, 200 and 300, and the object disappears at 500; a
    // limit belongs to the farther step, so 99.9 gives mesh 0 and 100 gives mesh 1. The multiplier
    // stretches the limits: at 2, a distance of 199 counts as 99.5 and still gives mesh 0, and
    // hiding starts at 1000.
    const Case cases[] = {{1, 99.9f, true, 0}, {1, 100, true, 1},  {1, 200, true, 2},   {1, 300, true, 3},
                          {1, 499, true, 3},   {1, 500, true, -1}, {1, 600, false, -2}, {2, 199, true, 0},
                          {2, 799, true, 3},   {2, 999, true, 3},  {2, 1000, true, -1}};
    for (const Case& c : cases) {
        lod->distanceMultiplier = c.multiplier;
        lod->hideInDistance = c.hide;
        // Tells a null result that means hiding from one that means leaving the renderer alone. At
        // 600 with hiding off it comes back true, and the returned mesh is not to be used.
        bool keep = false;
        engine::Mesh* m = lod->MeshAt(c.distance, keep);
        if (c.index == -2) {
            EXPECT_TRUE(keep) << c.distance;
        } else {
            EXPECT_FALSE(keep) << c.distance;
            EXPECT_EQ(m, c.index < 0 ? nullptr : lod->meshes[static_cast<std::size_t>(c.index)].Get())
                << c.multiplier << " x, " << c.distance << " away";
        }
    }

    // Through the renderer: a camera 250 away sees the third mesh drawn; beyond the visibility distance the mesh
    // goes, and it comes back when the camera returns.
    lod->distanceMultiplier = 1.0f;
    // Starts from the nearest mesh, so the third one found later must have been set by the LOD
    // component.
    renderer->SetMesh(lod->meshes[0].Get());
    engine::Camera* cam = MakeCamera({0, 0, -250});
    RunFrames(1);
    EXPECT_EQ(renderer->GetMesh(), lod->meshes[2].Get());
    // Hiding is still switched on from the last row of the table; this step relies on it, since
    // 600 is past the limit of 500.
    cam->GetTransform().SetPosition({0, 0, -600});
    RunFrames(1);
    EXPECT_EQ(renderer->GetMesh(), nullptr);
    // The object has no mesh at this point, so it must still be looked at for the camera, or it
    // could not come back.
    cam->GetTransform().SetPosition({0, 0, -50});
    RunFrames(1);
    EXPECT_EQ(renderer->GetMesh(), lod->meshes[0].Get()) << "shown again up close";

    // Without authored meshes the object's own mesh stays up to the visibility distance.
    GameObject* plain = GameObject::Create("Bush", nullptr, false);
    // The object is inactive until its own mesh is set, so the LOD component finds that mesh on
    // activation and takes it as its only level.
    auto* own = plain->AddComponent<engine::MeshRenderer>();
    own->SetMeshName("Sphere");
    auto* keepOwn = plain->AddComponent<TinyLod>();
    plain->SetActive(true);
    ASSERT_EQ(keepOwn->meshes.size(), 1u);
    bool keep = false;
    EXPECT_EQ(keepOwn->MeshAt(450, keep), own->GetMesh());
}

// The sign stands at the origin. The camera is behind and 10 above it, and with pitch switched off
// the height must not tilt the sign.
TEST_F(DecorationTest, BillboardTurnsBeforeItIsDrawnAndStaysUprightWithoutPitch) {
    engine::Camera* cam = MakeCamera({0, 10, -10});
    GameObject* sign = GameObject::Create("Sign");
    sign->AddComponent<engine::MeshRenderer>()->SetMeshName("Quad");
    auto* board = sign->AddComponent<Billboard>();
    board->rotationType = Billboard::RotationType::RotateTowards;
    board->rotatePitch = false;
    RunFrames(1);
    Vector3 e = sign->GetTransform().GetEulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f) << "upright";
    EXPECT_NEAR(e.y, 0.0f, 1e-3f) << "looks away from the camera, which is straight behind";

    cam->GetTransform().SetPosition({-10, 10, 0});
    // Turns the camera toward the sign, because in this mode the sign rotates only when a camera
    // is about to draw it. From the camera the sign lies along +x, which is a yaw of 90 degrees.
    cam->GetTransform().SetRotation(engine::Quaternion::LookRotation(Vector3(10, -10, 0).Normalized()));
    RunFrames(1);
    e = sign->GetTransform().GetEulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 90.0f, 1e-2f) << "turned about the vertical toward the camera";

    // Late every frame, whether or not the camera sees it.
    board->rotatePitch = true;
    board->rotationType = Billboard::RotationType::CloneRotation;
    board->rotateOn = Billboard::RotationMethod::LateFrame;
    // The camera now faces away from the sign, so the rotation below can come only from the late
    // update. Copying the camera's rotation brings its 30 degrees of pitch along.
    cam->GetTransform().SetRotation(engine::Quaternion::Euler(30, 200, 0));
    RunFrames(1);
    e = sign->GetTransform().GetEulerAngles();
    EXPECT_NEAR(e.x, 30.0f, 1e-2f);
    EXPECT_NEAR(e.y, 200.0f, 1e-2f);
}

TEST_F(DecorationTest, DynamicLineFollowsItsPointsAndDrawsMissingOnesAtTheOrigin) {
    MakeCamera({0, 0, -10});
    GameObject* go = GameObject::Create("Cable");
    auto* line = go->AddComponent<engine::LineRenderer>();
    auto* dynamic = go->AddComponent<DynamicLine>();
    ASSERT_EQ(dynamic->line.Get(), line) << "found on the same object";
    GameObject* a = GameObject::Create("A");
    a->GetTransform().SetPosition({-2, 1, 0});
    // Two points are needed for a line; with one, the renderer keeps its zero positions.
    dynamic->points = {&a->GetTransform()};
    RunFrames(1);
    EXPECT_EQ(line->GetPositionCount(), 0) << "a single point does nothing";

    GameObject* gone = GameObject::Create("Gone");
    dynamic->points = {&a->GetTransform(), &gone->GetTransform(), &a->GetTransform()};
    // Moved away from the origin before it is destroyed, so the zeros checked below cannot be its
    // old position.
    gone->GetTransform().SetPosition({5, 5, 5});
    engine::DestroyImmediate(gone);
    a->GetTransform().SetPosition({-2, 3, 0});
    RunFrames(1);
    // The destroyed point keeps its place in the line: there are still three positions, and the
    // points after it do not move up.
    ASSERT_EQ(line->GetPositionCount(), 3);
    EXPECT_EQ(line->GetPosition(0).y, 3.0f) << "follows the moving point";
    EXPECT_EQ(line->GetPosition(1).x, 0.0f) << "a missing transform draws at the origin";
    EXPECT_EQ(line->GetPosition(1).y, 0.0f);
}

}  // namespace

namespace {

// The packaged tree: its crown keeps a mesh from its distance LOD when a camera sees it.
TEST_F(DecorationTest, ThePackagedTreeCrownKeepsAMesh) {
    // Empties the shared store first, so the prefab comes from the content folder opened on the
    // next line.
    engine::AssetStore::Shared().Clear();
    ASSERT_TRUE(engine::AssetStore::Shared().Initialize(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content"));
    // The cast gives null both when loading fails and when the asset is not a game object; the
    // check below covers the two cases.
    auto* prefab = dynamic_cast<engine::GameObject*>(engine::AssetStore::Shared().LoadSync("PropSkin_Meadow_Tree"));
    ASSERT_NE(prefab, nullptr) << LogDump();
    engine::GameObject* tree = engine::Instantiate(prefab, nullptr, Vector3(0, 0, 20), engine::Quaternion::Identity());
    MakeCamera({0, 3, -5});
    auto* lod = tree->GetComponentInChildren<TinyLod>();
    ASSERT_NE(lod, nullptr);
    ASSERT_EQ(lod->meshes.size(), 2u);
    EXPECT_NE(lod->meshes[0].Get(), nullptr);
    EXPECT_NE(lod->meshes[1].Get(), nullptr);
    // The camera looks along +z from about 25 units away, so the nearest of the two meshes is
    // expected.
    RunFrames(2);
    EXPECT_EQ(lod->filter->GetMesh(), lod->meshes[0].Get()) << LogDump();
    engine::AssetStore::Shared().Clear();
}

}  // namespace
