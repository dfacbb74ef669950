// Reading scene file text into a document: the quick reader for plain JSON, and the general
// parser behind it, which words every error.

#include "engine/scene/SceneFile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/CharConv.h"

namespace engine::scenefile {
namespace {

// A quick reader for the plain JSON that scene files are made of. It builds the same document
// the general parser would, and gives up (returns false) on anything it does not handle itself:
// every error, \u escapes, bytes outside ASCII, numbers out of range, repeated keys, deep
// nesting. The caller then runs the general parser, which decides and words any error, so the
// accepted language and the messages are those of the general parser.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool read(Json& out) {
    skipSpace();
    if (!value(out, 0)) return false;
    skipSpace();
    return p_ == end_;
  }

 private:
  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': out = true; return literal("true");
      case 'f': out = false; return literal("false");
      case 'n': out = nullptr; return literal("null");
      default: return number(out);
    }
  }

  bool object(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++p_;  // '{'
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    skipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      skipSpace();
      if (p_ == end_ || *p_ != '"') return false;
      std::string key;
      if (!string(key)) return false;
      skipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      skipSpace();
      Json v;
      if (!value(v, depth)) return false;
      const std::size_t before = members.size();
      members.emplace_hint(members.end(), std::move(key), std::move(v));  // written sorted: O(1)
      if (members.size() == before) return false;                         // a repeated key
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != '}') return false;
      ++p_;
      return true;
    }
  }

  bool array(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++p_;  // '['
    out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    skipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      skipSpace();
      items.emplace_back();
      if (!value(items.back(), depth)) return false;
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != ']') return false;
      ++p_;
      return true;
    }
  }

  bool string(std::string& out) {
    ++p_;  // '"'
    const char* run = p_;
    for (;;) {
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c < 0x20 || c >= 0x80) return false;
      if (c != '\\') {
        ++p_;
        continue;
      }
      out.append(run, p_);
      if (++p_ == end_) return false;
      switch (*p_) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;  // \u and malformed escapes
      }
      run = ++p_;
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // JSON's number grammar; integers become signed (negative) or unsigned values, others doubles.
  bool number(Json& out) {
    const char* start = p_;
    if (*p_ == '-') ++p_;
    if (p_ == end_ || !digit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (integer && *start == '-') {
      std::int64_t v = 0;
      auto r = std::from_chars(start, p_, v);
      if (r.ec != std::errc() || r.ptr != p_) return false;
      out = v;
    } else if (integer) {
      std::uint64_t v = 0;
      auto r = std::from_chars(start, p_, v);
      if (r.ec != std::errc() || r.ptr != p_) return false;
      out = v;
    } else {
      double v = 0;
      auto r = floatFromChars(start, p_, v);
      if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(v)) return false;
      out = v;
    }
    return true;
  }

  const char* p_;
  const char* end_;
};

// "line L, column C" of the byte at `offset` (0-based).
std::string lineAndColumn(const std::string& text, std::size_t offset) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

std::size_t firstTooDeep(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

bool quickParse(std::string_view text, Json& out) { return QuickReader(text).read(out); }

Json parse(const std::string& text, const std::string& fileName) {
  // The general parser takes a NUL byte for the end of the text, the quick reader and the depth
  // check do not: refused here, so that every reader sees the same text.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
    throw SceneFileError(fileName, lineAndColumn(text, nul), "a NUL byte, which JSON text cannot hold");
  {
    Json quick;
    if (QuickReader(text).read(quick)) return quick;
  }
  // The general parser reads any depth, but what comes after (messages, loading, writing the
  // scene back) recurses once per level: a deeper document is refused here.
  if (const std::size_t deep = firstTooDeep(text); deep != std::string::npos)
    throw SceneFileError(fileName, lineAndColumn(text, deep),
                         "the document is nested deeper than " + std::to_string(kMaxDepth) + " levels");
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    auto pos = what.find("syntax error");
    throw SceneFileError(fileName, lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0),
                         "JSON " + (pos != std::string::npos ? what.substr(pos) : what));
  } catch (const Json::exception& e) {
    // A number too large for a double, and the like: refused as a bad file, not a crash.
    throw SceneFileError(fileName, "", std::string("JSON: ") + e.what());
  }
}

}  // namespace engine::scenefile
