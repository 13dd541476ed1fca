// The property filter dialog resets the filter's ranges to the model's
// extremes when the tables' kinds change, the first kinds a
// new dialog gets included, and keeps the ranges the engineer narrowed while
// the kinds stay.
#include <gtest/gtest.h>

#include "platform/vcl/Form.h"
#include "tables/model/frTulSz.h"
#include "tables/model/tests/FilterFixture.h"

namespace {

class PropertyFilterKindsTest : public FilterTestBase {
 protected:
  void Narrow() {
    filter.RangeLow = 2;
    filter.RangeHigh = 3;
  }
};

}  // namespace

TEST_F(PropertyFilterKindsTest, NewKindsResetTheRangesAndTheSameKindsKeepThem) {
  const TObjKindSet bars = TObjKindSet::Of({2}), barsAndSurfaces = TObjKindSet::Of({2, 13});
  for (const TObjKindSet& first : {bars, barsAndSurfaces}) {
    auto* d = NewForm<TfrmTulSzuro>(nullptr, &filter);
    Narrow();
    // A new dialog has shown no table yet: its first kinds are new.
    d->SetTableKinds(first, false);
    EXPECT_DOUBLE_EQ(filter.RangeLow, 1);
    EXPECT_DOUBLE_EQ(filter.RangeHigh, 4);
    Narrow();
    d->SetTableKinds(first, false);
    EXPECT_DOUBLE_EQ(filter.RangeLow, 2) << "the same kinds keep the ranges";
    EXPECT_DOUBLE_EQ(filter.RangeHigh, 3);
    d->SetTableKinds(first == bars ? barsAndSurfaces : bars, false);
    EXPECT_DOUBLE_EQ(filter.RangeLow, 1);
    EXPECT_DOUBLE_EQ(filter.RangeHigh, 4);
    d->Free();
  }
}
