/*
 * Builds sprites over a texture rectangle and turns that rectangle from pixels into texture
 * coordinates. Create fills the texture, rectangle and pivot, and UvRect divides by the texture's
 * current size at each call.
 */
#include "engine/render/Sprite.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::Create(Texture2D* tex, Rect r, Vector2 pivot) {
    auto s = std::make_unique<Sprite>();
    s->texture = tex;
    if (tex && (r.width <= 0.0f || r.height <= 0.0f))
        r = {0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    s->rect = r;
    s->pivot = pivot;
    if (tex) s->SetName(tex->GetName());
    return s;
}

// On a 256 x 128 texture, the rectangle (64, 32, 64, 32) gives (0.25, 0.25, 0.5, 0.5).
Vector4 Sprite::UvRect() const {
    const Texture2D* t = texture.Get();
    if (!t || t->Width() == 0 || t->Height() == 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(t->Width()), h = static_cast<float>(t->Height());
    return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

void Sprite::Reflect(Reflector<Sprite>& r) {
    r.Field("texture", &Sprite::texture);
    r.Field("rect", &Sprite::rect);
    r.Field("border", &Sprite::border);
    r.Field("pivot", &Sprite::pivot);
    r.Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

SKYSTILT_REGISTER_TYPE(Sprite)

}  // namespace engine
