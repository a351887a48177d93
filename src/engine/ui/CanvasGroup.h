#pragma once
// Fades and gates a UI subtree: alpha multiplies the drawing of everything below; interactable false
// disables the buttons below; blocksRaycasts false lets the pointer pass through the subtree. Groups
// combine down the hierarchy until one says ignoreParentGroups. A disabled group has no effect.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Component {
    SKYSTILT_OBJECT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The combined alpha of the groups over (and on) an object.
    static float AlphaOf(const GameObject& go);
    static bool InteractableOf(const GameObject& go);
    static bool BlocksRaycastsOf(const GameObject& go);

    static void Reflect(Reflector<CanvasGroup>& r);
};

}  // namespace engine
