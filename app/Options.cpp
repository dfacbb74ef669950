#include "app/Options.h"

#include <cstdio>

#include <CLI/CLI.hpp>

namespace skyfist {
namespace {

const CLI::Validator kNotNegative(
    [](std::string& v) { return !v.empty() && v[0] == '-' ? std::string("must not be negative") : std::string(); }, "NOT NEGATIVE");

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
  app.add_flag("--json", o.json, "Print the summary as one JSON object");
  app.add_flag("--autoplay{careful}", o.autoplay, "Let the autoplayer tap: careful (the default) or reckless")
      ->check(CLI::IsMember({"careful", "reckless"}));
  app.add_option("--levels", o.levels, "With --autoplay: win this many levels in a row, pressing NEXT")->check(CLI::Range(1, 1000));
  auto* replay = app.add_option("--replay", o.replay, "Replay the taps recorded in this file");
  app.add_option("--record", o.record, "Write the run's taps to this file");
  replay->excludes("--autoplay");
  app.add_option("--screenshot", o.screenshot, "Render offscreen to this PNG file and stop");
  app.add_option("--at-frame", o.atFrame, "The frame the screenshot shows")->check(kNotNegative);
  std::string size;
  app.add_option("--size", size, "Window or picture size, WxH (default 540x960)");
  app.add_option("--bench-frames", o.benchFrames, "Print median and p99 frame times over this many frames")->check(kNotNegative);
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
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 16 || h < 16 || w > 8192 || h > 8192) {
      error = "--size: expected WxH with 16..8192 pixels per side, got \"" + size + "\"";
      return std::nullopt;
    }
    o.width = w;
    o.height = h;
  }
  return o;
}

}  // namespace skyfist
