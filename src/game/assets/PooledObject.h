#pragma once
// Base of every object handed out by ObjectPooling. The three virtual operations are the whole
// contract between the pool and the object: OnCreate once when the pool makes it, Initialize on
// every hand-out, OnReturn when it comes back.
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

class PooledObject : public engine::Component {
    SKYSTILT_OBJECT(PooledObject)
public:
    /// What a hand-out asks of the object; kinds of pooled objects extend it.
    class PooledObjectSettings {
    public:
        PooledObjectSettings(const engine::Vector3& position, bool enabled) : position(position), enabled(enabled) {}
        explicit PooledObjectSettings(bool enabled) : enabled(enabled) {}
        virtual ~PooledObjectSettings() = default;

        /// World position to place the object at.
        engine::Vector3 position;
        /// Active state after initialisation.
        bool enabled = true;
    };

    /// Deactivates the object.
    virtual void OnCreate();
    /// Moves the object to settings->position (world) and sets it active when settings->enabled.
    virtual void Initialize(PooledObjectSettings* settings);
    virtual void OnReturn() {}

    static void Reflect(engine::Reflector<PooledObject>& r);
};
