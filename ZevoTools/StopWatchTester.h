#pragma once
// Times callables with a millisecond stopwatch, for quick comparisons during development.
// The formatted lines are returned and passed to Debug2::Log (which is silent in the game).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace ZevoTools {

class StopWatchTester {
 public:
  using Callback = std::function<void()>;

  /// Calls `a` then `b` `iteration` times each; returns their lines "<name>  <ms>.000".
  static std::pair<std::string, std::string> Test(std::string_view aName, const Callback& a, std::string_view bName,
                                                  const Callback& b, std::int64_t iteration);
  /// Calls `a` `iteration` times; returns the line "  <ms>.000".
  static std::string Test(const Callback& a, std::int64_t iteration);

  /// Whole milliseconds spent calling `a` `iteration` times.
  static std::int64_t elapsedMilliseconds(const Callback& a, std::int64_t iteration);
  /// " <ms>.000": whole milliseconds in the format " 0.000".
  static std::string formatMilliseconds(std::int64_t milliseconds);
};

}  // namespace ZevoTools
