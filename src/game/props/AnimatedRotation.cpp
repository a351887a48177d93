/*
 * Turns a prop through a coroutine that Play starts and Stop cancels, with isPlaying as the flag
 * they share. Playback waits for the body templates when spawning is on, then loops over passes:
 * one frame of constant rotation, one whole turn between two angles, or one idle frame when
 * turning about a point. SpawnPhysicsObstacle and DropPhysicsObstacle hand a single held body to
 * each other through spawnedBody, and set the flags and times by which constant mode alternates
 * between them. Loading begins in Start, so a run begun earlier by Awake or OnEnable waits for it.
 */
#include "game/props/AnimatedRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/seq/SequenceRunner.h"
#include "game/props/PropBodies.h"

using engine::Quaternion;

void AnimatedRotation::Awake() {
    if (autoStartOn == AutostartEvent::Creation) Play();
}

void AnimatedRotation::Start() {
    // Load writes to these two members as templates arrive, and Playback waits on _assetLoaded
    // before its first pass.
    if (canSpawn) PropBodies::Load(*this, spawnableRigidbodies, _assetLoaded, _bodiesToSpawn);
    if (autoStartOn == AutostartEvent::FirstFrame) Play();
}

void AnimatedRotation::OnEnable() {
    if (autoStartOn == AutostartEvent::Enabled) Play();
}

void AnimatedRotation::OnDisable() { Stop(); }

Quaternion AnimatedRotation::Rotation() const {
    return space == RotationSpace::World ? GetTransform().GetRotation() : GetTransform().GetLocalRotation();
}

void AnimatedRotation::SetRotation(const Quaternion& q) {
    if (space == RotationSpace::World)
        GetTransform().SetRotation(q);
    else
        GetTransform().SetLocalRotation(q);
}

void AnimatedRotation::Play() {
    if (isPlaying) return;
    isPlaying = true;
    // The snap comes before the checks below, so the prop takes fromAngle even when Play then
    // gives up.
    if (mode == RotationMode::ToFrom) SetRotation(Quaternion::Euler(fromAngle));
    if (target == RotationTarget::AroundPoint && !aroundTransform) {
        isPlaying = false;
        return;
    }
    if (playbackCoroutine) engine::StopSequence(playbackCoroutine);
    playbackCoroutine = {};
    if (!GetGameObject().ActiveInHierarchy()) {
        // Sequences only run on active owners; the enable hook starts again when the object comes back.
        isPlaying = false;
        return;
    }
    // From zero, the first looped turn heads for toAngle, because Playback picks the end angle by
    // parity.
    completedTargets = 0;
    playbackCoroutine = engine::StartSequence(*this, Playback());
}

// A held body stays in spawnedBody, so after the next Play it is still held and no second one is
// made.
void AnimatedRotation::Stop() {
    if (!isPlaying) return;
    isPlaying = false;
    if (playbackCoroutine) engine::StopSequence(playbackCoroutine);
    playbackCoroutine = {};
}

void AnimatedRotation::Restart() {
    // Stop must come first, because Play returns at once while isPlaying is set.
    Stop();
    Play();
}

engine::Sequence AnimatedRotation::Playback() {
    if (canSpawn) {
        engine::WaitUntil loaded{[this] { return _assetLoaded; }};
        co_await std::move(loaded);
    }
    const float startDelay = delayAfterStart.GetRandom();
    if (startDelay > 0.0f) co_await engine::WaitSeconds{startDelay};
    // Zero makes the first spawn due at once. A body still held from an earlier run is due for
    // dropping at once in constant mode.
    nextSpawnTime = 0.0f;
    nextDropTime = static_cast<float>(engine::Time::time);
    while (isPlaying) {
        if (mode == RotationMode::Constant) {
            // With the default constantAngle of 10 about y and speed 10 the rate is 100 degrees
            // per second, so a frame of 0.02 s turns the prop by 2 degrees.
            GetTransform().Rotate(constantAngle * (speed * engine::Time::deltaTime), space == RotationSpace::World);
            const auto now = static_cast<float>(engine::Time::time);
            if (canSpawn) {
                // Spawn and drop take turns through shouldSpawn and shouldDrop. With the defaults,
                // a body taken at 10 s is due at 15 s, falls at about 15.5 s after
                // delayBeforeDrop, and the next may come from about 17.5 s. The prop stands still
                // during that delay.
                if (now >= nextSpawnTime && shouldSpawn) {
                    SpawnPhysicsObstacle();
                } else if (spawnedBody && now >= nextDropTime && shouldDrop) {
                    if (delayBeforeDrop > 0.0f) co_await engine::WaitSeconds{delayBeforeDrop};
                    DropPhysicsObstacle();
                    co_await engine::NextFrame{};
                    co_await engine::NextFrame{};
                }
            }
            co_await engine::NextFrame{};
        } else if (mode == RotationMode::ToFrom && target == RotationTarget::Self) {
            // A looped turn starts from the present pose and so carries on from the last one,
            // heading for toAngle on even counts and fromAngle on odd ones. Without loop each turn
            // starts again at fromAngle.
            const Quaternion from = loop ? Rotation() : Quaternion::Euler(fromAngle);
            const Quaternion to = Quaternion::Euler(loop && completedTargets % 2 == 1 ? fromAngle : toAngle);
            // Only turns with an even count carry a body; with loop on, those are the turns
            // towards toAngle.
            const bool carries = canSpawn && completedTargets % 2 == 0;
            if (carries) SpawnPhysicsObstacle();
            float t = 0.0f;
            do {
                SetRotation(Quaternion::Lerp(from, to, engine::Mathf::Clamp01(t)));
                // A zero or negative time adds a full 1, which ends the turn after one frame and
                // avoids dividing by zero.
                t += time > 0.0f ? engine::Time::deltaTime / time : 1.0f;
                co_await engine::NextFrame{};
            } while (t < 1.0f);
            if (carries) {
                if (delayBeforeDrop > 0.0f) co_await engine::WaitSeconds{delayBeforeDrop};
                DropPhysicsObstacle();
            }
            const float pause = delayAfterReachingTarget.GetRandom();
            if (pause > 0.0f) co_await engine::WaitSeconds{pause};
        } else {
            // Rotation about a point has no motion of its own: the pass only counts.
            co_await engine::NextFrame{};
        }
        ++completedTargets;
        if (!repeatAnimation) break;
    }
    isPlaying = false;
    playbackCoroutine = {};
}

// Does nothing before loading is done or while a body is held, so the prop holds one at most. If
// no copy can be made the flags stay as they are, and a later pass can try again.
void AnimatedRotation::SpawnPhysicsObstacle() {
    if (!_assetLoaded || spawnedBody) return;
    engine::Rigidbody* body = PropBodies::Spawn(_bodiesToSpawn, spawnableContainer.Get(), GetTransform());
    if (body == nullptr) return;
    shouldSpawn = false;
    shouldDrop = true;
    nextDropTime = static_cast<float>(engine::Time::time) + dropEverySeconds;
    spawnedBody = body;
}

// With nothing held this returns without touching the flags or the next spawn time.
void AnimatedRotation::DropPhysicsObstacle() {
    engine::Rigidbody* body = spawnedBody.Get();
    if (!body) return;
    shouldSpawn = true;
    shouldDrop = false;
    nextSpawnTime = static_cast<float>(engine::Time::time) + spawnEveySeconds;
    PropBodies::Drop(*body, spawnableContainer.Get(), GetTransform());
    spawnedBody = nullptr;
}

// Registers the settings and the methods that can be reached by name; run state such as isPlaying
// and completedTargets stays out. The strings are separate from the members, so renaming a member
// does not rename its field.
void AnimatedRotation::Reflect(engine::Reflector<AnimatedRotation>& r) {
    r.Base<engine::Component>();
    r.Field("repeatAnimation", &AnimatedRotation::repeatAnimation);
    r.Field("loop", &AnimatedRotation::loop);
    r.Field("mode", &AnimatedRotation::mode);
    r.Field("target", &AnimatedRotation::target);
    r.Field("space", &AnimatedRotation::space);
    r.Field("aroundTransform", &AnimatedRotation::aroundTransform);
    r.Field("fromAngle", &AnimatedRotation::fromAngle);
    r.Field("toAngle", &AnimatedRotation::toAngle);
    r.Field("constantAngle", &AnimatedRotation::constantAngle);
    r.Field("speed", &AnimatedRotation::speed);
    r.Field("time", &AnimatedRotation::time);
    r.Field("autoStartOn", &AnimatedRotation::autoStartOn);
    r.Field("delayAfterStart", &AnimatedRotation::delayAfterStart);
    r.Field("delayAfterReachingTarget", &AnimatedRotation::delayAfterReachingTarget);
    r.Field("canSpawn", &AnimatedRotation::canSpawn);
    r.Field("spawnableRigidbodies", &AnimatedRotation::spawnableRigidbodies);
    r.Field("spawnableContainer", &AnimatedRotation::spawnableContainer);
    r.Field("delayBeforeDrop", &AnimatedRotation::delayBeforeDrop);
    r.Field("spawnEveySeconds", &AnimatedRotation::spawnEveySeconds);
    r.Field("dropEverySeconds", &AnimatedRotation::dropEverySeconds);
    r.Method("Play", &AnimatedRotation::Play);
    r.Method("Stop", &AnimatedRotation::Stop);
    r.Method("Restart", &AnimatedRotation::Restart);
    r.Method("SpawnPhysicsObstacle", &AnimatedRotation::SpawnPhysicsObstacle);
    r.Method("DropPhysicsObstacle", &AnimatedRotation::DropPhysicsObstacle);
}

SKYSTILT_REGISTER_TYPE(AnimatedRotation)
