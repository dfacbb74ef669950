// Math helpers: remapping and clamping numbers, shares of a total, and the engine's vector steps.

#include <cstdio>

#include "ZevoTools/Mathmatic.h"
#include "engine/math/Vec.h"

using namespace engine;
using ZevoTools::Mathmatic;

int main() {
  // A health of 30 out of 0..120 as a bar width of 0..400 pixels.
  std::printf("remap 30 from 0..120 to 0..400: %.1f\n", Mathmatic::Remap(30.0f, 0.0f, 120.0f, 0.0f, 400.0f));
  std::printf("clamp 1.7 to 0..1: %.1f\n", Mathmatic::Clamp01(1.7f));
  const auto shares = Mathmatic::Calculate2Percent(30, 10);  // 30 red and 10 blue: 75 % and 25 %
  std::printf("shares of 30 and 10: %.0f %% and %.0f %%\n", shares->value, shares->value1);
  // A step of at most 1.5 units towards a target, never past it.
  const Vec3 p = moveTowards(Vec3{0, 0, 0}, Vec3{3, 4, 0}, 1.5f);
  std::printf("a step towards (3, 4, 0): (%.1f, %.1f, %.1f)\n", p.x, p.y, p.z);
  return p.x > 0.89f && p.x < 0.91f ? 0 : 1;
}
