#include "ZevoTools/RandomReal.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine/core/Random.h"
#include "engine/math/MathOps.h"

namespace ZevoTools {
namespace {

RandomReal::TickSource& tickSource() {
  static RandomReal::TickSource source;
  return source;
}

/// Saturating float -> int after `shape` (trunc or rint); NaN gives 0. A plain cast of an
/// out-of-range float is undefined.
template <class Shape>
int toIntSaturated(float v, Shape shape) {
  if (std::isnan(v)) return 0;
  const double d = shape(static_cast<double>(v));
  if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(d);
}

}  // namespace

// --- clock ----------------------------------------------------------------------------------------

void RandomReal::setTickSource(TickSource source) { tickSource() = std::move(source); }

std::int64_t RandomReal::clockTicks() {
  const TickSource& source = tickSource();
  return source ? source() : localWallClockTicks();
}

std::int64_t RandomReal::localWallClockTicks() {
  using namespace std::chrono;
  const auto sinceEpoch = system_clock::now().time_since_epoch();
  const std::int64_t ticks100ns = duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(sinceEpoch).count();
  const std::time_t now = system_clock::to_time_t(system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  constexpr std::int64_t kTicksAtUnixEpoch = 621355968000000000LL;  // 0001-01-01 to 1970-01-01
  return kTicksAtUnixEpoch + ticks100ns + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000LL;
}

std::uint32_t RandomReal::NextClockSeed() {
  const std::uint32_t seed = static_cast<std::uint32_t>(clockTicks()) + tryCount;
  ++tryCount;
  return seed;
}

void RandomReal::seedFromClock() { engine::Random::seed(NextClockSeed()); }

// --- conversions ----------------------------------------------------------------------------------

int RandomReal::truncateToInt(float v) {
  return toIntSaturated(v, [](double d) { return std::trunc(d); });
}

int RandomReal::roundToInt(float v) {
  // nearbyint under the default rounding mode takes an exact half to the even neighbour.
  return toIntSaturated(v, [](double d) { return std::nearbyint(d); });
}

// --- plain draws ----------------------------------------------------------------------------------

float RandomReal::Rangef(float x, float y) {
  seedFromClock();
  return engine::Random::range(x, y);
}

float RandomReal::Rangef(engine::Vec2 minMax) { return Rangef(minMax.x, minMax.y); }

int RandomReal::Range(engine::Vec2 minMax) { return truncateToInt(Rangef(minMax.x, minMax.y)); }

int RandomReal::Range(int x, int y) {
  seedFromClock();
  return engine::Random::range(x, y);
}

bool RandomReal::FiftyPercent() { return Range(0, 2) == 1; }

float RandomReal::Rangef(engine::Vec2 minMax, int seed) {
  engine::Random::seed(static_cast<std::uint32_t>(seed));
  return engine::Random::range(minMax.x, minMax.y);
}

// --- vectors --------------------------------------------------------------------------------------

engine::Vec3 RandomReal::V3RandomizerMin0(float value) {
  const float x = Rangef(0.0f, value);
  const float y = Rangef(0.0f, value);
  const float z = Rangef(0.0f, value);
  return {x, y, z};
}

engine::Vec3 RandomReal::V3RandomizerMin1(float value) {
  const float x = Rangef(1.0f, value);
  const float y = Rangef(1.0f, value);
  const float z = Rangef(1.0f, value);
  return {x, y, z};
}

engine::Vec3 RandomReal::V3Randomizer(float value) { return V3Randomizer(engine::Vec3{value, value, value}); }

engine::Vec3 RandomReal::V3Randomizer(engine::Vec3 value) {
  const float x = Rangef(-value.x, value.x);
  const float y = Rangef(-0.5f * value.y, value.y);
  const float z = Rangef(-value.z, value.z);
  return {x, y, z};
}

engine::Vec3 RandomReal::V3Randomizer(engine::Vec3 value, int seed) {
  const auto s = static_cast<std::uint32_t>(seed);
  engine::Random::seed(s);
  const float x = engine::Random::range(-value.x, value.x);
  engine::Random::seed(s);
  const float y = engine::Random::range(-0.5f * value.y, value.y);
  engine::Random::seed(s);
  const float z = engine::Random::range(-value.z, value.z);
  return {x, y, z};
}

// --- draws that differ from lastValue -------------------------------------------------------------

int RandomReal::Range(int x, int y, int lastValue) {
  // [x, y) holds one value when the bounds are equal or one apart (y < x mirrors to (y, x]),
  // and that value is x.
  if (std::llabs(static_cast<long long>(y) - x) <= 1 && x == lastValue) return lastValue;
  int candidate = lastValue;
  while (candidate == lastValue) candidate = Range(x, y);
  return candidate;
}

template <class R, class Convert>
R RandomReal::differingRounded(engine::Vec2 minMax, R lastValue, Convert convert) {
  const float a = minMax.x;
  const float b = minMax.y;
  if (std::isfinite(a) && std::isfinite(b)) {
    // Rounding is monotonic and both bounds can be drawn, so when they round to one integer no
    // draw can round to another; when they round to two, some draw differs from lastValue.
    const int ra = roundToInt(a);
    if (ra == roundToInt(b) && convert(ra) == lastValue) return lastValue;
    R candidate = lastValue;
    while (candidate == lastValue) candidate = convert(roundToInt(Rangef(a, b)));
    return candidate;
  }
  for (int i = 0; i < kNonFiniteRetries; ++i) {
    const R candidate = convert(roundToInt(Rangef(a, b)));
    if (candidate != lastValue) return candidate;
  }
  return lastValue;
}

int RandomReal::Range(engine::Vec2 minMax, int lastValue) {
  return differingRounded(minMax, lastValue, [](int v) { return v; });
}

int RandomReal::Range(int lastValue, engine::Vec2 minMax) { return Range(minMax, lastValue); }

std::int16_t RandomReal::Range(engine::Vec2 minMax, std::int16_t lastValue) {
  return differingRounded(minMax, lastValue, [](int v) { return static_cast<std::int16_t>(v); });
}

std::uint8_t RandomReal::Range(engine::Vec2 minMax, std::uint8_t lastValue) {
  return differingRounded(minMax, lastValue, [](int v) { return static_cast<std::uint8_t>(v); });
}

float RandomReal::Range(float lastValue, engine::Vec2 minMax) {
  const float a = minMax.x;
  const float b = minMax.y;
  const bool finite = std::isfinite(a) && std::isfinite(b);
  // Both bounds can be drawn and approximate equality holds on a whole interval around a value,
  // so when both bounds are approximately lastValue every draw is.
  if (finite && engine::math::approximately(a, lastValue) && engine::math::approximately(b, lastValue))
    return lastValue;
  for (int i = 0; finite || i < kNonFiniteRetries; ++i) {
    const float candidate = Rangef(a, b);
    if (!engine::math::approximately(candidate, lastValue)) return candidate;
  }
  return lastValue;
}

}  // namespace ZevoTools
