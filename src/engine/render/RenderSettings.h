#pragma once
// Scene-wide lighting and fog read by the lit shaders. The game's own ground and fog values
// ("_GroundColor", "_FogHeight", "_MinRadialFog", ...) are global shader values (Shader::SetGlobal*).
#include "engine/core/Color.h"

namespace engine {

class RenderSettings {
public:
    enum class FogMode : int { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
    enum class AmbientMode : int { Trilight = 1, Flat = 3 };

    static inline AmbientMode ambientMode = AmbientMode::Flat;
    /// The flat ambient colour, and the sky colour of the trilight mode.
    static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    static inline Color ambientEquatorColor{0.2f, 0.2f, 0.2f, 1.0f};
    static inline Color ambientGroundColor{0.2f, 0.2f, 0.2f, 1.0f};

    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline FogMode fogMode = FogMode::Linear;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;

    /// Sets the sky, equator and ground ambient colours (all three used in the trilight mode).
    static void SetAmbient(const Color& sky, const Color& equator, const Color& ground) {
        ambientLight = sky;
        ambientEquatorColor = equator;
        ambientGroundColor = ground;
    }
    static void Reset() {
        ambientMode = AmbientMode::Flat;
        ambientLight = ambientEquatorColor = ambientGroundColor = {0.2f, 0.2f, 0.2f, 1.0f};
        fog = false;
        fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
        fogMode = FogMode::Linear;
        fogDensity = 0.01f;
        fogStartDistance = 0.0f;
        fogEndDistance = 300.0f;
    }
};

}  // namespace engine
