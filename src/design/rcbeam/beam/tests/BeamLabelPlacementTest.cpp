// Protects where the beam drawing's value labels stand and which give way:
// the neighbours of a label over plateaus and at the chain ends, the side of
// each label kind (also mirrored diagrams), the duplicate test of the text
// list, the overlap rule (a one-pixel overlap empties one text, touching
// boxes keep both, an emptied text still counts) and a label kept in its band.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "design/rcbeam/beam/BeamLabelPlacement.h"

namespace {

TLabelNeighbours Around(const std::vector<double>& v, int64_t p) {
  return LabelNeighbours([&](int64_t i) { return v[size_t(i)]; }, int64_t(v.size()), p, v[size_t(p)]);
}

TEST(BeamLabelPlacement, NeighboursSkipRunsOfEqualValues) {
  struct Case {
    std::vector<double> v;
    int64_t p;
    double prev, next;
  } cases[] = {
      {{1, 3, 3, 3, 2}, 2, 1, 2},     // inside a plateau: its outer neighbours
      {{3, 3, 3, 5}, 1, 3, 5},        // the run reaches the first point: its value
      {{4, 4, 4}, 1, 4, 4},           // constant: the end values themselves
      {{4, 1, 2}, 0, 3, 1},           // first point: v - 1 before it
      {{1, 2, 7}, 2, 2, 6},           // last point: v - 1 after it
      {{5}, 0, 4, 4},                 // one point
  };
  for (const Case& c : cases) {
    const TLabelNeighbours n = Around(c.v, c.p);
    EXPECT_DOUBLE_EQ(n.Prev, c.prev) << "p " << c.p;
    EXPECT_DOUBLE_EQ(n.Next, c.next) << "p " << c.p;
  }
}

TEST(BeamLabelPlacement, SideAndCornerByKind) {
  // Text 10 wide, 15 pixels are 4 world units both ways, "M" is 3 high.
  const double w = 10, x15 = 4, y15 = 4, h = 3;
  struct Case {
    uint8_t kind;
    double v, prev, next;
    bool flip;
    double x;
    bool above;
  } cases[] = {
      {labelkind::Start, 5, 4, 2, false, 101, true},     // falls after it: above, starts right of the point
      {labelkind::Start, 5, 4, 8, false, 101, false},    // rises after it: below
      {labelkind::Start, 5, 4, 5, false, 101, true},     // constant positive curve: above
      {labelkind::Start, -5, -6, -5, false, 101, false}, // constant negative curve: below
      {labelkind::Start, 0, -1, 0, false, 101, false},   // constant zero: below
      {labelkind::RightFace, 2, 0, 1, false, 101, true},
      {labelkind::End, 5, 2, 4, false, 89, true},        // ends left of the point
      {labelkind::End, 5, 8, 4, false, 89, false},
      {labelkind::LeftFace, 5, 5, 4, false, 89, true},
      {labelkind::LeftFace, -5, -5, 4, false, 89, false},
      {labelkind::Minimum, -5, 0, 0, false, 95, false},  // centred, below
      {labelkind::Maximum, 5, 0, 0, false, 95, true},    // centred, above
      {labelkind::Minimum, -5, 0, 0, true, 95, true},    // mirrored diagram: minimum above
      {labelkind::Maximum, 5, 0, 0, true, 95, false},
  };
  for (const Case& c : cases) {
    const TLabelSpot s = PlaceLabel(c.kind, 100, 50, c.v, {c.prev, c.next}, w, x15, y15, h, c.flip);
    EXPECT_DOUBLE_EQ(s.X, c.x) << "kind " << int(c.kind) << " v " << c.v;
    EXPECT_EQ(s.Above, c.above) << "kind " << int(c.kind) << " v " << c.v;
    // Above: the top at y + y15/4 + h = 54; below: y - y15/4 = 49.
    EXPECT_DOUBLE_EQ(s.Y, c.above ? 54 : 49) << "kind " << int(c.kind) << " v " << c.v;
  }
}

TEST(BeamLabelPlacement, ATextIsMovedTheLeastIntoItsBand) {
  // The band from (0, 0) to (10, 5); (x, y) is the text's top-left corner.
  struct Case {
    const char* name;
    double x, y, w, h;
    double wantX, wantY;
  } cases[] = {
      {"inside stays", 3, 4, 2, 1, 3, 4},
      {"hangs below the bottom: its bottom on it", 3, 0.5, 2, 1, 3, 1},
      {"stands above the top: its top on it", 3, 6, 2, 1, 3, 5},
      {"runs over the right end", 9, 3, 2, 1, 8, 3},
      {"starts left of the left end", -1, 3, 2, 1, 0, 3},
      {"over a corner", 9.5, 0.2, 2, 1, 8, 1},
      {"wider than the band: its left end on the band's", -1, 3, 12, 1, 0, 3},
      {"higher than the band: its top on the band's", 3, 4, 2, 6, 3, 5},
  };
  for (const Case& c : cases) {
    double x = c.x, y = c.y;
    KeepTextInside(x, y, c.w, c.h, 0, 0, 10, 5);
    EXPECT_DOUBLE_EQ(x, c.wantX) << c.name;
    EXPECT_DOUBLE_EQ(y, c.wantY) << c.name;
  }
}

TEST(BeamLabelPlacement, ALabelLeavingItsBandGoesToTheOtherSideOfItsPoint) {
  // Boxes 10 wide and 3 high; 15 pixels are 4 world units, "M" is 3 high:
  // above its point a label's top is y + 1 + 3, below it y - 1.
  struct Case {
    const char* name;
    double bandTop;     // the band from (0, 0) to (100, bandTop)
    double x, y;        // the label's corner as placed, at its point's y
    bool above;
    double pointY;
    double wantX, wantY;
    bool wantAbove;
  } cases[] = {
      {"below, inside: stays", 50, 20, 19, false, 20, 20, 19, false},
      {"hangs out under the bottom: above its point", 50, 20, 0, false, 1, 20, 5, true},
      {"stands out over the top: below its point", 50, 20, 53, true, 49, 20, 48, false},
      {"fits on neither side: moved the least", 4, 20, 1, false, 2, 20, 3, false},
      {"runs over the right end: moved left", 50, 95, 19, false, 20, 90, 19, false},
  };
  for (const Case& c : cases) {
    const TLabelSpot s = KeepLabelInside({c.x, c.y, c.above}, c.pointY, 10, 3, 4, 3, 0, 0, 100, c.bandTop);
    EXPECT_DOUBLE_EQ(s.X, c.wantX) << c.name;
    EXPECT_DOUBLE_EQ(s.Y, c.wantY) << c.name;
    EXPECT_EQ(s.Above, c.wantAbove) << c.name;
  }
}

TEST(BeamLabelPlacement, AddTextRefusesTheSameTextAtTheSamePlace) {
  TTexRecArray list;
  EXPECT_TRUE(AddText(list, 1, "12.5", 0, 0, 5, 2, true));
  EXPECT_FALSE(AddText(list, 1, "12.5", 0, 0, 5, 2, false));
  EXPECT_TRUE(AddText(list, 2, "12.5", 0, 0, 5, 2, true));  // another colour
  EXPECT_TRUE(AddText(list, 1, "12.5", 0, 1, 5, 2, true));  // another place
  EXPECT_TRUE(AddText(list, 1, "12.6", 0, 0, 5, 2, true));  // another text
  EXPECT_EQ(list.size(), 4u);
}

TEST(BeamLabelPlacement, OverlapsByOnePixelEmptyOneTouchingKeepsBoth) {
  // Boxes 10 wide and 2 high; one pixel is 1 world unit.
  struct Case {
    double x2, y2;
    bool secondAbove;
    bool firstKept, secondKept;
  } cases[] = {
      {9, 0, true, true, false},     // one pixel along x on equal height: the later one goes
      {10, 0, true, true, true},     // touching along x
      {0, 2, true, true, true},      // touching along y (second box from 0 to 2)
      {0, 1, true, false, true},     // one pixel along y, second higher and above: the first (lower) goes
      {0, 1, false, true, false},    // second hangs below: the higher one (the second) goes
      {0, -1, false, false, true},   // second lower and below: the first (higher) goes
  };
  for (const Case& c : cases) {
    TTexRecArray list;
    AddText(list, 0, "a", 0, 0, 10, 2, true);
    AddText(list, 0, "b", c.x2, c.y2, 10, 2, c.secondAbove);
    ResolveTextOverlaps(list);
    EXPECT_EQ(!list[0].Text.empty(), c.firstKept) << c.x2 << "," << c.y2;
    EXPECT_EQ(!list[1].Text.empty(), c.secondKept) << c.x2 << "," << c.y2;
  }
}

TEST(BeamLabelPlacement, OnEqualHeightTheLaterTextGivesWay) {
  TTexRecArray list;
  AddText(list, 0, "a", 0, 0, 10, 2, false);
  AddText(list, 0, "b", 5, 0, 10, 2, true);
  AddText(list, 0, "c", 12, 0, 10, 2, false);  // clear of "a", over "b"
  ResolveTextOverlaps(list);
  EXPECT_EQ(list[0].Text, "a");
  EXPECT_EQ(list[1].Text, "");
  // The emptied "b" still takes part: "c" overlaps it and gives way too.
  EXPECT_EQ(list[2].Text, "");
  EXPECT_DOUBLE_EQ(list[1].Width, 10);
}

// The rule stated pair by pair over every earlier text, as the texts come.
void ResolveEveryPair(TTexRecArray& list) {
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = 0; j < i; ++j) {
      TTexRec& a = list[i];
      TTexRec& b = list[j];
      const bool overlap =
          a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y - a.Height < b.Y && b.Y - b.Height < a.Y;
      if (!overlap) continue;
      if (a.Above)
        (b.Y < a.Y ? b : a).Text.clear();
      else
        (b.Y > a.Y ? b : a).Text.clear();
    }
}

TEST(BeamLabelPlacement, ManyTextsGiveWayAsPairByPair) {
  // Rows of dimension-like texts on a few levels, some on equal corners
  // and equal x, both sides; the result equals the rule met pair by pair.
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> x(0, 400), level(0, 5), width(1, 30), side(0, 1);
  for (int round = 0; round < 20; ++round) {
    TTexRecArray a, b;
    for (int i = 0; i < 300; ++i) {
      const double px = x(gen) * 0.5, py = level(gen) * 1.5, w = width(gen) * 0.5;
      const bool above = side(gen) != 0;
      const std::string t = std::to_string(i);
      AddText(a, 0, t, px, py, w, 2, above);
      AddText(b, 0, t, px, py, w, 2, above);
    }
    ResolveTextOverlaps(a);
    ResolveEveryPair(b);
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].Text, b[i].Text) << "round " << round << " text " << i;
  }
}

TEST(BeamLabelPlacement, LongRowsAndScatteredTextsGiveWayAsPairByPair) {
  // Long rows of texts on one level (a chain's dimension row, settled as a
  // level) among scattered texts of other heights that reach into them,
  // texts of no width or no height, and equal left ends; both sides.
  struct TCase {
    const char* name;
    int rows, perRow, scattered;
    bool zeroSizes;
  };
  const TCase cases[] = {
      {"one long row", 1, 400, 0, false},
      {"two rows and scattered texts", 2, 200, 150, false},
      {"rows with empty boxes", 3, 100, 100, true},
      {"scattered only", 0, 0, 300, true},
  };
  std::mt19937 gen(23);
  std::uniform_int_distribution<int> x(0, 300), width(0, 40), height(0, 4), side(0, 1), level(0, 8);
  for (const TCase& k : cases)
    for (int round = 0; round < 5; ++round) {
      TTexRecArray a, b;
      int id = 0;
      const auto add = [&](double px, double py, double w, double h, bool above) {
        const std::string t = std::to_string(id++);
        AddText(a, 0, t, px, py, w, h, above);
        AddText(b, 0, t, px, py, w, h, above);
      };
      for (int r = 0; r < k.rows; ++r)
        for (int i = 0; i < k.perRow; ++i) {
          const int w = width(gen);
          add(x(gen) * 0.5, 3.0 * r, k.zeroSizes && w < 4 ? 0.0 : w * 0.5, k.zeroSizes && i % 50 == 0 ? 0.0 : 2.0,
              side(gen) != 0);
        }
      for (int i = 0; i < k.scattered; ++i)
        add(x(gen) * 0.5, level(gen) * 0.75, width(gen) * 0.5, k.zeroSizes ? height(gen) * 0.5 : 1 + height(gen) * 0.5,
            side(gen) != 0);
      ResolveTextOverlaps(a);
      ResolveEveryPair(b);
      for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i].Text, b[i].Text) << k.name << " round " << round << " text " << i;
    }
}

}  // namespace
