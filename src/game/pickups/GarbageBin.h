#pragma once
// Scene singleton where objects the run no longer needs are parked instead of destroyed: they are
// deactivated and re-parented under the bin, at once (Recycle) or at a given game time (AddRubbish).
// Nothing ever leaves the bin; it all goes away with the scene.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/pickups/RubbishBag.h"

namespace engine {
class GameObject;
}

class GarbageBin : public engine::Component {
    SKYSTILT_OBJECT(GarbageBin)
public:
    static inline engine::Ref<GarbageBin> instance;
    static GarbageBin* Instance() { return instance.Get(); }

    /// Deactivates `obj` and parents it under the bin. Without a bin the object is only deactivated
    /// (logged once per call).
    static void Recycle(engine::GameObject* obj);

    /// Queues `gObject` for parking once the game time passes `timeToRecycle` (absolute game time).
    void AddRubbish(engine::GameObject* gObject, float timeToRecycle);
    void AddRubbish(const RubbishBag& rubbishBag);

    const std::vector<RubbishBag>& RubbishBags() const { return rubbishBags; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    static void Reflect(engine::Reflector<GarbageBin>& r);

private:
    std::vector<RubbishBag> rubbishBags;
};
