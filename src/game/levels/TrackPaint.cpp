/*
 * Paints a mesh renderer with a material shared by track pieces of the same paint. Awake passes
 * the component's settings to SharedMaterial, which turns them into a text key and creates a
 * material only when the cache holds no live one for it.
 */
#include "game/levels/TrackPaint.h"

#include <fmt/format.h>

#include <map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

void TrackPaint::Awake() {
    if (auto* renderer = GetComponent<engine::MeshRenderer>())
        renderer->SetSharedMaterial(SharedMaterial(color, emission, shader, texture.Get(), textureScale));
}

engine::Material* TrackPaint::SharedMaterial(const engine::Color& color, const engine::Color& emission,
                                             const std::string& shader, engine::Texture2D* texture,
                                             engine::Vector2 textureScale) {
    // Process-wide and never freed: materials outlive every scene that uses them.
    static auto* cache = new std::map<std::string, std::unique_ptr<engine::Material>>();
    // Colours are compared as text with four decimals, so reds of 0.50001 and 0.50002 both become
    // 0.5000 and share one material.
    std::string key = fmt::format("{}|{:.4f},{:.4f},{:.4f},{:.4f}|{:.4f},{:.4f},{:.4f}", shader, color.r, color.g,
                                  color.b, color.a, emission.r, emission.g, emission.b);
    // The address separates textures that have the same name. Scale joins the key only here, as it
    // has no effect without a texture.
    if (texture != nullptr)
        key += fmt::format("|{}@{}|{:.3f},{:.3f}", texture->GetName(), static_cast<const void*>(texture),
                           textureScale.x, textureScale.y);
    auto it = cache->find(key);
    // An entry whose material is no longer alive counts as a miss and is replaced below.
    if (it != cache->end() && it->second && it->second->IsAlive()) return it->second.get();
    auto material = std::make_unique<engine::Material>(shader);
    material->SetName("TrackPaint " + key);
    material->SetColor("_Color", color);
    // Black emission is not written, which leaves the shader's own default in place.
    if (emission.r > 0.0f || emission.g > 0.0f || emission.b > 0.0f) material->SetColor("_EmissionColor", emission);
    if (texture != nullptr) {
        material->SetMainTexture(texture);
        material->SetTextureScale("_MainTex", textureScale);
    }
    // Taken before the move empties the unique_ptr; the cache keeps ownership and callers get a
    // plain pointer.
    engine::Material* made = material.get();
    (*cache)[key] = std::move(material);
    return made;
}

void TrackPaint::Reflect(engine::Reflector<TrackPaint>& r) {
    r.Base<engine::Component>();
    r.Field("color", &TrackPaint::color);
    r.Field("emission", &TrackPaint::emission);
    r.Field("shader", &TrackPaint::shader);
    r.Field("texture", &TrackPaint::texture);
    r.Field("textureScale", &TrackPaint::textureScale);
}

SKYSTILT_REGISTER_TYPE(TrackPaint)
