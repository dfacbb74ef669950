#pragma once
// A 2D texture with CPU-side pixels in RGBA8.
//
// Pixel (x, y): x in 0..width-1, y in 0..height-1, (0, 0) is the first pixel of the pixel array
// and x runs fastest. Reads outside the texture follow the wrap mode (Repeat wraps around, Clamp
// takes the nearest edge pixel); writes outside are dropped and never reach memory.
//
// Pixel access needs a readable texture: reading, writing or applying an unreadable one throws
// TextureNotReadableError. apply() is the upload step: it bumps uploadVersion() and calls the
// uploader a renderer installed (none in headless runs).

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace engine {

enum class TextureFormat { RGBA8 };
enum class TextureWrapMode { Repeat, Clamp };

/// Raised when pixels of a texture that is not readable are read or written.
class TextureNotReadableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Texture2D final : public Object, public std::enable_shared_from_this<Texture2D> {
 public:
  /// A readable texture filled with (0, 0, 0, 0). Throws std::invalid_argument for sizes < 1.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA8);
  /// The type name messages use.
  const char* typeName() const override { return "Texture2D"; }
  /// "Texture2D 'name'" (the id when unnamed), for messages.
  std::string displayName() const override;

  /// Loads a PNG (or another format the image reader knows) under the assets folder as a
  /// readable texture. The same path gives the same texture while someone holds it. Returns
  /// null and writes the reason to the error log when the path is refused or the file unreadable.
  static std::shared_ptr<Texture2D> load(std::string_view assetPath);

  /// Width in pixels.
  int width() const { return width_; }
  /// Height in pixels.
  int height() const { return height_; }
  /// The pixel format.
  TextureFormat format() const { return format_; }
  /// The texture's name.
  const std::string& name() const { return name_; }
  /// Renames the texture.
  void setName(std::string name) { name_ = std::move(name); }
  /// The asset path the texture was loaded from; empty for textures made in code.
  const std::string& assetPath() const { return assetPath_; }

  /// Whether its pixels may be read and written.
  bool isReadable() const { return readable_; }
  /// Marks the texture (un)readable; import settings and tests use it.
  void setReadable(bool readable) { readable_ = readable; }
  /// How sampling outside 0..1 wraps.
  TextureWrapMode wrapMode() const { return wrapMode_; }
  /// Sets how sampling outside 0..1 wraps.
  void setWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }

  // --- pixels (readable textures only) ---------------------------------------------------------
  Rgba getPixel(int x, int y) const;           ///< outside: by wrap mode
  Rgba8 getPixel32(int x, int y) const;        ///< outside: by wrap mode
  void setPixel(int x, int y, Rgba color);     ///< outside: dropped
  void setPixel32(int x, int y, Rgba8 color);  ///< outside: dropped
  /// The colour at texture coordinates (u, v), blended between the four nearest pixels.
  Rgba getPixelBilinear(float u, float v) const;
  std::vector<Rgba8> getPixels32() const;  ///< all pixels, in pixel-array order
  std::vector<Rgba> getPixels() const;     ///< all pixels as colours
  /// Replaces all pixels; throws std::invalid_argument unless width * height entries are given.
  void setPixels32(const std::vector<Rgba8>& pixels);
  void setPixels(const std::vector<Rgba>& colors);  ///< as setPixels32, from colours
  void fill(Rgba8 color);                           ///< every pixel takes `color`

  // --- upload ---------------------------------------------------------------------------------
  /// Uploads the pixel changes: bumps uploadVersion() and calls the installed uploader.
  void apply();
  /// Bumped by every apply(); the renderer re-uploads when it changed.
  std::uint64_t uploadVersion() const { return uploadVersion_; }
  /// The renderer's hook, called by apply(); an empty function removes it.
  static void setUploader(std::function<void(Texture2D&)> uploader);
  /// The pixels as stored, for the renderer's upload (no readable check, no copy).
  const std::vector<Rgba8>& rawPixels() const { return pixels_; }

 private:
  void requireReadable(const char* what) const;
  std::size_t wrappedIndex(int x, int y) const;

  int width_, height_;
  TextureFormat format_;
  bool readable_ = true;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  std::string name_;
  std::string assetPath_;
  std::vector<Rgba8> pixels_;
  std::uint64_t uploadVersion_ = 0;
};

}  // namespace engine
