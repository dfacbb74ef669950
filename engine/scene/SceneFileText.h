#pragma once
// Private to the scene file code: the text writer that saveFile uses (SceneFileText.cpp).

#include <cstddef>
#include <string>

#include "engine/scene/SceneFile.h"

namespace engine::scenefile::detail {

/// Appends `j` as scene file text. `column` is where the value starts on its line; `indent` the
/// indent of that line.
void writeText(const Json& j, std::size_t indent, std::string& out, std::size_t column = 0);

}  // namespace engine::scenefile::detail
