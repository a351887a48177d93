/*
 * Places UI elements: anchors, pivot and size turn a parent's rectangle into a child's rectangle
 * plus a matrix from the child's space to the parent's. Placements chain from the root canvas
 * down, because a child's rectangle depends on its parent's. The results are not stored, so each
 * query about an element walks its ancestors again.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

RectTransform::Matrix2D PivotFrame(Vector2 origin, const Transform& t) {
    // Only the direction of the rotated x axis in the xy plane counts, so the result is a turn
    // about z.
    const Vector3 axis = t.GetLocalRotation() * Vector3::Right();
    const float angle = std::atan2(axis.y, axis.x);
    const float cs = std::cos(angle), sn = std::sin(angle);
    const Vector3 s = t.GetLocalScale();
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, origin.x, origin.y};
}

}  // namespace

// The right operand applies first: parent * child takes a point from the child's space through the
// parent's.
RectTransform::Matrix2D RectTransform::Matrix2D::operator*(const Matrix2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

RectTransform::Matrix2D RectTransform::Matrix2D::Inverse() const {
    float det = a * d - b * c;
    // A scale of zero on an axis has no inverse; an all-zero matrix is returned in place of a
    // division by nearly zero.
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    const float k = 1.0f / det;
    return {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
}

RectTransform::Placement RectTransform::Compute(const Rect& parent) const {
    const Vector2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    const Vector2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    // Along x, with a parent from 0 to 1000, anchors 0 and 1, pivot 0.5, no offset and a sizeDelta
    // of -40, the width is 960, the origin 500 and the local range -480 to 480. When both anchors
    // coincide, sizeDelta is the size itself.
    const Vector2 size = (hi - lo) + sizeDelta;
    const Vector2 origin{lo.x + (hi.x - lo.x) * pivot.x + anchoredPosition.x,
                         lo.y + (hi.y - lo.y) * pivot.y + anchoredPosition.y};
    Placement p;
    p.toParent = PivotFrame(origin, GetTransform());
    // The pivot lies at (0, 0) of the element's own space, so rotation and scale act about it.
    p.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return p;
}

// Serves objects without a RectTransform: they cover their parent, and only rotation and scale are
// read from t, not its position.
RectTransform::Placement RectTransform::Fill(const Rect& parent, const Transform& t) {
    Placement p;
    p.toParent = PivotFrame(parent.Center(), t);
    p.local = {-parent.width * 0.5f, -parent.height * 0.5f, parent.width, parent.height};
    return p;
}

RectTransform::Matrix2D RectTransform::GetCanvasPlacement(Rect& local) const {
    // Chain from this element up to the object holding the canvas, whose space is canvas units.
    std::vector<const Transform*> chain;
    Rect rootRect{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    // Without a root canvas the climb ends at the topmost object, and the screen size stands in
    // for the canvas.
    for (const Transform* t = &GetTransform(); t; t = t->GetParent()) {
        if (const Canvas* c = t->GetGameObject().GetComponent<Canvas>(); c && c->IsRootCanvas()) {
            const Vector2 size = c->CanvasSize();
            rootRect = {0, 0, size.x, size.y};
            break;
        }
        chain.push_back(t);
    }
    Matrix2D toCanvas;
    Rect parentRect = rootRect;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& t = **it;
        const RectTransform* rt = t.GetGameObject().GetComponent<RectTransform>();
        const Placement p = rt ? rt->Compute(parentRect) : Fill(parentRect, t);
        toCanvas = toCanvas * p.toParent;
        parentRect = p.local;
    }
    local = parentRect;
    return toCanvas;
}

Rect RectTransform::GetRect() const {
    Rect local;
    GetCanvasPlacement(local);
    return local;
}

void RectTransform::GetCanvasCorners(Vector2 (&corners)[4]) const {
    Rect r;
    const Matrix2D m = GetCanvasPlacement(r);
    corners[0] = m.Apply(r.Min());
    corners[1] = m.Apply({r.x, r.y + r.height});
    corners[2] = m.Apply(r.Max());
    corners[3] = m.Apply({r.x + r.width, r.y});
}

RectTransform::ScreenArea RectTransform::GetScreenArea() const {
    ScreenArea area;
    // fromCanvas expects canvas units, so a screen point has to be divided by scale before it is
    // mapped.
    area.fromCanvas = GetCanvasPlacement(area.local).Inverse();
    const Canvas* canvas = Canvas::RootCanvasOf(GetGameObject());
    area.scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return area;
}

void RectTransform::SetRect(Vector2 position, Vector2 size) {
    // With both anchors at the parent's lower left corner and a pivot of 0, position is the offset
    // of the rectangle's own lower left corner from there.
    anchorMin = anchorMax = {0, 0};
    pivot = {0, 0};
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::Reflect(Reflector<RectTransform>& r) {
    r.Base<Component>();
    r.Field("anchorMin", &RectTransform::anchorMin);
    r.Field("anchorMax", &RectTransform::anchorMax);
    r.Field("pivot", &RectTransform::pivot);
    r.Field("anchoredPosition", &RectTransform::anchoredPosition);
    r.Field("sizeDelta", &RectTransform::sizeDelta);
}

SKYSTILT_REGISTER_TYPE(RectTransform)

}  // namespace engine
