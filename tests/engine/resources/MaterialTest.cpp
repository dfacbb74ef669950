// Materials and shaders: stable property ids, values by id and by name, shader defaults and
// lookup, and the renderer's own copy of a shared material.

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "engine/records/Animator.h"
#include "engine/records/MeshRenderer.h"
#include "engine/resources/Material.h"

using namespace engine;

namespace {

// Checks materials from their property ids up to the renderers that show them. Names hash to
// integer ids, a Material stores values under those ids, and a Shader supplies the defaults for
// the properties it declares. The last test puts one material on two renderers and follows when
// one of them gets a copy of its own.
TEST(MaterialTest, PropertyIdsAreStableFnv1aHashesSharedWithAnimatorParameters) {
  // Reference values of 32-bit FNV-1a, read as signed.
  EXPECT_EQ(nameHash(""), static_cast<int>(2166136261u));
  // The reference value has its top bit set, so as an int it is negative; the cast lets the
  // unsigned constant be compared.
  EXPECT_EQ(nameHash("a"), static_cast<int>(0xe40c292cu));
  EXPECT_EQ(Shader::propertyToID("foobar"), static_cast<int>(0xbf9cf968u));
  EXPECT_EQ(Shader::propertyToID("_MainTex"), Material::kMainTex);
  EXPECT_EQ(Shader::propertyToID("_Level"), Animator::stringToHash("_Level"));
  EXPECT_NE(Shader::propertyToID("_Color"), Shader::propertyToID("_color"));
  // A hash cannot be turned back into text, so the name has to be remembered when its id is made.
  EXPECT_EQ(Shader::propertyName(Shader::propertyToID("_Level")), "_Level");
}

TEST(MaterialTest, ValuesByIdAndByNameAreTheSameProperty) {
  Material m;
  EXPECT_EQ(m.color(), Rgba::white());  // the standard shader's default
  EXPECT_TRUE(m.hasProperty("_MainTex"));
  EXPECT_EQ(m.mainTexture(), nullptr);
  EXPECT_EQ(m.mainTextureScale(), (Vec2{1, 1}));

  const int level = Shader::propertyToID("_Level");
  // Asking for an id does not add the property to a material.
  EXPECT_FALSE(m.hasProperty(level));
  EXPECT_EQ(m.getFloat(level), 0);  // absent: neutral value
  m.setFloat("_Level", 0.25f);
  EXPECT_TRUE(m.hasProperty(level));
  EXPECT_EQ(m.getFloat(level), 0.25f);

  auto tex = std::make_shared<Texture2D>(4, 4);
  m.setTexture(Material::kMainTex, tex);
  m.setMainTextureScale({2, 3});
  m.setColor("_Color", Rgba::red());
  EXPECT_EQ(m.getTexture("_MainTex"), tex);
  EXPECT_EQ(m.getTextureScale(Material::kMainTex), (Vec2{2, 3}));
  EXPECT_EQ(m.getColor(Material::kColor), Rgba::red());

  // The clone has its own values, so changing its level leaves the original at 0.25, but it points
  // to the same texture object.
  auto copy = m.clone();
  copy->setFloat(level, 1);
  EXPECT_EQ(m.getFloat(level), 0.25f);
  EXPECT_EQ(copy->mainTexture(), tex);
  EXPECT_NE(copy->id(), m.id());
}

TEST(MaterialTest, ShadersAreFoundByRegisteredNameOnly) {
  EXPECT_EQ(Shader::find("Test/Never Registered"), nullptr);
  Shader& s = Shader::registerShader("Test/Dissolve", {ShaderProperty::floatProperty("_Level", 0.5f),
                                                       ShaderProperty::colorProperty("_Color", Rgba::blue())});
  EXPECT_EQ(Shader::find("Test/Dissolve"), &s);
  EXPECT_NE(Shader::find("Standard"), nullptr);

  Material m(&s);
  EXPECT_EQ(m.getFloat("_Level"), 0.5f);
  EXPECT_EQ(m.color(), Rgba::blue());
  Material plain;
  plain.setColor(Rgba::green());
  // The shader declares blue for _Color, yet the green already set wins; _Level had no value, so
  // it takes the default 0.5.
  plain.setShader(&s);  // values set stay; new declared defaults join
  EXPECT_EQ(plain.color(), Rgba::green());
  EXPECT_EQ(plain.getFloat("_Level"), 0.5f);
}

TEST(MaterialTest, RendererCopiesItsSharedMaterialOnFirstAccess) {
  Engine eng;
  auto shared = Material::create();
  shared->setColor(Rgba::red());
  auto& a = eng.activeScene().createNode("A").addComponent<MeshRenderer>();
  auto& b = eng.activeScene().createNode("B").addComponent<MeshRenderer>();
  a.setSharedMaterial(shared);
  b.setSharedMaterial(shared);

  EXPECT_FALSE(a.hasOwnMaterial());
  // The first call to material() makes the copy, and later calls return that same object.
  Material& own = a.material();
  EXPECT_EQ(&a.material(), &own);  // copied once
  own.setColor(Rgba::blue());
  EXPECT_EQ(shared->color(), Rgba::red());
  EXPECT_EQ(a.color(), Rgba::blue());
  EXPECT_EQ(b.color(), Rgba::red());
  EXPECT_EQ(a.shownMaterial().get(), &own);
  EXPECT_EQ(b.shownMaterial(), shared);

  // This drops the object that own refers to, so own is not used after this line.
  a.setSharedMaterial(shared);  // a new shared material drops the copy
  EXPECT_FALSE(a.hasOwnMaterial());
  EXPECT_EQ(a.color(), Rgba::red());
}

}  // namespace
