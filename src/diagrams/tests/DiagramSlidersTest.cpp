// The diagram sliders without their drawing: a drag is held within the
// data and the axis range, and a slider reads one value per crossing of the
// curve in the order of its points, exact on a point or within two world
// units of one, interpolated elsewhere; curves that turn back, vertical
// runs of equal x and a single point.
#include <gtest/gtest.h>

#include <vector>

#include "diagrams/DiagramSliders.h"

namespace {

// A frame from 100 to 900 over x 0 .. 4: 200 world units per x unit.
const TSliderAxis kSliderTestAxis{100, 900, 0, 4};

TYs SliderTestRead(const TFv& pts, float s) {
  TCurveRuns runs;
  runs.Build(pts);
  TYs out;
  SliderReadouts(pts, runs, kSliderTestAxis, s, out);
  return out;
}

void ExpectSliderReadouts(const TYs& got, const std::vector<TNlReadout>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(got[k].Y, want[k].Y);
    EXPECT_EQ(+got[k].Exact, +want[k].Exact);
  }
}

// x goes out to 4, back to 1 and out again: a snap-back.
const TFv kSnapBack{{0, 0}, {2, 2}, {4, 3}, {3, 2.5f}, {1, 2}, {3, 3}, {4, 4}};

TEST(DiagramSliders, OneReadoutPerCrossingOfACurveThatTurnsBack) {
  struct TCase {
    float s;
    std::vector<TNlReadout> want;
  };
  const TCase cases[] = {
      // three crossings, each interpolated: 1.5; 2.5 - 0.25 * 1.5; 2 + 0.5 * 0.5
      {1.5f, {{1.5f, 0}, {2.125f, 0}, {2.25f, 0}}},
      // on the points at x = 3: each pair that ends or starts there reads it
      {3.0f, {{2.5f, 0}, {2.5f, 1}, {2.5f, 1}, {3, 1}, {3, 1}}},
      // one world unit right of x = 3 snaps to the points there
      {3.005f, {{2.5025f, 0}, {2.5f, 1}, {3, 1}}},
      // at the far end: both pairs meeting at (4, 3) and the last point
      {4.0f, {{3, 1}, {3, 1}, {4, 1}}},
      {0.0f, {{0, 1}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.s);
    ExpectSliderReadouts(SliderTestRead(kSnapBack, c.s), c.want);
  }
}

TEST(DiagramSliders, EqualXValuesAndSinglePoints) {
  const TFv vertical{{0, 0}, {2, 1}, {2, 3}, {4, 4}};
  ExpectSliderReadouts(SliderTestRead(vertical, 2), {{1, 1}, {1, 1}, {3, 1}, {3, 1}});
  ExpectSliderReadouts(SliderTestRead(vertical, 3), {{3.5f, 0}});
  const TFv allEqual{{2, 0}, {2, 1}, {2, 2}};
  ExpectSliderReadouts(SliderTestRead(allEqual, 2), {{0, 1}, {1, 1}, {1, 1}, {2, 1}});
  EXPECT_TRUE(SliderTestRead(allEqual, 1).empty());
  EXPECT_TRUE(SliderTestRead(TFv{{1, 1}}, 1).empty());
  EXPECT_TRUE(SliderTestRead(TFv{}, 1).empty());
}

// A drag beyond the curve holds the slider at the data's (or the axis
// range's, when wider) smallest or largest x.
TEST(DiagramSliders, DragsAreHeldWithinTheData) {
  float lo = 0, hi = 0;
  SliderLimits(kSnapBack, 0, 4, lo, hi);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(hi, 4.0f);
  EXPECT_EQ(SliderDragValue(500, 100, 900, 0, 4, lo, hi), 2.0f);
  EXPECT_EQ(SliderDragValue(2000, 100, 900, 0, 4, lo, hi), 4.0f);
  EXPECT_EQ(SliderDragValue(-50, 100, 900, 0, 4, lo, hi), 0.0f);
  SliderLimits(TFv{{0.5f, 1}, {3, 2}}, -1, 3, lo, hi);
  EXPECT_EQ(lo, -1.0f);
  EXPECT_EQ(hi, 3.0f);
  EXPECT_EQ(SliderDragValue(0, 100, 900, -1, 3, lo, hi), -1.0f);
  // A degenerate axis keeps the slider at its data.
  EXPECT_EQ(SliderDragValue(700, 100, 100, 2, 2, 2, 2), 2.0f);
  EXPECT_TRUE(SliderFitsAxis(0, 4, 0, 4));
  EXPECT_FALSE(SliderFitsAxis(2, 2, 2, 2));
  EXPECT_FALSE(SliderFitsAxis(5, 6, 0, 4));
}

}  // namespace
