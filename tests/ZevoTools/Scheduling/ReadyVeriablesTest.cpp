/*
 * Checks the toolkit's shared defaults: easing curves, ready-made callables, the ground mask, and
 * the shaders that ShaderPool looks up by name. The shader test registers one shader before the
 * toolkit does, because the outcome depends on that order.
 */
#include "ZevoTools/ReadyVeriables.h"

#include <gtest/gtest.h>

#include "ZevoTools/ShaderPool.h"

namespace {

using namespace ZevoTools;

TEST(ReadyVeriablesTest, CurvesPassThroughTheirKeys) {
  struct Case {
    const std::shared_ptr<const engine::Curve>& curve;
    float time, value;
  };
  const Case cases[] = {
      {ReadyVeriables::EaseIn(), 0.35f, 0.5f}, {ReadyVeriables::EaseOut(), 0.4f, 0.55f},
      {ReadyVeriables::Linear(), 0.5f, 0.5f},  {ReadyVeriables::EaseIn(), 0, 0},
      {ReadyVeriables::EaseOut(), 0, 0},       {ReadyVeriables::Linear(), 0, 0},
      {ReadyVeriables::EaseIn(), 1, 1},        {ReadyVeriables::EaseOut(), 1, 1},
      {ReadyVeriables::Linear(), 1, 1},
  };
  // Times are taken at the keys, ends included, where the curve must return the stored value
  // exactly; hence no tolerance.
  for (const Case& c : cases) EXPECT_EQ(c.curve->evaluate(c.time), c.value) << c.time;
  // Compares the pointers, not the shapes: two calls must give the same curve object.
  EXPECT_EQ(ReadyVeriables::Linear(), ReadyVeriables::Linear()) << "one shared curve";
}

TEST(ReadyVeriablesTest, DefaultsAndGround) {
  EXPECT_TRUE(ReadyVeriables::TrueFunc()());
  ReadyVeriables::EmptyAction()();
  EXPECT_EQ(ReadyVeriables::Ground, 1 << 11);
}

TEST(ReadyVeriablesTest, ShaderPoolFindsTheToolkitShaders) {
  // A shader someone registered first is kept as it is.
  engine::Shader::registerShader("Zevo/Sample", {engine::ShaderProperty::floatProperty("_Custom", 2)});
  // Must come after the registration above; the _Custom property then shows whether the earlier
  // shader survived.
  ShaderPool::RegisterToolkitShaders();
  ASSERT_NE(engine::Shader::find("Zevo/Sample"), nullptr);
  EXPECT_NE(engine::Shader::find("Zevo/Sample")->findProperty(engine::Shader::propertyToID("_Custom")), nullptr);

  ASSERT_NE(ShaderPool::DissolveShader(), nullptr);
  EXPECT_EQ(ShaderPool::DissolveShader()->name(), "Zevo/Dissolve");
  EXPECT_NE(ShaderPool::DissolveShader()->findProperty(ShaderPool::DissolveId()), nullptr);
  ASSERT_NE(ShaderPool::FadeShader(), nullptr);
  EXPECT_EQ(ShaderPool::FadeShader()->name(), "Zevo/Transparent Texture");
  EXPECT_NE(ShaderPool::FadeShader()->findProperty(ShaderPool::Color()), nullptr);
  // NormalShader resolves to the shader registered first in this test, so callers also get a
  // replacement made under that name.
  EXPECT_EQ(ShaderPool::NormalShader(), engine::Shader::find("Zevo/Sample"));
  EXPECT_EQ(ShaderPool::_MainTex(), engine::Shader::propertyToID("_MainTex"));
}

}  // namespace
