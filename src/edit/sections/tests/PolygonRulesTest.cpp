/*
 * Pins down the polygon rules with tables of small shapes: first the sharpness of a single corner,
 * then closed polygons, where sharp corners are reported ahead of crossings, and last the open
 * chain that follows the cursor. Touching a distant side counts as crossing it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "edit/sections/PolygonRules.h"

namespace {

// A corner at the origin between a side along +x and a side at the given angle.
std::vector<TPoint2d> CornerChain(double degrees) {
  const double r = degrees * M_PI / 180.0;
  // The middle point is the corner under test. Angles run counterclockwise from +x, so 345 degrees
  // leaves a gap of 15 on the other side and is as sharp as 15.
  return {{1, 0}, {0, 0}, {std::cos(r), std::sin(r)}};
}

TEST(PolygonRules, CornersNarrowerThanTwentyDegreesOnEitherSideAreSharp) {
  // The rows close in on the limit from both sides: 339.99 leaves 20.01 and passes, 340.1 leaves
  // 19.9 and fails.
  struct Case { double degrees; bool sharp; } cases[] = {
      {15, true}, {19.9, true}, {20.01, false}, {90, false}, {180, false},
      {270, false}, {339.99, false}, {340.1, true}, {345, true}};
  for (const Case& c : cases) {
    const auto p = CornerChain(c.degrees);
    EXPECT_EQ(IsSharpCorner(p[0], p[1], p[2]), c.sharp) << c.degrees;
  }
  // A side of no length has no direction.
  EXPECT_TRUE(IsSharpCorner({1, 0}, {0, 0}, {0, 0}));
}

TEST(PolygonRules, ClosedPolygonsAreCheckedForCornersThenCrossings) {
  // The crossing rows keep every corner above 20 degrees, otherwise Sharp would hide the crossing;
  // the bow tie's corners are all 45. A repeated point gives a side of no length, hence Sharp.
  struct Case { const char* what; std::vector<TPoint2d> points; TPolygonFault fault; } cases[] = {
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, TPolygonFault::None},
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, TPolygonFault::None},
      {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, TPolygonFault::None},
      {"spike of 15 degrees", {{0, 0}, {2, 0}, {0.0, 0.0 + 2 * std::tan(15 * M_PI / 180)}},
       TPolygonFault::Sharp},
      {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, TPolygonFault::Crossing},
      {"corner on a far side", {{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}}, TPolygonFault::Crossing},
      {"corner within the tolerance of a far side", {{0, 0}, {4, 0}, {4, 4}, {2, 0.000001}, {0, 4}},
       TPolygonFault::Crossing},
      {"two points", {{0, 0}, {1, 0}}, TPolygonFault::Sharp},
      {"point repeated", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, TPolygonFault::Sharp},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckClosedPolygon(c.points), c.fault) << c.what;
}

TEST(PolygonRules, AWideNotchThatReachesTheOppositeSideCrosses) {
  // Every corner is wide, but the notch's tip lies on the bottom side.
  const std::vector<TPoint2d> notch = {{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}};
  EXPECT_TRUE(ClosedOutlineCrossesItself(notch));
  // Raising the tip from 0 to 1 is the one difference, so the contact alone decides the result.
  const std::vector<TPoint2d> clear = {{0, 0}, {10, 0}, {10, 10}, {5, 1}, {0, 10}};
  EXPECT_FALSE(ClosedOutlineCrossesItself(clear));
  EXPECT_EQ(CheckClosedPolygon(clear), TPolygonFault::None);
}

TEST(PolygonRules, RubberChainChecksTheChainClosedBackAndItsInnerCorners) {
  // The last point of each chain is the cursor. Two points are Sharp as a closed polygon but valid
  // here, since such a chain has no inner corner yet.
  struct Case { const char* what; std::vector<TPoint2d> chain; bool invalid; } cases[] = {
      {"one point and the cursor", {{0, 0}, {1, 0}}, false},
      {"two points, wide corner", {{0, 0}, {1, 0}, {1, 1}}, false},
      {"two points, sharp corner at the last point", {{0, 0}, {1, 0}, {0, 0.1}}, true},
      {"cursor on the last point", {{0, 0}, {1, 0}, {1, 0}}, true},
      {"closing side crossing a side", {{0, 0}, {2, 0}, {2, 2}, {1, -1}}, true},
      {"square in the making", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(RubberChainInvalid(c.chain), c.invalid) << c.what;
}

}  // namespace
