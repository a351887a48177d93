#pragma once
// CPU particle system: emits particles at a rate and in bursts from a shape, moves them under
// gravity, colours and sizes them over their life, bounces them off planes, and removes them when
// their lifetime is over. Simulated in Update (real time with main.useUnscaledTime), whether or not
// anything draws it; a renderer draws ActiveSystems() as camera-facing billboards through
// RenderAll and a ParticleRenderHook.
//
// Lifecycle: Play starts (or resumes) emission; a non-looping system stops emitting after
// main.duration, and is no longer alive once its last particle dies. Stop ends emission (and
// clears with StopEmittingAndClear); Pause freezes everything; Clear removes live particles. With
// main.playOnAwake the system restarts from scratch each time it becomes enabled. The
// withChildren forms act on every particle system in the children too.
#include <cstdint>
#include <vector>

#include "engine/anim/Gradient.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"

namespace engine {

class ParticleBatch;
class ParticleRenderHook;
class Transform;

class ParticleSystem final : public Component {
    SKYSTILT_OBJECT(ParticleSystem)
public:
    enum class SimulationSpace : int { Local = 0, World = 1 };
    enum class StopBehavior : int { StopEmittingAndClear = 0, StopEmitting = 1 };
    enum class StopAction : int { None = 0, Disable = 1, Destroy = 2 };
    enum class ShapeType : int { Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5, Circle = 10 };
    enum class RenderMode : int { Billboard = 0, Stretch = 1, HorizontalBillboard = 2, VerticalBillboard = 3 };

    /// A value that is a constant, a curve, or random between two constants or two curves. Curves are
    /// read at the system's or the particle's normalized time. Documents may give a plain number
    /// (constant) or [min, max] (two constants).
    struct MinMaxCurve {
        enum class Mode : int { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };
        Mode mode = Mode::Constant;
        float constantMin = 0.0f;
        /// The constant in Constant mode.
        float constantMax = 0.0f;
        Curve curveMin;
        /// The curve in Curve mode.
        Curve curve;
        float curveMultiplier = 1.0f;

        MinMaxCurve() = default;
        MinMaxCurve(float constant) : constantMax(constant) {}
        MinMaxCurve(float min, float max) : mode(Mode::TwoConstants), constantMin(min), constantMax(max) {}
        /// `t` in [0, 1]; `random` in [0, 1] picks between the two bounds.
        float Evaluate(float t, float random) const;
        static void Reflect(Reflector<MinMaxCurve>& r);
    };
    /// A colour, a gradient, or random between two colours or two gradients. Documents may give a plain
    /// colour.
    struct MinMaxGradient {
        enum class Mode : int { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3 };
        Mode mode = Mode::Color;
        Color colorMin = Color::White();
        /// The colour in Color mode.
        Color colorMax = Color::White();
        engine::Gradient gradientMin;
        /// The gradient in Gradient mode.
        engine::Gradient gradient;

        MinMaxGradient() = default;
        MinMaxGradient(const Color& c) : colorMax(c) {}
        MinMaxGradient(const engine::Gradient& g) : mode(Mode::Gradient), gradient(g) {}
        Color Evaluate(float t, float random) const;
        static void Reflect(Reflector<MinMaxGradient>& r);
    };
    struct Burst {
        float time = 0.0f;
        MinMaxCurve count = MinMaxCurve(30.0f);
        /// Repetitions; 0 repeats for as long as the system emits.
        int cycleCount = 1;
        float repeatInterval = 0.01f;
        float probability = 1.0f;
        static void Reflect(Reflector<Burst>& r);
    };
    struct MainModule {
        float duration = 5.0f;
        bool looping = true;
        MinMaxCurve startDelay = MinMaxCurve(0.0f);
        MinMaxCurve startLifetime = MinMaxCurve(5.0f);
        MinMaxCurve startSpeed = MinMaxCurve(5.0f);
        MinMaxCurve startSize = MinMaxCurve(1.0f);
        /// Degrees about the view axis.
        MinMaxCurve startRotation = MinMaxCurve(0.0f);
        MinMaxGradient startColor;
        float gravityModifier = 0.0f;
        SimulationSpace simulationSpace = SimulationSpace::Local;
        float simulationSpeed = 1.0f;
        bool useUnscaledTime = false;
        bool playOnAwake = true;
        int maxParticles = 1000;
        StopAction stopAction = StopAction::None;
        static void Reflect(Reflector<MainModule>& r);
    };
    struct EmissionModule {
        bool enabled = true;
        /// Particles per second, read at the system's normalized time.
        MinMaxCurve rateOverTime = MinMaxCurve(10.0f);
        std::vector<Burst> bursts;
        static void Reflect(Reflector<EmissionModule>& r);
    };
    /// Emission volume in the system's space (cone and box emit along local +z, sphere outwards).
    struct ShapeModule {
        bool enabled = true;
        ShapeType shapeType = ShapeType::Cone;
        /// Cone half-angle in degrees.
        float angle = 25.0f;
        float radius = 1.0f;
        /// 0 emits from the surface only, 1 from the whole volume.
        float radiusThickness = 1.0f;
        Vector3 position;
        /// Euler angles in degrees.
        Vector3 rotation;
        Vector3 scale = Vector3::One();
        float randomDirectionAmount = 0.0f;
        static void Reflect(Reflector<ShapeModule>& r);
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        MinMaxGradient color;
        static void Reflect(Reflector<ColorOverLifetimeModule>& r);
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        /// Multiplier of the start size by normalized age.
        MinMaxCurve size = MinMaxCurve(1.0f);
        static void Reflect(Reflector<SizeOverLifetimeModule>& r);
    };
    /// Planes given by transforms (their position and up axis); particles stay on the up side.
    struct CollisionModule {
        bool enabled = false;
        std::vector<Ref<Transform>> planes;
        /// Fraction of speed lost at each hit.
        MinMaxCurve dampen = MinMaxCurve(0.0f);
        /// Fraction of the normal speed kept, reflected.
        MinMaxCurve bounce = MinMaxCurve(1.0f);
        float lifetimeLoss = 0.0f;
        /// Particle collision radius as a fraction of its size.
        float radiusScale = 1.0f;
        float minKillSpeed = 0.0f;
        static void Reflect(Reflector<CollisionModule>& r);
    };
    struct RendererModule {
        RenderMode renderMode = RenderMode::Billboard;
        /// The material to draw with (the renderer's Material type).
        Ref<Object> material;
        /// Stretch mode: quad length = size * lengthScale + speed * velocityScale.
        float lengthScale = 2.0f;
        float velocityScale = 0.0f;
        int sortingOrder = 0;
        static void Reflect(Reflector<RendererModule>& r);
    };

    struct Particle {
        /// In the simulation space (local to the system's transform, or world).
        Vector3 position;
        Vector3 velocity;
        float startLifetime = 1.0f;
        float remainingLifetime = 1.0f;
        float startSize = 1.0f;
        /// Size this frame (start size times size over lifetime).
        float size = 1.0f;
        Color startColor = Color::White();
        /// Colour this frame (start colour times colour over lifetime).
        Color color = Color::White();
        /// Degrees.
        float rotation = 0.0f;
        uint32_t randomSeed = 0;
        /// 0 when emitted, 1 when it dies.
        float NormalizedAge() const { return startLifetime > 0.0f ? 1.0f - remainingLifetime / startLifetime : 1.0f; }
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    CollisionModule collision;
    RendererModule renderer;
    /// Seed of the system's random generator when useAutoRandomSeed is off.
    uint32_t randomSeed = 0;
    bool useAutoRandomSeed = true;

    /// World gravity that gravityModifier scales.
    static inline Vector3 gravity = Vector3(0.0f, -9.81f, 0.0f);

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    /// Emitting, or has particles (here or, with children, below).
    bool IsAlive(bool withChildren = true) const;
    bool IsPlaying() const { return playing && !paused; }
    bool IsPaused() const { return paused; }
    bool IsStopped() const { return !playing && !paused && particles.empty(); }
    bool IsEmitting() const { return playing && emitting; }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    /// Seconds into the current cycle of main.duration.
    float GetTime() const { return static_cast<float>(time); }

    const std::vector<Particle>& Particles() const { return particles; }
    /// Copies up to `size` live particles; returns how many.
    int GetParticles(Particle* out, int size) const;
    /// Replaces the live particles (at most main.maxParticles).
    void SetParticles(const Particle* in, int count);

    /// One simulation step of `deltaSeconds` (before simulationSpeed); what Update does each frame.
    void Advance(float deltaSeconds);

    /// Systems that are enabled in the active hierarchy.
    static const std::vector<ParticleSystem*>& ActiveSystems();
    /// Builds billboards of every active system with particles on a layer in `cullingMask`, as seen
    /// from the camera pose, and hands the batch to `hook`.
    static void RenderAll(ParticleRenderHook& hook, ParticleBatch& batch, const Vector3& cameraPosition,
                          const Quaternion& cameraRotation, uint32_t cullingMask = 0xFFFFFFFFu);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    static void Reflect(Reflector<ParticleSystem>& r);

private:
    template <class Fn>
    void ForSelfAndChildren(bool withChildren, Fn&& fn);
    void PlayWithChildren();
    void StopWithChildren();
    void PauseWithChildren();
    void ClearWithChildren();
    void EmitAt(int count, float systemT);
    void EmitSpan(double from, double to, bool includeStart, double dt);
    void Simulate(float dt);
    void Collide(Particle& p, float dt);
    float RandomFrom(uint32_t seed, uint32_t salt) const;

    std::vector<Particle> particles;
    Random rng;
    double time = 0.0;
    float delayRemaining = 0.0f;
    double emitCarry = 0.0;
    bool playing = false;
    bool paused = false;
    bool emitting = false;
    bool firstStep = true;
    bool stopActionDone = false;
};

template <>
struct FieldCodec<ParticleSystem::MinMaxCurve> {
    static void Read(const Json& v, ParticleSystem::MinMaxCurve& out, ReadContext& ctx);
    static Json Write(const ParticleSystem::MinMaxCurve& v, WriteContext& ctx);
};
template <>
struct FieldCodec<ParticleSystem::MinMaxGradient> {
    static void Read(const Json& v, ParticleSystem::MinMaxGradient& out, ReadContext& ctx);
    static Json Write(const ParticleSystem::MinMaxGradient& v, WriteContext& ctx);
};

}  // namespace engine
