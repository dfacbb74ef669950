// A pointer released over the collider it was pressed on reaches that node's components; a UI
// button over the same spot takes the release instead.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/records/UiButton.h"
#include "engine/scene/Camera.h"

using namespace engine;

namespace {

/// Pointer states by frame: held at a point, or released (at the point given).
struct PointerScript final : InputSource {
  // Sparse script: a frame with no entry repeats the last state, so a press stays down until a
  // release is scripted.
  std::map<std::int64_t, RawInput> frames;
  RawInput last;
  void poll(std::int64_t frame, RawInput& out) override {
    auto it = frames.find(frame);
    if (it != frames.end()) last = it->second;
    out = last;
  }
};

struct ReleaseCount : SceneComponent {
  int releases = 0;
  void onPointerUpAsButton() override { ++releases; }
};

// The engine's input owns the script; the fixture keeps a plain pointer so that tests can add
// frames while the engine runs.
struct PointerRelease : ::testing::Test {
  Engine eng;
  PointerScript* script = nullptr;
  Camera* cam = nullptr;
  ReleaseCount* a = nullptr;
  ReleaseCount* aSecond = nullptr;  // a second listener on the same node
  ReleaseCount* aDisabled = nullptr;
  ReleaseCount* b = nullptr;

  void SetUp() override {
    Screen::resetSize();
    auto src = std::make_unique<PointerScript>();
    script = src.get();
    eng.input().setSource(std::move(src));
    SceneNode& camNode = eng.activeScene().createNode("Main Camera");
    camNode.setTag("MainCamera");
    cam = &camNode.addComponent<Camera>();  // at the origin, looking along +z
    a = &box("A", {-2, 0, 10});
    aSecond = &a->node().addComponent<ReleaseCount>();
    aDisabled = &a->node().addComponent<ReleaseCount>();
    // Shares the node with two enabled listeners, so a hit that reaches them must still skip this
    // one.
    aDisabled->setEnabled(false);
    b = &box("B", {2, 0, 10});
  }
  void TearDown() override { Screen::resetSize(); }

  ReleaseCount& box(const std::string& name, Vec3 at) {
    SceneNode& n = eng.activeScene().createNode(name);
    n.setPosition(at);
    n.addComponent<BoxCollider>().setSize({1, 1, 1});
    return n.addComponent<ReleaseCount>();
  }
  // Projects the node's centre through the camera, so the point follows the node and the current
  // screen size instead of being a fixed pixel.
  Vec2 over(const ReleaseCount& c) const {
    const Vec3 s = cam->worldToScreenPoint(c.node().position());
    return {s.x, s.y};
  }
  // A point near the screen's corner, away from both boxes, which stand at x -2 and 2.
  static Vec2 nowhere() { return {5, 5}; }
  void hold(std::int64_t frame, Vec2 at) { script->frames[frame] = RawInput{true, at, {}}; }
  void release(std::int64_t frame, Vec2 at) { script->frames[frame] = RawInput{false, at, {}}; }
};

TEST_F(PointerRelease, ReachesTheNodeOnlyWhenPressAndReleaseMeetTheSameCollider) {
  enum Spot { OverA, OverB, Nowhere };
  struct Case {
    const char* name;
    Spot press, drag, release;  // drag: where the pointer is while held, between the two
    int wantA, wantB;
  } cases[] = {
      {"tap on A", OverA, OverA, OverA, 1, 0},
      {"tap on B", OverB, OverB, OverB, 0, 1},
      {"press A, release B", OverA, OverA, OverB, 0, 0},
      {"press nowhere, release A", Nowhere, Nowhere, OverA, 0, 0},
      {"press A, drag over B, back to A", OverA, OverB, OverA, 1, 0},
      {"press A, release nowhere", OverA, OverA, Nowhere, 0, 0},
  };
  // The frame run below is frame 1, so the first case presses on frame 2, drags on 3 and releases
  // on 4.
  std::int64_t f = 2;
  eng.frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto at = [&](Spot s) { return s == OverA ? over(*a) : s == OverB ? over(*b) : nowhere(); };
    // The counts carry over from case to case, so only the difference is checked. aSecond can be
    // measured from a0 because both listeners on A have heard the same releases so far.
    const int a0 = a->releases, b0 = b->releases;
    hold(f, at(c.press));
    hold(f + 1, at(c.drag));
    release(f + 2, at(c.release));
    while (Time::frameCount() < f + 3) eng.frame();
    // Three scripted frames plus one idle frame with the pointer up: the loop stops at frame 5,
    // and the next case presses on frame 6.
    f += 4;
    EXPECT_EQ(a->releases - a0, c.wantA);
    EXPECT_EQ(aSecond->releases - a0, c.wantA) << "every component of the node hears it";
    EXPECT_EQ(b->releases - b0, c.wantB);
  }
  EXPECT_EQ(aDisabled->releases, 0) << "a disabled component hears nothing";
}

TEST_F(PointerRelease, AUiButtonOverTheColliderTakesTheRelease) {
  SceneNode& ui = eng.activeScene().createNode("Button");
  const Vec2 spot = over(*a);
  // The button is placed in screen coordinates, right where the box's centre projects, so both lie
  // under the same press.
  ui.setPosition({spot.x, spot.y, 0});
  int clicks = 0;
  ui.addComponent<UiButton>().onClick.addListener([&] { ++clicks; });
  eng.frame();
  hold(2, spot);
  release(3, spot);
  eng.runFrames(3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(a->releases, 0);
}

TEST_F(PointerRelease, AColliderDestroyedWhileHeldGetsNothing) {
  eng.frame();
  hold(2, over(*a));
  release(4, over(*a));
  eng.frame();
  // Called after the press on frame 2. Destroys are deferred to the end of a frame, so the
  // collider is gone after frame 3, before the release on frame 4. Only the collider goes; the
  // node and its counter stay, so the count can still be read.
  Objects::destroy(*a->node().getComponent<BoxCollider>());
  eng.runFrames(3);
  EXPECT_EQ(a->releases, 0);
}

}  // namespace
