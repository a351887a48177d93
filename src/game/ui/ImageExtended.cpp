/*
 * Builds the geometry of a sheared image, either as one quad or as a grid of nine. Populate picks
 * the form and works out the shift and shear of each cell, SkewedQuad turns a rectangle into
 * corners, and AddSkewed moves these to the screen and adds them to the draw list.
 */
#include "game/ui/ImageExtended.h"

#include "engine/render/Sprite.h"
#include "engine/render/UiDrawList.h"

namespace UIExtensions {

// The centre stays in place because opposite edges move opposite ways. A 100 by 50 rectangle at
// the origin with skew (10, 0) gets the corners (-10, 0), (10, 50), (110, 50) and (90, 0), so top
// and bottom end up 20 apart.
void ImageExtended::SkewedQuad(const engine::Rect& r, const engine::Vector4& uv, engine::Vector2 s,
                               engine::Vector2 (&corners)[4], engine::Vector2 (&uvs)[4]) {
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    corners[0] = {x0 - s.x, y0 - s.y};
    corners[1] = {x0 + s.x, y1 - s.y};
    corners[2] = {x1 + s.x, y1 + s.y};
    corners[3] = {x1 - s.x, y0 + s.y};
    uvs[0] = {uv.x, uv.y};
    uvs[1] = {uv.x, uv.w};
    uvs[2] = {uv.z, uv.w};
    uvs[3] = {uv.z, uv.y};
}

void ImageExtended::AddSkewed(engine::UiDrawList& list, const DrawContext& ctx, const engine::Rect& r,
                              const engine::Vector4& uv, engine::Vector2 quadSkew, const engine::Color& c) const {
    // A cell without area, such as a border of zero width, adds nothing.
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    engine::Vector2 corners[4], uvs[4];
    SkewedQuad(r, uv, quadSkew, corners, uvs);
    // The shear comes before the transform, so it scales and turns with the element.
    for (engine::Vector2& p : corners) p = ctx.toScreen.Apply(p);
    const engine::Sprite* s = sprite.Get();
    list.AddQuad(corners, uvs, c, s ? s->texture.Get() : nullptr);
}

bool ImageExtended::Populate(engine::UiDrawList& list, const DrawContext& ctx) {
    if (type != Type::Simple && type != Type::Sliced) return Image::Populate(list, ctx);
    const engine::Color c = DrawColor(ctx.alpha);
    if (c.a <= 0.0f) return false;
    const std::size_t before = list.indices.size();
    const engine::Sprite* s = sprite.Get();
    float xs[4], ys[4], us[4], vs[4];
    // When SliceGrid returns false, a sliced image is drawn as one sheared quad by the else
    // branch.
    if (type == Type::Sliced && SliceGrid(ctx.local, xs, ys, us, vs)) {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                if (x == 1 && y == 1 && !fillCenter) continue;
                engine::Rect cell = engine::Rect::MinMax({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]});
                // Border cells move whole to meet the sheared middle. With skew.x of 10 the bottom
                // row moves 10 left and the top row 10 right, just as far as the lower and upper
                // edges of the middle row, so no gaps open.
                if (y == 0) cell.x -= skew.x;
                if (y == 2) cell.x += skew.x;
                if (x == 0) cell.y -= skew.y;
                if (x == 2) cell.y += skew.y;
                // Only the stretched middle shears: the middle row along x, the middle column along y.
                const engine::Vector2 quadSkew{y == 1 ? skew.x : 0.0f, x == 1 ? skew.y : 0.0f};
                AddSkewed(list, ctx, cell, {us[x], vs[y], us[x + 1], vs[y + 1]}, quadSkew, c);
            }
        }
    } else {
        const engine::Vector4 uv = s ? s->UvRect() : engine::Vector4{0, 0, 1, 1};
        AddSkewed(list, ctx, ctx.local, uv, skew, c);
    }
    // True only if something was added, which is not the case when every cell was empty.
    return list.indices.size() > before;
}

void ImageExtended::Reflect(engine::Reflector<ImageExtended>& r) {
    r.Base<engine::Image>();
    r.Field("skew", &ImageExtended::skew);
    r.Field("fillCenter", &ImageExtended::fillCenter);
}

SKYSTILT_REGISTER_TYPE(ImageExtended)

}  // namespace UIExtensions
