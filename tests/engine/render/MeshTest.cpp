/*
 * Checks mesh data with no engine or renderer running: built-in primitives looked up by name,
 * bounds under a transform, and the JSON mesh format. One parameterised test applies the same
 * winding, array size and extents checks to every listed primitive. The file tests write a cube,
 * parse it back, and then feed the parser broken documents, expecting a null mesh and one logged
 * error for each.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"
#include "engine/render/PrimitiveMeshes.h"

namespace engine {
namespace {

// The extents are half sizes, so {0.5, 1, 0.5} describes a shape 1 wide and 2 high. A flat shape
// has 0 on its thin axis.
struct PrimitiveCase {
    const char* name;
    Vector3 extents;
};

class MeshPrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(MeshPrimitiveTest, FacesWindClockwiseOutwardAndSizeMatches) {
    const PrimitiveCase& c = GetParam();
    Mesh* m = Mesh::Find(c.name);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->IsValid());
    // Without this an empty mesh would pass the winding loop below without a single check.
    ASSERT_GT(m->TriangleCount(), 0);
    EXPECT_EQ(m->normals.size(), m->vertices.size());
    EXPECT_EQ(m->uv.size(), m->vertices.size());
    // Every triangle's cross(b - a, c - a) points the way its vertex normals do (clockwise from outside).
    for (std::size_t t = 0; t < m->triangles.size(); t += 3) {
        const uint32_t a = m->triangles[t], b = m->triangles[t + 1], d = m->triangles[t + 2];
        // For a = (0,0,0), b = (0,1,0), d = (1,0,0) the cross product is (0,0,-1): the triangle
        // faces -z, and from that side its corners run clockwise.
        const Vector3 face = Vector3::Cross(m->vertices[b] - m->vertices[a], m->vertices[d] - m->vertices[a]);
        // The sum needs no normalising because just the sign of the dot product matters. A
        // triangle with no area gives 0 and fails the strict comparison too.
        const Vector3 n = m->normals[a] + m->normals[b] + m->normals[d];
        ASSERT_GT(Vector3::Dot(face, n), 0.0f) << c.name << " triangle " << t / 3;
    }
    const Mesh::Bounds& b = m->GetBounds();
    EXPECT_NEAR(b.center.Magnitude(), 0.0f, 1e-4f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.extents[i], c.extents[i], 1e-4f) << c.name << " axis " << i;
    EXPECT_EQ(Mesh::Find(c.name), m) << "a built-in is made once";
}

// The lambda names each instance after its primitive, so a failure shows "Cube" and not an index.
// GoogleTest accepts just letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Builtins, MeshPrimitiveTest,
    ::testing::Values(PrimitiveCase{"Cube", {0.5f, 0.5f, 0.5f}}, PrimitiveCase{"Sphere", {0.5f, 0.5f, 0.5f}},
                      PrimitiveCase{"Cylinder", {0.5f, 1.0f, 0.5f}}, PrimitiveCase{"Capsule", {0.5f, 1.0f, 0.5f}},
                      PrimitiveCase{"Plane", {5.0f, 0.0f, 5.0f}}, PrimitiveCase{"Quad", {0.5f, 0.5f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, QuadAndPlaneFaceTheirConventionalSides) {
    EXPECT_EQ(Mesh::Find("Quad")->normals[0], Vector3::Back());
    EXPECT_EQ(Mesh::Find("Plane")->normals[0], Vector3::Up());
    EXPECT_EQ(Mesh::Find("NoSuchMesh"), nullptr);
}

TEST(MeshTest, BoundsFollowATransform) {
    Mesh::Bounds b{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    // The scale applies first, turning the half-extents into 1 x 0.5 x 0.5, then the rotation,
    // then the move. The centre starts at the origin, so translation alone decides where it ends.
    const Mesh::Bounds t = b.Transformed(Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 45, 0), {2, 1, 1}));
    EXPECT_NEAR(t.center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(t.center.z, 3.0f, 1e-5f);
    // Half-extents 1 x 0.5 turned 45 degrees span (1 + 0.5) / sqrt 2 each way on x and z.
    EXPECT_NEAR(t.extents.x, 1.5f / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(t.extents.x, t.extents.z, 1e-5f);
    EXPECT_NEAR(t.extents.y, 0.5f, 1e-5f);
}

TEST(MeshFileTest, RoundTripsAndComputesMissingNormals) {
    auto cube = PrimitiveMeshes::Cube();
    Json doc = MeshFile::Write(*cube);
    auto back = MeshFile::Parse(doc, "cube");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->vertices, cube->vertices);
    EXPECT_EQ(back->triangles, cube->triangles);
    EXPECT_EQ(back->uv, cube->uv);

    // With the normals gone Parse has to derive them from the triangles. Comparing by index works
    // because the vertex order survives the round trip, as checked above.
    doc.erase("normals");
    auto computed = MeshFile::Parse(doc, "cube");
    ASSERT_NE(computed, nullptr);
    for (std::size_t i = 0; i < cube->normals.size(); ++i) {
        EXPECT_NEAR(computed->normals[i].x, cube->normals[i].x, 1e-5f);
        EXPECT_NEAR(computed->normals[i].y, cube->normals[i].y, 1e-5f);
        EXPECT_NEAR(computed->normals[i].z, cube->normals[i].z, 1e-5f);
    }
}

TEST(MeshFileTest, BrokenDocumentsAreRefusedWithAReason) {
    // The errors below are expected, so they are kept off stderr. The checks up to the restoring
    // call are EXPECTs, so a failed one does not return early and leave stderr off.
    Log::SetStderrEnabled(false);
    // Each text is valid JSON, so the refusal comes from MeshFile: a wrong or non-string format, a
    // root that is no object, index 3 with three vertices, lengths not divisible by three, a
    // non-number, a negative index, and one uv pair for three vertices.
    const char* broken[] = {
        R"({"format": "obj", "positions": [0,0,0], "triangles": []})",
        R"({"format": ["skystilt-mesh"], "positions": [0,0,0], "triangles": []})",
        R"({"format": 1, "positions": [0,0,0], "triangles": []})",
        R"(["skystilt-mesh"])",
        R"({"format": "skystilt-mesh", "positions": [0,0,0, 1,0,0, 0,1,0], "triangles": [0, 1, 3]})",
        R"({"format": "skystilt-mesh", "positions": [0,0,0, 1,0], "triangles": []})",
        R"({"format": "skystilt-mesh", "positions": [0,0,"x"], "triangles": []})",
        R"({"format": "skystilt-mesh", "positions": [0,0,0, 1,0,0, 0,1,0], "triangles": [0, 1]})",
        R"({"format": "skystilt-mesh", "positions": [0,0,0], "triangles": [-1, 0, 0]})",
        R"({"format": "skystilt-mesh", "positions": [0,0,0, 1,0,0, 0,1,0], "uvs": [0,0], "triangles": [0,1,2]})",
    };
    for (const char* text : broken) {
        // A fresh capture per document keeps the counts apart. Exactly one error is expected, so
        // one defect must not set off a string of messages.
        test::CapturedLog log;
        EXPECT_EQ(MeshFile::Parse(Json::parse(text), "broken"), nullptr) << text;
        EXPECT_EQ(log.Count(Log::Level::Error), 1u) << text;
    }
    test::CapturedLog log;
    EXPECT_EQ(MeshFile::Load("/nonexistent/model.json"), nullptr);
    EXPECT_TRUE(log.Has(Log::Level::Error, "cannot open"));
    Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace engine
