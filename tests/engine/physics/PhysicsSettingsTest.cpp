/*
 * Checks how JSON turns into physics settings and how those settings reach a running world. A
 * valid document is parsed and read back from the settings object, then a world built from it must
 * show the same values through the static Physics interface and in a falling body. Broken
 * documents are parsed one at a time and must log a fitting message while gravity, masks and
 * solver iterations stay at their defaults.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/PhysicsSettings.h"

using namespace physics_test;

namespace {

class PhysicsSettingsTest : public PhysicsFixture {};

TEST_F(PhysicsSettingsTest, ReadsGravityMatrixAndQueryDefaultsFromTheProjectSettings) {
    Json masks = Json::array();
    for (int i = 0; i < 32; ++i) masks.push_back(-1);
    // Only row 3 loses a bit; row 4 keeps bit 3 set, yet the pair must still count as ignored. The
    // value is the unsigned 4294967279 while the other rows hold -1, so the reader has to take
    // both forms.
    masks[3] = 0xFFFFFFFF & ~(1u << 4);  // 3 and 4 don't meet (one side is enough)
    Json doc = {{"physics",
                 {{"gravity", {0, -20, 0}},
                  {"layerCollisionMasks", masks},
                  {"ignoreLayerCollisions", {{8, 12}, {10, 10}}},
                  {"queriesHitTriggers", false},
                  {"solverIterations", 6}}}};
    PhysicsSettings s = PhysicsSettings::FromJson(doc);
    EXPECT_EQ(CountLog(Log::Level::Warning), 0u) << LogDump();
    EXPECT_EQ(s.gravity, Vector3(0, -20, 0));
    EXPECT_TRUE(s.GetIgnoreLayerCollision(3, 4));
    EXPECT_TRUE(s.GetIgnoreLayerCollision(12, 8));
    EXPECT_TRUE(s.GetIgnoreLayerCollision(10, 10));
    EXPECT_FALSE(s.GetIgnoreLayerCollision(8, 10));
    EXPECT_FALSE(s.queriesHitTriggers);
    EXPECT_EQ(s.solverIterations, 6);

    // Without this reset the assignment below would build the new world while the old one still
    // existed.
    world.reset();
    world = std::make_unique<PhysicsWorld>(s);
    GetEngine().AddModule(world.get());
    EXPECT_EQ(Physics::gravity, Vector3(0, -20, 0));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 12));
    EXPECT_FALSE(Physics::queriesHitTriggers);
    EXPECT_EQ(Physics::GetLayerCollisionMask(12) & (1 << 8), 0);
    EXPECT_NE(Physics::GetLayerCollisionMask(12) & (1 << 0), 0);

    Rigidbody* rb = Body(Sphere("ball", {0, 10, 0}, 0.5f));
    RunFixedSteps(5);
    // Five steps of 0.02 s at -20 give -2, the speed that must then stay unchanged once gravity is
    // zero.
    EXPECT_NEAR(rb->velocity.y, -20.0f * 0.02f * 5.0f, 1e-3f);
    Physics::gravity = {0, 0, 0};
    RunFixedSteps(5);
    EXPECT_NEAR(rb->velocity.y, -2.0f, 1e-3f) << "gravity changed at run time";
}

TEST_F(PhysicsSettingsTest, BrokenSettingsKeepTheirDefaultsAndSayWhy) {
    struct Case {
        const char* text;
        Log::Level level;
        const char* message;
    };
    const Case cases[] = {
        {"{not json", Log::Level::Error, "not valid JSON"},
        {R"({"physics": 3})", Log::Level::Warning, "expected an object"},
        {R"({"physics": {"layerCollisionMasks": [1, 2, 3]}})", Log::Level::Warning, "must list 32 masks"},
        {R"({"physics": {"gravity": "down"}})", Log::Level::Warning, "gravity"},
        {R"({"physics": {"solverIterations": 0}})", Log::Level::Warning, "solverIterations 0"},
        {R"({"physics": {"ignoreLayerCollisions": [[1, 40], "x"]}})", Log::Level::Warning, "bad entry"},
        {R"({"physics": {"ignoreLayerCollisions": [[1, 40]]}})", Log::Level::Error, "layers must be 0..31"},
    };
    const PhysicsSettings defaults;
    for (const Case& c : cases) {
        // A fresh capture for each case keeps a message from an earlier document from satisfying
        // this one.
        engine::test::CapturedLog log;
        PhysicsSettings s = PhysicsSettings::FromJsonText(c.text);
        EXPECT_TRUE(log.Has(c.level, c.message)) << c.text << "\n" << log.Dump();
        EXPECT_EQ(s.gravity, defaults.gravity) << c.text;
        EXPECT_EQ(s.layerCollisionMasks, defaults.layerCollisionMasks) << c.text;
        EXPECT_EQ(s.solverIterations, defaults.solverIterations) << c.text;
    }
}

}  // namespace
