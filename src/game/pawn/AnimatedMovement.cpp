/*
 * Drives a transform through its waypoints with one coroutine, Playback, which Play starts and
 * Stop ends. Each pass of its loop asks NextWaypoint for a target, then moves there in fixed
 * steps: MovementTime advances the progress t and CurvedTime turns t into a position on the
 * segment. NextWaypoint also leaves its index and direction in shared fields that GlobalTime and
 * CurvedTime read, so it has to run before them. With canSpawn set, the pass that leaves the first
 * waypoint makes sure a body is held, and reaching the last one drops it.
 */
#include "game/pawn/AnimatedMovement.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/seq/SequenceRunner.h"
#include "game/props/PropBodies.h"
#include "game/util/Curves.h"

using engine::Transform;
using engine::Vector3;
using Kelvaro::Math::Curves;

AnimatedMovement::AnimatedMovement() : speedMultiplierCurve(Curves::straight), timeCurve(Curves::linear) {}

void AnimatedMovement::Awake() {
    if (autoStartOn == AutostartEvent::Creation) Play();
}

void AnimatedMovement::Start() {
    if (canSpawn) PropBodies::Load(*this, spawnableRigidbodies, _assetLoaded, _bodiesToSpawn);
    if (autoStartOn == AutostartEvent::FirstFrame) Play();
}

// OnDisable ends playback, so in this mode a prop that is enabled again starts over from the first
// waypoint instead of resuming.
void AnimatedMovement::OnEnable() {
    if (autoStartOn == AutostartEvent::Enabled) Play();
}

void AnimatedMovement::OnDisable() { Stop(); }

// Removes null waypoints, then sums the straight distances between neighbours. Points at (0,0,0),
// (3,0,0) and (3,4,0) give 7; the leg from the last point back to the first is not counted.
void AnimatedMovement::ValidateWaypoints() {
    // Walks backwards so that an erase shifts only entries already checked.
    for (int i = static_cast<int>(waypoints.size()) - 1; i >= 0; --i) {
        if (!waypoints[static_cast<std::size_t>(i)]) waypoints.erase(waypoints.begin() + i);
    }
    pathTotalLength = 0.0f;
    for (std::size_t i = 1; i < waypoints.size(); ++i) {
        pathTotalLength += Vector3::Distance(waypoints[i - 1]->GetPosition(), waypoints[i]->GetPosition());
    }
}

void AnimatedMovement::Play() {
    if (isPlaying) return;
    // Set before the coroutine starts, because Playback's loop runs only while this is true. The
    // early returns below have to clear it again, or later Play calls would do nothing.
    isPlaying = true;
    ValidateWaypoints();
    if (waypoints.empty()) {
        isPlaying = false;
        return;
    }
    // A single waypoint has no segment to travel: the prop is placed on it and playback ends at
    // once.
    if (waypoints.size() == 1) {
        GetTransform().SetPosition(waypoints[0]->GetPosition());
        isPlaying = false;
        return;
    }
    GetTransform().SetPosition(waypoints[0]->GetPosition());
    completedWaypoints = 0;
    // One before the start, so the first NextWaypoint call yields 0 and the first pass runs from
    // waypoint 0 to itself.
    lastWaypointIndex = -1;
    lastWaypointDirection = 1;
    // Two Playback coroutines would both write the position, so a leftover one is ended first.
    if (playbackCoroutine) engine::StopSequence(playbackCoroutine);
    playbackCoroutine = {};
    if (!GetGameObject().ActiveInHierarchy()) {
        // Sequences only run on active owners; the enable hook starts again when the object comes back.
        isPlaying = false;
        return;
    }
    playbackCoroutine = engine::StartSequence(*this, Playback());
}

void AnimatedMovement::Stop() {
    if (!isPlaying) return;
    isPlaying = false;
    if (playbackCoroutine) engine::StopSequence(playbackCoroutine);
    playbackCoroutine = {};
}

void AnimatedMovement::Restart() {
    Stop();
    Play();
}

// Steps the index in the current direction and handles both ends. With three waypoints, Sequential
// yields 0, 1, 2, 1, 0, 1 and so on, while the other modes yield 0, 1, 2, 0.
int AnimatedMovement::NextWaypoint() {
    const int n = static_cast<int>(waypoints.size());
    if (lastWaypointDirection > 0) {
        ++lastWaypointIndex;
        if (lastWaypointIndex >= n) {
            if (loopMode == LoopMode::Sequential) {
                lastWaypointDirection = -1;
                // The prop already stands on n - 1, so the way back aims at the one before it; max
                // keeps the index at 0 or above for short lists.
                lastWaypointIndex = std::max(0, n - 2);
            } else {
                lastWaypointIndex = 0;
            }
        }
    } else {
        --lastWaypointIndex;
        if (lastWaypointIndex < 0) {
            if (loopMode == LoopMode::Sequential) {
                lastWaypointDirection = 1;
                lastWaypointIndex = n > 1 ? 1 : 0;
            } else {
                lastWaypointIndex = n - 1;
            }
        }
    }
    return lastWaypointIndex;
}

float AnimatedMovement::GlobalTime(float t) const {
    const float n = static_cast<float>(waypoints.size());
    const float d = lastWaypointDirection > 0 ? t : 1.0f - t;
    return d / n + static_cast<float>(lastWaypointIndex) / n;
}

// Returns t after one fixed step; a result of 1 or more ends the segment. In Speed mode per
// segment, speed 2 over 4 units with a multiplier of 1 and a 0.02 s step adds 0.01, so the segment
// takes 100 steps.
float AnimatedMovement::MovementTime(float t, float segmentLength) const {
    const float dt = engine::Time::fixedDeltaTime;
    if (durationUnit == DurationUnit::Speed) {
        if (durationApplication == DurationApplication::Segment) {
            // Waypoints at the same place would divide by zero; returning 1 finishes the segment
            // after a single step.
            if (segmentLength <= 0.0f) return 1.0f;
            return t + dt * speed * speedMultiplierCurve.Evaluate(t) / segmentLength;
        }
        if (pathTotalLength <= 0.0f) return 1.0f;
        return t + dt * speed * speedMultiplierCurve.Evaluate(GlobalTime(t)) / pathTotalLength;
    }
    const float n = static_cast<float>(waypoints.size());
    // A whole-path time is split evenly over the n - 1 segments: 8 seconds over five waypoints is
    // 2 seconds each, long or short. Play starts playback only with two or more waypoints, which
    // keeps the divisor above zero.
    const float duration = durationApplication == DurationApplication::Segment ? time : time / (n - 1.0f);
    if (duration <= 0.0f) return 1.0f;
    return t + dt / duration;
}

float AnimatedMovement::CurvedTime(float t) const {
    // In Speed mode the curve has already shaped the pace in MovementTime, so t is used as it is.
    if (durationUnit == DurationUnit::Speed) return t;
    if (durationApplication == DurationApplication::Segment) return timeCurve.Evaluate(t);
    const float n = static_cast<float>(waypoints.size());
    const float g = timeCurve.Evaluate(GlobalTime(t));
    // Undoes the GlobalTime mapping after easing. With four waypoints, index 1 and an eased value
    // of 0.3, the local position is (0.3 - 0.25) * 4 = 0.2. A linear curve gives t back unchanged
    // in either direction.
    const float local = (g - static_cast<float>(lastWaypointIndex) / n) * n;
    return lastWaypointDirection > 0 ? local : 1.0f - local;
}

engine::Sequence AnimatedMovement::Playback() {
    if (canSpawn) {
        // Spawning needs the bodies that Start requests, and Play may run earlier from Awake or
        // OnEnable, so playback waits for the load here.
        engine::WaitUntil loaded{[this] { return _assetLoaded; }};
        co_await std::move(loaded);
    }
    const float startDelay = delayAfterStart.GetRandom();
    if (startDelay > 0.0f) co_await engine::WaitSeconds{startDelay};
    int previous = 0;
    while (isPlaying) {
        const int target = NextWaypoint();
        const int n = static_cast<int>(waypoints.size());
        // The waypoint list is public and may shrink while the coroutine is suspended, so both
        // indices are checked again on each pass.
        if (target < 0 || target >= n || previous >= n) break;
        const bool isFirst = target == 0;
        const bool isLast = target == n - 1;
        // This holds both for the opening pass from 0 to 0 and for the pass from 0 to 1;
        // SpawnPhysicsObstacle ignores the second call while a body is held.
        if (canSpawn && previous == 0) SpawnPhysicsObstacle();
        engine::Ref<Transform> from = waypoints[static_cast<std::size_t>(previous)];
        engine::Ref<Transform> to = waypoints[static_cast<std::size_t>(target)];
        if (!from || !to) {
            engine::Log::Warning("AnimatedMovement on {0}: a waypoint was destroyed; playback stops",
                                 GetGameObject().GetName());
            break;
        }
        // OneWay jumps back to the start instead of travelling. The opening pass is excluded by
        // completedWaypoints, and the wait for a fixed step keeps this branch from looping without
        // suspending.
        if (isFirst && loopMode == LoopMode::OneWay && completedWaypoints > 0) {
            GetTransform().SetPosition(to->GetPosition());
            co_await engine::FixedStep{};
        } else {
            if (completedWaypoints > 0) {
                const float delay = delayBeforeEachPoint.GetRandom();
                if (delay > 0.0f) co_await engine::WaitSeconds{delay};
            }
            float t = 0.0f;
            do {
                // Either waypoint can be destroyed during a wait. This leaves only the current
                // segment; a later pass that needs the missing point logs the warning and stops.
                if (!from || !to) break;
                const Vector3 a = from->GetPosition();
                const Vector3 b = to->GetPosition();
                // Positions are read afresh each step, so moving waypoints are followed. The clamp
                // matters for an eased whole path: a value of 0.2 at index 1 of four gives -0.2,
                // which holds the prop at the segment's start until the curve catches up.
                GetTransform().SetPosition(Vector3::Lerp(a, b, engine::Mathf::Clamp01(CurvedTime(t))));
                t = MovementTime(t, Vector3::Distance(a, b));
                co_await engine::FixedStep{};
            } while (t < 1.0f);
        }
        if (canSpawn && isLast) DropPhysicsObstacle();
        // Sequential playback turns round at both ends, so its first waypoint gets the special
        // delay as well.
        if (useSpecialDelayAfterLastPoint && (isLast || (loopMode == LoopMode::Sequential && isFirst))) {
            const float delay = delayAfterLastPoint.GetRandom();
            if (delay > 0.0f) co_await engine::WaitSeconds{delay};
        }
        ++completedWaypoints;
        // The waypoint just reached becomes the start of the next segment, which begins exactly on
        // it with t = 0.
        previous = target;
    }
    isPlaying = false;
    playbackCoroutine = {};
}

// Holds at most one body at a time, and does nothing until the assets are loaded; both matter
// because it can also be called from outside Playback.
void AnimatedMovement::SpawnPhysicsObstacle() {
    if (!_assetLoaded || spawnedBody) return;
    if (engine::Rigidbody* body = PropBodies::Spawn(_bodiesToSpawn, spawnableContainer.Get(), GetTransform()))
        spawnedBody = body;
}

void AnimatedMovement::DropPhysicsObstacle() {
    engine::Rigidbody* body = spawnedBody.Get();
    if (!body) return;
    PropBodies::Drop(*body, spawnableContainer.Get(), GetTransform());
    // Gives up the reference so that the next spawn is allowed.
    spawnedBody = nullptr;
}

void AnimatedMovement::Reflect(engine::Reflector<AnimatedMovement>& r) {
    r.Base<engine::Component>();
    r.Field("waypoints", &AnimatedMovement::waypoints);
    r.Field("loopMode", &AnimatedMovement::loopMode);
    r.Field("durationUnit", &AnimatedMovement::durationUnit);
    r.Field("durationApplication", &AnimatedMovement::durationApplication);
    r.Field("speed", &AnimatedMovement::speed);
    r.Field("speedMultiplierCurve", &AnimatedMovement::speedMultiplierCurve);
    r.Field("time", &AnimatedMovement::time);
    r.Field("timeCurve", &AnimatedMovement::timeCurve);
    r.Field("autoStartOn", &AnimatedMovement::autoStartOn);
    r.Field("delayAfterStart", &AnimatedMovement::delayAfterStart);
    r.Field("delayBeforeEachPoint", &AnimatedMovement::delayBeforeEachPoint);
    r.Field("useSpecialDelayAfterLastPoint", &AnimatedMovement::useSpecialDelayAfterLastPoint);
    r.Field("delayAfterLastPoint", &AnimatedMovement::delayAfterLastPoint);
    r.Field("canSpawn", &AnimatedMovement::canSpawn);
    r.Field("spawnableRigidbodies", &AnimatedMovement::spawnableRigidbodies);
    r.Field("spawnableContainer", &AnimatedMovement::spawnableContainer);
    r.Field("delayBeforeDrop", &AnimatedMovement::delayBeforeDrop);
    r.Method("Play", &AnimatedMovement::Play);
    r.Method("Stop", &AnimatedMovement::Stop);
    r.Method("Restart", &AnimatedMovement::Restart);
    r.Method("SpawnPhysicsObstacle", &AnimatedMovement::SpawnPhysicsObstacle);
    r.Method("DropPhysicsObstacle", &AnimatedMovement::DropPhysicsObstacle);
}

SKYSTILT_REGISTER_TYPE(AnimatedMovement)
