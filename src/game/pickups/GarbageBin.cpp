/*
 * Takes objects out of play by deactivating them and moving them under the bin. Recycle does so at
 * once and works without a bin; AddRubbish queues an object that Update later hands to Recycle.
 */
#include "game/pickups/GarbageBin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void GarbageBin::Awake() { instance = this; }

void GarbageBin::OnDestroy() {
    // If another bin has taken over the instance, destroying this one must not clear it.
    if (instance.Get() == this) instance = nullptr;
}

void GarbageBin::Recycle(engine::GameObject* obj) {
    if (obj == nullptr) return;
    obj->SetActive(false);
    GarbageBin* bin = instance.Get();
    if (bin == nullptr) {
        engine::Log::Warning("GarbageBin: no bin in the scene; '{0}' is only deactivated", obj->GetName());
        return;
    }
    engine::Transform& binTransform = bin->GetTransform();
    if (obj->GetTransform().GetParent() != &binTransform) obj->GetTransform().SetParent(&binTransform, true);
}

void GarbageBin::AddRubbish(engine::GameObject* gObject, float timeToRecycle) {
    rubbishBags.emplace_back(gObject, timeToRecycle);
}

void GarbageBin::AddRubbish(const RubbishBag& rubbishBag) { rubbishBags.push_back(rubbishBag); }

void GarbageBin::Update() {
    const float now = static_cast<float>(engine::Time::time);
    // Runs backwards so that an erase shifts only entries already checked: removing entry 1 of 3
    // moves entry 2 down, and entry 0 is next.
    for (int i = static_cast<int>(rubbishBags.size()) - 1; i >= 0; --i) {
        if (rubbishBags[i].TimeToGarbage() < now) {
            // Fetched before the erase, which destroys the bag. An object that is null by now is
            // ignored by Recycle.
            engine::GameObject* obj = rubbishBags[i].SceneObject();
            rubbishBags.erase(rubbishBags.begin() + i);
            Recycle(obj);
        }
    }
}

void GarbageBin::Reflect(engine::Reflector<GarbageBin>& r) { r.Base<engine::Component>(); }

SKYSTILT_REGISTER_TYPE(GarbageBin)
