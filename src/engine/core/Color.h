#pragma once
#include "engine/core/Mathf.h"
#include "engine/core/Vector4.h"

namespace engine {

/// Linear RGBA colour, components nominally in [0, 1].
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr explicit operator Vector4() const { return {r, g, b, a}; }

    static Color Lerp(const Color& a, const Color& b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// Parses "#RRGGBB" or "#RRGGBBAA"; false on anything else.
    static bool TryParseHtml(const char* text, Color& out);

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

}  // namespace engine
