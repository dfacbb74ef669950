/*
 * Checks the helper functions for text, collections, colours, distances, rotations and a few
 * engine objects. Most cases pass plain values and compare results worked out by hand, with edge
 * inputs such as empty lists, invalid UTF-8 and sequences longer than a small counter can number.
 * The tests share no state: those that need scene nodes build an Engine of their own, and its
 * first frame has a frame time of 0, which matters to helpers that scale by it.
 */
#include "ZevoTools/Extentions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZevoTools/FloatExtentions.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/records/Animator.h"
#include "engine/records/CanvasGroup.h"
#include "engine/resources/Texture2D.h"

using namespace engine;
namespace X = ZevoTools::Extentions;

namespace {

// The tolerance is in degrees where this is used on Euler angles, which pick up rounding on their
// way through a quaternion.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The words match when the equal positions plus the allowed errors reach the length of the first
// word. "punch" and "pinck" share three positions, and 3 + 1 is less than 5; "punches" and "punch"
// share five, and 5 + 2 reaches 7.
TEST(Extentions, CompareAndEqualCountMatchingPositions) {
  struct Case {
    const char* word;
    const char* compared;
    int errors;
    bool expected;
  };
  const Case cases[] = {
      {"punch", "punch", 1, true},     // equal
      {"punch", "pinch", 1, true},     // one character differs
      {"punch", "pinck", 1, false},    // two differ
      {"punches", "punch", 0, false},  // a shorter prefix misses the tail
      {"punches", "punch", 2, true},   // unless the errors cover the difference in length
      {"ab", "", 5, true},             // more errors than characters
  };
  for (const Case& c : cases)
    EXPECT_EQ(X::Compare(c.word, c.compared, static_cast<std::uint8_t>(c.errors)), c.expected)
        << c.word << " / " << c.compared << " / " << c.errors;
  // Equal allows one differing position: "hends" has one, "hells" has three.
  EXPECT_TRUE(X::Equal("hands", "hends"));
  EXPECT_FALSE(X::Equal("hands", "hells"));
  EXPECT_TRUE(X::Equal(u"cloud", u"clouf"));
}

// UTF-8 text counts 16-bit code units, the same as the 16-bit overload: an accented letter is
// one position, a character past U+FFFF two, and an invalid byte one.
TEST(Extentions, CompareOfUtf8TextCountsSixteenBitUnits) {
  struct Case {
    const char* word;
    const char* compared;
    const char16_t* word16;
    const char16_t* compared16;
    int errors;
    bool expected;
  } cases[] = {
      {"caf\u00e9s", "cafes", u"caf\u00e9s", u"cafes", 1, true},     // one accented letter differs
      {"\u00e9t\u00e9", "ete", u"\u00e9t\u00e9", u"ete", 1, false},  // two differ
      {"\u00e9t\u00e9", "\u00e9te", u"\u00e9t\u00e9", u"\u00e9te", 1, true},
      {"stra\u00dfe", "strass", u"stra\u00dfe", u"strass", 2, true},  // same length in units
      {"a\U0001F600b", "axxb", u"a\U0001F600b", u"axxb", 2, true},    // two units for the face
      {"a\U0001F600b", "axxb", u"a\U0001F600b", u"axxb", 1, false},
  };
  // Both overloads must agree on each row. The face row is four units long, of which a and b
  // match: 2 + 2 errors reach 4, but 2 + 1 do not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const auto errors = static_cast<std::uint8_t>(c.errors);
    EXPECT_EQ(X::Compare(c.word16, c.compared16, errors), c.expected);
    EXPECT_EQ(X::Compare(c.word, c.compared, errors), c.expected);
  }
  EXPECT_TRUE(X::Equal("ni\u00f1o", "nino"));
  EXPECT_TRUE(X::Equal("ab\xff", "abc")) << "an invalid byte is one position";
  // Counted in bytes the word would have length 4, longer than "eee", and nothing would be thrown.
  EXPECT_THROW(X::Compare("\u00e9\u00e9", "eee", 0), std::out_of_range) << "two units, not four bytes";
}

TEST(Extentions, CompareRefusesAShorterWordAndEndsOnLongInputs) {
  EXPECT_THROW(X::Compare("ab", "abc", 0), std::out_of_range);
  // Longer than an 8-bit counter can walk: must end and count every position.
  const std::string longWord(300, 'a');
  std::string other = longWord;
  // Position 299 lies beyond what 8 bits can count. One difference leaves 299 matches plus the
  // allowed error, just enough for 300; the second one, at the front, leaves 298 + 1.
  other[299] = 'b';
  EXPECT_TRUE(X::Equal(longWord, other));
  other[0] = 'b';
  EXPECT_FALSE(X::Equal(longWord, other));
}

TEST(Extentions, CollectionWalks) {
  const std::vector<int> values{1, 2, 3};
  std::vector<int> seen;
  // The element for which the callback returns true is still visited; the walk stops after it.
  X::ForEachBreak(values, [&](int v) {
    seen.push_back(v);
    return v == 2;
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));

  int evaluated = 0, acted = 0;
  X::ForEachDoBreak(
      std::vector<int>{}, [&] { ++acted; }, [&] { return ++evaluated > 0; });
  EXPECT_EQ(evaluated, 0);
  // The condition is asked before the action: the first answer is false, so the action runs once,
  // and the second answer is true and ends the walk before another action.
  X::ForEachDoBreak(
      values, [&] { ++acted; }, [&] { return ++evaluated == 2; });
  EXPECT_EQ(evaluated, 2);
  EXPECT_EQ(acted, 1);

  // Longer than 8- and 16-bit counters: every element is reached, and the walk ends.
  const std::vector<char> big(70000, 'x');
  // The sum of 0 to 69999 is 2449965000, too large for a 32-bit int.
  long long indices = 0;
  X::ForEachWithIndex(big, [&](int i) { indices += i; });
  EXPECT_EQ(indices, 69999LL * 70000 / 2);
  std::size_t visited = 0;
  X::ForEachBreak(big, [&](char) { return ++visited == big.size(); });
  EXPECT_EQ(visited, big.size());

  EXPECT_EQ(X::FindListInside(values, [](int v) { return v * 10; }), (std::vector<int>{10, 20, 30}));
}

TEST(Extentions, GetRandomOnEmptyInputsAndWithinOneClockTick) {
  CapturedLog log;
  // Starts at a value that neither call may leave behind, so both are seen to write it: the empty
  // vector gives 0 and a log line, the empty array gives -1 and no log line.
  int index = 7;
  EXPECT_EQ(X::GetRandom(std::vector<int>{}, index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(log.contains("array count 0!"));
  log.clear();
  std::array<int, 0> none{};
  EXPECT_EQ(X::GetRandom(none, index), 0);
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(log.records.empty());

  // The pick is a function of the clock tick only.
  for (std::uint32_t seed : {0u, 1u, 123456789u, 0xFFFFFFFFu}) {
    const int a = X::detail::indexFromSeed(seed, 10);
    EXPECT_EQ(a, X::detail::indexFromSeed(seed, 10));
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 10);
  }
  const std::vector<int> list{4, 5, 6};
  // The pick depends on the clock, so only the agreement between value and index can be checked.
  const int picked = X::GetRandom(list, index);
  EXPECT_EQ(picked, list[static_cast<std::size_t>(index)]);
}

TEST(Extentions, ColoursAndMasks) {
  // Each colour channel becomes one minus itself, while alpha is set to full whatever it was.
  const Rgba cyan = X::Opposite(Rgba{1, 0, 0, 0.5f});
  EXPECT_NEAR(cyan.r, 0, 1e-6f);
  EXPECT_NEAR(cyan.g, 1, 1e-6f);
  EXPECT_NEAR(cyan.b, 1, 1e-6f);
  EXPECT_EQ(cyan.a, 1);
  EXPECT_EQ(X::Opposite(Rgba8{0, 0, 255, 10}), (Rgba8{255, 255, 0, 255}));  // blue -> yellow

  // Alpha weighs a quarter; the signed difference ignores it.
  EXPECT_NEAR(X::Difrance(Rgba{0, 0, 0, 1}, Rgba{0, 0, 0, 0.9f}), 0.0025f, 1e-6f);
  EXPECT_NEAR(X::Difrance(Rgba{0.2f, 0, 0, 1}, Rgba{0, 0, 0, 1}), 0.04f, 1e-6f);
  // The channel differences are added with their signs, 0.5 - 0.25, and nothing is squared.
  EXPECT_NEAR(X::DifranceOpposite(Rgba{0.5f, 0, 0, 0}, Rgba{0, 0.25f, 0, 1}), 0.25f, 1e-6f);

  Texture2D tex(2, 1);
  tex.setPixel32(0, 0, Rgba8{255, 0, 0, 255});
  const auto reversed = X::Reverse(tex);
  EXPECT_EQ(reversed[0], (Rgba8{0, 255, 255, 255}));
  EXPECT_EQ(tex.getPixel32(0, 0), (Rgba8{255, 0, 0, 255}));

  // The bit number wraps at 32: 33 asks for bit 1, which is set, and 32 for bit 0, which is not.
  EXPECT_TRUE(X::Contains(0b10, 33));
  EXPECT_FALSE(X::Contains(0b10, 32));
  EXPECT_TRUE(X::Contains(0x80000000u, 31));
  EXPECT_TRUE(X::Contains(1 << 11, 11));
}

TEST(Extentions, DistancesAndRotations) {
  // The heights 5 and -7 are ignored, leaving the 3-4-5 triangle in x and z.
  EXPECT_FLOAT_EQ(X::Distance2D({0, 5, 0}, {3, -7, 4}), 5);
  EXPECT_FLOAT_EQ(X::Distance(Vec2{0, 0}, Vec2{3, 4}), 5);
  EXPECT_FLOAT_EQ(X::DistanceSqr(Vec3{1, 1, 1}, Vec3{1, 3, 1}), 4);

  Engine eng;
  SceneNode& parent = eng.activeScene().createNode("Parent");
  // The turned parent makes local and world angles differ, so the check on n below holds only if
  // the world yaw is the one replaced.
  parent.setEulerAngles({0, 90, 0});
  SceneNode& n = eng.activeScene().createNode("N", &parent);
  n.setEulerAngles({20, 30, 40});
  const Quat q = X::OnlyYRot(n, Quat::fromEuler(0, 75, 0));
  expectNear(n.eulerAngles(), {20, 75, 40});
  EXPECT_EQ(q, n.rotation());

  expectNear(X::OnlyYRot(Quat::fromEuler(20, 75, 40)).toEuler(), {0, 75, 0});
  expectNear(X::rotateY(Quat::fromEuler(10, 20, 30), 15).toEuler(), {10, 35, 30});

  n.setLocalScale({2, 2, 2});
  // Clears the local position and rotation but leaves the scale, so the node then stands exactly
  // on its parent.
  X::ZeroTransform(n);
  EXPECT_EQ(n.localPosition(), Vec3::zero());
  EXPECT_EQ(n.localRotation(), Quat::identity());
  EXPECT_EQ(n.localScale(), (Vec3{2, 2, 2}));
  EXPECT_FLOAT_EQ(X::Distance(n, parent), 0);
}

TEST(Extentions, EngineObjectShortcuts) {
  Engine eng;
  SceneNode& n = eng.activeScene().createNode("UI");
  auto& group = n.addComponent<CanvasGroup>();
  X::SetVisible(group, false);
  EXPECT_EQ(group.alpha, 0);
  EXPECT_FALSE(group.interactable);
  EXPECT_FALSE(group.blocksRaycasts);

  auto& animator = n.addComponent<Animator>();
  const int speed = Animator::stringToHash("Speed");
  eng.frame();  // frame time 0: no progress
  X::SetFloatLerp(animator, speed, 1, 30);
  EXPECT_EQ(animator.getFloat(speed), 0);
  eng.frame();  // 1/60 s at rate 30: half way
  X::SetFloatLerp(animator, speed, 1, 30);
  EXPECT_NEAR(animator.getFloat(speed), 0.5f, 1e-5f);
  EXPECT_NEAR(X::Difrance(animator, speed, 2), 1.5f, 1e-5f);

  float a = 1, b = 2;
  bool called = false;
  ZevoTools::FloatExtentions::FloatLerp(a, b, 5, [&] { called = true; });
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_FALSE(called);
}

}  // namespace
