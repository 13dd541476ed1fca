// The reinforcement check hint of a node, an edge middle or a surface
// element over fixed check records, and the texts and areas of placed
// reinforcement.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBVasKiosztObj.h"
#include "results/texts/DesignHintSource.h"
#include "results/texts/HintObj.h"
#include "results/texts/ReinforcementTexts.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/SurfaceTexts.h"
#include "results/texts/TypeTexts.h"
#include "results/texts/tests/TextsModelFixture.h"

using texts::Fmt;

namespace {

// Check records given per surface: the value of a component at every point
// of the element, minimum and maximum alike.
class TFixedCheck : public TDesignHintSource {
 public:
  // A surface without an entry gives false and a zeroed record. Otherwise slot i of kIds fills
  // pair i at each point, with minimum at 2i and maximum at 2i + 1: component 186 is slot 5 and
  // goes to 10 and 11. A component that the test did not name reads as 0.
  bool CheckRecord(int64_t surface, TVasalasEllRec& r) const override {
    r = TVasalasEllRec{};
    const auto found = Values.find(surface);
    if (found == Values.end()) return false;
    static constexpr int32_t kIds[8] = {179, 180, 181, 182, 185, 186, 187, 188};
    for (auto& p : r.Points)
      for (int32_t i = 0; i < 8; ++i) {
        const auto v = found->second.find(kIds[i]);
        const float x = v == found->second.end() ? 0.0f : v->second;
        std::memcpy(&p.Pairs[2 * i], &x, sizeof x);
        std::memcpy(&p.Pairs[2 * i + 1], &x, sizeof x);
      }
    return true;
  }
  // Keyed by surface number, then by component number.
  std::map<int64_t, std::map<int32_t, float>> Values;
};

// Shows every surface except those listed in Hidden, so a test can take elements out of the
// extremes without changing the model.
class TShownSurfaces : public TTextsModel {
 public:
  bool IsSurfaceShown(int64_t s) const override { return !Hidden.count(s); }
  std::set<int64_t> Hidden;
};

class ReinforcementHintsTest : public TextsTest {
 protected:
  // The base sets up the database first, since the grid is built into it. The context is then
  // pointed at the model with the Hidden set, so the component and envelope kind must be set in
  // its state, as Build does.
  void SetUp() override {
    TextsTest::SetUp();
    grid = fixture::BuildGrid(db, 3, 3, false);
    shown.db = &db;
    SetTextContext(&shown);
    InstallDesignHintSource(&check);
  }
  // The source is a member of this fixture and dies with it, so it is taken out before the base
  // tears down; otherwise a pointer to a destroyed object would stay installed for later tests.
  void TearDown() override {
    InstallDesignHintSource(nullptr);
    TextsTest::TearDown();
  }
  // A new hint object is made for every call, so no line or hit is carried over from one case to
  // the next. In the cases below, envelope kind 4 gives the minimum, 5 the maximum and 6 both; 0
  // and 3 give the header alone.
  std::string Build(uint8_t kind, int32_t index, int32_t component, uint8_t caseKind) {
    shown.State.Component = component;
    shown.State.EnvelopeKind = caseKind;
    TVasNyomHObj hint;
    TAzonositasRec h = EmptyHit();
    h.Kind = kind;
    h.Index = index;
    std::string text;
    hint.Build(h, text);
    return text;
  }
  static std::string Side(int32_t component, bool maximum, const std::string& value) {
    std::string label;
    GetResultLabel(component, false, 0, label);
    return label + " " + P(maximum ? 711 : 710) + ":  " + value;
  }

  fixture::TGrid grid{};
  TShownSurfaces shown;
  TFixedCheck check;
};

// The middle node of a 2 x 2 grid corners all four elements: −3, −5, 2 and
// 0 give −5 and 2; a pair shows its two components, minima first.
TEST_F(ReinforcementHintsTest, ExtremesAroundANode) {
  const int32_t node = grid.Node(1, 1);
  check.Values = {{1, {{179, -3}}}, {2, {{179, -5}}}, {3, {{179, 2}}}, {4, {{179, 0}}}};
  const std::string head = Fmt(P(2217) + ", ", node);
  // Component 183 stands for the pair 179 and 181. Nothing is given for 181, so its records hold 0
  // and a dash is expected; component 150 is not in the records and gives dashes as well. For 179
  // the 0 of element 4 is neither extreme between -5 and 2.
  struct TCase {
    int32_t component;
    uint8_t caseKind;
    std::vector<std::string> lines;
  } cases[] = {
      {183, 6, {head, Side(179, false, V(33, -5)), Side(181, false, "-"), Side(179, true, V(33, 2)),
                Side(181, true, "-")}},
      {179, 4, {head, Side(179, false, V(33, -5))}},
      {179, 5, {head, Side(179, true, V(33, 2))}},
      {183, 5, {head, Side(179, true, V(33, 2)), Side(181, true, "-")}},
      {179, 0, {head}},
      {179, 3, {head}},
      {150, 6, {head, Side(150, false, "-"), Side(150, true, "-")}},
  };
  for (const TCase& c : cases) {
    std::string expected;
    for (const std::string& l : c.lines) expected += (expected.empty() ? "" : "|") + l;
    EXPECT_EQ(Build(0, node, c.component, c.caseKind), expected) << c.component << " " << int(c.caseKind);
  }
  // Hidden elements do not count; with none shown there is no value.
  shown.Hidden = {2};
  // Without element 2 and its -5, the minimum of -3, 2 and 0 is -3.
  EXPECT_EQ(Build(0, node, 179, 4), head + "|" + Side(179, false, V(33, -3)));
  shown.Hidden = {1, 2, 3, 4};
  EXPECT_EQ(Build(0, node, 179, 4), head + "|" + Side(179, false, "-"));
}

// An edge middle reads the elements on both sides of the edge; a surface
// element its own centre; other hits name nothing more than themselves;
// values that are no number never win.
TEST_F(ReinforcementHintsTest, EdgesElementsAndDamagedValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  check.Values = {{1, {{180, 4}}}, {2, {{180, 7}}}, {3, {{180, nan}}}, {4, {{180, 1}}}};
  // The line between nodes (1,0) and (1,1) is an edge of elements 1 and 2.
  const int64_t edge = db.Lines().FindLineAt(grid.Node(1, 0), grid.Node(1, 1));
  // Without a line between the two nodes the edge checks below would have no meaning, so the test
  // stops here.
  ASSERT_GT(edge, 0);
  std::string label;
  HitLabel([&] {
    TAzonositasRec h = EmptyHit();
    h.Kind = 1;
    h.Index = int32_t(edge);
    return h;
  }(), label);
  EXPECT_EQ(Build(1, int32_t(edge), 180, 6), label + "|" + Side(180, false, V(33, 4)) + "|" + Side(180, true, V(33, 7)));
  std::string surface;
  GetSurfaceTypeText(3, surface);
  // Element 3 has only the value that is no number, so no maximum is found and a dash is shown.
  // The type text fetched for element 3 also serves as the format for element 4, which works
  // because both have the same type.
  EXPECT_EQ(Build(4, 3, 180, 5), Fmt(surface + ", ", 3) + "|" + Side(180, true, "-"));
  EXPECT_EQ(Build(4, 4, 180, 5), Fmt(surface + ", ", 4) + "|" + Side(180, true, V(33, 1)));
  EXPECT_EQ(Build(3, int32_t(edge), 180, 6), "");
  // A wrong index may still give some header text; the check is only that no value of a real
  // element, here the 4 of element 1, appears in it.
  for (int32_t bad : {0, -1, 9999})
    for (uint8_t kind : {0, 1, 4}) EXPECT_EQ(Build(kind, bad, 180, 6).find(V(33, 4)), std::string::npos);
}

TEST_F(ReinforcementHintsTest, LinesOfPartsSkipEmptyOnes) {
  THintObj h;
  // Parts of one line are joined with two spaces and lines with "|". The line ended without parts
  // leaves no separator behind, so "c" follows directly as the second line.
  h.Parts = {"a", "b"};
  h.EndLine();
  h.Parts = {};
  h.EndLine();
  h.Parts = {"c"};
  h.EndLine();
  std::string text;
  h.GetText(text);
  EXPECT_EQ(text, "a  b|c");
  // The base builder keeps only hits of its accepted kinds.
  h.SetAcceptedKinds(TAzonKindSet::Of({4}));
  TAzonositasRec hit = EmptyHit();
  hit.Kind = 0;
  hit.Index = 5;
  // The refused hit must clear the earlier text and leave index 0 in the stored hit, so that
  // nothing of the node with index 5 remains.
  h.Build(hit, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(Val(h.Hit.Index), 0);
  hit.Kind = 4;
  h.Build(hit, text);
  EXPECT_EQ(Val(h.Hit.Index), 5);
}

TVasItemRec RebarItem(float diameter, float spacing, uint8_t kind = 0, float distance = 0.03f) {
  TVasItemRec r{};
  r.Diameter = diameter;
  r.Spacing = spacing;
  r.SurfaceType = kind;
  r.Distance = distance;
  return r;
}

TEST_F(ReinforcementHintsTest, ItemAreas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct TCase {
    TVasItemRec item;
    float area;
  } cases[] = {
      {RebarItem(0.016f, 0.2f), float(M_PI * double(0.016f) * double(0.016f) / (4 * double(0.2f)))},
      {RebarItem(0.016f, 0.0f), 0},
      {RebarItem(0.016f, -0.1f), 0},
      {RebarItem(0.016f, nan), 0},
      {RebarItem(nan, 0.2f), 0},
      {RebarItem(0.016f, 1e-30f), 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(RebarItemArea(c.item), c.area) << c.item.Diameter << " " << c.item.Spacing;
  EXPECT_FLOAT_EQ(RebarItemArea(RebarItem(0.016f, 0.2f)), float(M_PI * 0.000256 / 0.8));
  EXPECT_EQ(RebarTotalArea({}), 0.0f);
  EXPECT_FLOAT_EQ(RebarTotalArea({RebarItem(0.016f, 0.2f), RebarItem(0.016f, 0), RebarItem(0.016f, 0.2f)}),
                  2 * RebarItemArea(RebarItem(0.016f, 0.2f)));
}

// A layer lists its items, one per hint line, with its label and sum; the
// summary names the element's layers from the fourth to the first; a
// layer of zero spacings counts for nothing.
TEST_F(ReinforcementHintsTest, PlacedReinforcementOfAnElement) {
  const TVasItemRec a = RebarItem(0.016f, 0.2f, 0), b = RebarItem(0.012f, 0.15f, 1), zero = RebarItem(0.02f, 0, 2);
  TDBVasKiosztObj& placed = db.Surfaces().Distribution();
  const TVasItemRec layer3[2] = {a, b};
  // Element 2 gets two items in layer 3 and one item of zero spacing in layer 4; layers 1 and 2
  // stay empty.
  placed.SetItems(2, 3, layer3, 2);
  placed.SetItems(2, 4, &zero, 1);
  auto code = [&](const TVasItemRec& it) {
    std::string s;
    db.DesignCode().RebarDescription(it, s);
    return s;
  };
  auto item = [&](const TVasItemRec& it) {
    std::string s;
    RebarItemText(it, s);
    return s;
  };
  std::string label3;
  GetResultLabel(165, false, 0, label3);
  const float sum = RebarItemArea(a) + RebarItemArea(b);
  // In the hint each item but the last ends with "+" and a line break, and the sum follows the
  // last one. The areas are about 0.001005 and 0.000754, together 0.001759.
  const std::string text3 = label3 + " " + code(a) + "+|" + code(b) + " = " + V(43, sum);
  TAzonositasRec hit = EmptyHit();
  hit.Kind = 4;
  hit.Index = 2;
  struct TCase {
    int32_t position;
    // Positions 5 and 6 lead to layers 3 and 4 again, and 0 and 7 are outside the range. Layer 4
    // has no area, so it shows its item's code without label or sum. The string starts as "old" to
    // prove that an empty result clears it.
    std::string text;
  } cases[] = {{1, ""}, {3, text3}, {4, code(zero)}, {5, text3}, {6, code(zero)}, {0, ""}, {7, ""}};
  for (const TCase& c : cases) {
    std::string text = "old";
    PlacedReinforcementText(hit, c.position, text);
    EXPECT_EQ(text, c.text) << c.position;
  }
  std::string text;
  hit.Kind = 0;
  PlacedReinforcementText(hit, 3, text);
  EXPECT_EQ(text, "");

  hit.Kind = 4;
  TSurfaceRec s{};
  db.Surfaces().GetSurface(2, s);
  SurfaceReinforcementSummary(hit, text);
  // The header uses the surface's element number from its record, not its index 2. Layer 4 is
  // missing because its area is zero, and the items here are joined by "+" on one line.
  EXPECT_EQ(text, Fmt(P(1631), int32_t(s.ElementNumber)) + "|" + P(672) + ": " + item(a) + "+" + item(b) + " = " +
                      V(43, sum));
  std::string tag;
  RebarKindTag(1, tag);
  EXPECT_EQ(item(b), V(52, b.Diameter) + " / " + V(53, b.Spacing) + " (" + V(4, b.Distance) + ") [" + tag + "]");
  // The kind tag in square brackets depends on the design code: with code 4 the same item is
  // written without it.
  db.ModelSettings.DesignCode = 4;
  EXPECT_EQ(item(b), V(52, b.Diameter) + " / " + V(53, b.Spacing) + " (" + V(4, b.Distance) + ")");
  for (int32_t bad : {0, -2, 99}) {
    hit.Index = bad;
    text.clear();
    SurfaceReinforcementSummary(hit, text);
    EXPECT_EQ(text, "") << bad;
    PlacedReinforcementText(hit, 5, text);
    EXPECT_EQ(text, "") << bad;
  }
}

TEST_F(ReinforcementHintsTest, KindTextsLeaveUnknownKindsAlone) {
  // For a kind outside 0 to 2 the string is left as it was, unlike the texts above that clear it.
  // A caller therefore has to preset the string if it may pass an unknown kind.
  std::string s = "keep";
  RebarKindText(3, s);
  RebarKindTag(-1, s);
  EXPECT_EQ(s, "keep");
  RebarKindText(2, s);
  EXPECT_EQ(s, P(4708));
  RebarKindTag(0, s);
  EXPECT_EQ(s, P(4705));
}

}  // namespace
