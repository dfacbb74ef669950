// Models as the game shows them: people who visibly walk and pray, and a model that cannot be
// read giving way to its plain shape with one error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/records/Animator.h"
#include "engine/resources/Model.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "render/OffscreenScene.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;
const fs::path kPeople = fs::path(SKYFIST_TEST_DIR) / "render" / "scenes" / "people.json";
const fs::path kAssets = fs::path(SKYFIST_SOURCE_DIR) / "assets";

// The models come from the given assets folder; the cache starts and ends empty.
class Models : public ::testing::Test {
 protected:
  void useAssets(const fs::path& root) {
    engine::ModelCache::clear();
    engine::paths::setDataPath(root.string());
  }
  void SetUp() override { useAssets(kAssets); }
  void TearDown() override {
    engine::ModelCache::clear();
    engine::paths::setDataPath({});
  }
};

// A square of the picture around a node's hips, as it shows on screen.
struct Crop {
  std::vector<std::uint8_t> rgb;
};
constexpr int kHalf = 100;

Crop cropAround(const Picture& p, const engine::SceneNode& node) {
  const engine::Vec3 v = engine::Camera::main()->worldToViewportPoint(node.position() + engine::Vec3{0, 1.0f, 0});
  const int cx = static_cast<int>(std::lround(v.x * static_cast<float>(p.width)));
  const int cy = static_cast<int>(std::lround((1 - v.y) * static_cast<float>(p.height)));
  Crop c;
  for (int y = cy - kHalf; y < cy + kHalf; ++y)
    for (int x = cx - kHalf; x < cx + kHalf; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < p.width && y < p.height;
      for (int k = 0; k < 3; ++k) c.rgb.push_back(inside ? p.at(x, y)[k] : 0);
    }
  return c;
}

// Pixels that differ clearly between two crops.
int changed(const Crop& a, const Crop& b) {
  int n = 0;
  for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d += std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k]));
    n += d > 60;
  }
  return n;
}

engine::SceneNode& nodeNamed(OffscreenScene& s, const char* name) {
  engine::SceneNode* n = s.engine().findNode(name);
  if (!n) throw std::runtime_error(std::string("no node ") + name);
  return *n;
}

TEST_F(Models, AWalkerMovesItsLimbsWhileItGoesAndPrayingLooksOtherThanWalking) {
  OffscreenScene scene(kPeople);
  engine::SceneNode& walker = nodeNamed(scene, "Walker");
  engine::SceneNode& stander = nodeNamed(scene, "Stander");
  auto& walk = *walker.getComponent<engine::Animator>();
  walk.setTrigger("Walk");
  scene.run(30);
  EXPECT_EQ(walk.playingState(), "Walk");
  Picture before = scene.picture();
  const std::string saved = before.save("people-walking.png");
  // A person model, not the plain capsule: red clothes and a skin-coloured head above them.
  EXPECT_GT(before.count(reddish), 1500) << saved;
  EXPECT_EQ(before.stats.meshInstances, 3) << "the floor, then both people in one skinned draw";

  // A quarter of a second on, both a little further along their way; four times, a whole
  // stride, so that where in its stride the walker started does not matter.
  const engine::Vec3 step{0.12f, 0, 0};
  int walkerChange = 0, standerChange = 0;
  Picture after = before;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const Crop walkerA = cropAround(after, walker), standerA = cropAround(after, stander);
    walker.setPosition(walker.position() + step);
    stander.setPosition(stander.position() + step);
    scene.run(15);
    after = scene.picture();
    walkerChange += changed(walkerA, cropAround(after, walker));
    standerChange += changed(standerA, cropAround(after, stander));
  }
  const std::string savedAfter = after.save("people-walked.png");
  EXPECT_GT(walkerChange, 8000) << savedAfter;
  EXPECT_GT(walkerChange, 4 * standerChange + 800) << "only the one that walks changes its shape " << savedAfter;

  // Seated with the hands together is another picture than a stride.
  walk.setTrigger("Pray");
  scene.run(60);
  EXPECT_EQ(walk.playingState(), "Pray");
  Picture praying = scene.picture();
  EXPECT_GT(changed(cropAround(after, walker), cropAround(praying, walker)), 1500)
      << praying.save("people-praying.png");
}

// Broken person files, each giving one error with the file and the reason, and the plain
// capsules drawn in the people's place while the frames go on.
TEST_F(Models, AModelThatCannotBeReadIsReportedOnceAndThePlainShapeIsDrawn) {
  std::ifstream in(kAssets / "models" / "person.glb", std::ios::binary);
  const std::vector<char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 1000u);
  struct Case {
    const char* name;
    std::vector<char> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"cut short", std::vector<char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 3)),
       "cut short"},
      {"not glTF", std::vector<char>{'h', 'e', 'l', 'l', 'o'}, "not a glTF binary"},
      {"missing", {}, "no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = fs::path(testing::TempDir()) / "broken-models" / c.name;
    fs::remove_all(root);
    fs::create_directories(root / "models");
    if (!c.bytes.empty())
      std::ofstream(root / "models" / "person.glb", std::ios::binary)
          .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    useAssets(root);
    engine::CapturedLog log;
    OffscreenScene scene(kPeople);
    nodeNamed(scene, "Walker").getComponent<engine::Animator>()->setTrigger("Walk");
    scene.run(20);
    Picture p = scene.picture();
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("Model 'models/person.glb' refused")) << c.name;
    EXPECT_TRUE(log.contains(c.reason)) << "the reason: " << c.reason;
    EXPECT_EQ(p.stats.meshInstances, 3) << "the floor and two capsules";
    EXPECT_GT(p.count(reddish), 1500) << p.save(std::string("people-plain-") + c.name + ".png");
    EXPECT_GT(p.count(bluish), 1500);
  }
}

}  // namespace
}  // namespace rendertest
