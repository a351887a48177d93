#pragma once
// Lays out UTF-8 text into glyph and sprite quads inside a box (lower-left corner at the origin, y up).
// Rich-text tags: <color=#RRGGBB(AA)> or a colour name, <b>, <i> (accepted, drawn upright), <size=N>
// (N, N% or +/-N), <sprite name="X"> / <sprite="X"> / <sprite=N>, <br>, each closed by </tag> where it
// spans text. An unknown or malformed tag is drawn as written. A zero box width turns wrapping off, and a
// zero box makes the alignment an anchor around the origin.
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"

namespace engine {

class Font;
class Sprite;

class TextLayout {
public:
    enum class Alignment : int {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8
    };

    struct Settings {
        const Font* font = nullptr;
        /// Height of the font's ascent-to-descent span, in layout units.
        float fontSize = 14.0f;
        Color color = Color::White();
        Alignment alignment = Alignment::UpperLeft;
        bool richText = true;
        bool wrap = true;
        bool bold = false;
        float lineSpacing = 1.0f;
        Vector2 box;
    };

    struct Quad {
        Vector2 min, max;
        /// Texture rectangle (u0, v0, u1, v1).
        Vector4 uv;
        Color color;
        /// Null for a glyph of the font atlas.
        const Sprite* sprite = nullptr;
    };

    void Build(std::string_view text, const Settings& settings);

    const std::vector<Quad>& Quads() const { return quads; }
    /// Width of the widest line and height of all lines.
    Vector2 PreferredSize() const { return preferred; }
    int LineCount() const { return static_cast<int>(lines.size()); }

    /// Parses a rich-text colour value (#RGB, #RGBA, #RRGGBB, #RRGGBBAA or a name).
    static bool ParseColor(std::string_view value, Color& out);

private:
    struct Item {
        uint32_t codepoint = 0;
        const Sprite* sprite = nullptr;
        float size = 0;
        float advance = 0;
        Color color;
        bool bold = false;
        bool newline = false;
    };
    struct Line {
        std::size_t begin = 0, end = 0;
        float width = 0;
        float size = 0;
    };

    void Parse(std::string_view text, const Settings& s);
    bool ParseTag(std::string_view tag, const Settings& s);
    void BreakLines(const Settings& s);
    void Emit(const Settings& s);

    std::vector<Item> items;
    std::vector<Line> lines;
    std::vector<Quad> quads;
    std::vector<Color> colorStack;
    std::vector<float> sizeStack;
    int boldDepth = 0;
    Vector2 preferred;
};

}  // namespace engine
