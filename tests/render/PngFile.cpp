/*
 * Decodes an image into a Picture, forcing four channels whatever the file holds, and copies the
 * pixels before freeing stb's buffer.
 */
#include "render/PngFile.h"

#include <stb/stb_image.h>

namespace rendertest {

Picture readPng(const std::string& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (!data) {
    p.width = p.height = 0;
    return p;
  }
  p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
  stbi_image_free(data);
  return p;
}

}  // namespace rendertest
