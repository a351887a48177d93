/*
 * Tests particle systems without a renderer: emission, simulation over a particle's life, play
 * control through a hierarchy, batching into camera-facing quads, and reading from JSON. Systems
 * are created inactive, configured and then activated, since activation is what starts
 * playOnAwake. Tests that need exact numbers turn that off and emit by hand. Frames are 1/60 s, so
 * expected counts and velocities follow from the number of frames run.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleBatch.h"
#include "engine/anim/ParticleRenderHook.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Returns a system on an inactive object, so the caller can set every module before anything
// plays. The fixed seed makes random choices repeat from run to run. The caller has to activate
// the object itself.
ParticleSystem* MakeSystem(const char* name = "Sparks", GameObject* parent = nullptr) {
    auto* go = GameObject::Create(name, parent, false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->useAutoRandomSeed = false;
    ps->randomSeed = 7;
    return ps;
}

TEST(ParticleSystemBurst, HundredParticlesDieAfterTheirLifetime) {
    Engine engine;
    ParticleSystem* ps = MakeSystem();
    ps->main.duration = 1.0f;
    ps->main.looping = false;
    ps->main.startLifetime = 1.0f;
    ps->main.startSpeed = 2.0f;
    ps->emission.rateOverTime = 0.0f;
    // The burst fires at time 0 with a count of 100 in a single cycle. The continuous rate is
    // zero, so the burst accounts for every particle.
    ps->emission.bursts = {ParticleSystem::Burst{0.0f, ParticleSystem::MinMaxCurve(100.0f), 1, 0.01f, 1.0f}};
    ps->GetGameObject().SetActive(true);  // playOnAwake
    engine.RunFrames(1);
    EXPECT_EQ(ps->ParticleCount(), 100);
    engine.RunFrames(30);
    EXPECT_EQ(ps->ParticleCount(), 100);
    EXPECT_TRUE(ps->IsAlive());
    // Each particle moved at its start speed from the cone's base.
    for (const auto& p : ps->Particles()) EXPECT_NEAR(p.velocity.Magnitude(), 2.0f, 1e-4f);
    // That makes 61 frames, or 1.017 s, just past the lifetime of 1 s. The duration is over as
    // well and nothing loops, so the system stops by itself.
    engine.RunFrames(30);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->IsPlaying());
}

TEST(ParticleSystemEmission, RateLoopsAndMaxParticles) {
    Engine engine;
    ParticleSystem* ps = MakeSystem();
    ps->main.startLifetime = 10.0f;
    ps->main.duration = 1.0f;
    ps->emission.rateOverTime = 30.0f;
    // Starts at 0.5 s and repeats once 0.25 s later, so each one-second cycle adds 2 x 5 = 10
    // particles. The lifetime of 10 s keeps any from dying during the test.
    ps->emission.bursts = {ParticleSystem::Burst{0.5f, ParticleSystem::MinMaxCurve(5.0f), 2, 0.25f, 1.0f}};
    ps->GetGameObject().SetActive(true);
    engine.RunFrames(120);  // two looping cycles: 60 from the rate, 2 x 2 bursts of 5
    // 30 per second over 2 s gives 60, plus 20 from the bursts. The margin of 1 allows for
    // rounding where the rate crosses a whole particle.
    EXPECT_NEAR(ps->ParticleCount(), 80, 1);
    EXPECT_TRUE(ps->IsEmitting());

    // Another second would add 40 and reach 120, so the limit is what holds the count at 90.
    ps->main.maxParticles = 90;
    engine.RunFrames(60);
    EXPECT_EQ(ps->ParticleCount(), 90);

    ps->Stop();
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsAlive()) << "stopping keeps the live particles";
    // The plain Stop above ends emission only. The clearing variant also removes the live
    // particles, and then the system is no longer alive.
    ps->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(ps->IsAlive());
}

TEST(ParticleSystemSimulation, GravityColourAndSizeOverLife) {
    Engine engine;
    ParticleSystem* ps = MakeSystem();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0.0f;
    ps->main.startLifetime = 1.0f;
    ps->main.startSize = 2.0f;
    ps->main.startColor = Color(1, 0.5f, 0, 1);
    ps->main.gravityModifier = 1.0f;
    // Without a shape the particle starts at the system's origin, and with a start speed of 0
    // gravity is the only thing that moves it.
    ps->shape.enabled = false;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size.mode = ParticleSystem::MinMaxCurve::Mode::Curve;
    ps->sizeOverLifetime.size.curve = Curve({{0, 1, -1, -1}, {1, 0, -1, -1}});
    ps->GetGameObject().SetActive(true);
    ps->GetTransform().SetPosition({0, 10, 0});
    // Emitting by hand is enough for the particle to be simulated, with no call to Play.
    ps->Emit(1);
    ASSERT_EQ(ps->ParticleCount(), 1);
    // 30 frames are 0.5 s, half of the life. The velocity is -9.81 x 0.5 = -4.9, the alpha 1 x
    // 0.5, the green 0.5 x 1 and the size 2 x 0.5 = 1: values over life multiply the start values.
    engine.RunFrames(30);
    const auto& p = ps->Particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(p.NormalizedAge(), 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-4f);
    EXPECT_NEAR(p.size, 1.0f, 1e-4f);
    EXPECT_NEAR(p.position.x, 0.0f, 1e-6f) << "local space: positions relative to the system";
}

TEST(ParticleSystemSimulation, WorldSpaceParticlesStayBehindAMovingSystem) {
    Engine engine;
    for (auto space : {ParticleSystem::SimulationSpace::World, ParticleSystem::SimulationSpace::Local}) {
        ParticleSystem* ps = MakeSystem();
        ps->main.playOnAwake = false;
        ps->main.simulationSpace = space;
        ps->main.startSpeed = 0.0f;
        ps->shape.enabled = false;
        ps->GetGameObject().SetActive(true);
        ps->Emit(1);
        // The system moves after the particle was emitted. A world-space particle stays at x = 0,
        // while a local one is carried along to 5.
        ps->GetTransform().SetPosition({5, 0, 0});
        engine.RunFrames(1);
        ParticleBatch batch;
        batch.Begin({0, 0, -10}, Quaternion::Identity());
        batch.Add(*ps);
        // Corners 0 and 2 lie opposite each other in the quad, so their midpoint is the particle's
        // position as drawn.
        const Vector3 center = (batch.Vertices()[0].Position() + batch.Vertices()[2].Position()) * 0.5f;
        EXPECT_NEAR(center.x, space == ParticleSystem::SimulationSpace::World ? 0.0f : 5.0f, 1e-4f);
        // Removes this pass's system, so the next one starts with an empty scene.
        DestroyImmediate(&ps->GetGameObject());
    }
}

TEST(ParticleSystemSimulation, PlanesBounceParticles) {
    Engine engine;
    auto* floor = GameObject::Create("Floor");
    ParticleSystem* ps = MakeSystem();
    ps->main.playOnAwake = false;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->main.startSpeed = 0.0f;
    // The collision radius is half the size, 0.1, which is the lowest height the checks below
    // allow.
    ps->main.startSize = 0.2f;
    ps->main.gravityModifier = 1.0f;
    ps->shape.enabled = false;
    ps->collision.enabled = true;
    ps->collision.planes = {&floor->GetTransform()};
    ps->collision.bounce = 0.5f;
    ps->GetGameObject().SetActive(true);
    ps->GetTransform().SetPosition({0, 1, 0});
    ps->Emit(1);
    float lowest = 10.0f, highestAfterBounce = -1.0f;
    bool bounced = false;
    // 90 frames are 1.5 s, and the fall from 1 to 0.1 takes about 0.43 s. The particle is read by
    // index in each frame, so it has to stay alive throughout.
    for (int i = 0; i < 90; ++i) {
        engine.RunFrames(1);
        const auto& p = ps->Particles()[0];
        lowest = std::min(lowest, p.position.y);
        if (p.velocity.y > 0.0f) bounced = true;
        // Heights count only once the velocity has turned upward, otherwise the starting height of
        // 1 would be taken as the peak. Half the speed gives a quarter of the 0.9 fall, so the
        // peak is near 0.1 + 0.225 = 0.33.
        if (bounced) highestAfterBounce = std::max(highestAfterBounce, p.position.y);
    }
    EXPECT_TRUE(bounced);
    EXPECT_GE(lowest, 0.1f - 1e-4f) << "kept a radius above the plane";
    EXPECT_LT(highestAfterBounce, 0.5f) << "half the speed back: about a quarter of the height";
}

TEST(ParticleSystemControl, ChildrenPauseClearAndPlayOnAwakeRestart) {
    Engine engine;
    ParticleSystem* parent = MakeSystem("Effect");
    ParticleSystem* child = MakeSystem("Smoke", &parent->GetGameObject());
    for (ParticleSystem* ps : {parent, child}) {
        ps->main.playOnAwake = false;
        ps->main.startLifetime = 5.0f;
    }
    // The child is switched on while its parent is still off, so it becomes active in the scene
    // with the next line.
    child->GetGameObject().SetActive(true);
    parent->GetGameObject().SetActive(true);
    // Play and Pause reach the child as well.
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    engine.RunFrames(30);
    const int childCount = child->ParticleCount();
    EXPECT_GT(childCount, 0);
    parent->Pause();
    engine.RunFrames(30);
    EXPECT_EQ(child->ParticleCount(), childCount);
    EXPECT_TRUE(child->IsPaused());
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    // Passing false limits the clear to this system and leaves the child's particles alone.
    parent->Clear(false);
    EXPECT_EQ(parent->ParticleCount(), 0);
    EXPECT_EQ(child->ParticleCount(), childCount);
    EXPECT_TRUE(parent->IsAlive()) << "still emitting";

    // Re-enabling with playOnAwake starts over without the old particles.
    child->main.playOnAwake = true;
    child->GetGameObject().SetActive(false);
    child->GetGameObject().SetActive(true);
    EXPECT_EQ(child->ParticleCount(), 0);
    EXPECT_TRUE(child->IsPlaying());
}

TEST(ParticleSystemControl, StopActionDisablesWhenFinished) {
    Engine engine;
    ParticleSystem* ps = MakeSystem();
    ps->main.looping = false;
    ps->main.duration = 0.2f;
    ps->main.startLifetime = 0.2f;
    ps->main.stopAction = ParticleSystem::StopAction::Disable;
    ps->GetGameObject().SetActive(true);
    // Emission ends after 0.2 s and the last particle at most 0.2 s later. That is 24 frames, so
    // 40 are plenty for the stop action to run.
    engine.RunFrames(40);
    EXPECT_FALSE(ps->GetGameObject().ActiveSelf());
}

TEST(ParticleSystemControl, UnscaledTimeKeepsSimulatingWhilePaused) {
    Engine engine;
    ParticleSystem* ps = MakeSystem();
    ps->main.startLifetime = 0.5f;
    ps->main.useUnscaledTime = true;
    ps->GetGameObject().SetActive(true);
    Time::timeScale = 0.0f;
    // The game clock stands still for these frames, so any particle must come from unscaled time.
    // The scale is static and is put back right after.
    engine.RunFrames(30);
    Time::timeScale = 1.0f;
    EXPECT_GT(ps->ParticleCount(), 0);
}

// Stands in for a renderer and keeps the figures of the latest batch, while calls adds up over the
// hook's life. The first vertex and the first sorting order keep their old values when a batch has
// none.
class RecordingHook : public ParticleRenderHook {
public:
    void DrawParticles(const ParticleBatch& batch) override {
        ++calls;
        quads = batch.QuadCount();
        ranges = static_cast<int>(batch.Ranges().size());
        if (batch.VertexCount() > 0) first = batch.Vertices()[0];
        if (!batch.Ranges().empty()) firstOrder = batch.Ranges()[0].sortingOrder;
    }
    int calls = 0, quads = 0, ranges = 0, firstOrder = 0;
    ParticleBatch::Vertex first{};
};

TEST(ParticleBatchTest, BillboardsFaceTheCameraAndSystemsAreCulledAndSorted) {
    Engine engine;
    ParticleSystem* a = MakeSystem("A");
    ParticleSystem* b = MakeSystem("B");
    ParticleSystem* hidden = MakeSystem("Hidden");
    for (ParticleSystem* ps : {a, b, hidden}) {
        ps->main.playOnAwake = false;
        ps->main.startSpeed = 0.0f;
        ps->main.startSize = 2.0f;
        ps->main.startColor = Color(0, 1, 0, 0.5f);
        ps->shape.enabled = false;
        ps->GetGameObject().SetActive(true);
        ps->Emit(3);
    }
    a->renderer.sortingOrder = 5;
    // Layer 4 is the one the mask in the first RenderAll call leaves out.
    hidden->GetGameObject().SetLayer(4);
    RecordingHook hook;
    ParticleBatch batch;
    // A camera looking along +x: its right is -z and its up is +y.
    ParticleSystem::RenderAll(hook, batch, {-10, 0, 0}, Quaternion::Euler(0, 90, 0), ~(1u << 4));
    EXPECT_EQ(hook.calls, 1);
    // Two visible systems with 3 particles each give 6 quads in one draw call, with one range per
    // system. At 6 indices per quad that makes 36.
    EXPECT_EQ(hook.quads, 6);
    EXPECT_EQ(hook.ranges, 2);
    EXPECT_EQ(hook.firstOrder, 0) << "lower sorting order first";
    // The first corner is the center minus right minus up, each half the size of 2. With right as
    // -z and up as +y that gives (0, -1, 1).
    EXPECT_NEAR(hook.first.z, 1.0f, 1e-4f);
    EXPECT_NEAR(hook.first.y, -1.0f, 1e-4f);
    EXPECT_NEAR(hook.first.x, 0.0f, 1e-4f);
    EXPECT_EQ(hook.first.color, ParticleBatch::PackColor(Color(0, 1, 0, 0.5f)));
    // From the highest byte down this is alpha 0x80 for 0.5, blue 0, green 0xFF and red 0.
    EXPECT_EQ(hook.first.color, 0x8000FF00u) << "RGBA8, red in the lowest byte";
    EXPECT_EQ(batch.Indices().size(), 36u);

    a->GetGameObject().SetActive(false);
    ParticleSystem::RenderAll(hook, batch, {}, Quaternion::Identity());
    EXPECT_EQ(hook.ranges, 2) << "inactive systems are not drawn; the hidden layer now is";
}

TEST(ParticleSystemDocument, ReadsShorthandValues) {
    Engine engine;
    auto* go = GameObject::Create("Doc");
    auto* ps = go->AddComponent<ParticleSystem>();
    detail::LoggingReadContext ctx("particles");
    // Values may be written short: a pair of numbers means a random value between two constants, a
    // single number a constant, and a hex string a colour with alpha as its last two digits.
    ps->GetTypeInfo()->ReadFields(ps, Json::parse(R"({
        "main": {"startLifetime": [0.5, 1.5], "startSpeed": 3, "startColor": "#FF000080", "looping": false},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0.1, "count": 12}]},
        "colorOverLifetime": {"enabled": true, "color": {"mode": 1, "gradient": {
            "colorKeys": [{"color": [1, 1, 1], "time": 0}],
            "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}}}})"),
                                  ctx);
    EXPECT_EQ(ctx.problems, 0);
    EXPECT_EQ(ps->main.startLifetime.mode, ParticleSystem::MinMaxCurve::Mode::TwoConstants);
    // The second argument picks the point between the two constants, so 0.5 gives 0.5 + (1.5 -
    // 0.5) x 0.5 = 1.
    EXPECT_EQ(ps->main.startLifetime.Evaluate(0, 0.5f), 1.0f);
    EXPECT_EQ(ps->main.startSpeed.Evaluate(0, 0), 3.0f);
    EXPECT_NEAR(ps->main.startColor.Evaluate(0, 0).a, 128.0f / 255.0f, 1e-3f);
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].count.Evaluate(0, 0), 12.0f);
    // Alpha runs from 1 to 0 over the life, so a quarter of the way in it is 0.75.
    EXPECT_NEAR(ps->colorOverLifetime.color.Evaluate(0.25f, 0).a, 0.75f, 1e-5f);
    EXPECT_FALSE(ps->main.looping);
}

}  // namespace
}  // namespace engine
