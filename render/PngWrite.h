#pragma once
// Pictures to files: what the renderer read back (screenshots, test pictures) written as PNG.

#include <string>
#include <vector>

namespace render {

/// Writes RGBA8 pixels (top row first) as a PNG. False with the reason in `error`.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
              std::string& error);

}  // namespace render
