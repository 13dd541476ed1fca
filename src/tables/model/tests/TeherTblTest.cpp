// The loads-of-a-case table: every load kind goes to its block by its axes,
// blocks in their fixed order between a heading and a blank row, two rows
// for a distributed bar load and one per loaded edge, self-weights shown as
// the weight they stand for, and row marks that do not depend on the order
// in which cells are read (painting, printing and exporting read them in
// different orders).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "sections/SzelvenyRec.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/TeherTbl.h"
#include "tables/model/Tomeg.h"

namespace case_loads {

std::string Mark(int32_t code) { return std::string(kCellCodeMarkUtf8) + std::to_string(code); }
std::string Markup(const std::string& text) { return std::string(kMarkupTextMarkUtf8) + text; }

TTeherRec Load(int32_t loadCase, int32_t entity, uint8_t kind, std::initializer_list<std::pair<int, float>> singles) {
  TTeherRec r = fixture::MakeLoad(loadCase, entity, kind);
  for (const auto& [offset, value] : singles) SetLoadSingle(r, offset, value);
  return r;
}

// Nodes 1 (0,0,0), 2 (10,0,0), 3 (10,4,0), 4 (0,4,0). Line 1 from node 1
// to 2, a beam (element number 7) of material 1 (density 100) and
// section 1 (area 1): length 10, mass 1000. Surface 1 the triangle 1-2-3,
// a plate 0.1 thick of material 1: area 20, mass 200. Surface 2 the
// quadrilateral 1-2-3-4. Support 1 on node 3. g = 9.81. Every value shown
// in its internal unit with two decimals.
class TeherTblTest : public ::testing::Test {
 protected:
  TForm form{nullptr};
  TKorvDataBase db;
  TTeherTbl* grid = nullptr;
  char oldSeparator = DecimalSeparator();

  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    for (int32_t q : {5, 11, 12, 18, 19, 20, 22, 28, 29, 30}) {
      TMertekObj* unit = GetQuantityObject(q);
      unit->BaseUnit = QuantityKind(q)->internalUnit;
      unit->DisplayUnit = unit->BaseUnit;
      unit->Decimals = 2;
      unit->ExponentForm = false;
    }
    ClearLayoutRefreshSet();
    SetDecimalSeparator('.');
    db.Create();
    db.Gravity.Acceleration = 9.81;
    fixture::AddLoadCases(db, 3);
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{10, 0, 0}, TVector3{10, 4, 0}, TVector3{0, 4, 0}})
      db.Nodes().AddNode(p, 0, false, 0);
    TMaterialRec m{};
    m.Name.Set("M1");
    m.Density = 100;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("S1");
    s.A = 1;
    db.Sections().AddSection(s);
    fixture::AddLine(db, 1, 2, lkBeam, 1);
    TLineAttrRec attr = db.Lines().Attr(1);
    attr.Section = 1;
    attr.ElementNumber = 7;
    db.Lines().PutAttr(1, attr);
    fixture::AddSurface(db, {1, 2, 3}, {}, ekPlate, 1, 0.1f);
    fixture::AddSurface(db, {1, 2, 3, 4}, {}, ekPlate, 1, 0.1f);
    TSupportRec support{};
    support.Node = 3;
    db.Supports().AddSupport(support);
    AddLoads();
    form.SetBounds(0, 0, 900, 500);
    form.Show();
  }
  void TearDown() override {
    delete grid;
    SetDecimalSeparator(oldSeparator);
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }

  // Case 1 in an order other than the blocks'; one load of case 2.
  void AddLoads() {
    TDBTeherObj& loads = db.Loads();
    TTeherRec displacement = Load(1, 1, 30, {{9, 0.02f}, {29, 0.5f}});
    SetLoadInt(displacement, 33, 2);
    loads.AddLoad(displacement);
    TTeherRec point = Load(1, 1, 3, {{17, -5}, {33, 2.5f}});
    SetLoadByte(point, 37, 'G');
    loads.AddLoad(point);
    loads.AddLoad(Load(1, 2, 1, {{9, 5}}));
    // Locally from 1 to 3 of x between 0.2 and 0.8 of the bar.
    TTeherRec line = Load(1, 1, 4, {{9, 1}, {33, 3}, {58, -0.2f}, {62, -0.8f}});
    SetLoadByte(line, 57, 'L');
    loads.AddLoad(line);
    loads.AddLoad(Load(1, 1, 9, {}));
    // Globally, z values 3, 6, 9 at the corners of the triangle.
    TTeherRec surface = Load(1, 1, 16, {{41, 3}, {45, 6}, {49, 9}});
    SetLoadByte(surface, 57, 'G');
    loads.AddLoad(surface);
    // Edges 2 (global projected) and 4 (local) of the quadrilateral.
    TTeherRec edges = Load(1, 2, 17, {{17, 1}, {81, -2}, {33, 4}});
    SetLoadByte(edges, 110, 1);
    SetLoadByte(edges, 106, 'G');
    SetLoadByte(edges, 114, 1);
    SetLoadByte(edges, 112, 1);
    SetLoadByte(edges, 108, 'L');
    loads.AddLoad(edges);
    loads.AddLoad(fixture::MakeLoad(1, 1, 8));
    loads.AddLoad(fixture::MakeLoad(1, 1, 31));
    loads.AddLoad(Load(1, 1, 15, {}));
    loads.AddLoad(Load(2, 4, 1, {{13, 1}}));
  }

  void Open(int32_t loadCase = 1) {
    std::unique_ptr<TTmrDrawGrid> made = CreateModelTableGrid(3000 + 100 * (loadCase - 1), &form, &db);
    grid = dynamic_cast<TTeherTbl*>(made.get());
    ASSERT_NE(grid, nullptr);
    made.release();
    grid->SetBounds(0, 0, 880, 480);
    grid->SetParent(&form);
  }
  std::string Cell(int32_t row, int32_t col) {
    std::string t;
    grid->ReadCell(row, col, t);
    return t;
  }
  std::string Status(int32_t row, int32_t col) {
    std::string t;
    return grid->GetStatusText(t, row, col) ? t : "(column name)";
  }
};

TEST_F(TeherTblTest, TheFactoryMakesTheTableOfEachCaseAndTheMassTable) {
  for (int32_t loadCase : {1, 2, 3}) {
    const int32_t id = 3000 + 100 * (loadCase - 1);
    std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(id, nullptr, &db);
    auto* t = dynamic_cast<TTeherTbl*>(g.get());
    ASSERT_NE(t, nullptr) << id;
    EXPECT_EQ(t->Tag, id);
    EXPECT_EQ(t->LoadCase, loadCase);
    EXPECT_EQ(t->TablaJelleg, tjTeherKieg);
    EXPECT_EQ(t->HelpContext, 207);
    EXPECT_EQ(t->SelectionKinds, 0x35);
    EXPECT_TRUE(t->Filtered);
  }
  std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(16, nullptr, &db);
  ASSERT_NE(dynamic_cast<TTomeg*>(g.get()), nullptr);
  EXPECT_EQ(g->Tag, 16);
  EXPECT_EQ(g->TablaJelleg, tjElemSzur);
  EXPECT_EQ(g->HelpContext, 224);
}

TEST(LoadSummaryBlock, EachKindAndAxesGoToTheirBlock) {
  struct TCase {
    uint8_t kind;
    std::initializer_list<std::pair<int, uint8_t>> bytes;
    int32_t block, variant;
  };
  const TCase cases[] = {
      {1, {}, 0, 0},
      {3, {{37, 'G'}}, 1, 2},
      {3, {{37, 'L'}}, 2, 1},
      {4, {{57, 'G'}}, 3, 2},
      {4, {{57, 'G'}, {66, 1}}, 4, 2},
      {4, {{57, 'L'}, {66, 1}}, 5, 1},
      {5, {}, 6, 0},
      {6, {}, 7, 0},
      {11, {}, 8, 0},
      {7, {}, 9, 0},
      {20, {}, 10, 0},
      {9, {}, 11, 0},
      {10, {}, 12, 0},
      {12, {}, 13, 0},
      {13, {}, 14, 0},
      {21, {}, 15, 0},
      {22, {}, 16, 0},
      {16, {{57, 'L'}}, 17, 1},
      {16, {{57, 'G'}}, 18, 2},
      {16, {{57, 'G'}, {58, 1}}, 19, 2},
      {17, {}, 20, 0},
      {18, {}, 21, 0},
      {15, {}, 22, 0},
      {30, {}, 23, 0},
  };
  bool seen[kLoadSummaryBlocks] = {};
  for (const TCase& c : cases) {
    TTeherRec r = fixture::MakeLoad(1, 1, c.kind);
    for (const auto& [offset, value] : c.bytes) SetLoadByte(r, offset, value);
    int32_t variant = -1;
    EXPECT_EQ(LoadSummaryBlock(r, variant), c.block) << int(c.kind);
    EXPECT_EQ(variant, c.variant) << int(c.kind);
    seen[c.block] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
  // Kinds that have no block.
  for (uint8_t kind : {0, 2, 8, 14, 19, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35}) {
    int32_t variant = -1;
    EXPECT_EQ(LoadSummaryBlock(fixture::MakeLoad(1, 1, kind), variant), -1) << int(kind);
  }
}

TEST_F(TeherTblTest, BlocksStandInTheirOrderBetweenAHeadingAndABlankRow) {
  Open(1);
  struct TRow {
    int32_t entity, kind, variant, rowPart;
  };
  const TRow expected[] = {
      {-1, 1, 0, 0},  {2, 1, 0, 0},   {-2, 0, 0, 0},   // nodal
      {-1, 3, 2, 0},  {1, 3, 2, 0},   {-2, 0, 0, 0},   // bar point load, global
      {-1, 4, 1, 4},  {1, 4, 1, 4},   {1, 4, 1, 5},    {-2, 0, 0, 0},  // bar line load, local
      {-1, 9, 0, 0},  {1, 9, 0, 0},   {-2, 0, 0, 0},   // beam self-weight
      {-1, 16, 2, 0}, {1, 16, 2, 0},  {-2, 0, 0, 0},   // surface load, global
      {-1, 17, 0, 4}, {2, 17, 6, 4},  {2, 17, 1, 5},   {-2, 0, 0, 0},  // edge load
      {-1, 15, 0, 0}, {1, 15, 0, 0},  {-2, 0, 0, 0},   // surface self-weight
      {-1, 30, 0, 0}, {1, 30, 0, 0},  {-2, 0, 0, 0},   // support displacement
  };
  ASSERT_EQ(grid->SummaryRows.size(), std::size(expected));
  EXPECT_EQ(grid->DataRowCount(), int32_t(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const TLoadSummaryRow& r = grid->SummaryRows[i];
    EXPECT_EQ(r.RowNo, int32_t(i + 1));
    EXPECT_EQ(r.Entity, expected[i].entity) << i + 1;
    EXPECT_EQ(r.Kind, expected[i].kind) << i + 1;
    EXPECT_EQ(r.Variant, expected[i].variant) << i + 1;
    EXPECT_EQ(r.RowPart, expected[i].rowPart) << i + 1;
    EXPECT_EQ(grid->RowToEntity(int32_t(i + 1)), expected[i].entity) << i + 1;
  }
  EXPECT_EQ(grid->TablaTipus(), ttOlvashato);
  EXPECT_EQ(grid->ColumnCount(), 9);
  EXPECT_EQ(grid->LayoutNo, 33);
  EXPECT_EQ(grid->KeyColumns, 2);
  EXPECT_EQ(grid->RowSetText, "");
  for (int32_t c = 0; c < 9; ++c) EXPECT_FALSE(grid->Columns[size_t(c)].Editable) << c;
}

TEST_F(TeherTblTest, ValuesAreTheRecordsFieldsTheMeansAndTheWeights) {
  Open(1);
  const auto& rows = grid->SummaryRows;
  ASSERT_EQ(rows.size(), 26u);
  // Distributed bar load: start values with the first position, end
  // values with the second.
  EXPECT_EQ(rows[7].Values[0], 1.0f);
  EXPECT_EQ(rows[7].Position, -0.2f);
  EXPECT_EQ(rows[8].Values[0], 3.0f);
  EXPECT_EQ(rows[8].Position, -0.8f);
  // Beam self-weight: 100 x 1 x 10 = 1000, x 9.81 / 1000.
  EXPECT_NEAR(rows[11].Values[0], 9.81, 1e-5);
  // Surface load: the mean of 3, 6 and 9 over three corners.
  EXPECT_FLOAT_EQ(rows[14].Values[2], 6.0f);
  // Edge loads: edge 2's x and z, edge 4's x.
  EXPECT_EQ(rows[17].Values[0], 1.0f);
  EXPECT_EQ(rows[17].Values[2], -2.0f);
  EXPECT_EQ(rows[18].Values[0], 4.0f);
  // Surface self-weight: 20 x 0.1 x 100 = 200, x 9.81 / 1000.
  EXPECT_NEAR(rows[21].Values[0], 1.962, 1e-5);
  // Support displacement: the reference number beside the values.
  EXPECT_EQ(rows[24].Extra, 2.0f);
  EXPECT_EQ(rows[24].Values[0], 0.02f);
  EXPECT_EQ(rows[24].Values[5], 0.5f);
}

TEST_F(TeherTblTest, CellsShowHeadingsValuesAndMarks) {
  Open(1);
  const std::string force = " [kN]", head = Mark(-17), first = Mark(-2);
  const std::string lineLoad = " [" + GetQuantityObject(20)->GetUnitName() + "]";
  const struct {
    int32_t row, col;
    std::string text;
  } cells[] = {
      // Nodal block.
      {1, 0, head}, {1, 1, "Nodal load" + head}, {1, 2, Markup("Ref.") + head},
      {1, 3, Markup("FX" + force) + head}, {1, 8, Markup("MZ [kNm]") + head},
      {2, 0, "2" + first}, {2, 1, "Nodal load" + first}, {2, 2, first}, {2, 3, "5.00" + first}, {2, 4, "0" + first},
      {3, 0, ""}, {3, 3, ""},
      // Bar point load in global axes: the element number, the position.
      {4, 1, "Bar point (glob.)" + head}, {4, 2, Markup("x") + head},
      {5, 0, "7" + first}, {5, 2, "2.50" + first}, {5, 5, "-5.00" + first},
      // Bar line load: two rows, positions as lengths, nothing right of column 5.
      {7, 1, "Bar line (local)" + head}, {7, 3, Markup("px" + lineLoad) + head}, {7, 6, ""},
      {8, 0, "7" + first}, {8, 1, "Bar line (local)" + first}, {8, 2, "2.00" + first},
      {8, 3, "1.00" + first}, {8, 6, ""},
      {9, 0, ""}, {9, 1, ""}, {9, 2, "8.00"}, {9, 3, "3.00"}, {9, 5, "0"}, {9, 8, ""},
      // Beam self-weight: its weight, one value column.
      {11, 1, "Beam self-weight" + head}, {11, 3, Markup("G" + force) + head}, {11, 4, head},
      {12, 0, "7" + first}, {12, 3, "9.81" + first}, {12, 4, first},
      // Edge load: the axes of each edge, the number only on the first row.
      {17, 2, Markup("Axes") + head}, {18, 0, "2" + first}, {18, 2, "Proj." + first},
      {19, 0, ""}, {19, 2, "Local"}, {19, 3, "4.00"},
      // Surface self-weight.
      {22, 0, "1" + first}, {22, 3, "1.96" + first},
      // Support displacement: the node of the support, the reference number.
      {24, 3, Markup("ex [m]") + head}, {24, 8, Markup("rz [rad]") + head},
      {25, 0, "1" + first}, {25, 1, "[3] Support displ." + first}, {25, 2, "2" + first},
      {25, 3, "0.02" + first}, {25, 8, "0.50" + first},
      // Beyond the rows.
      {27, 0, ""}, {27, 3, ""},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(c.row, c.col), c.text) << c.row << "," << c.col;
  EXPECT_EQ(grid->ReadCellValue(2, 3), 0.0);
}

TEST_F(TeherTblTest, MarksDoNotDependOnTheOrderCellsAreRead) {
  Open(1);
  // Bottom up, as a reversed export would; then a first data row read
  // right after another block's heading.
  std::vector<std::string> marked;
  for (int32_t row = 26; row >= 1; --row) {
    const std::string t = Cell(row, 0);
    if (t.find(Mark(-2)) != std::string::npos) marked.push_back(std::to_string(row));
  }
  EXPECT_EQ(marked, (std::vector<std::string>{"25", "22", "18", "15", "12", "8", "5", "2"}));
  EXPECT_EQ(grid->LastHeadingRow, 1);
  EXPECT_EQ(Cell(24, 3), Markup("ex [m]") + Mark(-17));
  EXPECT_EQ(grid->LastHeadingRow, 24);
  EXPECT_EQ(Cell(2, 3), "5.00" + Mark(-2));
  EXPECT_EQ(Cell(25, 3), "0.02" + Mark(-2));
  EXPECT_EQ(Cell(9, 3), "3.00") << "a second row of a load is no first row";
  // The grid's own reading (painting, printing) splits the mark off.
  int32_t code = 0;
  std::string text;
  grid->GetColumnCellText(25, 3, true, code, text);
  EXPECT_EQ(code, -2);
  EXPECT_EQ(text, "0.02");
}

TEST_F(TeherTblTest, StatusTextsNameTheEntityAndTheValue) {
  Open(1);
  const struct {
    int32_t row, col;
    std::string text;
  } cases[] = {
      {2, 0, "(column name)"},
      {2, 1, "(column name)"},
      {0, 3, "(column name)"},
      {1, 3, "Global X"},
      {2, 2, "Node 2, Reference number or reference temperature"},
      {2, 3, "Node 2, Global X"},
      {2, 8, ""},
      {25, 3, "Support 1, Support displacement in the x direction"},
      {25, 7, "Support 1, Support rotation about the y axis"},
      {3, 3, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Status(c.row, c.col), c.text) << c.row << "," << c.col;
}

TEST_F(TeherTblTest, KindsWithoutABlockAndOtherCasesGiveNoRows) {
  db.Loads().AddLoad(fixture::MakeLoad(3, 1, 8));
  db.Loads().AddLoad(fixture::MakeLoad(3, 1, 31));
  Open(3);
  EXPECT_TRUE(grid->SummaryRows.empty());
  EXPECT_EQ(grid->Mode(), 2);
  EXPECT_EQ(Cell(1, 0), "");
  delete grid;
  grid = nullptr;
  // Case 2: its one nodal load, not case 1's.
  Open(2);
  ASSERT_EQ(grid->SummaryRows.size(), 3u);
  EXPECT_EQ(grid->SummaryRows[1].Entity, 4);
  EXPECT_EQ(grid->SummaryRows[1].Values[1], 1.0f);
}

TEST_F(TeherTblTest, ASurfaceWeightDoesNotDependOnTheCornerOrder) {
  // The triangle of surface 1 with its corners the other way round: the
  // same 20 x 0.1 x 100 = 200, x 9.81 / 1000.
  fixture::AddSurface(db, {3, 2, 1}, {}, ekPlate, 1, 0.1f);
  db.Loads().AddLoad(Load(3, 3, 15, {}));
  db.Loads().AddLoad(Load(3, 1, 15, {}));
  Open(3);
  ASSERT_EQ(grid->SummaryRows.size(), 4u);
  EXPECT_NEAR(grid->SummaryRows[1].Values[0], 1.962, 1e-5);
  EXPECT_NEAR(grid->SummaryRows[2].Values[0], 1.962, 1e-5);
}

TEST_F(TeherTblTest, ARebuildFollowsTheLoadsAndKeepsTheLayout) {
  Open(1);
  grid->Columns[5].Visible = false;
  grid->StoreColumnLayout();
  db.Loads().AddLoad(Load(1, 3, 1, {{9, 7}}));
  grid->Rebuild();
  ASSERT_EQ(grid->SummaryRows.size(), 27u);
  EXPECT_EQ(grid->SummaryRows[2].Entity, 3);
  EXPECT_EQ(grid->SummaryRows[3].Entity, -2);
  EXPECT_FALSE(grid->Columns[5].Visible);
  EXPECT_NE(grid->InfluenceUnit, nullptr);
}

}  // namespace case_loads
