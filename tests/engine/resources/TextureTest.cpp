// Textures: pixel order, wrap on read, dropped writes outside, the readable flag, the upload
// step, and loading an image under the assets folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/resources/Texture2D.h"

using namespace engine;

namespace {

// Builds small textures with recognisable pixels and checks how Texture2D stores, reads, uploads
// and loads them. Each pixel of the 3 x 2 test texture encodes its own array index, so a wrong
// read shows which pixel was fetched. The later tests switch the readable flag off, count uploads
// through an installed callback, and load files from a temporary assets folder.
Rgba8 px(int i) { return Rgba8{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(2 * i), 7, 255}; }

// A 3 x 2 texture whose pixel i (array order) is px(i).
std::shared_ptr<Texture2D> numbered() {
  // Pixel i sits at x = i % 3, y = i / 3, so index 4 is (1, 1) and holds {4, 8, 7, 255}.
  auto t = std::make_shared<Texture2D>(3, 2);
  std::vector<Rgba8> p;
  for (int i = 0; i < 6; ++i) p.push_back(px(i));
  t->setPixels32(p);
  return t;
}

TEST(TextureTest, PixelsAreRowMajorFromTheFirstPixelAndRoundTrip) {
  auto t = numbered();
  EXPECT_EQ(t->getPixel32(0, 0), px(0));
  EXPECT_EQ(t->getPixel32(2, 0), px(2));
  EXPECT_EQ(t->getPixel32(0, 1), px(3));
  t->setPixel(1, 1, Rgba{1, 0, 0.5f, 1});
  // 0.5 times 255 is 127.5, which rounds up to 128; reading it back as a float therefore gives
  // 128/255 and not 0.5.
  EXPECT_EQ(t->getPixel32(1, 1), (Rgba8{255, 0, 128, 255}));
  EXPECT_EQ(t->getPixels32()[4], (Rgba8{255, 0, 128, 255}));
  EXPECT_NEAR(t->getPixel(1, 1).b, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(Texture2D(2, 2).getPixel32(1, 1), (Rgba8{0, 0, 0, 0}));  // new textures are clear
  // A 3 x 2 texture takes exactly six pixels, so five are refused.
  EXPECT_THROW(t->setPixels32(std::vector<Rgba8>(5)), std::invalid_argument);
  EXPECT_THROW(Texture2D(0, 4), std::invalid_argument);
}

TEST(TextureTest, ReadsOutsideFollowTheWrapModeAndWritesOutsideAreDropped) {
  struct Case {
    TextureWrapMode mode;
    int x, y;
    int expected;  // array index of the pixel read
  };
  // For (7, -3), Repeat gives x = 7 mod 3 = 1 and y = -3 mod 2 = 1, so index 1 * 3 + 1 = 4. Clamp
  // gives x = 2 and y = 0, so index 2.
  const Case cases[] = {
      {TextureWrapMode::Repeat, -1, 0, 2}, {TextureWrapMode::Repeat, 3, 1, 3}, {TextureWrapMode::Repeat, 7, -3, 4},
      {TextureWrapMode::Clamp, -1, 0, 0},  {TextureWrapMode::Clamp, 3, 1, 5},  {TextureWrapMode::Clamp, 7, -3, 2},
  };
  auto t = numbered();
  for (const Case& c : cases) {
    t->setWrapMode(c.mode);
    EXPECT_EQ(t->getPixel32(c.x, c.y), px(c.expected)) << c.x << "," << c.y;
  }
  const auto before = t->getPixels32();
  // The last pair is there for its size: 2^30 rows times a width of 3 does not fit in a 32-bit
  // int, so the coordinates must be checked before an index is worked out.
  for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {1 << 30, 1 << 30}}) t->setPixel(x, y, Rgba::white());
  EXPECT_EQ(t->getPixels32(), before);
}

TEST(TextureTest, UnreadableTexturesRefusePixelAccessWithAClearError) {
  auto t = numbered();
  t->setName("brush");
  // Comes after the pixels are filled in, since writing them is refused from here on.
  t->setReadable(false);
  EXPECT_THROW(t->getPixel(0, 0), TextureNotReadableError);
  EXPECT_THROW(t->setPixel(0, 0, Rgba::red()), TextureNotReadableError);
  EXPECT_THROW(t->getPixels32(), TextureNotReadableError);
  // Six is the right number of pixels, so only the flag can be the reason for the throw.
  EXPECT_THROW(t->setPixels32(std::vector<Rgba8>(6)), TextureNotReadableError);
  EXPECT_THROW(t->apply(), TextureNotReadableError);
  // EXPECT_THROW checks only the type, so the call is repeated here to look at the message.
  try {
    t->getPixel(0, 0);
  } catch (const TextureNotReadableError& e) {
    EXPECT_NE(std::string(e.what()).find("'brush' is not readable"), std::string::npos) << e.what();
  }
  EXPECT_EQ(t->rawPixels()[5], px(5));  // the renderer still reaches the stored pixels
}

TEST(TextureTest, ApplyBumpsTheUploadVersionAndCallsTheUploader) {
  auto t = numbered();
  std::vector<Texture2D*> uploaded;
  Texture2D::setUploader([&](Texture2D& tex) { uploaded.push_back(&tex); });
  t->apply();
  t->apply();
  // The uploader is shared by all textures and holds a reference to the local vector, so it has to
  // be removed before the test returns.
  Texture2D::setUploader({});
  t->apply();  // no uploader: only the version moves
  EXPECT_EQ(t->uploadVersion(), 3u);
  EXPECT_EQ(uploaded, (std::vector<Texture2D*>{t.get(), t.get()}));
}

TEST(TextureTest, LoadsAnImageBottomRowFirstAndRefusesBadPaths) {
  // A 2 x 2 RGBA image: top row red, green; bottom row blue, half-transparent white.
  const unsigned char png[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
      0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49,
      0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49,
      0x49, 0x09, 0x78, 0x28, 0xa0, 0xdb, 0x77, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The process id in the folder's name keeps test runs going on at the same time out of each
  // other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("skyfist-texture-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "tex");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything loads it.
  std::ofstream(dir / "tex" / "quad.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
  std::ofstream(dir / "tex" / "junk.png") << "not an image";
  paths::setDataPath(dir);
  log::setStderrEnabled(false);
  CapturedLog captured;

  auto t = Texture2D::load("tex/quad.png");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 2);
  EXPECT_EQ(t->height(), 2);
  EXPECT_TRUE(t->isReadable());
  EXPECT_EQ(t->assetPath(), "tex/quad.png");
  // Row 0 is the bottom of the picture, while the file stores its top row first, so (0, 0) is the
  // blue pixel.
  EXPECT_EQ(t->getPixel32(0, 0), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(t->getPixel32(1, 0), (Rgba8{255, 255, 255, 128}));
  EXPECT_EQ(t->getPixel32(0, 1), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(Texture2D::load("tex/quad.png"), t);  // shared while held

  EXPECT_EQ(Texture2D::load("tex/junk.png"), nullptr);
  EXPECT_EQ(Texture2D::load("../outside.png"), nullptr);
  EXPECT_EQ(Texture2D::load("tex/missing.png"), nullptr);
  // One error each for a file that is not an image, a path that leaves the assets folder and a
  // file that is not there.
  EXPECT_EQ(captured.count(LogLevel::Error), 3);

  // Logging and the data path are settings for the whole process, so they are put back for the
  // tests that follow.
  log::setStderrEnabled(true);
  paths::setDataPath({});
  std::filesystem::remove_all(dir);
}

}  // namespace
