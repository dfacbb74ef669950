#pragma once
// The command line of the `skyfist` executable.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace skyfist {

struct Options {
  bool headless = false;
  std::optional<std::string> scene;  // run this scene file instead of the levels
  std::optional<int> level;
  std::optional<std::uint32_t> seed;
  long long maxFrames = 0;  // 0 = until the run ends by itself
  std::optional<std::string> dataDir;
  std::optional<std::string> assetsDir;  // the game's assets (default: share/skyfist beside bin/)
  bool json = false;
  bool verbose = false;               // the engine log on the console too, not only in its file
  std::string autoplay;               // "", "careful" or "reckless"
  int levels = 1;                     // levels to win in a row (the autoplayer presses NEXT)
  std::optional<std::string> replay;  // replay taps from this file
  std::optional<std::string> record;  // write the run's taps to this file
  // The window and pictures.
  std::optional<std::string> screenshot;  // render offscreen to this PNG and stop
  long long atFrame = 0;                  // the frame the screenshot shows (0: when the run ends)
  int width = 540, height = 960;          // window / picture size in pixels (--size WxH)
  long long benchFrames = 0;              // print median and p99 frame times over this many frames
  // Level designer's tools.
  bool watch = false;      // reload the scene when its file changes on disk
  bool inspector = false;  // open the inspector at the start (offscreen pictures show it)
};

/// Parses argv. On bad arguments returns nullopt and fills `error` with a one-line message; on
/// --help fills `help` and returns nullopt with an empty error.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error, std::string& help);

/// The executable's whole command line: the `validate` and `build-levels` tools, --help, or the
/// options handed to `play`; a bad argument is one line on stderr and exit code 2.
int runCommandLine(int argc, char** argv, const std::function<int(const Options&)>& play);

}  // namespace skyfist
