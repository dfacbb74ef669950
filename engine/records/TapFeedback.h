#pragma once
// What became of the player's taps, and how far a tap can reach. The game writes it while it
// handles a tap; the renderer shows it (a marker where the fist will come down, a "no" where a tap
// was refused, the floor beyond reach shaded darker). Reading it changes nothing.
//
// Records belong to the engine and scene that were running when they were made: a record of an
// earlier engine or an earlier scene load is not current (isCurrent).

#include <array>
#include <cstdint>

#include "engine/math/Vec.h"

namespace engine {

class Engine;

/// The answer to one tap.
enum class TapOutcome {
  None = 0,     ///< no tap recorded
  Accepted,     ///< a hand is on its way to `landing`
  MissedFloor,  ///< the ray met no floor
  OutOfReach,   ///< the floor point is further than the hands reach
  TooSteep,     ///< the surface is too steep to stand on
  HandBusy,     ///< the hand that would punch is still busy
  Travelling,   ///< taps wait while the view travels to the next stage
  LevelOver,    ///< the level is over
};

struct TapRecord {
  TapOutcome outcome = TapOutcome::None;
  std::int64_t frame = 0;  ///< frame count of the tap
  double realTime = 0;     ///< real time of the tap, seconds
  Vec2 screen{};           ///< where the pointer went down, screen pixels (origin bottom-left)
  Vec3 landing{};          ///< accepted: the floor point the fist comes down on; busy: the busy hand
  const Engine* engine = nullptr;
  int sceneLoad = 0;
};

class TapFeedback {
 public:
  static constexpr int kKept = 8;  ///< the latest taps kept, newest last

  static void accepted(Vec2 screen, Vec3 landing);   ///< a punch starts towards `landing`
  static void refused(TapOutcome why, Vec2 screen);  ///< the tap at `screen` does nothing
  /// The tap at `screen` does nothing: the hand at world point `hand` is still busy.
  static void handBusy(Vec2 screen, Vec3 hand);
  /// The floor within `radius` of `centre` is in reach this frame (the punch controller says so
  /// every frame it runs).
  static void setReach(Vec3 centre, float radius);

  /// The newest tap (outcome None when there is none).
  static const TapRecord& latest();
  /// The kept taps, oldest first; unused slots have outcome None.
  static std::array<TapRecord, kKept> recent();
  /// Whether a reach was set on this frame of the running engine; fills centre and radius.
  static bool reach(Vec3& centre, float& radius);
  /// Whether `r` was made in the running engine's current scene.
  static bool isCurrent(const TapRecord& r);
  /// Forgets every tap and the reach.
  static void reset();
};

}  // namespace engine
