#include "render/PngWrite.h"

#include <stb/stb_image_write.h>

#include "engine/device/FileWrite.h"

namespace render {

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
              std::string& error) {
  if (width < 1 || height < 1 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    error = "no picture to write";
    return false;
  }
  // Encoded in memory, then saved through a temporary and a rename: a full disk keeps the
  // picture that was there.
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    error = "cannot encode the picture for " + path;
    return false;
  }
  std::string problem;
  if (!engine::files::replaceFile(path, png, problem, /*syncTheFolder=*/false)) {
    error = "cannot write " + path + ": " + problem;
    return false;
  }
  return true;
}

}  // namespace render
