// Protects the surface result hints: the values of every shown element at a
// node (the jump between unsmoothed elements stays visible), the centre of
// an element, case names of envelopes, the bed reactions with their node
// header, percentages, the required reinforcement and crack lines, the
// check states and bed moduli; and that damaged or missing results give an
// empty text or "???", never a fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/ErrorTranslator.h"
#include "foundation/text/TextMarks.h"
#include "model/core/ModelRecords.h"
#include "model/core/ResultQueries.h"
#include "results/store/ResultSets.h"
#include "results/store/SimitObj.h"
#include "results/store/tests/SurfaceResultsFixture.h"
#include "results/texts/DesignHintSource.h"
#include "results/texts/IdentifiedTexts.h"
#include "results/texts/ReinforcementTexts.h"
#include "results/texts/ResultHints.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/SurfaceResultHints.h"
#include "results/texts/TypeTexts.h"
#include "results/texts/tests/TextsModelFixture.h"

namespace {

// The view of the surface hint tests: hidden elements and a reference of
// 50 for the percentages.
class TSurfaceHintView : public TTextsModel {
 public:
  bool IsSurfaceShown(int64_t surface) const override { return Hidden.count(surface) == 0; }
  float PercentOfReference(int32_t component, float value) override {
    Asked = component;
    return std::fabs(value) * 100 / 50;
  }
  std::set<int64_t> Hidden;
  int32_t Asked = 0;
};

// Fixed reinforcement check records.
class TSurfaceHintChecks : public TDesignHintSource {
 public:
  bool CheckRecord(int64_t surface, TVasalasEllRec& record) const override {
    record = TVasalasEllRec{};
    for (TVasalasEllPoint& p : record.Points) p.State = States.count(surface) ? States.at(surface) : 0;
    return States.count(surface) > 0;
  }
  int32_t CheckError(int64_t surface, int32_t, int32_t direction) const override {
    return surface == ErrorSurface && direction == ErrorDirection ? ErrorCode : 0;
  }
  std::map<int64_t, int32_t> States;
  int64_t ErrorSurface = 0;
  int32_t ErrorDirection = 0, ErrorCode = 0;
};

// A 3 x 3 grid of nodes with four plates meeting at node 5, three results
// (one per load case) whose moment m_x differs per element and result.
class SurfaceHints : public TextsTest {
 protected:
  void SetUp() override {
    TextsTest::SetUp();
    view.db = &db;
    SetTextContext(&view);
    db.ModelSettings.SmoothingMode = 0;
    surffix::AddPlates(db, 3, 3);
    fixture::AddLoadCases(db, kResults);
    WriteForces(Force);
    view.State.AnalysisKind = 1;
    view.State.Component = 21;  // m_x
    view.State.ResultNumber = 1;
  }
  void TearDown() override {
    InstallDesignHintSource(nullptr);
    TextsTest::TearDown();
  }
  static float Force(int32_t r, int32_t s, int32_t p, int32_t k) { return float(10 * s + r) + 0.5f * float(k + p); }
  // The forces of every point and their smoothing groups.
  void WriteForces(const surffix::TForceFn& value, bool groups = true) {
    surffix::WriteSurfaceForces(*db.ResultFile(), db, kResults, value);
    db.ResultFile()->DeleteBlock(rblk::kSmoothing);
    if (groups) {
      TSimitObj built(db, rblk::kSmoothing);
      built.Build(kResults, nullptr, false, 10, 10, false);
      built.SaveGroups(*db.ResultFile());
    }
    db.CreateResultSets();
  }
  static TAzonositasRec HitOf(uint8_t kind, int32_t index) {
    TAzonositasRec h = EmptyHit();
    h.Kind = kind;
    h.Index = index;
    return h;
  }
  std::string Hint(const TAzonositasRec& hit, void (*build)(const TAzonositasRec&, std::string&)) {
    std::string text;
    build(hit, text);
    return text;
  }
  std::string Moment(double v) { return V(33, v); }
  std::string Label(int32_t c) {
    std::string l;
    GetResultLabel(c, false, 0, l);
    return l;
  }
  // m_x (value 4) of point p of element s in result r.
  static float Mx(int32_t r, int32_t s, int32_t p) { return Force(r, s, p, 4); }

  static constexpr int32_t kResults = 3;
  TSurfaceHintView view;
};

}  // namespace

TEST_F(SurfaceHints, ANodeShowsTheValueOfEveryShownElementMeetingThere) {
  // Node 5 is corner 3 of element 1, 4 of 2, 2 of 3 and 1 of 4.
  const int32_t corner[5] = {0, 3, 4, 2, 1};
  auto line = [&](int32_t s) { return Label(21) + ": " + Moment(Mx(1, s, 2 * corner[s] - 1)); };
  struct TCase {
    const char* what;
    std::set<int64_t> hidden;
    std::vector<int32_t> shown;
  } const cases[] = {
      {"all four", {}, {1, 2, 3, 4}},
      {"one hidden", {2}, {1, 3, 4}},
      {"one left: no separator", {1, 2, 3}, {4}},
      {"all hidden: no text", {1, 2, 3, 4}, {}},
  };
  for (const TCase& c : cases) {
    view.Hidden = c.hidden;
    std::string expected;
    for (int32_t s : c.shown) expected += (c.shown.size() >= 2 ? "|" : "") + line(s);
    if (!expected.empty()) expected = NodeHintHeader(5) + expected;
    EXPECT_EQ(Hint(HitOf(0, 5), SurfaceForceHint), expected) << c.what;
  }
  // The middle of line 4, edge 2 of element 1 and edge 4 of element 2.
  view.Hidden.clear();
  const TAzonositasRec middle = HitOf(1, 4);
  EXPECT_EQ(Hint(middle, SurfaceForceHint), NodeHintHeader(HintNodeNumber(middle)) + "|" + Label(21) + ": " +
                                                Moment(Mx(1, 1, 4)) + "|" + Label(21) + ": " + Moment(Mx(1, 2, 8)));
  // Equal values collapse to one line.
  WriteForces([](int32_t r, int32_t, int32_t, int32_t k) { return float(r * k); });
  EXPECT_EQ(Hint(HitOf(0, 5), SurfaceForceHint), NodeHintHeader(5) + Label(21) + ": " + Moment(4));
}

TEST_F(SurfaceHints, AnElementShowsItsCentreAndEnvelopesNameTheirCases) {
  // The centre of element 3 (point 9) in result 2.
  view.State.ResultNumber = 2;
  EXPECT_EQ(Hint(HitOf(4, 3), SurfaceForceHint), SurfaceHintHeader(3) + Label(21) + ": " + Moment(Mx(2, 3, 9)));
  // A force per length (n_x) takes its own quantity.
  view.State.Component = 18;
  EXPECT_EQ(Hint(HitOf(4, 3), SurfaceForceHint), SurfaceHintHeader(3) + Label(18) + ": " + V(32, Force(2, 3, 9, 1)));
  // Minimum and maximum of the envelope: result 1 and result 3, by name.
  view.State.Component = 21;
  view.State.EnvelopeKind = 3;
  const std::string first = db.LoadCases().CaseName(1), last = db.LoadCases().CaseName(3);
  EXPECT_EQ(Hint(HitOf(4, 3), SurfaceForceHint), SurfaceHintHeader(3) + "|" + first + ", " + Label(21) + ": " +
                                                     Moment(Mx(1, 3, 9)) + "|" + last + ", " + Label(21) + ": " +
                                                     Moment(Mx(3, 3, 9)));
  // Equal minimum and maximum: once, with the minimum's case.
  WriteForces([](int32_t, int32_t, int32_t, int32_t) { return 7.0f; });
  EXPECT_EQ(Hint(HitOf(4, 3), SurfaceForceHint), SurfaceHintHeader(3) + first + ", " + Label(21) + ": " + Moment(7));
}

// Every record is outside data: what is missing or damaged gives no text or
// "???", never a fault.
TEST_F(SurfaceHints, MissingOrDamagedResultsGiveNoTextOrQuestionMarks) {
  WriteForces([](int32_t, int32_t, int32_t, int32_t) { return std::numeric_limits<float>::quiet_NaN(); });
  EXPECT_EQ(Hint(HitOf(4, 1), SurfaceForceHint), SurfaceHintHeader(1) + Label(21) + ": ???");
  WriteForces(Force, false);
  EXPECT_EQ(Hint(HitOf(0, 5), SurfaceForceHint), "") << "no smoothing groups: no elements at the node";
  WriteForces(Force);
  struct TCase {
    const char* what;
    TAzonositasRec hit;
    int32_t component;
  } const cases[] = {
      {"a node past the table", HitOf(0, 99), 21},
      {"a node 0", HitOf(0, 0), 21},
      {"a negative surface", HitOf(4, -3), 21},
      {"a surface past the table", HitOf(4, 5), 21},
      {"a line past the table", HitOf(1, 1000), 21},
      {"a bar point", HitOf(3, 1), 21},
      {"a component outside the group", HitOf(4, 1), 60},
  };
  for (const TCase& c : cases) {
    view.State.Component = c.component;
    for (auto build : {SurfaceForceHint, SurfaceStressHint, SurfaceSupportHint, SurfacePercentHint,
                       SurfaceReinforcementHint, SurfaceReinforcement2Hint, BedModulusHint}) {
      EXPECT_EQ(Hint(c.hit, build), "") << c.what;
    }
    // The check states belong to the element, whatever the component.
    if (c.component == 21) {
      EXPECT_EQ(Hint(c.hit, ReinforcementCheckStateHint), "") << c.what;
    }
    std::string crack;
    CrackHint(c.hit, true, -1, crack);
    EXPECT_EQ(crack, "") << c.what;
  }
  // No model, no text.
  SetTextContext(nullptr);
  EXPECT_EQ(Hint(HitOf(0, 5), SurfaceForceHint), "");
}

TEST_F(SurfaceHints, BedReactionsOfANodeFollowTheNodeWithAColon) {
  // Elements 1 and 4 on an elastic bed; reactions per result, surface and point.
  for (int64_t s : {1, 4}) {
    TSurfaceRec r = db.Surfaces().Surface(s);
    r.Foundation[2] = 1000;
    db.Surfaces().PutSurface(s, r);
  }
  db.Changed({ckSupports});
  std::vector<uint8_t> block;
  for (int32_t r = 1; r <= kResults; ++r)
    for (int32_t s = 1; s <= 4; ++s) {
      TFelAgyReaRec rec{};
      for (int32_t p = 1; p <= 9; ++p) rec.p[p - 1].v[2] = float(100 * s + r);
      const auto* b = reinterpret_cast<const uint8_t*>(&rec);
      block.insert(block.end(), b, b + sizeof rec);
    }
  db.ResultFile()->WriteBlock(rblk::kSurfaceBeds, block.data(), int32_t(block.size()));
  db.CreateResultSets();
  view.State.Component = 60;
  EXPECT_EQ(Hint(HitOf(0, 5), SurfaceSupportHint),
            texts::Fmt(P(2217) + ": ", 5) + "|" + Label(60) + ": " + V(34, 101) + "|" + Label(60) + ": " + V(34, 401));
  // On the element: its number among the supported elements.
  EXPECT_EQ(Hint(HitOf(4, 4), SurfaceSupportHint), texts::Fmt(P(4079), 2) + ", " + Label(60) + ": " + V(34, 401));
}

TEST_F(SurfaceHints, APercentageIsTheElementsForceOverTheViewsReference) {
  view.State.Component = 125;  // the fourth force, m_x
  EXPECT_EQ(Hint(HitOf(4, 2), SurfacePercentHint),
            SurfaceHintHeader(2) + Label(125) + ": " + V(56, std::fabs(Mx(1, 2, 9)) * 100 / 50));
  EXPECT_EQ(view.Asked, 4);
  EXPECT_EQ(Hint(HitOf(0, 5), SurfacePercentHint), "") << "elements only";
}

TEST_F(SurfaceHints, RequiredReinforcementLinesMarkTheirStatus) {
  auto values = [](std::vector<float> v) {
    FelEredm e;
    for (float x : v) e.Names.push_back("C1"), e.Values.push_back(x);
    return e;
  };
  struct TCase {
    const char* what;
    std::vector<float> values;
    int32_t component;
    bool second;
    std::string lines;
  } const cases[] = {
      {"a value", {0.0005f}, 81, false, Label(81) + ": " + V(43, 0.0005)},
      {"marked by status 1 or 2", {-0.0005f}, 82, false, Label(82) + ": (-)" + V(43, 0.0005)},
      {"not designable", {-10}, 81, false, Label(81) + ": ???"},
      {"85 shows the labels of 81 and 83", {0.001f, 0.002f}, 85, false,
       "|" + Label(81) + ": " + V(43, 0.001) + "|" + Label(83) + ": " + V(43, 0.002)},
      {"the second set leaves negatives out", {-1, 0.15f}, 160, true, Label(156) + ": " + V(53, 0.15)},
      {"nothing", {}, 81, false, ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ReinforcementValueLines(values(c.values), c.component, c.second), c.lines) << c.what;

  // The record: status 3 or 4 cannot be designed, 1 or 2 marks the value.
  TReinforcementPointRec r{};
  const float stored[4] = {0.001f, 0.002f, 0.003f, -0.004f};
  std::memcpy(r.Bytes, stored, sizeof stored);
  r.Bytes[75 + 2] = 1;
  r.Bytes[75 + 3] = 3;
  EXPECT_FLOAT_EQ(ReinforcementValue(r, 1), 0.001f);
  EXPECT_FLOAT_EQ(ReinforcementValue(r, 2), -0.002f);
  EXPECT_FLOAT_EQ(ReinforcementValue(r, 3), -10);
  EXPECT_FLOAT_EQ(ReinforcementValue(r, 4), 0) << "negative stored values count as none";
  EXPECT_FLOAT_EQ(ReinforcementValue(r, 9), 0);
  const float spacing = 0.15f;
  std::memcpy(r.Bytes + 80, &spacing, 4);
  EXPECT_FLOAT_EQ(Reinforcement2Value(r, 1), 0.15f);
  EXPECT_FLOAT_EQ(Reinforcement2Value(r, 0), 0);
}

TEST_F(SurfaceHints, CrackLinesShowWhatTheWidthsShowAndTheDirectionsFollowThem) {
  auto pairs = [](std::vector<float> v) {
    FelEredm e;
    for (size_t i = 0; i < v.size(); ++i) e.Names.push_back(i < 2 ? "C1" : "C2"), e.Values.push_back(v[i]);
    return e;
  };
  const std::string w = Label(114);
  struct TCase {
    const char* what;
    std::vector<float> values;
    int32_t component;
    uint8_t caseKind;
    std::string widthFlags;
    std::string text, flags;
  } const cases[] = {
      {"both widths", {0.2f, 0.3f}, 114, 0, "", w + ": " + V(44, 0.2) + " / " + w + ": " + V(44, 0.3), "3"},
      {"both format as 0: the first", {0, 0}, 114, 0, "", w + ": " + V(44, 0), "1"},
      {"no crack data", {-100000, -100000}, 114, 0, "", "---", "4"},
      {"the second only, with its case", {0, 0.2f}, 114, 3, "", "C1, " + w + ": " + V(44, 0.2), "2"},
      {"two pairs, one line each", {0.2f, 0, 0.2f, 0}, 114, 3, "",
       "|C1, " + w + ": " + V(44, 0.2) + "|C2, " + w + ": " + V(44, 0.2), "11"},
      {"a line already there is not repeated", {0.2f, 0, 0.2f, 0}, 114, 0, "", "|" + w + ": " + V(44, 0.2), "11"},
      {"directions where the widths show", {30, 60, 45, 90}, 118, 0, "24", "|" + Label(118) + ": " + V(3, 60) + "---",
       "24"},
  };
  for (const TCase& c : cases) {
    std::string text, flags;
    CrackPairLines(pairs(c.values), c.component, c.caseKind, c.widthFlags, text, flags);
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(flags, c.flags) << c.what;
  }
  // Without crack data of the element the pair is -100000 twice.
  TCrackWidthPointRec r{};
  float a = 0, b = 0;
  CrackValues(r, 1, 114, a, b);
  EXPECT_EQ(a, -100000);
  EXPECT_EQ(b, -100000);
  // The flags mark never reaches a shown text: no crack results, no text.
  view.State.Component = 118;
  std::string shown;
  CrackHint(HitOf(4, 1), true, -1, shown);
  EXPECT_EQ(shown.find(kHintFlagsMarkUtf8), std::string::npos);
}

TEST_F(SurfaceHints, CheckStatesOfTheElementsAtANode) {
  TSurfaceHintChecks checks;
  InstallDesignHintSource(&checks);
  checks.States = {{1, 1}, {2, 2}, {3, 2}};
  checks.ErrorSurface = 3;
  checks.ErrorDirection = 1;
  checks.ErrorCode = 4206;
  view.State.Component = 162;
  auto type = [](int64_t s) {
    std::string t;
    GetSurfaceTypeText(s, t);
    return t;
  };
  const std::string error = GetErrorText(4206, 3, 1, std::string(), &db);
  std::vector<std::string> parts = {type(1) + ": " + P(5227), type(2) + ": " + P(5228),
                                    type(3) + ": " + P(5228) + "|y: " + error, type(4) + ": " + P(5229)};
  std::string text = Hint(HitOf(0, 5), ReinforcementCheckStateHint);
  for (const std::string& p : parts) EXPECT_NE(text.find(p), std::string::npos) << p;
  EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 3);
  // State 2 without error codes: the state alone.
  EXPECT_EQ(Hint(HitOf(4, 2), ReinforcementCheckStateHint), type(2) + ": " + P(5228));
}

TEST_F(SurfaceHints, TheBedModulusOfANonlinearResult) {
  using namespace rblk;
  TPackedFile& f = *db.ResultFile();
  const int32_t entry[2] = {1, 1};
  f.WriteBlock(kResultIndexII, entry, 8);
  std::vector<uint8_t> params(kParamBytes, 0);
  const int32_t caseId = 2;
  std::memcpy(&params[kParamCaseId], &caseId, 4);
  f.WriteBlock(kNonlinearParams, params.data(), int32_t(params.size()));
  std::vector<float> moduli;
  for (int32_t s = 1; s <= 4; ++s) moduli.insert(moduli.end(), {1000.0f * float(s), 2000.0f * float(s)});
  f.WriteBlock(kSurfaceBedModuli, moduli.data(), int32_t(moduli.size() * sizeof(float)));
  db.CreateResultSets();
  view.State.AnalysisKind = 2;
  view.State.Component = 169;
  std::string type;
  GetSurfaceTypeText(3, type);
  EXPECT_EQ(Hint(HitOf(4, 3), BedModulusHint),
            type + ": |" + Label(169) + " = " + V(17, 3000) + "|" + Label(170) + " = " + V(17, 6000));
  view.State.AnalysisKind = 1;
  EXPECT_EQ(Hint(HitOf(4, 3), BedModulusHint), "") << "linear results have none";
}

// On the result and design pages the identified object's text is its result
// text; results outdated by a pending change are never read.
TEST_F(SurfaceHints, TheResultPagesIdentifyByTheResultTextAndNeverReadStaleResults) {
  // The analysis has run since the model was built.
  db.PendingChanges = TDBChangeSet{};
  const TAzonositasRec node = HitOf(0, 5);
  const std::string values = Hint(node, SurfaceForceHint);
  ASSERT_FALSE(values.empty());
  std::string text;
  for (int32_t page : {3, 4, 5, 6, 7}) {
    db.ModelSettings.ActivePage = uint8_t(page);
    IdentifiedObjectTextOnPage(page, node, text);
    // The vibration and buckling pages show the static results only when
    // the view does; the view here shows linear static results.
    EXPECT_EQ(text, values) << page;
  }
  db.ModelSettings.ActivePage = 1;
  IdentifiedObjectTextOnPage(1, node, text);
  EXPECT_NE(text, values) << "the elements page describes the node";
  // A pending change of the model outdates the results: nothing on the
  // static page, the element's own reinforcement on the design page.
  db.PendingChanges.Include(20);
  db.ModelSettings.ActivePage = 3;
  IdentifiedObjectTextOnPage(3, node, text);
  EXPECT_EQ(text, "");
  db.ModelSettings.ActivePage = 6;
  std::string summary;
  SurfaceReinforcementSummary(HitOf(4, 2), summary);
  IdentifiedObjectTextOnPage(6, HitOf(4, 2), text);
  EXPECT_EQ(text, summary);
  EXPECT_FALSE(text.empty());
}
