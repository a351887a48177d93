/*
 * Measures a label's characters and lays a thin image under a chosen span of them. Awake creates
 * that image as a child object and keeps references to it; Refresh then moves and sizes it from
 * the label's current text, font size and rectangle. With autoUpdate the refresh runs every late
 * frame, otherwise the owner has to call Refresh after changing the text or the span.
 */
#include "game/ui/UnderLine.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Kelvaro::UI {

namespace {

/// The x of the start of every character, plus the end of the last one, in the label's units.
std::vector<float> CharacterStops(const engine::Text& label) {
    // Starting with 0 gives one more stop than there are characters, so an empty text still has
    // one.
    std::vector<float> stops{0.0f};
    const engine::Font* font = label.font ? label.font.Get() : engine::Font::Default();
    const std::string& value = label.GetText();
    const bool bold =
        label.fontStyle == engine::Text::FontStyle::Bold || label.fontStyle == engine::Text::FontStyle::BoldAndItalic;
    float x = 0.0f;
    // There is no increment because DecodeUtf8 moves `i` past the bytes it reads. Stops therefore
    // count codepoints, not bytes.
    for (std::size_t i = 0; i < value.size();) {
        const uint32_t codepoint = engine::Font::DecodeUtf8(value, i);
        const engine::Font::Glyph* glyph =
            font ? font->GetGlyph(codepoint, bold ? engine::Font::Face::Bold : engine::Font::Face::Regular) : nullptr;
        // Advances are scaled from the font's pixel height to the label's size. A missing glyph
        // adds no width but still gets its stop, which keeps indices in step with the text.
        x += glyph ? glyph->advance * label.fontSize / engine::Font::PIXEL_HEIGHT : 0.0f;
        stops.push_back(x);
    }
    return stops;
}

}  // namespace

void UnderLine::Awake() {
    engine::GameObject& self = GetGameObject();
    text = self.GetComponent<engine::Text>();
    textRectTransform = self.GetComponent<engine::RectTransform>();
    engine::GameObject* line = engine::GameObject::Create("Underline", &self);
    auto* rect = line->AddComponent<engine::RectTransform>();
    auto* image = line->AddComponent<engine::Image>();
    if (const engine::Text* label = text.Get()) image->color = label->color;
    // The bar must not catch pointer hits meant for the label or what lies behind it.
    image->raycastTarget = false;
    if (const engine::RectTransform* labelRect = textRectTransform.Get()) {
        // Refresh uses coordinates from the label's GetRect directly as the anchored position,
        // which relies on the anchors sitting at the label's pivot.
        rect->anchorMin = labelRect->pivot;
        rect->anchorMax = labelRect->pivot;
    }
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {0.0f, 0.0f};
    lineObject = line;
    lineImage = image;
    lineRectTransform = rect;
}

void UnderLine::LateUpdate() {
    if (autoUpdate) Refresh();
}

void UnderLine::Refresh() {
    const engine::Text* label = text.Get();
    const engine::RectTransform* labelRect = textRectTransform.Get();
    engine::RectTransform* line = lineRectTransform.Get();
    if (label == nullptr || labelRect == nullptr || line == nullptr) return;
    const std::vector<float> stops = CharacterStops(*label);
    const int count = static_cast<int>(stops.size());
    // With 3 characters there are 4 stops, so underlineEnd may be 3, the end of the text. An
    // empty, reversed or out-of-range span returns early and leaves the line as it was.
    if (!(0 <= underlineStart && underlineStart < underlineEnd && underlineEnd < count)) return;
    const engine::Rect bounds = labelRect->GetRect();
    const float h = label->fontSize;
    // Characters start at the label's left edge; the line sits at the bottom of a line centred vertically.
    const float ax = bounds.x + stops[static_cast<std::size_t>(underlineStart)];
    const float bx = bounds.x + stops[static_cast<std::size_t>(underlineEnd)];
    // For y -20, height 40 and font size 20, top is -20 + 30 = 10, and the line lands at 10 - 20 =
    // -10.
    const float top = bounds.y + (bounds.height + h) * 0.5f;
    line->anchoredPosition = engine::Vector2{(ax + bx) * 0.5f, top - h} + offset;
    // With autoSize and size (1, 1), a span 50 wide at font size 20 gets a line of 50 by 2.
    line->sizeDelta = autoSize ? engine::Vector2{std::fabs(ax - bx) * size.x, h / 10.0f * size.y} : size;
}

void UnderLine::Reflect(engine::Reflector<UnderLine>& r) {
    r.Base<engine::Component>();
    r.Field("autoUpdate", &UnderLine::autoUpdate);
    r.Field("underlineStart", &UnderLine::underlineStart);
    r.Field("underlineEnd", &UnderLine::underlineEnd);
    r.Field("autoSize", &UnderLine::autoSize);
    r.Field("size", &UnderLine::size);
    r.Field("offset", &UnderLine::offset);
}

SKYSTILT_REGISTER_TYPE(UnderLine)

}  // namespace Kelvaro::UI
