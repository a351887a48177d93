#pragma once
// Owns the real game camera, the UI camera and the shaker, and chooses the virtual camera the real one follows.
// Every fixed step the real camera takes the current view's pose plus the shake offsets; a view change blends
// from wherever the real camera is towards the (moving) new view.
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/camera/CameraShaker.h"
#include "game/camera/GameCameraType.h"

namespace engine {
class AudioListener;
class Camera;
}  // namespace engine

class OrbitingCamera;
class VirtualCamera;

class CameraSystem : public engine::Component {
    SKYSTILT_OBJECT(CameraSystem)
public:
    /// The four views of the game.
    struct Cameras {
        engine::Ref<OrbitingCamera> mainMenu;
        engine::Ref<OrbitingCamera> inGame;
        engine::Ref<OrbitingCamera> levelComplete;
        engine::Ref<VirtualCamera> gameOver;
        static void Reflect(engine::Reflector<Cameras>& r);
    };

    static inline engine::Ref<CameraSystem> instance;

    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Camera> uiCamera;
    engine::Ref<CameraShaker> shaker;
    Cameras cameras;
    /// Blend curve over the blend's progress (smooth step by default).
    engine::Curve transitionCurve;
    engine::Ref<engine::AudioListener> defaultAudioListener;

    CameraSystem();

    void Awake() override;
    void FixedUpdate() override;

    /// Selects the view of that type with a blend of `transitionDuration` seconds; other values do nothing.
    void SetCameraByType(GameCameraType type, float transitionDuration);
    /// Makes `targetCamera` current and activates it; stops a running blend and starts a new one when
    /// `transitionDuration` > 0, else the real camera jumps to the view at the next fixed step.
    void SetVirtualCamera(VirtualCamera* targetCamera, float transitionDuration);

    engine::Camera* Camera() const;
    engine::Camera* UICamera() const;
    CameraShaker* Shaker() const { return shaker.Get(); }
    engine::AudioListener* DefaultAudioListener() const;
    VirtualCamera* CurrentVirtualCamera() const;
    bool IsTransitioning() const { return transitioning; }
    /// The view last selected, and its blend time.
    GameCameraType CurrentCameraType() const { return currentCameraType; }
    float LastTransitionDuration() const { return lastTransitionDuration; }

    static void Reflect(engine::Reflector<CameraSystem>& r);

private:
    engine::Sequence TransitionSequence(float duration);
    void StopTransition();

    engine::Ref<VirtualCamera> currentVirtualCamera;
    engine::SequenceHandle transitionCoroutine;
    bool transitioning = false;
    GameCameraType currentCameraType = GameCameraType::MainMenu;
    float lastTransitionDuration = 0.0f;
};
