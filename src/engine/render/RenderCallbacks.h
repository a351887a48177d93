#pragma once
// Per-object hooks run each time a camera is about to draw an object it can see: once per rendering camera
// and frame, after culling, before the object's mesh and transform are read. Components that change how their
// object is drawn (turning it to the camera, picking a level of detail, refreshing a line) register here while
// enabled.
#include <vector>

namespace engine {

class Camera;
class GameObject;

class WillRenderListener {
public:
    virtual ~WillRenderListener() = default;
    virtual void OnWillRenderObject(const Camera& camera) = 0;
};

class RenderCallbacks {
public:
    static void Add(const GameObject& object, WillRenderListener* listener);
    static void Remove(const GameObject& object, WillRenderListener* listener);
    /// Calls the listeners of `object` in the order they were added (a listener may remove itself).
    static void Notify(const GameObject& object, const Camera& camera);
    static bool Any();
};

}  // namespace engine
