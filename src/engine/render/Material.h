#pragma once
// Shader name, render queue and named properties (colours, floats, vectors, textures with scale and
// offset). Well-known names: "_Color" (tint), "_EmissionColor" (added light), "_MainTex" (albedo).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/Vector4.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Material : public Object {
    SKYSTILT_OBJECT(Material)
public:
    struct ColorProperty {
        std::string name;
        Color value = Color::White();
        mutable int id = -1;
        static void Reflect(Reflector<ColorProperty>& r);
    };
    struct FloatProperty {
        std::string name;
        float value = 0.0f;
        mutable int id = -1;
        static void Reflect(Reflector<FloatProperty>& r);
    };
    struct VectorProperty {
        std::string name;
        Vector4 value;
        mutable int id = -1;
        static void Reflect(Reflector<VectorProperty>& r);
    };
    struct TextureProperty {
        std::string name;
        Ref<Texture2D> texture;
        Vector2 scale{1.0f, 1.0f};
        Vector2 offset;
        mutable int id = -1;
        static void Reflect(Reflector<TextureProperty>& r);
    };

    Material() = default;
    explicit Material(std::string shaderName);

    /// A copy with the same shader and properties, named "<name> (Instance)".
    std::unique_ptr<Material> Clone() const;
    void CopyPropertiesFrom(const Material& other);

    const std::string& GetShader() const { return shader; }
    void SetShader(std::string shaderName);
    /// The queue in force: the authored one, or the shader's default when that is negative.
    int GetRenderQueue() const;
    void SetRenderQueue(int queue) { renderQueue = queue; }
    bool IsTransparent() const;

    bool HasProperty(std::string_view name) const;
    void SetColor(std::string_view name, const Color& c);
    Color GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
    void SetVector(std::string_view name, const Vector4& v);
    Vector4 GetVector(std::string_view name) const;
    void SetTexture(std::string_view name, Texture2D* texture);
    Texture2D* GetTexture(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vector2 scale);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view name) const;

    /// "_Color" (white when absent).
    Color GetMainColor() const;
    void SetMainColor(const Color& c) { SetColor("_Color", c); }
    Texture2D* GetMainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture2D* t) { SetTexture("_MainTex", t); }

    /// Looks a property up by id: writes its value as four floats; false when the material lacks it.
    bool TryGetVector(int id, Vector4& out) const;
    const TextureProperty* FindTexture(int id) const;

    const std::vector<ColorProperty>& Colors() const { return colors; }
    const std::vector<FloatProperty>& Floats() const { return floats; }
    const std::vector<VectorProperty>& Vectors() const { return vectors; }
    const std::vector<TextureProperty>& Textures() const { return textures; }

    /// A shared white "Standard" material drawn where a renderer has none.
    static Material* Default();

    static void Reflect(Reflector<Material>& r);

private:
    template <class P>
    static P* Find(std::vector<P>& list, int id);
    template <class P>
    static const P* Find(const std::vector<P>& list, int id);

    std::string shader = "Standard";
    int renderQueue = -1;
    std::vector<ColorProperty> colors;
    std::vector<FloatProperty> floats;
    std::vector<VectorProperty> vectors;
    std::vector<TextureProperty> textures;
};

}  // namespace engine
