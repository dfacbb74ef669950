#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/Options.h"
#include "app/desktop/ScreenshotRun.h"
#include "render/OffscreenScene.h"
#include "render/PngFile.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;

const fs::path kReference = fs::path(SKYFIST_TEST_DIR) / "app" / "desktop" / "reference" / "level1_frame240.png";

fs::path freshFolder(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("skyfist-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

bool light(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
bool outline(int r, int g, int b) { return r < 90 && g < 90 && b < 90; }

// The first level as the careful autoplayer plays it, frame 240: the picture the game shows.
// Set SKYFIST_UPDATE_REFERENCES=1 to write a new reference after a deliberate change of look.
TEST(LevelPicture, LevelOneAtAFixedFrameLooksAsItShould) {
  fs::path dir = freshFolder("level-picture");
  skyfist::Options o;
  o.screenshot = (dir / "level1.png").string();
  o.atFrame = 240;
  o.autoplay = "careful";
  o.level = 0;
  o.dataDir = dir.string();
  ASSERT_EQ(skyfist::runScreenshot(o), 0);
  Picture p = readPng(*o.screenshot);
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);

  // What a person checks first: red and blue members are there, the score label reads on its
  // dark outline at the top left, and the picture is not one flat colour.
  EXPECT_GT(p.count(reddish), 2000) << *o.screenshot;
  EXPECT_GT(p.count(bluish), 2000) << *o.screenshot;
  EXPECT_GT(p.count(light, 30, 30, 200, 80), 400) << *o.screenshot;
  EXPECT_GT(p.count(outline, 30, 30, 200, 80), 150) << *o.screenshot;
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < p.rgba.size(); i += 4 * 97)
    colours.insert(p.rgba[i] << 16 | p.rgba[i + 1] << 8 | p.rgba[i + 2]);
  EXPECT_GT(colours.size(), 200u);

  if (const char* update = std::getenv("SKYFIST_UPDATE_REFERENCES"); update && std::string(update) == "1") {
    fs::copy_file(*o.screenshot, kReference, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "reference written to " << kReference;
  }
  Picture ref = readPng(kReference.string());
  ASSERT_EQ(ref.width, p.width) << "no reference at " << kReference << " (SKYFIST_UPDATE_REFERENCES=1 writes it)";
  ASSERT_EQ(ref.height, p.height);
  // Another GL flavour may round a little differently: small differences pass, a moved member,
  // a missing label or another colour scheme does not.
  double total = 0;
  int far = 0;
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      int d = std::abs(p.rgba[i + c] - ref.rgba[i + c]);
      total += d;
      worst = std::max(worst, d);
    }
    if (worst > 48) ++far;
  }
  const double pixels = static_cast<double>(p.width) * p.height;
  EXPECT_LT(total / (pixels * 3), 2.0) << "mean difference per channel, against " << kReference << "; picture "
                                       << *o.screenshot;
  EXPECT_LT(far / pixels, 0.005) << "share of pixels far from the reference; picture " << *o.screenshot;
}

TEST(LevelPicture, AMissingFontFallsBackToTheBlockFont) {
  fs::path dir = freshFolder("no-font");
  ::setenv("SKYFIST_FONT", (dir / "missing.ttf").c_str(), 1);
  skyfist::Options o;
  o.screenshot = (dir / "shot.png").string();
  o.atFrame = 5;
  o.dataDir = dir.string();
  testing::internal::CaptureStderr();
  const int rc = skyfist::runScreenshot(o);
  const std::string err = testing::internal::GetCapturedStderr();
  ::unsetenv("SKYFIST_FONT");
  ASSERT_EQ(rc, 0) << err;
  EXPECT_NE(err.find("missing.ttf cannot be read"), std::string::npos) << err;
  EXPECT_NE(err.find("built-in block font"), std::string::npos) << err;
  Picture p = readPng(*o.screenshot);
  EXPECT_GT(p.count(light, 30, 30, 200, 80), 200) << "the score still reads: " << *o.screenshot;
}

TEST(LevelPicture, AnUnwritableFileIsAnErrorNotACrash) {
  skyfist::Options o;
  o.screenshot = "/nonexistent-folder/shot.png";
  o.atFrame = 1;
  o.dataDir = freshFolder("unwritable").string();
  testing::internal::CaptureStderr();
  EXPECT_NE(skyfist::runScreenshot(o), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent-folder/shot.png"), std::string::npos);
}

// Every way of running knows the same component types: the engine demo, which runs headless,
// gives a picture too.
TEST(LevelPicture, TheDemoSceneGivesAPicture) {
  fs::path dir = freshFolder("demo-shot");
  skyfist::Options o;
  o.screenshot = (dir / "demo.png").string();
  o.scene = "scenes/demo.json";
  o.atFrame = 30;
  o.dataDir = dir.string();
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int rc = skyfist::runScreenshot(o);
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 0) << err;
  EXPECT_TRUE(fs::exists(*o.screenshot)) << err;
}

// A scene that cannot load is named by its own file, never by the first level's.
TEST(LevelPicture, ASceneThatCannotLoadIsNamedByItsFile) {
  fs::path dir = freshFolder("broken-shot");
  { std::ofstream(dir / "broken.json") << R"({"nodes": [{"name": "a", "components": [{"type": "Teleporter"}]}]})"; }
  skyfist::Options o;
  o.screenshot = (dir / "shot.png").string();
  o.scene = (dir / "broken.json").string();
  o.atFrame = 5;
  o.dataDir = dir.string();
  testing::internal::CaptureStderr();
  const int rc = skyfist::runScreenshot(o);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 2);
  EXPECT_NE(err.find("the scene " + (dir / "broken.json").string() + " could not be loaded: /nodes/0/components/0/type"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("level0.json"), std::string::npos) << err;
}

}  // namespace
}  // namespace rendertest
