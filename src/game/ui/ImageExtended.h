#pragma once
// An image whose quads are sheared by `skew` (canvas units): the top edge moves right by skew.x and the
// bottom edge left, the right edge up by skew.y and the left edge down. Simple images become one sheared
// quad; sliced images nine, where only the stretched middle parts shear and the borders keep their shape.
// Filled and tiled images draw as a plain image.
#include "engine/core/Vector2.h"
#include "engine/ui/Image.h"

namespace UIExtensions {

class ImageExtended : public engine::Image {
    SKYSTILT_OBJECT(ImageExtended)
public:
    engine::Vector2 skew;
    /// Sliced images: whether the centre cell is drawn.
    bool fillCenter = true;

    bool Populate(engine::UiDrawList& list, const DrawContext& ctx) override;

    /// The sheared quad of a rectangle in the element's space: corners (lower-left, upper-left, upper-right,
    /// lower-right) and their texture coordinates.
    static void SkewedQuad(const engine::Rect& r, const engine::Vector4& uv, engine::Vector2 skew,
                           engine::Vector2 (&corners)[4], engine::Vector2 (&uvs)[4]);

    static void Reflect(engine::Reflector<ImageExtended>& r);

private:
    void AddSkewed(engine::UiDrawList& list, const DrawContext& ctx, const engine::Rect& r, const engine::Vector4& uv,
                   engine::Vector2 quadSkew, const engine::Color& c) const;
};

}  // namespace UIExtensions
