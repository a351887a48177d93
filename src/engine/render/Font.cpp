#include "engine/render/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"

namespace engine {
namespace {

/// Empty pixels the packer leaves around each glyph.
constexpr int PADDING = 2;

struct Range {
    uint32_t first, last;
};
constexpr Range RANGES[] = {{0x20, 0x7E},     {0xA0, 0x17F},    {0x391, 0x3C9},   {0x400, 0x45F},  {0x2010, 0x2027},
                            {0x2030, 0x203A}, {0x20AC, 0x20AC}, {0x2122, 0x2122}, {0xFFFD, 0xFFFD}};

/// The file's bytes; false when it is missing, unusable (problem says why) or empty.
bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& out, std::string& problem) {
    const std::optional<std::string> bytes = FileIo::ReadBytes(path, FileIo::DEFAULT_MAX_BYTES, problem);
    if (!bytes) return false;
    out.assign(bytes->begin(), bytes->end());
    return !out.empty();
}

std::string Because(const std::string& problem) { return problem.empty() ? "" : " (" + problem + ")"; }

}  // namespace

Font::~Font() = default;

uint32_t Font::DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto c0 = static_cast<uint8_t>(s[i++]);
    if (c0 < 0x80) return c0;
    int extra = 0;
    uint32_t cp = 0;
    if ((c0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = c0 & 0x1F;
    } else if ((c0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = c0 & 0x0F;
    } else if ((c0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = c0 & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
    }
    static constexpr uint32_t MIN_VALUE[] = {0, 0x80, 0x800, 0x10000};
    if (cp < MIN_VALUE[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

bool Font::Pack(const std::vector<uint8_t>& regular, const std::vector<uint8_t>& bold, const std::string& what) {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, regular.data(), stbtt_GetFontOffsetForIndex(regular.data(), 0))) {
        Log::Error("Font {0}: not a TrueType font", what);
        return false;
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, PIXEL_HEIGHT);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    ascent = a * scale;
    descent = d * scale;
    lineGap = g * scale;

    std::vector<uint8_t> memory(static_cast<std::size_t>(ATLAS_SIZE) * ATLAS_SIZE, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, memory.data(), ATLAS_SIZE, ATLAS_SIZE, 0, PADDING, nullptr)) {
        Log::Error("Font {0}: cannot start packing", what);
        return false;
    }
    stbtt_PackSetSkipMissingCodepoints(&pc, 1);
    int usedRows = 1;
    const std::vector<uint8_t>* faces[2] = {&regular, bold.empty() ? nullptr : &bold};
    for (int face = 0; face < 2; ++face) {
        if (!faces[face]) continue;
        const uint8_t* data = faces[face]->data();
        stbtt_fontinfo check;
        if (!stbtt_InitFont(&check, data, stbtt_GetFontOffsetForIndex(data, 0))) {
            Log::Warning("Font {0}: the bold face is not a TrueType font; bold text uses the regular face", what);
            continue;
        }
        std::vector<std::vector<stbtt_packedchar>> chars;
        std::vector<stbtt_pack_range> ranges;
        chars.reserve(std::size(RANGES));
        for (const Range& r : RANGES) {
            chars.emplace_back(r.last - r.first + 1);
            stbtt_pack_range pr{};
            pr.font_size = PIXEL_HEIGHT;
            pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
            pr.num_chars = static_cast<int>(r.last - r.first + 1);
            pr.chardata_for_range = chars.back().data();
            ranges.push_back(pr);
        }
        // The result is false whenever the font lacks a code point of the ranges; those stay zeroed.
        stbtt_PackFontRanges(&pc, data, 0, ranges.data(), static_cast<int>(ranges.size()));
        for (std::size_t ri = 0; ri < ranges.size(); ++ri)
            for (int k = 0; k < ranges[ri].num_chars; ++k) {
                const stbtt_packedchar& pch = chars[ri][k];
                if (pch.x1 <= pch.x0 && pch.xadvance == 0.0f) continue;  // missing from the font
                Glyph gl;
                // Rows in pixels for now: v follows once the atlas height is known.
                gl.u0 = pch.x0 / static_cast<float>(ATLAS_SIZE);
                gl.u1 = pch.x1 / static_cast<float>(ATLAS_SIZE);
                gl.v0 = pch.y1;
                gl.v1 = pch.y0;
                usedRows = std::max(usedRows, static_cast<int>(pch.y1));
                gl.x0 = pch.xoff;
                gl.x1 = pch.xoff2;
                gl.y0 = -pch.yoff2;
                gl.y1 = -pch.yoff;
                gl.advance = pch.xadvance;
                glyphs[face][RANGES[ri].first + static_cast<uint32_t>(k)] = gl;
            }
        if (face == 1) hasBold = true;
    }
    stbtt_PackEnd(&pc);

    // The packer fills rows from the top, so the atlas keeps only the power-of-two height the glyphs reach
    // (with the packing's empty border below the last row): their texels, and the mip levels made from
    // them, are the same as in the full square.
    const int height = std::min(ATLAS_SIZE, static_cast<int>(std::bit_ceil(static_cast<unsigned>(usedRows + PADDING))));
    for (auto& faceGlyphs : glyphs)
        for (auto& [codepoint, gl] : faceGlyphs) {
            // The atlas is stored bottom row first, so texture v runs opposite to stb's rows.
            gl.v0 = 1.0f - gl.v0 / static_cast<float>(height);
            gl.v1 = 1.0f - gl.v1 / static_cast<float>(height);
        }
    atlas = std::make_unique<Texture2D>(ATLAS_SIZE, height, Texture2D::Format::Alpha8);
    auto& px = atlas->Pixels();
    for (int y = 0; y < height; ++y)
        std::memcpy(&px[static_cast<std::size_t>(height - 1 - y) * ATLAS_SIZE],
                    &memory[static_cast<std::size_t>(y) * ATLAS_SIZE], ATLAS_SIZE);
    atlas->wrapMode = Texture2D::WrapMode::Clamp;
    atlas->SetName(what + " atlas");
    atlas->Apply();
    return true;
}

std::unique_ptr<Font> Font::Load(const std::filesystem::path& regularPath, const std::filesystem::path& boldPath) {
    std::vector<uint8_t> regular, bold;
    std::string problem;
    if (!ReadFile(regularPath, regular, problem)) {
        Log::Error("Font {0}: cannot read the file{1}", regularPath.string(), Because(problem));
        return nullptr;
    }
    std::string boldProblem;
    if (!boldPath.empty() && !ReadFile(boldPath, bold, boldProblem)) {
        Log::Warning("Font {0}: cannot read the bold face{1}; bold text uses the regular face", boldPath.string(),
                     Because(boldProblem));
        bold.clear();
    }
    auto font = std::make_unique<Font>();
    if (!font->Pack(regular, bold, regularPath.filename().string())) return nullptr;
    font->SetName(regularPath.stem().string());
    return font;
}

Font* Font::Default() {
    // Never freed: the UI font lives until the process ends.
    static Font* font = [] {
        const auto dir = DataFolder::ContentPath() / "fonts";
        auto f = Load(dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf");
        if (!f) Log::Error("No UI font: text will not be drawn");
        return f.release();
    }();
    return font;
}

const Font::Glyph* Font::GetGlyph(uint32_t cp, Face face) const {
    const auto& table = glyphs[face == Face::Bold && hasBold ? 1 : 0];
    if (auto it = table.find(cp); it != table.end()) return &it->second;
    if (auto it = table.find('?'); it != table.end()) return &it->second;
    return nullptr;
}

SKYSTILT_REGISTER_TYPE(Font)

}  // namespace engine
