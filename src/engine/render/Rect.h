/*
 * A plain value type that derives its corners, size and centre from four stored floats, works in
 * constant expressions and exposes those floats to reflection under their own names.
 */
#pragma once
// Axis-aligned 2D rectangle: position of the lower-left corner and size (y up).
#include "engine/core/Reflect.h"
#include "engine/core/Vector2.h"

namespace engine {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    // lo must hold the smaller coordinates: lo (3, 0) with hi (1, 2) gives width -2, and Contains
    // then matches no point.
    static constexpr Rect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }

    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;

    static void Reflect(Reflector<Rect>& r) {
        r.Field("x", &Rect::x);
        r.Field("y", &Rect::y);
        r.Field("width", &Rect::width);
        r.Field("height", &Rect::height);
    }
};

}  // namespace engine
