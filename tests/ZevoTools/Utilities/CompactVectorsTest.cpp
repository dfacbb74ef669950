// Byte-sized vectors: conversion from floats keeps the low 8 bits of the truncated value, and all
// arithmetic wraps like 8-bit arithmetic.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ZevoTools/BVector3.h"
#include "ZevoTools/SVector2.h"
#include "ZevoTools/SVector3.h"

using engine::Vec2;
using engine::Vec3;
using ZevoTools::BVector3;
using ZevoTools::SVector2;
using ZevoTools::SVector3;

TEST(CompactVectors, FromFloatsTruncatesAndKeepsTheLowByte) {
  struct Case {
    float in;
    int asSigned, asUnsigned;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {200, -56, 200},       {300, 44, 44},    {-1.9f, -1, 255}, {0.99f, 0, 0},
      {256, 0, 0},           {-129, 127, 127}, {1e20f, 0, 0},  // beyond every integer type; a float that large is a
                                                               // multiple of 256
      {std::nanf(""), 0, 0}, {inf, 0, 0},      {-inf, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SVector3(Vec3{c.in, 0, 0}).x, c.asSigned) << c.in;
    EXPECT_EQ(SVector2(Vec2{0, c.in}).y, c.asSigned) << c.in;
    EXPECT_EQ(BVector3(Vec3{0, 0, c.in}).z, c.asUnsigned) << c.in;
  }
  EXPECT_EQ(BVector3(Vec3{-1.9f, 256, 0.99f}), BVector3(255, 0, 0));
}

TEST(CompactVectors, ArithmeticWraps) {
  EXPECT_EQ(SVector3(100, 0, 0) * 2, SVector3(-56, 0, 0));
  EXPECT_EQ(BVector3(200, 1, 1) * 2, BVector3(144, 2, 2));
  EXPECT_EQ(SVector2(100, -3) * 2, SVector2(-56, -6));
  EXPECT_EQ(SVector3(1, 2, 3) * 1.9f, SVector3(1, 2, 3));  // float factors truncate first
  EXPECT_EQ(SVector3(1, 2, 3) * 0.5f, SVector3::zero);
  EXPECT_EQ(BVector3(1, 2, 3) * 257, BVector3(1, 2, 3));  // 257 reduces to 1
  EXPECT_EQ(SVector3(1, 2, 3) + 1.9f, SVector3(2, 3, 4));
  EXPECT_EQ(SVector3(127, 0, 0) + 1, SVector3(-128, 1, 1));
  EXPECT_EQ(SVector3(0, 0, 0) + -1.5, SVector3(-1, -1, -1));
}

TEST(CompactVectors, EqualityWithEachOtherAndWithFloats) {
  EXPECT_TRUE(BVector3(1, 2, 3) != BVector3(1, 2, 4));
  EXPECT_FALSE(BVector3(1, 2, 3) == BVector3(1, 2, 4));
  EXPECT_FALSE(BVector3(1, 2, 3) != BVector3(1, 2, 3));
  // Comparison with float vectors allows a small tolerance: 4.000001 still matches 4, but 4.1 does
  // not.
  EXPECT_TRUE(SVector2(3, 4) == (Vec2{3, 4.000001f}));
  EXPECT_TRUE(SVector2(3, 4) != (Vec2{3, 4.1f}));
  EXPECT_TRUE(SVector3(-1, 0, 5) == (Vec3{-1, 0, 5}));
  EXPECT_TRUE((Vec3{200, 0, 0}) == BVector3(200, 0, 0));
  // Widening uses the stored signed value, so -56 stays -56 and does not return as 200.
  const Vec3 asFloats = SVector3(-56, 1, 2);
  EXPECT_EQ(asFloats, (Vec3{-56, 1, 2}));
}

// Left and Right lie on different axes, so neither can be had by negating the other.
TEST(CompactVectors, NamedConstants) {
  EXPECT_EQ(SVector3::Left, SVector3(1, 0, 0));   // the positive x axis
  EXPECT_EQ(SVector3::Right, SVector3(0, 0, 1));  // the positive z axis
  EXPECT_EQ(SVector3::Back, SVector3(0, 0, -1));
  EXPECT_EQ(SVector3::Down, SVector3(0, -1, 0));
  EXPECT_EQ(BVector3::one, BVector3(1, 1, 1));
  EXPECT_EQ(SVector2::Down, SVector2(0, -1));
  EXPECT_EQ(SVector2::up, SVector2(0, 1));
}
