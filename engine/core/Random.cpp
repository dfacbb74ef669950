#include "engine/core/Random.h"

#include <algorithm>

namespace engine::Random {
namespace {

/// Expands a 32-bit seed over the 128-bit state with splitmix64.
State fromSeed(uint32_t value) {
  State s;
  uint64_t x = value;
  for (auto& w : s.words) {
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    w = static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
  }
  // xoshiro sticks at zero from an all-zero state; guard it although splitmix makes it unlikely.
  if (s.words[0] == 0 && s.words[1] == 0 && s.words[2] == 0 && s.words[3] == 0) s.words[0] = 1;
  return s;
}

State& current() {
  // Function-local so draws made during static initialisation see the default seed.
  static State s = fromSeed(kDefaultSeed);
  return s;
}

constexpr uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

bool allZero(const State& s) {
  return std::all_of(s.words.begin(), s.words.end(), [](uint32_t w) { return w == 0; });
}

/// Uniform in [0, span) without modulo bias; span > 0.
uint32_t below(uint32_t span) {
  // Reject the low remainder so every residue is equally likely (a fixed, portable rule).
  const uint32_t threshold = static_cast<uint32_t>(-span) % span;
  for (;;) {
    const uint32_t r = nextU32();
    if (r >= threshold) return r % span;
  }
}

}  // namespace

void seed(uint32_t value) { current() = fromSeed(value); }

uint32_t nextU32() {
  auto& s = current().words;
  const uint32_t result = rotl(s[1] * 5u, 7) * 9u;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 11);
  return result;
}

float value() {
  // 24 bits fit a float exactly; dividing by 2^24 - 1 makes both 0 and 1 reachable.
  return static_cast<float>(nextU32() >> 8) * (1.0f / 16777215.0f);
}

float range(float a, float b) {
  const float t = value();
  // a*(1-t) + b*t hits a and b exactly at the ends and cannot overflow the way b - a can.
  const float r = a * (1.0f - t) + b * t;
  const float lo = std::min(a, b);
  const float hi = std::max(a, b);
  if (r < lo) return lo;
  if (r > hi) return hi;
  return r;  // NaN bounds give NaN through here, as the arithmetic would.
}

int range(int a, int b) {
  if (a == b) return a;
  if (a < b) {
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(static_cast<int64_t>(a) + below(span));
  }
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(a) - b);
  return static_cast<int>(static_cast<int64_t>(a) - below(span));
}

Vec3 insideUnitSphere() {
  // Rejection from the cube keeps the distribution uniform and the draw count portable.
  for (;;) {
    const float x = range(-1.0f, 1.0f);
    const float y = range(-1.0f, 1.0f);
    const float z = range(-1.0f, 1.0f);
    if (x * x + y * y + z * z <= 1.0f) return Vec3{x, y, z};
  }
}

Vec2 insideUnitCircle() {
  for (;;) {
    const float x = range(-1.0f, 1.0f);
    const float y = range(-1.0f, 1.0f);
    if (x * x + y * y <= 1.0f) return Vec2{x, y};
  }
}

State state() { return current(); }

void setState(State s) {
  if (allZero(s)) {
    seed(kDefaultSeed);
    return;
  }
  current() = s;
}

}  // namespace engine::Random
