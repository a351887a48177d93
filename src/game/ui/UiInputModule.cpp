/*
 * Raycasts the UI at the position of the mouse or of one finger.
 */
#include "game/ui/UiInputModule.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

engine::GameObject* UiInputModule::ObjectUnderPointer(int pointerId) {
    const engine::EventSystem* events = engine::EventSystem::Current();
    if (events == nullptr) return nullptr;
    // Every negative id means the mouse, not just -1.
    if (pointerId < 0) return events->Raycast({engine::Input::mousePosition.x, engine::Input::mousePosition.y});
    for (int i = 0; i < engine::Input::TouchCount(); ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        // Fingers are matched by id because a touch's index in the list need not equal it.
        if (touch.fingerId == pointerId) return events->Raycast(touch.position);
    }
    return nullptr;
}
