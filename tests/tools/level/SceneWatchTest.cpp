// Hot reload (--watch): a scene file changed on disk replaces the running scene at the next poll,
// the camera stays where it was, and a file the loader refuses keeps the running scene and says
// why until a good version arrives.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Camera.h"
#include "engine/scene/StateHash.h"
#include "tools/level/SceneWatch.h"

namespace {

namespace fs = std::filesystem;
using skyfist::SceneWatch;
using Outcome = skyfist::SceneWatch::Outcome;

std::string sceneText(const std::string& boxName, const std::string& boxPosition) {
  return R"({ "name": "Watched", "nodes": [
    { "id": 1, "name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -8],
      "components": [ { "id": 2, "type": "Camera", "fields": { "fieldOfView": 60 } } ] },
    { "id": 3, "name": ")" +
         boxName + R"(", "position": )" + boxPosition + R"( } ] })";
}

struct Watched : ::testing::Test {
  fs::path dir, file;
  std::unique_ptr<engine::Engine> eng;
  int edits = 0;

  void SetUp() override {
    engine::log::setStderrEnabled(false);
    engine::registerEngineComponents();
    dir = fs::temp_directory_path() / ("skyfist-watch-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "watched.json";
    write(sceneText("Box", "[1, 0, 0]"));
    eng = std::make_unique<engine::Engine>();
    eng->setBuildList({{"watched", file, {}}, {"other", dir / "other.json", {}}});
    ASSERT_TRUE(eng->loadSceneNow(0));
  }
  void TearDown() override {
    eng.reset();
    engine::log::setStderrEnabled(true);
    fs::remove_all(dir);
  }
  // Writes the file with a modification time of its own: an editor's save within the same
  // clock tick as the last one is still a change.
  void write(const std::string& text, const fs::path& to = {}) {
    const fs::path target = to.empty() ? file : to;
    std::ofstream(target, std::ios::binary | std::ios::trunc) << text;
    fs::last_write_time(target, fs::file_time_type::clock::now() + std::chrono::seconds(++edits));
  }
  engine::SceneNode* box(const std::string& name) const { return eng->activeScene().findAny(name); }
  std::uint64_t hash() const {
    engine::StateHasher h;
    engine::hashSceneState(eng->activeScene(), h);
    return h.value();
  }
};

TEST_F(Watched, AChangedFileIsTheRunningSceneAtTheNextPollAndTheCameraStays) {
  SceneWatch watch(*eng);
  eng->frame();
  EXPECT_EQ(watch.poll(), Outcome::Unchanged);
  EXPECT_EQ(watch.poll(), Outcome::Unchanged);

  // The designer looked around: the camera moved while the game ran.
  engine::SceneNode& cam = engine::Camera::main()->node();
  cam.setPosition({3, 7, -2});
  cam.setEulerAngles({30, 20, 0});
  const engine::Quat turned = cam.rotation();

  write(sceneText("Crate", "[2, 0, 5]"));
  eng->frame();
  EXPECT_EQ(watch.poll(), Outcome::Reloaded);
  ASSERT_NE(box("Crate"), nullptr);
  EXPECT_EQ(box("Box"), nullptr);
  EXPECT_EQ(box("Crate")->position(), (engine::Vec3{2, 0, 5}));
  const engine::SceneNode& again = engine::Camera::main()->node();
  EXPECT_EQ(again.position(), (engine::Vec3{3, 7, -2}));
  EXPECT_NEAR(std::abs(engine::dot(again.rotation(), turned)), 1.0f, 1e-5f);
  EXPECT_EQ(watch.reloads(), 1);
  eng->frame();
  EXPECT_EQ(watch.poll(), Outcome::Unchanged) << "one reload per change";
}

TEST_F(Watched, ARefusedFileKeepsTheRunningSceneAndItsReasonUntilTheFileIsFixed) {
  SceneWatch watch(*eng);
  eng->frame();
  const std::uint64_t before = hash();
  struct Case {
    const char* name;
    std::string text;
    const char* place;  // in the refusal
    const char* reason;
  } cases[] = {
      {"syntax", "{ \"name\": \"Watched\", \"nodes\": [ ", "line", "syntax error"},
      {"field type", sceneText("Box", "\"left\""), "/nodes/1/position", "array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.text);
    EXPECT_EQ(watch.poll(), Outcome::Refused);
    EXPECT_EQ(hash(), before) << "the running scene stays";
    EXPECT_EQ(watch.refusal().file, file.string());
    EXPECT_NE(watch.refusal().place.find(c.place), std::string::npos) << watch.refusal().place;
    EXPECT_NE(watch.refusal().reason.find(c.reason), std::string::npos) << watch.refusal().reason;
    const std::string message = watch.refusalMessage();
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    eng->frame();
    EXPECT_EQ(watch.poll(), Outcome::Unchanged);
    EXPECT_TRUE(watch.refusal().failed()) << "the message stays while the file is broken";
  }
  write(sceneText("Fixed", "[0, 1, 0]"));
  EXPECT_EQ(watch.poll(), Outcome::Reloaded);
  EXPECT_FALSE(watch.refusal().failed());
  EXPECT_EQ(watch.refusalMessage(), "");
  EXPECT_NE(box("Fixed"), nullptr);
}

TEST_F(Watched, AFileGoneForAMomentIsWaitedForAndAnotherLoadedSceneIsFollowed) {
  SceneWatch watch(*eng);
  fs::remove(file);
  EXPECT_EQ(watch.poll(), Outcome::Unchanged);
  EXPECT_FALSE(watch.refusal().failed());
  write(sceneText("Back", "[0, 0, 0]"));
  EXPECT_EQ(watch.poll(), Outcome::Reloaded);

  // The game loads another scene (the next level): from then on its file is the one watched.
  write(sceneText("Other", "[0, 0, 0]"), dir / "other.json");
  ASSERT_TRUE(eng->loadSceneNow(1));
  EXPECT_EQ(watch.poll(), Outcome::Unchanged);
  EXPECT_EQ(watch.file(), dir / "other.json");
  write(sceneText("Box", "[0, 0, 0]"));  // the first file changing no longer matters
  EXPECT_EQ(watch.poll(), Outcome::Unchanged);
  write(sceneText("Other Changed", "[0, 0, 0]"), dir / "other.json");
  EXPECT_EQ(watch.poll(), Outcome::Reloaded);
  EXPECT_NE(box("Other Changed"), nullptr);
}

}  // namespace
