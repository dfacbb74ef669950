#pragma once
// Level 1 played headless as the runner plays it, counting the heap allocations of every frame:
// idle (no taps) or replaying the careful autoplayer's recorded taps. Needs the program's
// counting allocator (CountingAllocator.h).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/HeadlessRun.h"
#include "engine/loop/Engine.h"
#include "game/ObjectFlow/ObjectFlow.h"
#include "game/StageManager.h"
#include "tests/support/CountingAllocator.h"

namespace allocs {

struct FrameCounts {
  std::vector<std::uint64_t> allocations;  // per frame, in frame order
  std::vector<double> gameTime;            // game time at the end of each frame
  // Whether the frame was part of one of the level's one-off moments: the reward flight (from
  // the box opening until the last object is home: the pool is made and filled, the box's pieces
  // fall) or the level's end (gates, seats, panels). They may allocate the first time.
  std::vector<bool> oneOff;
  skyfist::RunSummary summary;
  std::string error;

  /// Frames whose game time has passed `seconds`, and their allocations.
  std::uint64_t framesAfter(double seconds) const {
    std::uint64_t n = 0;
    for (double t : gameTime) n += t > seconds;
    return n;
  }
  std::uint64_t allocationsAfter(double seconds) const {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < gameTime.size(); ++i)
      if (gameTime[i] > seconds) n += allocations[i];
    return n;
  }
  /// The same, leaving out the frames of one-off moments.
  std::uint64_t steadyFramesAfter(double seconds) const {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < gameTime.size(); ++i) n += gameTime[i] > seconds && !oneOff[i];
    return n;
  }
  std::uint64_t steadyAllocationsAfter(double seconds) const {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < gameTime.size(); ++i)
      if (gameTime[i] > seconds && !oneOff[i]) n += allocations[i];
    return n;
  }
  /// "frame:allocations" of every frame after `seconds` that allocated (for a failure message).
  std::string allocatingFramesAfter(double seconds) const {
    std::string list;
    for (std::size_t i = 0; i < gameTime.size(); ++i)
      if (gameTime[i] > seconds && allocations[i] > 0)
        list += (list.empty() ? "" : " ") + std::to_string(i + 1) + ":" + std::to_string(allocations[i]) +
                (oneOff[i] ? "(one-off)" : "");
    return list;
  }
  /// The first frame after `seconds` that allocated, or -1.
  long long firstAllocatingFrameAfter(double seconds) const {
    for (std::size_t i = 0; i < gameTime.size(); ++i)
      if (gameTime[i] > seconds && allocations[i] > 0) return static_cast<long long>(i) + 1;
    return -1;
  }
};

/// Stacks (SKYFIST_ALLOC_TRACE=1) are printed for frames from this game time on.
inline double traceAfterSeconds = 1.0;

/// A reward flight in the air, or the level over.
inline bool inOneOff() {
  const skyfist::ObjectFlow* flow = skyfist::ObjectFlow::instance.tryGet();
  const skyfist::StageManager* stages = skyfist::StageManager::instance.tryGet();
  return (flow && !flow->flowObjects.empty()) || (stages && stages->win);
}

/// Plays level 1 with the options given (level, taps...) and counts each frame's allocations.
inline FrameCounts countFrames(skyfist::Options o) {
  o.headless = true;
  o.json = true;
  FrameCounts out;
  out.allocations.reserve(1 << 16);
  out.gameTime.reserve(1 << 16);
  out.oneOff.reserve(1 << 16);
  std::string error;
  const char* trace = std::getenv("SKYFIST_ALLOC_TRACE");
  const bool tracing = trace && trace[0] == '1';
  auto summary = skyfist::playHeadless(o, error, [&](engine::Engine& eng) {
    setTraceWanted(eng.time().time >= traceAfterSeconds);
    if (tracing) std::fprintf(stderr, "-- frame %zu\n", out.allocations.size() + 1);  // to pair stacks with frames
    const bool before = inOneOff();
    Counting counting;
    eng.frame();
    const std::uint64_t n = counting.count();
    out.allocations.push_back(n);
    out.gameTime.push_back(eng.time().time);
    out.oneOff.push_back(before || inOneOff());
  });
  if (summary) out.summary = *summary;
  else out.error = error;
  return out;
}

/// Level 1 with no tap: the crowds walk and patrol, nothing is punched.
inline FrameCounts countIdleFrames(long long frames) {
  skyfist::Options o;
  o.level = 0;
  o.maxFrames = frames;
  return countFrames(o);
}

/// Level 1 won by the careful autoplayer, recorded, then the recording replayed and counted.
inline FrameCounts countReplayedFrames() {
  const std::filesystem::path taps = std::filesystem::temp_directory_path() /
                                     ("skyfist-alloc-taps-" + std::to_string(::getpid()) + ".json");
  skyfist::Options record;
  record.headless = true;
  record.json = true;
  record.level = 0;
  record.autoplay = "careful";
  record.record = taps.string();
  std::string error;
  if (!skyfist::playHeadless(record, error)) {
    FrameCounts failed;
    failed.error = error;
    return failed;
  }
  skyfist::Options replay;
  replay.level = 0;
  replay.replay = taps.string();
  FrameCounts out = countFrames(replay);
  std::error_code ec;
  std::filesystem::remove(taps, ec);
  return out;
}

}  // namespace allocs
