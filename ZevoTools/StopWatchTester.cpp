/*
 * Times repeated calls of a callback on the steady clock and turns the total into a line of text.
 * Both Test overloads measure, format, log the line and then return it; the named one finishes and
 * logs the first callback before it starts the second.
 */
#include "ZevoTools/StopWatchTester.h"

#include <chrono>

#include "ZevoTools/Debug2.h"

namespace ZevoTools {

std::int64_t StopWatchTester::elapsedMilliseconds(const Callback& a, std::int64_t iteration) {
  const auto begin = std::chrono::steady_clock::now();
  for (std::int64_t i = 0; i < iteration; ++i) a();
  const auto end = std::chrono::steady_clock::now();
  // The cast truncates: 1.9 ms gives 1, and a total under one millisecond gives 0, so short
  // callbacks need many iterations.
  return std::chrono::duration_cast<std::chrono::milliseconds>(end - begin).count();
}

std::string StopWatchTester::formatMilliseconds(std::int64_t milliseconds) {
  return " " + std::to_string(milliseconds) + ".000";
}

std::pair<std::string, std::string> StopWatchTester::Test(std::string_view aName, const Callback& a,
                                                          std::string_view bName, const Callback& b,
                                                          std::int64_t iteration) {
  std::string first = std::string(aName) + " " + formatMilliseconds(elapsedMilliseconds(a, iteration));
  Debug2::Log(first);
  std::string second = std::string(bName) + " " + formatMilliseconds(elapsedMilliseconds(b, iteration));
  Debug2::Log(second);
  return {std::move(first), std::move(second)};
}

std::string StopWatchTester::Test(const Callback& a, std::int64_t iteration) {
  std::string line = " " + formatMilliseconds(elapsedMilliseconds(a, iteration));
  Debug2::Log(line);
  return line;
}

}  // namespace ZevoTools
