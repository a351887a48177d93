/*
 * Turns strings into positioned quads and checks the result: Font::DecodeUtf8 is tested on raw
 * bytes, and TextLayout::Build on strings with sizes, tags, sprites and boxes. The layout tests
 * share one fixture; each changes its settings, calls Build again and reads the quads, the line
 * count or the preferred size. Quads reflect the latest Build, so a size needed for a later
 * comparison is copied out first. Recognised tags and line breaks add no glyph quads, so quad
 * indexes count drawn items, not characters.
 */
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextSprites.h"

namespace engine {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Default();
        ASSERT_NE(font, nullptr) << "content/fonts is missing";
        settings.font = font;
        settings.fontSize = 48.0f;
        settings.wrap = false;
    }
    // Sprite registrations are static and outlive a test, so they are cleared here; otherwise the
    // index lookups of a later test could find an old sprite.
    void TearDown() override { TextSprites::Clear(); }
    const Font* font = nullptr;
    TextLayout::Settings settings;
    TextLayout layout;
};

TEST(FontUtf8Test, DecodesValidSequencesAndReplacesMalformedOnes) {
    struct Case {
        const char* text;
        std::vector<uint32_t> codepoints;
    };
    // The stray byte case is written as two literals because a hex escape takes every hex digit
    // that follows, and 'A' is one.
    const Case cases[] = {
        {"A", {0x41}},
        {"\xC3\xA9", {0xE9}},             // é
        {"\xE2\x82\xAC", {0x20AC}},       // €
        {"\xF0\x9F\x98\x80", {0x1F600}},  // four bytes
        {"\xC3", {0xFFFD}},               // truncated
        {"\x80"
         "A",
         {0xFFFD, 0x41}},                          // stray continuation byte
        {"\xC0\xAF", {0xFFFD}},                    // overlong '/'
        {"\xED\xA0\x80", {0xFFFD}},                // UTF-16 surrogate
        {"\xE2\x28\xA1", {0xFFFD, 0x28, 0xFFFD}},  // bad continuation, then the rest read anew
    };
    for (const Case& c : cases) {
        std::string_view s(c.text);
        std::vector<uint32_t> got;
        // The decoder moves i past what it consumed. It has to advance on malformed input too, or
        // this loop would not end.
        for (std::size_t i = 0; i < s.size();) got.push_back(Font::DecodeUtf8(s, i));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

TEST_F(TextLayoutTest, GlyphsAdvanceAlongOneBaselineAndScaleWithSize) {
    layout.Build("AV", settings);
    ASSERT_EQ(layout.Quads().size(), 2u);
    EXPECT_LT(layout.Quads()[0].max.x, layout.Quads()[1].max.x);
    const float h48 = layout.Quads()[0].max.y - layout.Quads()[0].min.y;
    settings.fontSize = 96.0f;
    layout.Build("AV", settings);
    EXPECT_NEAR(layout.Quads()[0].max.y - layout.Quads()[0].min.y, 2.0f * h48, 0.01f);
    EXPECT_EQ(layout.LineCount(), 1);
}

TEST_F(TextLayoutTest, RichTagsChangeColourSizeAndFace) {
    // Six characters remain once the tags are taken out: a, b, c, d, e, e. The 200% size applies
    // to the base of 48, giving 96, which is what the plain "d" below is built at.
    layout.Build("a<color=#FF0000>b</color><color=green>c</color><size=200%>d</size><b>e</b>e", settings);
    const auto& q = layout.Quads();
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(q[0].color, Color::White());
    EXPECT_EQ(q[1].color, Color(1, 0, 0, 1));
    EXPECT_NEAR(q[2].color.g, 128.0f / 255.0f, 1e-4f) << "named colours use the HTML values";
    settings.fontSize = 96.0f;
    // A second layout is used because q refers to the quads of the first, which another Build
    // would replace.
    TextLayout big;
    big.Build("d", settings);
    EXPECT_NEAR(q[3].max.y - q[3].min.y, big.Quads()[0].max.y - big.Quads()[0].min.y, 0.01f);
    ASSERT_TRUE(font->HasBold());
    EXPECT_NE(q[4].uv, q[5].uv) << "bold text samples the bold face";
}

TEST_F(TextLayoutTest, UnknownOrBrokenTagsAreDrawnAsWritten) {
    layout.Build("<wave>x", settings);
    // A rejected tag costs one quad per character: "<wave>" is 6 plus "x". Below, "<color=nope>"
    // is 12 plus "x", and with rich text off "<b>x</b>" is 8.
    EXPECT_EQ(layout.Quads().size(), 7u);
    layout.Build("<color=nope>x", settings);
    EXPECT_EQ(layout.Quads().size(), 13u);
    settings.richText = false;
    layout.Build("<b>x</b>", settings);
    EXPECT_EQ(layout.Quads().size(), 8u);
}

TEST_F(TextLayoutTest, InlineSpritesByNameQuotedNameOrIndex) {
    // The sprite covers the whole 64 by 32 texture, hence the expected width to height ratio of 2.
    Texture2D tex(64, 32);
    auto coin = Sprite::Create(&tex);
    TextSprites::Register("Coin", coin.get());
    // Index 0 finds the coin because it is the only sprite registered.
    for (const char* text : {"<sprite name=Coin>7", "<sprite name=\"Coin\">7", "<sprite=\"Coin\" index=0>7",
                             "<sprite=0>7", "<sprite index=0>7"}) {
        layout.Build(text, settings);
        ASSERT_EQ(layout.Quads().size(), 2u) << text;
        const auto& s = layout.Quads()[0];
        EXPECT_EQ(s.sprite, coin.get()) << text;
        EXPECT_NEAR((s.max.x - s.min.x) / (s.max.y - s.min.y), 2.0f, 1e-3f) << "keeps the sprite's aspect";
        EXPECT_LT(s.max.x, layout.Quads()[1].max.x);
    }
    layout.Build("<sprite name=Gem>7", settings);
    EXPECT_EQ(layout.Quads().size(), 1u) << "an unregistered sprite draws nothing";
}

TEST_F(TextLayoutTest, WrapsAtSpacesInsideTheBoxAndAligns) {
    settings.wrap = true;
    settings.box = {200, 400};
    layout.Build("one two three four", settings);
    EXPECT_GE(layout.LineCount(), 2);
    // The half unit of slack allows a glyph's quad to reach slightly past the box edge.
    for (const auto& q : layout.Quads()) EXPECT_LE(q.max.x, 200.5f);
    EXPECT_LE(layout.PreferredSize().x, 200.0f);

    settings.wrap = false;
    settings.box = {1000, 400};
    settings.alignment = TextLayout::Alignment::MiddleCenter;
    layout.Build("mid", settings);
    const float left = layout.Quads().front().min.x, right = layout.Quads().back().max.x;
    // The centre of a box 1000 wide and 400 high is (500, 200). The tolerances are there because
    // the quads bound the drawn glyphs, which need not be centred on the line's own extent.
    EXPECT_NEAR((left + right) * 0.5f, 500.0f, 6.0f);
    const float bottom = layout.Quads()[0].min.y, top = layout.Quads()[0].max.y;
    EXPECT_NEAR((bottom + top) * 0.5f, 200.0f, 12.0f);

    layout.Build("a\n\nb", settings);
    EXPECT_EQ(layout.LineCount(), 3);
    // The empty middle line counts as a line but has no quad, so index 1 is "b". Y grows upwards:
    // the bottom of "a" lies above the top of "b".
    EXPECT_GT(layout.Quads()[0].min.y, layout.Quads()[1].max.y);
}

}  // namespace
}  // namespace engine
