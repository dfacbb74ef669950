#pragma once
// Reads a PNG into the test's picture type (through the packaged image library).

#include <string>

#include "render/OffscreenScene.h"

namespace rendertest {

/// The picture in `path`, or an empty one (width 0) when it cannot be read.
Picture readPng(const std::string& path);

}  // namespace rendertest
