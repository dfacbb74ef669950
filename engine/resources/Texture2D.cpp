/*
 * Stores a texture's pixels in memory, reads and writes them by coordinate, and samples between
 * them. Loading goes through a cache of weak pointers, then decodes the file and copies its rows
 * in bottom first. Changes stay on the CPU side until apply() raises the version and calls the
 * shared upload hook, if one is set. The public pixel methods here check readability before they
 * touch any pixel.
 */
#include "engine/resources/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/device/Paths.h"

#ifdef SKYFIST_HAVE_STB_IMAGE
#include <stb/stb_image.h>
#endif

namespace engine {

namespace {
constexpr int kMaxSide = 16384;

std::function<void(Texture2D&)>& uploader() {
  static std::function<void(Texture2D&)> hook;
  return hook;
}

// Loaded textures by asset path; weak so a texture nobody uses is freed.
std::unordered_map<std::string, std::weak_ptr<Texture2D>>& loadedTextures() {
  static std::unordered_map<std::string, std::weak_ptr<Texture2D>> cache;
  return cache;
}

// Brings a coordinate into 0..size-1; size must be at least 1, which the constructor ensures. The
// remainder of a negative number is negative or zero in C++, hence the correction: with size 4, -1
// gives -1, then 3. Clamp turns -1 into 0 and 5 into 3.
int wrapCoord(int v, int size, TextureWrapMode mode) {
  if (mode == TextureWrapMode::Clamp) return std::clamp(v, 0, size - 1);
  const int r = v % size;
  return r < 0 ? r + size : r;
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format) : width_(width), height_(height), format_(format) {
  // Checked before the allocation, since a negative side cast to size_t would ask for an enormous
  // array.
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw std::invalid_argument("Texture2D: size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is outside 1.." + std::to_string(kMaxSide));
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Rgba8{0, 0, 0, 0});
}

std::string Texture2D::displayName() const {
  return "Texture2D '" + (name_.empty() ? std::to_string(id()) : name_) + "'";
}

std::shared_ptr<Texture2D> Texture2D::load(std::string_view assetPath) {
  const std::string key(assetPath);
  auto& cache = loadedTextures();
  // An entry whose texture has been freed fails to lock; the file is then read again and the entry
  // overwritten at the end.
  if (auto it = cache.find(key); it != cache.end())
    if (auto alive = it->second.lock()) return alive;
  std::string why;
  auto file = paths::resolveAsset(assetPath, &why);
  if (!file) {
    log::error("Texture '" + key + "' refused: " + why);
    return nullptr;
  }
#ifdef SKYFIST_HAVE_STB_IMAGE
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds, so the copy below can step
  // four bytes per pixel.
  stbi_uc* data = stbi_load(file->string().c_str(), &w, &h, &channels, 4);
  if (!data) {
    log::error("Texture '" + key + "' could not be read: " + stbi_failure_reason());
    return nullptr;
  }
  std::shared_ptr<Texture2D> tex;
  // The constructor throws on a side outside its limits; catching it here lets the decoded data be
  // freed and null returned.
  try {
    tex = std::make_shared<Texture2D>(w, h);
  } catch (const std::invalid_argument& e) {
    stbi_image_free(data);
    log::error("Texture '" + key + "': " + e.what());
    return nullptr;
  }
  // Image files store the top row first; pixel row 0 of a texture is the bottom one.
  for (int y = 0; y < h; ++y) {
    // With h = 4, texture row 0 takes file row 3 and row 3 takes file row 0.
    const stbi_uc* row = data + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
    for (int x = 0; x < w; ++x)
      tex->pixels_[static_cast<std::size_t>(y) * w + x] = Rgba8{row[x * 4], row[x * 4 + 1], row[x * 4 + 2],
                                                                row[x * 4 + 3]};
  }
  stbi_image_free(data);
  tex->assetPath_ = key;
  tex->name_ = file->stem().string();
  cache[key] = tex;
  return tex;
#else
  log::error("Texture '" + key + "' could not be read: this build has no image reader");
  return nullptr;
#endif
}

void Texture2D::requireReadable(const char* what) const {
  if (!readable_)
    throw TextureNotReadableError(displayName() + " is not readable: " + what +
                                  " needs a readable texture (mark it readable in its import settings)");
}

// Wraps each axis on its own, then counts row by row: in a 4 x 4 Repeat texture (-1, 1) becomes
// (3, 1), index 7.
std::size_t Texture2D::wrappedIndex(int x, int y) const {
  return static_cast<std::size_t>(wrapCoord(y, height_, wrapMode_)) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(wrapCoord(x, width_, wrapMode_));
}

Rgba8 Texture2D::getPixel32(int x, int y) const {
  requireReadable("getPixel");
  return pixels_[wrappedIndex(x, y)];
}

Rgba Texture2D::getPixel(int x, int y) const { return toRgba(getPixel32(x, y)); }

void Texture2D::setPixel32(int x, int y, Rgba8 color) {
  // Comes before the bounds test, so an unreadable texture throws even for a write that would be
  // dropped.
  requireReadable("setPixel");
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;  // outside: dropped
  pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
}

void Texture2D::setPixel(int x, int y, Rgba color) { setPixel32(x, y, toRgba8(color)); }

Rgba Texture2D::getPixelBilinear(float u, float v) const {
  requireReadable("getPixelBilinear");
  // Pixel centres sit at (i + 0.5) / size.
  const float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
  // Floor, not a plain cast, keeps the blend factors in 0..1 left of the first centre. With width
  // 4 and u = 0, fx is -0.5, so x0 is -1 and tx 0.5: Repeat blends columns 3 and 0 equally, Clamp
  // gives column 0 alone.
  const float x0f = std::floor(fx), y0f = std::floor(fy);
  const float tx = fx - x0f, ty = fy - y0f;
  const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
  const Rgba a = toRgba(pixels_[wrappedIndex(x0, y0)]), b = toRgba(pixels_[wrappedIndex(x0 + 1, y0)]);
  const Rgba c = toRgba(pixels_[wrappedIndex(x0, y0 + 1)]), d = toRgba(pixels_[wrappedIndex(x0 + 1, y0 + 1)]);
  return lerpUnclamped(lerpUnclamped(a, b, tx), lerpUnclamped(c, d, tx), ty);
}

std::vector<Rgba8> Texture2D::getPixels32() const {
  requireReadable("getPixels32");
  return pixels_;
}

std::vector<Rgba> Texture2D::getPixels() const {
  requireReadable("getPixels");
  std::vector<Rgba> out;
  out.reserve(pixels_.size());
  for (Rgba8 p : pixels_) out.push_back(toRgba(p));
  return out;
}

void Texture2D::setPixels32(const std::vector<Rgba8>& pixels) {
  requireReadable("setPixels32");
  // The array must keep width * height entries, because wrappedIndex() relies on it; a wrong count
  // throws before anything is changed.
  if (pixels.size() != pixels_.size())
    throw std::invalid_argument(displayName() + ": setPixels32 got " + std::to_string(pixels.size()) +
                                " pixels, the texture has " + std::to_string(pixels_.size()));
  pixels_ = pixels;
}

void Texture2D::setPixels(const std::vector<Rgba>& colors) {
  requireReadable("setPixels");
  if (colors.size() != pixels_.size())
    throw std::invalid_argument(displayName() + ": setPixels got " + std::to_string(colors.size()) +
                                " pixels, the texture has " + std::to_string(pixels_.size()));
  for (std::size_t i = 0; i < colors.size(); ++i) pixels_[i] = toRgba8(colors[i]);
}

void Texture2D::fill(Rgba8 color) {
  requireReadable("fill");
  std::fill(pixels_.begin(), pixels_.end(), color);
}

void Texture2D::apply() {
  requireReadable("apply");
  // Raised before the hook runs, so the hook already sees the new version; it counts up even with
  // no hook installed.
  ++uploadVersion_;
  if (auto& hook = uploader()) hook(*this);
}

void Texture2D::setUploader(std::function<void(Texture2D&)> hook) { uploader() = std::move(hook); }

}  // namespace engine
