#pragma once
// Random draws on the engine's global generator: numbers in a range, random vectors with
// per-axis spans, a coin flip, and draws that never repeat the previous result.
//
// Before almost every single draw the generator is reseeded from the clock plus a wrapping 8-bit
// counter (tryCount), so draws in quick succession, even within one clock tick, use different
// seeds. The seeded forms are repeatable. Every seeding here changes the generator for all its
// other users as well.
//
// The clock is the local date and time in 100-nanosecond ticks; a headless run that must repeat
// installs its own tick source (setTickSource) so that no draw reads the wall clock.
//
// Draws that differ from `lastValue` retry until they do. When the span is proved to hold no
// other value (an int span holding only lastValue, or a float span that rounds only to it) they
// return lastValue instead of retrying for ever; with a non-finite bound they give up after
// kNonFiniteRetries draws and return lastValue.

#include <cstdint>
#include <functional>

#include "engine/math/Vec.h"

namespace ZevoTools {

class RandomReal {
 public:
  RandomReal() = delete;

  /// Where clock seeds come from: 100-nanosecond ticks (only the low 32 bits are used).
  using TickSource = std::function<std::int64_t()>;

  /// Counts clock seedings; each adds it to the seed, then increments it (wrapping 255 -> 0).
  static inline std::uint8_t tryCount = 0;
  /// Draws a retry loop with a non-finite bound makes before it returns lastValue.
  static constexpr int kNonFiniteRetries = 256;

  // --- clock ----------------------------------------------------------------------------------
  /// Replaces the clock (null restores the local wall clock).
  static void setTickSource(TickSource source);
  /// The current tick count of the clock in use.
  static std::int64_t clockTicks();
  /// The local date and time in 100-nanosecond ticks since 0001-01-01.
  static std::int64_t localWallClockTicks();
  /// The next clock seed: low 32 bits of the ticks plus tryCount (wrapping); advances tryCount.
  static std::uint32_t NextClockSeed();

  // --- plain draws ----------------------------------------------------------------------------
  static float Rangef(float x, float y);               ///< clock-seeded, in [x, y]
  static float Rangef(engine::Vec2 minMax);            ///< clock-seeded, in [minMax.x, minMax.y]
  static int Range(engine::Vec2 minMax);               ///< clock-seeded float draw, truncated
  static int Range(int x, int y);                      ///< clock-seeded, in [x, y)
  static bool FiftyPercent();                          ///< Range(0, 2) == 1
  static float Rangef(engine::Vec2 minMax, int seed);  ///< seeded with `seed`: repeatable

  // --- vectors (three clock-seeded draws, x then y then z) -----------------------------------
  static engine::Vec3 V3RandomizerMin0(float value);  ///< each axis in [0, value]
  static engine::Vec3 V3RandomizerMin1(float value);  ///< each axis in [1, value]
  /// x, z in [-value, value]; y in [-0.5 value, value].
  static engine::Vec3 V3Randomizer(float value);
  /// x in [-value.x, value.x], y in [-0.5 value.y, value.y], z in [-value.z, value.z].
  static engine::Vec3 V3Randomizer(engine::Vec3 value);
  /// As above, reseeding with `seed` before each axis: depends on value and seed alone.
  static engine::Vec3 V3Randomizer(engine::Vec3 value, int seed);

  // --- draws that differ from lastValue -------------------------------------------------------
  static int Range(int x, int y, int lastValue);                           ///< int draw in [x, y)
  static int Range(engine::Vec2 minMax, int lastValue);                    ///< float draw, rounded half to even
  static int Range(int lastValue, engine::Vec2 minMax);                    ///< as the previous
  static std::int16_t Range(engine::Vec2 minMax, std::int16_t lastValue);  ///< rounded, low 16 bits
  static std::uint8_t Range(engine::Vec2 minMax, std::uint8_t lastValue);  ///< rounded, low 8 bits
  static float Range(float lastValue, engine::Vec2 minMax);                ///< not approximately equal

  // --- conversions used above ------------------------------------------------------------------
  /// Truncates towards zero, saturating at the int range; NaN gives 0.
  static int truncateToInt(float v);
  /// Rounds half to even, saturating at the int range; NaN gives 0.
  static int roundToInt(float v);

 private:
  static void seedFromClock();
  template <class R, class Convert>
  static R differingRounded(engine::Vec2 minMax, R lastValue, Convert convert);
};

}  // namespace ZevoTools
