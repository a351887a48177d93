#pragma once
// Base of the UI elements that draw (images, texts) and that the pointer can hit (raycastTarget).
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Rect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class UiDrawList;

class Graphic : public Component {
    SKYSTILT_OBJECT(Graphic)
public:
    /// Where to draw: the element's rectangle in its own space, the map from there to screen pixels,
    /// and the alpha of the canvas groups above it.
    struct DrawContext {
        RectTransform::Matrix2D toScreen;
        Rect local;
        float alpha = 1.0f;
    };

    Color color = Color::White();
    bool raycastTarget = true;

    /// A multiplier set by behaviours such as a button's pressed look; not authored.
    Color tint = Color::White();

    /// Appends this element's geometry; returns whether it added any.
    virtual bool Populate(UiDrawList& list, const DrawContext& ctx) {
        (void)list;
        (void)ctx;
        return false;
    }
    /// color x tint with the group alpha applied.
    Color DrawColor(float groupAlpha) const;

    static void Reflect(Reflector<Graphic>& r);
};

}  // namespace engine
