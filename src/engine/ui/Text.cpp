#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/render/UiDrawList.h"

namespace engine {

const Font* Text::ResolvedFont() const { return font ? font.Get() : Font::Default(); }

void Text::EnsureLayout(Vector2 box) {
    TextLayout::Settings s;
    s.font = ResolvedFont();
    s.fontSize = fontSize;
    s.color = Color::White();  // the element colour is applied when drawing, so tint changes need no layout
    s.alignment = alignment;
    s.richText = richText;
    s.wrap = horizontalOverflow == Overflow::Wrap;
    s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    s.lineSpacing = lineSpacing;
    s.box = box;
    const TextLayout::Settings& b = builtSettings;
    if (built && builtText == text && b.font == s.font && b.fontSize == s.fontSize && b.alignment == s.alignment &&
        b.richText == s.richText && b.wrap == s.wrap && b.bold == s.bold && b.lineSpacing == s.lineSpacing &&
        b.box == s.box && builtBestFit == resizeTextForBestFit && builtMinSize == resizeTextMinSize)
        return;
    BuildLayout(s);
    builtText = text;
    builtBestFit = resizeTextForBestFit;
    builtMinSize = resizeTextMinSize;
    builtSettings = s;
    built = true;
}

void Text::BuildLayout(const TextLayout::Settings& settings) {
    layout.Build(text, settings);
    if (!resizeTextForBestFit || settings.box.x <= 0.0f || settings.box.y <= 0.0f) return;
    // Wrapped text grows in height as it shrinks in width, so the size is searched in a few steps.
    constexpr int MAX_STEPS = 12;
    constexpr float SLACK = 0.5f;
    TextLayout::Settings fitted = settings;
    const float minSize = std::min(resizeTextMinSize, settings.fontSize);
    for (int step = 0; step < MAX_STEPS && fitted.fontSize > minSize; ++step) {
        const Vector2 size = layout.PreferredSize();
        const bool tooWide = !settings.wrap && size.x > settings.box.x + SLACK;
        const bool tooTall = size.y > settings.box.y + SLACK;
        if (!tooWide && !tooTall) return;
        float factor = 0.92f;
        if (tooWide) factor = std::min(factor, settings.box.x / size.x);
        if (tooTall && !settings.wrap) factor = std::min(factor, settings.box.y / size.y);
        fitted.fontSize = std::max(minSize, fitted.fontSize * factor);
        layout.Build(text, fitted);
    }
}

Vector2 Text::GetPreferredSize() {
    const RectTransform* rt = GetComponent<RectTransform>();
    EnsureLayout(rt ? rt->GetRect().Size() : Vector2{});
    return layout.PreferredSize();
}

bool Text::Populate(UiDrawList& list, const DrawContext& ctx) {
    const Font* f = ResolvedFont();
    if (!f || text.empty()) return false;
    const Color base = DrawColor(ctx.alpha);
    if (base.a <= 0.0f) return false;
    EnsureLayout(ctx.local.Size());
    const std::size_t before = list.indices.size();
    const Vector2 origin = ctx.local.Min();
    for (const TextLayout::Quad& q : layout.Quads()) {
        const Vector2 lo = origin + q.min, hi = origin + q.max;
        const Vector2 corners[4] = {ctx.toScreen.Apply(lo), ctx.toScreen.Apply({lo.x, hi.y}), ctx.toScreen.Apply(hi),
                                    ctx.toScreen.Apply({hi.x, lo.y})};
        const Vector2 uvs[4] = {{q.uv.x, q.uv.y}, {q.uv.x, q.uv.w}, {q.uv.z, q.uv.w}, {q.uv.z, q.uv.y}};
        const Texture2D* tex = q.sprite ? q.sprite->texture.Get() : f->Atlas();
        // Sprites keep their own colours; glyphs take the tag colour (white by default) times the element colour.
        const Color c = q.sprite ? Color(1, 1, 1, q.color.a * base.a) : q.color * base;
        list.AddQuad(corners, uvs, c, tex);
    }
    return list.indices.size() > before;
}

void Text::Reflect(Reflector<Text>& r) {
    r.Base<Graphic>();
    r.Field("text", &Text::text);
    r.Field("font", &Text::font);
    r.Field("fontSize", &Text::fontSize);
    r.Field("fontStyle", &Text::fontStyle);
    r.Field("alignment", &Text::alignment);
    r.Field("richText", &Text::richText);
    r.Field("horizontalOverflow", &Text::horizontalOverflow);
    r.Field("lineSpacing", &Text::lineSpacing);
    r.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    r.Field("resizeTextMinSize", &Text::resizeTextMinSize);
}

SKYSTILT_REGISTER_TYPE(Text)

}  // namespace engine
