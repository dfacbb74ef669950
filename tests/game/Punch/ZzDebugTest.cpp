/*
 * Prints the floor normal y that raycasts report for a plane tilted to about 60 degrees, sweeping
 * the turn one float step at a time and tallying the reported values closest to 0.5.
 */
#include <cstdio>
#include <map>
#include "PunchFixture.h"
namespace punchtest {
TEST(ZzDebug, Normal) {
  PunchScene s;
  s.pm->idleSpeed = 0;
  const Vec3 tap{3, 1, 3};
  SceneNode& slope = s.node("Slope", tap);
  slope.setLayer(kFloorLayer);
  slope.addComponent<engine::PlaneCollider>().setSize({4, 4});
  s.eng.runFrames(3);
  float z = std::sqrt(0.25f);
  std::map<float,int> seen;
  for (int i = -3000; i < 3000; ++i) {
    float zz = std::nextafter(z, 1.0f);
    // Walks |i| representable floats away from 0.5, up for positive i and down for negative.
    zz = z; for (int k = 0; k < std::abs(i); ++k) zz = std::nextafter(zz, i > 0 ? 1.0f : 0.0f);
    slope.setRotation(engine::Quat{0, 0, zz, std::sqrt(1 - zz * zz)});
    float got = s.floorHitUnder(tap).normal.y;
    if (std::fabs(got - 0.5f) < 3e-7f) seen[got]++;
    if (i % 500 == 0) std::printf("%d ny=%.9g\n", i, got);
  }
  for (auto& [k, v] : seen) std::printf("%.9g x%d\n", k, v);
  slope.setRotation(engine::Quat::angleAxis(60, {0,0,1}));
  std::printf("aa60 %.9g\n", s.floorHitUnder(tap).normal.y);
}
}
