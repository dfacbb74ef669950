// The five shipped levels as a player first sees them: each its own place, told apart by its
// colours, and each drawn in few calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/device/Paths.h"
#include "engine/resources/Model.h"
#include "render/OffscreenScene.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = fs::path(SKYFIST_SOURCE_DIR) / "assets";

// Share of the picture in each of 4 x 4 x 4 colour bins.
using Histogram = std::array<double, 64>;

Histogram histogramOf(const Picture& p) {
  Histogram h{};
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
    h[(p.rgba[i] >> 6) * 16 + (p.rgba[i + 1] >> 6) * 4 + (p.rgba[i + 2] >> 6)] += 1;
  const double n = static_cast<double>(p.rgba.size() / 4);
  for (double& v : h) v /= n;
  return h;
}

double distance(const Histogram& a, const Histogram& b) {
  double d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
  return d;  // 0 for the same colours, 2 for none in common
}

TEST(LevelLook, TheFiveLevelsAreToldApartByTheirColoursAndDrawnInFewCalls) {
  engine::ModelCache::clear();
  engine::paths::setDataPath(kAssets.string());
  std::vector<Histogram> first, second;
  for (int level = 0; level < 5; ++level) {
    OffscreenScene scene(kAssets / "scenes" / ("level" + std::to_string(level) + ".json"));
    scene.run(40);
    Picture a = scene.picture();
    a.save("level" + std::to_string(level) + "-look.png");
    EXPECT_LE(a.stats.drawCalls, 60) << "level " << level;
    scene.run(40);
    Picture b = scene.picture();
    EXPECT_LE(b.stats.drawCalls, 60) << "level " << level;
    first.push_back(histogramOf(a));
    second.push_back(histogramOf(b));
  }
  double within = 0;
  for (int i = 0; i < 5; ++i)
    within = std::max(within, distance(first[static_cast<std::size_t>(i)], second[static_cast<std::size_t>(i)]));
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) {
      const double between = distance(first[static_cast<std::size_t>(i)], first[static_cast<std::size_t>(j)]);
      EXPECT_GT(between, 0.8) << "levels " << i << " and " << j;
      EXPECT_GT(between, 10 * within) << "levels " << i << " and " << j << " (one level's frames differ by " << within
                                      << ")";
    }
  engine::ModelCache::clear();
  engine::paths::setDataPath({});
}

}  // namespace
}  // namespace rendertest
