// The camera: rays through screen points, projection back to the screen, the matrices the
// renderer uses, and which camera is the main one.

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "engine/scene/Camera.h"

using namespace engine;

namespace {

void expectNear(Vec3 a, Vec3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraTest : ::testing::Test {
  Engine eng;
  SceneNode& camNode = eng.activeScene().createNode("Main Camera");
  Camera& cam = camNode.addComponent<Camera>();
  void SetUp() override { Screen::resetSize(); }
  void TearDown() override { Screen::resetSize(); }
};

TEST_F(CameraTest, RayThroughScreenCentreIsTheForwardAxisFromTheNearPlane) {
  camNode.setPosition({1, 2, 3});
  camNode.setEulerAngles({20, 35, 0});
  for (bool ortho : {false, true}) {
    cam.orthographic = ortho;
    Ray r = cam.screenPointToRay({Screen::width() / 2.0f, Screen::height() / 2.0f, 0});
    expectNear(r.direction, camNode.forward(), 1e-5f);
    expectNear(r.origin, camNode.position() + camNode.forward() * cam.nearClipPlane, 1e-4f);
  }
}

TEST_F(CameraTest, ScreenXGrowsToTheCameraRightAndYUp) {
  // Square screen and a 90 degree view: the frustum edge at depth d is d away from the axis.
  Screen::setSize(100, 100);
  cam.fieldOfView = 90;
  expectNear(cam.worldToScreenPoint({5, 0, 5}), {100, 50, 5}, 1e-3f);
  expectNear(cam.worldToScreenPoint({0, -5, 5}), {50, 0, 5}, 1e-3f);
  // Turned to face +x, the camera's right is -z.
  camNode.setEulerAngles({0, 90, 0});
  Vec3 s = cam.worldToScreenPoint({10, 0, -1});
  EXPECT_GT(s.x, 50);
  EXPECT_NEAR(s.z, 10, 1e-4f);
  // A point behind the camera reads with a negative depth.
  EXPECT_LT(cam.worldToScreenPoint({-3, 0, 0}).z, 0);
}

TEST_F(CameraTest, ScreenPointsSurviveRayAndProjectionRoundTrips) {
  struct Case {
    int w, h;
    bool ortho;
    Vec3 pixel;
  };
  const Case cases[] = {
      {1080, 1920, false, {0, 0, 0}},      {1080, 1920, false, {540, 960, 0}}, {1080, 1920, false, {1079, 1919, 0}},
      {1080, 1920, false, {100, 1500, 0}}, {1920, 1080, false, {1800, 40, 0}}, {1080, 1920, true, {200, 1700, 0}},
  };
  camNode.setPosition({-4, 7, 2});
  camNode.setEulerAngles({30, 200, 10});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << (c.ortho ? " ortho " : " persp ") << c.pixel);
    Screen::setSize(c.w, c.h);
    cam.orthographic = c.ortho;
    const Vec3 world = cam.screenPointToRay(c.pixel).getPoint(25);
    const Vec3 back = cam.worldToScreenPoint(world);
    EXPECT_NEAR(back.x, c.pixel.x, 0.05f);
    EXPECT_NEAR(back.y, c.pixel.y, 0.05f);
    expectNear(cam.screenToWorldPoint(back), world, 1e-3f);
  }
}

TEST_F(CameraTest, AScreenBelowZeroMapsItsOwnCornersToTheViewsCorners) {
  camNode.setPosition({1, 2, -3});
  Screen::setArea(0, -417, 1080, 2337);  // a tall phone's screen around the 1080 x 1920 layout
  const Vec3 top = cam.viewportToScreenPoint({0.5f, 1, 0});
  EXPECT_FLOAT_EQ(top.y, 1920);
  EXPECT_FLOAT_EQ(cam.viewportToScreenPoint({0, 0, 0}).y, -417);
  EXPECT_NEAR(cam.screenToViewportPoint({540, 1920, 0}).y, 1, 1e-6f);
  const Vec3 world{0.5f, 1.5f, 8};
  const Vec3 s = cam.worldToScreenPoint(world);
  expectNear(cam.screenToWorldPoint(s), world, 1e-3f);
  Screen::resetSize();
}

TEST_F(CameraTest, MatricesAgreeWithTheProjectionFunctions) {
  camNode.setPosition({3, 1, -6});
  camNode.setEulerAngles({15, -40, 5});
  for (bool ortho : {false, true}) {
    cam.orthographic = ortho;
    const Mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    const Vec3 world{2, 3, 4};
    const Vec3 ndc = viewProj.multiplyPoint(world);
    const Vec3 vp = cam.worldToViewportPoint(world);
    EXPECT_NEAR((ndc.x + 1) / 2, vp.x, 1e-4f);
    EXPECT_NEAR((ndc.y + 1) / 2, vp.y, 1e-4f);
    // Depth at the near plane maps to -1, at the far plane to +1.
    const Mat4& p = cam.projectionMatrix();
    EXPECT_NEAR(p.multiplyPoint({0, 0, cam.nearClipPlane}).z, -1, 1e-4f);
    EXPECT_NEAR(p.multiplyPoint({0, 0, cam.farClipPlane}).z, 1, 1e-3f);
    expectNear((cam.cameraToWorldMatrix() * cam.worldToCameraMatrix()).multiplyPoint(world), world, 1e-4f);
    expectNear(cam.worldToCameraMatrix().inverse().multiplyPoint3x4(Vec3{}), camNode.position(), 1e-4f);
  }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveTaggedNode) {
  EXPECT_EQ(Camera::main(), nullptr);  // the fixture's camera is untagged

  auto& disabled = eng.activeScene().createNode("Disabled");
  disabled.setTag("MainCamera");
  disabled.addComponent<Camera>().setEnabled(false);
  auto& inactive = eng.activeScene().createNode("Inactive");
  inactive.setTag("MainCamera");
  inactive.addComponent<Camera>();
  inactive.setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);

  auto& real = eng.activeScene().createNode("Real");
  real.setTag("MainCamera");
  Camera& wanted = real.addComponent<Camera>();
  EXPECT_EQ(Camera::main(), &wanted);
  camNode.setTag("MainCamera");  // earlier in the scene: now it comes first
  EXPECT_EQ(Camera::main(), &cam);
}

}  // namespace
