// The value operations of a load record: position snapping, the equality a
// replacement is judged by, the governing order and scaling per kind.
#include <gtest/gtest.h>

#include <cmath>

#include "loads/data/LoadValues.h"

namespace {

// Builds load records of a given kind, writes values at byte offsets counted from the start of the
// record, and checks what the value functions make of them. The kind decides which offsets mean
// anything, so the tests run tables of kind and offset. Each record starts zeroed; a test
// therefore sets just the fields that matter to it, and two fresh records of one kind differ only
// where the test changes them.
TTeherRec LoadOfKind(int kind, int32_t loadCase = 1, int32_t entity = 1) {
  TTeherRec r{};
  r.Case = loadCase;
  r.Entity = entity;
  r.Kind = uint8_t(kind);
  return r;
}

TEST(LoadValuesTest, RecordHasTheFileLayout) {
  TTeherRec r = LoadOfKind(32, 7, 9);
  SetLoadSingle(r, 9, 2.5f);
  SetLoadInt(r, 42, 3);
  SetLoadPoint(r, 74, {1, 2, 3});
  SetLoadByte(r, 116, 1);
  // The numbers are below 256, so each shows in the lowest byte of its little-endian field. Values
  // start at byte 9, right after the kind, and so are not aligned.
  const auto* b = reinterpret_cast<const uint8_t*>(&r);
  EXPECT_EQ(b[0], 7);
  EXPECT_EQ(b[4], 9);
  EXPECT_EQ(b[8], 32);
  EXPECT_EQ(b[42], 3);
  EXPECT_EQ(b[116], 1);
  EXPECT_FLOAT_EQ(LoadSingle(r, 9), 2.5f);
  EXPECT_EQ(LoadPoint(r, 74).z, 3.0);
}

TEST(LoadValuesTest, EntityClassOfEachKind) {
  EXPECT_EQ(LoadEntityOf(1), TLoadEntity::Node);
  for (int k : {3, 9, 10, 13, 20, 21, 24}) EXPECT_EQ(LoadEntityOf(k), TLoadEntity::Line) << k;
  for (int k : {15, 19, 33, 34}) EXPECT_EQ(LoadEntityOf(k), TLoadEntity::Surface) << k;
  for (int k : {25, 29, 31, 32}) EXPECT_EQ(LoadEntityOf(k), TLoadEntity::Domain) << k;
  EXPECT_EQ(LoadEntityOf(30), TLoadEntity::Support);
  for (int k : {2, 14, 35, 0, 36}) EXPECT_EQ(LoadEntityOf(k), TLoadEntity::None) << k;
}

TEST(LoadValuesTest, SnapsBarPositionsButNotRibPositions) {
  struct Case { int kind, offset; float given, stored; };
  // The pairs bracket the snapping limit: 9e-7 of either sign becomes exactly 0, while 2e-6 stays.
  // Kinds 23 and 24 keep even 5e-7.
  const Case cases[] = {
      {3, 33, 5e-7f, 0.0f}, {3, 33, -5e-7f, 0.0f}, {3, 33, 2e-6f, 2e-6f}, {20, 33, 5e-7f, 0.0f},
      {4, 58, 5e-7f, 0.0f}, {4, 62, -9e-7f, 0.0f}, {4, 62, -1.0f, -1.0f},  {23, 33, 5e-7f, 5e-7f},
      {24, 58, 5e-7f, 5e-7f},
  };
  for (const Case& c : cases) {
    TTeherRec r = LoadOfKind(c.kind);
    SetLoadSingle(r, c.offset, c.given);
    SnapLoadPositions(r);
    EXPECT_EQ(LoadSingle(r, c.offset), c.stored) << c.kind << " at " << c.offset;
  }
}

TEST(LoadValuesTest, EqualityLooksOnlyAtTheFieldsOfTheKind) {
  // (kind, offset changed, whether the change matters)
  struct Case { int kind, offset; bool matters; };
  // Offsets are chosen at the edges of what counts: for kind 10, byte 13 lies in the second single
  // and byte 17 just past it.
  const Case cases[] = {
      {1, 29, true},  {1, 33, true},  {1, 40, false}, {3, 37, true},   {3, 38, true},  {3, 45, false},
      {4, 53, true},  {4, 67, true},  {4, 68, false}, {5, 21, true},   {5, 25, false}, {6, 9, true},
      {6, 13, false}, {10, 13, true}, {10, 17, false}, {16, 53, true}, {16, 58, true}, {16, 59, false},
      {17, 112, true}, {17, 116, true}, {20, 37, true}, {20, 38, false}, {31, 61, true}, {31, 57, false},
      {32, 41, true}, {32, 42, false}, {32, 98, false}, {19, 9, false},
  };
  for (const Case& c : cases) {
    TTeherRec a = LoadOfKind(c.kind), b = a;
    // In the lowest byte of a single, 7 makes a value of about 1e-44, so the comparison can have
    // no tolerance there.
    SetLoadByte(b, c.offset, 7);
    EXPECT_EQ(LoadsEqual(a, b), !c.matters) << c.kind << " at " << c.offset;
  }
  TTeherRec a = LoadOfKind(1), b = a;
  b.Entity = 2;
  EXPECT_FALSE(LoadsEqual(a, b));
  b = a;
  b.Case = 2;
  EXPECT_FALSE(LoadsEqual(a, b));
}

TEST(LoadValuesTest, ReferenceCountsForPointLoadsOnlyAlongAReference) {
  TTeherRec a = LoadOfKind(33), b = a;
  SetLoadInt(b, 57, 4);
  EXPECT_TRUE(LoadsEqual(a, b));
  // Byte 61 switches the integer at 57 on: the same 0 against 4 was ignored while this byte was 0.
  SetLoadByte(a, 61, 2);
  SetLoadByte(b, 61, 2);
  EXPECT_FALSE(LoadsEqual(a, b));
  SetLoadPoint(a, 33, {1, 2, 3});
  SetLoadPoint(b, 33, {1, 2, 3.5});
  // Levels the references again, so that only the z of the points, 3 against 3.5, can make the
  // difference.
  SetLoadInt(a, 57, 4);
  EXPECT_FALSE(LoadsEqual(a, b));
}

TEST(LoadValuesTest, GoverningLoadByKind) {
  TTeherRec a = LoadOfKind(1), b = LoadOfKind(1);
  SetLoadSingle(a, 17, 3);
  SetLoadSingle(b, 9, 2);
  SetLoadSingle(b, 13, 2);
  EXPECT_TRUE(LoadGreater(a, b));  // 3 > sqrt(8)
  // The force of a is still the larger, 3 against 2.83, so a moment of 1 is enough to turn the
  // order.
  SetLoadSingle(b, 25, 1);
  EXPECT_TRUE(LoadGreater(b, a));  // by the moment
  a = LoadOfKind(4);
  b = LoadOfKind(4);
  SetLoadSingle(a, 17, -10);  // start 10, end 0: mean 5
  SetLoadSingle(b, 17, -4);
  SetLoadSingle(b, 41, -4);   // mean 4
  EXPECT_TRUE(LoadGreater(a, b));
  EXPECT_FALSE(LoadGreater(b, a));
  a = LoadOfKind(10);
  b = LoadOfKind(10);
  SetLoadSingle(a, 9, 20);
  SetLoadSingle(a, 13, 30);  // difference 10
  SetLoadSingle(b, 13, 5);   // difference 5
  EXPECT_TRUE(LoadGreater(a, b));
  a = LoadOfKind(9);
  b = LoadOfKind(9);
  SetLoadSingle(a, 9, -1.5f);
  SetLoadSingle(b, 9, 1.0f);
  EXPECT_TRUE(LoadGreater(a, b));
  // Kinds that differ have no order: a holds -1.5 and b is all zero, yet a is not greater.
  b = LoadOfKind(6);
  EXPECT_FALSE(LoadGreater(a, b));  // kinds differ
  a = LoadOfKind(16);
  b = LoadOfKind(16);
  for (int i = 0; i < 4; ++i) SetLoadSingle(a, 41 + 4 * i, -1);  // four corners of length 1
  // One corner of 3.5 loses to four of 1, so the corners count together, 4 against 3.5, and not by
  // the largest.
  SetLoadSingle(b, 41, -3.5f);
  EXPECT_TRUE(LoadGreater(a, b));
  EXPECT_FALSE(LoadGreater(LoadOfKind(19), LoadOfKind(19)));
}

TEST(LoadValuesTest, ScalesTheValuesOfTheKind) {
  // (kind, singles from 9 that scale)
  struct Case { int kind, scaled; };
  const Case cases[] = {{1, 6}, {30, 6}, {33, 6}, {4, 12}, {8, 12}, {26, 12}, {17, 24},
                        {5, 3}, {28, 3}, {10, 2}, {7, 1},  {12, 1}, {32, 8},  {34, 8}};
  for (const Case& c : cases) {
    TTeherRec s = LoadOfKind(c.kind), t;
    // Distinct values show which single went wrong. For kind 5 the result runs 2, 4, 6, then 4, 5
    // unchanged.
    for (int i = 0; i < 25; ++i) SetLoadSingle(s, 9 + 4 * i, float(i + 1));
    // The target is uninitialized, so the call must also copy the singles it does not scale.
    ScaleLoad(s, t, 2.0);
    for (int i = 0; i < 25; ++i)
      EXPECT_EQ(LoadSingle(t, 9 + 4 * i), float(i + 1) * (i < c.scaled ? 2 : 1)) << c.kind << " single " << i;
  }
  // For these kinds the factor replaces the value: 0.8 becomes 1.35, not 1.08.
  for (int kind : {9, 13, 15, 21, 25}) {
    TTeherRec s = LoadOfKind(kind), t;
    SetLoadSingle(s, 9, 0.8f);
    ScaleLoad(s, t, 1.35);
    EXPECT_FLOAT_EQ(LoadSingle(t, 9), 1.35f) << kind;
  }
  // Kind 20 ignores the factor: 1 stays 1, not 3.
  TTeherRec s = LoadOfKind(20), t;
  SetLoadSingle(s, 9, 1);
  ScaleLoad(s, t, 3);
  EXPECT_EQ(LoadSingle(t, 9), 1.0f);
}

}  // namespace
