// Questions about the whole model (the table of the largest selection, the
// loads and masses on the selection, whether it is nonlinear and which
// nonlinear results can be shown, the derived
// surface forces) and the per-view stores that follow the background layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "foundation/background/GeomList.h"
#include "foundation/background/LayerListFile.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KeptBlocks.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Nodes 1-7 on a line; lines 1-2 trusses, 3-4 beams, 5 a spring, 6 a gap.
class ModelQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    for (int i = 0; i < 7; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    for (uint8_t kind : {lkTruss, lkTruss, lkBeam, lkBeam, lkSpring, lkGap}) {
      // The count before the add is one less than the number the new line gets, so line n runs
      // from node n to node n + 1. Six kinds use up all seven nodes; a further kind needs an
      // eighth node.
      const int32_t n = int32_t(db.Lines().Count()) + 1;
      fixture::AddLine(db, n, n + 1, kind);
    }
  }
  // Only adds to the selection. What earlier calls selected still counts until SelectAll(false),
  // and the tests build their ties and majorities on that.
  void Select(std::initializer_list<int64_t> lines) {
    for (int64_t i : lines) db.Lines().SetFlag(i, kFlagsSelected, true);
  }
  TSupportRec Support(uint8_t kind) {
    TSupportRec s{};
    s.Kind = kind;
    s.Node = 1;
    s.Ref = 3;
    s.Stiffness[0] = 1e6;
    return s;
  }
  TKorvDataBase db;
};

TEST_F(ModelQueriesTest, TableWithMostSelected) {
  EXPECT_EQ(db.TableWithMostSelected(), 48);  // nothing selected
  db.Nodes().SetFlag(1, kFlagsSelected, true);
  EXPECT_EQ(db.TableWithMostSelected(), 0);  // nodes only when nothing else is
  // Node 1 is still selected, so node, truss and beam now stand at one each. The answer 3 also
  // shows that nodes do not take part once a line is selected.
  Select({1, 3});
  EXPECT_EQ(db.TableWithMostSelected(), 3);  // trusses win a tie with beams
  // Beams 3 and 4 now make two against the one truss.
  Select({4});
  EXPECT_EQ(db.TableWithMostSelected(), 4);
  // Without this the two beams would still outnumber the single spring.
  db.SelectAll(false);
  Select({5});
  EXPECT_EQ(db.TableWithMostSelected(), 11);  // springs
  Select({6});
  EXPECT_EQ(db.TableWithMostSelected(), 10);  // gaps come first on a tie
  // A line support and a bedded beam both count for the line-support table.
  db.SelectAll(false);
  db.Supports().AddSupport(Support(skLineGlobal));
  db.Supports().AddSupport(Support(skGlobal));
  db.Supports().SetFlag(1, kFlagsSelected, true);
  db.Supports().SetFlag(2, kFlagsSelected, true);
  // The record is a local copy, so the bed reaches the table only through PutAttr.
  TLineAttrRec a = db.Lines().Attr(3);
  a.Beam.Bed[2] = 500;
  db.Lines().PutAttr(3, a);
  // Support 1 and the bedded beam give the line-support table two, while the beam table and the
  // other support's table have at most one each.
  Select({3});
  EXPECT_EQ(db.TableWithMostSelected(), 25);
}

TEST_F(ModelQueriesTest, LoadsAndMassesOnTheSelection) {
  fixture::AddLoadCases(db, 2);
  // The arguments are the load case, the number of the loaded item and the load kind.
  db.Loads().AddLoad(fixture::MakeLoad(1, 2, 1));   // node 2
  db.Loads().AddLoad(fixture::MakeLoad(1, 3, 3));   // beam 3
  db.Loads().AddLoad(fixture::MakeLoad(1, 4, 3));   // beam 4
  db.Loads().AddLoad(fixture::MakeLoad(2, 3, 4));   // beam 3, case 2
  db.Loads().AddLoad(fixture::MakeLoad(1, 0, 31));  // placed by its point
  EXPECT_EQ(db.MostSelectedLoadKind(1), 0);  // nothing selected, no masses
  EXPECT_FALSE(db.IsAnyLoadOnSelection(1));

  Select({3});
  EXPECT_TRUE(db.IsAnyLoadOnSelection(1));
  EXPECT_TRUE(db.IsLoadOnSelection(1, LoadKinds({3})));
  // The kind 1 load of this case is on node 2, which is not selected yet.
  EXPECT_FALSE(db.IsLoadOnSelection(1, LoadKinds({1, 4})));  // kind 4 is of case 2
  EXPECT_EQ(db.MostSelectedLoadKind(2), 4);
  db.Nodes().SetFlag(2, kFlagsSelected, true);
  EXPECT_EQ(db.MostSelectedLoadKind(1), 1);  // one each: the lower kind
  // Loads 2 and 3 are both of kind 3, so beams 3 and 4 give two against the one nodal load.
  Select({4});
  EXPECT_EQ(db.MostSelectedLoadKind(1), 3);
  // Load 5 names no item that could be selected, so its own flag decides. Its number is its place
  // in the order of adding.
  db.Loads().SetSelected(5, true);
  EXPECT_TRUE(db.IsLoadOnSelection(1, LoadKinds({31})));

  // Clears node 2, the beams and load 5, so that the mass stands alone when kind 36 is expected
  // below.
  db.SelectAll(false);
  TTomegRec m{};
  m.Node = 6;
  db.Masses().AddMass(m);
  EXPECT_FALSE(db.IsMassOnSelection());
  db.Nodes().SetFlag(6, kFlagsSelected, true);
  EXPECT_TRUE(db.IsMassOnSelection());
  // Masses have no load kind of their own in the load table; they answer as 36. No load touches
  // node 6, so one mass is enough.
  EXPECT_EQ(db.MostSelectedLoadKind(1), 36);
}

TEST_F(ModelQueriesTest, SurfaceEdgeLoadsCountTheirLoadedEdgesInEveryCase) {
  fixture::AddLoadCases(db, 2);
  // Taken before the next add, so the new node is n + 1. It lies off the line of the others and
  // gives the triangle an area.
  const int32_t n = int32_t(db.Nodes().Count());
  db.Nodes().AddNode({0, 1, 0}, 0, true, 0);
  fixture::AddSurface(db, {1, 2, n + 1}, {1, 1, 1});
  TTeherRec edge = fixture::MakeLoad(2, 1, 17);
  // The loaded edges are set by byte offset into the record, so these two offsets must follow if
  // the layout of TTeherRec changes.
  reinterpret_cast<uint8_t*>(&edge)[109] = 1;
  reinterpret_cast<uint8_t*>(&edge)[111] = 1;
  db.Loads().AddLoad(edge);
  db.Loads().AddLoad(fixture::MakeLoad(1, 2, 1));
  // The question is about case 1 but the edge load is in case 2. If it were skipped for its case,
  // the one nodal load would win and the answer would be 1.
  db.Nodes().SetFlag(2, kFlagsSelected, true);
  EXPECT_EQ(db.MostSelectedLoadKind(1), 17);  // two edges against one nodal load
}

// A model of two trusses, two beams and a spring, all linear.
void LinearModel(TKorvDataBase& db) {
  db.Create();
  for (int i = 0; i < 6; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  // There is no gap here, because a gap alone already makes the model nonlinear and would hide the
  // effect of each edit.
  for (uint8_t kind : {lkTruss, lkTruss, lkBeam, lkBeam, lkSpring}) {
    const int32_t n = int32_t(db.Lines().Count()) + 1;
    fixture::AddLine(db, n, n + 1, kind);
  }
}

TEST_F(ModelQueriesTest, Nonlinearity) {
  // Starts at the opposite of the expected value, so the check proves that the call wrote it.
  bool restricted = true;
  EXPECT_TRUE(db.NonlinearityInfo(restricted));  // the gap
  EXPECT_FALSE(restricted);

  struct Case {
    const char* what;
    int64_t line;
    // A plain function pointer, so the edits must be lambdas without captures.
    void (*edit)(TLineAttrRec&);
  };
  // The line numbers are those of LinearModel: 1 is a truss, 3 a beam and 5 the spring.
  const Case cases[] = {
      {"tension-only truss", 1, [](TLineAttrRec& a) { a.Truss.Behaviour = 1; }},
      {"semi-rigid end with a limit moment", 3, [](TLineAttrRec& a) { a.Beam.Ends[1][5] = {2, 1e4, 50}; }},
      {"spring with a limit", 5, [](TLineAttrRec& a) { a.Spring.Stiffness[2] = 1e5, a.Spring.Limits[2] = 10; }},
  };
  for (const Case& c : cases) {
    // A fresh model for each case, so an earlier edit cannot make a later one pass.
    TKorvDataBase one;
    LinearModel(one);
    EXPECT_FALSE(one.NonlinearityInfo(restricted)) << c.what;
    // A linear model also reports restricted as true, so the flag says nothing about nonlinearity
    // without the return value.
    EXPECT_TRUE(restricted) << c.what;
    TLineAttrRec a = one.Lines().Attr(c.line);
    c.edit(a);
    one.Lines().PutAttr(c.line, a);
    EXPECT_TRUE(one.NonlinearityInfo(restricted)) << c.what;
    EXPECT_FALSE(restricted) << c.what;
  }
  // A one-sided support makes the model nonlinear, but only in the restricted way.
  TKorvDataBase one;
  LinearModel(one);
  TSupportRec s = Support(skGlobal);
  s.Behaviour[0] = 1;
  one.Supports().AddSupport(s);
  // The last round of the loop left restricted false, so the true expected next must come from
  // this call.
  EXPECT_TRUE(one.NonlinearityInfo(restricted));
  EXPECT_TRUE(restricted);
}

TEST_F(ModelQueriesTest, DisplaySwitchesFollowWhatTheModelHas) {
  auto has = [](const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  const auto local = db.LocalSystemSwitches();
  // Compared whole, so the order counts and two beams must give 9 only once.
  EXPECT_EQ(local, (std::vector<int32_t>{9, 57, 58}));  // beams, springs, gaps
  auto numbering = db.NumberingSwitches();
  for (int32_t id : {1, 7, 2, 59, 60}) EXPECT_TRUE(has(numbering, id)) << id;
  for (int32_t id : {17, 16, 71, 35, 43}) EXPECT_FALSE(has(numbering, id)) << id;
  // One support turns on a switch in each of the three lists: 35, 13 and 51.
  db.Supports().AddSupport(Support(skGlobal));
  EXPECT_TRUE(has(db.NumberingSwitches(), 35));
  EXPECT_TRUE(has(db.SymbolSwitches(), 13));
  EXPECT_TRUE(has(db.LocalSystemSwitches(), 51));
  EXPECT_FALSE(has(db.SymbolSwitches(), 5));
  TKorvDataBase released;
  LinearModel(released);
  TLineAttrRec a = released.Lines().Attr(3);
  a.Beam.Ends[0][4].Connection = 1;
  released.Lines().PutAttr(3, a);
  EXPECT_TRUE(has(released.SymbolSwitches(), 5));  // an end release
}

TEST(ModelQueriesSurfaceSwitchesTest, SurfacesTurnOnTheirSwitches) {
  auto has = [](const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  // What each state of one surface turns on; the bed and reinforcement
  // answers must agree with the surface table's own per-record questions.
  struct TCase {
    const char* what;
    uint8_t kind;
    bool bed, params;
    std::vector<int32_t> on, off;  // symbols, local systems and numbering together
  };
  // Asks the model's design code for the first element kind it designs, so the last case does not
  // depend on which code is the default. If it designed none, the plain fallback would contradict
  // the second case, where 34 is off, and the test would fail.
  const uint8_t designedKind = [] {
    TKorvDataBase probe;
    probe.Create();
    for (uint8_t k : {ekPlaneStress, ekPlate, ekShell})
      if (probe.DesignCode().DesignsSurfaceKind(k)) return k;
    return uint8_t(ekPlain);
  }();
  // A plain surface shows 22 but none of the others, even with a bed or parameters. An element
  // kind adds 16, 20 and 54, a bed on it adds 13 and 35, and parameters on a designed kind add 34.
  const std::vector<TCase> cases = {
      {"plain surface", ekPlain, false, false, {22}, {16, 20, 54, 13, 35, 34}},
      {"plain surface with parameters", ekPlain, false, true, {22}, {16, 20, 34}},
      {"plate element", ekPlate, false, false, {22, 16, 20, 54}, {13, 35}},
      {"element on a bed", ekShell, true, false, {22, 16, 20, 54, 13, 35}, {}},
      {"plain surface with a bed value", ekPlain, true, false, {22}, {13, 35}},
      {"designed element with parameters", designedKind, false, true, {22, 34}, {}},
  };
  for (const TCase& c : cases) {
    TKorvDataBase db;
    db.Create();
    // The points (0,0), (1,1) and (2,4) lie on a parabola, so the three nodes are never in one
    // line.
    for (int i = 0; i < 3; ++i) db.Nodes().AddNode({double(i), double(i * i), 0}, 0, false, 0);
    fixture::AddSurface(db, {1, 2, 3}, {}, c.kind);
    // A reference into the model: the bed and the parameters below are written in place, with no
    // put afterwards.
    TDBFeluletObj& s = db.Surfaces();
    if (c.bed) s.SurfaceRef(1).Foundation[1] = 1e4f;
    // Records() counts from 0 and SurfaceRef from 1, so both lines mean the same surface.
    if (c.params) s.Params().Records()[0].Defined = 1;
    const auto lists = db.DisplaySwitchLists();
    std::vector<int32_t> all;
    for (const auto& l : lists) all.insert(all.end(), l.begin(), l.end());
    for (int32_t id : c.on) EXPECT_TRUE(has(all, id)) << c.what << ": " << id;
    for (int32_t id : c.off) EXPECT_FALSE(has(all, id)) << c.what << ": " << id;
    EXPECT_EQ(has(lists[0], 34), s.AnyReinforcementParams()) << c.what;
    // With a single surface the count of beds is 0 or 1 and can be compared with the yes or no
    // answer.
    EXPECT_EQ(s.Presence().Beds, int64_t(s.HasFoundation(1))) << c.what;
    // The combined query must give the same lists, in the same order, as the three single ones.
    EXPECT_EQ(lists[0], db.SymbolSwitches()) << c.what;
    EXPECT_EQ(lists[1], db.LocalSystemSwitches()) << c.what;
    EXPECT_EQ(lists[2], db.NumberingSwitches()) << c.what;
  }
}

TEST(ModelQueriesForcesTest, DerivedSurfaceForces) {
  TKorvDataBase db;
  db.Create();
  const TSurfaceForceRec f{10, -2, 3, 4, 4, 0, 3, -4};
  TSurfaceNodeRec out{};
  db.SurfaceDerivedForces(f, out);
  EXPECT_EQ(out.forces.nxy, 3);
  // The last two values of f are the shears: sqrt(3² + 4²) = 5.
  EXPECT_FLOAT_EQ(out.extra.v[0], 5);  // resultant shear
  float p1, p2, angle;
  // The expected values come from the shared routine, so the test follows its order and angle
  // convention instead of fixing its own.
  PrincipalInertia(10, -2, 3, p1, p2, angle);
  EXPECT_FLOAT_EQ(out.extra.v[1], p1);
  EXPECT_FLOAT_EQ(out.extra.v[2], p2);
  EXPECT_FLOAT_EQ(out.extra.v[3], angle);
  EXPECT_FLOAT_EQ(out.extra.v[4], 4);  // equal moments, no twist
  EXPECT_FLOAT_EQ(out.extra.v[5], 4);
  double o1, o2;
  // Asked from the model's own design code, so the check holds whichever code is set. The results
  // are doubles and are stored as floats, hence the casts.
  db.DesignCode().DesignMomentPair(o1, o2, 4, 4, 0);
  EXPECT_FLOAT_EQ(out.extra.v[9], float(o1));
  EXPECT_FLOAT_EQ(out.extra.v[10], float(o2));
}

// Per saved view the two layer-visibility stores hold one entry per layer.
class ViewStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    // The record size is asked from the store, so the buffer always covers what Append reads. Two
    // records make two saved views, the factor 2 in the counts below.
    std::vector<uint8_t> state(size_t(db.ViewStore(TKorvDataBase::vsViewStates).RecordSize()), 0);
    for (int v = 0; v < 2; ++v) db.ViewStore(TKorvDataBase::vsViewStates).Append(state.data());
  }
  std::vector<int> Entries(TKorvDataBase::TViewStore which) {
    std::vector<int> e;
    uint8_t b;
    // An entry that cannot be read becomes -1, which matches neither of the expected values 0 and
    // 1.
    for (int64_t i = 1; i <= db.ViewStore(which).Count(); ++i) e.push_back(db.ViewStore(which).Get(i, &b) ? b : -1);
    return e;
  }
  TKorvDataBase db;
};

TEST_F(ViewStoreTest, LayersAddedAndDeletedKeepEachViewsBlock) {
  TLayerListFile& layers = db.Background().Layers();
  const int64_t before = layers.Count();
  // Brings the stores to one entry per layer and view first, so that the adds below have whole
  // blocks to extend.
  db.ResizeViewStores();
  ASSERT_EQ(db.ViewStore(TKorvDataBase::vsLayersShown1).Count(), 2 * before);
  // Bit 0 goes to the first store and bit 3 to the second, at each view's end.
  int added = 0;
  db.OnLayerAdded = [&](TLayerListFile*, int32_t, const TLayerRec&) { ++added; };
  layers.DuplicateCheck = false;
  // The last argument carries the visibility bits: 0x8 has bit 3 but not bit 0, so A is shown in
  // the second store only, and B with 0x1 in the first only.
  const int32_t a = layers.AddLayer(5, "A", 0, 0, 0, 0x8);
  const int32_t b = layers.AddLayer(6, "B", 0, 0, 0, 0x1);
  EXPECT_EQ(added, 2);
  const int64_t n = layers.Count();
  auto first = Entries(TKorvDataBase::vsLayersShown1), second = Entries(TKorvDataBase::vsLayersShown2);
  ASSERT_EQ(first.size(), size_t(2 * n));
  for (int64_t v = 0; v < 2; ++v) {
    // Each view owns n entries in a row, and layer numbers count from 1. With n = 3 and layer 3,
    // the entry of the second view is 1 * 3 + 3 - 1 = 5, the last of six.
    EXPECT_EQ(first[size_t(v * n + a - 1)], 0);
    EXPECT_EQ(second[size_t(v * n + a - 1)], 1);
    EXPECT_EQ(first[size_t(v * n + b - 1)], 1);
    EXPECT_EQ(second[size_t(v * n + b - 1)], 0);
  }
  // Deleting layer a drops its entry from both views.
  int renumbered = 0;
  db.OnLayersRenumbered = [&](TLayerListFile*, TSwapLong&) { ++renumbered; };
  layers.BeginDelete();
  layers.MarkDeleted(a);
  layers.ApplyDeletes();
  EXPECT_EQ(renumbered, 1);
  first = Entries(TKorvDataBase::vsLayersShown1);
  second = Entries(TKorvDataBase::vsLayersShown2);
  ASSERT_EQ(first.size(), size_t(2 * (n - 1)));
  for (int64_t v = 0; v < 2; ++v) {
    // The blocks are now n - 1 long and B has moved down one number, hence b - 2. With n = 3 and b
    // = 3 the second view's entry is 1 * 2 + 3 - 2 = 3, the last of four.
    EXPECT_EQ(first[size_t(v * (n - 1) + b - 2)], 1);
    EXPECT_EQ(second[size_t(v * (n - 1) + b - 2)], 0);
  }
  TSwapLong empty;
  empty.Create();
  db.LayersRenumbered(&layers, empty);
  EXPECT_EQ(renumbered, 1);  // nothing for an empty map
}

TEST_F(ViewStoreTest, EachDrawingKeepsItsOwnLayersSoRemovingOneLeavesTheOthersAndTheModels) {
  TGeomList& background = db.Background();
  AddDefaultLayers(background.Layers());
  const int32_t modelZero = background.Layers().IndexOfName("0");
  ASSERT_GT(modelZero, 0);
  const int64_t own = background.Layers().Count();
  // Two drawings whose layers share their names with each other and with
  // the model's layer "0", one line on each drawing's second layer.
  for (const char* file : {"a.dxf", "b.dxf"}) {
    TGeomList read(false);
    read.AddLayer(0, "0", 0, 0, 0, 1);
    read.AddLayer(1, "Walls", 0, 0, 0, 1);
    read.ImportRecord().FileName = file;
    // The leading 2 is the layer number within the drawing, counted from 1, so the line is on
    // "Walls".
    TGeomLineRec line{{2, -1, -1, -1.0f}, {0, 0, 0}, {1, 0, 0}};
    read.Lines().AppendRecord(&line);
    background.ImportFrom(read, {0, 0, 0}, 0);
  }
  // Two layers from each drawing are added although the names repeat; nothing is merged by name.
  ASSERT_EQ(background.Layers().Count(), own + 4);
  // Files count from 0, so this removes a.dxf, and its two layers and its line must go with it.
  background.DXFFiles().RemoveFile(0);
  EXPECT_EQ(background.Layers().Count(), own + 2);
  EXPECT_EQ(background.Lines().Count(), 1);
  ASSERT_EQ(background.DXFFiles().Count(), 1);
  EXPECT_EQ(background.DXFFiles().GetItem(0)->FileName, "b.dxf");
  // The remaining drawing also has a layer "0", yet the name still finds the model's own, under
  // its old number.
  EXPECT_EQ(background.Layers().IndexOfName("0"), modelZero);
  // This test never calls ResizeViewStores itself, so the import and the removal must have kept
  // the stores in step.
  EXPECT_EQ(db.ViewStore(TKorvDataBase::vsLayersShown1).Count(), 2 * (own + 2));
}

TEST_F(ViewStoreTest, StoresOfTheWrongSizeStartAgainAllShown) {
  db.Parts().AddPart(TPartRec{});
  const uint8_t hidden = 0;
  TSwapFile& parts = db.ViewStore(TKorvDataBase::vsPartsShown);
  ASSERT_EQ(db.Parts().Count(), 1);
  // Puts the store in a known state: one part in two views needs exactly two entries, both hidden.
  parts.Clear();
  parts.Append(&hidden);
  parts.Append(&hidden);
  db.ResizeViewStores();
  EXPECT_EQ(Entries(TKorvDataBase::vsPartsShown), (std::vector<int>{0, 0}));  // right size: kept
  // A third entry no longer fits one part in two views. The store is then refilled as a whole, and
  // ones in place of zeros tell a refill from a kept store.
  parts.Append(&hidden);
  db.ResizeViewStores();
  EXPECT_EQ(Entries(TKorvDataBase::vsPartsShown), (std::vector<int>{1, 1}));
}

TEST(ModelPrepareSaveTest, UnusedRebarSteelsGoUnlessColumnSectionsMayNameThem) {
  TKorvDataBase db;
  db.Create();
  TRebarSteelRec steel{};
  steel.Name.Set("B500");
  db.RebarSteels().AddRebarSteel(steel);
  const uint8_t column[4] = {1, 0, 0, 0};
  // The column sections are held here only as raw bytes under id 555, so which steels they name is
  // not known. While that block is present, PrepareSave keeps even a steel that nothing else uses.
  db.Kept().Append(555, column, 4);
  db.PrepareSave();
  EXPECT_EQ(db.RebarSteels().Count(), 1);
  db.Kept().Clear();
  db.PrepareSave();
  EXPECT_EQ(db.RebarSteels().Count(), 0);
}

}  // namespace

TEST_F(ModelQueriesTest, OnlyCurrentNonlinearStaticResultsAreUsable) {
  // While this kind is pending the results count as out of date and the call below answers false,
  // as the last check shows.
  db.PendingChanges.Exclude(ckMaterialResults);
  // Without an envelope of the increments only the last-increment case serves.
  EXPECT_TRUE(db.IsNonlinearCaseUsable(2, -103, 0));
  // Each of these three calls changes one argument of the usable one above.
  EXPECT_FALSE(db.IsNonlinearCaseUsable(2, -4, 0));
  EXPECT_FALSE(db.IsNonlinearCaseUsable(2, 1, 0));
  EXPECT_FALSE(db.IsNonlinearCaseUsable(1, -103, 0));
  db.PendingChanges.Include(ckMaterialResults);
  EXPECT_FALSE(db.IsNonlinearCaseUsable(2, -103, 0));
}
