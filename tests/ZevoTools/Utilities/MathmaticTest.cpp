// Numeric helpers (caps, remaps, percentages, ranges) and the camera rays with the colour of the
// texture under a hit.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "ZevoTools/Mathmatic.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/records/MeshRenderer.h"
#include "engine/resources/Material.h"

using engine::Rgba;
using engine::Vec3;
using M = ZevoTools::Mathmatic;

// Pins the results of the static helpers in ZevoTools::Mathmatic, from plain numbers and vectors
// to rays cast in a live engine scene. The number and vector tests need no engine. The ray tests
// build a CameraScene and run a frame before casting; a successful cast fills a RaycastHit, which
// RaycastPointColor then turns into the colour of the texture pixel under it. The camera lookup
// and the screen size are static state shared by callers, so the order of setup, frame and cast
// matters.
TEST(Mathmatic, CapsFloorsAndClamps) {
  // The second argument is the limit: Max keeps a value from going above it and Min from going
  // below it. Max(5, 3) is therefore 3, the opposite of what std::max returns.
  EXPECT_EQ(M::Max(5, 3), 3);
  EXPECT_EQ(M::Max(2, 3), 2);
  EXPECT_EQ(M::Min(2, 3), 3);
  EXPECT_EQ(M::Min(5, 3), 5);
  EXPECT_EQ(M::Max(5.0f, 3.0f), 3.0f);
  EXPECT_EQ(M::Max(2.0f, 3.0f), 2.0f);
  EXPECT_EQ(M::Min(2.0f, 3.0f), 3.0f);
  EXPECT_EQ(M::Min(5.0f, 3.0f), 5.0f);

  float capped = 5;
  EXPECT_EQ(M::Max(std::ref(capped), 3.0f), 3.0f);
  EXPECT_EQ(capped, 3.0f);  // the by-reference cap changes the value itself

  // The bounds are crossed here: 5 lies below the lower bound 10, so 10 comes back. Testing the
  // upper bound 0 first would give 0.
  EXPECT_EQ(M::Clamp(5.0f, 10.0f, 0.0f), 10.0f);  // lower bound first
  EXPECT_EQ(M::Clamp(5, 10, 0), 10.0f);
  EXPECT_EQ(M::Clamp01(1.5f), 1.0f);
  // Unlike Max, Clamp leaves a variable passed by std::ref alone: it returns 10 while kept stays
  // 15.
  int kept = 15;
  EXPECT_EQ(M::Clamp(std::ref(kept), 0, 10), 10);
  EXPECT_EQ(kept, 15);

  // Negative zero equals zero under ==, so the sign bit is what shows that the sign was really
  // flipped.
  EXPECT_TRUE(std::signbit(M::Inverse(0.0f)));
  // The negated minimum is 2^31, one more than an int can hold, so the result has to be a float.
  EXPECT_EQ(M::Inverse(std::numeric_limits<int>::min()), 2147483648.0f);
  EXPECT_EQ(M::Difrance(2, -3), 5);
  EXPECT_EQ(M::Difrance(-2.5f, 1.0f), 3.5f);
  // The distance from the smallest int to 0 is also 2^31; the int version throws instead of
  // wrapping round.
  EXPECT_THROW(M::Difrance(std::numeric_limits<int>::min(), 0), std::overflow_error);
}

TEST(Mathmatic, RemapTable) {
  struct IntCase {
    int v, a, b, c, d, expected;
  };
  const int big = std::numeric_limits<int>::max();
  const IntCase ints[] = {
      {5, 0, 10, 0, 100, 50},     {1, 0, 3, 0, 10, 3},  // product first, then a truncating division
      {-1, 0, 3, 0, 10, -3},                            // truncation goes towards zero
      {7, 4, 4, 1, 9, 1},                               // an empty first range gives SecondMin
      {big, 0, big, 0, big, big},                       // the product needs more than 64 bits
      {20, 0, 10, 0, 100, 200},                         // not clamped
  };
  // Each row follows (v - a) * (d - c) / (b - a) + c. For 1 in 0..3 onto 0..10 that is 1 * 10 / 3
  // = 3; dividing first would give 0.
  for (const IntCase& k : ints)
    EXPECT_EQ(M::Remap(k.v, k.a, k.b, k.c, k.d), k.expected) << k.v << " in " << k.a << ".." << k.b;

  EXPECT_FLOAT_EQ(M::Remap(5.0f, 0.0f, 10.0f, 0.0f, 100.0f), 50.0f);
  EXPECT_FLOAT_EQ(M::Remap(15.0f, 0.0f, 10.0f, 0.0f, 100.0f), 150.0f);
  // The float version has no special case for an empty first range: it divides by 4 - 4 = 0, and
  // the result is not finite.
  const float degenerate = M::Remap(5.0f, 4.0f, 4.0f, 0.0f, 1.0f);
  EXPECT_FALSE(std::isfinite(degenerate));
}

TEST(Mathmatic, PercentagesAndPowers) {
  // Each share is the part divided by the sum, times 100: 1 / (1 + 3) gives 25.
  const auto two = M::Calculate2Percent(1, 3);
  EXPECT_FLOAT_EQ(two->value, 25);
  EXPECT_FLOAT_EQ(two->value1, 75);
  // With a sum of zero there is still a result object to read, but both shares are 0 / 0, which is
  // NaN.
  const auto none = M::Calculate2Percent(0, 0);
  EXPECT_TRUE(std::isnan(none->value));
  EXPECT_TRUE(std::isnan(none->value1));
  const auto three = M::Calculate3Percent(1, 1, 2);
  EXPECT_FLOAT_EQ(three.value, 25);
  EXPECT_FLOAT_EQ(three.value1, 25);
  EXPECT_FLOAT_EQ(three.value2, 50);

  EXPECT_EQ(M::HalfPower(4), 2);
  EXPECT_TRUE(std::isnan(M::HalfPower(-1)));
  // These two results are those of std::pow with exponent 0.5. std::sqrt would return -0 here and
  // NaN for negative infinity, so the two are not interchangeable.
  EXPECT_FALSE(std::signbit(M::HalfPower(-0.0f)));
  EXPECT_EQ(M::HalfPower(-std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
}

TEST(Mathmatic, DirectionsAndRanges) {
  const Vec3 p{1, 2, 3};
  // Equal points have no direction; the zero vector comes back instead of a NaN from dividing by a
  // zero length.
  EXPECT_EQ(M::Direction(p, p), Vec3::zero());
  EXPECT_EQ(M::ClosestPointToCircaleAlloc(p, p, 3), p);
  // The direction runs from the second point to the first: (0, 0, 5 - 1) scaled to length 1.
  EXPECT_EQ(M::Direction({0, 0, 5}, {0, 0, 1}), (Vec3{0, 0, 1}));
  EXPECT_EQ(M::ClosestPointToCircaleAlloc({0, 0, 0}, {10, 0, 0}, 3), (Vec3{3, 0, 0}));
  EXPECT_EQ(M::abs({-1, 2, -3}), (Vec3{1, 2, 3}));

  float range = 5;
  EXPECT_TRUE(M::InRange({0, 0, 0}, {3, 4, 0}, 5.0f));              // exactly range apart: in range
  EXPECT_FALSE(M::InRange({0, 0, 0}, {3, 4, 0}, std::ref(range)));  // strictly closer only
  EXPECT_TRUE(M::InRange({0, 0, 0}, {3, 3.9f, 0}, std::ref(range)));
  EXPECT_EQ(range, 5.0f);
}

namespace {

// A camera at z = -10 looking along +z at a 2 x 2 textured quad at the origin.
struct CameraScene {
  // Must stay the first member: members are initialised in declaration order, and both nodes are
  // created in this engine's scene.
  engine::Engine eng;
  engine::ScriptedInput* input;
  engine::SceneNode& cameraNode = eng.activeScene().createNode("Main Camera");
  engine::SceneNode& quad = eng.activeScene().createNode("Quad");
  std::shared_ptr<engine::Texture2D> texture = std::make_shared<engine::Texture2D>(4, 4);
  std::shared_ptr<engine::Material> material = engine::Material::create();

  CameraScene() {
    auto source = std::make_unique<engine::ScriptedInput>();
    // The raw pointer is taken before the move, which leaves source empty. The engine then owns
    // the object and input merely borrows it.
    input = source.get();
    eng.input().setSource(std::move(source));
    cameraNode.setTag("MainCamera");
    cameraNode.setPosition({0, 0, -10});
    cameraNode.addComponent<engine::Camera>();
    quad.addComponent<engine::MeshCollider>().setSize({2, 2});
    // Red encodes the column and green the row, so no two pixels share a colour and a wrong lookup
    // cannot pass by chance.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        texture->setPixel32(x, y, engine::Rgba8{std::uint8_t(x * 10), std::uint8_t(y * 10), 0, 255});
    material->setMainTexture(texture);
    quad.addComponent<engine::MeshRenderer>().setSharedMaterial(material);
  }
  Rgba pixel(int x, int y) const { return texture->getPixel(x, y); }
};

}  // namespace

TEST(Mathmatic, CameraRaysHitWhatThePointerAndTheViewCentreShow) {
  CameraScene s;
  engine::Screen::resetSize();
  s.input->move(1, {engine::Screen::width() * 0.6f, engine::Screen::height() * 0.5f});
  s.eng.frame();

  ASSERT_EQ(M::camera(), s.cameraNode.getComponent<engine::Camera>());
  engine::RaycastHit hit;
  ASSERT_TRUE(M::RaycastFromCameraMidle(hit));
  EXPECT_EQ(hit.node, &s.quad);
  EXPECT_NEAR(hit.point.x, 0, 1e-4);
  EXPECT_NEAR(hit.distance, 10, 1e-4);

  ASSERT_TRUE(M::RaycastFromCamera(hit));  // right of the centre
  EXPECT_GT(hit.point.x, 0.1f);
  // The quad is 10 units from the camera, out of reach for a ray of length 5. The next cast is
  // long enough at 20, but its mask leaves out layer 0.
  EXPECT_FALSE(M::RaycastFromCamera(hit, 5, engine::kAllLayers, engine::QueryTriggerInteraction::Ignore));
  EXPECT_FALSE(M::RaycastFromCameraMidle(hit, 20, engine::kAllLayers & ~engine::layerBit(0),
                                         engine::QueryTriggerInteraction::Collide));

  // The cached camera is looked up again once destroyed.
  engine::Objects::destroyImmediate(s.cameraNode);
  EXPECT_EQ(M::camera(), nullptr);
  EXPECT_THROW(M::Ray(), engine::NullReferenceError);
  auto& second = s.eng.activeScene().createNode("Second Camera");
  second.setTag("MainCamera");
  auto& cam2 = second.addComponent<engine::Camera>();
  // The null result from before is not kept: a tagged camera added later is found at the next
  // call.
  EXPECT_EQ(M::camera(), &cam2);
  EXPECT_EQ(M::RayMidleScreen().direction, (Vec3{0, 0, 1}));
}

TEST(Mathmatic, ColourUnderAHit) {
  CameraScene s;
  s.eng.frame();
  engine::RaycastHit hit;
  ASSERT_TRUE(M::RaycastFromCameraMidle(hit));
  EXPECT_NEAR(hit.textureCoord.x, 0.5f, 1e-4);
  EXPECT_NEAR(hit.textureCoord.y, 0.5f, 1e-4);

  hit.textureCoord = {0.3f, 0.8f};  // pixel (1.2, 3.2) rounded down
  EXPECT_EQ(M::RaycastPointColor(hit), s.pixel(1, 3));
  s.material->setMainTextureScale({2, 0.5f});  // (2.4, 1.6) -> (2, 1)
  EXPECT_EQ(M::RaycastPointColor(hit), s.pixel(2, 1));
  // Converting NaN or 1e30 to an int is undefined in C++, so such values need limiting first.
  // Which pixel is read is left open.
  hit.textureCoord = {std::nanf(""), 1e30f};  // nonsense coordinates still read a pixel
  EXPECT_NO_THROW(M::RaycastPointColor(hit));

  s.texture->setReadable(false);
  EXPECT_EQ(M::RaycastPointColor(hit), Rgba::white());
  s.texture->setReadable(true);
  s.material->setMainTexture(nullptr);
  EXPECT_EQ(M::RaycastPointColor(hit), Rgba::white());

  // A hit without a collider gives mid grey, which sets it apart from the white of a missing or
  // unreadable texture.
  engine::RaycastHit noCollider;
  EXPECT_EQ(M::RaycastPointColor(noCollider), (Rgba{0.5f, 0.5f, 0.5f, 1}));
}
