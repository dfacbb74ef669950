#pragma once
// Plays the shipped levels as a person does: looks at the rendered picture, finds the red members
// in its pixels, and taps one of them (its body or its feet) through the engine's input source, as
// a window tap arrives. Each tap is played in a fresh run that repeats the same frames up to the
// picture, so taps never disturb one another.
//
// A moment is a level, a stage and a time into that stage. Stages after the first are reached by
// the careful autoplayer; from the stage's start on the autoplayer is silent, so the probe's tap
// is the only tap of the moment.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vec.h"
#include "render/OffscreenScene.h"

namespace rendertest {

/// No offscreen GL context could be had: tests that need pictures skip.
struct NoOffscreenPictures : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SightMoment {
  int level = 0;       // 0-based level
  int stage = 0;       // 0-based stage
  double seconds = 0;  // game seconds after the stage began (the scene start for stage 0)
  std::string name;
};

/// A red member as the picture shows it: a patch of red pixels (top-left origin).
struct RedPatch {
  int area = 0;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  engine::Vec2 body;  // the middle of the patch
  engine::Vec2 feet;  // the middle of its lowest rows
};

/// Finds red members in a picture: 4-connected reddish patches of at least `minArea` pixels.
/// A patch much wider than tall is taken for members side by side and split into equal parts.
std::vector<RedPatch> findRedPatches(const Picture& p, int minArea = 12);

struct SightTap {
  engine::Vec2 pixel;        // where the probe tapped, in picture pixels (top-left origin)
  bool feet = false;         // on the patch's feet (else its body)
  bool withinReach = false;  // the tapped member stood within the punch's reach
  int area = 0;              // pixels of the patch
  int redKilled = 0, blueKilled = 0;
  engine::ObjectId meant = 0;  // the red member drawn nearest the tap
  bool meantKilled = false;    // that member died of the tap
  bool killedAtTap = false;    // it, or a red member right beside it, died of the tap
  std::string outcome;         // what the game answered to the tap ("accepted", "out of reach", ...)
};

struct SightResult {
  SightMoment moment;
  std::int64_t frame = 0;  // the frame pictured; the tap arrives on the next one
  Picture picture;
  std::vector<RedPatch> patches;
  std::vector<SightTap> taps;
};

/// The probe over one moment: pictures it (540 x 960) and taps every red patch on its body and
/// on its feet, `reactionFrames` frames after the frame pictured (1: on the very next frame).
/// Throws NoOffscreenPictures when no offscreen GL context can be had.
SightResult probeMoment(const SightMoment& moment, int reactionFrames = 1);

/// A run of a level up to a moment, for tests that look at single frames of a tap.
class SightRun {
 public:
  /// Opens the level and plays it up to the frame before `moment` (drawing nothing yet).
  /// Throws NoOffscreenPictures without an offscreen GL context, std::runtime_error when the
  /// level does not load or the moment's stage is never reached.
  explicit SightRun(const SightMoment& moment);
  ~SightRun();
  /// Draws the next frame; with `tap` the pointer goes down at that picture pixel on it.
  Picture frame(const engine::Vec2* tap = nullptr);
  engine::Engine& engine();
  std::int64_t momentFrame() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace rendertest
