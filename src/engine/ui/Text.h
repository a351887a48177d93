#pragma once
// A UI text label drawn with a TrueType font (the default UI font unless set), laid out inside the
// element's rectangle. fontSize is in canvas units. Rich text (on by default) understands <color>, <b>,
// <size> and <sprite> tags (see TextLayout).
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
    SKYSTILT_OBJECT(Text)
public:
    enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
    enum class Overflow : int { Wrap = 0, Overflow = 1 };

    std::string text;
    Ref<Font> font;
    float fontSize = 14.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextLayout::Alignment alignment = TextLayout::Alignment::UpperLeft;
    bool richText = true;
    Overflow horizontalOverflow = Overflow::Wrap;
    float lineSpacing = 1.0f;
    /// Shrinks the font (down to resizeTextMinSize) until the text fits the element's rectangle.
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10.0f;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }

    bool Populate(UiDrawList& list, const DrawContext& ctx) override;
    /// The laid-out text's width and height in canvas units at the element's current width.
    Vector2 GetPreferredSize();
    /// The layout of the last draw (or of GetPreferredSize).
    const TextLayout& Layout() const { return layout; }

    static void Reflect(Reflector<Text>& r);

private:
    const Font* ResolvedFont() const;
    void EnsureLayout(Vector2 box);
    void BuildLayout(const TextLayout::Settings& settings);

    TextLayout layout;
    std::string builtText;
    TextLayout::Settings builtSettings;
    bool built = false;
    bool builtBestFit = false;
    float builtMinSize = 0.0f;
};

}  // namespace engine
