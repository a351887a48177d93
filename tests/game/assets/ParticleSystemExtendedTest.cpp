/*
 * Checks how particles inside listed spheres are pushed to the surface and how their velocity
 * changes. The fixture builds one particle system that emits nothing, and a test then adds
 * spheres, places a single particle and calls LateUpdate by hand. The particle is read back
 * afterwards, so the outcome depends on that one call and not on a running simulation.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "game/assets/ParticleSystemExtended.h"

namespace {

using engine::ParticleSystem;
using engine::Vector3;

class ParticleSystemExtendedTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::GameObject* go = engine::GameObject::Create("Sparks");
        system = go->AddComponent<ParticleSystem>();
        // World space lets particle positions be compared directly with the sphere positions,
        // whatever the transform of the system.
        system->main.simulationSpace = ParticleSystem::SimulationSpace::World;
        system->emission.enabled = false;
        system->collision.enabled = true;
        // The particle's size times this scale is added to the sphere radius. Size 1 against
        // radius 1 puts the contact surface at 1 + 0.1 * 1 = 1.1 from the centre, the distance
        // used in the expectations.
        system->collision.radiusScale = 0.1f;
        system->collision.bounce = ParticleSystem::MinMaxCurve(0.0f);
        system->collision.dampen = ParticleSystem::MinMaxCurve(0.0f);
        system->Play();
        extended = go->AddComponent<ParticleSystemExtended>();
    }

    // The centre is an offset in the sphere's local space and adds to its position. The sphere
    // must also go into the list of the tested component, and its place in that list matters when
    // spheres overlap.
    engine::SphereCollider* AddSphere(const Vector3& at, float radius, const Vector3& centre = Vector3()) {
        engine::GameObject* go = engine::GameObject::Create("Sphere");
        go->GetTransform().SetPosition(at);
        auto* sphere = go->AddComponent<engine::SphereCollider>();
        sphere->radius = radius;
        sphere->center = centre;
        extended->sphereColliders.emplace_back(sphere);
        return sphere;
    }

    void SetParticle(const Vector3& position, const Vector3& velocity, float size = 1.0f) {
        ParticleSystem::Particle p;
        p.position = position;
        p.velocity = velocity;
        p.size = p.startSize = size;
        p.startLifetime = p.remainingLifetime = 5.0f;
        system->SetParticles(&p, 1);
    }

    // Returns a copy, so a value read before LateUpdate does not show the move; the tests call it
    // again after each step.
    ParticleSystem::Particle Particle() const { return system->Particles().at(0); }

    ParticleSystem* system = nullptr;
    ParticleSystemExtended* extended = nullptr;
};

TEST_F(ParticleSystemExtendedTest, PushesAParticleOutToTheSurfaceOfTheLastOverlappingSphere) {
    AddSphere(Vector3(0, 0, 0), 1.0f);
    AddSphere(Vector3(0.5f, 0, 0), 1.0f);
    SetParticle(Vector3(0.25f, 0.1f, 0), Vector3());
    extended->LateUpdate();
    // Tested against both from where it was: the last sphere wins.
    const Vector3 expected = Vector3(0.5f, 0, 0) + (Vector3(-0.25f, 0.1f, 0).Normalized() * 1.1f);
    // The offset from the second centre is (-0.25, 0.1, 0), so the particle lands near (-0.521,
    // 0.409, 0). Had the second sphere been tested against the position already moved by the
    // first, the particle would have ended on the other side, with positive x.
    EXPECT_LT(Vector3::Distance(Particle().position, expected), 1e-4f);
}

TEST_F(ParticleSystemExtendedTest, BounceAndDampenFollowTheirCurveModes) {
    struct Case {
        const char* name;
        ParticleSystem::MinMaxCurve bounce, dampen;
        Vector3 expectedVelocity;
        float tolerance;
    };
    const Vector3 in(0, -2, 0);
    // The bounce value is the resulting speed, not a factor on the old one: 0.8 turns (0, -2, 0)
    // into (0, 0.8, 0), not 1.6 upwards. Giving the two-constant form equal ends makes its result
    // predictable.
    const Case cases[] = {
        {"neither set keeps the velocity", 0.0f, 0.0f, in, 1e-5f},
        {"constant bounce points away from the centre", 0.8f, 0.0f, Vector3(0, 0.8f, 0), 1e-5f},
        {"bounce between two constants", ParticleSystem::MinMaxCurve(0.5f, 0.5f), 0.0f, Vector3(0, 0.5f, 0), 1e-5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the spheres of earlier rows would stay listed and act on this particle
        // too. The particle is placed anew as well, because the previous row left it on the
        // surface.
        extended->sphereColliders.clear();
        AddSphere(Vector3(0, 0, 0), 1.0f);
        system->collision.bounce = c.bounce;
        system->collision.dampen = c.dampen;
        SetParticle(Vector3(0, 0.5f, 0), in);
        extended->LateUpdate();
        EXPECT_LT(Vector3::Distance(Particle().velocity, c.expectedVelocity), c.tolerance);
        EXPECT_NEAR(Particle().position.y, 1.1f, 1e-5f);
    }
}

TEST_F(ParticleSystemExtendedTest, LeavesParticlesAloneWithoutCollisionsOrOutsideTheSpheres) {
    AddSphere(Vector3(0, 0, 0), 1.0f, Vector3(0, 5, 0));  // the local centre moves it up to (0, 5, 0)
    // This point would be inside a sphere at the origin. It lies 4.8 from the real centre, so it
    // stays put only if the local centre is applied.
    SetParticle(Vector3(0, 0.2f, 0), Vector3(1, 0, 0));
    extended->LateUpdate();
    EXPECT_EQ(Particle().position, Vector3(0, 0.2f, 0)) << "outside the sphere once its centre is applied";

    SetParticle(Vector3(0, 5.2f, 0), Vector3(1, 0, 0));
    // The particle is now 0.2 above the real centre and would be pushed to y 6.1 with collisions
    // on, so this switch is the only thing keeping it in place.
    system->collision.enabled = false;
    extended->LateUpdate();
    EXPECT_EQ(Particle().position, Vector3(0, 5.2f, 0));
    system->collision.enabled = true;
    extended->useDynamicParticleSize = true;
    // At 1.5 from the centre the particle is outside the 1.1 that size 1 would give but inside the
    // radius of 2 for size 10. It therefore moves to 5 + 2 = 7 only when its own size is counted.
    SetParticle(Vector3(0, 6.5f, 0), Vector3(), 10.0f);  // radius 1 + 0.1 * 10
    extended->LateUpdate();
    EXPECT_NEAR(Particle().position.y, 7.0f, 1e-5f);
}

}  // namespace
