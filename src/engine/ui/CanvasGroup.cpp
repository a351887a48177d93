/*
 * Works out the effective alpha and flags of an object by visiting the enabled groups on it and
 * its ancestors, nearest first. Nothing is cached, so each query repeats the walk.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// A callback returning false ends the walk at once. ignoreParentGroups takes effect only after the
// other groups on the same object have been visited, so they still count.
template <class Fn>
void ForEachGroup(const GameObject& go, Fn&& fn) {
    for (const Transform* t = &go.GetTransform(); t; t = t->GetParent()) {
        bool stop = false;
        for (CanvasGroup* g : t->GetGameObject().GetComponents<CanvasGroup>()) {
            if (!g->IsEnabled()) continue;
            if (!fn(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::AlphaOf(const GameObject& go) {
    float a = 1.0f;
    ForEachGroup(go, [&a](const CanvasGroup& g) {
        // Clamped per group, so an alpha of 2 on a parent can't lift a child's 0.5; two groups at
        // 0.5 give 0.25.
        a *= Mathf::Clamp01(g.alpha);
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableOf(const GameObject& go) {
    bool on = true;
    // The lambda returns the value it assigns, so the first false stops the walk and stays the
    // result. With no groups the answer is true.
    ForEachGroup(go, [&on](const CanvasGroup& g) { return on = g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& go) {
    bool on = true;
    ForEachGroup(go, [&on](const CanvasGroup& g) { return on = g.blocksRaycasts; });
    return on;
}

void CanvasGroup::Reflect(Reflector<CanvasGroup>& r) {
    r.Base<Component>();
    r.Field("alpha", &CanvasGroup::alpha);
    r.Field("interactable", &CanvasGroup::interactable);
    r.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    r.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

SKYSTILT_REGISTER_TYPE(CanvasGroup)

}  // namespace engine
