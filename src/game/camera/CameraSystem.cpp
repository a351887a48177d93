/*
 * Drives the real camera from whichever virtual camera is current. SetCameraByType picks and
 * prepares the virtual camera for a view, and SetVirtualCamera makes it current and either cuts to
 * it or starts a transition. The real camera has one writer at a time: TransitionSequence while
 * transitioning is set, FixedUpdate otherwise. Both work in fixed steps and add the shaker's
 * offsets last, so a shake carries on through a blend.
 */
#include "game/camera/CameraSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/seq/SequenceRunner.h"
#include "game/camera/OrbitingCamera.h"
#include "game/camera/VirtualCamera.h"
#include "game/util/Curves.h"

namespace {

/// Component-wise lerp of the two rotations, renormalised; t may lie outside [0, 1].
engine::Quaternion LerpUnclamped(const engine::Quaternion& a, engine::Quaternion b, float t) {
    // q and -q are the same rotation; flipping one when the dot product is negative makes the
    // blend take the shorter way round.
    if (engine::Quaternion::Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    const engine::Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                               a.w + (b.w - a.w) * t};
    // A blend of two unit quaternions is generally shorter than 1: halfway between no turn and a
    // 90 degree turn its length is about 0.92.
    return q.Normalized();
}

engine::Vector3 ShakePosition(const CameraShaker* shaker) {
    return shaker ? shaker->shakePosition : engine::Vector3::Zero();
}

engine::Quaternion ShakeRotation(const CameraShaker* shaker) {
    return shaker ? shaker->shakeRotation : engine::Quaternion::Identity();
}

}  // namespace

void CameraSystem::Cameras::Reflect(engine::Reflector<Cameras>& r) {
    r.Field("mainMenu", &Cameras::mainMenu);
    r.Field("inGame", &Cameras::inGame);
    r.Field("levelComplete", &Cameras::levelComplete);
    r.Field("gameOver", &Cameras::gameOver);
}

// Sets a default curve, which the reflected transitionCurve field can replace.
CameraSystem::CameraSystem() : transitionCurve(Kelvaro::Math::Curves::CreateSmoothCurve(1.0f)) {}

// Code that goes through CameraSystem::instance, such as the shake presets' test methods, finds no
// camera system before this has run.
void CameraSystem::Awake() { instance = this; }

void CameraSystem::FixedUpdate() {
    VirtualCamera* current = currentVirtualCamera.Get();
    if (current == nullptr) return;
    // Runs during a transition too, because the blend aims at the virtual camera's present pose
    // rather than the one it had at the start.
    current->FixedUpdateCamera();
    if (transitioning) return;
    engine::Camera* real = camera.Get();
    if (real == nullptr) return;
    const CameraShaker* s = shaker.Get();
    engine::Transform& t = real->GetTransform();
    t.SetPosition(current->Position() + ShakePosition(s));
    t.SetRotation(current->Rotation() * ShakeRotation(s));
    real->fieldOfView = current->fieldOfView;
}

void CameraSystem::SetCameraByType(GameCameraType type, float transitionDuration) {
    VirtualCamera* target = nullptr;
    engine::Camera* real = camera.Get();
    switch (type) {
        case GameCameraType::MainMenu:
            target = cameras.mainMenu.Get();
            break;
        case GameCameraType::InGame:
        case GameCameraType::LevelComplete: {
            OrbitingCamera* orbit = type == GameCameraType::InGame ? cameras.inGame.Get() : cameras.levelComplete.Get();
            // The orbit takes over the real camera's current angles, so it starts from the present
            // view instead of from angles left over from its last use.
            if (orbit != nullptr && real != nullptr) orbit->eulers.Snap(real->GetTransform().GetEulerAngles());
            target = orbit;
            break;
        }
        case GameCameraType::GameOver:
            target = cameras.gameOver.Get();
            if (target != nullptr && real != nullptr) {
                const engine::Transform& from = real->GetTransform();
                // The game over camera starts exactly where the real camera is, so the view does
                // not jump when the run ends.
                target->GetTransform().SetPositionAndRotation(from.GetPosition(), from.GetRotation());
            }
            break;
        default:
            // An unknown type leaves the recorded type, the duration and the current camera as
            // they were.
            return;
    }
    // Recorded before the null check, so a view without a virtual camera still becomes the current
    // type while the previous virtual camera stays in control.
    currentCameraType = type;
    lastTransitionDuration = transitionDuration;
    if (target == nullptr) {
        engine::Log::Warning("The camera system has no virtual camera for view {0}", static_cast<int>(type));
        return;
    }
    SetVirtualCamera(target, transitionDuration);
}

void CameraSystem::SetVirtualCamera(VirtualCamera* targetCamera, float transitionDuration) {
    if (targetCamera == nullptr) return;
    currentVirtualCamera = targetCamera;
    targetCamera->Activate();
    // The old blend has to end before a new one starts, or two sequences would move the real
    // camera. The new one sets out from wherever the old one left it. With a duration of zero or
    // less there is no blend, and the next FixedUpdate places the camera directly.
    StopTransition();
    if (transitionDuration > 0.0f)
        transitionCoroutine = engine::StartSequence(*this, TransitionSequence(transitionDuration));
}

void CameraSystem::StopTransition() {
    if (transitionCoroutine) engine::StopSequence(transitionCoroutine);
    transitionCoroutine = {};
    // A stopped sequence never reaches its own last lines, so the flag is cleared here; left set,
    // it would keep FixedUpdate from moving the real camera.
    transitioning = false;
}

// Needs a duration above zero, which SetVirtualCamera checks, because each step divides by it.
engine::Sequence CameraSystem::TransitionSequence(float duration) {
    engine::Camera* real = camera.Get();
    if (real == nullptr) co_return;
    float t = 0.0f;
    const engine::Vector3 startPosition = real->GetTransform().GetPosition();
    const engine::Quaternion startRotation = real->GetTransform().GetRotation();
    const float startFov = real->fieldOfView;
    transitioning = true;
    while (true) {
        // Looked up again each step, since either camera may have been destroyed while the
        // sequence was waiting.
        real = camera.Get();
        const VirtualCamera* target = currentVirtualCamera.Get();
        if (real == nullptr || target == nullptr) break;
        // A duration of 0.5 s with steps of 0.02 s adds 0.04 each time, about 25 steps in all.
        t += engine::Time::fixedDeltaTime / duration;
        const float a = transitionCurve.Evaluate(t);
        const CameraShaker* s = shaker.Get();
        engine::Transform& tr = real->GetTransform();
        tr.SetPosition(engine::Vector3::LerpUnclamped(startPosition, target->Position(), a) + ShakePosition(s));
        tr.SetRotation(LerpUnclamped(startRotation, target->Rotation(), a) * ShakeRotation(s));
        real->fieldOfView = engine::Mathf::LerpUnclamped(startFov, target->fieldOfView, a);
        // Tested after the pose is written, so the step that reaches the end of the curve is still
        // shown.
        if (t >= 1.0f) break;
        co_await engine::FixedStep{};
    }
    // Reached after a finished blend and after a lost camera alike; it hands the real camera back
    // to FixedUpdate.
    transitionCoroutine = {};
    transitioning = false;
}

engine::Camera* CameraSystem::Camera() const { return camera.Get(); }

engine::Camera* CameraSystem::UICamera() const { return uiCamera.Get(); }

engine::AudioListener* CameraSystem::DefaultAudioListener() const { return defaultAudioListener.Get(); }

VirtualCamera* CameraSystem::CurrentVirtualCamera() const { return currentVirtualCamera.Get(); }

// The current virtual camera and the transition's state are left out, being set only at run time.
void CameraSystem::Reflect(engine::Reflector<CameraSystem>& r) {
    r.Base<engine::Component>();
    r.Field("camera", &CameraSystem::camera);
    r.Field("uiCamera", &CameraSystem::uiCamera);
    r.Field("shaker", &CameraSystem::shaker);
    r.Field("cameras", &CameraSystem::cameras);
    r.Field("transitionCurve", &CameraSystem::transitionCurve);
    r.Field("defaultAudioListener", &CameraSystem::defaultAudioListener);
}

SKYSTILT_REGISTER_TYPE(CameraSystem)
