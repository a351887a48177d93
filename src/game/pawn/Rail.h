#pragma once
// One straight rail segment, from this object's transform to its end point. Rails are grouped under a
// RailGroup, which turns them into the height profile the runner grinds along.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

class Rail : public engine::Component {
    SKYSTILT_OBJECT(Rail)
public:
    engine::Ref<engine::Transform> endPoint;

    static void Reflect(engine::Reflector<Rail>& r);
};
