/*
 * Evaluates a float curve over keys that the constructors and addKey keep sorted by time. The
 * evaluate method settles the ends itself, finds the surrounding pair of keys by binary search and
 * hands them to evaluateSegment, which picks a step, a Hermite or a Bézier. Only the weighted
 * Bézier needs solveBezierTime, which turns a time into the curve parameter.
 */
#include "engine/math/Curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

// With both weights at 1/3, x(s) reduces to s and the Bézier equals the Hermite.
constexpr double kThird = 1.0 / 3.0;

bool weightsIn(WeightedMode m) { return m == WeightedMode::In || m == WeightedMode::Both; }
bool weightsOut(WeightedMode m) { return m == WeightedMode::Out || m == WeightedMode::Both; }

bool byTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

double bezier(double p0, double p1, double p2, double p3, double s) {
  const double r = 1.0 - s;
  return r * r * r * p0 + 3.0 * r * r * s * p1 + 3.0 * r * s * s * p2 + s * s * s * p3;
}

// Parameter s in [0, 1] at which the normalised time polynomial
//   x(s) = 3(1-s)²s·w0 + 3(1-s)s²·(1-w1) + s³
// equals u. x is monotone for weights in [0, 1], so a bracket always holds the root: Newton steps
// that leave the bracket (or meet a flat spot, as at w0 = 0) fall back to bisection.
double solveBezierTime(double w0, double w1, double u) {
  const double x1 = w0, x2 = 1.0 - w1;
  double lo = 0.0, hi = 1.0, s = u;
  for (int i = 0; i < 64; ++i) {
    const double f = bezier(0.0, x1, x2, 1.0, s) - u;
    if (std::fabs(f) < 1e-12) break;
    if (f < 0.0) lo = s;
    else hi = s;
    const double r = 1.0 - s;
    const double df = 3.0 * (r * r * x1 + 2.0 * r * s * (x2 - x1) + s * s * (1.0 - x2));
    // A flat slope gives lo - 1, a value outside the bracket, so that the next line bisects.
    double next = df > 1e-12 ? s - f / df : lo - 1.0;
    // Written as a negation so that a NaN step also falls back to the midpoint.
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (hi - lo < 1e-15) break;
    s = next;
  }
  return s;
}

// Needs k0.time < k1.time, since dt is a divisor.
float evaluateSegment(const Keyframe& k0, const Keyframe& k1, float time) {
  const double m0 = k0.outTangent, m1 = k1.inTangent;
  if (std::isinf(m0) || std::isinf(m1)) return k0.value;  // a step holds the left value
  const double dt = static_cast<double>(k1.time) - k0.time;
  const double u = (time - static_cast<double>(k0.time)) / dt;
  const double v0 = k0.value, v1 = k1.value;

  const bool weighted = weightsOut(k0.weightedMode) || weightsIn(k1.weightedMode);
  if (!weighted) {
    // Keys (0, 0) and (2, 4) with flat tangents at time 0.5: u = 0.25, h01 = 0.15625, value 0.625.
    const double u2 = u * u, u3 = u2 * u;
    const double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u;
    const double h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    return static_cast<float>(h00 * v0 + h10 * m0 * dt + h01 * v1 + h11 * m1 * dt);
  }
  const double w0 = weightsOut(k0.weightedMode) ? std::clamp<double>(k0.outWeight, 0.0, 1.0) : kThird;
  const double w1 = weightsIn(k1.weightedMode) ? std::clamp<double>(k1.inWeight, 0.0, 1.0) : kThird;
  const double s = solveBezierTime(w0, w1, u);
  // Going w0 * dt along the time axis at slope m0 changes the value by w0 * dt * m0; the right
  // control point steps back from k1 likewise.
  return static_cast<float>(bezier(v0, v0 + w0 * dt * m0, v1 - w1 * dt * m1, v1, s));
}

}  // namespace

Curve::Curve(std::initializer_list<Keyframe> keys) : Curve(std::vector<Keyframe>(keys)) {}

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), byTime);
}

float Curve::evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  // NaN would fail both end tests, and upper_bound would then return end().
  if (std::isnan(time)) return time;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // First key strictly after `time`: its predecessor starts a segment of non-zero duration.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  return evaluateSegment(*(next - 1), *next, time);
}

void Curve::addKey(Keyframe key) {
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, byTime);
  keys_.insert(at, key);
}

Keyframe& Curve::operator[](int index) {
  if (index < 0 || index >= length()) throw std::out_of_range("Curve key index");
  return keys_[static_cast<std::size_t>(index)];
}

const Keyframe& Curve::operator[](int index) const {
  if (index < 0 || index >= length()) throw std::out_of_range("Curve key index");
  return keys_[static_cast<std::size_t>(index)];
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return Curve{Keyframe{t0, v0}};
  // Equal tangents matching the chord make the Hermite straight. The slope is the same if t0 > t1,
  // where the constructor swaps the keys into order.
  const float slope = (v1 - v0) / (t1 - t0);
  return Curve{Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}};
}

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return Curve{Keyframe{t0, v0}};
  // The flat ends come from the zero default tangents of Keyframe.
  return Curve{Keyframe{t0, v0}, Keyframe{t1, v1}};
}

Curve Curve::constant(float t0, float t1, float v) { return Curve{Keyframe{t0, v}, Keyframe{t1, v}}; }

}  // namespace engine
