#pragma once
// A scene file's text parsed one top-level node at a time, so that a caller can spread the work
// over short steps (the page reads its levels ahead so during its start). The document comes
// out as the general JSON parser makes it from the whole text; a text not shaped as scene files
// are, or one the scene reader must judge itself, is not taken and goes to the scene reader whole.
//
// The general parser is the one the scene reader ends with for the levels: they hold text
// beyond ASCII, which its quick path gives up on part way.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/SceneFile.h"

namespace skyfist {

// True when `text` holds a NUL byte or nests deeper than the scene reader allows: such a file
// is left to the scene reader, which refuses it with the place named.
inline bool needsSceneReader(const std::string& text) {
  return text.find('\0') != std::string::npos || engine::scenefile::firstTooDeep(text) != std::string::npos;
}

// Where the elements of the top-level "nodes" array lie in a scene file's text: its '[' and ']'
// and each element's span. False when the text is not shaped as scene files are (an object
// whose one "nodes" member is an array of objects, separated by single commas).
inline bool nodeSlices(const std::string& t, std::size_t& open, std::size_t& close,
                       std::vector<std::pair<std::size_t, std::size_t>>& slices) {
  const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  std::size_t i = 0;
  while (i < t.size() && space(t[i])) ++i;
  if (i == t.size() || t[i] != '{') return false;
  int depth = 0;
  bool inNodes = false, found = false, expectElement = true, afterComma = false;
  std::string key;
  std::size_t element = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '"') {
      if (inNodes && depth == 2) return false;  // a string among the nodes
      std::size_t j = i + 1;
      for (; j < t.size() && t[j] != '"'; ++j)
        if (t[j] == '\\') ++j;
      if (j >= t.size()) return false;
      if (depth == 1) {
        std::size_t k = j + 1;
        while (k < t.size() && space(t[k])) ++k;
        if (k < t.size() && t[k] == ':') key.assign(t, i + 1, j - i - 1);
      }
      i = j;
    } else if (c == '{' || c == '[') {
      if (inNodes && depth == 2) {
        if (c != '{' || !expectElement) return false;
        element = i;
      }
      ++depth;
      if (depth == 2 && c == '[' && key == "nodes") {
        if (found) return false;
        found = inNodes = true;
        expectElement = true;
        afterComma = false;
        open = i;
      }
    } else if (c == '}' || c == ']') {
      --depth;
      if (inNodes && depth == 2) {
        slices.emplace_back(element, i + 1);
        expectElement = afterComma = false;
      } else if (inNodes && depth == 1) {
        if (afterComma) return false;  // a trailing comma
        close = i;
        inNodes = false;
      }
    } else if (inNodes && depth == 2 && !space(c)) {
      if (c != ',' || expectElement) return false;
      expectElement = afterComma = true;
    }
  }
  return found && depth == 0;
}

class SlicedSceneText {
 public:
  /// Takes the text and parses all of it but the nodes; false (nothing taken) when the text goes
  /// to the scene reader whole. Throws the parser's error for a broken text.
  bool begin(std::string text) {
    std::size_t open = 0, close = 0;
    std::vector<std::pair<std::size_t, std::size_t>> slices;
    if (needsSceneReader(text) || !nodeSlices(text, open, close, slices)) return false;
    doc_ = engine::Json::parse(text.substr(0, open + 1) + text.substr(close));
    text_ = std::move(text);
    slices_ = std::move(slices);
    next_ = 0;
    return true;
  }
  /// Parses the next node; false once none is left. Throws the parser's error for a broken node.
  bool parseNext() {
    if (next_ >= slices_.size()) return false;
    const auto [from, to] = slices_[next_++];
    doc_["nodes"].push_back(engine::Json::parse(text_.data() + from, text_.data() + to));
    return true;
  }
  /// The document, once parseNext() said no node is left.
  engine::Json take() {
    text_.clear();
    return std::move(doc_);
  }

 private:
  std::string text_;
  std::vector<std::pair<std::size_t, std::size_t>> slices_;
  std::size_t next_ = 0;
  engine::Json doc_;
};

}  // namespace skyfist
