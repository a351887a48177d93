/*
 * Simulates particles on the CPU and hands them to a renderer through a shared batch. Update feeds
 * a time step to Advance, which ages and moves existing particles in Simulate, then walks the
 * emission timeline through EmitSpan and EmitAt, and finally runs the stop action once a finished
 * system is empty. Enabled systems sit in one global list, which RenderAll filters by layer, sorts
 * and draws. Values that vary over a particle's life are derived from its stored seed, so they
 * stay stable between steps without being saved. The reflection and codec functions define how the
 * settings are read and written.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/ParticleBatch.h"
#include "engine/anim/ParticleRenderHook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// The list holds raw, non-owning pointers, so a system has to leave it before it dies. Its order
// is the order of enabling, which also decides ties when drawing.
std::vector<ParticleSystem*>& ActiveList() {
    static std::vector<ParticleSystem*> list;
    return list;
}

// Mixes the bits so that neighbouring seeds give unrelated results. There is no state: the same
// input gives the same output.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// A uniform height and a uniform angle give directions spread evenly over the sphere, without
// bunching at the poles. The max keeps rounding from passing a negative number to sqrt.
Vector3 RandomUnitVector(Random& rng) {
    const float z = rng.Range(-1.0f, 1.0f);
    const float a = rng.Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Repeated subtraction of the time step can leave a tiny positive remainder, which counts as dead
// at or below this value.
constexpr float DEAD_EPSILON = 1e-5f;

}  // namespace

// ---- Value records -----------------------------------------------------------------------------

float ParticleSystem::MinMaxCurve::Evaluate(float t, float random) const {
    // t is the position along the curve and random picks a point between the two bounds: constants
    // 2 and 6 with random 0.25 give 3. A single constant lives in constantMax, and constantMin is
    // ignored in that mode.
    switch (mode) {
        case Mode::Constant:
            return constantMax;
        case Mode::TwoConstants:
            return Mathf::LerpUnclamped(constantMin, constantMax, random);
        case Mode::Curve:
            return curve.Evaluate(t) * curveMultiplier;
        case Mode::TwoCurves:
            return Mathf::LerpUnclamped(curveMin.Evaluate(t), curve.Evaluate(t), random) * curveMultiplier;
    }
    // Reached only when mode holds a value that matches none of the cases.
    return constantMax;
}

Color ParticleSystem::MinMaxGradient::Evaluate(float t, float random) const {
    switch (mode) {
        case Mode::Color:
            return colorMax;
        case Mode::TwoColors:
            return Color::Lerp(colorMin, colorMax, random);
        case Mode::Gradient:
            return gradient.Evaluate(t);
        case Mode::TwoGradients:
            return Color::Lerp(gradientMin.Evaluate(t), gradient.Evaluate(t), random);
    }
    return colorMax;
}

// The object form handled by the codec below goes through these registered fields, so a field left
// out here would be lost in a save and load.
void ParticleSystem::MinMaxCurve::Reflect(Reflector<MinMaxCurve>& r) {
    r.Field("mode", &MinMaxCurve::mode);
    r.Field("constantMin", &MinMaxCurve::constantMin);
    r.Field("constantMax", &MinMaxCurve::constantMax);
    r.Field("curveMin", &MinMaxCurve::curveMin);
    r.Field("curve", &MinMaxCurve::curve);
    r.Field("curveMultiplier", &MinMaxCurve::curveMultiplier);
}

void ParticleSystem::MinMaxGradient::Reflect(Reflector<MinMaxGradient>& r) {
    r.Field("mode", &MinMaxGradient::mode);
    r.Field("colorMin", &MinMaxGradient::colorMin);
    r.Field("colorMax", &MinMaxGradient::colorMax);
    r.Field("gradientMin", &MinMaxGradient::gradientMin);
    r.Field("gradient", &MinMaxGradient::gradient);
}

void FieldCodec<ParticleSystem::MinMaxCurve>::Read(const Json& v, ParticleSystem::MinMaxCurve& out, ReadContext& ctx) {
    // A bare number becomes a constant and a pair becomes a random range. Any other shape reports
    // a problem and leaves the existing value untouched.
    if (v.is_number()) {
        out = ParticleSystem::MinMaxCurve(v.get<float>());
    } else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        out = ParticleSystem::MinMaxCurve(v[0].get<float>(), v[1].get<float>());
    } else if (v.is_object()) {
        TypeOf<ParticleSystem::MinMaxCurve>()->ReadFields(&out, v, ctx);
    } else {
        ctx.Problem("expected a number, [min, max] or a curve object");
    }
}

Json FieldCodec<ParticleSystem::MinMaxCurve>::Write(const ParticleSystem::MinMaxCurve& v, WriteContext& ctx) {
    // Only the constant mode has a short form when writing, so a range read from [min, max] is
    // written back as an object.
    if (v.mode == ParticleSystem::MinMaxCurve::Mode::Constant) return v.constantMax;
    Json doc = Json::object();
    TypeOf<ParticleSystem::MinMaxCurve>()->WriteFields(&v, doc, ctx);
    return doc;
}

void FieldCodec<ParticleSystem::MinMaxGradient>::Read(const Json& v, ParticleSystem::MinMaxGradient& out,
                                                      ReadContext& ctx) {
    // An array here means one colour, unlike the curve codec, where it is a min and max pair.
    if (v.is_string() || v.is_array()) {
        Color c = Color::White();
        FieldCodec<Color>::Read(v, c, ctx);
        out = ParticleSystem::MinMaxGradient(c);
    } else if (v.is_object()) {
        TypeOf<ParticleSystem::MinMaxGradient>()->ReadFields(&out, v, ctx);
    } else {
        ctx.Problem("expected a colour or a gradient object");
    }
}

Json FieldCodec<ParticleSystem::MinMaxGradient>::Write(const ParticleSystem::MinMaxGradient& v, WriteContext& ctx) {
    // A plain colour is written in the colour codec's own format, which drops the unused second
    // colour and the gradients.
    if (v.mode == ParticleSystem::MinMaxGradient::Mode::Color) return FieldCodec<Color>::Write(v.colorMax, ctx);
    Json doc = Json::object();
    TypeOf<ParticleSystem::MinMaxGradient>()->WriteFields(&v, doc, ctx);
    return doc;
}

void ParticleSystem::Burst::Reflect(Reflector<Burst>& r) {
    r.Field("time", &Burst::time);
    r.Field("count", &Burst::count);
    r.Field("cycleCount", &Burst::cycleCount);
    r.Field("repeatInterval", &Burst::repeatInterval);
    r.Field("probability", &Burst::probability);
}

void ParticleSystem::MainModule::Reflect(Reflector<MainModule>& r) {
    r.Field("duration", &MainModule::duration);
    r.Field("looping", &MainModule::looping);
    r.Field("startDelay", &MainModule::startDelay);
    r.Field("startLifetime", &MainModule::startLifetime);
    r.Field("startSpeed", &MainModule::startSpeed);
    r.Field("startSize", &MainModule::startSize);
    r.Field("startRotation", &MainModule::startRotation);
    r.Field("startColor", &MainModule::startColor);
    r.Field("gravityModifier", &MainModule::gravityModifier);
    r.Field("simulationSpace", &MainModule::simulationSpace);
    r.Field("simulationSpeed", &MainModule::simulationSpeed);
    r.Field("useUnscaledTime", &MainModule::useUnscaledTime);
    r.Field("playOnAwake", &MainModule::playOnAwake);
    r.Field("maxParticles", &MainModule::maxParticles);
    r.Field("stopAction", &MainModule::stopAction);
}

void ParticleSystem::EmissionModule::Reflect(Reflector<EmissionModule>& r) {
    r.Field("enabled", &EmissionModule::enabled);
    r.Field("rateOverTime", &EmissionModule::rateOverTime);
    r.Field("bursts", &EmissionModule::bursts);
}

void ParticleSystem::ShapeModule::Reflect(Reflector<ShapeModule>& r) {
    r.Field("enabled", &ShapeModule::enabled);
    r.Field("shapeType", &ShapeModule::shapeType);
    r.Field("angle", &ShapeModule::angle);
    r.Field("radius", &ShapeModule::radius);
    r.Field("radiusThickness", &ShapeModule::radiusThickness);
    r.Field("position", &ShapeModule::position);
    r.Field("rotation", &ShapeModule::rotation);
    r.Field("scale", &ShapeModule::scale);
    r.Field("randomDirectionAmount", &ShapeModule::randomDirectionAmount);
}

void ParticleSystem::ColorOverLifetimeModule::Reflect(Reflector<ColorOverLifetimeModule>& r) {
    r.Field("enabled", &ColorOverLifetimeModule::enabled);
    r.Field("color", &ColorOverLifetimeModule::color);
}

void ParticleSystem::SizeOverLifetimeModule::Reflect(Reflector<SizeOverLifetimeModule>& r) {
    r.Field("enabled", &SizeOverLifetimeModule::enabled);
    r.Field("size", &SizeOverLifetimeModule::size);
}

void ParticleSystem::CollisionModule::Reflect(Reflector<CollisionModule>& r) {
    r.Field("enabled", &CollisionModule::enabled);
    r.Field("planes", &CollisionModule::planes);
    r.Field("dampen", &CollisionModule::dampen);
    r.Field("bounce", &CollisionModule::bounce);
    r.Field("lifetimeLoss", &CollisionModule::lifetimeLoss);
    r.Field("radiusScale", &CollisionModule::radiusScale);
    r.Field("minKillSpeed", &CollisionModule::minKillSpeed);
}

void ParticleSystem::RendererModule::Reflect(Reflector<RendererModule>& r) {
    r.Field("renderMode", &RendererModule::renderMode);
    r.Field("material", &RendererModule::material);
    r.Field("lengthScale", &RendererModule::lengthScale);
    r.Field("velocityScale", &RendererModule::velocityScale);
    r.Field("sortingOrder", &RendererModule::sortingOrder);
}

void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
    r.Base<Component>();
    r.Field("main", &ParticleSystem::main);
    r.Field("emission", &ParticleSystem::emission);
    r.Field("shape", &ParticleSystem::shape);
    r.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    r.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    r.Field("collision", &ParticleSystem::collision);
    r.Field("renderer", &ParticleSystem::renderer);
    r.Field("randomSeed", &ParticleSystem::randomSeed);
    r.Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed);
    // These names bind to the wrappers without parameters, so a call by name acts on the children
    // as well. Emit affects this system alone.
    r.Method("Play", &ParticleSystem::PlayWithChildren);
    r.Method("Stop", &ParticleSystem::StopWithChildren);
    r.Method("Pause", &ParticleSystem::PauseWithChildren);
    r.Method("Clear", &ParticleSystem::ClearWithChildren);
    r.Method("Emit", &ParticleSystem::Emit);
}

// ---- Control -----------------------------------------------------------------------------------

const std::vector<ParticleSystem*>& ParticleSystem::ActiveSystems() { return ActiveList(); }

template <class Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn&& fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    // There is no separate call for this system here, so the branch relies on the query returning
    // it along with its children.
    for (ParticleSystem* s : GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) fn(*s);
}

// Resumes a paused run where it left off, ignores a system that is already running, and otherwise
// starts a new run from time zero. Particles still alive from an earlier run are kept.
void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        if (s.paused) {
            s.paused = false;
            // This leaves the lambda only, so the remaining children are still visited.
            if (s.playing) return;
        }
        if (s.playing) return;
        s.playing = true;
        s.emitting = true;
        s.firstStep = true;
        s.stopActionDone = false;
        s.time = 0.0;
        s.emitCarry = 0.0;
        // The generator is seeded before the delay is drawn from it, so with a fixed seed the
        // delay repeats from run to run along with the rest of the sequence.
        s.rng.InitState(static_cast<int32_t>(s.useAutoRandomSeed ? Random::Shared().NextUInt() : s.randomSeed));
        s.delayRemaining = std::max(0.0f, s.main.startDelay.Evaluate(0.0f, s.rng.Value()));
    });
}

// Without clearing, live particles keep moving and fade out naturally, because Advance simulates
// them even when the system is not playing. Dropping the paused flag matters for the same reason.
void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& s) {
        s.playing = false;
        s.paused = false;
        s.emitting = false;
        s.time = 0.0;
        if (behavior == StopBehavior::StopEmittingAndClear) s.particles.clear();
    });
}

// Sets a flag that makes Advance return at once, freezing both emission and live particles. Play
// or Stop lifts it.
void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.paused = true; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.particles.clear(); });
}

void ParticleSystem::PlayWithChildren() { Play(true); }
void ParticleSystem::StopWithChildren() { Stop(true); }
void ParticleSystem::PauseWithChildren() { Pause(true); }
void ParticleSystem::ClearWithChildren() { Clear(true); }

bool ParticleSystem::IsAlive(bool withChildren) const {
    // A system that has finished emitting still counts as alive until its last particle is gone,
    // and so does a stopped one.
    auto alive = [](const ParticleSystem& s) { return (s.playing && s.emitting) || !s.particles.empty(); };
    if (alive(*this)) return true;
    if (!withChildren) return false;
    for (const ParticleSystem* s : GetGameObject().GetComponentsInChildren<ParticleSystem>(true))
        if (alive(*s)) return true;
    return false;
}

int ParticleSystem::GetParticles(Particle* out, int size) const {
    // A negative size ends up as a result of 0. With a null buffer nothing is copied, but the
    // number that would have been copied is still returned.
    const int n = std::min(size, ParticleCount());
    if (out && n > 0) std::copy(particles.begin(), particles.begin() + n, out);
    return std::max(n, 0);
}

void ParticleSystem::SetParticles(const Particle* in, int count) {
    // Particles beyond maxParticles are dropped, and a null input empties the system. The input
    // must not point into this system's own particle vector, since assign does not allow that.
    count = std::clamp(count, 0, std::max(main.maxParticles, 0));
    particles.assign(in, in + (in ? count : 0));
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void ParticleSystem::OnEnable() {
    ActiveList().push_back(this);
    // The flags are reset first because Play would otherwise resume or ignore a system that was
    // disabled in the middle of a run. Only this system is started; children go through their own
    // OnEnable.
    if (main.playOnAwake) {
        particles.clear();
        playing = false;
        paused = false;
        Play(false);
    }
}

// Leaving the list stops drawing but keeps the particles and the playback state.
void ParticleSystem::OnDisable() { std::erase(ActiveList(), this); }

// Erasing again after OnDisable is harmless, since an absent pointer removes nothing.
void ParticleSystem::OnDestroy() { std::erase(ActiveList(), this); }

void ParticleSystem::Update() { Advance(main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); }

// ---- Simulation --------------------------------------------------------------------------------

float ParticleSystem::RandomFrom(uint32_t seed, uint32_t salt) const {
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and does not round up to
    // 1. The salt gives one particle independent values: 1 for size, 2 for colour, 3 for bounce
    // and 4 for dampen. Reusing a salt would tie two properties together.
    return static_cast<float>(Hash(seed ^ (salt * 0x9E3779B9u)) >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Emit(int count) {
    // Works whether or not the system is playing. The start curves are read at the current
    // fraction of the duration, or at 0 when the duration is not positive.
    EmitAt(count, main.duration > 0.0f ? static_cast<float>(time / main.duration) : 0.0f);
}

// Creates up to count particles, placing each by the shape and then drawing its start values at
// systemT. The order of the random draws is part of the result: inserting or moving one changes
// what a fixed seed produces.
void ParticleSystem::EmitAt(int count, float systemT) {
    // Requests beyond the free room are discarded, not postponed: with maxParticles 100 and 95
    // alive, asking for 20 creates 5. Room can be negative after the limit is lowered, and nothing
    // is created then.
    const int room = std::max(main.maxParticles, 0) - ParticleCount();
    count = std::min(count, room);
    if (count <= 0) return;
    const bool world = main.simulationSpace == SimulationSpace::World;
    const Transform& t = GetTransform();
    const Quaternion shapeRotation = Quaternion::Euler(shape.rotation);
    const float cosAngle = std::cos(Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::DEG2RAD);
    const float sinAngle = std::sin(Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::DEG2RAD);
    particles.reserve(particles.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Vector3 pos, dir = Vector3::Forward();
        if (shape.enabled) {
            const float thickness = Mathf::Clamp01(shape.radiusThickness);
            switch (shape.shapeType) {
                case ShapeType::Sphere:
                case ShapeType::Hemisphere: {
                    // The position lies along the same random direction, so particles fly straight
                    // out from the centre. The hemisphere folds negative z upwards, which keeps
                    // the spread even.
                    dir = RandomUnitVector(rng);
                    if (shape.shapeType == ShapeType::Hemisphere) dir.z = std::fabs(dir.z);
                    // The cube root fills the volume evenly instead of crowding the centre.
                    // Thickness 0 puts particles on the surface and 1 uses the whole ball: a draw
                    // of 0.125 has root 0.5, so radius 2 with thickness 0.5 gives 1.5.
                    const float r = shape.radius * Mathf::LerpUnclamped(1.0f, std::cbrt(rng.Value()), thickness);
                    pos = dir * r;
                    break;
                }
                case ShapeType::Cone:
                case ShapeType::Circle: {
                    const float a = rng.Range(0.0f, 2.0f * Mathf::PI);
                    // The square root does for the disc's area what the cube root does for the
                    // ball's volume.
                    const float u = Mathf::LerpUnclamped(1.0f, std::sqrt(rng.Value()), thickness);
                    const Vector3 ring(std::cos(a), std::sin(a), 0.0f);
                    pos = ring * (shape.radius * u);
                    // A circle emits outwards in its plane. A cone tilts more towards the rim: at
                    // u = 1 the direction leans by the full angle, at u = 0 it points straight
                    // along the axis, and at 30 degrees with u = 0.5 it leans about 16.
                    if (shape.shapeType == ShapeType::Circle)
                        dir = ring;
                    else
                        dir = Vector3(ring.x * u * sinAngle, ring.y * u * sinAngle, cosAngle).Normalized();
                    break;
                }
                case ShapeType::Box:
                    // The unit cube gets its dimensions from the shape's scale below, and the
                    // direction stays forward.
                    pos = {rng.Range(-0.5f, 0.5f), rng.Range(-0.5f, 0.5f), rng.Range(-0.5f, 0.5f)};
                    break;
            }
            // Scale comes before rotation so that it acts along the shape's own axes. The
            // direction is rotated but not scaled, so a stretched shape does not skew it.
            pos = shapeRotation * Vector3::Scale(pos, shape.scale) + shape.position;
            dir = shapeRotation * dir;
            if (shape.randomDirectionAmount > 0.0f)
                dir = Vector3::LerpUnclamped(dir, RandomUnitVector(rng), Mathf::Clamp01(shape.randomDirectionAmount))
                          .Normalized();
        }
        Particle p;
        p.randomSeed = rng.NextUInt();
        // Each start value takes a random draw even if its mode ignores it, so changing one from
        // constant to random does not shift the draws that follow.
        const float speed = main.startSpeed.Evaluate(systemT, rng.Value());
        // In world space the emitter's transform is applied once, at birth, and later movement of
        // the emitter leaves the particle behind. In local space the batch applies the transform
        // when drawing.
        p.position = world ? t.TransformPoint(pos) : pos;
        p.velocity = (world ? t.TransformDirection(dir) : dir) * speed;
        // The lower bound keeps the lifetime positive, which the age as a fraction of it depends
        // on.
        p.startLifetime = std::max(main.startLifetime.Evaluate(systemT, rng.Value()), 1e-4f);
        p.remainingLifetime = p.startLifetime;
        p.startSize = std::max(main.startSize.Evaluate(systemT, rng.Value()), 0.0f);
        p.startColor = main.startColor.Evaluate(systemT, rng.Value());
        p.rotation = main.startRotation.Evaluate(systemT, rng.Value());
        // Uses age 0 and the same salts as Simulate, so a new particle does not jump in size or
        // colour on its first step.
        p.size = p.startSize *
                 (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(0.0f, RandomFrom(p.randomSeed, 1)) : 1.0f);
        p.color = colorOverLifetime.enabled
                      ? p.startColor * colorOverLifetime.color.Evaluate(0.0f, RandomFrom(p.randomSeed, 2))
                      : p.startColor;
        particles.push_back(p);
    }
}

// Emits what falls due between two points of one cycle: first the continuous rate, then the
// bursts. The caller splits steps at the end of the duration, so a span does not wrap around.
void ParticleSystem::EmitSpan(double from, double to, bool includeStart, double dt) {
    if (!emission.enabled) return;
    const double duration = std::max(main.duration, 1e-4f);
    const float systemT = static_cast<float>(to / duration);
    // The fraction is carried over to the next step: a rate of 10 with steps of 0.016 adds 0.16
    // each time, so the seventh step reaches 1.12, emits one particle and keeps 0.12.
    emitCarry += std::max(0.0f, emission.rateOverTime.Evaluate(systemT, rng.Value())) * dt;
    if (emitCarry >= 1.0) {
        const double whole = std::floor(emitCarry);
        emitCarry -= whole;
        EmitAt(static_cast<int>(whole), systemT);
    }
    for (const Burst& b : emission.bursts) {
        // A count of zero or less repeats practically without end. The loop still stops early, at
        // the first repeat beyond this span.
        const int cycles = b.cycleCount <= 0 ? 1 << 20 : b.cycleCount;
        const double interval = std::max(b.repeatInterval, 1e-4f);
        for (int c = 0; c < cycles; ++c) {
            const double at = b.time + c * interval;
            // The span excludes its start and includes its end, so a burst exactly on a step
            // boundary fires once. includeStart lets a burst at time 0 fire on the first step of a
            // cycle. Times at or after the duration are not reached.
            if (at > to || at >= duration) break;
            if (at < from || (at == from && !includeStart)) continue;
            // The chance is rolled separately for each repeat, not once for the whole burst.
            if (b.probability < 1.0f && rng.Value() > b.probability) continue;
            EmitAt(static_cast<int>(std::lround(b.count.Evaluate(systemT, rng.Value()))), systemT);
        }
    }
}

void ParticleSystem::Advance(float deltaSeconds) {
    if (paused) return;
    float dt = deltaSeconds * main.simulationSpeed;
    if (dt <= 0.0f) return;
    // Existing particles move before new ones are emitted, so a particle born in this step is
    // first shown at its spawn point with its full lifetime.
    Simulate(dt);
    if (playing && emitting) {
        double span = dt;
        // Time left over once the delay runs out goes to emission: a delay of 0.25 with a step of
        // 0.4 leaves a span of 0.15.
        if (delayRemaining > 0.0f) {
            delayRemaining -= dt;
            span = delayRemaining < 0.0f ? -delayRemaining : 0.0;
            if (delayRemaining < 0.0f) delayRemaining = 0.0f;
        }
        const double duration = std::max(main.duration, 1e-4f);
        // A step that crosses the end of a looping cycle is split: at time 4.9 of 5 with a span of
        // 0.3, it emits for 4.9 to 5 and then for 0 to 0.2. The minimum duration keeps each pass
        // moving forward.
        while (span > 0.0 && emitting) {
            const double from = time;
            const double to = std::min(time + span, duration);
            EmitSpan(from, to, firstStep, to - from);
            firstStep = false;
            span -= to - from;
            time = to;
            if (time >= duration) {
                if (main.looping) {
                    time = 0.0;
                    firstStep = true;  // bursts at time 0 fire again in the next cycle
                } else {
                    emitting = false;
                }
            }
        }
    }
    // The system ends only when emission is over and the last particle has died, so a looping
    // system does not get here by itself. The action comes last in the step because it disables or
    // destroys the owner.
    if (playing && !emitting && particles.empty()) {
        playing = false;
        if (!stopActionDone && main.stopAction != StopAction::None) {
            stopActionDone = true;
            if (main.stopAction == StopAction::Disable)
                GetGameObject().SetActive(false);
            else
                Destroy(&GetGameObject());
        }
    }
}

namespace {

// Over-life values sampled into small tables once per step, then read by linear interpolation: exact
// for linear curves and gradients, and far cheaper than evaluating keys per particle.
constexpr int LUT_STEPS = 64;

template <class T, class Fn>
void FillTable(std::array<T, LUT_STEPS + 1>& table, Fn&& fn) {
    // Takes 65 samples, including both ends, so that 64 intervals cover ages 0 to 1.
    for (int i = 0; i <= LUT_STEPS; ++i) table[i] = fn(static_cast<float>(i) / LUT_STEPS);
}

template <class T>
T ReadTable(const std::array<T, LUT_STEPS + 1>& table, float age) {
    const float x = Mathf::Clamp01(age) * LUT_STEPS;
    // Capping the index at 63 keeps i + 1 inside the table: age 1 gives x = 64, i = 63 and f = 1,
    // which reads the last entry exactly. Age 0.3 gives x = 19.2 and blends entries 19 and 20 by
    // 0.2.
    const int i = std::min(static_cast<int>(x), LUT_STEPS - 1);
    const float f = x - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

}  // namespace

void ParticleSystem::Simulate(float dt) {
    if (particles.empty()) return;
    const bool world = main.simulationSpace == SimulationSpace::World;
    Vector3 g = gravity * main.gravityModifier;
    // Local particles store velocity in the emitter's frame, so gravity is turned into that frame
    // to keep pulling in its world direction when the emitter is rotated.
    if (!world && main.gravityModifier != 0.0f) g = GetTransform().InverseTransformDirection(g);
    const Vector3 dv = g * dt;

    using CurveMode = MinMaxCurve::Mode;
    using GradientMode = MinMaxGradient::Mode;
    const bool sizing = sizeOverLifetime.enabled;
    const bool colouring = colorOverLifetime.enabled;
    const MinMaxCurve& size = sizeOverLifetime.size;
    const MinMaxGradient& colour = colorOverLifetime.color;
    // Modes without randomness skip the hash for each particle.
    const bool sizeRandom = size.mode == CurveMode::TwoConstants || size.mode == CurveMode::TwoCurves;
    const bool colourRandom = colour.mode == GradientMode::TwoColors || colour.mode == GradientMode::TwoGradients;
    std::array<float, LUT_STEPS + 1> sizeHi{}, sizeLo{};
    std::array<Color, LUT_STEPS + 1> colourHi{}, colourLo{};
    if (sizing && (size.mode == CurveMode::Curve || size.mode == CurveMode::TwoCurves)) {
        // The multiplier is already baked into the table entries, so it must not be applied again
        // when reading them.
        FillTable(sizeHi, [&size](float t) { return size.curve.Evaluate(t) * size.curveMultiplier; });
        if (size.mode == CurveMode::TwoCurves)
            FillTable(sizeLo, [&size](float t) { return size.curveMin.Evaluate(t) * size.curveMultiplier; });
    }
    if (colouring && (colour.mode == GradientMode::Gradient || colour.mode == GradientMode::TwoGradients)) {
        FillTable(colourHi, [&colour](float t) { return colour.gradient.Evaluate(t); });
        if (colour.mode == GradientMode::TwoGradients)
            FillTable(colourLo, [&colour](float t) { return colour.gradientMin.Evaluate(t); });
    }

    const bool colliding = collision.enabled && !collision.planes.empty();
    std::size_t n = particles.size();
    // The index advances only past survivors. A removed slot is refilled from the end with a
    // particle not yet stepped, and the loop handles that same index again, so each particle is
    // stepped once.
    for (std::size_t i = 0; i < n;) {
        Particle& p = particles[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= DEAD_EPSILON) {
            p = particles[n - 1];  // order is not kept
            --n;
            continue;
        }
        // Velocity is updated before position, so the new speed already counts in this step: from
        // rest, gravity -10 and a step of 0.1 give velocity -1 and a move of -0.1.
        p.velocity += dv;
        p.position += p.velocity * dt;
        const float age = p.NormalizedAge();
        if (sizing) {
            const float r = sizeRandom ? RandomFrom(p.randomSeed, 1) : 0.0f;
            float m;
            switch (size.mode) {
                case CurveMode::Constant:
                    m = size.constantMax;
                    break;
                case CurveMode::TwoConstants:
                    m = Mathf::LerpUnclamped(size.constantMin, size.constantMax, r);
                    break;
                case CurveMode::Curve:
                    m = ReadTable(sizeHi, age);
                    break;
                default:
                    m = Mathf::LerpUnclamped(ReadTable(sizeLo, age), ReadTable(sizeHi, age), r);
                    break;
            }
            // Scales the birth size, not the current one, since otherwise the factor would
            // compound from step to step. Colour below works the same way.
            p.size = p.startSize * m;
        }
        if (colouring) {
            const float r = colourRandom ? RandomFrom(p.randomSeed, 2) : 0.0f;
            Color c;
            switch (colour.mode) {
                case GradientMode::Color:
                    c = colour.colorMax;
                    break;
                case GradientMode::TwoColors:
                    c = Color::Lerp(colour.colorMin, colour.colorMax, r);
                    break;
                case GradientMode::Gradient:
                    c = ReadTable(colourHi, age);
                    break;
                default:
                    c = Color::Lerp(ReadTable(colourLo, age), ReadTable(colourHi, age), r);
                    break;
            }
            p.color = p.startColor * c;
        }
        if (colliding) {
            // Runs after sizing because the collision radius comes from the current size. A hit
            // can use up the remaining lifetime, hence the second removal check.
            Collide(p, dt);
            if (p.remainingLifetime <= DEAD_EPSILON) {
                p = particles[n - 1];
                --n;
                continue;
            }
        }
        ++i;
    }
    // Cuts off the removed tail in one go. The vector keeps its capacity for later emission.
    particles.resize(n);
}

void ParticleSystem::Collide(Particle& p, float) {
    const bool world = main.simulationSpace == SimulationSpace::World;
    const Transform& self = GetTransform();
    // The particle is treated as a sphere whose diameter is its current size times radiusScale.
    const float radius = 0.5f * p.size * collision.radiusScale;
    for (const Ref<Transform>& planeRef : collision.planes) {
        const Transform* plane = planeRef.Get();
        // An unassigned plane slot is skipped.
        if (!plane) continue;
        Vector3 point = plane->GetPosition();
        Vector3 normal = plane->Up();
        // Planes are placed in world space, so they are brought into the emitter's frame to match
        // local particles.
        if (!world) {
            point = self.InverseTransformPoint(point);
            normal = self.InverseTransformDirection(normal);
        }
        // Negative depth means the sphere has sunk in. At distance 0.1 with radius 0.25 the depth
        // is -0.15, and subtracting normal times depth pushes it out by 0.15. Planes are unbounded
        // and solid on the side away from their up axis.
        const float depth = Vector3::Dot(p.position - point, normal) - radius;
        if (depth >= 0.0f) continue;
        p.position -= normal * depth;
        const float vn = Vector3::Dot(p.velocity, normal);
        // A particle already moving away is only pushed out, so it does not bounce twice or lose
        // lifetime again.
        if (vn < 0.0f) {
            const float bounce = collision.bounce.Evaluate(p.NormalizedAge(), RandomFrom(p.randomSeed, 3));
            const float dampen =
                Mathf::Clamp01(collision.dampen.Evaluate(p.NormalizedAge(), RandomFrom(p.randomSeed, 4)));
            // Bounce acts on the normal part and dampen on the whole velocity, including sliding:
            // vn = -4 with bounce 0.5 becomes 2, and dampen 0.25 reduces that to 1.5.
            p.velocity = (p.velocity - normal * (vn * (1.0f + bounce))) * (1.0f - dampen);
            // The loss is a fraction of the full lifetime: 0.25 of a 2-second particle costs 0.5
            // seconds per hit.
            p.remainingLifetime -= p.startLifetime * collision.lifetimeLoss;
            // Zero lifetime only marks the particle as dead; Simulate removes it after this call
            // returns.
            if (p.velocity.Magnitude() < collision.minKillSpeed) p.remainingLifetime = 0.0f;
        }
    }
}

// ---- Drawing -----------------------------------------------------------------------------------

void ParticleSystem::RenderAll(ParticleRenderHook& hook, ParticleBatch& batch, const Vector3& cameraPosition,
                               const Quaternion& cameraRotation, uint32_t cullingMask) {
    batch.Begin(cameraPosition, cameraRotation);
    // Scratch storage is kept per thread so that repeated calls can reuse its memory; it has to be
    // cleared for each camera.
    thread_local std::vector<ParticleSystem*> systems;
    systems.clear();
    // Empty systems are left out, as are those whose layer bit is not set in the mask. The shift
    // requires layers from 0 to 31.
    for (ParticleSystem* s : ActiveList())
        if (!s->particles.empty() && (cullingMask & (1u << s->GetGameObject().GetLayer()))) systems.push_back(s);
    // The sort is stable, so systems with equal sorting order keep their order of enabling and do
    // not swap between frames.
    std::stable_sort(systems.begin(), systems.end(), [](const ParticleSystem* a, const ParticleSystem* b) {
        return a->renderer.sortingOrder < b->renderer.sortingOrder;
    });
    for (ParticleSystem* s : systems) batch.Add(*s);
    // The hook is called even when no system passed the filter, so it has to accept an empty
    // batch.
    hook.DrawParticles(batch);
}

SKYSTILT_REGISTER_TYPE(ParticleSystem)

}  // namespace engine
