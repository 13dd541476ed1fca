#include <gtest/gtest.h>

#include <sstream>

#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "analysis/tests/InputTokens.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

// A beam released at its start, a spring line, a gap line and a support.
class SpringBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    for (int k = 0; k < 5; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    m.Poisson = 0.3;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("bar");
    s.A = 0.01, s.It = 2e-5, s.Iy = s.Iz = 8e-6, s.Width = s.Height = 0.1;
    db.Sections().AddSection(s);
    beam = fixture::AddLine(db, 1, 2, lkBeam, 1);
    TLineAttrRec a{};
    db.Lines().GetAttr(beam, a);
    a.Section = 1;
    a.Beam.Ends[0][4].Connection = 1;
    db.Lines().PutAttr(beam, a);
    spring = fixture::AddLine(db, 2, 3, lkSpring);
    db.Lines().GetAttr(spring, a);
    a.Spring.Stiffness[0] = 1000;
    db.Lines().PutAttr(spring, a);
    gap = fixture::AddLine(db, 3, 4, lkGap);
    db.Lines().GetAttr(gap, a);
    a.Raw[38 - 25] = 1;  // the opening from the line's length
    db.Lines().PutAttr(gap, a);
    TSupportRec fixed{};
    fixed.Node = 5;
    for (double& k : fixed.Stiffness) k = 1e10;
    db.Supports().AddSupport(fixed);
  }

  TSzamElokObj& Prepare() {
    TSzamParamRec params{};
    window = std::make_unique<TCalcWindow>(db, params);
    window->FillModelCopies();
    prep = std::make_unique<TSzamElokObj>(*window);
    prep->CollectEntities();
    EXPECT_TRUE(prep->BuildCalcModel());
    prep->CompleteDegreesOfFreedom();
    EXPECT_TRUE(prep->Renumber());
    prep->CollectLoads();
    prep->AssignReferenceNodes();
    prep->BuildStiffnessTables();
    return *prep;
  }

  TKorvDataBase db;
  int64_t beam = 0, spring = 0, gap = 0;
  std::unique_ptr<TCalcWindow> window;
  std::unique_ptr<TSzamElokObj> prep;
};

TEST_F(SpringBlocksTest, EachSpringStandsForItsSource) {
  TSzamElokObj& p = Prepare();
  p.WriteSprings(p.File1, 1);
  const auto lines = InputTokens(p.File1.Content());
  ASSERT_EQ(lines.size(), 2u + 3);
  EXPECT_EQ(lines[1], std::vector<std::string>{"3"});
  const auto& o = window->Calc.SpringOrigins;
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0].Kind, soBeamEnd);
  EXPECT_EQ(o[0].Entity, beam);
  EXPECT_EQ(o[0].Sub, 1);
  EXPECT_EQ(o[1].Kind, soSpringLine);
  EXPECT_EQ(o[2].Kind, soSupport);
  // The released end: from the beam's own node to its release node.
  const TLineNodeRec own = db.Lines().Line(beam), calc = window->Calc.LineEnds[size_t(beam)];
  EXPECT_EQ(lines[2][1], std::to_string(p.SolverNode(own.N1)));
  EXPECT_EQ(lines[2][2], std::to_string(p.SolverNode(calc.N1)));
  // A second pass records nothing more.
  p.WriteSprings(p.File2, 2);
  EXPECT_EQ(o.size(), 3u);
}

TEST_F(SpringBlocksTest, WideNumbersNeverRunTogether) {
  TSzamElokObj& p = Prepare();
  // Solver numbers as wide as their fields.
  for (int32_t& position : window->Calc.Position) position += 100000000;
  p.WriteSprings(p.File1, 1);
  p.WriteGaps(p.File2, 1);
  for (const auto& line : InputTokens(p.File1.Content())) {
    if (line.size() > 1) {
      EXPECT_EQ(line.size(), 13u);
    }
  }
  const auto gaps = InputTokens(p.File2.Content());
  ASSERT_EQ(gaps.size(), 3u);
  EXPECT_EQ(gaps[2].size(), 14u);
  // The opening is the gap's length, in its 12-wide field.
  EXPECT_EQ(gaps[2][4], "1.000E+0000");
  EXPECT_EQ(window->Calc.GapLines, std::vector<int32_t>{int32_t(gap)});
}

TEST_F(SpringBlocksTest, ALineInterfacesSidesStayApart) {
  // Two ribs side by side joined by an interface along them.
  for (const double y : {5.0, 6.0})
    for (const double x : {0.0, 2.0}) db.Nodes().AddNode({x, y, 0}, 0, false, 0);
  const int64_t a = fixture::AddLine(db, 6, 7, lkRib, 1), b = fixture::AddLine(db, 8, 9, lkRib, 1);
  const int64_t start = fixture::AddLine(db, 6, 8), end = fixture::AddLine(db, 7, 9);
  fixture::AddLine(db, 4, 6, lkBeam, 1);  // one structure
  TInterfaceRec joint{};
  joint.Kind = ikLines;
  joint.Side1 = int32_t(a);
  joint.Side2 = int32_t(b);
  joint.Lines[0] = int32_t(start);
  joint.Lines[1] = int32_t(end);
  joint.Stiffness[0] = 100;
  db.Interfaces().AddInterface(joint);
  TSzamElokObj& p = Prepare();
  for (int32_t& position : window->Calc.Position) position += 100000000;
  p.WriteLineSprings(p.File1);
  const auto lines = InputTokens(p.File1.Content());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::vector<std::string>{"SPRING_L3"});
  // Number, six nodes, six functions, the reference and the flag.
  EXPECT_EQ(lines[2].size(), 15u);
}

TEST_F(SpringBlocksTest, EmptyLoadBlocksFollowTheirElements) {
  TSzamElokObj& p = Prepare();
  p.WriteSpringLoads(p.File1);
  p.WriteGapLoads(p.File1);
  p.WriteLineSpringLoads(p.File1);
  EXPECT_EQ(p.File1.Content(), "SPRING LOAD\r\n        0\r\nGAP LOAD\r\n        0\r\n");
}

}  // namespace
