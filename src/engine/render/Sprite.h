#pragma once
// A rectangle of a texture drawn by UI images and inline text sprites. The rectangle and the border
// (left, bottom, right, top, for nine-slicing) are in texture pixels, origin at the lower left.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/Vector4.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite : public Object {
    SKYSTILT_OBJECT(Sprite)
public:
    Ref<Texture2D> texture;
    Rect rect;
    Vector4 border;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    /// A sprite over `rect` of `texture` (the whole texture when rect is empty).
    static std::unique_ptr<Sprite> Create(Texture2D* texture, Rect rect = {}, Vector2 pivot = {0.5f, 0.5f});

    /// Texture coordinates of the rectangle: (u0, v0, u1, v1).
    Vector4 UvRect() const;
    /// Width over height of the rectangle (1 for an empty one).
    float Aspect() const { return rect.height > 0.0f ? rect.width / rect.height : 1.0f; }

    static void Reflect(Reflector<Sprite>& r);
};

}  // namespace engine
