/*
 * Turns a key count into lit icons, with the count taken from the save, the current level or the
 * sum of both. The refresh event recounts before showing and popping the row, so the animation
 * plays on up-to-date icons.
 */
#include "game/ui/KeyCounter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/flow/EventManager.h"
#include "game/flow/Save.h"
#include "game/levels/LevelManager.h"

namespace {

// Counts as zero when there is no level manager, so the saved count can still be shown alone.
int RunKeys() {
    const LevelManager* level = LevelManager::instance.Get();
    return level ? level->keysCollected : 0;
}

}  // namespace

engine::CallbackList& KeyCounter::RefreshEvent() { return GameEvents::EventManager::refreshKeyCountEvent; }

void KeyCounter::OnRefreshEvent() {
    Refresh();
    Show();
    Pop();
}

int KeyCounter::Count(CounterType counterType) {
    switch (counterType) {
        case CounterType::Level:
            return RunKeys();
        case CounterType::Global:
            return Save::gameData.keyCount;
        case CounterType::GlobalAndLevel:
            return Save::gameData.keyCount + RunKeys();
    }
    return 0;
}

void KeyCounter::Refresh() {
    const int keys = Count(type);
    // With 2 keys and 3 icons, icons 0 and 1 go active and icon 2 inactive. Extra keys change
    // nothing, and an empty slot still uses up its index.
    for (std::size_t i = 0; i < keyIcons.size(); ++i)
        if (engine::Image* icon = keyIcons[i].Get()) icon->GetGameObject().SetActive(static_cast<int>(i) < keys);
}

void KeyCounter::Reflect(engine::Reflector<KeyCounter>& r) {
    r.Base<HudCounter>();
    r.Field("keyIcons", &KeyCounter::keyIcons);
}

SKYSTILT_REGISTER_TYPE(KeyCounter)
