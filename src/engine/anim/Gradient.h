#pragma once
// Colour gradient over [0, 1]: colour keys and alpha keys, blended linearly (or held in Fixed
// mode). Document form: {"colorKeys": [{"color": "#FF8000", "time": 0}, ...],
// "alphaKeys": [{"alpha": 1, "time": 0}, ...], "mode": 0}.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Reflect.h"

namespace engine {

class Gradient {
public:
    enum class Mode : int { Blend = 0, Fixed = 1 };
    struct ColorKey {
        Color color = Color::White();
        float time = 0.0f;
        static void Reflect(Reflector<ColorKey>& r) {
            r.Field("color", &ColorKey::color);
            r.Field("time", &ColorKey::time);
        }
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
        static void Reflect(Reflector<AlphaKey>& r) {
            r.Field("alpha", &AlphaKey::alpha);
            r.Field("time", &AlphaKey::time);
        }
    };

    Gradient() = default;
    /// Two-key gradient from `a` to `b` (colour and alpha).
    Gradient(const Color& a, const Color& b);

    /// Colour at t in [0, 1]; white when there are no keys.
    Color Evaluate(float t) const;

    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;
    Mode mode = Mode::Blend;

    static void Reflect(Reflector<Gradient>& r) {
        r.Field("colorKeys", &Gradient::colorKeys);
        r.Field("alphaKeys", &Gradient::alphaKeys);
        r.Field("mode", &Gradient::mode);
    }
};

}  // namespace engine
