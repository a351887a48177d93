/*
 * Throws a set of gibs apart with random speed and spin, then optionally sinks the whole effect.
 * Awake can collect the gibs and launch them with globalVelocity; otherwise a caller launches them
 * through Setup. Setup also starts Disappear, which waits, freezes the bodies and lowers the
 * effect's own transform.
 */
#include "game/pickups/GibEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"

void GibEffect::Awake() {
    if (findGibs) {
        // The search replaces any authored list, and it has to come before Setup, which launches
        // only what is in gibs.
        gibs.clear();
        for (Gib* gib : GetGameObject().GetComponentsInChildren<Gib>(true)) gibs.emplace_back(gib);
        findGibs = false;
    }
    if (execureOnAwake) Setup(globalVelocity);
}

engine::Vector3 GibEffect::RandomDirection() {
    engine::Random& random = engine::Random::Shared();
    // A uniform height z with a uniform angle spreads directions evenly over the sphere. For z =
    // 0.6 the circle's radius r is 0.8; the max guards the root against a slightly negative value
    // from rounding.
    const float z = random.Range(-1.0f, 1.0f);
    const float angle = random.Range(0.0f, 2.0f * engine::Mathf::PI);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

void GibEffect::Setup(const engine::Vector3& velocity) {
    const engine::Transform* parent = GetTransform().GetParent();
    // localVelocity is turned by the parent's rotation, not the effect's own; without a parent it
    // counts along the world axes.
    const engine::Quaternion parentRotation = parent ? parent->GetRotation() : engine::Quaternion::Identity();
    const engine::Vector3 center = GetTransform().GetPosition();
    for (const engine::Ref<Gib>& gibRef : gibs) {
        Gib* gib = gibRef.Get();
        if (gib == nullptr) continue;
        engine::Rigidbody* body = gib->Body();
        if (body == nullptr) continue;
        const engine::Vector3 outwards = (gib->GetTransform().GetPosition() - center).Normalized();
        // A spherizeDirection of 0 gives a random direction and 1 one straight away from the
        // centre. Values between also slow the gib, as the blend isn't normalized: at 0.5, two
        // perpendicular directions give a length of about 0.71.
        const engine::Vector3 d =
            engine::Vector3::Lerp(RandomDirection(), outwards, spherizeDirection) * randomVelocity.GetRandom();
        engine::Vector3 v = parentRotation * localVelocity + velocity + d;
        v.y += upwardsForce.GetRandom();
        body->velocity = v;
        // Set before the spin, so that the body's earlier limit doesn't apply to it.
        body->maxAngularVelocity = randomAngularVelocity.max;
        body->angularVelocity = RandomDirection() * randomAngularVelocity.GetRandom();
    }
    if (disappearAfterTime) {
        // A repeated Setup restarts the wait, so two sinks never move the effect at once.
        engine::StopSequence(disappearSequence);
        disappearSequence = engine::StartSequence(*this, Disappear());
    }
}

engine::Sequence GibEffect::Disappear() {
    co_await engine::WaitSeconds{timeUntilDisappearing};
    for (const engine::Ref<Gib>& gibRef : gibs) {
        if (Gib* gib = gibRef.Get()) {
            // Kinematic bodies are no longer driven by forces, so gibs below the effect can follow
            // its transform down instead of falling on their own.
            if (engine::Rigidbody* body = gib->Body()) body->isKinematic = true;
        }
    }
    const engine::Vector3 start = GetTransform().GetPosition();
    const engine::Vector3 end = start - engine::Vector3(0.0f, SINK_DEPTH, 0.0f);
    float t = 0.0f;
    while (t < 1.0f) {
        t += engine::Time::deltaTime / SINK_DURATION;
        GetTransform().SetPosition(engine::Vector3::Lerp(start, end, t));
        // The position for the end of the sink has just been set, so there is no need to wait for
        // another frame. The effect's object stays in the scene, with its bodies still kinematic.
        if (t >= 1.0f) break;
        co_await engine::NextFrame{};
    }
}

void GibEffect::Reflect(engine::Reflector<GibEffect>& r) {
    r.Base<engine::Component>();
    r.Field("execureOnAwake", &GibEffect::execureOnAwake);
    r.Field("disappearAfterTime", &GibEffect::disappearAfterTime);
    r.Field("timeUntilDisappearing", &GibEffect::timeUntilDisappearing);
    r.Field("findGibs", &GibEffect::findGibs);
    r.Field("gibs", &GibEffect::gibs);
    r.Field("localVelocity", &GibEffect::localVelocity);
    r.Field("globalVelocity", &GibEffect::globalVelocity);
    r.Field("randomVelocity", &GibEffect::randomVelocity);
    r.Field("randomAngularVelocity", &GibEffect::randomAngularVelocity);
    r.Field("upwardsForce", &GibEffect::upwardsForce);
    r.Field("spherizeDirection", &GibEffect::spherizeDirection);
}

SKYSTILT_REGISTER_TYPE(GibEffect)
