// UI records: rich text markup stripping, canvas group nesting, and buttons that take clicks.

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "engine/records/CanvasGroup.h"
#include "engine/records/TextLabel.h"
#include "engine/records/UiButton.h"

using namespace engine;

namespace {

// Checks three parts of the UI records: stripping markup from text, combining canvas groups up the
// node tree, and deciding whether a button takes a click. The text test runs a table through the
// static stripper, then reads the same result through a label. The canvas tests share a fixture of
// three nested nodes with a group on the upper two, and change one setting at a time so that each
// result has a single cause.
TEST(RichTextTest, PlainTextDropsKnownTagsAndKeepsEverythingElse) {
  struct Case {
    const char* text;
    const char* plain;
  };
  const Case cases[] = {
      {"LEVEL 3\n COMPLETED ", "LEVEL 3\n COMPLETED "},
      {"<color=#ff0000>12</color> red", "12 red"},
      {"<b><i>Bold</i></b> <size=40>big</size>", "Bold big"},
      {"<color=red>x</color><color=#00ff00aa>y</color>", "xy"},
      {"a < b > c", "a < b > c"},                                          // not a tag
      {"<u>kept</u> <color=>empty</color>", "<u>kept</u> <color=>empty"},  // unknown / valueless tags stay
      {"unclosed <b", "unclosed <b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RichTextLabel::stripMarkup(c.text), c.plain) << c.text;

  Engine eng;
  auto& label = eng.activeScene().createNode("Level_Completed_Count").addComponent<RichTextLabel>();
  label.text = "<b>LEVEL 4</b>";
  EXPECT_EQ(label.plainText(), "LEVEL 4");
  // Called through the base type, plainText() must still strip the tags, so the call has to reach
  // the derived class.
  TextLabel& asPlain = label;
  EXPECT_EQ(asPlain.plainText(), "LEVEL 4");
  label.setScreenPosition({120, 800});
  EXPECT_EQ(label.screenPosition(), (Vec2{120, 800}));
  // The screen position is kept in the node's own position, with z at 0.
  EXPECT_EQ(label.node().position(), (Vec3{120, 800, 0}));
}

// Members are initialised in the order they are declared: the engine first, then each parent
// before the child that takes its address.
struct CanvasTest : ::testing::Test {
  Engine eng;
  SceneNode& root = eng.activeScene().createNode("Canvas");
  SceneNode& panel = eng.activeScene().createNode("Panel", &root);
  SceneNode& leaf = eng.activeScene().createNode("Button", &panel);
  CanvasGroup& outer = root.addComponent<CanvasGroup>();
  CanvasGroup& inner = panel.addComponent<CanvasGroup>();
};

TEST_F(CanvasTest, EffectiveAlphaMultipliesTheEnabledGroupsAbove) {
  outer.alpha = 0.5f;
  inner.alpha = 0.4f;
  EXPECT_FLOAT_EQ(outer.effectiveAlpha(), 0.5f);
  // 0.5 from the outer group times 0.4 from the inner one gives 0.2.
  EXPECT_FLOAT_EQ(inner.effectiveAlpha(), 0.2f);
  EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(leaf), 0.2f);
  inner.ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(inner.effectiveAlpha(), 0.4f);
  EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(leaf), 0.4f);
  inner.ignoreParentGroups = false;
  // A disabled group is skipped, not counted as zero, so the leaf sees only the outer 0.5.
  inner.setEnabled(false);
  EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(leaf), 0.5f);
  EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(eng.activeScene().createNode("Loose")), 1.0f);
}

TEST_F(CanvasTest, ButtonsTakeClicksOnlyWhenEverythingAboveAllowsIt) {
  auto& button = leaf.addComponent<UiButton>();
  int clicks = 0;
  button.onClick.addListener([&] { ++clicks; });
  leaf.setPosition({500, 300, 0});
  // The rectangle is centred on the node: x runs from 450 to 550 and y from 275 to 325. So (549,
  // 324) hits and (551, 300) misses, until a scale of 2 widens x to 400 to 600.
  button.size = {100, 50};

  EXPECT_TRUE(button.click());
  outer.interactable = false;
  EXPECT_FALSE(button.click());
  outer.interactable = true;
  button.interactable = false;
  EXPECT_FALSE(button.click());
  button.interactable = true;
  panel.setActive(false);
  EXPECT_FALSE(button.click());
  panel.setActive(true);
  // Of the four click() calls above, only the first one got through to the listener.
  EXPECT_EQ(clicks, 1);

  EXPECT_EQ(UiButton::buttonAt(eng.activeScene(), {549, 324}), &button);
  EXPECT_EQ(UiButton::buttonAt(eng.activeScene(), {551, 300}), nullptr);
  leaf.setLocalScale({2, 2, 1});  // the rectangle scales with the node
  EXPECT_EQ(UiButton::buttonAt(eng.activeScene(), {551, 300}), &button);
  inner.blocksRaycasts = false;
  // The point is the centre of the button, so only the group's blocksRaycasts flag can explain the
  // miss.
  EXPECT_EQ(UiButton::buttonAt(eng.activeScene(), {500, 300}), nullptr);
}

}  // namespace
