#pragma once
// Runs without a window: the real frame loop on the virtual clock (exact and repeatable), no
// drawing, no sound.
//
//   runLevelsHeadless  the levels, with taps from the autoplayer or a tap log, one line per level
//                      event and a summary at the end (--headless);
//   runSceneHeadless   any one scene file (--scene with --headless, or without a display).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/loop/Engine.h"

namespace engine {
class Engine;
}

namespace skyfist {

struct RunSummary {
  int level = 0;                      // the saved 0-based level played
  int scene = -1;                     // its build index
  std::string result = "unfinished";  // "won", "failed" or "unfinished"
  int stagesCleared = 0;
  int stages = 0;
  int redKills = 0, blueKills = 0;                  // the level's counters, as the win panel shows them
  int redMembersKilled = 0, blueMembersKilled = 0;  // members
  int score = 0;
  int coins = 0;
  long long frames = 0;
  double gameSeconds = 0;
  std::string stateHash;
  int levelsWon = 0;
  std::vector<int> scenesLoaded;  // build indices, in load order (the first start loads twice)
};

/// The five level scenes, build indices 0-4, under the assets folder.
std::string levelSceneFile(int buildIndex);

/// Registers every component type a scene file may name: the game's and the engine demo's. Every
/// way of running calls it, so that a scene that runs in one runs in all.
void registerSceneComponents();

/// What a scene that did not load says, naming its file: "the scene F could not be loaded:
/// /nodes/3: unknown member \"x\"". Every way of running ends with it (exit 2) when a scene the
/// game needs, at the start or later, does not load.
std::string sceneLoadProblem(const engine::Engine::LoadFailure& failure);

/// Runs the levels headless as the options say; prints events and the summary. Exit code.
int runLevelsHeadless(const Options& options);
/// Runs one frame of a headless run; a test or benchmark may wrap the call to look at each frame.
using FrameRunner = std::function<void(engine::Engine&)>;

/// The same run, returning the summary; on bad files or arguments nullopt and `error`.
std::optional<RunSummary> playHeadless(const Options& options, std::string& error, const FrameRunner& runFrame = {});
/// Runs one scene file headless (--scene): the engine demo, or any scene a designer wants to try.
int runSceneHeadless(const Options& options);

}  // namespace skyfist
