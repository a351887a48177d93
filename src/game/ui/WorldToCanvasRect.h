#pragma once
// Keeps a UI element over a world object or point, as the main camera sees it, every late frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

class WorldToCanvasRect : public engine::Component {
    SKYSTILT_OBJECT(WorldToCanvasRect)
public:
    enum class FollowType : int { Transform = 0, Vector3 = 1 };

    FollowType followType = FollowType::Transform;
    /// The parent canvas's rectangle when not set.
    engine::Ref<engine::RectTransform> canvasRect;
    engine::Ref<engine::GameObject> transformTarget;
    engine::Vector3 vectorTarget;
    engine::Ref<engine::RectTransform> rect;
    bool clamp = false;

    void LateUpdate() override { Refresh(); }
    void Refresh();

    static void Reflect(engine::Reflector<WorldToCanvasRect>& r);
};
