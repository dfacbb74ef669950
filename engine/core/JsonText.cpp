/*
 * Walks a JSON value recursively and appends its text to one string: containers are laid out here,
 * while each leaf goes to appendJsonScalar. That tries the shortest float text first and falls
 * back to the library's dump unless the text parses back to the same double.
 */
#include "engine/core/JsonText.h"

#include <cmath>

#include "engine/core/CharConv.h"

namespace engine {
namespace {

void appendValue(const nlohmann::json& j, std::string& out, int indent, int level, bool replace) {
  const bool object = j.is_object();
  if (!(object || j.is_array())) {
    appendJsonScalar(j, out, replace);
    return;
  }
  if (j.empty()) {
    out += object ? "{}" : "[]";
    return;
  }
  out += object ? '{' : '[';
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!first) out += ',';
    first = false;
    if (indent >= 0) {
      out += '\n';
      // With indent 2, members of the outermost container (level 0) get 2 spaces and its closing
      // bracket gets none.
      out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(level + 1), ' ');
    }
    if (object) {
      // Dumping the key as a JSON string adds its quotes and escapes.
      out += nlohmann::json(it.key()).dump(
          -1, ' ', false, replace ? nlohmann::json::error_handler_t::replace : nlohmann::json::error_handler_t::strict);
      out += indent >= 0 ? ": " : ":";
    }
    appendValue(*it, out, indent, level + 1, replace);
  }
  if (indent >= 0) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(level), ' ');
  }
  out += object ? '}' : ']';
}

}  // namespace

void appendJsonScalar(const nlohmann::json& j, std::string& out, bool replace) {
  if (j.is_number_float()) {
    const double d = j.get<double>();
    const float f = static_cast<float>(d);
    if (std::isfinite(f)) {
      char text[40];
      // The two bytes held back are room for the ".0" added below.
      const auto written = floatToChars(text, text + sizeof text - 2, f);
      double back = 0;
      // 0.1 passes as "0.1", but 16777217.0 rounds to the float 16777216 and goes to dump. The
      // sign is tested separately because -0.0 equals 0.0.
      if (written.ec == std::errc() && floatFromChars(text, written.ptr, back).ec == std::errc() && back == d &&
          std::signbit(back) == std::signbit(d)) {
        char* end = written.ptr;
        // "1" would read back as an integer: a float keeps its point.
        bool integral = true;
        for (const char* p = text; p != end; ++p) integral = integral && ((*p >= '0' && *p <= '9') || *p == '-');
        if (integral) {
          *end++ = '.';
          *end++ = '0';
        }
        out.append(text, end);
        return;
      }
    }
  }
  out += j.dump(-1, ' ', false,
                replace ? nlohmann::json::error_handler_t::replace : nlohmann::json::error_handler_t::strict);
}

std::string jsonText(const nlohmann::json& j, int indent, bool replace) {
  std::string out;
  appendValue(j, out, indent, 0, replace);
  return out;
}

}  // namespace engine
