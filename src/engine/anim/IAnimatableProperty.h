#pragma once
// Lets a component expose float properties to animation clips without the animation layer
// knowing its type: a renderer can offer "material._Color.a", a UI image "m_Color.r" or "color.a",
// a canvas group "alpha". A clip track names the component type and the property; the binder asks
// the component to resolve the name once, then reads and writes through the id every frame.
//
// Components that do not implement it can still be animated through their reflected fields: a
// float field by name, or one member of a Color / Vector field ("color.a", "offset.y").
#include <string>

namespace engine {

class IAnimatableProperty {
public:
    virtual ~IAnimatableProperty() = default;
    /// An id (0 or more) for the property, or -1 when the component has no such property.
    virtual int FindAnimatableProperty(const std::string& property) = 0;
    virtual float GetAnimatableProperty(int id) const = 0;
    virtual void SetAnimatableProperty(int id, float value) = 0;
};

}  // namespace engine
