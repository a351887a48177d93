#pragma once
// A light. The forward renderer uses one directional light: the brightest active one. Light travels
// along the light's forward axis.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Light : public Component {
    SKYSTILT_OBJECT(Light)
public:
    enum class Type : int { Spot = 0, Directional = 1, Point = 2 };

    Light();
    ~Light() override;

    /// Documents name it "lightType" (their "type" key names the component class).
    Type type = Type::Directional;
    Color color = Color::White();
    float intensity = 1.0f;

    /// The active, enabled directional light with the highest intensity, or nullptr.
    static Light* Sun();
    static const std::vector<Light*>& All();

    static void Reflect(Reflector<Light>& r);
};

}  // namespace engine
