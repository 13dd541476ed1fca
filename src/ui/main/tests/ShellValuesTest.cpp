// Values of several selected objects fold into one common value or the mixed mark, and only a real value is written back.
#include <gtest/gtest.h>

#include <vector>

#include "ui/main/ShellValues.h"

// Folds each list of values through three families of helpers side by side: the merges that start
// from an unset mark, the check and flag merges, and the state counters that start from 0. The
// folded results then go to the Take functions, whose targets must change only when the list had
// one common value. The accumulators are made anew for each list, since a mixed result would
// otherwise carry over.
TEST(ShellValues, FoldingAndTakingBack) {
  const struct {
    std::vector<int32_t> values;
    bool mixed;
  } cases[] = {{{5, 5, 5}, false}, {{5, 6}, true}, {{5, 6, 5}, true}, {{7}, false}};
  // In {5, 6, 5} the last value equals the first, which shows that a mixed result stays mixed.
  for (const auto& c : cases) {
    int32_t i = kIntUnset;
    float f = kSingleUnset;
    uint8_t b = kByteUnset, check = kCheckUnset, flag = kBoolUnset;
    uint8_t state = 0, sfState = 0, sbState = 0, sb = 0;
    int32_t si = 0;
    float sf = 0;
    for (int32_t v : c.values) {
      MergeIntValue2(i, v);
      MergeSingleValue2(f, float(v));
      MergeByteValue2(b, uint8_t(v));
      // Only the lowest bit is folded here: 5 gives 1 and 6 gives 0, so the bits differ in the
      // same lists as the values. A list such as {5, 7} would be mixed for the integers but not
      // here.
      MergeCheckState(check, uint8_t(v & 1));
      MergeBoolValue2(flag, uint8_t(v & 1));
      MergeIntState(state, si, v);
      MergeSingleState(sfState, sf, float(v));
      MergeByteState(sbState, sb, uint8_t(v));
    }
    EXPECT_EQ(i == kIntMixed, c.mixed);
    EXPECT_EQ(f == kSingleMixed, c.mixed);
    EXPECT_EQ(b == kByteMixed, c.mixed);
    EXPECT_EQ(check == kCheckMixed, c.mixed);
    EXPECT_EQ(flag == kBoolMixed, c.mixed);
    EXPECT_EQ(state, c.mixed ? 2 : 1);
    EXPECT_EQ(sfState, state);
    EXPECT_EQ(sbState, state);
    if (!c.mixed) {
      EXPECT_EQ(i, c.values[0]);
      EXPECT_EQ(si, c.values[0]);
    }
    // The targets start at values that no list contains, so an untouched target can be told from a
    // written one.
    int32_t target = -1;
    float ft = -1;
    uint8_t bt = 9;
    bool bool_t = false;
    TakeIntValue2(target, i);
    TakeSingleValue2(ft, f);
    TakeByteValue2(bt, b);
    TakeBoolValue2(bool_t, flag);
    EXPECT_EQ(target, c.mixed ? -1 : c.values[0]);
    EXPECT_EQ(ft, c.mixed ? -1.0f : float(c.values[0]));
    EXPECT_EQ(bt, c.mixed ? 9 : uint8_t(c.values[0]));
    EXPECT_EQ(bool_t, !c.mixed && (c.values[0] & 1));
  }
  // Nothing folded in: nothing is taken.
  int32_t target = 3;
  TakeIntValue2(target, kIntUnset);
  EXPECT_EQ(target, 3);
  EXPECT_EQ(IfThenInt2(true, 1, 2), 1);
  EXPECT_EQ(IfThenInt2(false, 1, 2), 2);
}
