#include "app/Options.h"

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
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    help = app.help();
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return std::nullopt;
  }
  return o;
}

}  // namespace skyfist
