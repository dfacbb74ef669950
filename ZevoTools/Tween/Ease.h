#pragma once
// The easing set: how a tween's share of its way (0 at the start, 1 at the end) follows the
// share of its time. Every function starts at 0 and ends at 1; back and elastic overshoot on
// the way, bounce touches 1 several times.
//
//   float f = ZevoTools::Tween::evaluate(Ease::OutBack, 0.25f);
//
// The same floats come out on every platform: trigonometry goes through engine/math/Trig and
// powers of two through an exact routine of our own, never through the C library.

#include <cstdint>

namespace ZevoTools::Tween {

/// An easing function. In starts slowly, Out ends slowly, InOut does both.
enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// Number of easing functions (Linear included).
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// The eased share at `t` (clamped to 0..1): exactly 0 at 0 and exactly 1 at 1.
float evaluate(Ease ease, float t);
/// The same in double precision, which evaluate rounds once.
double evaluateExact(Ease ease, double t);
/// The function's name as written in code ("OutBack"), for messages and tests.
const char* easeName(Ease ease);

}  // namespace ZevoTools::Tween
