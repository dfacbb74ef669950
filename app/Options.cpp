/*
 * Turns the command line into options and hands them to the caller's play function, whose result
 * becomes the exit code. Two tool commands are picked out by their first word before option
 * parsing. Parsing reports through two strings: a filled help text means a normal exit with 0,
 * otherwise the error is printed and the code is 2. Sizes and the data folder are checked after
 * the library has parsed the rest, so play never starts with a refused value.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "app/DataFolder.h"
#include "tools/level/LevelBuilder.h"
#include "tools/level/SceneValidator.h"

namespace skyfist {
namespace {

// Looks at the argument's text, so a leading minus is refused whatever follows it, even "-0". The
// returned string is the error message, and an empty one means accepted.
const CLI::Validator kNotNegative(
    [](std::string& v) { return !v.empty() && v[0] == '-' ? std::string("must not be negative") : std::string(); },
    "NOT NEGATIVE");

// "WxH" with each side 16..8192. Read digit by digit: a side of any length is refused, never
// overflowed.
bool parseSize(const std::string& text, int& w, int& h) {
  // p is shared with the lambda and moves on only after a number was read: for "540x960" it stops
  // at the x, is stepped past it, and must then reach the end. Trailing text as in "540x960px" is
  // therefore refused.
  const char* p = text.data();
  const char* end = p + text.size();
  auto side = [&](int& out) {
    const auto r = std::from_chars(p, end, out);
    // The error code is tested first: for an empty side, as in "540x", from_chars fails and *p is
    // not read. It accepts a minus sign itself, hence the test for one.
    if (r.ec != std::errc() || r.ptr == p || *p == '-' || *p == '+') return false;
    p = r.ptr;
    return out >= 16 && out <= 8192;
  };
  if (!side(w) || p == end || (*p != 'x' && *p != 'X')) return false;
  ++p;
  return side(h) && p == end;
}

}  // namespace

std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error, std::string& help) {
  Options o;
  CLI::App app{"Skyfist: tap the floor, the nearer hand punches."};
  app.add_flag("--headless", o.headless, "Run without a window, on the virtual clock");
  app.add_option("--scene", o.scene, "Run this scene file (relative to the assets folder or absolute)");
  app.add_option("--level", o.level, "Set the saved level (0-based) before the start")->check(kNotNegative);
  app.add_option("--seed", o.seed, "Seed of the random generator");
  app.add_option("--max-frames", o.maxFrames, "Stop after this many frames")->check(kNotNegative);
  app.add_option("--data-dir", o.dataDir, "Folder for saved data (default: the user's data folder)");
  app.add_option("--assets-dir", o.assetsDir,
                 "Folder of the game's assets (default: share/skyfist beside the program's folder)");
  app.add_flag("--json", o.json, "Print the summary as one JSON object");
  app.add_flag("--verbose", o.verbose, "Also show the engine log on the console (it always goes to the log file)");
  // The braces give the value a bare --autoplay stores; another mode is written as
  // --autoplay=reckless.
  app.add_flag("--autoplay{careful}", o.autoplay, "Let the autoplayer tap: careful (the default) or reckless")
      ->check(CLI::IsMember({"careful", "reckless"}));
  app.add_option("--levels", o.levels, "With --autoplay: win this many levels in a row, pressing NEXT")
      ->check(CLI::Range(1, 1000));
  auto* replay = app.add_option("--replay", o.replay, "Replay the taps recorded in this file");
  app.add_option("--record", o.record, "Write the run's taps to this file");
  // The option is looked up by name, so --autoplay must be added before this line.
  replay->excludes("--autoplay");
  app.add_option("--screenshot", o.screenshot, "Render offscreen to this PNG file and stop");
  app.add_option("--at-frame", o.atFrame, "The frame the screenshot shows")->check(kNotNegative);
  std::string size;
  app.add_option("--size", size, "Window or picture size, WxH (default 540x960)");
  app.add_option("--bench-frames", o.benchFrames, "Print median and p99 frame times over this many frames")
      ->check(kNotNegative);
  app.add_flag("--watch", o.watch, "Reload the scene when its file changes on disk");
  app.add_flag("--inspector", o.inspector, "Open the inspector at the start (F1 toggles it in the window)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    help = app.help();
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return std::nullopt;
  }
  if (!size.empty()) {
    // Parsed into locals because parseSize may write a side before it fails; the options change
    // only on success.
    int w = 0, h = 0;
    if (!parseSize(size, w, h)) {
      error = "--size: expected WxH with 16..8192 pixels per side, got \"" + size + "\"";
      return std::nullopt;
    }
    o.width = w;
    o.height = h;
  }
  if (o.dataDir) {
    // Checked here so that a bad folder ends the program with a message before a run begins.
    if (auto problem = dataFolderProblem(*o.dataDir)) {
      error = "--data-dir: " + *problem;
      return std::nullopt;
    }
  }
  return o;
}

int runCommandLine(int argc, char** argv, const std::function<int(const Options&)>& play) {
  // Everything after the word is passed on as the list of files, which is empty when none is
  // named.
  if (argc >= 2 && std::string(argv[1]) == "validate") return validateFiles({argv + 2, argv + argc});
  if (argc >= 2 && std::string(argv[1]) == "build-levels") return buildLevels(argc >= 3 ? argv[2] : "");
  std::string error, help;
  auto options = parseOptions(argc, argv, error, help);
  if (!options) {
    if (!help.empty()) {
      std::printf("%s", help.c_str());
      return 0;
    }
    std::fprintf(stderr, "skyfist: %s\n", error.c_str());
    return 2;
  }
  return play(*options);
}

}  // namespace skyfist
