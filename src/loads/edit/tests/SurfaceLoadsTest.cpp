// Distributed loads on surface elements and domains, and line loads on their
// edges, on the model and the values record alone: the merged values of a
// field keep their state apart from stored -1 and -2, the element classes
// decide the components offered (membranes and plates refused together),
// define adds into the first load over the element's own corners, modify
// writes only what is ticked, the undo-step counts, and the carrier of an
// edge load by selection, by the view and across a neighbour whose record
// gives the load up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/edit/tests/SurfaceLoadFixture.h"
#include "model/domains/DBRegioObj.h"

namespace {

class SurfaceLoadsTest : public SurfaceLoadFixture {
 protected:
  // The surface tool as it opens on the selection.
  TFMTeherLoads& Surface() {
    fm = std::make_unique<TFMTeherLoads>(db, 1);
    v = TSurfaceLoadDialogValues{};
    fm->CollectValueLists(v);
    fm->SurveySelection();
    refusal = fm->ConfigureDialog(v);
    fm->SetCaption(v);
    return *fm;
  }
  TFETeherLoads& Edge(std::function<bool(int64_t)> shown = nullptr) {
    fe = std::make_unique<TFETeherLoads>(db, 1, std::move(shown));
    v = TSurfaceLoadDialogValues{};
    fe->CollectValueLists(v);
    fe->SurveySelection();
    configured = fe->ConfigureDialog(v, refusal);
    fe->SetCaption(v);
    return *fe;
  }
  // What the dialog hands back for a define OK with these values.
  void Define(std::array<float, 3> values, int32_t direction, bool overwrite = false) {
    v.ModifyMode = false;
    v.Values = values;
    v.Direction = direction;
    v.Overwrite = overwrite;
    v.FieldEnabled = {v.DefineEnables[3], v.DefineEnables[4], v.DefineEnables[5]};
  }
  void Modify(std::array<float, 3> values, std::array<bool, 3> ticked, bool directionTicked, int32_t direction) {
    v.ModifyMode = true;
    v.Values = values;
    v.Ticked = ticked;
    v.DirectionTicked = directionTicked;
    v.Direction = direction;
    v.Overwrite = true;
  }
  // The field as modify mode opens it: empty, or the value it shows.
  std::string Shown(int c) const {
    const int32_t i = v.ModifyItems[size_t(c)];
    return i < 0 ? "empty" : Format("%g", double(v.Lists[size_t(c)][size_t(i)]));
  }

  std::unique_ptr<TFMTeherLoads> fm;
  std::unique_ptr<TFETeherLoads> fe;
  TSurfaceLoadDialogValues v;
  std::string refusal;
  bool configured = false;
};

}  // namespace

// A stored -2 or -1 is a load value like any other: loads that differ open
// empty, whatever their values, and a common value shows as it is.
TEST_F(SurfaceLoadsTest, MergedValuesKeepTheirStateApartFromStoredMarkers) {
  struct {
    std::vector<float> loads;
    const char* shown;
  } const rows[] = {{{-2, 5}, "empty"}, {{5, -2}, "empty"}, {{-1, -3}, "empty"}, {{-1, -1}, "-1"},
                    {{-2, -2}, "-2"},   {{0, 0}, "0"},      {{3, -3}, "empty"},  {{-2}, "-2"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown);
    db.Clear();
    db.Create();
    strip = {};
    MakeStrip(db, strip, std::vector<uint8_t>(row.loads.size(), ekPlate));
    for (size_t i = 0; i < row.loads.size(); ++i) {
      AreaLoad(strip.Quads[i], {0, 0, row.loads[i]});
      EdgeLoad(strip.Quads[i], 1, {0, 0, row.loads[i]});
      SelectSurface(strip.Quads[i]);
      SelectLine(strip.Bottoms[i]);
    }
    Surface();
    EXPECT_EQ(Shown(2), row.shown) << "surface";
    EXPECT_TRUE(v.ModifyMode);
    db.Surfaces().SelectAll(false);
    Edge();
    ASSERT_TRUE(configured);
    EXPECT_EQ(Shown(2), row.shown) << "edge";
  }
}

TEST_F(SurfaceLoadsTest, TheClassesOfTheSelectionDecideTheComponentsAndTheCaption) {
  const std::string mixed = ProgramText(2054) + "|" + ProgramText(1761) + ProgramText(2055);
  struct {
    std::vector<uint8_t> kinds;
    std::array<bool, 6> enables;  // rb1, rb2, rb3, x, y, z
    int32_t define;
    std::string caption;
    std::string refusal;
  } const rows[] = {
      {{ekPlaneStress, ekPlaneStrain}, {false, false, true, true, true, false}, 2, ProgramText(2064), ""},
      {{ekPlate}, {false, false, true, false, false, true}, 2, Format(ProgramText(2059), 1), ""},
      {{ekShell, ekShell}, {true, true, true, true, true, true}, 0, ProgramText(2066), ""},
      // Membranes with shells: x and y, and only in the elements' own axes.
      {{ekPlaneStress, ekShell}, {false, false, true, true, true, false}, 2, ProgramText(2067), ""},
      {{ekPlaneStress, ekPlate}, {}, 0, "", mixed},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.caption + row.refusal);
    db.Clear();
    db.Create();
    strip = {};
    MakeStrip(db, strip, row.kinds);
    for (const int32_t q : strip.Quads) SelectSurface(q);
    Surface();
    EXPECT_EQ(refusal, row.refusal);
    if (!row.refusal.empty()) continue;
    EXPECT_EQ(v.DefineEnables, row.enables);
    EXPECT_EQ(v.DefineDirection, row.define);
    EXPECT_EQ(v.Caption, row.caption);
    EXPECT_FALSE(v.ModifyEnabled);
  }
  // A single plate is named by its element number in the caption: the
  // plain surface before it has none.
  db.Clear();
  db.Create();
  strip = {};
  std::vector<uint8_t> kinds(58, ekShell);
  kinds[0] = ekPlain;
  kinds[57] = ekPlate;
  MakeStrip(db, strip, kinds);
  db.ProcessChanges({ckSurfaceElements});
  SelectSurface(58);
  Surface();
  EXPECT_EQ(v.Caption, Format(ProgramText(2059), 57));
}

// Define with add (the define default) grows the masked components of the
// first load at the element's own corners; a triangle keeps its fourth value.
TEST_F(SurfaceLoadsTest, DefineAddsIntoTheFirstLoadAtTheElementsCorners) {
  MakeStrip(db, strip, {ekPlate});
  const int32_t a = strip.Quads[0];
  const int64_t tri = fixture::AddSurface(db, {1, 3, 4}, {strip.Bottoms[0], strip.Verticals[1], 0}, ekPlate, 1, 0.2f);
  const int64_t onQuad = AreaLoad(a, {7, 0, -2});
  TTeherRec t = fixture::MakeLoad(1, int32_t(tri), kSurfaceLoadKind);
  for (int k = 0; k < 3; ++k) SetSurfaceLoadCorner(t, 2, k, -2);
  SetSurfaceLoadCorner(t, 2, 3, 99);
  SetLoadByte(t, kSurfaceLoadLetter, 'G');
  const int64_t onTri = db.Loads().AddLoad(t);
  SelectSurface(a);
  SelectSurface(tri);
  Surface();
  Define({0, 0, -3}, v.DefineDirection);
  EXPECT_TRUE(fm->CheckModify(v).empty());
  const TFMTeherApplied done = fm->ApplyLoads(v);
  EXPECT_TRUE(done.Changed);
  EXPECT_EQ(db.Loads().Count(), 2);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(SurfaceLoadCorner(Load(onQuad), 2, k), -5.0f) << k;
  EXPECT_EQ(SurfaceLoadCorner(Load(onQuad), 0, 0), 7.0f) << "x is no plate's component";
  for (int k = 0; k < 3; ++k) EXPECT_EQ(SurfaceLoadCorner(Load(onTri), 2, k), -5.0f) << k;
  EXPECT_EQ(SurfaceLoadCorner(Load(onTri), 2, 3), 99.0f);
  EXPECT_EQ(done.StepText, "2x (" + SurfaceComponentCaption(2, false) + "+= " +
                               GetQuantityObject(22)->FormatValue(-3, true) + ")");

  // Overwrite replaces the values and writes the direction as well.
  Surface();
  Define({0, 0, -1}, 1, true);
  fm->ApplyLoads(v);
  const TTeherRec r = Load(onQuad);
  EXPECT_EQ(SurfaceLoadCorner(r, 2, 3), -1.0f);
  EXPECT_EQ(LoadByte(r, kSurfaceLoadLetter), 'G');
  EXPECT_EQ(LoadByte(r, kSurfaceLoadProjection), 1);
  // All components 0 is refused.
  Define({0, 0, 0}, 2);
  EXPECT_EQ(fm->CheckModify(v), ProgramText(1994));
}

TEST_F(SurfaceLoadsTest, ModifyWritesOnlyTheTickedComponent) {
  MakeStrip(db, strip, {ekShell, ekShell});
  const int64_t first = AreaLoad(strip.Quads[0], {1, 2, 3}, 'L');
  const int64_t second = AreaLoad(strip.Quads[1], {4, 5, 6}, 'L');
  SelectSurface(strip.Quads[0]);
  SelectSurface(strip.Quads[1]);
  Surface();
  EXPECT_TRUE(v.ModifyMode);
  EXPECT_EQ(v.ModifyDirection, 2);
  EXPECT_EQ(Shown(0), "empty");
  Modify({9, 9, -4}, {false, false, true}, false, 0);
  fm->ApplyLoads(v);
  for (const auto& [load, x, y] : {std::tuple{first, 1.0f, 2.0f}, std::tuple{second, 4.0f, 5.0f}}) {
    const TTeherRec r = Load(load);
    EXPECT_EQ(SurfaceLoadCorner(r, 0, 2), x);
    EXPECT_EQ(SurfaceLoadCorner(r, 1, 2), y);
    EXPECT_EQ(SurfaceLoadCorner(r, 2, 2), -4.0f);
    EXPECT_EQ(LoadByte(r, kSurfaceLoadLetter), 'L');
  }
  // Zero after the change on both: refused as a whole.
  Modify({0, 0, 0}, {true, true, true}, false, -1);
  EXPECT_EQ(fm->CheckModify(v), ProgramText(2020));
}

TEST_F(SurfaceLoadsTest, TheStepNamesTheElementsAndDomainsWritten) {
  MakeStrip(db, strip, {ekShell, ekShell, ekShell});
  for (int k = 0; k < 2; ++k) {
    const int64_t d = fixture::AddDomain(db, {{strip.Bottoms[0], 1}, {strip.Verticals[1], 1}, {strip.Tops[0], 2}}, ekShell);
    db.Domains().SetFlag(d, kFlagsSelected, true);
  }
  for (const int32_t q : strip.Quads) SelectSurface(q);
  Surface();
  Define({0, 0, -5}, 1);
  TFMTeherApplied done = fm->ApplyLoads(v);
  EXPECT_EQ(done.WrittenCount, 3);
  EXPECT_EQ(done.DomainsWritten, 2);
  EXPECT_EQ(db.Loads().Count(), 5);
  EXPECT_EQ(done.StepText.rfind("; " + Format(ProgramText(1706), 3, 2) + " (", 0), 0u) << done.StepText;
  db.Domains().SelectAll(false);
  Surface();
  Define({0, 0, -5}, 1);
  done = fm->ApplyLoads(v);
  EXPECT_EQ(done.StepText.rfind("3x (", 0), 0u) << done.StepText;
}

// A rib between two coplanar shells: the selected shell carries it; with
// neither selected, the first of two shown shells whose axes agree; with
// axes that disagree and no loaded side, the line is undecided.
TEST_F(SurfaceLoadsTest, TheCarrierOfALineBetweenTwoElements) {
  MakeStrip(db, strip, {ekShell, ekShell}, {}, {false, true, false});
  const int32_t rib = strip.Verticals[1], a = strip.Quads[0], b = strip.Quads[1];
  SelectLine(rib);
  SelectSurface(b);
  Edge();
  ASSERT_EQ(fe->Items().size(), 1u);
  EXPECT_EQ(fe->Items()[0].Carrier, b);
  EXPECT_EQ(fe->Items()[0].CarrierEdge, 4);
  EXPECT_EQ(v.Caption, Format(ProgramText(2074), b));
  Define({0, 0, -7}, 2);
  fe->ApplyLoads(v);
  ASSERT_EQ(db.Loads().Count(), 1);
  EXPECT_EQ(Val(Load(1).Entity), b);
  EXPECT_EQ(EdgeValues(1, 4)[2], -7.0f);

  // Neither selected, both shown with agreeing axes: the first, whose
  // neighbour holds the load.
  db.Surfaces().SelectAll(false);
  Edge();
  EXPECT_EQ(fe->Items()[0].Carrier, a);
  EXPECT_EQ(fe->Items()[0].Neighbour, b);
  EXPECT_EQ(fe->Survey().AmbiguousCount, 0);
  EXPECT_EQ(v.Caption, Format(ProgramText(2074), a));
  // Only the second shown.
  Edge([b](int64_t s) { return s == b; });
  EXPECT_EQ(fe->Items()[0].Carrier, b);
}

TEST_F(SurfaceLoadsTest, AnUndecidedCarrierOffersDefineOnlyOnShellsAndNeverLocal) {
  for (const uint8_t kind : {ekShell, ekPlate}) {
    SCOPED_TRACE(int(kind));
    db.Clear();
    db.Create();
    strip = {};
    MakeStrip(db, strip, {kind, kind}, {false, true}, {false, true, false});
    SelectLine(strip.Verticals[1]);
    Edge();
    EXPECT_EQ(fe->Survey().AmbiguousCount, 1);
    if (kind == ekShell) {
      ASSERT_TRUE(configured);
      EXPECT_TRUE(v.DefineEnabled);
      EXPECT_FALSE(v.DefineEnables[2]);
      EXPECT_EQ(v.DefineDirection, 0);
    } else {
      EXPECT_FALSE(configured);
      EXPECT_EQ(refusal, ProgramText(2054) + "|" + ProgramText(2056) + ProgramText(2057));
    }
  }
}

// The load the neighbour holds moves into the carrier's record: with the same
// direction its values plus the new ones, in another direction the new ones
// alone; the neighbour's edge is cleared and a record left without a loaded
// edge goes.
TEST_F(SurfaceLoadsTest, ANeighboursEdgeLoadMovesIntoTheCarriersRecord) {
  struct {
    int32_t direction;
    bool neighbourKeepsAnotherEdge;
    float z;
  } const rows[] = {{0, false, -5}, {2, false, -1}, {0, true, -5}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.direction);
    db.Clear();
    db.Create();
    strip = {};
    MakeStrip(db, strip, {ekShell, ekShell}, {}, {false, true, false});
    const int32_t a = strip.Quads[0], b = strip.Quads[1];
    TTeherRec r = fixture::MakeLoad(1, a, kEdgeLoadKind);
    SetEdge(r, 2, {1, 0, -4});
    if (row.neighbourKeepsAnotherEdge) SetEdge(r, 1, {0, 0, -9});
    db.Loads().AddLoad(r);
    SelectLine(strip.Verticals[1]);
    SelectSurface(b);
    Edge();
    ASSERT_EQ(fe->Items().size(), 1u);
    EXPECT_EQ(fe->Items()[0].Neighbour, a);
    EXPECT_EQ(fe->Items()[0].NeighbourEdge, 2);
    Define({0, 0, -1}, row.direction);
    const TFETeherApplied done = fe->ApplyLoads(v);
    EXPECT_TRUE(done.Changed);
    const std::vector<TTeherRec> all = fixture::AllLoads(db);
    ASSERT_EQ(all.size(), row.neighbourKeepsAnotherEdge ? 2u : 1u);
    const TTeherRec& carried = all.back();
    EXPECT_EQ(Val(carried.Entity), b);
    EXPECT_EQ(LoadSingle(carried, EdgeStartOffset(2, 4)), row.z);
    EXPECT_EQ(LoadSingle(carried, EdgeEndOffset(0, 4)), row.direction == 0 ? 1.0f : 0.0f);
    if (row.neighbourKeepsAnotherEdge) {
      EXPECT_EQ(Val(all[0].Entity), a);
      EXPECT_EQ(LoadByte(all[0], EdgeFlagOffset(2)), 0);
      EXPECT_EQ(LoadSingle(all[0], EdgeStartOffset(2, 2)), 0.0f);
      EXPECT_EQ(LoadSingle(all[0], EdgeStartOffset(2, 1)), -9.0f);
    }
  }
}

TEST_F(SurfaceLoadsTest, EdgeModifyWithOnlyYTickedKeepsTheRestAndTheDirection) {
  MakeStrip(db, strip, {ekShell});
  const int64_t load = EdgeLoad(strip.Quads[0], 1, {1, 2, 3}, 'L');
  SelectLine(strip.Bottoms[0]);
  Edge();
  EXPECT_TRUE(v.ModifyMode);
  EXPECT_TRUE(v.TickAll);
  Modify({0, 5, 0}, {false, true, false}, false, 0);
  EXPECT_TRUE(fe->CheckModify(v).empty());
  fe->ApplyLoads(v);
  const TTeherRec r = Load(load);
  EXPECT_EQ(EdgeValues(load, 1), (std::array<float, 3>{1, 5, 3}));
  EXPECT_EQ(LoadSingle(r, EdgeEndOffset(1, 1)), 5.0f);
  EXPECT_EQ(LoadByte(r, EdgeLetterOffset(1)), 'L');
  EXPECT_EQ(LoadByte(r, EdgeProjectionOffset(1)), 0);
  // Overwriting every component with 0 is refused for the one edge.
  Modify({0, 0, 0}, {true, true, true}, false, 0);
  EXPECT_EQ(fe->CheckModify(v), ProgramText(2023));
}

TEST_F(SurfaceLoadsTest, TwoEdgesOfOneElementShareOneRecordAndCaptionsFollowTheCarriers) {
  MakeStrip(db, strip, {ekShell, ekShell, ekShell});
  SelectLine(strip.Bottoms[0]);
  SelectLine(strip.Tops[0]);
  Edge();
  EXPECT_EQ(v.Caption, Format(ProgramText(2074), strip.Quads[0]));
  Define({0, 0, -2}, 0);
  const TFETeherApplied done = fe->ApplyLoads(v);
  EXPECT_EQ(done.WrittenCount, 2);
  ASSERT_EQ(db.Loads().Count(), 1);
  const TTeherRec r = Load(1);
  EXPECT_EQ(std::vector<int>({LoadByte(r, 109), LoadByte(r, 110), LoadByte(r, 111), LoadByte(r, 112)}),
            std::vector<int>({1, 0, 1, 0}));
  EXPECT_EQ(done.StepText.rfind("2x (", 0), 0u) << done.StepText;
  db.Lines().SelectAll(false);
  for (const int32_t line : strip.Bottoms) SelectLine(line);
  Edge();
  EXPECT_EQ(v.Caption, ProgramText(2077));
}
