#pragma once
// Shader property names and the global shader values. A property name ("_Color", "_GroundColor") maps
// to a stable integer id. A uniform whose name starts with '_' takes the drawn material's value of that
// property, else the global value, else zero. Shader names pick the program: names beginning "Unlit",
// "UI" or "Text" are unlit, all others lit; names containing "Transparent" or "Fade" default to the
// transparent queue.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector4.h"

namespace engine {

class Shader {
public:
    static constexpr int QUEUE_GEOMETRY = 2000;
    static constexpr int QUEUE_ALPHA_TEST = 2450;
    static constexpr int QUEUE_TRANSPARENT = 3000;

    /// The id of a property name (the same for the whole process).
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);
    static int PropertyCount();

    static void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
    static void SetGlobalFloat(int id, float value) { SetGlobalVector(id, {value, value, value, value}); }
    static void SetGlobalInt(std::string_view name, int value) { SetGlobalFloat(name, static_cast<float>(value)); }
    static void SetGlobalVector(std::string_view name, const Vector4& v) { SetGlobalVector(PropertyToID(name), v); }
    static void SetGlobalVector(int id, const Vector4& v);
    static void SetGlobalColor(std::string_view name, const Color& c) { SetGlobalColor(PropertyToID(name), c); }
    static void SetGlobalColor(int id, const Color& c) { SetGlobalVector(id, {c.r, c.g, c.b, c.a}); }
    /// Up to 64 vectors (the shaders declare the array length they read).
    static void SetGlobalVectorArray(std::string_view name, const std::vector<Vector4>& values);

    static float GetGlobalFloat(std::string_view name) { return GetGlobalVector(PropertyToID(name)).x; }
    static Vector4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
    static Vector4 GetGlobalVector(int id);
    static Color GetGlobalColor(std::string_view name);
    static bool HasGlobal(int id);
    static const std::vector<Vector4>* GetGlobalVectorArray(int id);
    /// Forgets every global value (tests, scene resets).
    static void ClearGlobals();
    /// Increases on every global change.
    static uint64_t GlobalsVersion();

    static bool IsLit(std::string_view shaderName);
    static int DefaultRenderQueue(std::string_view shaderName);
};

}  // namespace engine
