#include "ZevoTools/TextExtentions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZevoTools/RandomReal.h"
#include "engine/loop/Engine.h"

namespace {

using namespace ZevoTools;
using Texts = std::vector<std::string>;

class TextExtentionsTest : public ::testing::Test {
 protected:
  TextExtentionsTest() {
    RandomReal::setTickSource([this] { return ticks++; });
  }
  ~TextExtentionsTest() override { RandomReal::setTickSource(nullptr); }

  /// Starts the routine and returns the label texts it shows, one entry per change (the text
  /// right after the start first), until it ends.
  Texts run(engine::Routine routine) {
    Texts shown{label.text};
    handle = label.startRoutine(std::move(routine));
    auto note = [&] {
      if (label.text != shown.back()) shown.push_back(label.text);
    };
    note();
    if (shown.size() > 1) shown.erase(shown.begin());  // keep only what the routine showed
    for (int f = 0; f < 200 && !handle.finished(); ++f) {
      eng.frame();
      ++frames;
      note();
    }
    return shown;
  }

  engine::Engine eng;
  engine::TextLabel& label = eng.activeScene().createNode("label").addComponent<engine::TextLabel>();
  engine::RoutineHandle handle;
  int frames = 0;
  std::int64_t ticks = 5;
};

TEST_F(TextExtentionsTest, LoadingTypesOneCharacterPerPause) {
  label.text = "old";
  EXPECT_EQ(run(TextExtentions::TextLoadingAnim(label, "abc")), (Texts{"a", "ab", "abc"}));
  // The first frame has frame time 0; then each 0.01 s pause lasts to the next 1/60 s frame,
  // and the routine ends one pause after "abc".
  EXPECT_EQ(frames, 4);
}

TEST_F(TextExtentionsTest, LoadingNeverShowsHalfACharacter) {
  EXPECT_EQ(run(TextExtentions::TextLoadingAnim(label, "é漢")), (Texts{"é", "é漢"}));
}

TEST_F(TextExtentionsTest, FadeRevealsInRandomOrder) {
  label.text = "x";
  const Texts shown = run(TextExtentions::TextFadeAnim(label, "ab"));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0] == "a " || shown[0] == " b") << shown[0];
  EXPECT_EQ(shown[1], "ab");

  label.text = "x";
  frames = 0;
  EXPECT_EQ(run(TextExtentions::TextFadeAnim(label, "")), (Texts{""}));
  EXPECT_EQ(frames, 0);  // ended inside its start
}

TEST_F(TextExtentionsTest, DissolveBlanksThenEmpties) {
  label.text = "hi";
  const Texts shown = run(TextExtentions::TextDisolveAnim(label));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown[0] == "h " || shown[0] == " i") << shown[0];
  EXPECT_EQ(shown[1], "  ");
  EXPECT_EQ(shown[2], "");

  label.text = "";
  frames = 0;
  run(TextExtentions::TextDisolveAnim(label));
  EXPECT_EQ(label.text, "");
  EXPECT_EQ(frames, 1);  // ends one frame later
}

}  // namespace
