#pragma once
// A behaviour attached to a GameObject and driven by the engine's frame loop.
//
// Lifecycle contract (all calls on the main thread, components in creation order):
// - Awake: once, when the object is first active in the hierarchy (or at AddComponent on an
//   active object). Every component of the same object already exists.
// - OnEnable: each time the component becomes enabled while its object is active.
// - Start: once, before the first FixedUpdate or Update the component receives.
// - FixedUpdate: every fixed step (phase 3), before the physics step.
// - Update: every frame (phase 4). LateUpdate: every frame after async callbacks (phase 7).
// - OnTrigger*/OnCollision*: after each physics step, for this object's colliders.
// - OnDisable: when the component is disabled or its object leaves the active hierarchy;
//   stops the sequences it owns when the object is deactivated.
// - OnDestroy: once, when it is destroyed, if Awake ran; always after its OnDisable.
// A component added during a phase is not called by that phase's pass: it starts at the next
// start point (before the next fixed step or Update), so one added during Update or later in the
// frame first updates in the next frame. One destroyed during a phase is never called again.
// Destroy (not DestroyImmediate) takes effect at the end of the frame; until then the component
// keeps its callbacks but GetComponent no longer finds it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
    SKYSTILT_OBJECT(Component)
public:
    Component() = default;
    ~Component() override;

    GameObject& GetGameObject() const { return *gameObject; }
    Transform& GetTransform() const;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    /// Enabled, and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions tell the engine the class has no such hook, so it stops calling them: an
    // override must not call Component::FixedUpdate/Update/LateUpdate.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}

    static void Reflect(Reflector<Component>& r);

    bool HasAwoken() const { return awoken; }
    bool HasStarted() const { return started; }

private:
    friend class GameObject;
    friend class Engine;
    friend class SequenceRunner;

    GameObject* gameObject = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool destroyQueued = false;
    bool destroying = false;  // OnDisable/OnDestroy of its destruction are running or have run
    bool inPendingStart = false;
    std::vector<uint32_t> sequenceSlots;  // sequences this component owns
    std::size_t updateIndex = SIZE_MAX;   // place in the engine's update list
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject->GetComponent<T>();
}
inline Transform& Component::GetTransform() const { return gameObject->GetTransform(); }
}  // namespace engine
