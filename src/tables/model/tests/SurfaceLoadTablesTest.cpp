// The load tables of surface elements, domains and supports over one small
// model: the factory's tables per case, rows and cells (means over the
// corners, invalid components by element kind, one row per loaded edge),
// typed values written uniformly over the corners or along one edge, the
// zero tests of every kind, refused edits and pastes that leave the model
// as it was, deletion of whole loads, the support table's units and its
// status line.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/Clipbrd.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "tables/model/FETeherTbl.h"
#include "tables/model/FHomTeherTbl.h"
#include "tables/model/FMTeherTbl.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/RegMTeherTbl.h"
#include "tables/model/SurfaceLoadCells.h"
#include "tables/model/TaMTeherTbl.h"
#include "tables/model/TableRefresh.h"

namespace {

std::vector<std::string>& AreaLoadBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

class TAreaLoadTexts : public TTextContext {
 public:
  TKorvDataBase* db = nullptr;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override { return {}; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

// A load of the case on the entity with singles and bytes at the given offsets.
TTeherRec AreaLoad(int32_t entity, uint8_t kind, std::initializer_list<std::pair<int, float>> singles,
                   std::initializer_list<std::pair<int, uint8_t>> bytes = {}, int32_t loadCase = 1) {
  TTeherRec r = fixture::MakeLoad(loadCase, entity, kind);
  for (const auto& [offset, v] : singles) SetLoadSingle(r, offset, v);
  for (const auto& [offset, v] : bytes) SetLoadByte(r, offset, v);
  return r;
}

// Corner values of component c (1 px, 2 py, 3 pz) of a distributed load.
float Corner(const TTeherRec& r, int c, int i) { return LoadSingle(r, 9 + 16 * (c - 1) + 4 * (i - 1)); }
// Start (end 0) or end (1) of component c on edge e of an edge load.
float EdgeEnd(const TTeherRec& r, int c, int e, int end) { return LoadSingle(r, 1 + 32 * (c - 1) + 8 * e + 4 * end); }

std::string Image(int n) { return std::string(kCellCodeMarkUtf8) + std::to_string(n); }

// Nodes 1 (0,0) 2 (2,0) 3 (2,2) 4 (0,2) 5 (4,0) 6 (4,2); lines 1-4 round
// the square 1-2-3-4, 5: 2-5, 6: 5-3, 7: 5-6, 8: 6-3.
// Surfaces: 1 without a kind; 2 a shell on the square, meshed from domain 1
// (element 1); 3 a plate triangle 2-5-3 (element 2); 4 a membrane 5-6-3-2
// (element 3). Domains: 1 a shell on the square, 2 a plate on 2-5-3.
// Supports: 1 nodal on node 4, 2 a line support on line 7.
// Loads of case 1 (surface loads in kN/m2, line loads kN/m, degrees, m, rad):
//  1 distributed on the plate, global, pz 1, 2, 3 at its corners (a stale 9 at the fourth)
//  2 distributed on the shell, local, px 4 and pz -2, -4, -6, -8
//  3 distributed on the shell, global per projected area, py 3
//  4 distributed on the membrane, global, px 1, 2, 3, 4
//  5 edge load on the shell: edge 1 global pz -1 .. -3, edge 3 local px 5
//  6 edge load on the plate: edge 2 global per projected length, py 2
//  7 thermal on the shell 10, 20, 20; 8 thermal on the plate 5, 5, 8
//  9 distributed on domain 1, global, pz -1, -2, -3, -4; 10 local, px 2
// 11 thermal on domain 2: 0, 10, 10
// 12 support 1 moves ez -0.01; 13 support 2 turns rx 0.002
// 14 a distributed load of case 2; 15 distributed on domain 2, pz 1.
class SurfaceLoadTablesTest : public ::testing::Test {
 protected:
  TForm form{nullptr};
  TKorvDataBase db;
  TAreaLoadTexts texts;
  TTeherModGrid* grid = nullptr;
  char oldSeparator = DecimalSeparator();

  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    SetUnit(12, 1);  // temperature
    SetUnit(20, 2);  // line load
    SetUnit(22, 2);  // surface load
    TMertekObj* displacement = GetQuantityObject(28);
    displacement->BaseUnit = 4;     // m
    displacement->DisplayUnit = 1;  // mm
    displacement->Decimals = 1;
    TMertekObj* rotation = GetQuantityObject(29);
    rotation->BaseUnit = 2;     // rad
    rotation->DisplayUnit = 1;  // degrees
    rotation->Decimals = 3;
    ShowErrorProc = [](const std::string& text) { AreaLoadBoxes().push_back(text); };
    AskQuestionProc = [](const std::string&) { return true; };
    AreaLoadBoxes().clear();
    ClearLayoutRefreshSet();
    SetDecimalSeparator('.');
    db.Create();
    fixture::AddLoadCases(db, 2);
    BuildModel();
    texts.db = &db;
    SetTextContext(&texts);
    form.SetBounds(0, 0, 900, 300);
    form.Show();
  }
  void TearDown() override {
    delete grid;
    SetTextContext(nullptr);
    SetDecimalSeparator(oldSeparator);
    ShowErrorProc = nullptr;
    AskQuestionProc = nullptr;
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  static void SetUnit(int32_t quantity, int32_t decimals) {
    TMertekObj* q = GetQuantityObject(quantity);
    q->DisplayUnit = q->BaseUnit;
    q->Decimals = decimals;
  }
  void BuildModel() {
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{2, 0, 0}, TVector3{2, 2, 0}, TVector3{0, 2, 0},
                              TVector3{4, 0, 0}, TVector3{4, 2, 0}})
      db.Nodes().AddNode(p, 0, false, 0);
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {4, 1}, {2, 5}, {5, 3},
                                                               {5, 6}, {6, 3}})
      fixture::AddLine(db, a, b);
    fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4}, ekPlain);
    fixture::AddSurface(db, {1, 2, 3, 4}, {1, 2, 3, 4}, ekShell);
    fixture::AddSurface(db, {2, 5, 3}, {5, 6, 2}, ekPlate);
    fixture::AddSurface(db, {5, 6, 3, 2}, {7, 8, 2, 5}, ekPlaneStress);
    TSurfaceRec shell{};
    db.Surfaces().GetSurface(2, shell);
    shell.Domain = 1;
    db.Surfaces().PutSurface(2, shell);
    db.Surfaces().CountKinds();
    fixture::AddDomain(db, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, ekShell);
    fixture::AddDomain(db, {{5, 1}, {6, 1}, {2, 2}}, ekPlate);
    TSupportRec nodal{};
    nodal.Kind = skGlobal;
    nodal.Node = 4;
    db.Supports().AddSupport(nodal);
    TSupportRec line{};
    line.Kind = skLineGlobal;
    line.Ref = 7;
    db.Supports().AddSupport(line);
    db.ProcessChanges({ckSupports});
    TDBTeherObj& loads = db.Loads();
    loads.AddLoad(AreaLoad(3, 16, {{41, 1}, {45, 2}, {49, 3}, {53, 9}}, {{57, 'G'}}));
    loads.AddLoad(AreaLoad(2, 16, {{9, 4}, {13, 4}, {17, 4}, {21, 4}, {41, -2}, {45, -4}, {49, -6}, {53, -8}},
                           {{57, 'L'}}));
    loads.AddLoad(AreaLoad(2, 16, {{25, 3}, {29, 3}, {33, 3}, {37, 3}}, {{57, 'G'}, {58, 1}}));
    loads.AddLoad(AreaLoad(4, 16, {{9, 1}, {13, 2}, {17, 3}, {21, 4}}, {{57, 'G'}}));
    loads.AddLoad(AreaLoad(2, 17, {{73, -1}, {77, -3}, {25, 5}, {29, 5}}, {{105, 'G'}, {107, 'L'}, {109, 1}, {111, 1}}));
    loads.AddLoad(AreaLoad(3, 17, {{49, 2}, {53, 2}}, {{106, 'G'}, {114, 1}, {110, 1}}));
    loads.AddLoad(AreaLoad(2, 18, {{9, 10}, {13, 20}, {17, 20}}));
    loads.AddLoad(AreaLoad(3, 18, {{9, 5}, {13, 5}, {17, 8}}));
    loads.AddLoad(AreaLoad(1, 26, {{41, -1}, {45, -2}, {49, -3}, {53, -4}}, {{57, 'G'}}));
    loads.AddLoad(AreaLoad(1, 26, {{9, 2}, {13, 2}, {17, 2}, {21, 2}}, {{57, 'L'}}));
    loads.AddLoad(AreaLoad(2, 28, {{9, 0}, {13, 10}, {17, 10}}));
    loads.AddLoad(AreaLoad(1, 30, {{17, -0.01f}}));
    loads.AddLoad(AreaLoad(2, 30, {{21, 0.002f}}));
    loads.AddLoad(AreaLoad(2, 16, {{41, 1}, {45, 1}, {49, 1}, {53, 1}}, {{57, 'G'}}, 2));
    loads.AddLoad(AreaLoad(2, 26, {{41, 1}, {45, 1}, {49, 1}, {53, 1}}, {{57, 'G'}}));
  }
  template <class T>
  T* Open(int32_t kind, int32_t loadCase = 1) {
    std::unique_ptr<TTmrDrawGrid> made = CreateModelTableGrid(3000 + 100 * (loadCase - 1) + kind, &form, &db);
    T* t = dynamic_cast<T*>(made.get());
    EXPECT_NE(t, nullptr) << kind;
    if (!t) return nullptr;
    made.release();
    grid = t;
    t->SetBounds(0, 0, 880, 280);
    t->SetParent(&form);
    return t;
  }
  std::vector<int32_t> Rows() {
    std::vector<int32_t> v;
    for (int32_t row = 1; row <= grid->DataRowCount() && grid->Mode() != 2; ++row) v.push_back(grid->RowToEntity(row));
    return v;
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
  TTeherRec Load(int64_t i) {
    TTeherRec r{};
    db.Loads().GetLoad(i, r);
    return r;
  }
  TGridFrissites Type(int32_t row, int32_t col, const std::string& text) {
    grid->BulkState = 0;
    return grid->WriteCell(row, col, text);
  }
  struct TCellCase {
    int32_t row, col;
    std::string text;
  };
  void ExpectCells(const std::vector<TCellCase>& cells) {
    for (const auto& c : cells) EXPECT_EQ(Cell(c.row, c.col), c.text) << c.row << "," << c.col;
  }
};

}  // namespace

TEST_F(SurfaceLoadTablesTest, TheFactoryMakesEachTableOfACase) {
  const struct {
    int32_t kind, help;
    uint16_t layout;
    int32_t columns;
    TLoadKinds loadKinds;
  } tables[] = {
      {7, 214, 60, 5, LoadKinds({16})}, {8, 220, 61, 5, LoadKinds({18})}, {9, 213, 62, 5, LoadKinds({17})},
      {11, 221, 87, 8, LoadKinds({30})}, {12, 214, 77, 6, LoadKinds({26})}, {13, 220, 61, 6, LoadKinds({28})},
  };
  for (const auto& t : tables) {
    const int32_t id = 3100 + t.kind;
    std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(id, &form, &db);
    auto* table = dynamic_cast<TTeherModGrid*>(g.get());
    ASSERT_NE(table, nullptr) << id;
    EXPECT_EQ(table->Tag, id);
    EXPECT_EQ(table->LoadCase, 2) << id;
    EXPECT_EQ(table->TablaJelleg, tjTeherMod) << id;
    EXPECT_EQ(table->HelpContext, t.help) << id;
    EXPECT_EQ(table->LoadKinds, t.loadKinds) << id;
    table->SetBounds(0, 0, 880, 280);
    table->SetParent(&form);
    EXPECT_EQ(table->LayoutNo, t.layout) << id;
    EXPECT_EQ(table->ColumnCount(), t.columns) << id;
    EXPECT_EQ(table->TablaTipus(), ttTorolheto) << id;
    EXPECT_EQ(table->KeyColumns, t.kind == 11 ? 1 : 2) << id;
  }
  EXPECT_NE(dynamic_cast<TFMTeherTbl*>(CreateModelTableGrid(3007, nullptr, &db).get()), nullptr);
  EXPECT_NE(dynamic_cast<TFHomTeherTbl*>(CreateModelTableGrid(3008, nullptr, &db).get()), nullptr);
  EXPECT_NE(dynamic_cast<TFETeherTbl*>(CreateModelTableGrid(3009, nullptr, &db).get()), nullptr);
  EXPECT_NE(dynamic_cast<TTaMTeherTbl*>(CreateModelTableGrid(3011, nullptr, &db).get()), nullptr);
  EXPECT_NE(dynamic_cast<TRegMTeherTbl*>(CreateModelTableGrid(3012, nullptr, &db).get()), nullptr);
  EXPECT_NE(dynamic_cast<TRegHomTeherTbl*>(CreateModelTableGrid(3013, nullptr, &db).get()), nullptr);
}

TEST_F(SurfaceLoadTablesTest, SurfaceDistributedLoadsShowTheMeanOverTheCornersAndInvalidComponents) {
  Open<TFMTeherTbl>(7);
  // By element kind (membrane, plate, shell), then by element.
  EXPECT_EQ(Rows(), (std::vector<int32_t>{4, 1, 2, 3}));
  ExpectCells({
      {1, 0, "3"}, {1, 1, "M3 global" + Image(16)}, {1, 2, "2.50"}, {1, 3, "0"}, {1, 4, kInvalidCell},
      {2, 0, "2"}, {2, 1, "P2 global" + Image(20)}, {2, 2, kInvalidCell}, {2, 3, kInvalidCell},
      // The triangle's mean: (1 + 2 + 3) / 3, the stale fourth value unread.
      {2, 4, "2.00"},
      {3, 0, "1"}, {3, 1, "S1 local" + Image(18)}, {3, 2, "4.00"}, {3, 4, "-5.00"},
      // The second load on the same element shows no number.
      {4, 0, ""}, {4, 1, "S1 global proj." + Image(18)}, {4, 3, "3.00"},
  });
  EXPECT_DOUBLE_EQ(grid->ReadCellValue(3, 4), -5.0);
  EXPECT_DOUBLE_EQ(grid->ReadCellValue(2, 2), 0.0);
  // Rows outside the list read empty.
  EXPECT_EQ(Cell(5, 2), "");
  // The case of another table id.
  delete grid;
  grid = nullptr;
  Open<TFMTeherTbl>(7, 2);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{14}));
}

TEST_F(SurfaceLoadTablesTest, ATypedValueGoesToEveryCornerOfTheElement) {
  Open<TFMTeherTbl>(7);
  // The triangle: three corners take 5, the fourth value keeps its 9.
  EXPECT_EQ(Type(2, 4, "5"), gfCell);
  const TTeherRec plate = Load(1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Corner(plate, 3, i), 5.0f) << i;
  EXPECT_EQ(Corner(plate, 3, 4), 9.0f);
  EXPECT_EQ(Cell(2, 4), "5.00");
  // A uniform load on the quadrilateral: all four corners, the other
  // components untouched.
  EXPECT_EQ(Type(3, 4, "-1.5"), gfCell);
  const TTeherRec shell = Load(2);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Corner(shell, 3, i), -1.5f) << i;
    EXPECT_EQ(Corner(shell, 1, i), 4.0f) << i;
  }
  EXPECT_TRUE(grid->Modified);
  // An invalid cell (px of the plate) stores nothing.
  const std::string before = fixture::TablesImage(db);
  EXPECT_EQ(Type(2, 2, "7"), gfCell);
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_TRUE(AreaLoadBoxes().empty());
}

TEST(AreaLoadZeroTests, EachKindKeepsALoadWithAValue) {
  TTeherRec surface = AreaLoad(1, 16, {{41, 1}, {45, 2}, {49, 3}, {21, 6}});
  TTeherRec edge = AreaLoad(1, 17, {{73, -1}, {77, -3}, {53, 4}});  // pz on edge 1, py ends on edge 2
  TTeherRec edgeEnd = AreaLoad(1, 17, {{29, 5}});                    // px at the end of edge 3 only
  TTeherRec thermal = AreaLoad(1, 18, {{9, 10}, {13, 20}, {17, 20}});
  const struct {
    const char* name;
    bool got, expected;
  } cases[] = {
      {"surface: a value", TFMTeherTbl::SurfaceLoadNonZero(surface, 3, 3, 2), true},
      {"surface: pz the only component on a triangle", TFMTeherTbl::SurfaceLoadNonZero(surface, 3, 3, 0), false},
      {"surface: px at the fourth corner of a quadrilateral", TFMTeherTbl::SurfaceLoadNonZero(surface, 4, 3, 0), true},
      {"surface: px goes, pz stays", TFMTeherTbl::SurfaceLoadNonZero(surface, 3, 1, 0), true},
      {"domain: px at the fourth value counts", TRegMTeherTbl::DomainLoadNonZero(surface, 3, 0), true},
      {"domain: pz stays", TRegMTeherTbl::DomainLoadNonZero(surface, 2, 0), true},
      {"edge: py on edge 2 keeps the load", TFETeherTbl::EdgeLoadNonZero(edge, 4, 1, 3, 0), true},
      {"edge: py on edge 2 of a triangle", TFETeherTbl::EdgeLoadNonZero(edge, 3, 1, 3, 0), true},
      {"edge: pz stays on edge 1", TFETeherTbl::EdgeLoadNonZero(edge, 4, 2, 2, 0), true},
      {"edge: the end value of the written edge goes too", TFETeherTbl::EdgeLoadNonZero(edgeEnd, 4, 3, 1, 0), false},
      {"edge: an end value of another component counts", TFETeherTbl::EdgeLoadNonZero(edgeEnd, 4, 3, 2, 0), true},
      {"edge: the same component on another edge counts", TFETeherTbl::EdgeLoadNonZero(edge, 4, 2, 3, 0), true},
      {"edge: beyond the corner count does not count", TFETeherTbl::EdgeLoadNonZero(edgeEnd, 2, 1, 3, 0), false},
      {"thermal: differs from one", AreaThermalLoadAccepts(thermal, 3, 10), true},
      {"thermal: all equal", AreaThermalLoadAccepts(thermal, 2, 20), false},
      {"thermal: a new value", AreaThermalLoadAccepts(thermal, 4, 0), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(AreaLoadZeroTests, SupportDisplacementsCountAllSixComponents) {
  // With offset 33 at 0 (as the load tool stores it), each of the six
  // components alone keeps the load; setting it to 0 leaves none.
  for (int c = 1; c <= 6; ++c) {
    const TTeherRec r = AreaLoad(1, 30, {{9 + 4 * (c - 1), 0.5f}});
    for (int other = 1; other <= 6; ++other)
      EXPECT_EQ(TTeherModGrid::NodalLoadNonZero(r, other, 0), other != c) << c << " " << other;
    EXPECT_TRUE(TTeherModGrid::NodalLoadNonZero(r, c, 0.25f)) << c;
  }
  // A non-zero field at offset 33 leaves only the first displacement and
  // the first rotation counted.
  TTeherRec r = AreaLoad(1, 30, {{13, 0.5f}, {33, 0}});
  SetLoadInt(r, 33, 1);
  EXPECT_FALSE(TTeherModGrid::NodalLoadNonZero(r, 1, 0));
}

TEST_F(SurfaceLoadTablesTest, ALastValueIsKeptAndARefusedPasteLeavesTheModelAsItWas) {
  Open<TFMTeherTbl>(7);
  // pz is the plate's only component.
  EXPECT_EQ(Type(2, 4, "0"), gfRefused);
  ASSERT_EQ(AreaLoadBoxes().size(), 1u);
  EXPECT_EQ(AreaLoadBoxes()[0], ProgramText(470) + "|" + ProgramText(3658));
  EXPECT_EQ(Type(2, 4, "x"), gfRefused);
  ASSERT_EQ(AreaLoadBoxes().size(), 2u);
  EXPECT_EQ(AreaLoadBoxes()[1], ProgramText(2411) + "|" + ProgramText(2412));
  EXPECT_EQ(Corner(Load(1), 3, 2), 2.0f);
  EXPECT_FALSE(grid->Modified);
  AreaLoadBoxes().clear();
  // Rows 3 and 4, px to pz: the last row would lose py, its only component.
  const std::string before = fixture::TablesImage(db);
  Clipboard()->SetAsText("1\t0\t0\r\n0\t0\t0");
  grid->SetSelection(TGridRect{2, 3, 4, 4});
  EXPECT_FALSE(grid->PasteFromClipboard());
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_TRUE(AreaLoadBoxes().empty()) << "the check pass shows no message";
  EXPECT_FALSE(grid->Modified);
  // With px on the last row first, the block goes in whole.
  Clipboard()->SetAsText("1\t0\t0\r\n2\t0\t0");
  grid->SetSelection(TGridRect{2, 3, 4, 4});
  EXPECT_TRUE(grid->PasteFromClipboard());
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Corner(Load(2), 1, i), 1.0f);
    EXPECT_EQ(Corner(Load(2), 3, i), 0.0f);
    EXPECT_EQ(Corner(Load(3), 1, i), 2.0f);
    EXPECT_EQ(Corner(Load(3), 2, i), 0.0f);
  }
  EXPECT_TRUE(AreaLoadBoxes().empty());
}

TEST_F(SurfaceLoadTablesTest, EdgeLoadsHaveARowPerLoadedEdgeAndAWriteMakesOneEdgeUniform) {
  Open<TFETeherTbl>(9);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{5, 5, 6}));
  // The row store follows the rows: the browser picks the empty-table mode by it.
  EXPECT_EQ(grid->RowStore->Count(), 3);
  auto* edges = static_cast<TFETeherTbl*>(grid);
  EXPECT_EQ(edges->RowToEdge(1), 1);
  EXPECT_EQ(edges->RowToEdge(2), 3);
  EXPECT_EQ(edges->RowToEdge(3), 2);
  EXPECT_EQ(edges->RowToEntity(0), -1);
  EXPECT_EQ(edges->RowToEntity(4), -1);
  ExpectCells({
      {1, 0, "1"}, {1, 1, "S1 global" + Image(18)}, {1, 2, "0"}, {1, 4, "-2.00"},
      {2, 0, ""}, {2, 1, "S1 local" + Image(18)}, {2, 2, "5.00"}, {2, 4, "0"},
      {3, 0, "2"}, {3, 1, "P2 global proj." + Image(20)}, {3, 3, "2.00"},
  });
  // The linearly varying pz of edge 1 becomes uniform there only.
  EXPECT_EQ(Type(1, 4, "-4"), gfCell);
  TTeherRec r = Load(5);
  EXPECT_EQ(EdgeEnd(r, 3, 1, 0), -4.0f);
  EXPECT_EQ(EdgeEnd(r, 3, 1, 1), -4.0f);
  EXPECT_EQ(EdgeEnd(r, 1, 3, 0), 5.0f);
  EXPECT_EQ(EdgeEnd(r, 1, 3, 1), 5.0f);
  EXPECT_EQ(EdgeEnd(r, 3, 3, 0), 0.0f);
  // px of edge 3 may go: edge 1 keeps pz. py of the plate's edge may not.
  EXPECT_EQ(Type(2, 2, "0"), gfCell);
  EXPECT_EQ(EdgeEnd(Load(5), 1, 3, 1), 0.0f);
  EXPECT_EQ(Type(3, 3, "0"), gfRefused);
  EXPECT_EQ(AreaLoadBoxes().size(), 1u);
  EXPECT_EQ(EdgeEnd(Load(6), 2, 2, 0), 2.0f);
}

TEST_F(SurfaceLoadTablesTest, APasteOverTwoEdgesOfOneLoadIsCheckedAsAWhole) {
  Open<TFETeherTbl>(9);
  const std::string before = fixture::TablesImage(db);
  // Rows 1 and 2 are edges 1 and 3 of load 5: each row alone keeps a value
  // on the other edge, both together leave none. The check pass sees that,
  // so nothing is written and no message shows.
  Clipboard()->SetAsText("0\t0\t0\r\n0\t0\t0");
  grid->SetSelection(TGridRect{2, 1, 4, 2});
  EXPECT_FALSE(grid->PasteFromClipboard());
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_TRUE(AreaLoadBoxes().empty());
  EXPECT_FALSE(grid->Modified);
  Clipboard()->SetAsText("0\t0\t0\r\n1.5\t0\t0");
  grid->SetSelection(TGridRect{2, 1, 4, 2});
  EXPECT_TRUE(grid->PasteFromClipboard());
  const TTeherRec r = Load(5);
  EXPECT_EQ(EdgeEnd(r, 3, 1, 0), 0.0f);
  EXPECT_EQ(EdgeEnd(r, 3, 1, 1), 0.0f);
  EXPECT_EQ(EdgeEnd(r, 1, 3, 0), 1.5f);
  EXPECT_EQ(EdgeEnd(r, 1, 3, 1), 1.5f);
}

TEST_F(SurfaceLoadTablesTest, ALoadOnAMissingOrDamagedElementReadsSafely) {
  // A load whose surface element is gone, and an element whose corner
  // count is damaged: the values read over four corners, nothing else.
  fixture::AddSurface(db, {}, {}, ekShell);
  db.Loads().AddLoad(AreaLoad(99, 16, {{9, 2}, {13, 2}, {17, 2}, {21, 2}}, {{57, 'G'}}));
  db.Loads().AddLoad(AreaLoad(5, 16, {{41, 1}, {45, 2}, {49, 3}, {53, 6}}, {{57, 'G'}}));
  Open<TFMTeherTbl>(7);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{16, 4, 1, 2, 3, 17}));
  ExpectCells({{1, 0, ""}, {1, 1, ""}, {1, 2, "2.00"}, {1, 4, kInvalidCell}, {6, 4, "3.00"}});
  EXPECT_EQ(Type(1, 2, "3"), gfCell);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Corner(Load(16), 1, i), 3.0f) << i;
  EXPECT_EQ(Status(1, 2), ProgramText(4759)) << "no separator without a description";
}

TEST_F(SurfaceLoadTablesTest, DeletingAnyEdgeRowDeletesTheWholeLoadOnce) {
  Open<TFETeherTbl>(9);
  const int64_t count = db.Loads().Count();
  // Both rows of load 5: one load goes.
  EXPECT_TRUE(grid->DeleteRows(1, 2));
  EXPECT_EQ(db.Loads().Count(), count - 1);
  EXPECT_EQ(Load(5).Kind, 17);
  EXPECT_EQ(Load(5).Entity, 3);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{5}));
  for (int32_t layout : {33, 54, 60, 61, 62, 77, 87}) EXPECT_TRUE(IsLayoutDirty(layout)) << layout;
  // One row of a load on two edges deletes the load with both its edges.
  delete grid;
  grid = nullptr;
  db.Loads().AddLoad(AreaLoad(2, 17, {{73, -1}, {41, 2}}, {{109, 1}, {110, 1}}));
  Open<TFETeherTbl>(9);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{5, 15, 15}));
  EXPECT_TRUE(grid->DeleteRows(3, 3));
  EXPECT_EQ(db.Loads().Count(), count - 1);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{5}));
}

TEST_F(SurfaceLoadTablesTest, ATableOpenBesideFollowsLoadsDeletedInAnother) {
  // The support displacement table stays open (as in the browser) while a
  // surface load goes in another table: every later load moves down by one.
  std::unique_ptr<TTaMTeherTbl> supports(Open<TTaMTeherTbl>(11));
  grid = nullptr;
  Open<TFMTeherTbl>(7);
  EXPECT_TRUE(grid->DeleteRows(1, 1));
  EXPECT_EQ(db.Loads().Count(), 14);
  supports->LoadRows();
  EXPECT_EQ(supports->RowToEntity(1), 11);
  EXPECT_EQ(supports->RowToEntity(2), 12);
  std::string text;
  supports->ReadCell(2, 1, text);
  EXPECT_EQ(text, "[7]");
  // An edit reaches the support's own load.
  supports->BulkState = 0;
  EXPECT_EQ(supports->WriteCell(1, 2, "3"), gfCell);
  EXPECT_FLOAT_EQ(LoadSingle(Load(11), 9), 0.003f);
  EXPECT_EQ(Load(11).Kind, 30);
}

TEST_F(SurfaceLoadTablesTest, DomainTablesShowTheDomainOnEveryRowAndWhetherItIsMeshed) {
  Open<TRegMTeherTbl>(12);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{9, 10, 15}));
  ExpectCells({
      {1, 0, "1"}, {1, 1, "S1 global" + Image(18)}, {1, 4, "-2.50"}, {1, 5, "1"},
      {2, 0, "1"}, {2, 1, "S1 local" + Image(18)}, {2, 2, "2.00"},
      {3, 0, "2"}, {3, 1, "P2 global" + Image(14)}, {3, 2, kInvalidCell}, {3, 4, "1.00"}, {3, 5, "0"},
  });
  // All four values take the typed value.
  EXPECT_EQ(Type(1, 4, "3"), gfCell);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Corner(Load(9), 3, i), 3.0f) << i;
  EXPECT_EQ(Type(3, 4, "0"), gfRefused);
  EXPECT_EQ(Corner(Load(15), 3, 1), 1.0f);
  delete grid;
  grid = nullptr;
  Open<TRegHomTeherTbl>(13);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{11}));
  ExpectCells({{1, 0, "2"}, {1, 1, "P2" + Image(14)}, {1, 2, "0"}, {1, 3, "10.0"}, {1, 5, "0"}});
  EXPECT_EQ(Type(1, 2, "10"), gfRefused);
  EXPECT_EQ(Type(1, 2, "2.5"), gfCell);
  EXPECT_EQ(LoadSingle(Load(11), 9), 2.5f);
}

TEST_F(SurfaceLoadTablesTest, SurfaceThermalLoadsKeepTheirTemperaturesApart) {
  Open<TFHomTeherTbl>(8);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{7, 8}));
  ExpectCells({{1, 0, "1"}, {1, 1, "S1" + Image(18)}, {1, 2, "10.0"}, {1, 4, "20.0"},
               {2, 0, "2"}, {2, 1, "P2" + Image(20)}, {2, 4, "8.0"}});
  EXPECT_EQ(Type(1, 2, "20"), gfRefused);
  EXPECT_EQ(Type(2, 4, "5"), gfRefused);
  EXPECT_EQ(AreaLoadBoxes().size(), 2u);
  EXPECT_EQ(Type(2, 4, "6"), gfCell);
  EXPECT_EQ(LoadSingle(Load(8), 17), 6.0f);
  EXPECT_EQ(LoadSingle(Load(7), 9), 10.0f);
}

TEST_F(SurfaceLoadTablesTest, StatusTextsNameTheElementAndTheComponentInItsDirection) {
  struct TStatusCase {
    int32_t kind, row, col;
    std::string text;
  };
  const std::vector<TStatusCase> cases = {
      {7, 3, 0, "(column name)"},
      {7, 3, 2, "Shell 1, " + ProgramText(4765)},
      {7, 4, 3, "Shell 1, Force in the global Y direction"},
      {9, 1, 4, "Shell 1, Force in the global Z direction"},
      {9, 2, 2, "Shell 1, " + ProgramText(4765)},
      {12, 1, 4, "Domain 1 (shell), Force in the global Z direction"},
      {12, 2, 3, "Domain 1 (shell), Force in the local y direction"},
      {12, 1, 5, "Domain 1 (shell), The domain is meshed into surface elements"},
      {8, 1, 2, "Shell 1, Reference temperature"},
      {13, 1, 4, "Domain 2 (plate), Temperature of the bottom face"},
  };
  for (const auto& c : cases) {
    delete grid;
    grid = nullptr;
    std::unique_ptr<TTmrDrawGrid> made = CreateModelTableGrid(3000 + c.kind, &form, &db);
    grid = dynamic_cast<TTeherModGrid*>(made.release());
    ASSERT_NE(grid, nullptr);
    grid->SetBounds(0, 0, 880, 280);
    grid->SetParent(&form);
    EXPECT_EQ(Status(c.row, c.col), c.text) << c.kind << ": " << c.row << "," << c.col;
  }
}

TEST_F(SurfaceLoadTablesTest, SupportDisplacementsConvertFromTheirUnitsAndNameTheSupport) {
  Open<TTaMTeherTbl>(11);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{12, 13}));
  // -0.01 m in mm; 0.002 rad in degrees: 0.002 * 180 / pi = 0.11459.
  ExpectCells({{1, 0, "1"}, {1, 1, "[4]"}, {1, 4, "-10.0"}, {1, 5, "0"},
               {2, 0, "2"}, {2, 1, "[7]"}, {2, 5, "0.115"}});
  std::string line1, line2;
  grid->GetColumnCaptionLines(4, line1, line2);
  EXPECT_EQ(line2, "") << "the unit stands on the caption's line";
  // The status line: the support's description and the column's long name.
  EXPECT_EQ(grid->CellDescription(1, 4, false), "Nodal support 1, " + ProgramText(3518));
  EXPECT_EQ(grid->CellDescription(2, 5, false), "Line support 1, " + ProgramText(3519));
  std::string title;
  grid->GetRowTitle(3, title);
  EXPECT_EQ(title, "");
  // 5 mm, then 1 degree = pi / 180 rad.
  EXPECT_EQ(Type(1, 4, "5"), gfCell);
  EXPECT_FLOAT_EQ(LoadSingle(Load(12), 17), 0.005f);
  EXPECT_EQ(Type(1, 5, "1"), gfCell);
  EXPECT_FLOAT_EQ(LoadSingle(Load(12), 21), float(M_PI / 180));
  // The rotation is the second support's only value.
  EXPECT_EQ(Type(2, 5, "0"), gfRefused);
  EXPECT_EQ(AreaLoadBoxes().size(), 1u);
  EXPECT_FLOAT_EQ(LoadSingle(Load(13), 21), 0.002f);
}
