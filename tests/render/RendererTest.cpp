#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/records/CanvasGroup.h"
#include "engine/records/TextLabel.h"
#include "engine/scene/Camera.h"
#include "render/GlApi.h"
#include "render/OffscreenScene.h"

namespace rendertest {
namespace {

const std::filesystem::path kCrowd = std::filesystem::path(SKYFIST_TEST_DIR) / "render" / "scenes" / "crowd.json";

bool white(int r, int g, int b) { return r > 225 && g > 225 && b > 225; }
// White under the dimming a shown panel lays over the view.
bool light(int r, int g, int b) { return r > 140 && g > 140 && b > 140 && std::abs(r - b) < 40; }

// The small field: a camera, a floor, red and blue members, hands, a crate, a pillar, a burst,
// labels, a panel with a button and a coin in screen space.
TEST(Renderer, DrawsWhatTheSceneHolds) {
  OffscreenScene scene(kCrowd);
  scene.run(30);
  Picture p = scene.picture();
  const std::string saved = p.save("crowd.png");
  EXPECT_GT(p.count(reddish), 1500) << saved;
  EXPECT_GT(p.count(bluish), 1500) << saved;
  // The red members stand left of the blue ones, as placed.
  EXPECT_GT(p.count(reddish, 0, 0, 270), p.count(reddish, 270, 0)) << saved;
  EXPECT_GT(p.count(bluish, 270, 0), p.count(bluish, 0, 0, 270)) << saved;
  // "Score 150" at the top centre (dimmed by the panel that is up): light glyphs, none beside it.
  EXPECT_GT(p.count(light, 170, 35, 370, 85), 400) << saved;
  EXPECT_LT(p.count(light, 0, 35, 150, 85), 20) << saved;
  // The panel's texts are drawn above the dimming, at full white.
  EXPECT_GT(p.count(white, 150, 720, 390, 790), 300) << saved;
  // The coin in screen space, lit: a yellow disc left of the score.
  EXPECT_GT(p.count([](int r, int g, int b) { return r > 110 && g > 80 && b < 60; }, 40, 40, 80, 80), 300) << saved;
  // The sky shows above the floor, the floor below it.
  const std::uint8_t* sky = p.at(10, 10);
  EXPECT_GT(sky[2], sky[0]) << saved;
  // One draw per shape and look, one per run of sprites of one kind and of UI quads of one mode:
  // well under 20.
  EXPECT_LE(p.stats.drawCalls, 16);
  EXPECT_EQ(p.stats.meshInstances, 11);
  EXPECT_GE(p.stats.particles, 20);
}

TEST(Renderer, CanvasGroupAlphaFadesItsLabelsAndHiddenNodesAreNotDrawn) {
  OffscreenScene scene(kCrowd);
  scene.run(2);
  auto countPanelWhite = [&] { return scene.picture().count(white, 150, 720, 390, 790); };
  const int shown = countPanelWhite();
  EXPECT_GT(shown, 300);
  auto* panel = scene.engine().findNode("Panel");
  ASSERT_NE(panel, nullptr);
  panel->getComponent<engine::CanvasGroup>()->alpha = 0.4f;
  scene.run(1);
  EXPECT_LT(countPanelWhite(), shown / 3) << "labels below a group take its alpha";
  panel->setActive(false);
  auto* score = scene.engine().findNode("Score");
  score->setActive(false);
  scene.run(1);
  Picture p = scene.picture();
  EXPECT_EQ(p.count(white, 150, 720, 390, 790), 0);
  EXPECT_LT(p.count(light, 170, 35, 370, 85), 5);
}

// A shown panel dims the whole view behind it (laid over each pixel as it is drawn, not as a
// layer over the view): what lies behind comes out as the finished view with the dimming blended
// over it, to within a step of rounding.
TEST(Renderer, APanelDimsTheViewBehindItAsASheetOverItWould) {
  OffscreenScene scene(kCrowd);
  auto* group = scene.engine().findNode("Panel")->getComponent<engine::CanvasGroup>();
  group->alpha = 0;
  scene.run(2);
  const Picture clear = scene.picture();
  const float dim[3] = {0.02f * 255, 0.03f * 255, 0.08f * 255};  // the panel's dimming, at 35 %
  for (float alpha : {1.0f, 0.5f}) {
    SCOPED_TRACE(alpha);
    group->alpha = alpha;
    scene.renderer().draw();
    const Picture dimmed = scene.picture();
    // The sky, a red member, a blue one, the floor: all outside the panel's card.
    for (auto [x, y] : {std::pair{10, 10}, {120, 470}, {420, 470}, {270, 620}}) {
      const std::uint8_t* before = clear.at(x, y);
      const std::uint8_t* after = dimmed.at(x, y);
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(after[c], before[c] + (dim[c] - before[c]) * 0.35f * alpha, 1.5f)
            << "pixel " << x << "," << y << " channel " << c;
    }
  }
}

// A program the driver refuses is named with the stage at fault (or the link) and its log.
TEST(Renderer, AProgramTheDriverRefusesIsNamedWithItsStage) {
  OffscreenScene scene(kCrowd);  // for its GL context
  const char* vertex = "#version 300 es\nin vec4 p;\nout float v;\nvoid main() { v = 1.0; gl_Position = p; }\n";
  const char* fragment =
      "#version 300 es\nprecision mediump float;\nin float v;\nout vec4 c;\nvoid main() { c = vec4(v); }\n";
  const struct {
    const char* vertex;
    const char* fragment;
    const char* says;  // null: it links
  } cases[] = {
      {vertex, fragment, nullptr},
      {"#version 300 es\nvoid main() { gl_Position = nonsense; }\n", fragment,
       "shader 'case' (vertex) does not compile: "},
      {vertex, "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = 1; }\n",
       "shader 'case' (fragment) does not compile: "},
      // Both compile, but the fragment stage reads what the vertex stage never writes.
      {vertex,
       "#version 300 es\nprecision mediump float;\nin vec2 w;\nout vec4 c;\nvoid main() { c = vec4(w, 0, 1); }\n",
       "shader 'case' does not link: "},
  };
  for (const auto& c : cases) {
    const render::gl::PendingProgram pending = render::gl::startProgram(c.vertex, c.fragment, "case");
    if (!c.says) {
      const GLuint program = render::gl::finishProgram(pending);
      EXPECT_NE(program, 0u);
      render::gl::DeleteProgram(program);
      continue;
    }
    try {
      render::gl::finishProgram(pending);
      ADD_FAILURE() << "no refusal; expected: " << c.says;
    } catch (const std::runtime_error& e) { EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << e.what(); }
  }
}

TEST(Renderer, DrawingChangesNothingAndRepeatsExactly) {
  OffscreenScene scene(kCrowd);
  scene.run(20);
  auto* label = scene.engine().findNode("Score")->getComponent<engine::TextLabel>();
  const engine::Vec3 camera = engine::Camera::main()->node().position();
  Picture a = scene.picture();
  scene.renderer().draw();
  scene.renderer().draw();
  Picture b = scene.picture();
  EXPECT_EQ(a.rgba, b.rgba) << "the same frame drawn again gives the same pixels";
  EXPECT_EQ(label->text, "Score 150");
  EXPECT_EQ(engine::Camera::main()->node().position(), camera);
}

TEST(Renderer, BadValuesInLabelsAreSkippedNotDrawnAsGarbage) {
  OffscreenScene scene(kCrowd);
  auto* plus = scene.engine().findNode("Plus")->getComponent<engine::TextLabel>();
  plus->fontSize = std::numeric_limits<float>::quiet_NaN();
  auto* minus = scene.engine().findNode("Minus")->getComponent<engine::TextLabel>();
  minus->text = "\xff\xfe broken \xc3";
  minus->fontSize = 1e30f;
  scene.run(3);
  Picture p = scene.picture();
  EXPECT_EQ(p.stats.meshInstances, 11);
  EXPECT_GT(p.count(bluish), 1500);
  EXPECT_GT(p.count(reddish), 1500);
}

}  // namespace
}  // namespace rendertest
