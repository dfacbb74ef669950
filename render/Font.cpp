/*
 * Builds a glyph atlas holding distance fields and lays text out as quads that sample it. The
 * atlas comes either from a TrueType file, through a builder that can draw the characters in
 * portions, or from stb's block font. Both routes pack bitmaps with the same shelf allocator,
 * store texel coordinates, and divide them by the atlas size once the last glyph is in. On the
 * text side, a string becomes runs of decoded characters sharing a look, and the layout measures
 * the runs into lines before it places a quad for each visible glyph, with y pointing up.
 */
#include "render/Font.h"

#include "engine/core/FileRead.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <stb/stb_easy_font.h>
#include <stb/stb_truetype.h>

namespace render {
namespace {

using engine::Rgba;
using engine::Vec2;

constexpr int kAtlasWidth = 1024;
constexpr int kPadding = 6;  // texels of distance field around each glyph

// The characters every atlas holds: ASCII, Latin-1 and the Turkish letters outside it.
std::vector<char32_t> atlasCharacters() {
  std::vector<char32_t> cps;
  for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (char32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (char32_t c : {U'\u011E', U'\u011F', U'\u0130', U'\u0131', U'\u015E', U'\u015F', U'\u2026', U'\u2013', U'\u2014'})
    cps.push_back(c);
  // The game's icons: the hint's pointing hand and its ripple, the coin, the skip's arrow.
  for (char32_t c : {U'\u261D', U'\u25EF', U'\u25CF', U'\u25B6'}) cps.push_back(c);
  return cps;
}

}  // namespace

// Shelf packing: bitmaps go left to right, and when the next one does not fit a new shelf starts
// below the tallest of the current one. Fails only for a bitmap wider than the atlas, leaving x, y
// and the atlas untouched.
bool FontAtlas::place(int w, int h, int& x, int& y) {
  if (w > width_) return false;
  if (shelfX_ + w > width_) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h > height_) {
    // Grow downwards in whole steps; pixels already placed stay where they are.
    int newHeight = height_ * 2;
    while (shelfY_ + h > newHeight) newHeight *= 2;
    // Rows lie one after another and the width is fixed, so this only appends zero rows and each
    // old texel keeps its index. With height 256, shelfY_ 250 and h 60, 310 rows are needed and
    // the height becomes 512.
    pixels_.resize(static_cast<std::size_t>(width_) * newHeight, 0);
    height_ = newHeight;
  }
  x = shelfX_;
  y = shelfY_;
  // One empty texel stays to the right of and below each bitmap, so neighbours do not touch.
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h + 1);
  return true;
}

std::string FontAtlas::defaultFontPath() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("SKYFIST_FONT"); env && *env) return env;
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Texel coordinates become 0..1 only at the end: the atlas may grow while glyphs are placed.
void FontAtlas::normaliseCoordinates() {
  // Divides in place, so it must run exactly once, after the last place(): a second run would
  // shrink the coordinates again.
  for (auto& [cp, g] : glyphs_) {
    g.u0 /= width_;
    g.u1 /= width_;
    g.v0 /= height_;
    g.v1 /= height_;
  }
}

std::optional<FontAtlas> FontAtlas::fromFile(const std::string& path, std::string& error) {
  std::optional<FontAtlasBuilder> builder = FontAtlasBuilder::open(path, error);
  if (!builder) return std::nullopt;
  return builder->finish();
}

// --- the builder -----------------------------------------------------------------------------------

namespace {
constexpr unsigned char kOnEdge = 128;
// 128 / 6 is about 21.3, so outside the outline the field falls from 128 to 0 just as the padding
// ends.
constexpr float kDistanceScale = static_cast<float>(kOnEdge) / kPadding;  // field units per texel
}  // namespace

// stb's info keeps a pointer into data rather than a copy, so the bytes must stay unchanged for as
// long as info is used.
struct FontAtlasBuilder::Font {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 0;
  std::vector<char32_t> characters = atlasCharacters();
};

// Defaulted here, after Font is defined, because destroying or replacing an owned Font needs its
// complete type.
FontAtlasBuilder::FontAtlasBuilder() = default;
FontAtlasBuilder::FontAtlasBuilder(FontAtlasBuilder&&) noexcept = default;
FontAtlasBuilder& FontAtlasBuilder::operator=(FontAtlasBuilder&&) noexcept = default;
FontAtlasBuilder::~FontAtlasBuilder() = default;

// Prepares an empty atlas and the font's line metrics; no glyph is drawn until addGlyphs or
// finish. On failure the reason goes into error and nothing is returned.
std::optional<FontAtlasBuilder> FontAtlasBuilder::open(const std::string& path, std::string& error) {
  engine::files::ReadResult read = engine::files::readRegularFile(path, kMaxFontBytes, "a font");
  if (read.status != engine::files::ReadStatus::Read) {
    error = "the font " + path + " cannot be read" + (read.problem.empty() ? std::string() : ": " + read.problem);
    return std::nullopt;
  }
  FontAtlasBuilder b;
  b.font_ = std::make_unique<Font>();
  Font& f = *b.font_;
  f.data.assign(read.text.begin(), read.text.end());
  int offset = stbtt_GetFontOffsetForIndex(f.data.data(), 0);
  if (f.data.size() < 12 || offset < 0 || !stbtt_InitFont(&f.info, f.data.data(), offset)) {
    error = "the font " + path + " is not a TrueType font";
    return std::nullopt;
  }

  FontAtlas& atlas = b.atlas_;
  atlas.width_ = kAtlasWidth;
  atlas.height_ = 256;
  atlas.pixels_.assign(static_cast<std::size_t>(atlas.width_) * atlas.height_, 0);
  // Glyphs are drawn once at this size and layoutText scales them by run size / 48, so a run of
  // size 24 at scale 1 shows them at half size.
  atlas.basePixelSize_ = 48;
  f.scale = stbtt_ScaleForPixelHeight(&f.info, atlas.basePixelSize_);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
  atlas.ascent_ = ascent * f.scale;
  // stb gives the descent as a negative number; here it is a positive depth. With ascent 1900,
  // descent -500 and no gap, the scale is 48 / 2400 = 0.02, giving an ascent of 38, a descent of
  // 10 and a line height of 48.
  atlas.descent_ = -descent * f.scale;
  atlas.lineHeight_ = (ascent - descent + gap) * f.scale;
  atlas.edge_ = kOnEdge / 255.0f;
  // The same distance for bytes read as 0..1: about 0.084 per atlas pixel, so the 3.5 pixel
  // outline in DrawList spans about 0.29.
  atlas.distancePerPixel_ = kDistanceScale / 255.0f;
  return b;
}

// Draws the next count characters and returns true once the list is used up, so the work can be
// spread over several calls. The list has 204 characters: with a count of 50 the fifth call
// returns true. Characters the font lacks use up the count too.
bool FontAtlasBuilder::addGlyphs(std::size_t count) {
  Font& f = *font_;
  FontAtlas& atlas = atlas_;
  for (; count > 0 && next_ < f.characters.size(); --count) {
    const char32_t cp = f.characters[next_++];
    int glyphIndex = stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp));
    // Index 0 is the font's own missing-glyph box. Leaving the character out makes glyph() answer
    // with missing_ instead; the space is kept because text needs its advance.
    if (glyphIndex == 0 && cp != U' ') continue;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, glyphIndex, &advance, &bearing);
    Glyph g;
    g.advance = advance * f.scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&f.info, f.scale, glyphIndex, kPadding, kOnEdge, kDistanceScale, &w, &h,
                                           &xoff, &yoff);
    // A character with no outline, such as the space, has no bitmap but is still stored below for
    // its advance.
    if (sdf) {
      int ax = 0, ay = 0;
      if (atlas.place(w, h, ax, ay)) {
        for (int row = 0; row < h; ++row)
          std::copy(sdf + row * w, sdf + (row + 1) * w, atlas.pixels_.begin() + (ay + row) * atlas.width_ + ax);
        // stb's offsets are y-down from the baseline; ours are y-up.
        g.x0 = static_cast<float>(xoff);
        g.x1 = static_cast<float>(xoff + w);
        // With yoff -42 and h 54 the quad reaches from 12 below the baseline to 42 above it.
        g.y1 = static_cast<float>(-yoff);
        g.y0 = static_cast<float>(-yoff - h);
        g.u0 = static_cast<float>(ax);
        g.u1 = static_cast<float>(ax + w);
        g.v0 = static_cast<float>(ay + h);  // the bottom of the glyph is the last bitmap row
        g.v1 = static_cast<float>(ay);
      }
      stbtt_FreeSDF(sdf, nullptr);
    }
    atlas.glyphs_[cp] = g;
  }
  return next_ >= f.characters.size();
}

// Draws whatever addGlyphs has not reached yet, then moves the atlas out, so the builder is spent
// afterwards.
FontAtlas FontAtlasBuilder::finish() {
  addGlyphs(font_->characters.size());
  FontAtlas atlas = std::move(atlas_);
  atlas.normaliseCoordinates();
  // Copied after the division, since normaliseCoordinates only visits glyphs_ and would leave this
  // copy in texels.
  atlas.missing_ = atlas.glyphs_.count(U'?') ? atlas.glyphs_[U'?'] : Glyph{};
  return atlas;
}

// Holds printable ASCII only; other characters show as the question mark.
FontAtlas FontAtlas::builtIn() {
  // The block font draws each character from small rectangles on a grid of 1-unit cells, about
  // 7 cells high. Each glyph is rasterised at kUnit texels per cell and turned into a distance
  // field by a direct search, which is slow but runs only when the font file is missing.
  constexpr int kUnit = 4;
  constexpr int kCellsHigh = 12;  // ascent 7 + descent 3 + leading 2
  constexpr int kBaselineCell = 7;
  FontAtlas atlas;
  atlas.builtIn_ = true;
  atlas.width_ = kAtlasWidth;
  atlas.height_ = 256;
  atlas.pixels_.assign(static_cast<std::size_t>(atlas.width_) * atlas.height_, 0);
  // 12 * 4 * 0.85 = 40.8 against a line height of 48, so lines sit about 1.18 times the run size
  // apart.
  atlas.basePixelSize_ = kCellsHigh * kUnit * 0.85f;
  atlas.ascent_ = kBaselineCell * kUnit;
  atlas.descent_ = 3 * kUnit;
  atlas.lineHeight_ = kCellsHigh * kUnit;
  const float distanceScale = 128.0f / kPadding;
  atlas.edge_ = 128 / 255.0f;
  atlas.distancePerPixel_ = distanceScale / 255.0f;

  // Room for 250 quads of 16 floats, reused for each character.
  std::vector<float> quads(4000);
  for (char32_t cp = 32; cp < 127; ++cp) {
    char text[2] = {static_cast<char>(cp), 0};
    int cellsWide = stb_easy_font_width(text);
    int count = stb_easy_font_print(0, 0, text, nullptr, quads.data(), static_cast<int>(quads.size() * sizeof(float)));
    // Ten cells are the ascent and descent without the leading. A character 6 cells wide gives a
    // bitmap of 36 by 52 texels.
    const int w = cellsWide * kUnit + 2 * kPadding, h = 10 * kUnit + 2 * kPadding;
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(w) * h, 0);
    const float* v = quads.data();
    for (int q = 0; q < count; ++q, v += 16) {  // 4 vertices of x, y, z, colour (4 floats each)
      // Vertices 0 and 2 are opposite corners. A quad from cell (1, 0) to (3, 1) covers texels 10
      // to 17 across and 6 to 9 down.
      int x0 = static_cast<int>(std::lround(v[0] * kUnit)) + kPadding,
          y0 = static_cast<int>(std::lround(v[1] * kUnit)) + kPadding;
      int x1 = static_cast<int>(std::lround(v[8] * kUnit)) + kPadding,
          y1 = static_cast<int>(std::lround(v[9] * kUnit)) + kPadding;
      for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x) cover[y * w + x] = 1;
    }
    Glyph g;
    g.advance = static_cast<float>(cellsWide * kUnit);
    int ax = 0, ay = 0;
    if (count > 0 && atlas.place(w, h, ax, ay)) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const bool inside = cover[y * w + x] != 0;
          // 144 exceeds the largest squared distance the window can give, 72, so a texel with no
          // opposite nearby ends up clamped to 0 or 255.
          int best = kPadding * kPadding * 4;
          for (int dy = -kPadding; dy <= kPadding; ++dy)
            for (int dx = -kPadding; dx <= kPadding; ++dx) {
              int sx = x + dx, sy = y + dy;
              // Positions beyond the bitmap count as uncovered.
              bool other = sx >= 0 && sy >= 0 && sx < w && sy < h && cover[sy * w + sx];
              if (other != inside) best = std::min(best, dx * dx + dy * dy);
            }
          // The outline runs halfway between two neighbouring texels, hence the half. Next to it d
          // is 0.5, which stores 138 inside and 117 outside, with the edge value 128 between them.
          float d = std::sqrt(static_cast<float>(best)) - 0.5f;
          float value = 128 + (inside ? d : -d) * distanceScale;
          atlas.pixels_[(ay + y) * atlas.width_ + ax + x] = static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
        }
      // The block font's y runs down from the top of the cell; the baseline sits kBaselineCell down.
      g.x0 = static_cast<float>(-kPadding);
      g.x1 = static_cast<float>(w - kPadding);
      // 28 + 6 = 34 above the baseline; with h 52 the bottom is at -18, the 3 cells of descent
      // plus the padding.
      g.y1 = static_cast<float>(kBaselineCell * kUnit + kPadding);
      g.y0 = g.y1 - h;
      g.u0 = static_cast<float>(ax);
      g.u1 = static_cast<float>(ax + w);
      g.v0 = static_cast<float>(ay + h);
      g.v1 = static_cast<float>(ay);
    }
    atlas.glyphs_[cp] = g;
  }
  atlas.normaliseCoordinates();
  atlas.missing_ = atlas.glyphs_[U'?'];
  return atlas;
}

const Glyph& FontAtlas::glyph(char32_t codePoint) const {
  auto it = glyphs_.find(codePoint);
  return it == glyphs_.end() ? missing_ : it->second;
}

// --- text -----------------------------------------------------------------------------------------

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  // A malformed sequence costs one U+FFFD and one byte, then decoding resumes at the next byte, so
  // valid text after it survives: E2 82 41 gives two U+FFFD and "A".
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character. C4 9E has one: 4 shifted left by 6, plus 1E, is U+011E.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // A sequence cut off by the end of the string is refused before its missing bytes are read.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c >> 6) != 2) ok = false;
      else cp = (cp << 6) | (c & 0x3F);
    }
    // An overlong form (C0 AF for "/") is no character: each length has its smallest value.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // ok must be tested first, because extra may be -1 and would index outside the table.
    // Surrogates and values above 10FFFF are refused as well.
    if (ok && (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::vector<TextRun> plainRuns(std::string_view text, Rgba color, float size) {
  // There is one run even for an empty string, which gives layoutText a size for its single blank
  // line.
  return {TextRun{decodeUtf8(text), color, size, false, false}};
}

// Accepts a colour name in any letter case, or # with 3, 6 or 8 hex digits, with or without double
// quotes around it; anything else gives nothing.
std::optional<Rgba> parseMarkupColor(std::string_view v) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    std::string_view h = v.substr(1);
    // Checking every digit first keeps hex's -1 out of the sums below.
    for (char c : h)
      if (hex(c) < 0) return std::nullopt;
    // Two digits make one channel: "80" is 128 / 255, about 0.502.
    auto byteAt = [&](std::size_t i) { return (hex(h[i]) * 16 + hex(h[i + 1])) / 255.0f; };
    if (h.size() == 3) return Rgba{hex(h[0]) / 15.0f, hex(h[1]) / 15.0f, hex(h[2]) / 15.0f, 1};
    if (h.size() == 6) return Rgba{byteAt(0), byteAt(2), byteAt(4), 1};
    if (h.size() == 8) return Rgba{byteAt(0), byteAt(2), byteAt(4), byteAt(6)};
    return std::nullopt;
  }
  struct Named {
    const char* name;
    Rgba color;
  };
  static const Named kNames[] = {
      {"red", {1, 0, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"green", {0, 0.5f, 0, 1}},
      {"white", {1, 1, 1, 1}},
      {"black", {0, 0, 0, 1}},
      {"yellow", {1, 1, 0, 1}},
      {"orange", {1, 0.65f, 0, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"cyan", {0, 1, 1, 1}},
      {"aqua", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},
      {"purple", {0.5f, 0, 0.5f, 1}},
      {"brown", {0.65f, 0.16f, 0.16f, 1}},
      {"lime", {0, 1, 0, 1}},
      {"navy", {0, 0, 0.5f, 1}},
      {"silver", {0.75f, 0.75f, 0.75f, 1}},
      {"maroon", {0.5f, 0, 0, 1}},
      {"olive", {0.5f, 0.5f, 0, 1}},
      {"teal", {0, 0.5f, 0.5f, 1}},
  };
  std::string lower(v);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Named& n : kNames)
    if (lower == n.name) return n.color;
  return std::nullopt;
}

std::vector<TextRun> richRuns(std::string_view text, Rgba color, float size) {
  // The look is a stack per tag kind, so nested and overlapping tags close as they were opened.
  std::vector<Rgba> colors{color};
  std::vector<float> sizes{size};
  int bold = 0, italic = 0;
  std::vector<TextRun> runs;
  std::string pending;
  // Must run before a tag changes the look, because the pending text still belongs to the old one.
  auto flush = [&] {
    if (pending.empty()) return;
    runs.push_back({decodeUtf8(pending), colors.back(), sizes.back(), bold > 0, italic > 0});
    pending.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      std::size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag.remove_prefix(1);
        std::string_view name = tag, value;
        if (auto eq = tag.find('='); eq != std::string_view::npos) {
          name = tag.substr(0, eq);
          value = tag.substr(eq + 1);
        }
        bool known = true;
        if (name == "b" && value.empty()) {
          flush();
          // A closing tag with nothing open is ignored; a negative count would swallow the next
          // opening tag.
          bold += closing ? (bold > 0 ? -1 : 0) : 1;
        } else if (name == "i" && value.empty()) {
          flush();
          italic += closing ? (italic > 0 ? -1 : 0) : 1;
        } else if (name == "color" && (closing ? value.empty() : true)) {
          flush();
          if (closing) {
            // The caller's own colour stays at the bottom, so back() is valid however many closing
            // tags come.
            if (colors.size() > 1) colors.pop_back();
          } else {
            // A colour that cannot be read keeps the current one, so the closing tag still pairs.
            Rgba c = parseMarkupColor(value).value_or(colors.back());
            c.a *= color.a;
            colors.push_back(c);
          }
        } else if (name == "size" && (closing ? value.empty() : true)) {
          flush();
          if (closing) {
            if (sizes.size() > 1) sizes.pop_back();
          } else {
            char* end = nullptr;
            std::string digits(value);
            float s = std::strtof(digits.c_str(), &end);
            // strtof reads the leading number, so "20px" gives 20. Text without a number, zero,
            // negative and infinite sizes repeat the current size, which keeps the closing tag
            // paired.
            sizes.push_back(end != digits.c_str() && std::isfinite(s) && s > 0 ? s : sizes.back());
          }
        } else {
          known = false;
        }
        if (known) {
          // The loop's own step then passes the '>'. An unknown tag instead falls through and is
          // kept as ordinary text, starting with its '<'.
          i = close;
          continue;
        }
      }
    }
    pending.push_back(text[i]);
  }
  flush();
  return runs;
}

// Works in two passes, because alignment needs the block's height and each line's width before the
// first quad can be placed. Quads are appended to out, which is not cleared here. The returned
// width includes spaces at the line ends.
Vec2 layoutText(const FontAtlas& font, const std::vector<TextRun>& runs, engine::TextAlignment alignment, Vec2 anchor,
                float scale, std::vector<GlyphQuad>& out) {
  struct Item {
    char32_t cp;
    const TextRun* run;
  };
  struct Line {
    std::vector<Item> items;
    float width = 0;
    float maxSize = 0;
  };
  const float base = font.basePixelSize();
  // Starting with one line means an empty text still has the height of a line.
  std::vector<Line> lines(1);
  for (const TextRun& run : runs) {
    for (char32_t cp : run.text) {
      if (cp == U'\n') {
        lines.emplace_back();
        continue;
      }
      if (cp == U'\r') continue;
      Line& line = lines.back();
      line.items.push_back({cp, &run});
      line.width += font.glyph(cp).advance * run.size / base * scale;
      line.maxSize = std::max(line.maxSize, run.size);
    }
  }
  const float fallbackSize = runs.empty() ? 0 : runs.front().size;
  float blockHeight = 0, blockWidth = 0;
  for (Line& line : lines) {
    // A blank line has no characters to size it, so it takes the first run's size.
    if (line.maxSize <= 0) line.maxSize = fallbackSize;
    blockHeight += font.lineHeight() * line.maxSize / base * scale;
    blockWidth = std::max(blockWidth, line.width);
  }
  using engine::TextAlignment;
  // The value counts the nine positions row by row: 5 is column 2 of row 1, middle right.
  const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
  // top is the block's upper edge: a block 100 high, centred on y 200, starts at 250.
  float top = row == 0 ? anchor.y : row == 1 ? anchor.y + blockHeight / 2 : anchor.y + blockHeight;
  for (const Line& line : lines) {
    const float lineScale = line.maxSize / base * scale;
    // Runs of different sizes share one baseline, set by the largest size on the line.
    const float baseline = top - font.ascent() * lineScale;
    // Centred and right-aligned lines are placed by what they show: spaces at their ends
    // ("LEVEL 1\n  Failed") would push the visible text off the middle.
    float lead = 0, trail = 0;
    std::size_t first = 0;
    for (; first < line.items.size() && line.items[first].cp == U' '; ++first)
      lead += font.glyph(U' ').advance * line.items[first].run->size / base * scale;
    // Stopping at first keeps a line of nothing but spaces from being counted twice; its shown
    // width is then 0.
    for (std::size_t k = line.items.size(); k > first && line.items[k - 1].cp == U' '; --k)
      trail += font.glyph(U' ').advance * line.items[k - 1].run->size / base * scale;
    const float shown = line.width - lead - trail;
    // With width 100, lead 20 and trail 10, 70 are shown: a centred pen starts 55 left of the
    // anchor, and the visible part runs from -35 to +35. Left-aligned lines keep their leading
    // spaces.
    float pen = column == 0 ? anchor.x : column == 1 ? anchor.x - shown / 2 - lead : anchor.x - shown - lead;
    for (const Item& item : line.items) {
      const Glyph& g = font.glyph(item.cp);
      const float s = item.run->size / base * scale;
      // A glyph without a rectangle only moves the pen.
      if (g.x1 > g.x0) {
        GlyphQuad q;
        q.min = {pen + g.x0 * s, baseline + g.y0 * s};
        q.max = {pen + g.x1 * s, baseline + g.y1 * s};
        q.uvMin = {g.u0, g.v0};
        q.uvMax = {g.u1, g.v1};
        q.color = item.run->color;
        q.bold = item.run->bold;
        // How far the quad's top edge leans right, a fifth of its height; DrawList adds it to the
        // two upper corners.
        q.skew = item.run->italic ? (q.max.y - q.min.y) * 0.2f : 0;
        q.pixelScale = s;
        out.push_back(q);
      }
      pen += g.advance * s;
    }
    top -= font.lineHeight() * lineScale;
  }
  return {blockWidth, blockHeight};
}

}  // namespace render
