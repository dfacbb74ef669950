/*
 * Checks painting, erasing and pixel counting on a board's texture. The fixture gives a board a
 * renderer and a ZevoMaterial, whose start replaces the main texture with a working copy; the
 * tests then hand-make ray hits and pass them to Painter. Painter turns a hit into a pixel, writes
 * to the working texture and takes erased pixels from the original. Its last target stays in
 * static members between calls, so one operation can leave state that the next one sees. Results
 * are compared as sets of pixel coordinates, which makes shape, position and clipping exact.
 */
#include "ZevoTools/Paint/Painter.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ZevoTools/Debug2.h"
#include "ZevoTools/Extentions.h"
#include "ZevoTools/Paint/PixelRows.h"
#include "ZevoTools/Paint/ZevoMaterial.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/records/MeshRenderer.h"

namespace {

using engine::Rgba;
using engine::Rgba8;
using engine::Texture2D;
using ZevoTools::Paint::Painter;
using ZevoTools::Paint::ZevoMaterial;
using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Rgba{1, 0, 0, 1} in bytes. Patterned pixels have blue 7, so they can never be mistaken for
// paint.
constexpr Rgba8 kPaint{255, 0, 0, 255};

/// A texture whose every pixel tells where it is, so copies and erases can be checked exactly.
std::shared_ptr<Texture2D> patterned(int w, int h) {
  // Up to 85 pixels a side, x * 3 and y * 3 fit in a byte and each pixel is unique; 64 gives at
  // most 189.
  auto t = std::make_shared<Texture2D>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->setPixel32(x, y, Rgba8{static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 3), 7, 255});
  return t;
}

/// The pixels of `t` equal to `c`.
PixelSet pixelsOf(const Texture2D& t, Rgba8 c) {
  PixelSet out;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (t.getPixel32(x, y) == c) out.insert({x, y});
  return out;
}

/// The pixels where `a` and `b` differ.
PixelSet differing(const Texture2D& a, const Texture2D& b) {
  // Walks the size of `a`, so both textures should have the same dimensions.
  PixelSet out;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (!(a.getPixel32(x, y) == b.getPixel32(x, y))) out.insert({x, y});
  return out;
}

// Both corners are included: square(29, 29, 35, 35) holds 7 x 7 = 49 pixels.
PixelSet square(int x0, int y0, int x1, int y1) {
  PixelSet out;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) out.insert({x, y});
  return out;
}

/// A board with a renderer showing a 64 x 64 patterned texture and a ZevoMaterial, started.
class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override { makeBoard(patterned(64, 64), false); }
  // Debug2's switch is global, so it is reset here even when a test stops early.
  void TearDown() override { ZevoTools::Debug2::setEnabled(false); }

  // The texture and the flag must be set before the frame at the end, because that frame starts
  // the ZevoMaterial, which reads them. A second call adds another board and points the fixture at
  // it; the earlier board stays in the scene. A null `main` leaves the renderer without a main
  // texture.
  void makeBoard(std::shared_ptr<Texture2D> main, bool transparent) {
    board = &eng.activeScene().createNode("Board");
    renderer = &board->addComponent<engine::MeshRenderer>();
    renderer->mesh = engine::MeshShape::Quad;
    original = std::move(main);
    if (original) renderer->material().setMainTexture(original);
    material = &board->addComponent<ZevoMaterial>();
    material->transparentToTexture = transparent;
    eng.frame();
  }

  // Fills in the node and the texture coordinate only, with no ray cast behind them.
  engine::RaycastHit hitAt(float u, float v) const {
    engine::RaycastHit hit;
    hit.node = board;
    hit.textureCoord = {u, v};
    return hit;
  }
  engine::RaycastHit center() const { return hitAt(0.5f, 0.5f); }  // pixel (32, 32)
  // Dereferences the working texture, so it may be used only once the material has one.
  Texture2D& working() const { return *material->texture2D; }

  engine::Engine eng;
  // These three point at objects owned by the engine's scene and are replaced by each makeBoard
  // call.
  engine::SceneNode* board = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  ZevoMaterial* material = nullptr;
  std::shared_ptr<Texture2D> original;
};

TEST_F(PainterTest, StartShowsAWorkingCopyOfTheMainTexture) {
  ASSERT_TRUE(material->texture2D);
  // The copy must be a separate texture, or painting would destroy the pixels that erasing
  // restores.
  EXPECT_NE(material->texture2D, original);
  EXPECT_EQ(renderer->material().mainTexture(), material->texture2D);
  EXPECT_TRUE(differing(working(), *original).empty());
  EXPECT_EQ(working().uploadVersion(), 1u);
}

TEST_F(PainterTest, CirclePixelSetsByRadius) {
  // A pixel is inside when dx * dx + dy * dy is less than the squared radius. For radius 4 the
  // corner (3, 3) gives 18, not below 16, while (3, 2) gives 13 and stays.
  PixelSet sevenWithoutCorners = square(29, 29, 35, 35);
  for (Pixel corner : {Pixel{29, 29}, Pixel{29, 35}, Pixel{35, 29}, Pixel{35, 35}}) sevenWithoutCorners.erase(corner);
  const std::pair<int, PixelSet> cases[] = {
      {0, {}}, {-3, {}}, {1, {{32, 32}}}, {2, square(31, 31, 33, 33)}, {4, sevenWithoutCorners},
  };
  for (const auto& [radius, expected] : cases) {
    // Undoes the previous case, so that each set holds one shape only. The upload count is read
    // after this, so the reset cannot disturb it.
    working().setPixels32(original->rawPixels());
    const auto uploads = working().uploadVersion();
    Painter::PaitCircale(center(), radius, Rgba{1, 0, 0, 1});
    EXPECT_EQ(pixelsOf(working(), kPaint), expected) << "radius " << radius;
    // This holds for radius 0 and -3 too: they paint nothing but still upload once.
    EXPECT_EQ(working().uploadVersion(), uploads + 1) << "one upload per operation";
  }
}

TEST_F(PainterTest, SquarePixelSetsBySide) {
  // Half the side is rounded down and the pixels run from -half to half - 1. Side 5 therefore
  // paints the same 4 x 4 block as side 4, and side 1 paints nothing.
  const std::pair<int, PixelSet> cases[] = {
      {0, {}}, {1, {}}, {-4, {}}, {2, square(31, 31, 32, 32)}, {4, square(30, 30, 33, 33)}, {5, square(30, 30, 33, 33)},
  };
  for (const auto& [side, expected] : cases) {
    working().setPixels32(original->rawPixels());
    Painter::PaitCube(center(), side, Rgba{1, 0, 0, 1});
    EXPECT_EQ(pixelsOf(working(), kPaint), expected) << "side " << side;
  }
}

TEST_F(PainterTest, HitPixelFollowsTextureCoordinateAndMainTextureScale) {
  struct Case {
    engine::Vec2 uv, scale;
    Pixel expected;
  };
  // The pixel is coordinate x texture size x scale: 0.75 x 64 x 0.5 = 24. The second case gives
  // column 64, one past the last, so a target may lie outside the texture.
  const Case cases[] = {
      {{0.5f, 0.5f}, {1, 1}, {32, 32}},
      {{0.5f, 0.5f}, {2, 1}, {64, 32}},
      {{2.5f / 64, 3.5f / 64}, {1, 1}, {2, 4}},  // exact halves go to the even neighbour
      {{0.25f, 0.75f}, {0.5f, 0.5f}, {8, 24}},
  };
  for (const Case& c : cases) {
    renderer->material().setMainTextureScale(c.scale);
    Painter::PaitCircale(hitAt(c.uv.x, c.uv.y), 1, Rgba{1, 0, 0, 1});
    EXPECT_EQ((Pixel{Painter::xStart, Painter::yStart}), c.expected);
    // pCoord is the position before the main texture scale is applied, unlike xStart and yStart.
    EXPECT_EQ(Painter::pCoord, (engine::Vec2{c.uv.x * 64, c.uv.y * 64}));
  }
}

TEST_F(PainterTest, ShapesAtTheEdgeStayInsideTheTexture) {
  Painter::PaitCircale(hitAt(0, 0), 4, Rgba{1, 0, 0, 1});
  PixelSet quarter;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      if (x * x + y * y < 16) quarter.insert({x, y});
  EXPECT_EQ(pixelsOf(working(), kPaint), quarter);

  // The hit lands on pixel 64, so side 6 would span 61 to 66; only 61 to 63 exist.
  Painter::PaitCube(hitAt(1, 1), 6, Rgba{0, 1, 0, 1});
  EXPECT_EQ(pixelsOf(working(), Rgba8{0, 255, 0, 255}), square(61, 61, 63, 63));

  // Far outside, or so large that the texture lies inside it.
  Painter::PaitCircale(hitAt(-1000, 5000), 50, Rgba{0, 0, 1, 1});
  EXPECT_TRUE(pixelsOf(working(), Rgba8{0, 0, 255, 255}).empty());
  // The squared radius is 4 x 10^18, far beyond 32 bits but within 64, so the distance test must
  // not be done in int.
  Painter::PaitCircale(center(), 2000000000, Rgba{0, 0, 1, 1});
  EXPECT_EQ(pixelsOf(working(), Rgba8{0, 0, 255, 255}).size(), 64u * 64u);
  Painter::EraseCube(center(), 2000000000);
  EXPECT_TRUE(differing(working(), *original).empty());
}

TEST_F(PainterTest, EraseRestoresFromTheOriginalTexture) {
  // Covers 22 to 41 in both directions, enough to hold both erased shapes.
  Painter::PaitCube(center(), 20, Rgba{1, 0, 0, 1});
  Painter::EraseCircale(center(), 4);
  Painter::EraseCube(hitAt(30.0f / 64, 40.0f / 64), 4);  // around (30, 40), inside the square
  const PixelSet painted = differing(working(), *original);
  // Visits the 7 x 7 block around the circle, so its four corners must still be painted.
  for (int x = 29; x <= 35; ++x)
    for (int y = 29; y <= 35; ++y)
      EXPECT_EQ(painted.count({x, y}), (x - 32) * (x - 32) + (y - 32) * (y - 32) < 16 ? 0u : 1u) << x << "," << y;
  for (const Pixel& p : square(28, 38, 31, 41)) EXPECT_EQ(painted.count(p), 0u);
  // The erased circle and square do not overlap, so 400 - 45 - 16 = 339 pixels remain.
  EXPECT_EQ(painted.size(), 20u * 20u - 45u - 16u);  // a radius-4 circle holds 45 pixels
}

TEST_F(PainterTest, TransparentStartRevealsTheOriginalWhereErased) {
  makeBoard(patterned(64, 64), true);
  // The working texture starts fully cleared, while the original's pixels remain the source for
  // erasing.
  EXPECT_EQ(pixelsOf(working(), Rgba8{0, 0, 0, 0}).size(), 64u * 64u);
  EXPECT_EQ(renderer->material().mainTexture(), material->texture2D);

  Painter::EraseCircale(center(), 2);
  PixelSet revealed;
  // The original is opaque throughout, so a cleared pixel cannot match it by chance.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (working().getPixel32(x, y) == original->getPixel32(x, y)) revealed.insert({x, y});
  EXPECT_EQ(revealed, square(31, 31, 33, 33));
}

TEST_F(PainterTest, DecalSkipsFullyTransparentBlackAndIsCentred) {
  auto decal = std::make_shared<Texture2D>(5, 3);    // odd: the last column and row are left out
  decal->fill(Rgba8{0, 0, 0, 255});                  // opaque black is painted
  // This pixel lands on (30, 31), the low corner of the decal's area, and is the one taken out of
  // the expected set below.
  decal->setPixel32(0, 0, Rgba8{0, 0, 0, 0});        // transparent black is not
  decal->setPixel32(1, 0, Rgba8{255, 255, 255, 0});  // transparent white is
  Painter::PaintTexture(center(), decal.get());

  PixelSet expected = square(30, 31, 33, 32);  // offsets -2..1 and -1..0
  expected.erase({30, 31});
  EXPECT_EQ(differing(working(), *original), expected);
  // The decal's pixel is copied as it is, alpha included, and not blended with what was there.
  EXPECT_EQ(working().getPixel32(31, 31), (Rgba8{255, 255, 255, 0}));
  EXPECT_EQ(working().getPixel32(33, 32), (Rgba8{0, 0, 0, 255}));

  const auto uploads = working().uploadVersion();
  // A null decal is accepted and does not even cause an upload.
  Painter::PaintTexture(center(), nullptr);
  EXPECT_EQ(working().uploadVersion(), uploads);
}

TEST_F(PainterTest, ReplaceCircleTakesThePixelsOfAnotherTexture) {
  auto after = std::make_shared<Texture2D>(64, 64);
  after->fill(Rgba8{9, 9, 9, 255});
  Painter::ReplaceCircale(center(), 2, *after);
  // Radius 2 covers the same 3 x 3 block as it does when painting.
  EXPECT_EQ(pixelsOf(working(), Rgba8{9, 9, 9, 255}), square(31, 31, 33, 33));
}

TEST_F(PainterTest, UnpaintableHitsAreReportedAndPaintNothing) {
  ZevoTools::Debug2::setEnabled(true);
  engine::CapturedLog log;
  // A valid hit first, so that the static target holds known values before the failing ones.
  Painter::PaitCircale(center(), 3, Rgba{1, 0, 0, 1});
  const Pixel target{Painter::xStart, Painter::yStart};

  auto& bare = eng.activeScene().createNode("Bare");
  engine::RaycastHit miss = hitAt(0.1f, 0.1f);
  miss.node = &bare;
  working().setPixels32(original->rawPixels());
  Painter::PaitCube(miss, 8, Rgba{1, 0, 0, 1});
  Painter::EraseCircale(miss, 8);
  EXPECT_TRUE(log.contains("hit object doesnt have material"));
  // A failed hit clears the material but keeps the old coordinates, so xStart and yStart mean
  // something only while zevoMaterial is set.
  EXPECT_FALSE(Painter::zevoMaterial);
  EXPECT_EQ((Pixel{Painter::xStart, Painter::yStart}), target);  // the rest of the target stays
  EXPECT_TRUE(differing(working(), *original).empty());

  working().setReadable(false);
  Painter::PaitCircale(center(), 3, Rgba{1, 0, 0, 1});
  EXPECT_TRUE(log.contains("texture is not readable"));
  // Made readable again before the comparison, which has to read the pixels.
  working().setReadable(true);
  EXPECT_TRUE(differing(working(), *original).empty());
}

TEST_F(PainterTest, RendererWithoutAMainTextureGetsAWhiteCanvas) {
  makeBoard(nullptr, false);
  ASSERT_TRUE(material->texture2D);
  EXPECT_EQ(working().width(), ZevoMaterial::kCanvasSize);
  EXPECT_EQ(material->TruePixels(Rgba::white()), ZevoMaterial::kCanvasSize * ZevoMaterial::kCanvasSize);
  Painter::PaitCircale(center(), 5, Rgba{1, 0, 0, 1});
  Painter::EraseCircale(center(), 5);
  // Erasing brings back white, so the new canvas also serves as its own original.
  EXPECT_EQ(material->GetPercentage(Rgba::white()), 100);
}

TEST_F(PainterTest, UnreadableMainTextureLeavesNothingToPaint) {
  auto locked = patterned(8, 8);
  locked->setReadable(false);
  // Must exist before makeBoard, because the message is written while the material starts.
  engine::CapturedLog log;
  makeBoard(locked, false);
  EXPECT_FALSE(material->texture2D);
  EXPECT_TRUE(log.contains("is not readable"));
  ZevoTools::Debug2::setEnabled(true);
  // Painting on a material without a working texture is reported and goes no further.
  Painter::PaitCircale(center(), 3, Rgba{1, 0, 0, 1});
  EXPECT_TRUE(log.contains("texture is not readable"));
}

TEST_F(PainterTest, ColourToleranceWeighsAlphaAQuarter) {
  // Target (1, 0, 0, 1). Alpha 102/255 = 0.4 is 0.6 away: 0.25 * 0.36 = 0.09 matches; red
  // 166/255 is 0.349 away: its square 0.122 does not; 0.3 away (0.09) does.
  const std::pair<Rgba8, bool> cases[] = {
      {{255, 0, 0, 255}, true}, {{255, 0, 0, 102}, true}, {{166, 0, 0, 255}, false},
      {{179, 0, 0, 255}, true}, {{255, 0, 0, 0}, false},
  };
  auto t = std::make_shared<Texture2D>(1, 1);
  // Counting reads whatever texture2D holds at the time, so a one-pixel texture tests one colour
  // at a time.
  material->texture2D = t;
  for (const auto& [pixel, matches] : cases) {
    t->setPixel32(0, 0, pixel);
    EXPECT_EQ(material->TruePixels(Rgba{1, 0, 0, 1}), matches ? 1 : 0) << int(pixel.r) << " " << int(pixel.a);
    // The two functions must agree exactly, or painting code and general code would judge colours
    // differently.
    EXPECT_EQ(ZevoTools::Paint::pixels::difference(engine::toRgba(pixel), Rgba{1, 0, 0, 1}),
              ZevoTools::Extentions::Difrance(engine::toRgba(pixel), Rgba{1, 0, 0, 1}));
  }
}

TEST_F(PainterTest, PercentagesAndAllPainted) {
  engine::CapturedLog log;
  auto t = std::make_shared<Texture2D>(3, 1);
  t->fill(Rgba8{0, 0, 255, 255});
  material->texture2D = t;
  EXPECT_EQ(material->TruePixels(Rgba::blue()), 3);
  EXPECT_EQ(material->GetPercentage(Rgba::blue()), 100);
  EXPECT_TRUE(log.contains("percentage: 100"));

  t->setPixel32(0, 0, Rgba8{255, 255, 255, 255});
  t->setPixel32(1, 0, Rgba8{255, 255, 255, 255});
  // One of three pixels matches: 33.3 becomes 33.
  EXPECT_EQ(material->GetPercentage(Rgba::blue()), 33);  // rounded down
  EXPECT_TRUE(log.contains("percentage: 33"));
  // The second argument is how many pixels may fail to match. Two of the three are white, so 1 is
  // too few and 2 is enough.
  EXPECT_FALSE(material->CheckAllPainted(Rgba::blue(), 1));
  EXPECT_TRUE(log.contains("true pixels: 1"));
  EXPECT_TRUE(material->CheckAllPainted(Rgba::blue(), 2));
  EXPECT_TRUE(material->CheckAllPainted(Rgba::red(), 3));  // a tolerance of every pixel
  EXPECT_EQ(material->GetPercentage(Rgba::red()), 0);
}

TEST_F(PainterTest, DrawTextureLeavesOutTheBackground) {
  ZevoTools::Debug2::setEnabled(true);
  engine::CapturedLog log;
  // Wholly in the background colour, so nothing is drawn and the warning about too few painted
  // pixels appears.
  auto stamp = std::make_shared<Texture2D>(4, 4);
  stamp->fill(Rgba8{255, 255, 255, 255});
  material->DrawTexture(*stamp, 10, 10, Rgba::white());
  EXPECT_TRUE(differing(working(), *original).empty());
  EXPECT_TRUE(log.contains("olması gerekenden az piksel boyandı background color yanlış olabiilr"));

  log.clear();
  stamp->fill(Rgba8{0, 0, 0, 255});
  // 250/255 is about 0.02 from white in each channel, so small differences from the background are
  // left out too.
  stamp->setPixel32(0, 0, Rgba8{250, 250, 250, 255});  // within tolerance of the background
  material->DrawTexture(*stamp, 62, 10, Rgba::white());
  // The position given is the stamp's low corner, not its centre. Of the 16 pixels 8 fall inside,
  // and one of those is background, which leaves 7.
  PixelSet expected = square(62, 10, 63, 13);  // columns 64 and 65 fall outside
  expected.erase({62, 10});
  EXPECT_EQ(differing(working(), *original), expected);
  EXPECT_FALSE(log.contains("olması gerekenden"));
}

}  // namespace
