// Value procedures: bit numbering in buffers, single-precision clamping, multiple-selection merging, colour parts, rectangle fitting, elapsed time and the index quicksort.
#include "foundation/text/ValueProcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(ValueProcs, BitsInBuffers) {
  uint8_t buf[4] = {};
  EXPECT_TRUE(IsZeroBlock(buf, 4));
  SetBitInBuffer(9, buf);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 1);
  SetBitInBuffer(32, buf);
  EXPECT_EQ(buf[3], 0x80);
  EXPECT_TRUE(IsBitInBuffer(9, buf));
  EXPECT_FALSE(IsBitInBuffer(10, buf));
  ClearBitInBuffer(9, buf);
  EXPECT_EQ(buf[1], 0);
  EXPECT_FALSE(IsZeroBlock(buf, 4));
  EXPECT_TRUE(IsZeroBlock(buf, 3));

  uint8_t five[1] = {5};
  EXPECT_EQ(BitsToText(3, five), "101");
  EXPECT_EQ(BitsToText(0, five), "");
  EXPECT_EQ(TextToBits("101"), 5u);
  EXPECT_EQ(TextToBits(std::string(31, '0') + "1"), 0x80000000u);
  EXPECT_EQ(TextToBits(std::string(40, '1')), 0xFFFFFFFFu);  // beyond 32 positions nothing more

  const int16_t element = 0x1234;
  int16_t filled[3] = {};
  FillWithElement(&element, sizeof element, 3, filled);
  EXPECT_EQ(filled[0], 0x1234);
  EXPECT_EQ(filled[2], 0x1234);
}

TEST(ValueProcs, SinglePrecisionClamping) {
  const double in[] = {1e40, -1e40, std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 1.5, -3e37};
  const float expected[] = {3e37f, -3e37f, 3e37f, 3e37f, -3e37f, 1.5f, -3e37f};
  float out[7];
  DoublesToSingles(7, in, out);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  EXPECT_EQ(ClampToSingle(0.1), 0.1f);
  double back[2];
  SinglesToDoubles(2, out + 5, back);
  EXPECT_EQ(back[0], 1.5);

  int32_t a = 1, b = 2;
  SwapIntegers(a, b);
  EXPECT_EQ(a, 2);
  double x = 1, y = 2;
  SwapDoubles(x, y);
  EXPECT_EQ(y, 1);
}

TEST(ValueProcs, MergingSelectedValues) {
  const int32_t kMixed = -1, kUnset = -2;
  int32_t m = kUnset;
  for (int32_t v : {3, 3, 3}) MergeIntValue(m, v, kMixed, kUnset);
  EXPECT_EQ(m, 3);
  for (int32_t v : {4, 3}) MergeIntValue(m, v, kMixed, kUnset);
  EXPECT_EQ(m, kMixed);

  int32_t byteField = 999;
  MergeByteValue(byteField, 7, 998, 999);
  EXPECT_EQ(byteField, 7);
  char c = '?';
  MergeCharValue(c, 'a', '*', '?');
  MergeCharValue(c, 'b', '*', '?');
  EXPECT_EQ(c, '*');
  double d = -1e30;
  MergeDoubleValue(d, 0.5, 1e30, -1e30);
  MergeDoubleValue(d, 0.5, 1e30, -1e30);
  EXPECT_EQ(d, 0.5);
  float f = -1;
  MergeSingleValue(f, 2, -9, -1);
  MergeSingleValue(f, 2.5f, -9, -1);
  EXPECT_EQ(f, -9);

  int32_t state = -2;
  MergeBoolState(state, true);
  MergeBoolState(state, true);
  EXPECT_EQ(state, 1);
  MergeBoolState(state, false);
  EXPECT_EQ(state, -1);
  MergeBoolState(state, true);
  EXPECT_EQ(state, -1);

  int32_t s = -2;
  double value = 0;
  MergeDoubleState(s, value, -1, 2.5, -2);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(value, 2.5);
  MergeDoubleState(s, value, -1, 2.5, -2);
  EXPECT_EQ(s, 0);
  MergeDoubleState(s, value, -1, 3.0, -2);
  EXPECT_EQ(s, -1);
  MergeDoubleState(s, value, -1, 2.5, -2);
  EXPECT_EQ(s, -1);
  float fv = 0;
  int32_t fs = 7;
  MergeFloatState(fs, fv, 8, 1.5f, 7);
  EXPECT_EQ(fv, 1.5f);
}

TEST(ValueProcs, Limits) {
  double x = 5;
  LimitDoubleAbove(x, 3, -1);
  EXPECT_EQ(x, 3);
  x = -1;
  LimitDoubleAbove(x, 3, -1);  // the mark also takes the limit
  EXPECT_EQ(x, 3);
  x = 2;
  LimitDoubleBelow(x, 0, 99);
  EXPECT_EQ(x, 2);
  float f = -4;
  LimitSingleBelow(f, 0, 99);
  EXPECT_EQ(f, 0);
  f = 2;
  LimitSingleAbove(f, 3, 2);
  EXPECT_EQ(f, 3);
}

TEST(ValueProcs, Colours) {
  TRGBParts p;
  SplitColor(RGB(10, 20, 30), p);
  EXPECT_EQ(p.Red, 10);
  EXPECT_EQ(p.Green, 20);
  EXPECT_EQ(p.Blue, 30);
  EXPECT_EQ(JoinColor(p), RGB(10, 20, 30));
  EXPECT_EQ(MakeColorRef(255, 0, 0), clRed);
  SplitColor(clWindow, p);  // a system colour is resolved before it is split
  EXPECT_EQ(JoinColor(p), clWhite);
  SplitColor(kPaletteFlag | RGB(1, 2, 3), p);
  EXPECT_EQ(JoinColor(p), RGB(1, 2, 3));

  EXPECT_EQ(LightenColor(clBlack, 50), RGB(128, 128, 128));
  EXPECT_EQ(LightenColor(clBlack, 100), clWhite);
  EXPECT_EQ(LightenColor(RGB(100, 200, 255), 0), RGB(100, 200, 255));
  EXPECT_EQ(LightenColor(RGB(55, 155, 255), 50), RGB(155, 205, 255));
  EXPECT_EQ(ColorLightness(RGB(10, 200, 101)), 105);
}

TEST(ValueProcs, Rectangles) {
  EXPECT_TRUE(IsEmptyRect(TRect{}));
  EXPECT_FALSE(IsEmptyRect(TRect{0, 0, 0, 1}));
  EXPECT_TRUE(SamePoint(TPoint{1, 2}, TPoint{1, 2}));
  EXPECT_FALSE(SamePoint(TPoint{1, 2}, TPoint{2, 1}));
  EXPECT_EQ(NormalRect(10, 20, 0, 5), (TRect{0, 5, 10, 20}));
  TRect r{0, 0, 10, 10};
  IncludePoint(TPoint{-5, 20}, r);
  EXPECT_EQ(r, (TRect{-5, 0, 10, 20}));

  const struct {
    int32_t w, h;
    TRect in, out;
  } fits[] = {
      {2, 1, {0, 0, 100, 100}, {0, 25, 100, 75}},
      {2, 1, {10, 10, 110, 110}, {10, 35, 110, 85}},
      {1, 2, {0, 0, 100, 100}, {25, 0, 75, 100}},
      {1, 1, {0, 0, 100, 50}, {25, 0, 75, 50}},
      {3, 1, {0, 0, 10, 10}, {0, 3, 10, 6}},
      {0, 0, {0, 0, 10, 10}, {5, 0, 5, 10}},  // no proportions: an empty rectangle, no fault
      {1, 1, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& f : fits) {
    TRect out;
    FitAspectInRect(f.w, f.h, f.in, out);
    EXPECT_EQ(out, f.out) << f.w << ":" << f.h << " in " << f.in.Left << "," << f.in.Top;
  }
}

TEST(ValueProcs, ElapsedTime) {
  auto at = [](int day, int h, int m, int s) { return day + (h * 3600 + m * 60 + s) / 86400.0; };
  const struct {
    double start, end;
    uint16_t h, m, s;
  } cases[] = {
      {at(100, 23, 59, 30), at(101, 0, 0, 30), 0, 1, 0},
      {at(100, 8, 0, 0), at(100, 9, 30, 15), 1, 30, 15},
      {at(100, 8, 0, 0), at(102, 9, 0, 0), 49, 0, 0},
      {at(100, 8, 0, 0), at(100, 8, 0, 0), 0, 0, 0},
  };
  for (const auto& c : cases) {
    uint16_t h = 99, m = 99, s = 99;
    ElapsedTime(h, m, s, c.start, c.end);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(s, c.s);
  }
}

TEST(ValueProcs, IndexQuicksort) {
  std::mt19937 gen(7);
  for (int n : {1, 2, 3, 10, 257}) {
    std::vector<int> v(size_t(n) + 2);
    for (int& x : v) x = int(gen() % 20);  // many equal keys
    std::vector<int> expected(v.begin() + 1, v.end() - 1);
    std::sort(expected.begin(), expected.end());
    // Sort only items 1 to n; items 0 and n + 1 stay where they are.
    int first = v.front(), last = v.back();
    SortIndexRange(1, n, [&](int32_t i, int32_t j) { return v[size_t(i)] < v[size_t(j)]; },
                   [&](int32_t i, int32_t j) { std::swap(v[size_t(i)], v[size_t(j)]); });
    EXPECT_EQ(std::vector<int>(v.begin() + 1, v.end() - 1), expected) << n;
    EXPECT_EQ(v.front(), first);
    EXPECT_EQ(v.back(), last);
  }
  int calls = 0;
  SortIndexRange(5, 4, [&](int32_t, int32_t) { ++calls; return false; }, [&](int32_t, int32_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
