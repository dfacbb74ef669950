/*
 * Pins down equality and hashing of the tuple types and the arithmetic of the float wrapper. Tuple
 * components compare by value, with NaN equal to itself, while shared pointers to tuples used as
 * map keys compare by address.
 */
#include "ZevoTools/Tuples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

namespace {

using namespace ZevoTools;

TEST(TuplesTest, Tuple2ComponentEquality) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float a0, a1, b0, b1;
    bool equal;
  };
  const Case cases[] = {
      {1.0f, nan, 1.0f, nan, true},     // NaN equals NaN in a component
      {0.0f, 2.0f, -0.0f, 2.0f, true},  // 0 equals -0
      {1.0f, 2.0f, 1.0f, 3.0f, false},
      {nan, 2.0f, 1.0f, 2.0f, false},
  };
  for (const Case& c : cases) {
    // The pointers are dereferenced below, since comparing them directly would test identity and
    // fail for equal contents.
    const auto a = std::make_shared<Tuple2<float, float>>(c.a0, c.a1);
    const auto b = std::make_shared<Tuple2<float, float>>(c.b0, c.b1);
    EXPECT_EQ(*a == *b, c.equal) << c.a0 << "," << c.a1 << " vs " << c.b0 << "," << c.b1;
    EXPECT_EQ(*a != *b, !c.equal);
  }
}

TEST(TuplesTest, ReferenceComponentsCompareTheirObjects) {
  auto inner = std::make_shared<Tuple1<int>>(4);
  // a and b hold different objects that both contain 4, so only a comparison that looks through
  // the pointer finds them equal.
  Tuple1<std::shared_ptr<Tuple1<int>>> a(inner), b(std::make_shared<Tuple1<int>>(4)), empty1, empty2;
  EXPECT_TRUE(a == b);  // the inner type defines equality
  EXPECT_TRUE(empty1 == empty2);
  EXPECT_FALSE(a == empty1);
  struct NoEquality {};
  NoEquality x, y;
  EXPECT_FALSE(Tuple1<NoEquality*>(&x) == Tuple1<NoEquality*>(&y)) << "identity without an == of its own";
  EXPECT_TRUE(Tuple1<NoEquality*>(&x) == Tuple1<NoEquality*>(&x));
}

// The map hashes and compares the shared pointers, so two tuples with the same contents take two
// entries.
TEST(TuplesTest, Tuple2KeysAreIdentities) {
  std::unordered_map<std::shared_ptr<Tuple2<int, int>>, int> map;
  map[std::make_shared<Tuple2<int, int>>(1, 2)] = 1;
  map[std::make_shared<Tuple2<int, int>>(1, 2)] = 2;
  EXPECT_EQ(map.size(), 2u);
}

TEST(TuplesTest, Tuple3HashesTheFirstTwoOnly) {
  const Tuple3<int, int, int> a(2, 3, 4), b(2, 3, 5);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_FALSE(a == b);
  // hB - 1521134295 * hA + 819094681, wrapping.
  const std::int32_t expected = static_cast<std::int32_t>(3u - 1521134295u * 2u + 819094681u);
  EXPECT_EQ(a.GetHashCode(), expected);
  // 0 and -0 compare equal as components, so they must also hash alike.
  EXPECT_EQ((Tuple3<float, float, int>(0.0f, 1.0f, 0).GetHashCode()),
            (Tuple3<float, float, int>(-0.0f, 1.0f, 0).GetHashCode()));
}

TEST(TuplesTest, OneFloatArithmeticAndComparison) {
  OneFloat a, b;
  EXPECT_EQ(a.value, 0.0f);
  a.value = 5;
  b.value = 3;
  EXPECT_EQ(a - b, 2.0f);
  EXPECT_EQ(a - 1.5f, 3.5f);
  EXPECT_EQ(a / b, 5.0f / 3.0f);
  EXPECT_EQ(a + b, 8.0f);
  EXPECT_EQ(a * 2.0f, 10.0f);
  EXPECT_TRUE(a == 5.0f);
  OneFloat n;
  n.value = std::numeric_limits<float>::quiet_NaN();
  // Unlike a tuple component, the wrapper follows plain float rules, where NaN differs from
  // itself.
  EXPECT_FALSE(n == n);
  EXPECT_TRUE(n != n);
}

}  // namespace
