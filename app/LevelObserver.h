#pragma once
// Watches a run of the levels from outside: prints one line per level event ("frame 251
// t=5.676 s  stage advanced: ...") and per sound the game asked for ("frame 252  t=5.699 s
// sound: stage_cleared"), and makes the run's summary. Reads state, changes nothing.
// The headless runner and the browser share it, so both report a run the same way.

#include <cstdint>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "engine/loop/Engine.h"

namespace skyfist {

class LevelObserver {
 public:
  /// `quiet`: no event lines. `levels`: the run ends after this many wins (or one fail).
  LevelObserver(engine::Engine& eng, bool quiet, int levels);
  ~LevelObserver();
  LevelObserver(const LevelObserver&) = delete;
  LevelObserver& operator=(const LevelObserver&) = delete;

  /// Looks at the frame that just ran.
  void afterFrame();
  /// The run is over: the last win's count-up or a fail panel has been seen through.
  bool finished() const { return endAt_ > 0 && eng_.time().frameCount >= endAt_; }
  RunSummary summary(long long frames) const;

 private:
  void event(const std::string& what);
  void event(std::int64_t frame, double time, const std::string& what);
  void soundEvents();
  void countMembers(int& red, int& blue) const;
  std::string hash() const;

  engine::Engine& eng_;
  bool quiet_;
  int loads_ = 0;
  int stage_ = 0;
  int level_ = 0;
  int totalRed_ = 0, totalBlue_ = 0;
  bool finishSeen_ = false, winSeen_ = false, failSeen_ = false;
  std::int64_t endAt_ = 0;
  int levels_;
  int won_ = 0;
  std::vector<int> scenes_;
};

/// The summary as the one-line JSON object of --json.
std::string summaryJson(const RunSummary& s);
/// The program's static state as at its start (counters, first-start flag, scheduler lists).
void resetProgramState();

}  // namespace skyfist
