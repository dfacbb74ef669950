#pragma once
// The command line of the `skyfist` executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skyfist {

struct Options {
  bool headless = false;
  std::optional<std::string> scene;  // run this scene file instead of the levels
  std::optional<int> level;
  std::optional<std::uint32_t> seed;
  long long maxFrames = 0;            // 0 = until the run ends by itself
  std::optional<std::string> dataDir;
  bool json = false;
};

/// Parses argv. On bad arguments returns nullopt and fills `error` with a one-line message; on
/// --help fills `help` and returns nullopt with an empty error.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error, std::string& help);

/// Runs what the options ask for; returns the process exit code (0 ok, 2 bad arguments or files).
int run(const Options& options);

}  // namespace skyfist
