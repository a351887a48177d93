#pragma once
// A TrueType font packed into one Alpha8 atlas with stb_truetype (regular face and, when given, a bold
// face). Glyphs cover Latin (with Latin-1 and Extended-A), Greek, Cyrillic and common punctuation;
// metrics are in atlas pixels at PIXEL_HEIGHT and scale linearly to any size.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Font : public Object {
    SKYSTILT_OBJECT(Font)
public:
    static constexpr float PIXEL_HEIGHT = 48.0f;
    /// Atlas width, and the most height it may take (it takes the power of two its glyphs need).
    static constexpr int ATLAS_SIZE = 2048;

    enum class Face : int { Regular = 0, Bold = 1 };

    struct Glyph {
        // Atlas texture coordinates.
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        // Quad relative to the pen on the baseline, y up, in pixels at PIXEL_HEIGHT.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float advance = 0;
    };

    Font() = default;
    ~Font() override;

    /// Packs the font file(s); logs and returns nullptr when the regular face cannot be read.
    static std::unique_ptr<Font> Load(const std::filesystem::path& regular, const std::filesystem::path& bold = {});
    /// The UI font from content/fonts (DejaVu Sans); nullptr, logged once, when it is missing.
    static Font* Default();

    /// The glyph of a code point, falling back to '?' and then to nothing.
    const Glyph* GetGlyph(uint32_t codepoint, Face face = Face::Regular) const;
    bool HasBold() const { return hasBold; }
    /// Distance from the baseline up to the top of the tallest glyphs, and down (negative), at PIXEL_HEIGHT.
    float Ascent() const { return ascent; }
    float Descent() const { return descent; }
    /// Baseline-to-baseline distance at PIXEL_HEIGHT.
    float LineHeight() const { return ascent - descent + lineGap; }
    Texture2D* Atlas() const { return atlas.get(); }

    /// Decodes one UTF-8 code point at `i` and advances it; malformed bytes give U+FFFD.
    static uint32_t DecodeUtf8(std::string_view text, std::size_t& i);

    static void Reflect(Reflector<Font>&) {}

private:
    bool Pack(const std::vector<uint8_t>& regular, const std::vector<uint8_t>& bold, const std::string& what);

    std::unique_ptr<Texture2D> atlas;
    std::unordered_map<uint32_t, Glyph> glyphs[2];
    float ascent = 0, descent = 0, lineGap = 0;
    bool hasBold = false;
};

}  // namespace engine
