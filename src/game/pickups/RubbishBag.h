#pragma once
// An object waiting to be parked in the garbage bin, with the game time at which it goes there.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class RubbishBag {
public:
    RubbishBag(engine::GameObject* sceneObject, float timeToGarbage)
        : sceneObjectRef(sceneObject), timeToGarbage(timeToGarbage) {}

    engine::GameObject* SceneObject() const { return sceneObjectRef.Get(); }
    /// Absolute game time (Time::time) at which the object is parked.
    float TimeToGarbage() const { return timeToGarbage; }

private:
    engine::Ref<engine::GameObject> sceneObjectRef;
    float timeToGarbage = 0.0f;
};
