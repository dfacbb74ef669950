// Objects and nodes: existence after destroy, the error on touching a destroyed object,
// re-parenting that keeps the world transform, and the Euler rule against independent matrices.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/Engine.h"

using namespace engine;

namespace {

// Rotation matrices written out independently of Quat: z first, then x, then y.
struct M3 {
  // Rows come first: m[i][j] is row i, column j, the layout that apply and mul both index. The
  // entries are doubles, so the reference values carry less rounding than the float results they
  // are compared with.
  double m[3][3];
  // The vector is treated as a column on the right, so in a product of matrices the rightmost
  // factor acts first.
  Vec3 apply(Vec3 v) const {
    return Vec3{static_cast<float>(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z),
                static_cast<float>(m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z),
                static_cast<float>(m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z)};
  }
};
M3 mul(const M3& a, const M3& b) {
  // The braces zero the matrix; the loop below adds into it with += and needs that start.
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}
// Takes degrees. At 90 the cosine is 0 and the sine 1, so +y is carried to +z.
M3 rotX(double d) {
  double r = d * M_PI / 180, c = std::cos(r), s = std::sin(r);
  return M3{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
// The sign of the sine is placed so that a quarter turn carries +z to +x, which is why a heading
// of 90 faces along +x.
M3 rotY(double d) {
  double r = d * M_PI / 180, c = std::cos(r), s = std::sin(r);
  return M3{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
M3 rotZ(double d) {
  double r = d * M_PI / 180, c = std::cos(r), s = std::sin(r);
  return M3{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
// Z stands rightmost and so reaches the vector first, then X, then Y. Matrix products do not
// commute, so swapping factors would test a different rule.
M3 euler(Vec3 e) { return mul(rotY(e.y), mul(rotX(e.x), rotZ(e.z))); }

void expectNear(Vec3 a, Vec3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

TEST(SceneNode, DestroyedNodeFailsTheExistenceTestAndThrowsWhenTouched) {
  Engine eng;
  auto& n = eng.activeScene().createNode("n");
  Ref<SceneNode> ref = n;
  // Left unbound on purpose: a reference that never had a target must raise a different error from
  // one whose target was destroyed.
  Ref<SceneNode> never;
  EXPECT_TRUE(ref);
  Objects::destroy(n);
  EXPECT_TRUE(ref) << "a deferred destroy takes effect at the end of the frame";
  // The end of this frame carries out the queued destroy, so the checks on either side of it see
  // the reference first alive and then dead.
  eng.frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.tryGet(), nullptr);
  EXPECT_THROW(ref->position(), MissingReferenceError);
  EXPECT_THROW(never->name(), NullReferenceError);
  EXPECT_NE(ref.id(), 0);  // the id stays readable for messages
}

TEST(SceneNode, DestroyingANodeDestroysItsChildrenAndComponents) {
  Engine eng;
  auto& parent = eng.activeScene().createNode("p");
  auto& child = eng.activeScene().createNode("c", &parent);
  auto& comp = child.addComponent<SceneComponent>();
  Ref<SceneNode> c = child;
  Ref<SceneComponent> k = comp;
  // No frame is run after this call, so the checks below also prove that the whole subtree goes at
  // once and not at the end of a frame.
  Objects::destroyImmediate(parent);
  EXPECT_FALSE(c);
  EXPECT_FALSE(k);
  EXPECT_EQ(eng.activeScene().rootCount(), 0);
}

TEST(SceneNode, ReparentingKeepsWorldPositionRotationAndScale) {
  Engine eng;
  auto& a = eng.activeScene().createNode("a");
  a.setPosition({1, 2, 3});
  a.setEulerAngles({0, 90, 0});
  // The scale is equal on all axes, so the child's world scale can be kept exactly by halving its
  // local scale: 1, 3, 1 becomes 0.5, 1.5, 0.5.
  a.setLocalScale({2, 2, 2});
  auto& n = eng.activeScene().createNode("n");
  n.setPosition({5, 0, -1});
  n.setEulerAngles({10, 20, 30});
  n.setLocalScale({1, 3, 1});
  Vec3 wp = n.position();
  Quat wr = n.rotation();
  // Keeping the world transform is the default. The offset from the parent is (4, -2, -4); undoing
  // the quarter turn gives (4, -2, 4), and dividing by the scale of 2 gives a local position of
  // (2, -1, 2).
  n.setParent(&a);
  expectNear(n.position(), wp, 1e-4f, "world position");
  // Rotations are compared by the angle between them, since two quaternions with opposite signs
  // describe the same rotation.
  EXPECT_LT(Quat::angle(n.rotation(), wr), 0.01f);
  expectNear(n.lossyScale(), Vec3{1, 3, 1}, 1e-5f, "world scale");
  expectNear(n.localScale(), Vec3{0.5f, 1.5f, 0.5f}, 1e-5f, "local scale");
  // Without keeping the world transform the local values stay.
  Vec3 local = n.localPosition();
  // With false the local numbers are kept, and without a parent they are also the world numbers,
  // so the node jumps to its former local position.
  n.setParent(nullptr, false);
  expectNear(n.position(), local, 1e-6f, "local kept");
}

TEST(SceneNode, EulerAnglesRotateLikeZThenXThenY) {
  // Besides single axes, the list mixes all three, with a pitch close to 90 and headings beyond 90
  // and 180, where a wrong order or sign shows up.
  const Vec3 angles[] = {{0, 0, 0}, {0, 90, 0}, {30, 0, 0}, {0, 0, 45}, {10, 20, 30}, {80, 170, -60}, {-45, 200, 15}};
  const Vec3 probes[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0.3f, -2, 5}};
  for (Vec3 e : angles) {
    Quat q = Quat::fromEuler(e);
    for (Vec3 p : probes) expectNear(q * p, euler(e).apply(p), 1e-4f, "rotated probe");
    // Round trip: the angles read back may differ, the rotation may not.
    Quat back = Quat::fromEuler(q.toEuler());
    EXPECT_LT(Quat::angle(q, back), 0.05f);
  }
  Engine eng;
  auto& n = eng.activeScene().createNode("n");
  n.setEulerAngles({0, 30, 0});
  // A heading of 30 leans forward from +z towards +x: about (0.5, 0, 0.866).
  expectNear(n.forward(),
             Vec3{std::sin(30 * static_cast<float>(M_PI) / 180), 0, std::cos(30 * static_cast<float>(M_PI) / 180)},
             1e-5f, "forward");
  n.setEulerAngles({100, 0, 0});
  // A pitch of 100 reads back as pitch 80 with half turns about y and z, which is the same
  // rotation. The angles come from the stored rotation, so callers cannot expect to get their own
  // numbers back.
  expectNear(n.eulerAngles(), Vec3{80, 180, 180}, 1e-3f, "derived, not remembered");
}

TEST(SceneNode, NonFiniteTransformValuesAreRefused) {
  Engine eng;
  auto& n = eng.activeScene().createNode("n");
  n.setPosition({1, 2, 3});
  n.setPosition({NAN, 0, 0});
  n.setLocalScale({INFINITY, 1, 1});
  // The whole vector is refused, not just the bad component: y and z stay 2 and 3 although the
  // refused call passed zeros.
  EXPECT_EQ(n.position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(n.localScale(), (Vec3{1, 1, 1}));
  EXPECT_THROW(n.setLayer(32), std::out_of_range);
  // The node has no children, so index 0 is already out of range and throws.
  EXPECT_THROW(n.child(0), std::out_of_range);
}

TEST(SceneNode, FindActiveSkipsInactiveNodesAndFollowsPaths) {
  Engine eng;
  Scene& s = eng.activeScene();
  auto& root = s.createNode("Root");
  auto& hidden = s.createNode("Hidden", &root);
  s.createNode("Leaf", &hidden);
  hidden.setActive(false);
  EXPECT_EQ(s.findActive("Hidden"), nullptr);
  // The leaf was never switched off itself; an inactive ancestor is enough to hide it from
  // findActive, while findAny still finds it.
  EXPECT_EQ(s.findActive("Root/Hidden/Leaf"), nullptr);
  EXPECT_NE(s.findAny("Leaf"), nullptr);
  hidden.setActive(true);
  EXPECT_EQ(s.findActive("Root/Hidden/Leaf"), s.findAny("Leaf"));
  // The leaf is a descendant of this node, so accepting it as parent would close a loop in the
  // tree.
  EXPECT_THROW(hidden.setParent(s.findAny("Leaf")), std::invalid_argument);
}
