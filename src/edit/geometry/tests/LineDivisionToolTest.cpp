// Division of the selected lines and the cut of a model along a level: the
// pieces each way makes, a division point at an end or beyond a short line
// leaving that line whole, existing nodes reused, interface elements divided
// with their lines while the others stay, and a cut that leaves only the
// stretch between its outermost crossings.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "edit/geometry/LevelCut.h"
#include "edit/geometry/LineDivision.h"
#include "edit/geometry/LineIntegration.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/InterfMergeList.h"

using geomtest::LineBetween;
using geomtest::LinePicture;
using geomtest::NodeAt;

namespace {

class LineDivisionToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.ModelSettings.EditTolerance = 0.001;
  }
  void Select(std::initializer_list<int32_t> lines) {
    db.Lines().SelectAll(false);
    for (int32_t l : lines) db.Lines().SetFlag(l, kFlagsSelected, true);
  }
  TKorvDataBase db;
};

TLineDivisionParams Params(TLineDivisionMode mode, double value) {
  TLineDivisionParams p;
  p.Mode = mode;
  p.Ratio = value;
  p.Distance = value;
  p.Parts = int32_t(value);
  return p;
}

}  // namespace

// The part count of a division by length: the quotient rounded up, except
// that one within the tolerance of a whole number is that number.
TEST(LineDivisionCount, QuotientsNearAWholeNumberCountAsIt) {
  struct Case {
    double quotient;
    int32_t parts;
  };
  for (const Case& c : {Case{3.0000001, 3}, Case{3.2, 4}, Case{3.0, 3}, Case{2.9995, 3}, Case{0.5, 1}, Case{1.0, 1}}) {
    SCOPED_TRACE(c.quotient);
    EXPECT_EQ(DivisionCount(c.quotient, 0.001), c.parts);
  }
}

// A line of length 4 along x and one of length 1 along y, both selected.
TEST_F(LineDivisionToolTest, EachModeMakesItsPieces) {
  struct Case {
    const char* what;
    TLineDivisionParams params;
    std::vector<std::string> picture;
    int32_t lastParts;
  };
  const std::vector<Case> cases = {
      {"ratio 0.25",
       Params(TLineDivisionMode::Ratio, 0.25),
       {"(0,0)-(0,0.25)", "(0,0)-(1,0)", "(0,0.25)-(0,1)", "(1,0)-(4,0)"},
       2},
      {"distance 3: the short line stays whole",
       Params(TLineDivisionMode::Distance, 3),
       {"(0,0)-(0,1)", "(0,0)-(3,0)", "(3,0)-(4,0)"},
       2},
      {"two parts",
       Params(TLineDivisionMode::Count, 2),
       {"(0,0)-(0,0.5)", "(0,0)-(2,0)", "(0,0.5)-(0,1)", "(2,0)-(4,0)"},
       2},
      {"by length 1.3: 4 and 1 parts, the last line's count kept",
       Params(TLineDivisionMode::Length, 1.3),
       {"(0,0)-(0,1)", "(0,0)-(1,0)", "(1,0)-(2,0)", "(2,0)-(3,0)", "(3,0)-(4,0)"},
       1},
      {"by length: 4 / 1.3333333 is 3 within the tolerance",
       Params(TLineDivisionMode::Length, 4 / 3.0000001),
       {"(0,0)-(0,1)", "(0,0)-(1.3333,0)", "(1.3333,0)-(2.6667,0)", "(2.6667,0)-(4,0)"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.Create();
    db.ModelSettings.EditTolerance = 0.001;
    const int32_t x = LineBetween(db, 0, 0, 4, 0), y = LineBetween(db, 0, 0, 0, 1);
    Select({x, y});
    double shortest = 0, longest = 0;
    MeasureSelectedLines(db, shortest, longest);
    EXPECT_DOUBLE_EQ(shortest, 1);
    EXPECT_DOUBLE_EQ(longest, 4);
    const TLineDivisionResult r = DivideSelectedLines(db, c.params);
    EXPECT_EQ(LinePicture(db), c.picture);
    EXPECT_EQ(r.LastParts, c.lastParts);
    EXPECT_EQ(db.Lines().SelectedCount(), 0);
    EXPECT_EQ(fixture::Inconsistency(db), "");
  }
}

TEST_F(LineDivisionToolTest, APointAtAnEndOrOnANodeMakesNoNewNodeAndNoEmptyPiece) {
  // A free node at x = 2 lies on the line: the division uses it.
  const int32_t line = LineBetween(db, 0, 0, 4, 0);
  const int32_t free = NodeAt(db, 2.0004, 0);
  Select({line});
  TLineDivisionResult r = DivideSelectedLines(db, Params(TLineDivisionMode::Ratio, 0.5));
  EXPECT_EQ(r.NewNodes, 0);
  EXPECT_EQ(r.Divided, 1);
  EXPECT_EQ(db.Lines().Count(), 2);
  EXPECT_TRUE(db.Lines().Line(1).N2 == free || db.Lines().Line(1).N1 == free);

  // A distance within the tolerance of the line's end: the line stays whole.
  db.Create();
  db.ModelSettings.EditTolerance = 0.001;
  const int32_t whole = LineBetween(db, 0, 0, 4, 0);
  const int64_t nodes = db.Nodes().Count();
  Select({whole});
  r = DivideSelectedLines(db, Params(TLineDivisionMode::Distance, 3.9995));
  EXPECT_EQ(r.Divided, 0);
  EXPECT_EQ(db.Nodes().Count(), nodes);
  EXPECT_EQ(LinePicture(db), std::vector<std::string>{"(0,0)-(4,0)"});
}

// Two interface elements, one along a selected line, one along a line not
// selected: the first is divided with its line, the second stays as it is.
TEST_F(LineDivisionToolTest, OnlyTheInterfaceElementsOfDividedLinesGo) {
  const int32_t a = LineBetween(db, 0, 0, 4, 0), b = LineBetween(db, 0, 2, 4, 2);
  for (int32_t l : {a, b}) {
    TInterfaceRec r{};
    r.Kind = ikNodes;
    r.Side1 = db.Lines().Line(l).N1;
    r.Side2 = db.Lines().Line(l).N2;
    r.Lines[0] = l;
    db.Interfaces().AddInterface(r);
  }
  db.Interfaces().SetFlag(2, kFlagsSelected, true);  // selected, on no divided line
  Select({a});
  const TLineDivisionResult r = DivideSelectedLines(db, Params(TLineDivisionMode::Count, 4));
  EXPECT_EQ(r.Divided, 1);
  // The element on b and the four pieces of the one on a.
  ASSERT_EQ(db.Interfaces().Count(), 5);
  int32_t onB = 0;
  for (int64_t i = 1; i <= db.Interfaces().Count(); ++i) {
    const int32_t line = db.Interfaces().Interface(i).Lines[0];
    TVector3 p, q;
    db.Lines().GetEndPoints(line, p, q);
    if (p.y == 2 && q.y == 2) {
      ++onB;
      EXPECT_DOUBLE_EQ(db.Lines().GetLength(line), 4);
    } else {
      EXPECT_DOUBLE_EQ(db.Lines().GetLength(line), 1);
    }
  }
  EXPECT_EQ(onB, 1);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// A frame in the X-Z plane: two columns 0..4 high and a beam at 6 on top of
// columns continued to it; the cut at z = 3 splits the columns only.
TEST_F(LineDivisionToolTest, ACutLeavesOnlyTheStretchBetweenItsOutermostCrossings) {
  struct Case {
    const char* what;
    double level;
    int64_t addedLines;
    std::vector<std::string> extra;  // lines at the level after the cut
  };
  for (const Case& c : {Case{"through the frame", 3, 3, {"(0,3)-(5,3)"}},
                        Case{"along the beam", 6, 0, {}},
                        Case{"above everything", 9, 0, {}}}) {
    SCOPED_TRACE(c.what);
    db.Create();
    db.ModelSettings.EditTolerance = 0.001;
    db.ModelSettings.AutoIntersect = 0;
    // The frame lies in x-y here (y stands for the view's vertical axis).
    LineBetween(db, 0, 0, 0, 6);
    LineBetween(db, 5, 0, 5, 6);
    LineBetween(db, 0, 6, 5, 6);
    const int64_t nodes = db.Nodes().Count(), lines = db.Lines().Count();
    TLineIntegration engine(db);
    TLevelCut cut;
    cut.Direction = 0;
    cut.HorzAxis = 1;
    cut.VertAxis = 2;
    cut.Point = {2, c.level, 0};
    double lo = 0, hi = 0;
    const bool crosses = LevelCrossesLine(db, 2, c.level, 0.001, {}, lo, hi);
    EXPECT_EQ(crosses, c.level <= 6);
    CutModelAtLevel(db, engine, cut);
    EXPECT_EQ(db.Lines().Count() - lines, c.addedLines);
    EXPECT_EQ(db.ModelSettings.AutoIntersect, 0) << "switched back";
    std::vector<std::string> atLevel;
    for (const std::string& l : LinePicture(db)) {
      const std::string y = "," + std::to_string(int(c.level)) + ")";
      if (l.find(y) != std::string::npos && l.find(y, l.find(y) + 1) != std::string::npos) atLevel.push_back(l);
    }
    if (c.level == 6) {
      EXPECT_EQ(atLevel, std::vector<std::string>{"(0,6)-(5,6)"}) << "the beam stays whole";
    }
    else EXPECT_EQ(atLevel, c.extra);
    // No node of the cut is left outside the frame.
    for (int64_t i = nodes + 1; i <= db.Nodes().Count(); ++i) {
      EXPECT_GE(db.Nodes().Coord(i).x, -0.001);
      EXPECT_LE(db.Nodes().Coord(i).x, 5.001);
    }
    EXPECT_EQ(fixture::Inconsistency(db), "");
  }
}

// The automatic intersection switched on for the cut comes back also when
// the cut ends by an exception.
TEST_F(LineDivisionToolTest, ACutGivesBackTheAutomaticIntersectionWhateverHappens) {
  LineBetween(db, 0, 0, 0, 6);
  db.ModelSettings.AutoIntersect = 0;
  TLineIntegration engine(db);
  engine.LineShown = [](int64_t) -> bool { throw std::runtime_error("view gone"); };
  TLevelCut cut;
  cut.HorzAxis = 1;
  cut.VertAxis = 2;
  cut.Point = {0, 3, 0};
  EXPECT_THROW(CutModelAtLevel(db, engine, cut), std::runtime_error);
  EXPECT_EQ(db.ModelSettings.AutoIntersect, 0);
}

// A vertical cut that meets a single line splits it and leaves nothing of
// the cut itself.
TEST_F(LineDivisionToolTest, AVerticalCutThroughOneLineOnlySplitsIt) {
  LineBetween(db, 0, 0, 0, 6);
  LineBetween(db, 5, 0, 5, 6);
  LineBetween(db, 0, 6, 5, 6);
  const int64_t nodes = db.Nodes().Count();
  TLineIntegration engine(db);
  TLevelCut cut;
  cut.Direction = 1;
  cut.HorzAxis = 1;
  cut.VertAxis = 2;
  cut.Point = {2, 1, 0};
  double lo = 0, hi = 0;
  EXPECT_TRUE(LevelCrossesLine(db, LevelAxis(cut), 2, 0.001, {}, lo, hi));
  CutModelAtLevel(db, engine, cut);
  EXPECT_EQ(LinePicture(db), (std::vector<std::string>{"(0,0)-(0,6)", "(0,6)-(2,6)", "(2,6)-(5,6)", "(5,0)-(5,6)"}));
  EXPECT_EQ(db.Nodes().Count(), nodes + 1);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}
