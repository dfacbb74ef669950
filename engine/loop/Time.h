#pragma once
// The clocks of a run. Frame time is scaled seconds since the previous frame; game time is
// scaled seconds since the start; real time is unscaled seconds since the start.
//
// An interactive run reads the wall clock. A headless run uses a virtual clock: every frame
// advances real time by exactly 1 / target frame rate, so headless runs are exact and repeatable.

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

/// A clock within this many seconds of a deadline has reached it. The clocks sum frame times,
/// and the sum of 30 frames of 1/60 s falls a hair short of 0.5: without the margin a wait of
/// 0.5 s would come a frame late. Far below any frame's length.
inline constexpr double kDeadlineTolerance = 1e-6;

/// Where frame durations come from.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  /// Seconds of real time since the previous frame; `targetFrameRate` is the rate in force.
  virtual double nextFrameSeconds(int targetFrameRate) = 0;
};

/// Advances by exactly 1 / target frame rate per frame.
class VirtualClock final : public FrameClock {
 public:
  /// 1 / targetFrameRate seconds (1 / 60 for a rate of 0 or less).
  double nextFrameSeconds(int targetFrameRate) override { return 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60); }
};

/// Reads the steady wall clock.
class WallClock final : public FrameClock {
 public:
  /// Seconds of wall clock since the previous call (0 the first time).
  double nextFrameSeconds(int) override {
    auto now = std::chrono::steady_clock::now();
    double dt = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
    started_ = true;
    last_ = now;
    return dt;
  }

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point last_{};
};

/// The time state of the running engine. Game code reads it through the static Time facade.
struct TimeState {
  float deltaTime = 0;  // scaled seconds of this frame (0 on the first frame)
  float unscaledDeltaTime = 0;
  double time = 0;          // game time
  double unscaledTime = 0;  // real time
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;          // 50 Hz
  float maximumDeltaTime = 1.0f / 3.0f;  // longest frame the fixed steps catch up on
  int targetFrameRate = 60;
  std::int64_t frameCount = 0;  // frames begun so far; the first frame is frame 1
  bool inFixedStep = false;
  double fixedTime = 0;  // game time of the current / last fixed step
};

/// Static read-out of the running engine's clocks.
class Time {
 public:
  static float deltaTime();  ///< scaled frame time (fixed step length inside fixed hooks)
  /// Real seconds of this frame.
  static float unscaledDeltaTime();
  static float time();  ///< game time, seconds since the start
  /// Game time in double precision (the fixed time inside fixed hooks).
  static double timeAsDouble();
  static float unscaledTime();  ///< real time, seconds since the start
  /// Real time, seconds since the start.
  static float realtimeSinceStartup() { return unscaledTime(); }
  /// The factor from real to game time.
  static float timeScale();
  static void setTimeScale(float scale);  ///< negative or NaN scales are refused
  /// Seconds of one fixed step.
  static float fixedDeltaTime();
  /// Sets the fixed step (positive and finite only).
  static void setFixedDeltaTime(float seconds);
  /// The frame rate asked for (the headless clock runs at it).
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);  ///< <= 0 means "as fast as possible" (60 headless)
  /// Frames begun so far; the first frame is 1.
  static std::int64_t frameCount();
};

}  // namespace engine
