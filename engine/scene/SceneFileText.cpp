// The text writer of scene files: short values on one line, larger ones indented.

#include "engine/scene/SceneFileText.h"

#include <string>

namespace engine::scenefile::detail {
namespace {

// Text for people and for a quick load: a value whose one-line form fits in kTextWidth columns
// stays on one line ("position": [0, 1.5, 0]), larger ones open up with two-space indents. Deep
// pretty-printing of every number made most of a level file indentation.
constexpr std::size_t kTextWidth = 100;

// Appends the one-line form of `j`; false (with `out` cut short) once it passes `limit` bytes.
bool writeOneLine(const Json& j, std::string& out, std::size_t limit) {
  if (j.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      out += Json(it.key()).dump();
      out += ": ";
      if (out.size() > limit || !writeOneLine(it.value(), out, limit)) return false;
    }
    out += '}';
  } else if (j.is_array()) {
    out += '[';
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (i) out += ", ";
      if (out.size() > limit || !writeOneLine(j[i], out, limit)) return false;
    }
    out += ']';
  } else {
    out += j.dump();
  }
  return out.size() <= limit;
}

}  // namespace

// `column` is where the value starts on its line; `indent` the indent of that line.
void writeText(const Json& j, std::size_t indent, std::string& out, std::size_t column) {
  const std::size_t start = out.size();
  if (column < kTextWidth && writeOneLine(j, out, start + (kTextWidth - column))) return;
  out.resize(start);
  if (!(j.is_object() || j.is_array()) || j.empty()) {
    out += j.dump();
    return;
  }
  const std::string pad(indent + 2, ' ');
  out += j.is_object() ? "{\n" : "[\n";
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += pad;
    std::size_t col = pad.size();
    if (j.is_object()) {
      std::string key = Json(it.key()).dump() + ": ";
      out += key;
      col += key.size();
    }
    writeText(*it, indent + 2, out, col);
  }
  out += '\n';
  out.append(indent, ' ');
  out += j.is_object() ? '}' : ']';
}

}  // namespace engine::scenefile::detail
