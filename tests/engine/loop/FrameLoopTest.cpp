// The frame order every component relies on: starts, fixed steps, frame and late hooks, deferred
// destroys and scene loads, recorded over a few frames.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/Recorder.h"

using namespace engine;
using enginetest::addRecorder;
using enginetest::Journal;
using enginetest::Recorder;
using Lines = std::vector<std::string>;

namespace {

// Adds a component to another node during its own frame hook, once.
class Spawner : public SceneComponent {
 public:
  Journal* journal = nullptr;
  bool done = false;
  void update() override {
    if (done) return;
    done = true;
    addRecorder(node().scene().createNode("late"), *journal, "C");
  }
};

class SelfDestroyer : public SceneComponent {
 public:
  Journal* journal = nullptr;
  void update() override {
    journal->add(std::to_string(Time::frameCount()) + ":destroyer asks");
    Objects::destroy(node());
  }
};

}  // namespace

TEST(FrameLoop, HooksOverSeveralFramesInOrder) {
  Journal j;  // outlives the engine, which reports teardown into it
  Engine eng;
  auto& a = eng.activeScene().createNode("a");
  auto& b = eng.activeScene().createNode("b");
  addRecorder(a, j, "A");
  addRecorder(b, j, "B");
  auto& spawner = a.addComponent<Spawner>();
  spawner.journal = &j;

  eng.frame();  // frame 1: time 0, no fixed step
  eng.frame();  // frame 2: 1/60 s, no fixed step yet (0.0167 < 0.02)
  eng.frame();  // frame 3: accumulated 0.0333 -> one fixed step

  EXPECT_EQ(j.frame(0), (Lines{"enable A", "enable B"}));  // enabling happens when added
  EXPECT_EQ(j.frame(1), (Lines{"start A", "start B", "update A", "update B", "enable C", "late A", "late B"}));
  // C was added during frame 1: it starts on frame 2, after the components started before it.
  EXPECT_EQ(j.frame(2), (Lines{"start C", "update A", "update B", "update C", "late A", "late B", "late C"}));
  EXPECT_EQ(j.frame(3),
            (Lines{"fixed A", "fixed B", "fixed C", "update A", "update B", "update C", "late A", "late B", "late C"}));
}

TEST(FrameLoop, LongFramesRunSeveralFixedSteps) {
  Journal j;  // outlives the engine, which reports teardown into it
  Engine eng;
  addRecorder(eng.activeScene().createNode("a"), j, "A");
  eng.time().targetFrameRate = 20;  // 0.05 s frames: 2 or 3 fixed steps of 0.02 s each
  for (int i = 0; i < 11; ++i) eng.frame();
  int fixed = 0;
  for (const auto& l : j.lines) fixed += l.find("fixed") != std::string::npos;
  EXPECT_EQ(fixed, 25);  // 10 frames of 0.05 s = 0.5 s = 25 fixed steps
  EXPECT_NEAR(eng.time().time, 0.5, 1e-9);
}

TEST(FrameLoop, DeferredDestroyRunsAtTheEndOfTheFrame) {
  Journal j;  // outlives the engine, which reports teardown into it
  Engine eng;
  auto& doomed = eng.activeScene().createNode("doomed");
  auto& d = doomed.addComponent<SelfDestroyer>();
  d.journal = &j;
  addRecorder(doomed, j, "D");
  auto& other = eng.activeScene().createNode("other");
  addRecorder(other, j, "O");
  Ref<SceneNode> ref = doomed;

  eng.frame();
  // The node still exists for the rest of the frame (its later hooks run), then goes.
  EXPECT_EQ(j.frame(1), (Lines{"start D", "start O", "destroyer asks", "update D", "update O", "late D", "late O",
                               "disable D", "destroy D"}));
  EXPECT_FALSE(ref);
  eng.frame();
  EXPECT_EQ(j.frame(2), (Lines{"update O", "late O"}));
}

TEST(FrameLoop, ImmediateDestroyStopsHooksAtOnce) {
  Journal j;  // outlives the engine, which reports teardown into it
  Engine eng;
  auto& a = eng.activeScene().createNode("a");
  auto& b = eng.activeScene().createNode("b");
  addRecorder(a, j, "A");
  addRecorder(b, j, "B");
  eng.frame();
  Objects::destroyImmediate(b);
  eng.frame();
  EXPECT_EQ(j.frame(2), (Lines{"update A", "late A"}));
}

TEST(FrameLoop, InactiveNodesAndDisabledComponentsGetNoHooksAndStartWhenActivated) {
  Journal j;  // outlives the engine, which reports teardown into it
  Engine eng;
  auto& a = eng.activeScene().createNode("a");
  a.setActive(false);
  auto& r = addRecorder(a, j, "A");
  eng.frame();
  EXPECT_TRUE(j.frame(1).empty());
  a.setActive(true);
  r.setEnabled(false);
  eng.frame();
  EXPECT_EQ(j.frame(2), Lines{});
  r.setEnabled(true);
  eng.frame();
  EXPECT_EQ(j.frame(3), (Lines{"start A", "fixed A", "update A", "late A"}));
}

TEST(FrameLoop, SceneLoadReplacesTheSceneAfterTheFrame) {
  struct Loader : SceneComponent {
    void update() override {
      if (Time::frameCount() == 2) Engine::current().loadScene(1);
    }
  };
  Journal j;  // outlives the engine, which reports teardown into it
  Engine eng;
  eng.setBuildList({{"first",
                     {},
                     [&](Scene& s) {
                       auto& n = s.createNode("one");
                       addRecorder(n, j, "1");
                       n.addComponent<Loader>();
                     }},
                    {"second", {}, [&](Scene& s) { addRecorder(s.createNode("two"), j, "2"); }}});
  ASSERT_TRUE(eng.loadSceneNow(0));
  eng.frame();
  eng.frame();  // asks for the load in its frame hook
  EXPECT_EQ(eng.activeScene().buildIndex(), 1);
  eng.frame();
  // The old scene finishes its frame; the new one is built, then the old one torn down.
  EXPECT_EQ(j.frame(2), (Lines{"update 1", "late 1", "enable 2", "disable 1", "destroy 1"}));
  EXPECT_EQ(j.frame(3), (Lines{"start 2", "fixed 2", "update 2", "late 2"}));
  EXPECT_EQ(eng.activeScene().findActive("one"), nullptr);
  EXPECT_EQ(eng.sceneLoads(), 2);
}

TEST(FrameLoop, PersistentNodesSurviveALoad) {
  Engine eng;
  eng.setBuildList({{"a", {}, [](Scene& s) { s.createNode("plain"); }}, {"b", {}, [](Scene&) {}}});
  eng.loadSceneNow(0);
  auto& keeper = eng.activeScene().createNode("keeper");
  eng.keepAcrossLoads(keeper);
  Ref<SceneNode> plain = eng.activeScene().findActive("plain");
  eng.loadSceneNow(1);
  EXPECT_FALSE(plain);
  EXPECT_EQ(eng.findNode("keeper"), &keeper);
}

TEST(FrameLoop, AFailingHookIsLoggedAndTheFrameGoesOn) {
  struct Thrower : SceneComponent {
    void update() override { throw std::runtime_error("boom"); }
  };
  Journal j;  // outlives the engine, which reports teardown into it
  Engine eng;
  eng.activeScene().createNode("t").addComponent<Thrower>();
  addRecorder(eng.activeScene().createNode("r"), j, "R");
  log::setStderrEnabled(false);
  CapturedLog captured;
  eng.frame();
  log::setStderrEnabled(true);
  EXPECT_TRUE(captured.contains("boom"));
  EXPECT_EQ(j.frame(1), (Lines{"start R", "update R", "late R"}));
}

TEST(FrameLoop, BadSceneLoadKeepsTheOldSceneAndLogs) {
  Engine eng;
  eng.setBuildList({{"ok", {}, [](Scene& s) { s.createNode("here"); }}, {"bad", "/nonexistent/scene.json", {}}});
  eng.loadSceneNow(0);
  log::setStderrEnabled(false);
  CapturedLog captured;
  EXPECT_FALSE(eng.loadSceneNow(1));
  log::setStderrEnabled(true);
  EXPECT_TRUE(captured.contains("/nonexistent/scene.json"));
  EXPECT_NE(eng.activeScene().findActive("here"), nullptr);
}
