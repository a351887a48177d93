// Loading a font face from disk: files that cannot be used are refused with the reason, without blocking, and
// an unusable bold face falls back to the regular one. The packed atlas is only as high as its glyphs need.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <fstream>

#include "TestSupport.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/TempDataFolder.h"
#include "engine/render/Font.h"

namespace engine {
namespace {

using test::CapturedLog;
using test::TempDataFolder;

TEST(FontTest, UnusableFilesAreRefusedWithTheReasonAndABadBoldFaceFallsBack) {
    TempDataFolder folder;
    const auto fifo = folder.File("Face.ttf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto empty = folder.File("Empty.ttf");
    std::ofstream(empty).flush();
    struct Case {
        const char* name;
        std::filesystem::path path;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", folder.File("Missing.ttf"), ""},
        {"empty", empty, ""},
        // Opening a FIFO for reading would wait for a writer for ever.
        {"FIFO", fifo, "is not a regular file"},
        {"folder", folder.Path(), "is not a regular file"},
    };
    const auto regular = DataFolder::ContentPath() / "fonts" / "DejaVuSans.ttf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLog log;
        EXPECT_EQ(Font::Load(c.path, {}), nullptr);
        EXPECT_TRUE(log.Has(Log::Level::Error, "Font " + c.path.string() + ": cannot read the file")) << log.Dump();
        EXPECT_TRUE(log.Has(Log::Level::Error, c.reason)) << log.Dump();

        const std::unique_ptr<Font> font = Font::Load(regular, c.path);
        EXPECT_NE(font, nullptr);
        EXPECT_TRUE(log.Has(Log::Level::Warning, "cannot read the bold face")) << log.Dump();
        EXPECT_TRUE(log.Has(Log::Level::Warning, "bold text uses the regular face")) << log.Dump();
        EXPECT_TRUE(log.Has(Log::Level::Warning, c.reason)) << log.Dump();
    }
}

TEST(FontTest, AtlasKeepsThePowerOfTwoHeightItsGlyphsNeedAndTheirTexelsStayInIt) {
    const auto dir = DataFolder::ContentPath() / "fonts";
    const std::unique_ptr<Font> font = Font::Load(dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf");
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->HasBold());
    const Texture2D& atlas = *font->Atlas();
    EXPECT_EQ(atlas.Width(), Font::ATLAS_SIZE);
    EXPECT_LT(atlas.Height(), Font::ATLAS_SIZE) << "both faces fit in part of the square";
    EXPECT_TRUE(std::has_single_bit(static_cast<unsigned>(atlas.Height())));
    // The texel rows of a glyph: whole numbers inside the atlas, holding ink (a wrong height scales v off them).
    const auto ink = [&](const Font::Glyph& g) {
        const float top = g.v1 * atlas.Height(), bottom = g.v0 * atlas.Height();
        EXPECT_FLOAT_EQ(top, std::round(top));
        EXPECT_FLOAT_EQ(bottom, std::round(bottom));
        EXPECT_GE(bottom, 0.0f);
        EXPECT_LE(top, static_cast<float>(atlas.Height()));
        int sum = 0;
        for (int y = static_cast<int>(bottom); y < static_cast<int>(top); ++y)
            for (int x = static_cast<int>(g.u0 * atlas.Width()); x < static_cast<int>(g.u1 * atlas.Width()); ++x)
                sum += atlas.Pixels()[static_cast<std::size_t>(y) * atlas.Width() + x];
        return sum;
    };
    for (const uint32_t cp : {uint32_t{'A'}, uint32_t{'g'}, uint32_t{0x416}, uint32_t{0x3A9}})
        for (const Font::Face face : {Font::Face::Regular, Font::Face::Bold}) {
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << cp << (face == Font::Face::Bold ? " bold" : ""));
            const Font::Glyph* g = font->GetGlyph(cp, face);
            ASSERT_NE(g, nullptr);
            EXPECT_GT(ink(*g), 1000);
        }
}

}  // namespace
}  // namespace engine
