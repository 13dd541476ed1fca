// Hit records keep their stored byte layout (other lists and texts read them by offset), kind sets
// keep their bit layout and range, and a hit list answers outside its range with a zeroed hit.
#include "foundation/geometry/AzonList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies the bytes out because offsets such as 3 and 7 are not aligned for an int32_t or a double,
// so reading through a cast pointer would be undefined.
template <class T>
T ReadAt(const uint8_t* bytes, int offset) {
  T v;
  std::memcpy(&v, bytes + offset, sizeof v);
  return v;
}

}  // namespace

TEST(AzonKindSet, BitsByKindAndRange) {
  TAzonKindSet s = TAzonKindSet::Of({0, 2, 9, 47, 48, -1});
  // Kind k is bit k % 8 of byte k / 8: 0 and 2 give 0b101 in byte 0, 9 is bit 1 of byte 1, and 47
  // is the top bit of byte 5.
  EXPECT_EQ(s.Bits[0], 0b101);
  EXPECT_EQ(s.Bits[1], 0b10);
  EXPECT_EQ(s.Bits[5], 0x80);
  EXPECT_TRUE(s.Has(47));
  EXPECT_FALSE(s.Has(48));  // beyond the set: never a member
  EXPECT_FALSE(s.Has(-1));
  s.Exclude(2);
  EXPECT_FALSE(s.Has(2));
  EXPECT_TRUE(TAzonKindSet::None().Empty());
  EXPECT_FALSE(s.Empty());

  const TAzonKindSet a = TAzonKindSet::Of({1, 5, 20}), b = TAzonKindSet::Of({5, 30});
  EXPECT_EQ(a | b, TAzonKindSet::Of({1, 5, 20, 30}));
  EXPECT_EQ(a & b, TAzonKindSet::Of({5}));
  // Kind 30 is not in a, so subtracting it changes nothing.
  EXPECT_EQ(a - b, TAzonKindSet::Of({1, 20}));
  EXPECT_TRUE(a.Meets(b));
  EXPECT_FALSE(a.Meets(TAzonKindSet::Of({2, 3})));

  TObjKindSet o = TObjKindSet::Of({55, 56});
  // 55 = 6 * 8 + 7, the last bit of byte 6, so this set holds one byte more of kinds than the one
  // above.
  EXPECT_EQ(o.Bits[6], 0x80);
  EXPECT_FALSE(o.Has(56));
}

// Each vector has a known number on one axis, so its offset can be checked. The record has no
// padding: three single bytes, Index at 3, then 24-byte vectors from 7 on. EndB starts at 79, for
// example, and its y is read at 87.
TEST(AzonositasRec, FieldsSitAtTheirStoredOffsets) {
  TAzonositasRec hit = EmptyHit();
  hit.Form = kHitArc;
  hit.Kind = 19;
  hit.FoundKind = 3;
  hit.Index = -2;
  hit.Point = TVector3{1, 2, 3};
  hit.ViewPoint = TVector3{4, 5, 6};
  hit.EndA = TVector3{7, 0, 0};
  hit.EndB = TVector3{0, 8, 0};
  hit.ViewEndA = TVector3{0, 0, 9};
  hit.ViewEndB = TVector3{10, 0, 0};
  hit.Normal = TVector3{0, 0, 1};
  hit.ArcAngle = 1.5;
  hit.SubIndex = 513;
  hit.Hole = 7;
  uint8_t b[sizeof hit];
  std::memcpy(b, &hit, sizeof hit);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[1], 19);
  EXPECT_EQ(b[2], 3);
  EXPECT_EQ(ReadAt<int32_t>(b, 3), -2);
  EXPECT_EQ(ReadAt<double>(b, 7), 1);
  EXPECT_EQ(ReadAt<double>(b, 23), 3);
  EXPECT_EQ(ReadAt<double>(b, 31), 4);
  EXPECT_EQ(ReadAt<double>(b, 55), 7);
  EXPECT_EQ(ReadAt<double>(b, 87), 8);
  EXPECT_EQ(ReadAt<double>(b, 119), 9);
  EXPECT_EQ(ReadAt<double>(b, 127), 10);
  EXPECT_EQ(ReadAt<double>(b, 167), 1);
  EXPECT_EQ(ReadAt<double>(b, 175), 1.5);
  EXPECT_EQ(b[183], 1);  // little-endian 513
  EXPECT_EQ(b[184], 2);
  EXPECT_EQ(ReadAt<int32_t>(b, 187), 7);
}

TEST(AzonList, GetOutsideGivesZeroedHitAndPutBeyondExtends) {
  TAzonList list;
  list.Create();
  TAzonositasRec hit = EmptyHit();
  hit.Kind = 3;
  hit.Index = 12;
  hit.Point = TVector3{1, 1, 1};
  list.PutHit(3, hit);  // beyond the count: hits 1 and 2 are zeroed
  ASSERT_EQ(list.Count(), 3);
  TAzonositasRec got;
  ASSERT_TRUE(list.GetHit(3, got));
  // The unary plus makes a copy, since the macro takes its arguments by reference and an unaligned
  // packed field cannot be bound to one.
  EXPECT_EQ(+got.Index, 12);
  EXPECT_EQ(TVector3(got.Point), (TVector3{1, 1, 1}));
  // A stale value is planted so that the zero read next must have been written by GetHit.
  got.Index = 99;
  ASSERT_TRUE(list.GetHit(1, got));
  EXPECT_EQ(+got.Index, 0);
  EXPECT_EQ(got.Kind, 0);

  for (int64_t outside : {int64_t(0), int64_t(4), int64_t(-1)}) {
    got.Index = 99;
    got.Hole = 5;
    EXPECT_FALSE(list.GetHit(outside, got)) << outside;
    EXPECT_EQ(+got.Index, 0) << outside;
    EXPECT_EQ(+got.Hole, 0) << outside;
  }
  list.PutHit(0, hit);  // below the range: ignored
  EXPECT_EQ(list.Count(), 3);
  hit.Index = 13;
  list.PutHit(4, hit);  // right after the end: appended
  ASSERT_TRUE(list.GetHit(4, got));
  EXPECT_EQ(+got.Index, 13);
}
