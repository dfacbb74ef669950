/*
 * Checks the text side of the renderer: how layoutText places glyph quads, how markup becomes runs
 * and colours, how bytes become characters, and how a font atlas is loaded or built in steps. The
 * layout tests share one atlas and judge the quads by their bounding box, so they hold for the
 * font file and the built-in font alike. The atlas tests load their own, because they compare one
 * way of building with another.
 */
#include <gtest/gtest.h>

#include "render/Font.h"

namespace render {
namespace {

using engine::Rgba;
using engine::TextAlignment;
using engine::Vec2;

// Built on first use and kept for the whole test program, since making an atlas is work worth
// doing once. Without a readable font file the built-in font stands in, so the layout tests still
// run.
const FontAtlas& font() {
  static FontAtlas atlas = [] {
    std::string error;
    auto f = FontAtlas::fromFile(FontAtlas::defaultFontPath(), error);
    return f ? std::move(*f) : FontAtlas::builtIn();
  }();
  return atlas;
}

// Starts inside out, so the first quad sets both corners. With no quads it stays that way, with lo
// above hi.
struct Box {
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
};
Box bounds(const std::vector<GlyphQuad>& quads) {
  Box b;
  for (const GlyphQuad& q : quads) {
    b.lo = {std::min(b.lo.x, q.min.x), std::min(b.lo.y, q.min.y)};
    b.hi = {std::max(b.hi.x, q.max.x), std::max(b.hi.y, q.max.y)};
  }
  return b;
}

// y grows upwards here, so an "upper" alignment hangs the text below the anchor and has up = -1,
// while a "lower" one stands on it with +1.
TEST(TextLayout, AlignmentPlacesTheBlockAroundTheAnchor) {
  // (alignment, expected side of the anchor: -1 text left/below it, 0 around it, +1 right/above)
  struct Case {
    TextAlignment alignment;
    int across, up;
  } cases[] = {
      {TextAlignment::UpperLeft, +1, -1}, {TextAlignment::MiddleCenter, 0, 0}, {TextAlignment::LowerRight, -1, +1},
      {TextAlignment::MiddleLeft, +1, 0}, {TextAlignment::UpperCenter, 0, -1}, {TextAlignment::LowerCenter, 0, +1},
  };
  const Vec2 anchor{500, 800};
  for (const Case& c : cases) {
    std::vector<GlyphQuad> quads;
    Vec2 size = layoutText(font(), plainRuns("Score 150", Rgba::white(), 64), c.alignment, anchor, 1, quads);
    // "Score 150" has nine characters, one of them a space. The assert stops the test here, as
    // bounds would mean nothing with quads missing.
    ASSERT_EQ(quads.size(), 8u) << "one quad per visible glyph, none for the space";
    Box b = bounds(quads);
    const float midX = (b.lo.x + b.hi.x) / 2, midY = (b.lo.y + b.hi.y) / 2;
    EXPECT_GT(size.x, 200) << static_cast<int>(c.alignment);
    if (c.across > 0) EXPECT_GE(b.lo.x, anchor.x - 8);
    if (c.across < 0) EXPECT_LE(b.hi.x, anchor.x + 8);
    // The margins allow for glyphs that do not fill their line exactly: with the anchor at (500,
    // 800), a centred text may have its middle at 492 to 508 across and 780 to 820 up.
    if (c.across == 0) EXPECT_NEAR(midX, anchor.x, 8);
    if (c.up > 0) EXPECT_GE(b.lo.y, anchor.y - 20);
    if (c.up < 0) EXPECT_LE(b.hi.y, anchor.y + 2);
    if (c.up == 0) EXPECT_NEAR(midY, anchor.y, 20);
  }
}

TEST(TextLayout, SizeAndScaleGrowTheTextAndLinesStack) {
  std::vector<GlyphQuad> small, big, twoLines;
  Vec2 s = layoutText(font(), plainRuns("50", Rgba::white(), 30), TextAlignment::MiddleCenter, {0, 0}, 1, small);
  Vec2 b = layoutText(font(), plainRuns("50", Rgba::white(), 30), TextAlignment::MiddleCenter, {0, 0}, 2, big);
  EXPECT_NEAR(b.x, 2 * s.x, 0.01f);
  EXPECT_NEAR(b.y, 2 * s.y, 0.01f);
  Vec2 t = layoutText(font(), plainRuns("LEVEL 1\n COMPLETED ", Rgba::white(), 30), TextAlignment::MiddleCenter, {0, 0},
                      1, twoLines);
  // The block's height counts lines, not the letters in them, so two lines of other text are twice
  // as high as the single "50" of the same size.
  EXPECT_NEAR(t.y, 2 * s.y, 0.01f);
  // The size alone could be right with both lines drawn on top of each other; the quads themselves
  // must spread over more than one line.
  EXPECT_GT(bounds(twoLines).hi.y - bounds(twoLines).lo.y, s.y);
}

TEST(RichText, MarkupBecomesRunsWithTheirLook) {
  // The half-transparent base shows whether a colour tag replaces only the colour: #ff0000 gives
  // no alpha, so 0.5 must come through.
  const Rgba base{1, 1, 1, 0.5f};
  auto runs = richRuns("Red <color=#ff0000>20</color>X <b>big <size=80>BIG</size></b> <i>i</i> <u>kept</u>", base, 40);
  ASSERT_EQ(runs.size(), 8u);
  EXPECT_EQ(runs[0].text, U"Red ");
  EXPECT_EQ(runs[1].text, U"20");
  EXPECT_FLOAT_EQ(runs[1].color.r, 1);
  EXPECT_FLOAT_EQ(runs[1].color.g, 0);
  EXPECT_FLOAT_EQ(runs[1].color.a, 0.5f) << "the label's alpha carries into coloured runs";
  EXPECT_EQ(runs[2].text, U"X ");
  EXPECT_FLOAT_EQ(runs[2].color.g, 1) << "a closing tag restores the colour";
  EXPECT_TRUE(runs[3].bold);
  EXPECT_FLOAT_EQ(runs[4].size, 80);
  // The size tag sits inside the bold one, so a run has to keep the outer look while it adds its
  // own.
  EXPECT_TRUE(runs[4].bold);
  // Run 5 is just the space between the closing bold tag and the opening italic one.
  EXPECT_FALSE(runs[5].bold);
  EXPECT_TRUE(runs[6].italic);
  EXPECT_EQ(runs[7].text, U" <u>kept</u>") << "unknown tags are text, as stripMarkup keeps them";
}

// Accepts three, six or eight hex digits, the last two of eight being alpha, or a colour name,
// here with a capital. In the short form each digit is doubled, so f becomes ff, which is 1.
TEST(RichText, ColoursAndBadInput) {
  struct Case {
    const char* value;
    bool ok;
    Rgba color;
  } cases[] = {
      {"#ff8000", true, {1, 128 / 255.0f, 0, 1}},
      {"#f00", true, {1, 0, 0, 1}},
      {"#00000080", true, {0, 0, 0, 128 / 255.0f}},
      {"Yellow", true, {1, 1, 0, 1}},
      {"#12345", false, {}},
      {"#gg0000", false, {}},
      {"", false, {}},
      {"notacolour", false, {}},
  };
  for (const Case& c : cases) {
    auto got = parseMarkupColor(c.value);
    // An assert, not an expect: the lines below read through `got`, which must hold a value by
    // then.
    ASSERT_EQ(got.has_value(), c.ok) << c.value;
    if (c.ok) {
      EXPECT_NEAR(got->r, c.color.r, 1e-5) << c.value;
      EXPECT_NEAR(got->g, c.color.g, 1e-5) << c.value;
      EXPECT_NEAR(got->a, c.color.a, 1e-5) << c.value;
    }
  }
  // Unclosed and stray tags never throw or lose text.
  auto runs = richRuns("</color></b><color=#zz>x<size=-3>y<size=abc>z", Rgba::white(), 20);
  // The runs are joined before comparing, so the test does not depend on where bad tags split the
  // text, only on no letter being lost.
  std::u32string all;
  for (const auto& r : runs) {
    all += r.text;
    // Neither a negative size nor a word is a size, so the label's own 20 stays in force
    // throughout.
    EXPECT_FLOAT_EQ(r.size, 20);
  }
  EXPECT_EQ(all, U"xyz");
}

TEST(Utf8, BadBytesBecomeReplacementCharacters) {
  // Two-byte forms carry five bits and then six: C3 A9 is 3 * 64 + 0x29 = 0xE9, and C4 9F is 4 *
  // 64 + 0x1F = 0x11F.
  EXPECT_EQ(decodeUtf8("a\xC3\xA9\xC4\x9F"), U"a\u00E9\u011F");
  // FF starts no character and the final C3 lacks its second byte; the b between them must
  // survive. The literal is split because "\xFFb" would be read as one longer hex escape.
  EXPECT_EQ(decodeUtf8("\xFF"
                       "b\xC3"),
            U"\uFFFD"
            U"b\uFFFD");
  // The bits spell D800, the first surrogate. Each of the three bytes gets its own replacement
  // character, as in the overlong cases below.
  EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD") << "surrogates are not characters";
  // Overlong forms spell a character with more bytes than it needs: not UTF-8 either.
  EXPECT_EQ(decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD") << "an overlong \"/\"";
  EXPECT_EQ(decodeUtf8("\xE0\x80\xAF"), U"\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(decodeUtf8("\xF0\x82\x82\xAC"), U"\uFFFD\uFFFD\uFFFD\uFFFD") << "an overlong euro sign";
  // These are the smallest values that need two, three and four bytes, so a check for overlong
  // forms that is off by one would reject them.
  EXPECT_EQ(decodeUtf8("\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80"), U"\u0080\u0800\U00010000") << "the shortest forms";
}

TEST(FontAtlas, MissingFileIsReportedAndTheBlockFontDrawsAscii) {
  std::string error;
  EXPECT_FALSE(FontAtlas::fromFile("/nonexistent/font.ttf", error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  // This file can be read but holds JSON, so the failure has to come from parsing, not from
  // opening.
  EXPECT_FALSE(FontAtlas::fromFile(SKYFIST_TEST_DIR "/render/scenes/crowd.json", error)) << "not a font";
  FontAtlas block = FontAtlas::builtIn();
  EXPECT_TRUE(block.isBuiltIn());
  std::vector<GlyphQuad> quads;
  layoutText(block, plainRuns("Score 150", Rgba::white(), 48), TextAlignment::MiddleCenter, {0, 0}, 1, quads);
  EXPECT_EQ(quads.size(), 8u);
  for (const GlyphQuad& q : quads) EXPECT_GT(q.max.x, q.min.x);
  // Characters the block font lacks draw as '?', never as nothing.
  EXPECT_GT(block.glyph(U'\u011F').advance, 0);
}

// The page makes its atlas a few glyphs per step; the labels must not tell the difference.
TEST(FontAtlas, BuildingInStepsGivesTheSameAtlas) {
  std::string error;
  auto whole = FontAtlas::fromFile(FontAtlas::defaultFontPath(), error);
  if (!whole) GTEST_SKIP() << error;
  auto builder = FontAtlasBuilder::open(FontAtlas::defaultFontPath(), error);
  ASSERT_TRUE(builder) << error;
  // Starts at 1 because the call that returns true ends the loop uncounted: done on the third
  // call, the count is 3.
  int steps = 1;
  while (!builder->addGlyphs(7)) ++steps;
  // Makes sure the work was really spread over many calls; finished in a few, the comparison below
  // would prove little.
  EXPECT_GT(steps, 10);
  FontAtlas stepped = builder->finish();
  ASSERT_EQ(stepped.width(), whole->width());
  ASSERT_EQ(stepped.height(), whole->height());  // grew in the same steps
  EXPECT_TRUE(stepped.pixels() == whole->pixels());
  EXPECT_EQ(stepped.lineHeight(), whole->lineHeight());
  // Code points without a glyph are compared too, so both atlases must also agree on what they
  // give in place of a missing one.
  for (char32_t cp = 0; cp < 0x2700; ++cp) {
    ASSERT_EQ(stepped.hasGlyph(cp), whole->hasGlyph(cp)) << static_cast<unsigned>(cp);
    const Glyph &a = stepped.glyph(cp), &b = whole->glyph(cp);
    EXPECT_TRUE(a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.u0 == b.u0 && a.v0 == b.v0 &&
                a.u1 == b.u1 && a.v1 == b.v1 && a.advance == b.advance)
        << static_cast<unsigned>(cp);
  }
  // A builder left half done finishes the rest itself.
  auto half = FontAtlasBuilder::open(FontAtlas::defaultFontPath(), error);
  ASSERT_TRUE(half);
  // finish() is called without waiting for addGlyphs to return true, so it has to add the
  // remaining glyphs before it hands over the atlas.
  half->addGlyphs(40);
  EXPECT_TRUE(half->finish().pixels() == whole->pixels());
}

}  // namespace
}  // namespace render
