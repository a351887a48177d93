/*
 * Turns a string with optional rich-text tags into positioned quads for glyphs and inline sprites.
 * Build runs three passes in a fixed order: Parse makes a flat list of items with size, colour and
 * advance, BreakLines cuts that list into index ranges, and Emit places each range and records the
 * preferred size. The colour and size stacks and the bold depth are state shared by Parse and
 * ParseTag. Positions have y pointing up, with the origin at the lower left of the box.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextSprites.h"

namespace engine {
namespace {

struct NamedColor {
    const char* name;
    uint32_t rgb;
};
// Names must be lower case, since ParseColor lowers its input before comparing. Values are
// 0xRRGGBB.
constexpr NamedColor NAMED_COLORS[] = {
    {"aqua", 0x00ffff},      {"black", 0x000000},   {"blue", 0x0000ff},    {"brown", 0xa52a2a},  {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},   {"grey", 0x808080},   {"gray", 0x808080},
    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},    {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000},     {"orange", 0xffa500},  {"purple", 0x800080},  {"red", 0xff0000},    {"silver", 0xc0c0c0},
    {"teal", 0x008080},      {"white", 0xffffff},   {"yellow", 0xffff00}};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

// The whole trimmed text must be a number, so "12px" fails, though out may already hold 12 by
// then. A leading '+' is also refused by from_chars, so callers strip it first.
bool ParseFloat(std::string_view s, float& out) {
    s = Trim(s);
    if (s.empty()) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// The value of attribute `key` in "sprite name="Coin" index=0" style text ("" key: the tag's own value).
bool Attribute(std::string_view tag, std::string_view key, std::string& out) {
    // Walks the tag one name at a time; a word without '=' has an empty value. For the key
    // "index", the text sprite name="Coin" index=0 passes "sprite" and "name" and then yields "0".
    // The key must be lower case, and a quote that is never closed ends the search with false.
    std::size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        std::size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        std::string_view name = tag.substr(nameStart, i - nameStart);
        std::string value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char q = tag[i++];
                std::size_t end = tag.find(q, i);
                if (end == std::string_view::npos) return false;
                value = std::string(tag.substr(i, end - i));
                i = end + 1;
            } else {
                std::size_t start = i;
                while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
                value = std::string(tag.substr(start, i - start));
            }
        }
        if (Lower(name) == key) {
            out = value;
            return true;
        }
    }
    return false;
}

}  // namespace

bool TextLayout::ParseColor(std::string_view value, Color& out) {
    value = Unquote(value);
    if (value.empty()) return false;
    if (value[0] == '#') {
        std::string_view h = value.substr(1);
        float c[4] = {1, 1, 1, 1};
        if (h.size() == 3 || h.size() == 4) {
            for (std::size_t i = 0; i < h.size(); ++i) {
                int d = Hex(h[i]);
                if (d < 0) return false;
                // One digit stands for the same digit twice, hence the 17: in "#f80", f gives 255,
                // 8 gives 136 and 0 gives 0. Alpha stays 1 unless a fourth digit sets it.
                c[i] = static_cast<float>(d * 17) / 255.0f;
            }
        } else if (h.size() == 6 || h.size() == 8) {
            for (std::size_t i = 0; i < h.size() / 2; ++i) {
                int hi = Hex(h[i * 2]), lo = Hex(h[i * 2 + 1]);
                if (hi < 0 || lo < 0) return false;
                c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
        } else {
            return false;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    const std::string name = Lower(value);
    for (const NamedColor& n : NAMED_COLORS)
        if (name == n.name) {
            out = {((n.rgb >> 16) & 0xff) / 255.0f, ((n.rgb >> 8) & 0xff) / 255.0f, (n.rgb & 0xff) / 255.0f, 1.0f};
            return true;
        }
    return false;
}

// Returns true when the tag is consumed. On false, Parse shows the tag's characters as ordinary
// text.
bool TextLayout::ParseTag(std::string_view tag, const Settings& s) {
    tag = Trim(tag);
    const std::string lower = Lower(tag);
    // The bottom entry is the base value from the settings and is never popped, so a surplus
    // closing tag changes nothing and back() always has an element.
    auto pop = [](auto& stack) {
        if (stack.size() > 1) stack.pop_back();
    };
    if (lower == "b") return ++boldDepth, true;
    // Bold settings start the depth at 1, so a lone closing tag turns bold off for the text after
    // it.
    if (lower == "/b") return boldDepth = std::max(0, boldDepth - 1), true;
    // Italic, underline and strikethrough tags are swallowed without effect, so they do not show
    // up as text.
    if (lower == "i" || lower == "/i" || lower == "u" || lower == "/u" || lower == "s" || lower == "/s") return true;
    if (lower == "/color") return pop(colorStack), true;
    if (lower == "/size") return pop(sizeStack), true;
    if (lower == "br" || lower == "br/") {
        Item it;
        it.newline = true;
        it.size = sizeStack.back();
        items.push_back(it);
        return true;
    }
    if (lower.starts_with("color=")) {
        Color c;
        if (!ParseColor(tag.substr(6), c)) return false;
        colorStack.push_back(c);
        return true;
    }
    if (lower.starts_with("size=")) {
        std::string_view v = Unquote(tag.substr(5));
        float n = 0;
        float size;
        // A percentage is taken from the base font size, not the current one: with a base of 20,
        // "150%" gives 30 even inside another size tag. A signed value is added to the current
        // size instead.
        if (!v.empty() && v.back() == '%') {
            if (!ParseFloat(v.substr(0, v.size() - 1), n)) return false;
            size = s.fontSize * n / 100.0f;
        } else if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
            if (!ParseFloat(v.substr(1), n)) return false;
            size = sizeStack.back() + (v[0] == '+' ? n : -n);
        } else {
            if (!ParseFloat(v, n)) return false;
            size = n;
        }
        sizeStack.push_back(std::max(0.0f, size));
        return true;
    }
    if (lower.starts_with("sprite")) {
        std::string name, index;
        const Sprite* sprite = nullptr;
        bool named = Attribute(tag, "name", name) && !name.empty();
        if (!named) named = Attribute(tag, "sprite", name) && !name.empty();
        if (named) {
            sprite = TextSprites::Find(name);
            int i = -1;
            auto res = std::from_chars(name.data(), name.data() + name.size(), i);
            // A registered name wins; only when none is found is an all-digit name tried as an
            // index.
            if (!sprite && res.ec == std::errc() && res.ptr == name.data() + name.size())
                sprite = TextSprites::FindByIndex(i);
        } else if (Attribute(tag, "index", index)) {
            int i = -1;
            std::from_chars(index.data(), index.data() + index.size(), i);
            sprite = TextSprites::FindByIndex(i);
        } else {
            return false;
        }
        if (sprite) {
            Item it;
            it.sprite = sprite;
            it.size = sizeStack.back();
            it.advance = it.size * sprite->Aspect();
            // Sprites take only the base alpha, so they fade with the whole text but ignore colour
            // tags.
            it.color = Color::White().WithAlpha(colorStack.front().a);
            items.push_back(it);
        }
        return true;  // a sprite name that is not registered draws nothing
    }
    return false;
}

void TextLayout::Parse(std::string_view text, const Settings& s) {
    colorStack.assign(1, s.color);
    sizeStack.assign(1, s.fontSize);
    boldDepth = s.bold ? 1 : 0;
    const float toUnits = 1.0f / Font::PIXEL_HEIGHT;
    std::size_t i = 0;
    while (i < text.size()) {
        if (s.richText && text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            // A '<' whose '>' is 256 or more characters away is treated as plain text, which also
            // bounds the length of the tag to parse.
            if (close != std::string_view::npos && close - i < 256 && ParseTag(text.substr(i + 1, close - i - 1), s)) {
                i = close + 1;
                continue;
            }
        }
        // DecodeUtf8 moves i past the character it reads; nothing else advances the loop for plain
        // text.
        const uint32_t cp = Font::DecodeUtf8(text, i);
        Item it;
        it.size = sizeStack.back();
        it.color = colorStack.back();
        it.bold = boldDepth > 0;
        if (cp == '\n') {
            it.newline = true;
        } else if (cp == '\r') {
            // Dropping the carriage return makes a CR LF pair count as one line break.
            continue;
        } else {
            it.codepoint = cp == '\t' ? ' ' : cp;
            const Font::Glyph* g = s.font->GetGlyph(it.codepoint, it.bold ? Font::Face::Bold : Font::Face::Regular);
            it.advance = g ? g->advance * it.size * toUnits : 0.0f;
        }
        items.push_back(it);
    }
}

// Breaks greedily at the last space that fits, or in the middle of a word when the line has no
// space. A box width of 0 turns wrapping off.
void TextLayout::BreakLines(const Settings& s) {
    const float maxWidth = s.wrap ? s.box.x : 0.0f;
    auto isSpace = [this](std::size_t k) { return !items[k].sprite && items[k].codepoint == ' '; };
    auto finish = [&](std::size_t begin, std::size_t end) {
        Line line;
        line.begin = begin;
        line.end = end;
        // Trailing spaces stay in the line's range but not in its width, so they do not shift
        // centred or right-aligned text.
        std::size_t visibleEnd = end;
        while (visibleEnd > begin && isSpace(visibleEnd - 1)) --visibleEnd;
        for (std::size_t k = begin; k < end; ++k) {
            if (k < visibleEnd) line.width += items[k].advance;
            line.size = std::max(line.size, items[k].size);
        }
        // An empty line still needs a height: it takes the size of the newline item at its start,
        // or the base font size when no item follows.
        if (line.size <= 0.0f) line.size = end > begin || begin >= items.size() ? s.fontSize : items[begin].size;
        lines.push_back(line);
    };
    std::size_t begin = 0;
    float width = 0.0f;
    std::size_t lastSpace = SIZE_MAX;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        if (it.newline) {
            finish(begin, k);
            lines.back().size = std::max(lines.back().size, it.size);
            begin = k + 1;
            width = 0.0f;
            lastSpace = SIZE_MAX;
            continue;
        }
        // With a box of 50 and advances of 10, "aaa bbb" overflows at the second b (50 + 10). The
        // line ends after the space with width 30, and the next one starts at the first b, whose
        // 10 is added again below. Requiring k > begin puts at least one item on each line, so an
        // item wider than the box cannot stall the loop.
        if (maxWidth > 0.0f && !isSpace(k) && width + it.advance > maxWidth && k > begin) {
            std::size_t breakAt = lastSpace != SIZE_MAX ? lastSpace + 1 : k;
            finish(begin, breakAt);
            begin = breakAt;
            width = 0.0f;
            for (std::size_t j = begin; j < k; ++j) width += items[j].advance;
            lastSpace = SIZE_MAX;
        }
        if (isSpace(k)) lastSpace = k;
        width += it.advance;
    }
    finish(begin, items.size());
}

void TextLayout::Emit(const Settings& s) {
    const Font& font = *s.font;
    const float lineFactor = font.LineHeight() / Font::PIXEL_HEIGHT * s.lineSpacing;
    const float ascentFactor = font.Ascent() / Font::PIXEL_HEIGHT;
    const float descentFactor = font.Descent() / Font::PIXEL_HEIGHT;
    float total = 0.0f;
    // The last line counts only from ascent to descent, without line spacing below it. With a line
    // factor of 1.2, ascent 0.9 and descent -0.2, two lines of size 20 take 24 + 22 = 46.
    for (std::size_t i = 0; i < lines.size(); ++i)
        total += i + 1 < lines.size() ? lines[i].size * lineFactor : lines[i].size * (ascentFactor - descentFactor);
    float widest = 0.0f;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    preferred = {widest, total};

    const int a = static_cast<int>(s.alignment);
    // Alignment values run row by row from the top left, so 5 means column 2, row 1: middle right.
    const int column = a % 3, row = a / 3;
    // This is the top edge of the text block. For a box 100 high and text 40 high it is 100 at the
    // top, 70 in the middle and 40 at the bottom.
    float top = row == 0 ? s.box.y : (row == 1 ? (s.box.y + total) * 0.5f : total);
    float penY = top;
    const float toUnits = 1.0f / Font::PIXEL_HEIGHT;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float baseline = penY - line.size * ascentFactor;
        float x = column == 0 ? 0.0f : (column == 1 ? (s.box.x - line.width) * 0.5f : s.box.x - line.width);
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const Item& it = items[k];
            if (it.newline) continue;
            if (it.sprite) {
                Quad q;
                q.min = {x, baseline + it.size * descentFactor};
                q.max = {x + it.advance, baseline + it.size * ascentFactor};
                q.uv = it.sprite->UvRect();
                q.color = it.color;
                q.sprite = it.sprite;
                quads.push_back(q);
            } else if (const Font::Glyph* g =
                           font.GetGlyph(it.codepoint, it.bold ? Font::Face::Bold : Font::Face::Regular);
                       g && g->x1 > g->x0 && it.codepoint != ' ') {
                const float k2 = it.size * toUnits;
                Quad q;
                q.min = {x + g->x0 * k2, baseline + g->y0 * k2};
                q.max = {x + g->x1 * k2, baseline + g->y1 * k2};
                q.uv = {g->u0, g->v0, g->u1, g->v1};
                q.color = it.color;
                quads.push_back(q);
            }
            // Spaces and glyphs without an outline add no quad but still move the pen.
            x += it.advance;
        }
        penY -= line.size * lineFactor;
    }
}

// Results of an earlier call are dropped first, so one layout can be reused. Without a font,
// everything stays empty and the preferred size is zero.
void TextLayout::Build(std::string_view text, const Settings& s) {
    items.clear();
    lines.clear();
    quads.clear();
    preferred = {};
    if (!s.font) return;
    Parse(text, s);
    BreakLines(s);
    Emit(s);
}

}  // namespace engine
