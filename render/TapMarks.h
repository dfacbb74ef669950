#pragma once
// What the player is shown of the taps (engine::TapFeedback): the floor beyond the hands' reach
// a little darker with a faint rim at its edge, a ring where an accepted tap's fist will come
// down, a "no" sign where a tap was refused, and for a tap refused because its hand is still
// busy, a filling arc where the player tapped and a flash around that hand. Taps on a UI button are the button's:
// no sign is shown for them.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace engine {
class Engine;
}

namespace render {

/// A mark lying flat on the floor, drawn with the particles (sprite kinds of the renderer).
struct FloorMark {
  enum Kind { Ring = 2, ShadeOutside = 3 };
  Kind kind = Ring;
  engine::Vec3 centre{};
  float size = 1;   ///< side of the square the mark is drawn in, world units
  float param = 0;  ///< Ring: thickness; ShadeOutside: the clear disc's radius (both in half sides)
  engine::Rgba color{};
};

/// A mark in screen space (engine screen pixels, origin bottom-left): a "no" sign, or an arc of
/// a ring (the busy hand's wait, filling up; the busy hand's flash, a whole ring).
struct ScreenMark {
  enum Kind { No, Arc };
  Kind kind = No;
  engine::Vec2 centre{};
  float radius = 0;
  float thickness = 0;
  float share = 1;  ///< Arc: the part of the full turn drawn, clockwise from the top
  engine::Rgba color{};
};

/// A screen rectangle that takes taps itself (a button).
struct ScreenRect {
  engine::Vec2 lo{}, hi{};
};

inline constexpr float kLandingMarkSeconds = 0.6f;  ///< how long the landing ring shows
inline constexpr float kRefusalMarkSeconds = 0.5f;  ///< how long the "no" shows

/// The marks for the running engine's current taps and reach, at its current real time.
void gatherTapMarks(engine::Engine& eng, const std::vector<ScreenRect>& buttons, std::vector<FloorMark>& floor,
                    std::vector<ScreenMark>& screen);

}  // namespace render
