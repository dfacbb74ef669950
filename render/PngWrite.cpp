/*
 * Hands a pixel buffer to stb only when it holds exactly width times height times 4 bytes, so a 2
 * by 2 picture needs 16.
 */
#include "render/PngWrite.h"

#include <stb/stb_image_write.h>

namespace render {

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba, std::string& error) {
  if (width < 1 || height < 1 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    error = "no picture to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace render
