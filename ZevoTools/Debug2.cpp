/*
 * Filters messages through one process-wide switch before they reach the engine log. Plain
 * messages go through writeIfEnabled, while coloured ones test the switch first, so no markup is
 * built when it is off. LogOnce also shares a set of written texts with resetOnce(), and LogSlow
 * goes by game time alone.
 */
#include "ZevoTools/Debug2.h"

#include <cstdio>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/math/MathOps.h"

namespace ZevoTools {

namespace {

bool gEnabled = false;

std::unordered_set<std::string>& onceTexts() {
  static std::unordered_set<std::string> texts;
  return texts;
}

void writeIfEnabled(engine::LogLevel level, std::string_view text) {
  if (gEnabled) engine::log::write(level, text);
}

}  // namespace

void Debug2::Log(std::string_view message) { writeIfEnabled(engine::LogLevel::Info, message); }

void Debug2::Log(std::string_view message, engine::Rgba color) {
  if (gEnabled) engine::log::info(colored(message, color));
}

void Debug2::LogOnce(std::string_view message) {
  // Returning before the set is touched means a text first sent while the switch is off is still
  // written once after it is turned on.
  if (!gEnabled) return;
  if (onceTexts().emplace(message).second) engine::log::info(message);
}

void Debug2::LogBlue(std::string_view message) { Log(message, engine::Rgba::blue()); }

void Debug2::LogWarning(std::string_view message) { writeIfEnabled(engine::LogLevel::Warning, message); }

void Debug2::LogWarning(std::string_view message, engine::Rgba color) {
  if (gEnabled) engine::log::warning(colored(message, color));
}

void Debug2::LogError(std::string_view message) { writeIfEnabled(engine::LogLevel::Error, message); }

void Debug2::LogError(std::string_view message, engine::Rgba color) {
  if (gEnabled) engine::log::error(colored(message, color));
}

void Debug2::LogSlow(std::string_view message, float speed) {
  // With speed 2 the period is 4 s: time 5 wraps to 1 and stays silent, time 7 wraps to 3 and is
  // written.
  if (engine::math::wrap(engine::Time::time(), 2.0f * speed) > speed) engine::log::info(message);
}

void Debug2::setEnabled(bool enabled) { gEnabled = enabled; }

bool Debug2::enabled() { return gEnabled; }

void Debug2::resetOnce() { onceTexts().clear(); }

std::string Debug2::colored(std::string_view message, engine::Rgba color) {
  const engine::Rgba8 c = engine::toRgba8(color);
  // Eight hex digits and the terminator take 9 of these bytes.
  char hex[10];
  std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
  std::string out = "<color=#";
  out += hex;
  out += '>';
  out += message;
  out += "</color>";
  return out;
}

}  // namespace ZevoTools
