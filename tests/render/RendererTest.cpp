#include <gtest/gtest.h>

#include "render/OffscreenScene.h"

namespace rendertest {
namespace {

const std::filesystem::path kCrowd = std::filesystem::path(SKYFIST_TEST_DIR) / "render" / "scenes" / "crowd.json";

TEST(Renderer, DrawsTheCrowdScene) {
  OffscreenScene scene(kCrowd);
  scene.run(30);
  Picture p = scene.picture();
  std::string path = p.save("crowd.png");
  EXPECT_GT(p.count(reddish), 200) << path;
  EXPECT_GT(p.count(bluish), 200) << path;
}

}  // namespace
}  // namespace rendertest
