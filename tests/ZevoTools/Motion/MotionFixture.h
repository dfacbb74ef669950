#pragma once
// A headless engine with the scheduler's static lists emptied before and after each test, and a
// first frame already run, so each later frame lasts exactly 1/60 s.

#include <gtest/gtest.h>

#include <memory>

#include "ZevoTools/ProgramState.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/Engine.h"
#include "engine/math/Curve.h"

namespace motiontest {

inline constexpr float kDt = 1.0f / 60.0f;

class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearLists();
    eng.frame();
  }
  void TearDown() override { clearLists(); }

  static void clearLists() { ZevoTools::resetToolkitState(); }
  engine::SceneNode& node(const char* name = "N", engine::Vec3 position = {}, engine::SceneNode* parent = nullptr) {
    engine::SceneNode& n = eng.activeScene().createNode(name, parent);
    n.setLocalPosition(position);
    return n;
  }
  void frames(int count) { eng.runFrames(count); }
  static int scheduled() { return ZevoTools::Update::ZevoUpdate::Tasks.size(); }
  static std::shared_ptr<const engine::Curve> linearCurve() {
    return std::make_shared<const engine::Curve>(engine::Curve::linear(0, 0, 1, 1));
  }

  engine::Engine eng;
};

inline void expectNear(engine::Vec3 a, engine::Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace motiontest
