/*
 * Exercises GibEffect, which gives a set of Rigidbody pieces a launch velocity and spin and can
 * later freeze and sink them. MakeEffect() builds the effect on an inactive object, so a test sets
 * its fields first and Activate() then starts it with that configuration. The fixture's bodies and
 * directions lists run parallel to the gibs, which lets a test compare a piece's velocity with the
 * offset it started from. Velocities are read straight after activation, before a frame has run,
 * except where waiting is the point.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/pickups/GibEffect.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class GarbageBinGibEffectTest : public engine::test::EngineFixture {
protected:
    // An inactive effect under a parent with gibs around its centre; configure, then Activate().
    GibEffect* MakeEffect(const engine::Quaternion& parentRotation = engine::Quaternion::Identity()) {
        GameObject* parent = GameObject::Create("Parent");
        parent->GetTransform().SetRotation(parentRotation);
        // The false creates the root inactive. Were it active, the effect could start before the
        // test had set its fields.
        GameObject* root = GameObject::Create("Gibs", parent, false);
        // The world height of 1 is the baseline for the sinking test, which expects the effect to
        // end at 0.
        root->GetTransform().SetPosition({0, 1, 0});
        effect = root->AddComponent<GibEffect>();
        const std::vector<Vector3> offsets = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, -0.5f, 0.5f}};
        for (const Vector3& o : offsets) {
            GameObject* piece = GameObject::Create("Gib", root);
            piece->GetTransform().SetLocalPosition(o);
            auto* body = piece->AddComponent<engine::Rigidbody>();
            // Gravity is off so that a velocity stays exactly what the effect assigned, even after
            // frames have run.
            body->useGravity = false;
            Gib* gib = piece->AddComponent<Gib>();
            effect->gibs.emplace_back(gib);
            bodies.push_back(body);
            // The stored direction is in the root's local space. It equals the world direction as
            // long as the parent is not rotated, as in the spherize test.
            directions.push_back(o.Normalized());
        }
        return effect;
    }
    void Activate() { effect->GetGameObject().SetActive(true); }

    GibEffect* effect = nullptr;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<Vector3> directions;
};

TEST_F(GarbageBinGibEffectTest, SpherizeDecidesBetweenOutwardAndRandomDirections) {
    for (float spherize : {1.0f, 0.0f}) {
        // MakeEffect() appends, so without clearing, the second round would still hold the first
        // round's five bodies and directions at the front and count them too.
        bodies.clear();
        directions.clear();
        MakeEffect();
        effect->upwardsForce = RangeF(0.0f);
        effect->randomVelocity = RangeF(2.0f, 4.0f);
        effect->spherizeDirection = spherize;
        Activate();
        int outward = 0;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Vector3 v = bodies[i]->velocity;
            EXPECT_GE(v.Magnitude(), 2.0f - 1e-4f) << spherize;
            EXPECT_LE(v.Magnitude(), 4.0f + 1e-4f) << spherize;
            // A dot product above 0.999 means the two directions lie within about 2.6 degrees of
            // each other.
            if (Vector3::Dot(v.Normalized(), directions[i]) > 0.999f) ++outward;
        }
        if (spherize == 1.0f)
            EXPECT_EQ(outward, static_cast<int>(bodies.size()));
        else
            EXPECT_LT(outward, 2) << "random directions are almost never the outward ones";
    }
}

TEST_F(GarbageBinGibEffectTest, VelocityAddsParentFrameLocalVelocityWorldVelocityAndLift) {
    // A quarter turn about y carries local +z to world +x. The local velocity (0, 0, 2) therefore
    // arrives as x = 2, while the world velocity keeps z = 1 and the lift gives y = 0.75.
    MakeEffect(engine::Quaternion::Euler(0, 90, 0));
    effect->randomVelocity = RangeF(0.0f);
    effect->upwardsForce = RangeF(0.75f);
    effect->localVelocity = {0, 0, 2};
    effect->globalVelocity = {0, 0, 1};
    effect->randomAngularVelocity = RangeF(6.0f, 8.0f);
    Activate();
    for (engine::Rigidbody* body : bodies) {
        EXPECT_NEAR(body->velocity.x, 2.0f, 1e-4f);
        EXPECT_NEAR(body->velocity.y, 0.75f, 1e-4f);
        EXPECT_NEAR(body->velocity.z, 1.0f, 1e-4f);
        // The body's spin limit has to match the top of the range, or a fast roll close to 8 could
        // be clamped below what was drawn.
        EXPECT_FLOAT_EQ(body->maxAngularVelocity, 8.0f);
        EXPECT_GE(body->angularVelocity.Magnitude(), 6.0f - 1e-4f);
        EXPECT_LE(body->angularVelocity.Magnitude(), 8.0f + 1e-4f);
    }
}

TEST_F(GarbageBinGibEffectTest, WithoutBurstOnCreationTheDebrisWaitsForSetup) {
    MakeEffect();
    effect->execureOnAwake = false;
    // With random speed and lift at zero, the 5 units upward seen at the end come from the
    // argument of Setup().
    effect->randomVelocity = RangeF(0.0f);
    effect->upwardsForce = RangeF(0.0f);
    Activate();
    RunFrames(2);
    for (engine::Rigidbody* body : bodies) EXPECT_EQ(body->velocity.Magnitude(), 0.0f);
    effect->Setup({0, 5, 0});
    for (engine::Rigidbody* body : bodies) EXPECT_NEAR(body->velocity.y, 5.0f, 1e-4f);
}

TEST_F(GarbageBinGibEffectTest, FindGibsCollectsTheChildrenAndClearsTheSwitch) {
    MakeEffect();
    // Empties the list MakeEffect() filled by hand, so the pieces can be found again only through
    // the findGibs switch.
    effect->gibs.clear();
    effect->findGibs = true;
    effect->randomVelocity = RangeF(1.0f);
    Activate();
    EXPECT_FALSE(effect->findGibs);
    EXPECT_EQ(effect->gibs.size(), bodies.size());
    // No frame has run since activation, so the collected pieces already took part in the same
    // burst.
    for (engine::Rigidbody* body : bodies) EXPECT_GT(body->velocity.Magnitude(), 0.0f);
}

TEST_F(GarbageBinGibEffectTest, DisappearingFreezesTheDebrisAndSinksTheEffectByOneUnit) {
    MakeEffect();
    effect->disappearAfterTime = true;
    effect->timeUntilDisappearing = 0.5f;
    Activate();
    // At 60 frames per second, 20 frames are about 0.33 s, short of the 0.5 s delay. The next 30
    // reach about 0.83 s, partway through the sinking, and the last 70 reach 2 s, when it has
    // finished.
    RunFrames(20);
    EXPECT_FALSE(bodies[0]->isKinematic);
    EXPECT_NEAR(effect->GetTransform().GetPosition().y, 1.0f, 1e-4f);
    RunFrames(30);
    for (engine::Rigidbody* body : bodies) EXPECT_TRUE(body->isKinematic);
    const float midway = effect->GetTransform().GetPosition().y;
    EXPECT_LT(midway, 1.0f);
    EXPECT_GT(midway, 0.0f);
    RunFrames(70);
    EXPECT_NEAR(effect->GetTransform().GetPosition().y, 0.0f, 1e-4f);
}

}  // namespace
