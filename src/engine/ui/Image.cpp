/*
 * Builds the geometry of a sprite or plain colored rectangle and appends it to a draw list.
 * Populate settles the color, the texture range and the aspect-corrected rectangle, then hands
 * over to a plain quad, a nine-slice grid or a radial polygon. Shapes are computed in the
 * element's own space and mapped to the screen just before they are appended, so rotation and
 * scale need no special handling.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {

Vector2 UvAt(const Rect& r, const Vector4& uv, Vector2 p) {
    const float fx = r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f;
    const float fy = r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f;
    return {uv.x + (uv.z - uv.x) * fx, uv.y + (uv.w - uv.y) * fy};
}

}  // namespace

// An empty or negative rectangle adds nothing; the slice grid and the straight fills rely on this
// to drop collapsed pieces.
void Image::AddRect(UiDrawList& list, const DrawContext& ctx, Rect r, Vector4 uv, const Color& c) const {
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    const Vector2 corners[4] = {ctx.toScreen.Apply(r.Min()), ctx.toScreen.Apply({r.x, r.y + r.height}),
                                ctx.toScreen.Apply(r.Max()), ctx.toScreen.Apply({r.x + r.width, r.y})};
    // Same order as the corners above: lower left, upper left, upper right, lower right.
    const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
    const Sprite* s = sprite.Get();
    list.AddQuad(corners, uvs, c, s ? s->texture.Get() : nullptr);
}

// Border x, y, z and w are left, bottom, right and top. On false the output arrays are left
// unwritten, so callers must check the result.
bool Image::SliceGrid(const Rect& r, float (&xs)[4], float (&ys)[4], float (&us)[4], float (&vs)[4]) const {
    const Sprite* sp = sprite.Get();
    if (!sp || (sp->border.x <= 0 && sp->border.y <= 0 && sp->border.z <= 0 && sp->border.w <= 0)) return false;
    const Sprite& s = *sp;
    const Vector4 uv = s.UvRect();
    // Border in canvas units: texture pixels at 100 pixels per unit. A rectangle too small for the borders shrinks
    // all four by one factor, so that rounded corners stay round (a thin bar ends in half circles, not points).
    const float k = 100.0f / std::max(s.pixelsPerUnit, 1e-3f);
    const float across = (s.border.x + s.border.z) * k, down = (s.border.y + s.border.w) * k;
    float f = 1.0f;
    // With borders of 20 and k = 1, a 30 x 100 rectangle gives f = 30 / 40 = 0.75: all four
    // borders become 15, and the middle column has no width.
    if (across > r.width && across > 0.0f) f = std::min(f, std::max(r.width, 0.0f) / across);
    if (down > r.height && down > 0.0f) f = std::min(f, std::max(r.height, 0.0f) / down);
    const float l = s.border.x * k * f, b = s.border.y * k * f, rt = s.border.z * k * f, t = s.border.w * k * f;
    const float tw = std::max(s.rect.width, 1e-3f), th = std::max(s.rect.height, 1e-3f);
    const float x[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    const float y[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    // Texture coordinates use the unshrunk border, so a squeezed corner still shows its whole
    // piece of the sprite.
    const float u[4] = {uv.x, uv.x + (uv.z - uv.x) * s.border.x / tw, uv.z - (uv.z - uv.x) * s.border.z / tw, uv.z};
    const float v[4] = {uv.y, uv.y + (uv.w - uv.y) * s.border.y / th, uv.w - (uv.w - uv.y) * s.border.w / th, uv.w};
    for (int i = 0; i < 4; ++i) {
        xs[i] = x[i];
        ys[i] = y[i];
        us[i] = u[i];
        vs[i] = v[i];
    }
    return true;
}

void Image::AddSliced(UiDrawList& list, const DrawContext& ctx, Rect r, const Color& c) const {
    float xs[4], ys[4], us[4], vs[4];
    if (!SliceGrid(r, xs, ys, us, vs)) return;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            AddRect(list, ctx, Rect::MinMax({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}),
                    {us[x], vs[y], us[x + 1], vs[y + 1]}, c);
}

// Traces the swept part as a polygon: the centre, then points on the rectangle's edge. A quarter
// clockwise from the bottom of a square runs from -90 to -180 degrees and passes the corner at
// -135, giving centre, bottom middle, lower left corner and left middle.
void Image::AddRadial(UiDrawList& list, const DrawContext& ctx, Rect r, Vector4 uv, const Color& c) const {
    const float amount = Mathf::Clamp01(fillAmount);
    if (amount <= 0.0f) return;
    if (amount >= 1.0f) {
        AddRect(list, ctx, r, uv, c);
        return;
    }
    const Vector2 centre = r.Center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    static constexpr float START[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float a0 = START[std::clamp(fillOrigin, 0, 3)] * Mathf::DEG2RAD;
    // Angles grow counterclockwise with y pointing up, so a clockwise fill has a negative sweep.
    const float sweep = amount * 2.0f * Mathf::PI * (fillClockwise ? -1.0f : 1.0f);
    auto perimeter = [&](float a) {
        const float cs = std::cos(a), sn = std::sin(a);
        // The ray leaves through whichever side it reaches first; a direction nearly parallel to a
        // side gets a huge distance in place of a division by almost zero.
        const float tx = std::fabs(cs) > 1e-6f ? hw / std::fabs(cs) : 1e30f;
        const float ty = std::fabs(sn) > 1e-6f ? hh / std::fabs(sn) : 1e30f;
        const float t = std::min(tx, ty);
        return Vector2{centre.x + cs * t, centre.y + sn * t};
    };
    // Sample the sweep's ends and every rectangle corner it passes: between those the edge is straight.
    float angles[16];
    int n = 0;
    angles[n++] = a0;
    const float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
    // atan2 answers within half a turn of zero, but a sweep can reach as far as -450 or 540
    // degrees, so each corner is also tried one turn lower and higher.
    for (int turn = -1; turn <= 1; ++turn)
        for (float ca : corners) {
            const float a = ca + static_cast<float>(turn) * 2.0f * Mathf::PI;
            // Dividing by the signed sweep makes rel run from 0 to 1 in either direction. The
            // limit of 15 keeps a slot for the end angle.
            const float rel = (a - a0) / sweep;
            if (rel > 0.0f && rel < 1.0f && n < 15) angles[n++] = a;
        }
    angles[n++] = a0 + sweep;
    // Order the corners along the sweep (insertion sort: at most a handful).
    for (int i = 2; i < n - 1; ++i)
        for (int j = i; j > 1 && (angles[j] - a0) / sweep < (angles[j - 1] - a0) / sweep; --j)
            std::swap(angles[j], angles[j - 1]);
    Vector2 points[17], uvs[17];
    points[0] = ctx.toScreen.Apply(centre);
    uvs[0] = UvAt(r, uv, centre);
    for (int i = 0; i < n; ++i) {
        const Vector2 p = perimeter(angles[i]);
        points[i + 1] = ctx.toScreen.Apply(p);
        uvs[i + 1] = UvAt(r, uv, p);
    }
    const Sprite* s = sprite.Get();
    list.AddPolygon(points, uvs, n + 1, c, s ? s->texture.Get() : nullptr);
}

bool Image::Populate(UiDrawList& list, const DrawContext& ctx) {
    const Color c = DrawColor(ctx.alpha);
    if (c.a <= 0.0f) return false;
    const std::size_t before = list.indices.size();
    const Sprite* s = sprite.Get();
    Rect r = ctx.local;
    Vector4 uv = s ? s->UvRect() : Vector4{0, 0, 1, 1};
    // Sliced images keep the full rectangle. A sprite of aspect 2 in a 100 x 100 rectangle becomes
    // 100 x 50, moved up by 25 to stay centred.
    if (preserveAspect && s && type != Type::Sliced && r.width > 0 && r.height > 0) {
        const float aspect = s->Aspect();
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    if (type == Type::Sliced && s && (s->border.x > 0 || s->border.y > 0 || s->border.z > 0 || s->border.w > 0)) {
        AddSliced(list, ctx, r, c);
    } else if (type == Type::Filled) {
        const float f = Mathf::Clamp01(fillAmount);
        if (fillMethod == FillMethod::Horizontal) {
            // Rectangle and texture range shrink together, so the sprite is cropped and not
            // squeezed. At 200 wide and a fill of 0.25, origin 1 draws the last 50 units with the
            // last quarter of the texture range.
            const float w = r.width * f, du = (uv.z - uv.x) * f;
            if (fillOrigin == 1)
                AddRect(list, ctx, {r.x + r.width - w, r.y, w, r.height}, {uv.z - du, uv.y, uv.z, uv.w}, c);
            else
                AddRect(list, ctx, {r.x, r.y, w, r.height}, {uv.x, uv.y, uv.x + du, uv.w}, c);
        } else if (fillMethod == FillMethod::Vertical) {
            const float h = r.height * f, dv = (uv.w - uv.y) * f;
            if (fillOrigin == 1)
                AddRect(list, ctx, {r.x, r.y + r.height - h, r.width, h}, {uv.x, uv.w - dv, uv.z, uv.w}, c);
            else
                AddRect(list, ctx, {r.x, r.y, r.width, h}, {uv.x, uv.y, uv.z, uv.y + dv}, c);
        } else {
            AddRadial(list, ctx, r, uv, c);
        }
    } else {
        AddRect(list, ctx, r, uv, c);
    }
    // A collapsed rectangle or a zero fill appends no indices, so this reports false.
    return list.indices.size() > before;
}

void Image::Reflect(Reflector<Image>& r) {
    r.Base<Graphic>();
    r.Field("sprite", &Image::sprite);
    r.Field("imageType", &Image::type);
    r.Field("fillMethod", &Image::fillMethod);
    r.Field("fillOrigin", &Image::fillOrigin);
    r.Field("fillAmount", &Image::fillAmount);
    r.Field("fillClockwise", &Image::fillClockwise);
    r.Field("preserveAspect", &Image::preserveAspect);
}

SKYSTILT_REGISTER_TYPE(Image)

}  // namespace engine
