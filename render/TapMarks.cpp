#include "render/TapMarks.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Engine.h"
#include "engine/records/TapFeedback.h"
#include "engine/scene/Camera.h"

namespace render {
namespace {

constexpr float kShadeReachBeyond = 30;  // the shade's square reaches this far past the reach
constexpr float kShadeAlpha = 0.2f;
constexpr float kFloorLift = 0.03f;   // just above the floor, as the members' shadows
constexpr float kLandingSize = 1.7f;  // about a fist across
constexpr float kSignRadius = 30;     // screen pixels
constexpr float kSignThickness = 9;
constexpr float kNoRadius = 44;  // out of reach, off the floor: a "no" a thumb does not cover
constexpr float kNoThickness = 12;
constexpr float kBusyRadius = 40;  // the busy hand's wait, filling up where the player tapped
constexpr float kBusyThickness = 10;
constexpr float kHandFlashRadius = 90;  // around the busy hand, on the screen

bool onButton(engine::Vec2 p, const std::vector<ScreenRect>& buttons) {
  for (const ScreenRect& r : buttons)
    if (p.x >= r.lo.x && p.x <= r.hi.x && p.y >= r.lo.y && p.y <= r.hi.y) return true;
  return false;
}

}  // namespace

void gatherTapMarks(engine::Engine& eng, const std::vector<ScreenRect>& buttons, std::vector<FloorMark>& floor,
                    std::vector<ScreenMark>& screen) {
  engine::Vec3 centre;
  float radius = 0;
  if (engine::TapFeedback::reach(centre, radius) && engine::math::finite(centre) && std::isfinite(radius) && radius > 0) {
    FloorMark shade;
    shade.kind = FloorMark::ShadeOutside;
    shade.centre = centre + engine::Vec3{0, kFloorLift, 0};
    shade.size = 2 * (radius + kShadeReachBeyond);
    shade.param = radius / (radius + kShadeReachBeyond);
    shade.color = {0, 0, 0, kShadeAlpha};
    floor.push_back(shade);
  }

  const double now = eng.time().unscaledTime;
  for (const engine::TapRecord& r : engine::TapFeedback::recent()) {
    if (!engine::TapFeedback::isCurrent(r) || r.frame > eng.time().frameCount) continue;
    const float age = static_cast<float>(now - r.realTime);
    if (age < 0) continue;
    if (r.outcome == engine::TapOutcome::Accepted) {
      if (age > kLandingMarkSeconds || !engine::math::finite(r.landing)) continue;
      // A ring the fist's size, closing in a little as the fist comes down, then fading.
      const float t = age / kLandingMarkSeconds;
      FloorMark ring;
      ring.kind = FloorMark::Ring;
      ring.centre = r.landing + engine::Vec3{0, kFloorLift + 0.01f, 0};
      ring.size = kLandingSize * (1.2f - 0.2f * std::min(1.0f, t * 2));
      ring.param = 0.16f;
      ring.color = {1, 0.97f, 0.75f, 0.9f * (1 - t * t)};
      floor.push_back(ring);
    } else {
      if (age > kRefusalMarkSeconds || onButton(r.screen, buttons)) continue;
      const float t = age / kRefusalMarkSeconds;
      const float fade = 1 - t * t;
      // Not red: red is what a player aims at.
      if (r.outcome == engine::TapOutcome::HandBusy) {
        // A wait, not a mistake: an arc fills where the player tapped, and the busy hand
        // flashes, so the player sees which hand is still on its way.
        ScreenMark arc;
        arc.kind = ScreenMark::Arc;
        arc.centre = r.screen;
        arc.radius = kBusyRadius;
        arc.thickness = kBusyThickness;
        arc.share = std::min(1.0f, 0.15f + t);
        arc.color = {1, 0.85f, 0.3f, fade};
        screen.push_back(arc);
        engine::Camera* camera = engine::Camera::main();
        const engine::Vec3 hand = camera && engine::math::finite(r.landing) ? camera->worldToScreenPoint(r.landing)
                                                                            : engine::Vec3{};
        if (camera && hand.z > 0 && std::isfinite(hand.x) && std::isfinite(hand.y)) {
          ScreenMark flash;
          flash.kind = ScreenMark::Arc;
          flash.centre = {hand.x, hand.y};
          flash.radius = kHandFlashRadius * (0.8f + 0.4f * t);
          flash.thickness = kBusyThickness;
          flash.color = {1, 0.85f, 0.3f, 0.9f * (1 - t)};
          screen.push_back(flash);
        }
        continue;
      }
      const bool far = r.outcome == engine::TapOutcome::OutOfReach || r.outcome == engine::TapOutcome::MissedFloor ||
                       r.outcome == engine::TapOutcome::TooSteep;
      ScreenMark sign;
      sign.centre = r.screen;
      sign.radius = far ? kNoRadius : kSignRadius;
      sign.thickness = far ? kNoThickness : kSignThickness;
      sign.color = engine::Rgba{1, 1, 1, fade};
      screen.push_back(sign);
    }
  }
}

}  // namespace render
