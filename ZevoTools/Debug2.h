#pragma once
// The toolkit's logging facade. The toolkit reports through it, and in the game it writes
// nothing: turning it on (setEnabled) is a development switch, off by default.
//
// When on, Log/LogBlue write info lines, LogWarning warning lines and LogError error lines; a
// colour, when given, wraps the message in the label markup <color=#rrggbbaa>...</color>;
// LogOnce writes a given text the first time only. LogSlow ignores the switch: it writes to the
// engine log whenever it is due.

#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace ZevoTools {

class Debug2 {
 public:
  static void Log(std::string_view message);                             ///< info line
  static void Log(std::string_view message, engine::Rgba color);         ///< info line in a colour
  static void LogOnce(std::string_view message);                         ///< info line, first time only
  static void LogBlue(std::string_view message);                         ///< info line in blue
  static void LogWarning(std::string_view message);                      ///< warning line
  static void LogWarning(std::string_view message, engine::Rgba color);  ///< warning line in a colour
  static void LogError(std::string_view message);                        ///< error line
  static void LogError(std::string_view message, engine::Rgba color);    ///< error line in a colour
  /// Writes the message to the engine log while wrap(game time, 2 * speed) > speed: on every call
  /// in the second half of each period of 2 * speed seconds.
  static void LogSlow(std::string_view message, float speed);

  /// Turns the facade's output on or off (off in the game).
  static void setEnabled(bool enabled);
  /// Whether the facade writes.
  static bool enabled();
  /// Forgets which texts LogOnce has written.
  static void resetOnce();

  /// The message wrapped in colour markup: <color=#rrggbbaa>message</color>.
  static std::string colored(std::string_view message, engine::Rgba color);
};

}  // namespace ZevoTools
