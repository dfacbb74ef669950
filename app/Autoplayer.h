#pragma once
// Plays a level as a person would: it only produces pointer taps, in screen pixels, projected from
// where the crowd members are. It reads the scene to decide where to tap; it never calls game code.
//
// careful:  taps red members that stand clear of every blue one, when a hand is idle and taps are
//           accepted (the rig is at rest, the level is not over).
// reckless: taps blue members, and so ends in the fail panel.
// Both open a treasure box they can reach, and, while levels are left to play, press the win
// panel's "NEXT" button once the kills have been counted up.

#include <cstdint>
#include <vector>

#include "app/TapLog.h"
#include "engine/loop/Input.h"
#include "engine/math/Vec.h"

namespace skyfist {

class Autoplayer final : public engine::InputSource {
 public:
  enum class Mode { Careful, Reckless };
  explicit Autoplayer(Mode mode, int levels = 1) : mode_(mode), levels_(levels) {}

  void poll(std::int64_t frame, engine::RawInput& out) override;

 private:
  bool chooseTarget(engine::Vec2& screen);
  bool chooseButton(engine::Vec2& screen);

  Mode mode_;
  int levels_;
  int levelsWon_ = 0;
  std::int64_t panelSince_ = -1;
  std::int64_t releaseAt_ = -1;
  std::int64_t nextTapAllowed_ = 0;
  engine::Vec2 pointer_{};
  bool held_ = false;
};

}  // namespace skyfist
