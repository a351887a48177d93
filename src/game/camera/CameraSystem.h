#pragma once
// Owns the real camera and chooses the view it follows. The virtual cameras and the blend are not
// built yet: selecting a view records which view was asked for and with which blend time.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/camera/CameraShaker.h"
#include "game/camera/GameCameraType.h"

class CameraSystem : public engine::Component {
    SKYSTILT_OBJECT(CameraSystem)
public:
    static inline engine::Ref<CameraSystem> instance;

    engine::Ref<CameraShaker> shaker;

    void Awake() override;

    /// Selects the view of that type with a blend of `transitionDuration` seconds; other values do nothing.
    void SetCameraByType(GameCameraType type, float transitionDuration);

    CameraShaker* Shaker() const { return shaker.Get(); }
    /// The view last selected, and its blend time.
    GameCameraType CurrentCameraType() const { return currentCameraType; }
    float LastTransitionDuration() const { return lastTransitionDuration; }

    static void Reflect(engine::Reflector<CameraSystem>& r);

private:
    GameCameraType currentCameraType = GameCameraType::MainMenu;
    float lastTransitionDuration = 0.0f;
};
