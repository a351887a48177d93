#include "game/camera/CameraSystem.h"

#include "game/camera/CameraShaker.h"

void CameraSystem::Awake() { instance = this; }

void CameraSystem::SetCameraByType(GameCameraType type, float transitionDuration) {
    switch (type) {
        case GameCameraType::MainMenu:
        case GameCameraType::InGame:
        case GameCameraType::GameOver:
        case GameCameraType::LevelComplete:
            break;
        default:
            return;
    }
    currentCameraType = type;
    lastTransitionDuration = transitionDuration;
}

void CameraSystem::Reflect(engine::Reflector<CameraSystem>& r) {
    r.Base<engine::Component>();
    r.Field("shaker", &CameraSystem::shaker);
}

SKYSTILT_REGISTER_TYPE(CameraSystem)
