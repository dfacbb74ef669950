// Painting on a 2048 x 2048 working texture, beside raw loops over a pixel array doing the same
// work: a circle of radius 32 painted at the hit, and a count of the pixels matching a colour.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ZevoTools/Paint/Painter.h"
#include "ZevoTools/Paint/ZevoMaterial.h"
#include "engine/loop/Engine.h"
#include "engine/records/MeshRenderer.h"

namespace {

using engine::Rgba;
using engine::Rgba8;
using ZevoTools::Paint::Painter;
using ZevoTools::Paint::ZevoMaterial;

constexpr int kSide = 2048;
constexpr int kRadius = 32;

/// A started board showing a 2048 x 2048 texture of varied pixels.
struct Board {
  // Declared first and so destroyed last: the material and the hit's node point into this engine's
  // scene.
  engine::Engine eng;
  ZevoMaterial* material = nullptr;
  engine::RaycastHit hit;

  Board() {
    auto& node = eng.activeScene().createNode("Board");
    auto texture = std::make_shared<engine::Texture2D>(kSide, kSide);
    texture->setPixels32(variedPixels());
    node.addComponent<engine::MeshRenderer>().material().setMainTexture(texture);
    material = &node.addComponent<ZevoMaterial>();
    // Runs once the texture and both components are in place, so the board has started before
    // anything paints on it or counts its pixels.
    eng.frame();
    hit.node = &node;
    // The middle of the texture, 0.5 * 2048 = 1024, which is the centre the baseline loop uses.
    hit.textureCoord = {0.5f, 0.5f};
  }

  static std::vector<Rgba8> variedPixels() {
    std::vector<Rgba8> p(static_cast<std::size_t>(kSide) * kSide);
    std::uint32_t s = 12345;
    for (Rgba8& c : p) {
      // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same pixels on every
      // call, so a benchmark and its baseline work on equal data.
      s = s * 1664525u + 1013904223u;
      // The top four bits run from 0 to 15 and values below 6 give opaque red, so about 6/16 of
      // the pixels are red. The others all have blue 90, which keeps them from matching red in the
      // count below.
      c = (s >> 28) < 6 ? Rgba8{255, 0, 0, 255}
                        : Rgba8{static_cast<std::uint8_t>(s >> 8), static_cast<std::uint8_t>(s >> 16), 90, 255};
    }
    return p;
  }
};

void BM_PaintCircle(benchmark::State& state) {
  Board board;
  for (auto _ : state) {
    Painter::PaitCircale(board.hit, kRadius, Rgba{1, 0, 0, 1});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintCircle);

void BM_PaintCircle_Baseline(benchmark::State& state) {
  std::vector<Rgba8> pixels = Board::variedPixels();
  const Rgba8 c{255, 0, 0, 255};
  const int cx = kSide / 2, cy = kSide / 2, r = kRadius;
  for (auto _ : state) {
    // Covers columns and rows 992 to 1056, 65 * 65 = 4225 candidates, all inside the texture, so
    // no clipping is needed. The strict comparison leaves out pixels exactly 32 away.
    for (int i = cx - r; i <= cx + r; ++i)
      for (int j = cy - r; j <= cy + r; ++j)
        if ((cx - i) * (cx - i) + (cy - j) * (cy - j) < r * r) pixels[static_cast<std::size_t>(j) * kSide + i] = c;
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintCircle_Baseline);

void BM_TruePixels(benchmark::State& state) {
  Board board;
  for (auto _ : state) benchmark::DoNotOptimize(board.material->TruePixels(Rgba{1, 0, 0, 1}));
}
BENCHMARK(BM_TruePixels)->Unit(benchmark::kMillisecond);

void BM_TruePixels_Baseline(benchmark::State& state) {
  const std::vector<Rgba8> pixels = Board::variedPixels();
  const Rgba target{1, 0, 0, 1};
  for (auto _ : state) {
    int count = 0;
    for (const Rgba8& p : pixels) {
      const float dr = p.r / 255.0f - target.r, dg = p.g / 255.0f - target.g;
      const float db = p.b / 255.0f - target.b, da = p.a / 255.0f - target.a;
      // Squared distance with alpha weighted by a quarter. An opaque red pixel scores 0 and
      // counts; one with blue 90 scores at least (90/255)^2, about 0.125, and doesn't.
      if (dr * dr + dg * dg + db * db + 0.25f * da * da < 0.1f) ++count;
    }
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_TruePixels_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace
