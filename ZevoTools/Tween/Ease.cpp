/*
 * Computes each easing from a closed formula in double precision and rounds to float at the end.
 * Both ends are settled before the switch, so the formulas only see t strictly between 0 and 1 and
 * need not hit the ends themselves: InExpo would give 2^-10 at 0. An Out form is its In form
 * mirrored, 1 - f(1 - t), and an InOut form joins two half-size curves at t = 0.5.
 */
#include "ZevoTools/Tween/Ease.h"

#include <cmath>

#include "engine/math/Trig.h"

namespace ZevoTools::Tween {
namespace {

constexpr double kPi = 3.14159265358979323846;

// 2^x from +, *, floor and ldexp only, so every platform gets the same bits: 2^x = 2^n * e^(f ln 2)
// with n = floor(x), f in [0, 1), and a Taylor series that is exact to double precision there.
double exp2Exact(double x) {
  // Rounding down, not towards zero, keeps the fraction in range for negative x: -2.5 gives n = -3
  // and fraction 0.5, so the sum is about 1.4142 and the result 1.4142 / 8, about 0.1768.
  const double n = std::floor(x);
  const double y = (x - n) * 0.69314718055994530942;
  double term = 1, sum = 1;
  for (int k = 1; k <= 20; ++k) {
    term *= y / k;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(n));
}

// Four parabolas that meet at height 1. Since n1 is d1 squared, the first reaches 1 at t = 1 / d1;
// the others dip to 0.75, 0.9375 and 0.984375 and climb back to 1.
double outBounce(double t) {
  constexpr double n1 = 7.5625, d1 = 2.75;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) {
    t -= 1.5 / d1;
    return n1 * t * t + 0.75;
  }
  if (t < 2.5 / d1) {
    t -= 2.25 / d1;
    return n1 * t * t + 0.9375;
  }
  t -= 2.625 / d1;
  return n1 * t * t + 0.984375;
}

// Needs n of at least 1; an n of 0 would return t, not 1.
double power(double t, int n) {
  double r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

double inPow(double t, int n) { return power(t, n); }
double outPow(double t, int n) { return 1 - power(1 - t, n); }
// The factor 2^(n-1) makes both halves meet at 0.5. For n = 3, t = 0.25 gives 4 * 0.015625 =
// 0.0625 and t = 0.75 gives 1 - 0.125 / 2 = 0.9375.
double inOutPow(double t, int n) { return t < 0.5 ? power(2, n - 1) * power(t, n) : 1 - power(-2 * t + 2, n) / 2; }

}  // namespace

double evaluateExact(Ease ease, double t) {
  if (!(t > 0)) return 0;  // NaN reads as the start
  if (t >= 1) return 1;
  // c1 sets how far the back curves overshoot, about 10% for InBack. c3 must stay c1 + 1, so that
  // c3 - c1 brings InBack to 1 at the end.
  constexpr double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1;
  // Sine frequencies: one swing lasts 0.3 of the time with c4 and 0.225 with c5.
  constexpr double c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - engine::math::cos(t * kPi / 2);
    case Ease::OutSine: return engine::math::sin(t * kPi / 2);
    case Ease::InOutSine: return -(engine::math::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return inPow(t, 2);
    case Ease::OutQuad: return outPow(t, 2);
    case Ease::InOutQuad: return inOutPow(t, 2);
    case Ease::InCubic: return inPow(t, 3);
    case Ease::OutCubic: return outPow(t, 3);
    case Ease::InOutCubic: return inOutPow(t, 3);
    case Ease::InQuart: return inPow(t, 4);
    case Ease::OutQuart: return outPow(t, 4);
    case Ease::InOutQuart: return inOutPow(t, 4);
    case Ease::InQuint: return inPow(t, 5);
    case Ease::OutQuint: return outPow(t, 5);
    case Ease::InOutQuint: return inOutPow(t, 5);
    case Ease::InExpo: return exp2Exact(10 * t - 10);
    case Ease::OutExpo: return 1 - exp2Exact(-10 * t);
    case Ease::InOutExpo: return t < 0.5 ? exp2Exact(20 * t - 10) / 2 : (2 - exp2Exact(-20 * t + 10)) / 2;
    // The range check above keeps the square root's argument from going negative, which would give
    // NaN.
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * power(t - 1, 3) + c1 * power(t - 1, 2);
    case Ease::InOutBack:
      return t < 0.5 ? (4 * t * t * ((c2 + 1) * 2 * t - c2)) / 2
                     : (power(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::InElastic: return -exp2Exact(10 * t - 10) * engine::math::sin((t * 10 - 10.75) * c4);
    case Ease::OutElastic: return exp2Exact(-10 * t) * engine::math::sin((t * 10 - 0.75) * c4) + 1;
    case Ease::InOutElastic:
      // The 11.125 puts the sine at -1 when t = 0.5, so both branches give 0.5 there and the curve
      // has no jump.
      return t < 0.5 ? -(exp2Exact(20 * t - 10) * engine::math::sin((20 * t - 11.125) * c5)) / 2
                     : (exp2Exact(-20 * t + 10) * engine::math::sin((20 * t - 11.125) * c5)) / 2 + 1;
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
  }
  return t;  // a value outside the set eases linearly
}

float evaluate(Ease ease, float t) { return static_cast<float>(evaluateExact(ease, t)); }

const char* easeName(Ease ease) {
  // Indexed by the enum's value, so the order must match the declaration of Ease.
  static const char* const names[kEaseCount] = {
      "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",  "InCubic",
      "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",
      "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",     "OutBack",
      "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};
  const int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? names[i] : "?";
}

}  // namespace ZevoTools::Tween
