#pragma once
// Scalar helpers used across the engine and the game.
#include <algorithm>
#include <cmath>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float DEG2RAD = PI / 180.0f;
    static constexpr float RAD2DEG = 180.0f / PI;
    static constexpr float EPSILON = 1e-6f;

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where v lies between a and b, clamped to [0, 1]; 0 when a equals b.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    /// Shortest signed difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + (target > current ? maxDelta : -maxDelta);
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), EPSILON * 8.0f);
    }
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                            float maxSpeed = 1e30f);
    /// Classic improved Perlin noise in [0, 1] (deterministic).
    static float PerlinNoise(float x, float y);
};

}  // namespace engine
