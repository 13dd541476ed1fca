// The records the conversion settings hand to the conversion: hinge codes,
// thickness codes, property blocks and stiffness blocks by the pages'
// settings; and the conversion of a selected slab, wall, column and beam by
// one set of settings, walls and columns also into supports.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "exchange/arch/ArchStatConversion.h"
#include "model/arch/tests/AchFixture.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/system/SysProcess.h"

namespace {

struct TArchHingeCase {
  bool y, z;
  const char* code;
};

class ArchHingeCodes : public ::testing::TestWithParam<TArchHingeCase> {};

// The code has six places. y puts an X in the fifth and z in the sixth, the same places 4 and 5,
// counted from 0, that the column's end connections use in the test further down.
TEST_P(ArchHingeCodes, YAddsOneAndZAddsTwo) {
  EXPECT_EQ(ArchHingeCode(GetParam().y, GetParam().z), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ArchHingeCodes,
                         ::testing::Values(TArchHingeCase{false, false, "000000"}, TArchHingeCase{true, false, "0000X0"},
                                           TArchHingeCase{false, true, "00000X"}, TArchHingeCase{true, true, "0000XX"}));

}  // namespace

TEST(ArchStatRecords, ThicknessCodesAndPropertyBlocks) {
  // With the layer list shown the field counts even though the choice says thickest layer. Without
  // the list the choice decides: the user's field, -1 for the thickest layer, 0 for measured. The
  // expected values are exact in binary, so they can be compared for equality.
  struct {
    bool layers;
    TArchThicknessChoice choice;
    float expected;
  } cases[] = {{true, atThickestLayer, 0.25f}, {false, atUser, 0.25f}, {false, atThickestLayer, -1}, {false, atMeasured, 0}};
  for (const auto& c : cases) {
    TArchSurfacePage page;
    page.LayerListShown = c.layers;
    page.Choice = c.choice;
    page.Field = 0.25;
    EXPECT_EQ(ArchPageThickness(page), c.expected) << c.layers << " " << int(c.choice);
  }
  TArchSurfacePage slab;
  slab.Material = 3;
  // The unary plus passes a copy of the field's value instead of a reference to the field, and
  // promotes a small integer so that a failure prints it as a number.
  EXPECT_EQ(+ArchSlabBlock(slab).Kind, 3);
  EXPECT_EQ(+ArchSlabBlock(slab).Material, 3);
  // Shell overrides the kind that belongs to the object: a slab goes from 3 to 4 and a wall from 1
  // to 4, while a roof gives 4 with an untouched page.
  slab.Shell = true;
  EXPECT_EQ(+ArchSlabBlock(slab).Kind, 4);
  TArchWallPage wall;
  EXPECT_EQ(+ArchWallBlock(wall).Kind, 1);
  wall.Shell = true;
  EXPECT_EQ(+ArchWallBlock(wall).Kind, 4);
  EXPECT_EQ(+ArchRoofBlock(TArchSurfacePage{}).Kind, 4);
}

TEST(ArchStatRecords, ColumnEndBlocksAndStiffnessBlocks) {
  TArchColumnPage column;
  column.Material = 1;
  column.Y2 = true;  // lower end, about y
  column.Z1 = true;  // upper end, about z
  const TLineAttrRec a = ArchColumnAttribute(column);
  EXPECT_EQ(+a.Material, 1);
  EXPECT_EQ(+a.Section, 0) << "the ACH_ section";
  // The page's suffix 2 goes with Ends[0] and suffix 1 with Ends[1]. So Y2 appears at Ends[0][4]
  // and Z1 at Ends[1][5], and the other ten connections must stay 0.
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(+a.Beam.Ends[0][k].Connection, k == 4 ? 1 : 0) << k;
    EXPECT_EQ(+a.Beam.Ends[1][k].Connection, k == 5 ? 1 : 0) << k;
  }
  TArchBeamPage beam;
  EXPECT_EQ(ArchBeamLineKind(beam), lkRib);
  beam.Rib = false;
  EXPECT_EQ(ArchBeamLineKind(beam), lkBeam);

  EXPECT_EQ(ArchColumnLowerEndBlock(column), TArchStiffness{}) << "the page is not shown";
  column.Shown = column.LowerEndSupport = true;
  EXPECT_EQ(ArchColumnLowerEndBlock(column), (TArchStiffness{1e10, 1e10, 1e10, 1e10, 1e10, 1e10}));
  TArchWallPage wall;
  // Showing the page is not enough for a wall: its stiffnesses stay zero until the lower edge
  // support is switched on too.
  wall.Shown = true;
  EXPECT_EQ(ArchWallLowerEdgeBlock(wall), TArchStiffness{});
  wall.LowerEdgeSupport = true;
  EXPECT_EQ(ArchWallLowerEdgeBlock(wall), (TArchStiffness{1e5, 1e5, 1e8, 1e5, 1e5, 1e5}));
  // F2 clears the last three terms and leaves the first three as they were.
  wall.F2 = true;
  EXPECT_EQ(ArchWallLowerEdgeBlock(wall), (TArchStiffness{1e5, 1e5, 1e8, 0, 0, 0}));
}

namespace {

class ArchStatApply : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    TMaterialRec m{};
    m.Kind = mkConcrete;
    m.Name.Set("C25/30");
    m.Ex = 3.1e7;
    m.Poisson = 0.2;
    db.Materials().AddMaterial(m);
    achfix::TWriter w(139);
    w.Layer(1, "Structure");
    w.SimpleFill(1, "Concrete");
    w.BeginObjects();
    achfix::TObject slab;
    slab.Kind = akSlab;
    slab.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 4), 2.9, 3.1));
    // The outlines are closed, so the first point is repeated at the end. The slab's lies at
    // height 3, midway between 2.9 and 3.1; the wall's top edge runs along its side y = 0 and the
    // column ends in its corner (4, 4, 3). The support test needs these contacts.
    slab.Stats.push_back({0, {{0, 0, 3}, {4, 0, 3}, {4, 4, 3}, {0, 4, 3}, {0, 0, 3}}});
    achfix::TObject wall;
    wall.Kind = akWall;
    wall.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 3), 0, 0.25));
    wall.Stats.push_back({0, {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}, {0, 0, 0}}});
    achfix::TObject column;
    column.Kind = akColumn;
    column.Rings.push_back(achfix::Prism(achfix::Rectangle(3.85, 3.85, 4.15, 4.15), 0, 3));
    column.Stats.push_back({0, {{4, 4, 0}, {4, 4, 3}}});
    for (const achfix::TObject& o : {slab, wall, column}) w.Object(o);
    // The process number keeps test processes that run at the same time from writing the same
    // file.
    const std::string file = ::testing::TempDir() + "archstat-" + std::to_string(sys::ProcessId()) + ".ach";
    // The stream is a temporary, so it is closed and its bytes are written out at the end of this
    // statement, before ReadAch opens the file.
    std::ofstream(file, std::ios::binary) << w.Bytes();
    ASSERT_TRUE(db.Arch().ReadAch(file));
    std::remove(file.c_str());
    db.Arch().SelectAll(true);
    s.Slab.Shown = s.Wall.Shown = s.Column.Shown = true;
    s.Slab.Material = s.Wall.Material = s.Column.Material = 1;
    // For this choice the page itself yields 0, so the thicknesses expected below, such as 3.1 -
    // 2.9 = 0.2 for the slab, must come from the objects.
    s.Slab.Choice = s.Wall.Choice = atMeasured;
  }
  TKorvDataBase db;
  TArchStatSettings s;
};

}  // namespace

TEST_F(ArchStatApply, SlabWallAndColumnBecomeElementsKindByKind) {
  ApplyArchConversion(db, s);
  ASSERT_EQ(db.Domains().Count(), 2);
  TDomainRec d{};
  db.Domains().GetDomain(1, d);
  EXPECT_EQ(+d.Props.Kind, 3) << "slabs first";
  EXPECT_NEAR(+d.Props.Thickness, 0.2, 1e-6);
  db.Domains().GetDomain(2, d);
  EXPECT_EQ(+d.Props.Kind, 1);
  EXPECT_NEAR(+d.Props.Thickness, 0.25, 1e-6);
  // Only the last line is looked at, because the number of lines before it is not part of what
  // this test fixes.
  EXPECT_EQ(db.Lines().GetKind(db.Lines().Count()), lkBeam) << "the column last";
  EXPECT_EQ(db.Supports().Count(), 0);
}

TEST_F(ArchStatApply, WallsAndColumnsCanBecomeSupportsOfTheSlab) {
  s.Wall.ToSupports = s.Column.ToSupports = true;
  ApplyArchConversion(db, s);
  ASSERT_EQ(db.Domains().Count(), 1) << "only the slab is a domain";
  int lineSupports = 0, nodal = 0;
  for (int64_t i = 1; i <= db.Supports().Count(); ++i) {
    TSupportRec r{};
    db.Supports().GetSupport(i, r);
    const uint8_t kind = r.Kind;
    const double vertical = r.Stiffness[2];
    // A comparison adds 1 or 0, so the two sums count the supports by kind.
    lineSupports += kind == skLineEdge;
    nodal += kind == skGlobal || kind == skByReference;
    EXPECT_GT(vertical + r.Stiffness[0], 0) << i;
    if (kind == skLineEdge) {
      EXPECT_EQ(+r.Domain[0], 1) << "the wall's top edge lies on the slab's edge";
    }
  }
  EXPECT_EQ(lineSupports, 1);
  EXPECT_EQ(nodal, 3) << "the column's top: vertical and along its two axes";
}

// The build-up the selected objects of a kind share: the same thicknesses
// give one list, a name that differs marks its layer; different thicknesses
// or counts give none; every object offers its thickest layer and its sum.
TEST(ArchStatRecords, LayersTheSelectedObjectsShare) {
  TKorvDataBase db;
  db.Create();
  achfix::TWriter w(139);
  w.Layer(1, "Structure");
  w.SimpleFill(10, "Concrete");
  w.SimpleFill(11, "Brick");
  w.SimpleFill(12, "Stone");
  w.CompositeFill(20, "Brick wall", 0.3, {{10, 0.2}, {11, 0.1}});
  w.CompositeFill(21, "Stone wall", 0.3, {{10, 0.2}, {12, 0.1}});
  w.CompositeFill(22, "Thin wall", 0.15, {{10, 0.1}, {11, 0.05}});
  w.BeginObjects();
  // The kind is left at the fixture's default, which has to be the wall: the results are read from
  // the wall's entry below.
  for (int16_t fill : {20, 21, 22}) {
    achfix::TObject wall;
    wall.FillId = fill;
    wall.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 0.3), 0, 3));
    w.Object(wall);
  }
  const std::string file = ::testing::TempDir() + "archlayers-" + std::to_string(sys::ProcessId()) + ".ach";
  std::ofstream(file, std::ios::binary) << w.Bytes();
  TArchModell& arch = db.Arch();
  ASSERT_TRUE(arch.ReadAch(file));
  std::remove(file.c_str());
  arch.SetFlagState(1, kArchSelected, true);
  arch.SetFlagState(2, kArchSelected, true);
  // The summaries are stored from index 0 while kinds count from 1, hence the - 1. Walls 1 and 2
  // have the layers 0.2 and 0.1 in common and differ only in the second fill.
  TArchLayerSummary walls = CollectArchLayers(arch)[akWall - 1];
  EXPECT_EQ(walls.State, 0);
  EXPECT_NEAR(walls.Thickest, 0.2, 1e-6);
  EXPECT_TRUE(walls.ListShown());
  ASSERT_EQ(walls.Layers.size(), 2u);
  EXPECT_NE(+walls.Layers[0].FillId, -1);
  EXPECT_EQ(+walls.Layers[1].FillId, -1) << "Brick and Stone";
  EXPECT_EQ(walls.ThickestLayer(), 0);
  // The values also cover the third wall, which is not selected yet: its thickest layer 0.1 and
  // its sum 0.15 stand beside 0.2 and 0.3 from the other two, each value once.
  ASSERT_EQ(walls.Values.size(), 4u) << "0.1, 0.15, 0.2, 0.3 of the three walls";
  EXPECT_NEAR(walls.Values[0], 0.1, 1e-6);
  EXPECT_NEAR(walls.Values[3], 0.3, 1e-6);
  arch.SetFlagState(3, kArchSelected, true);
  // The third wall has two layers as well, but 0.1 and 0.05 thick, so no common list is left and
  // both the state and the thickest layer turn to -1.
  walls = CollectArchLayers(arch)[akWall - 1];
  EXPECT_EQ(walls.State, -1);
  EXPECT_EQ(walls.Thickest, -1);
  EXPECT_FALSE(walls.ListShown());
  EXPECT_EQ(CollectArchLayers(arch)[akSlab - 1].State, -2) << "no slab selected";
}
