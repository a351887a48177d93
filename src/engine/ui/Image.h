#pragma once
// A UI image: a sprite (white without one) tinted by color. Documents name the image type "imageType" (their
// "type" key names the component class). Simple stretches it over the rectangle,
// Sliced nine-slices it by the sprite border, Filled shows the fillAmount fraction of it: horizontal
// (origin 0 left, 1 right), vertical (0 bottom, 1 top) or radial (origin 0 bottom, 1 right, 2 top,
// 3 left; clockwise or not). Tiled draws as Simple. Radial90 and Radial180 sweep like Radial360.
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
    SKYSTILT_OBJECT(Image)
public:
    enum class Type : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    Ref<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    bool Populate(UiDrawList& list, const DrawContext& ctx) override;
    /// The nine-slice grid of the sprite over `r`: the x and y edges of the cells and their texture
    /// coordinates. False when there is no sprite with a border.
    bool SliceGrid(const Rect& r, float (&xs)[4], float (&ys)[4], float (&us)[4], float (&vs)[4]) const;

    static void Reflect(Reflector<Image>& r);

private:
    void AddRect(UiDrawList& list, const DrawContext& ctx, Rect r, Vector4 uv, const Color& c) const;
    void AddSliced(UiDrawList& list, const DrawContext& ctx, Rect r, const Color& c) const;
    void AddRadial(UiDrawList& list, const DrawContext& ctx, Rect r, Vector4 uv, const Color& c) const;
};

}  // namespace engine
