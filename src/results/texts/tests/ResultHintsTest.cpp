// The result hints of nodes, bars, supports, springs and mode shapes on
// models run through the real analysis: each value is the store's value at
// the hit (interpolated between the result sections around it), formatted
// as the view shows it, with the case name where the view shows several
// cases; and whatever the hit, record or state, a hint never fails.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/ModelRecords.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBTamaszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/ElementValueObj.h"
#include "results/store/ResultSets.h"
#include "results/store/RudFeszObj.h"
#include "results/store/RudIgeObj.h"
#include "results/store/tests/ResultFileFixture.h"
#include "results/texts/DesignHintSource.h"
#include "results/texts/HitHelpers.h"
#include "results/texts/ResultHints.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TypeTexts.h"
#include "results/texts/tests/TextsModelFixture.h"

using texts::Fmt;

namespace {

// The text context of an analysed model, recording the update bits asked.
class THintContext : public TTextsModel {
 public:
  bool IsLineShown(int64_t line) const override { return !HiddenLines.count(line); }
  bool IsSurfaceShown(int64_t surface) const override { return !HiddenSurfaces.count(surface); }
  void UpdateResultData(int32_t bit) override { Bits.push_back(bit); }
  std::set<int64_t> HiddenLines, HiddenSurfaces;
  std::vector<int32_t> Bits;
};

// A steel design parameter set given to the lines.
void AddHintSteelParams(TKorvDataBase& db, const std::vector<int32_t>& lines) {
  TSteelParamBytes r{};
  const int64_t p = db.SteelParams().AddParams(r, lines.data(), int64_t(lines.size()));
  for (int32_t l : lines) {
    TLineAttrRec a = db.Lines().Attr(l);
    a.SteelParams = int32_t(p);
    db.Lines().PutAttr(l, a);
  }
}

// The parameter line of set p: its number and the design code's description.
std::string HintSteelParamsLine(TKorvDataBase& db, int64_t p) {
  TSteelParamBytes r{};
  db.SteelParams().GetParams(p, r);
  std::string description;
  db.DesignCode().SteelParamText(r, description);
  return Fmt(ProgramText(4113), p) + " " + description;
}

class ResultHintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
  }
  void TearDown() override {
    SetTextContext(nullptr);
    InstallDesignHintSource(nullptr);
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  // Binds the context to the analysed model and the beams' section places
  // as the view reads them from the stored beam forces.
  void Bind(TKorvDataBase& db, int32_t component, uint8_t envelope = 0, int32_t result = 1, uint8_t analysis = 1) {
    context.db = &db;
    context.State.AnalysisKind = analysis;
    context.State.EnvelopeKind = envelope;
    context.State.ResultNumber = result;
    context.State.CaseId = result;
    context.State.Component = component;
    db.ModelSettings.ActivePage = analysis <= 2 ? 3 : analysis <= 4 ? 4 : 5;
    context.Sections.clear();
    TStatikaIEredmObj* set = db.ResultSets() ? db.ResultSets()->StatikaI.get() : nullptr;
    if (set && set->Prepare({36})) {
      for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
        if (db.Lines().GetKind(l) != lkBeam || !set->BeamForces) continue;
        TResultIndexRec e{};
        if (!set->BeamForces->GetIndexEntry(1, db.Lines().GetResultIndex(l), e)) continue;
        std::vector<double> p(1, 0.0);
        for (int32_t k = 0; k < int32_t(e.Count); ++k) {
          TRudIgeRec r{};
          set->BeamForces->GetRecord(int64_t(Val(e.First)) + k, r);
          p.push_back(r.x);
        }
        context.Sections[l] = p;
      }
    }
    SetTextContext(&context);
  }
  static std::string V(int32_t q, double x, bool unit = false) { return GetQuantityObject(q)->FormatValue(x, unit); }
  static std::string Label(int32_t id) {
    std::string s;
    GetResultLabel(id, false, 0, s);
    return s;
  }
  static std::string LineType(int64_t line) {
    std::string s;
    GetLineTypeText(line, s);
    return s;
  }
  static TAzonositasRec Hit(uint8_t kind, int32_t index, const TVector3& at = {}) {
    TAzonositasRec h = EmptyHit();
    h.Kind = kind;
    h.Index = index;
    h.Point = at;
    return h;
  }
  static std::string Hint(const TAzonositasRec& h) {
    std::string text;
    ResultHintText(h, 0, text);
    return text;
  }
  // Component c (9..14) of beam line l at section s of result r.
  static float BeamValue(TKorvDataBase& db, int64_t l, int32_t s, int32_t c, int32_t r = 1) {
    TRudIgeRec rec{};
    db.ResultSets()->StatikaI->BeamForces->GetForce(r, db.Lines().GetResultIndex(l), rec, s);
    return rec.v[c - 9];
  }
  static std::string ResultName(TKorvDataBase& db, int32_t r) { return db.ResultSets()->StatikaI->ResultCaption(r); }

  THintContext context;
};

// The frame's beam 1 runs from (0,0,0) to (3,0,0): at each of its result
// sections every force component is the stored value, and half way
// between two sections the mean of theirs.
TEST_F(ResultHintsTest, BarForcesAtAndBetweenTheSectionsOfABeam) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  Bind(db, 9);
  const std::vector<double> p = context.Sections[1];
  ASSERT_GE(p.size(), 4u);
  const int32_t h = int32_t(p.size()) - 1;
  for (int32_t c = 9; c <= 14; ++c) {
    context.State.Component = c;
    const int32_t q = c <= 11 ? 30 : 31;
    for (int32_t s = 1; s <= h; ++s) {
      SCOPED_TRACE(testing::Message() << "component " << c << " section " << s);
      EXPECT_EQ(Hint(Hit(3, 1, {p[size_t(s)], 0, 0})), LineType(1) + ", " + Label(c) + ": " + V(q, BeamValue(db, 1, s, c)));
      if (s == h) continue;
      const double mid = (p[size_t(s)] + p[size_t(s + 1)]) / 2;
      const float mean = float(0.5 * BeamValue(db, 1, s, c) + 0.5 * BeamValue(db, 1, s + 1, c));
      EXPECT_EQ(Hint(Hit(3, 1, {mid, 0, 0})), LineType(1) + ", " + Label(c) + ": " + V(q, mean));
    }
  }
  // A hit on the line as a whole is taken as a point on it.
  EXPECT_EQ(Hint(Hit(2, 1, {p[1], 0, 0})), Hint(Hit(3, 1, {p[1], 0, 0})));
  // The view's force data were brought up to date for each hint.
  ASSERT_FALSE(context.Bits.empty());
  EXPECT_EQ(context.Bits.back(), 15);
}

// Node 2 of the frame joins beams 1 and 2 and truss 3: the axial force
// names all three, each with its header; the truss has no other
// component; hidden lines and plain lines say nothing.
TEST_F(ResultHintsTest, ThreeBarsAtANode) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  const int64_t plain = fixture::AddLine(m.db, 2, 4, lkPlain);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  Bind(db, 9);
  const TAzonositasRec node = Hit(0, 2, {3, 0, 0});
  const std::string beam1 = LineType(1) + ", " + Label(9) + ": " + V(30, BeamValue(db, 1, int32_t(context.Sections[1].size()) - 1, 9));
  const std::string beam2 = LineType(2) + ", " + Label(9) + ": " + V(30, BeamValue(db, 2, 1, 9));
  TAzonositasRec trussHit = Hit(3, 3);
  float truss = 0;
  std::string name;
  db.GetTrussForce(trussHit, 1, 0, 1, 9, truss, name);
  ASSERT_FALSE(name.empty());
  const std::string trussText = LineType(3) + ", " + name + ": " + V(30, truss) + " ";
  EXPECT_EQ(Hint(node), beam1 + "|" + beam2 + "|" + trussText);
  EXPECT_EQ(Hint(Hit(3, int32_t(plain))), "");

  context.State.Component = 10;
  const std::string hint10 = Hint(node);
  EXPECT_EQ(std::count(hint10.begin(), hint10.end(), '|'), 1) << hint10;
  EXPECT_EQ(Hint(Hit(3, 3)), "") << "a truss has no shear force";

  context.State.Component = 9;
  context.HiddenLines = {1, 3};
  EXPECT_EQ(Hint(node), beam2);
}

// Stresses: a truss's normal stress under the fixed stress label, a beam's
// shear stress at its sections under the component's label.
TEST_F(ResultHintsTest, BarStresses) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  Bind(db, 37);
  float sigma = 0;
  std::string name;
  db.GetTrussStress(Hit(3, 3), 1, 0, 1, 37, sigma, name);
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(Hint(Hit(3, 3, {3, 0, 1})), LineType(3) + ", " + DocumentText(50) + ": " + V(35, sigma));
  context.State.Component = 40;
  EXPECT_EQ(Hint(Hit(3, 3, {3, 0, 1})), "") << "a truss has no shear stress";
  const std::vector<double> p = context.Sections[2];
  for (int32_t s : {1, int32_t(p.size()) - 1}) {
    TAzonositasRec q = Hit(3, 2);
    q.Hole = s;
    TRudFeszRec r{};
    db.GetBeamStresses(q, 1, 0, 1, 40, r, name);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(Hint(Hit(3, 2, {3 + p[size_t(s)] , 0, 0})), LineType(2) + ", " + Label(40) + ": " + V(35, Val(r.TauY)))
        << s;
  }
}

// A spring names its element number; at a node only the spring speaks for
// spring forces. A beam on an elastic bed names its bed number, its
// reactions interpolated between its two ends.
TEST_F(ResultHintsTest, SpringsAndBeddedBeams) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  Bind(db, 64, 0, 2);
  TElementValueRec<6> spring{};
  std::string name;
  db.GetSpringForces(Hit(3, 4), 1, 0, 2, 64, spring, name);
  ASSERT_FALSE(name.empty());
  const std::string springText =
      Fmt(ProgramText(1676), db.Lines().GetResultIndex(4)) + ", " + Label(64) + ": " + V(30, spring.v[2]);
  EXPECT_EQ(Hint(Hit(3, 4, {6, 0, -0.5})), springText);
  EXPECT_EQ(Hint(Hit(0, 3, {6, 0, 0})), springText);
  EXPECT_EQ(Hint(Hit(3, 1, {1, 0, 0})), "") << "a beam has no spring force";

  context.State.Component = 52;
  const int32_t bed = db.Lines().GetBedNumber(5);
  ASSERT_GT(bed, 0);
  EXPECT_EQ(db.Lines().GetBedNumber(1), 0);
  float ends[2] = {};
  for (int32_t k : {1, 2}) {
    TAzonositasRec q = Hit(3, 5);
    q.Hole = k;
    TResultValues8 r;
    db.GetLineSupportForces(q, 1, 0, 2, 52, r, name);
    ASSERT_FALSE(name.empty());
    ends[k - 1] = r.v[2];
  }
  ASSERT_NE(V(32, ends[0]), V(32, ends[1]));
  const std::string head = Fmt(ProgramText(4078), bed) + "  [" + ProgramText(4099) + "], " + Label(52) + ": ";
  EXPECT_EQ(Hint(Hit(3, 5, {7.5, 0, 0})), head + V(32, float(0.5 * ends[0] + 0.5 * ends[1])));
  EXPECT_EQ(Hint(Hit(3, 5, {9, 0, 0})), head + V(32, ends[1]));
  // At its end node 6 the bedded beam is the only one with a bed.
  EXPECT_EQ(Hint(Hit(0, 6, {9, 0, 0})), head + V(32, ends[1]));
  EXPECT_EQ(Hint(Hit(3, 1, {1, 0, 0})), "") << "a beam without a bed";
}

// With the envelope of both extremes each differing value gets its line
// with its case name; with one case the minimum and maximum are the same
// value, shown once with the minimum's name; a nodal support shows a line
// for each extreme even then.
TEST_F(ResultHintsTest, EnvelopesShowEachDifferentExtremeOnceWithItsCase) {
  {
    analysed::TAnalysedModel m;
    analysed::BuildFrame(m.db);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    Bind(m.db, 3, 3);
    const std::string text = Hint(Hit(0, 2, {3, 0, 0}));
    const std::string head = "Node 2, ";
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    const size_t bar = text.find('|');
    ASSERT_NE(bar, std::string::npos) << text;
    EXPECT_EQ(text.substr(head.size(), 1), "|") << "the first value line opens with the separator: " << text;
    EXPECT_NE(text.find(ResultName(m.db, 1) + ", " + Label(3) + ": "), std::string::npos) << text;
    EXPECT_NE(text.find(ResultName(m.db, 2) + ", " + Label(3) + ": "), std::string::npos) << text;
  }
  // One case only: a cantilever held at node 1.
  analysed::TAnalysedModel m;
  m.db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  m.db.Nodes().AddNode({3, 0, 0}, 0, false, 0);
  analysed::AddSteel(m.db);
  analysed::AddBar(m.db, 1, 2, lkBeam);
  analysed::AddNodalSupport(m.db, 1);
  fixture::AddLoadCases(m.db, 1);
  analysed::AddNodalForce(m.db, 1, 2, 2, -10);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  Bind(m.db, 9, 3);
  const std::vector<double> p = context.Sections[1];
  const std::string name = ResultName(m.db, 1);
  EXPECT_EQ(Hint(Hit(3, 1, {p[1], 0, 0})),
            LineType(1) + ", " + name + ", " + Label(9) + ": " + V(30, BeamValue(m.db, 1, 1, 9)));
  context.State.Component = 44;
  const std::string support = Hint(Hit(0, 1));
  EXPECT_EQ(std::count(support.begin(), support.end(), '|'), 2) << support;
  EXPECT_EQ(support.rfind(Fmt(ProgramText(4076), 1) + " [" + ProgramText(4055) + "], |" + name + ", ", 0), 0u)
      << support;
}

// A point in the first half of a rib lies between its start node and its
// mid-node; in the second half between the mid-node and the end node.
TEST_F(ResultHintsTest, ARibInterpolatesWithinTheHalfOfTheHit) {
  analysed::TAnalysedModel m;
  analysed::BuildSupportedRib(m.db);
  // A soft support, so that the rib's points move apart visibly.
  TSupportRec soft{};
  m.db.Supports().GetSupport(1, soft);
  for (double& k : soft.Stiffness) k = 50;
  m.db.Supports().PutSupport(1, soft);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  Bind(db, 3);
  // The rib's three points in its own axes, as the hint asks them.
  auto point = [&](int32_t k) {
    TAzonositasRec q = Hit(3, 1);
    q.Hole = k;
    TResultValues8 r;
    float position = 0;
    std::string name;
    db.GetDisplacement(q, 1, 0, 1, 3, false, r, position, name);
    EXPECT_FALSE(name.empty());
    return r.v[2];
  };
  const float a = point(1), b = point(2), c = point(3);
  ASSERT_NE(b, c);
  const std::string head = LineType(1) + ", " + Label(3) + ": ";
  ASSERT_NE(V(28, float(0.5 * a + 0.5 * b)), V(28, float(0.5 * a + 0.5 * c)));
  ASSERT_NE(V(28, float(0.5 * a + 0.5 * b)), V(28, float(0.5 * b + 0.5 * c)));
  EXPECT_EQ(Hint(Hit(3, 1, {1, 0, 0})), head + V(28, float(0.5 * a + 0.5 * b)));
  EXPECT_EQ(Hint(Hit(3, 1, {3, 0, 0})), head + V(28, float(0.5 * b + 0.5 * c)));

  context.State.Component = 11;
  TBordaIgeRec forces{};
  std::string name;
  TAzonositasRec q = Hit(3, 1);
  q.Hole = 1;
  db.GetRibForces(q, 1, 0, 1, 11, forces, name);
  ASSERT_FALSE(name.empty());
  const float m1 = forces.v[0][2], m2 = forces.v[1][2], m3 = forces.v[2][2];
  const std::string firstHalf = V(30, float(0.5 * m1 + 0.5 * m2)), secondHalf = V(30, float(0.5 * m2 + 0.5 * m3));
  ASSERT_NE(firstHalf, secondHalf);
  EXPECT_EQ(Hint(Hit(3, 1, {1, 0, 0})), LineType(1) + ", " + Label(11) + ": " + firstHalf);
  EXPECT_EQ(Hint(Hit(3, 1, {3, 0, 0})), LineType(1) + ", " + Label(11) + ": " + secondHalf);

  // Its line support: one text per support at the node, then the bed.
  context.State.Component = 52;
  const std::string support = Hint(Hit(0, 1, {0, 0, 0}));
  EXPECT_EQ(support.rfind(Fmt(ProgramText(4078), 1) + " [" + ProgramText(4055) + "], " + Label(52) + ": ", 0), 0u)
      << support;
}

// Mode shapes name no case, and the node's header ends with a blank;
// buckling shapes are read at nodes only.
TEST_F(ResultHintsTest, ModeShapesCarryNoCaseName) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 3, 2, false);
  const int32_t nodes = int32_t(db.NodeCount()), lines = int32_t(db.LineCount());
  // Value 1000 k + 100 r + 10 c + e for entity e of kind k, mode r, component c.
  auto shape = [](int k, int r, int c, int e) { return float(1000 * k + 100 * r + 10 * c + e); };
  for (const auto& [block, modes] : {std::pair{rblk::kVibrationIShapes, 5}, std::pair{rblk::kBucklingShapes, 2}})
    for (int k = 0; k < 2; ++k) {
      std::vector<float> b;
      for (int r = 1; r <= modes; ++r)
        for (int e = 1; e <= (k == 0 ? nodes : lines); ++e)
          for (int c = 0; c < 6; ++c) b.push_back(shape(k, r, c, e));
      db.ResultFile()->WriteBlock(uint16_t(block + k), b.data(), int32_t(b.size() * 4));
    }
  fixture::WriteResultSets(db, (1 << 3) | (1 << 5));
  db.PendingChanges -= kResultsStale;
  Bind(db, 173, 3, 2, 3);
  EXPECT_EQ(Hint(Hit(0, 4)), "Node 4 " + Label(173) + ": " + V(46, shape(0, 2, 2, 4)));
  context.State.Component = 175;
  EXPECT_EQ(Hint(Hit(0, 4)), "Node 4 " + Label(175) + ": " + V(47, shape(0, 2, 4, 4)));
  context.State.Component = 71;
  context.State.AnalysisKind = 5;
  db.ModelSettings.ActivePage = 5;
  context.State.ResultNumber = 1;
  EXPECT_EQ(Hint(Hit(0, 4)), "Node 4 " + Label(71) + ": " + V(46, shape(0, 1, 2, 4)));
  EXPECT_EQ(Hint(Hit(1, 2)), "") << "buckling shapes at nodes only";
  context.State.ResultNumber = 3;
  EXPECT_EQ(Hint(Hit(0, 4)), "") << "a mode the set does not hold";
}

// Steel design results come from the design subsystem's source: without
// it the hint says there are none and names the parameter set; with fixed
// records the summary value carries its unit, the check parts do not.
class TFixedSteel : public TDesignHintSource {
 public:
  bool SteelHasResult(int64_t line) const override { return line == 1; }
  std::string SteelDesignReport(int64_t) const override { return "report"; }
  bool SteelDesignValues(int64_t, int32_t, uint8_t, int32_t, int32_t, TSteelHintValues& v,
                         std::string& name) const override {
    v.Summary = 0.75f;
    v.Pair[0] = 0.25f;
    v.Pair[1] = 0.5f;
    name = "G+Q";
    return true;
  }
};

TEST_F(ResultHintsTest, SteelDesignHintsWithAndWithoutResults) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  TKorvDataBase& db = m.db;
  AddHintSteelParams(db, {});
  AddHintSteelParams(db, {1, 2});
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  Bind(db, 155, 1);
  const std::string params = HintSteelParamsLine(db, 2);
  EXPECT_EQ(Hint(Hit(3, 1, {1, 0, 0})), ProgramText(4115) + "\r\n" + params);
  EXPECT_EQ(Hint(Hit(3, 3, {3, 0, 1})), "") << "a bar without a parameter set";

  TFixedSteel steel;
  InstallDesignHintSource(&steel);
  std::string label;
  const TMertekObj* unit = nullptr;
  ResultLabelAndUnit(155, 0, label, 0, unit);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(Hint(Hit(3, 1, {1, 0, 0})),
            Fmt(ProgramText(4113), 2) + " report : " + label + ": " + unit->FormatValue(0.75, true) + "|" + params);
  context.State.Component = 130;
  ResultLabelAndUnit(130, 0, label, 0, unit);
  const std::string value = db.DesignCode().IsNotSteelComponent(130) ? "0.5" : "0.25";
  EXPECT_EQ(Hint(Hit(3, 1, {1, 0, 0})), Fmt(ProgramText(4113), 2) + " " + label + ": " +
                                           (unit ? unit->FormatValue(value == "0.5" ? 0.5 : 0.25, false) : value));
  // At a node where beams 1 and 2 share their parameter set, one of them speaks.
  context.State.Component = 155;
  const std::string atNode = Hint(Hit(0, 2, {3, 0, 0}));
  EXPECT_EQ(atNode, Hint(Hit(3, 1, {3, 0, 0})));
}

// Results outdated by a pending change: the reinforced concrete page
// describes the placed reinforcement of a surface, the steel page the
// bar's parameters, every other page nothing; the view's data are not
// touched.
TEST_F(ResultHintsTest, OutdatedResultsPerPage) {
  analysed::TAnalysedModel m;
  analysed::BuildSupportedRib(m.db);
  TKorvDataBase& db = m.db;
  AddHintSteelParams(db, {1});
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  Bind(db, 3);
  ASSERT_NE(Hint(Hit(0, 2)), "");
  db.PendingChanges.Include(20);
  context.Bits.clear();
  TSurfaceRec s{};
  db.Surfaces().GetSurface(1, s);
  const std::string summary = Fmt(ProgramText(1631), int32_t(s.ElementNumber));
  struct TPageCase {
    int32_t page;
    TAzonositasRec hit;
    std::string text;
  };
  const TPageCase cases[] = {
      {3, Hit(0, 2), ""},
      {3, Hit(4, 1), ""},
      {4, Hit(0, 2), ""},
      {5, Hit(0, 2), ""},
      {6, Hit(4, 1), summary},
      {6, Hit(0, 2), ""},
      {7, Hit(3, 1), HintSteelParamsLine(db, 1)},
      {7, Hit(4, 1), ""},
      {0, Hit(4, 1), ""},
  };
  for (const TPageCase& c : cases) {
    db.ModelSettings.ActivePage = c.page;
    EXPECT_EQ(Hint(c.hit), c.text) << "page " << c.page << " kind " << int(c.hit.Kind);
  }
  EXPECT_TRUE(context.Bits.empty());
  // Material changes outdate the linear results only when asked for.
  db.PendingChanges = TDBChangeSet{26};
  db.ModelSettings.ActivePage = 3;
  EXPECT_NE(Hint(Hit(0, 2)), "");
}

// Damaged or impossible input gives an empty text or "???", never a fault:
// hits naming nothing, components of no group, views without results,
// section places the store does not have.
TEST_F(ResultHintsTest, OutsideDataGivesEmptyTexts) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  Bind(db, 9);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TAzonositasRec hits[] = {
      Hit(0, 0), Hit(0, 9999), Hit(0, -3), Hit(1, 77), Hit(3, 0), Hit(3, 9999), Hit(4, 5), Hit(7, 99), Hit(8, 99),
      Hit(3, 1, {nan, nan, nan}), Hit(47, 1), Hit(200, 1),
  };
  for (int32_t component : {1, 3, 8, 9, 12, 15, 37, 39, 41, 42, 50, 57, 62, 68, 69, 130, 155, 163, 171, 179, 183,
                            190, 0, -5, 500}) {
    context.State.Component = component;
    for (uint8_t envelope : {0, 3, 6, 9}) {
      context.State.EnvelopeKind = envelope;
      for (const TAzonositasRec& h : hits) {
        const std::string text = Hint(h);
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
      }
    }
  }
  context.State = TTextViewState{};
  context.State.AnalysisKind = 1;
  context.State.Component = 9;
  context.State.ResultNumber = 77;
  EXPECT_EQ(Hint(Hit(3, 1, {1, 0, 0})), "") << "a result the set does not hold";
  context.State.ResultNumber = 1;
  context.State.AnalysisKind = 5;
  EXPECT_EQ(Hint(Hit(0, 2)), "") << "no buckling results";
  context.State.AnalysisKind = 1;
  // More section places than the store holds: past the last stored section
  // there is nothing to interpolate with.
  std::vector<double>& p = context.Sections[1];
  const double last = p.back();
  p.push_back(last + 1);
  p.push_back(last + 2);
  EXPECT_EQ(Hint(Hit(3, 1, {last + 1.5, 0, 0})), "");
  // A section spacing of 0.
  p = {0, 0, 0, 0};
  EXPECT_NE(Hint(Hit(3, 1, {0, 0, 0})), "");
}

TEST(NearestDivisionTest, PointsAndTies) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    int32_t n;
    double x;
    int32_t expected;
  } cases[] = {
      {2, 0.0, 1}, {2, 0.49, 1}, {2, 0.5, 1}, {2, 0.51, 2}, {2, 1.0, 2}, {3, 0.25, 1}, {3, 0.26, 2}, {3, 0.75, 2},
      {3, 0.9, 3}, {5, 0.5, 3}, {2, -4.0, 1}, {2, 9.0, 2}, {1, 0.7, 1}, {0, 0.5, 1}, {-2, 0.5, 1}, {2, nan, 1},
      {2, std::numeric_limits<double>::infinity(), 1}, {1000000, 1e300, 1000000},
  };
  for (const TCase& c : cases) EXPECT_EQ(NearestDivision(c.n, c.x), c.expected) << c.n << " " << c.x;
}

// The value lines: a separator only with two or more values, names only
// for envelopes and governing views, "???" for a value that is no number.
TEST_F(ResultHintsTest, ValueLinesAndCollectedValues) {
  FelEredm v;
  CollectHintValue(v, "A", 1.5f);
  CollectHintValue(v, "B", 1.5f);
  CollectHintValue(v, "", 2.0f);
  ASSERT_EQ(v.Count(), 1u);
  EXPECT_EQ(HintValueLines(v, 0, "N", 30), "N: " + V(30, 1.5));
  EXPECT_EQ(HintValueLines(v, 3, "N", 30), "A, N: " + V(30, 1.5));
  CollectHintValue(v, "B", 1.5f, true);
  CollectHintValue(v, "100% C", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(HintValueLines(v, 6, "N", 30), "|A, N: " + V(30, 1.5) + "|B, N: " + V(30, 1.5) + "|100% C, N: ???");
  EXPECT_EQ(HintValueLines(v, 6, "N", 30, false), "|N: " + V(30, 1.5) + "|N: " + V(30, 1.5) + "|N: ???");
  const TTextViewState states[] = {{1, 0, 1, 7}, {1, 1, 1, 7}, {1, 2, 1, 7}, {1, 3, 1, 7}, {1, 6, 1, 7}};
  const std::vector<std::vector<int32_t>> expected = {{0, 7}, {1, 1}, {2, 2}, {1, 1, 2, 2}, {4, 1, 5, 2}};
  for (size_t i = 0; i < std::size(states); ++i) {
    std::vector<int32_t> got;
    for (const THintPass& p : HintPasses(states[i])) got.push_back(p.Kind), got.push_back(p.Case);
    EXPECT_EQ(got, expected[i]) << i;
  }
}

}  // namespace
