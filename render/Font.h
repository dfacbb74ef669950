#pragma once
// A font turned into a signed-distance atlas (one byte per texel), and the layout of text runs
// into glyph quads in screen pixels. Distance fields keep the edges sharp at every label size
// and give outlines and bold for free in the shader.
//
// Glyph metrics are in "atlas pixels" of a glyph drawn at basePixelSize; a label of font size S
// scales them by S / basePixelSize. y grows upwards (screen pixels, origin bottom-left).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/records/TextLabel.h"

namespace render {

struct Glyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< quad corners relative to the pen on the baseline
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< atlas coordinates (v0 at y0)
  float advance = 0;                     ///< pen step
};

/// The largest font file read: DejaVu Sans is 0.7 MB, the largest font families about 20 MB.
inline constexpr std::uint64_t kMaxFontBytes = 64ull * 1024 * 1024;

class FontAtlasBuilder;

class FontAtlas {
 public:
  /// The atlas of a TrueType file; nullopt with the reason in `error` when the file is missing,
  /// not a regular file, above kMaxFontBytes or not a font.
  static std::optional<FontAtlas> fromFile(const std::string& path, std::string& error);
  /// The atlas of the built-in block font (ASCII only), used when no font file can be read.
  static FontAtlas builtIn();
  /// The font file to use: $SKYFIST_FONT when set, else DejaVu Sans where Debian installs it.
  static std::string defaultFontPath();

  /// The glyph of a code point; characters the font lacks show as '?'.
  const Glyph& glyph(char32_t codePoint) const;
  bool hasGlyph(char32_t codePoint) const { return glyphs_.count(codePoint) != 0; }

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }  ///< width * height distances
  float basePixelSize() const { return basePixelSize_; }
  float ascent() const { return ascent_; }    ///< above the baseline, atlas pixels
  float descent() const { return descent_; }  ///< below the baseline (positive), atlas pixels
  float lineHeight() const { return lineHeight_; }
  bool isBuiltIn() const { return builtIn_; }
  /// Distance-field value of the glyph edge (0..1) and the field's change per atlas pixel.
  float edgeValue() const { return edge_; }
  float distancePerPixel() const { return distancePerPixel_; }

 private:
  friend class FontAtlasBuilder;
  FontAtlas() = default;
  bool place(int w, int h, int& x, int& y);  // shelf packing
  void normaliseCoordinates();

  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  Glyph missing_;
  float basePixelSize_ = 48, ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  float edge_ = 0.5f, distancePerPixel_ = 0.08f;
  bool builtIn_ = false;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

/// The atlas of a TrueType file made a few glyphs at a time, for a caller that must hand control
/// back between short steps (the page's start-up); FontAtlas::fromFile runs the same steps at once,
/// so both give the same atlas to the bit.
class FontAtlasBuilder {
 public:
  /// Reads the font; nullopt with the reason in `error` as FontAtlas::fromFile says.
  static std::optional<FontAtlasBuilder> open(const std::string& path, std::string& error);
  FontAtlasBuilder(FontAtlasBuilder&&) noexcept;
  FontAtlasBuilder& operator=(FontAtlasBuilder&&) noexcept;
  ~FontAtlasBuilder();

  /// Draws up to `count` more glyphs into the atlas; true once every glyph is in.
  bool addGlyphs(std::size_t count);
  /// The finished atlas; the glyphs not yet drawn are drawn first.
  FontAtlas finish();

 private:
  struct Font;
  FontAtlasBuilder();
  std::unique_ptr<Font> font_;  // the file's bytes and stb's view of them, at a fixed address
  FontAtlas atlas_;
  std::size_t next_ = 0;  // index of the next character to draw
};

/// A stretch of text with one look, as rich-text markup leaves it.
struct TextRun {
  std::u32string text;
  engine::Rgba color;
  float size = 36;  ///< font size, pixels
  bool bold = false;
  bool italic = false;
};

/// Splits UTF-8 text into code points; bytes that are not valid UTF-8 become U+FFFD.
std::u32string decodeUtf8(std::string_view text);

/// Runs of a plain label: the whole text in one look.
std::vector<TextRun> plainRuns(std::string_view text, engine::Rgba color, float size);
/// Runs of rich text: <b>, <i>, <color=#rrggbb[aa]> / <color=name>, <size=n> and their closing
/// tags change the look; a closing tag restores what its opening tag changed. Anything else between
/// '<' and '>' is text, as RichTextLabel::stripMarkup keeps it.
std::vector<TextRun> richRuns(std::string_view text, engine::Rgba color, float size);
/// A colour of markup: #rgb, #rrggbb, #rrggbbaa or a name (red, blue, green, white, black, yellow,
/// orange, grey/gray, cyan, magenta, purple, brown, lime, navy...). nullopt when not understood.
std::optional<engine::Rgba> parseMarkupColor(std::string_view value);

/// One glyph placed on the screen.
struct GlyphQuad {
  engine::Vec2 min, max;      ///< screen pixels (bottom-left, top-right)
  engine::Vec2 uvMin, uvMax;  ///< atlas coordinates at min and max
  engine::Rgba color;
  float skew = 0;  ///< x shift of the top edge, pixels (italic)
  bool bold = false;
  float pixelScale = 1;  ///< screen pixels per atlas pixel
};

/// Lays out runs around `anchor` (screen pixels) as the alignment says: Upper* puts the anchor
/// at the top of the text, Lower* at the bottom, Middle* in the middle; *Left / *Center / *Right
/// likewise across. '\n' breaks lines. `scale` multiplies every size. Appends to `out` and
/// returns the size of the text block in pixels.
engine::Vec2 layoutText(const FontAtlas& font, const std::vector<TextRun>& runs, engine::TextAlignment alignment,
                        engine::Vec2 anchor, float scale, std::vector<GlyphQuad>& out);

}  // namespace render
