#include "game/levels/LevelManager.h"

#include "game/ui/ScreenFade.h"

void LevelManager::Awake() { instance = this; }

void LevelManager::ParseJsonLevels() {}

void LevelManager::OnAssetsInitialized() {
    if (ScreenFade* fade = ScreenFade::instance.Get()) fade->FadeIntoGame();
}

void LevelManager::Reflect(engine::Reflector<LevelManager>& r) {
    r.Base<engine::Component>();
    r.Method("OnAssetsInitialized", &LevelManager::OnAssetsInitialized);
    r.Method("ParseJsonLevels", &LevelManager::ParseJsonLevels);
}

SKYSTILT_REGISTER_TYPE(LevelManager)
