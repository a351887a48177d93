#include "game/props/AnimatedRotation.h"

#include <algorithm>
#include <memory>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/seq/SequenceRunner.h"
#include "game/assets/AssetManager.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

void AnimatedRotation::Awake() {
    if (autoStartOn == AutostartEvent::Creation) Play();
}

void AnimatedRotation::Start() {
    if (canSpawn) {
        std::erase_if(spawnableRigidbodies, [](const engine::AssetReference& r) { return !r.IsSet(); });
        LoadSpawnables();
    }
    if (autoStartOn == AutostartEvent::FirstFrame) Play();
}

void AnimatedRotation::OnEnable() {
    if (autoStartOn == AutostartEvent::Enabled) Play();
}

void AnimatedRotation::OnDisable() { Stop(); }

void AnimatedRotation::LoadSpawnables() {
    if (_assetLoaded) return;
    auto pending = std::make_shared<int>(static_cast<int>(spawnableRigidbodies.size()));
    if (*pending == 0) {
        _assetLoaded = true;
        return;
    }
    engine::Ref<AnimatedRotation> self(this);
    auto finishOne = [self, pending](engine::Rigidbody* body) {
        if (!self) return;
        if (body) self->_bodiesToSpawn.emplace_back(body);
        if (--*pending == 0) self->_assetLoaded = true;
    };
    const auto references = spawnableRigidbodies;
    for (const auto& reference : references) {
        if (!AssetManager::LoadAsset<engine::Rigidbody>(reference, finishOne)) finishOne(nullptr);
        if (!self) return;
    }
}

Quaternion AnimatedRotation::Rotation() const {
    return space == RotationSpace::World ? GetTransform().GetRotation() : GetTransform().GetLocalRotation();
}

void AnimatedRotation::SetRotation(const Quaternion& q) {
    if (space == RotationSpace::World) GetTransform().SetRotation(q);
    else GetTransform().SetLocalRotation(q);
}

void AnimatedRotation::Play() {
    if (isPlaying) return;
    isPlaying = true;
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
    completedTargets = 0;
    playbackCoroutine = engine::StartSequence(*this, Playback());
}

void AnimatedRotation::Stop() {
    if (!isPlaying) return;
    isPlaying = false;
    if (playbackCoroutine) engine::StopSequence(playbackCoroutine);
    playbackCoroutine = {};
}

void AnimatedRotation::Restart() {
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
    nextSpawnTime = 0.0f;
    nextDropTime = static_cast<float>(engine::Time::time);
    while (isPlaying) {
        if (mode == RotationMode::Constant) {
            GetTransform().Rotate(constantAngle * (speed * engine::Time::deltaTime), space == RotationSpace::World);
            const auto now = static_cast<float>(engine::Time::time);
            if (canSpawn) {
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
            const Quaternion from = loop ? Rotation() : Quaternion::Euler(fromAngle);
            const Quaternion to = Quaternion::Euler(loop && completedTargets % 2 == 1 ? fromAngle : toAngle);
            const bool carries = canSpawn && completedTargets % 2 == 0;
            if (carries) SpawnPhysicsObstacle();
            float t = 0.0f;
            do {
                SetRotation(Quaternion::Lerp(from, to, engine::Mathf::Clamp01(t)));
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

void AnimatedRotation::SpawnPhysicsObstacle() {
    if (!_assetLoaded || spawnedBody) return;
    std::erase_if(_bodiesToSpawn, [](const engine::Ref<engine::Rigidbody>& b) { return !b; });
    if (_bodiesToSpawn.empty()) return;
    shouldSpawn = false;
    shouldDrop = true;
    nextDropTime = static_cast<float>(engine::Time::time) + dropEverySeconds;
    const int pick = engine::Random::Shared().Range(0, static_cast<int>(_bodiesToSpawn.size()));
    engine::Rigidbody* templateBody = _bodiesToSpawn[static_cast<std::size_t>(pick)].Get();
    Transform* container = spawnableContainer ? spawnableContainer.Get() : &GetTransform();
    engine::Rigidbody* body = engine::Instantiate(templateBody, &container->GetGameObject(), false);
    if (!body) return;
    body->GetTransform().SetLocalPosition(Vector3());
    body->GetGameObject().SetActive(true);
    body->useGravity = false;
    body->isKinematic = true;
    spawnedBody = body;
}

void AnimatedRotation::DropPhysicsObstacle() {
    engine::Rigidbody* body = spawnedBody.Get();
    if (!body) return;
    shouldSpawn = true;
    shouldDrop = false;
    nextSpawnTime = static_cast<float>(engine::Time::time) + spawnEveySeconds;
    Transform* container = spawnableContainer ? spawnableContainer.Get() : &GetTransform();
    body->GetTransform().SetParent(&GetTransform());
    body->GetTransform().SetPosition(container->GetPosition());
    body->useGravity = true;
    body->isKinematic = false;
    spawnedBody = nullptr;
}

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
