// The bar load tables over a small model of four bars, one of them an
// element running against its line's node order: the factory's table per
// kind, the cells of every table (a distributed load on two rows, loads on
// one line after the first without element and length, concentrated and
// distributed loads shown from the element's start), the status texts, the
// zero test of each table, writes mirrored back onto the stored record, a
// refused paste that leaves the model byte for byte as it was, and rows
// deleted with their loads.
#include <gtest/gtest.h>

#include <memory>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/Clipbrd.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/RFeszTeherTbl.h"
#include "tables/model/RHomTeherTbl.h"
#include "tables/model/RHvTeherTbl.h"
#include "tables/model/RKTeherTbl.h"
#include "tables/model/RMTeherTbl.h"
#include "tables/model/TableRefresh.h"

namespace {

std::vector<std::string>& BarLoadBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// The texts of the line descriptions read the table's model.
class TBarLoadTexts : public TTextContext {
 public:
  TKorvDataBase* db = nullptr;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override { return {}; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

// A load of the case on the line with singles at the given offsets.
TTeherRec BarLoad(int32_t line, uint8_t kind, std::initializer_list<std::pair<int, float>> singles,
                  std::initializer_list<std::pair<int, uint8_t>> bytes = {}, int32_t loadCase = 1) {
  TTeherRec r = fixture::MakeLoad(loadCase, line, kind);
  for (const auto& [offset, v] : singles) SetLoadSingle(r, offset, v);
  for (const auto& [offset, v] : bytes) SetLoadByte(r, offset, v);
  return r;
}

// Distributed loads: intensities 9/13/17 at the start, 33/37/41 at the end,
// direction 57, positions 58 and 62, projection 66, marker 67.
TTeherRec Distributed(int32_t line, uint8_t kind, char direction, float s, float e, int pOffset, float ps, float pe,
                      uint8_t projected = 0, uint8_t marker = 0) {
  return BarLoad(line, kind, {{58, s}, {62, e}, {pOffset, ps}, {pOffset + 24, pe}},
                 {{57, uint8_t(direction)}, {66, projected}, {67, marker}});
}

// Nodes 1 (0,0,0), 2 (4,0,0), 3 (4,3,0), 4 (0,0,2). Lines: 1 beam 1-2
// (beam 1, length 4); 2 beam 2-3 whose element runs from node 3 (beam 2,
// length 3); 3 rib 1-3 (rib 1, length 5); 4 truss 1-4 (truss 1, length 2).
// Loads of case 1 (internal units kN, m, degrees):
//  1 distributed on line 1, global, a quarter to the end as ratios, pz -2 .. -4
//  2 distributed on line 1, local, 1 m to 3 m, py 5 .. 5
//  3 distributed on line 2, global, 0.5 m to 2 m along the line, pz -1 .. -3
//  4 distributed on the rib, global per projected length, marked, whole, pz -2
//  5 concentrated on line 2, local, 1 m along the line, Fy 10 and Mz 2
//  6 concentrated on line 1, global, at a quarter as a ratio, Fz -7
//  7 beam thermal on line 1, plane Z: 10, 20, 0
//  8 truss thermal: 0, 15
//  9 rib thermal, plane Y: 5, 5, 8
// 10 beam length change 0.002; 11 truss length change -0.001
// 12 beam tension 100; 13 truss tension 50
// 14 a distributed load of case 2.
class BarLoadTablesTest : public ::testing::Test {
 protected:
  TForm form{nullptr};
  TKorvDataBase db;
  TBarLoadTexts texts;
  TTeherModGrid* grid = nullptr;
  char oldSeparator = DecimalSeparator();

  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    SetUnit(5, 3);   // element length, m
    SetUnit(12, 1);  // temperature
    SetUnit(18, 2);  // load force, kN
    SetUnit(19, 2);  // load moment
    SetUnit(20, 2);  // line load
    SetUnit(67, 3);  // ratio of the length
    ShowErrorProc = [](const std::string& text) { BarLoadBoxes().push_back(text); };
    AskQuestionProc = [](const std::string&) { return true; };
    BarLoadBoxes().clear();
    ClearLayoutRefreshSet();
    SetDecimalSeparator('.');
    db.Create();
    fixture::AddLoadCases(db, 3);
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 0}, TVector3{4, 3, 0}, TVector3{0, 0, 2}})
      db.Nodes().AddNode(p, 0, false, 0);
    AddBar(1, 2, lkBeam, 1, 1);
    AddBar(2, 3, lkBeam, 2, 2);
    AddBar(1, 3, lkRib, 1, 1);
    AddBar(1, 4, lkTruss, 1, 1);
    AddLoads();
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
  void AddLoads() {
    TDBTeherObj& loads = db.Loads();
    loads.AddLoad(Distributed(1, 4, 'G', -0.25f, -1, 17, -2, -4));
    loads.AddLoad(Distributed(1, 4, 'L', 1, 3, 13, 5, 5));
    loads.AddLoad(Distributed(2, 4, 'G', 0.5f, 2, 17, -1, -3));
    loads.AddLoad(Distributed(3, 24, 'G', 0, -1, 17, -2, -2, 1, 1));
    loads.AddLoad(BarLoad(2, 3, {{33, 1}, {13, 10}, {29, 2}}, {{37, 'L'}}));
    loads.AddLoad(BarLoad(1, 3, {{33, -0.25f}, {17, -7}}, {{37, 'G'}}));
    loads.AddLoad(BarLoad(1, 5, {{9, 10}, {13, 20}, {17, 0}}, {{21, 'Z'}}));
    loads.AddLoad(BarLoad(4, 10, {{9, 0}, {13, 15}}));
    loads.AddLoad(BarLoad(3, 22, {{9, 5}, {13, 5}, {17, 8}}, {{21, 'Y'}}));
    loads.AddLoad(BarLoad(1, 7, {{9, 0.002f}}));
    loads.AddLoad(BarLoad(4, 12, {{9, -0.001f}}));
    loads.AddLoad(BarLoad(1, 6, {{9, 100}}));
    loads.AddLoad(BarLoad(4, 11, {{9, 50}}));
    loads.AddLoad(BarLoad(1, 4, {{58, 0}, {62, -1}, {17, 1}}, {}, 2));
  }
  static void SetUnit(int32_t quantity, int32_t decimals) {
    TMertekObj* q = GetQuantityObject(quantity);
    q->DisplayUnit = q->BaseUnit;
    q->Decimals = decimals;
  }
  void AddBar(int32_t a, int32_t b, uint8_t kind, int32_t element, uint8_t direction) {
    const int64_t i = fixture::AddLine(db, a, b, kind);
    TLineAttrRec attr{};
    db.Lines().GetAttr(i, attr);
    attr.ElementNumber = element;
    attr.Direction = direction;
    db.Lines().PutAttr(i, attr);
  }
  // The table of the kind for case 1 on the form.
  void Open(int32_t tableKind, int32_t loadCase = 1) {
    delete grid;
    grid = nullptr;
    std::unique_ptr<TTmrDrawGrid> made = CreateModelTableGrid(3000 + 100 * (loadCase - 1) + tableKind, &form, &db);
    grid = dynamic_cast<TTeherModGrid*>(made.get());
    ASSERT_NE(grid, nullptr);
    made.release();
    grid->SetBounds(0, 0, 880, 280);
    grid->SetParent(&form);
  }
  std::vector<int32_t> Rows() const {
    std::vector<int32_t> v;
    for (int64_t i = 1; i <= grid->RowStore->Count(); ++i) v.push_back(grid->RowStore->GetValue(i));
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
  float Stored(int64_t load, int offset) { return LoadSingle(Load(load), offset); }
  TGridFrissites Type(int32_t row, int32_t col, const std::string& text) {
    grid->BulkState = 0;
    return grid->WriteCell(row, col, text);
  }
};

struct TCellCase {
  int32_t row, col;
  std::string text;
};

}  // namespace

TEST_F(BarLoadTablesTest, TheFactoryMakesTheTableOfEachKind) {
  const struct {
    int32_t kind;
    uint16_t layout;
    TLoadKinds loads;
    int help;
    TTablaJelleg jelleg;
    int32_t columns;
  } cases[] = {
      {2, 55, LoadKinds({3, 23}), 211, tjTeherMod, 11}, {3, 56, LoadKinds({4, 24}), 212, tjTeherMod, 8},
      {4, 57, LoadKinds({5, 10, 22}), 219, tjTeher, 5}, {5, 58, LoadKinds({7, 12}), 217, tjTeherMod, 4},
      {6, 59, LoadKinds({6, 11}), 218, tjTeherMod, 3},
  };
  for (const auto& c : cases) {
    Open(c.kind, 2);
    EXPECT_EQ(grid->Tag, 3100 + c.kind);
    EXPECT_EQ(grid->LoadCase, 2);
    EXPECT_EQ(grid->LoadKinds, c.loads) << c.kind;
    EXPECT_EQ(grid->HelpContext, c.help) << c.kind;
    EXPECT_EQ(grid->TablaJelleg, c.jelleg) << c.kind;
    EXPECT_EQ(grid->LayoutNo, c.layout) << c.kind;
    EXPECT_EQ(grid->ColumnCount(), c.columns) << c.kind;
    EXPECT_EQ(grid->KeyColumns, 2);
    EXPECT_EQ(grid->RowTitleColumn, -1);
    EXPECT_EQ(grid->TablaTipus(), ttTorolheto);
    EXPECT_EQ(grid->SelectionKinds, 0x35);
  }
}

TEST_F(BarLoadTablesTest, DistributedLoadsTakeTwoRowsShownFromTheElementsStart) {
  Open(3);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(grid->DataRowCount(), 8);
  const TCellCase cells[] = {
      // Load 1: beam 1, ratios a quarter to the end.
      {1, 0, "1"}, {1, 1, "Global"}, {1, 2, "4.000"}, {1, 3, "r"}, {1, 4, "0.250"}, {1, 7, "-2.00"},
      {2, 0, ""}, {2, 1, ""}, {2, 2, ""}, {2, 3, ""}, {2, 4, "1.000"}, {2, 7, "-4.00"},
      // Load 2 on the same line: no element and no length.
      {3, 0, ""}, {3, 1, "Local"}, {3, 2, ""}, {3, 3, "d"}, {3, 4, "1.000"}, {3, 6, "5.00"}, {4, 4, "3.000"},
      // Load 3: the element runs from node 3, so 0.5 m .. 2 m along the
      // line of 3 m is 1 m .. 2.5 m from the element's start, and its
      // start takes the line's end value.
      {5, 0, "2"}, {5, 2, "3.000"}, {5, 4, "1.000"}, {5, 7, "-3.00"}, {6, 4, "2.500"}, {6, 7, "-1.00"},
      // Load 4: a rib load per projected length, marked, whole as ratios.
      {7, 0, "1"}, {7, 1, "Rib, global, projected"}, {7, 2, "5.000"}, {7, 3, "*r"}, {7, 4, "0"}, {8, 4, "1.000"},
      // Past the loads.
      {9, 0, ""}, {9, 5, ""},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(c.row, c.col), c.text) << c.row << "," << c.col;
  EXPECT_EQ(grid->ReadCellValue(5, 7), -3.0);
  EXPECT_EQ(grid->ReadCellValue(6, 7), -1.0);
  EXPECT_EQ(grid->ReadCellValue(5, 4), 0.0);
  std::string line1, line2;
  grid->GetColumnCaptionLines(5, line1, line2);
  EXPECT_EQ(line1, "px");
}

TEST_F(BarLoadTablesTest, ConcentratedThermalLengthChangeAndTensionCells) {
  const struct {
    int32_t kind;
    std::vector<int32_t> rows;
    std::vector<TCellCase> cells;
  } tables[] = {
      // Load 6 (beam 1, a quarter as a ratio) before load 5 (beam 2, local,
      // 1 m along the line of 3 m: 2 m from the element's start, Fy seen
      // from the element's axes turned round).
      {2, {6, 5}, {{1, 0, "1"}, {1, 1, "Global"}, {1, 2, "4.000"}, {1, 3, "r"}, {1, 4, "0.250"}, {1, 7, "-7.00"},
                   {2, 0, "2"}, {2, 1, "Local"}, {2, 3, "d"}, {2, 4, "2.000"}, {2, 6, "-10.00"}, {2, 10, "2.00"}}},
      {4, {7, 8, 9}, {{1, 0, "1"}, {1, 1, "Beam Z"}, {1, 2, "10.0"}, {1, 3, "20.0"}, {1, 4, "0"},
                      {2, 0, "1"}, {2, 1, "Truss"}, {2, 3, "15.0"}, {2, 4, kInvalidCell},
                      {3, 1, "Rib Y"}, {3, 4, "8.0"}}},
      {5, {10, 11}, {{1, 0, "1"}, {1, 1, "Beam"}, {1, 2, "4.000"}, {2, 1, "Truss"}, {2, 2, "2.000"}}},
      {6, {12, 13}, {{1, 0, "1"}, {1, 1, "Beam"}, {1, 2, "100.00"}, {2, 1, "Truss"}, {2, 2, "50.00"}}},
  };
  for (const auto& t : tables) {
    Open(t.kind);
    EXPECT_EQ(Rows(), t.rows) << t.kind;
    for (const auto& c : t.cells) EXPECT_EQ(Cell(c.row, c.col), c.text) << t.kind << ": " << c.row << "," << c.col;
  }
  // The length change in exponent form, and its value as stored.
  Open(5);
  EXPECT_NE(Cell(1, 3).find('E'), std::string::npos) << Cell(1, 3);
  EXPECT_EQ(grid->ReadCellValue(2, 3), -0.001f);
  Open(4);
  EXPECT_EQ(grid->ReadCellValue(2, 4), 0.0);
}

TEST_F(BarLoadTablesTest, StatusTextsNameTheElementAndTheColumn) {
  const struct {
    int32_t kind, row, col;
    std::string text;
  } cases[] = {
      {3, 1, 0, "(column name)"},
      {3, 1, 2, "Beam 1, Length of the element"},
      {3, 1, 4, "Beam 1, Start of the loaded stretch"},
      {3, 2, 4, "Beam 1, End of the loaded stretch"},
      {3, 2, 7, "Beam 1, Force in the global Z direction"},
      {3, 3, 6, "Beam 1, Force in the local y direction"},
      {3, 7, 7, "Rib 1, Force in the global Z direction"},
      {2, 2, 10, "Beam 2, Moment about the local z axis"},
      {2, 1, 3, "Beam 1, Position given as a ratio (r) or a distance (d)"},
      {4, 1, 3, "Beam 1, Temperature of the top face"},
      {4, 2, 3, "Truss 1, Temperature of the truss"},
      {4, 2, 4, ""},
      {5, 2, 3, "Truss 1, Length changes"},
      {6, 1, 2, "Beam 1, Tension forces"},
  };
  for (const auto& c : cases) {
    Open(c.kind);
    EXPECT_EQ(Status(c.row, c.col), c.text) << c.kind << ": " << c.row << "," << c.col;
  }
}

TEST(BarLoadValueTests, EachTableKeepsALoadThatActs) {
  const TTeherRec concentrated = BarLoad(1, 3, {{17, -7}});
  const TTeherRec concentratedMoment = BarLoad(1, 3, {{17, -7}, {29, 1}});
  const TTeherRec distributed = Distributed(1, 4, 'G', 0, -1, 17, -2, 0);
  const TTeherRec distributedBoth = Distributed(1, 4, 'G', 0, -1, 17, -2, -4);
  const TTeherRec beamThermal = BarLoad(1, 5, {{9, 10}, {13, 20}, {17, 10}});
  const TTeherRec trussThermal = BarLoad(1, 10, {{9, 0}, {13, 15}});
  const TTeherRec otherKind = BarLoad(1, 7, {{9, 10}, {13, 20}});
  const struct {
    const char* name;
    bool got, expected;
  } cases[] = {
      {"concentrated: a non-zero value", TRKTeherTbl::ConcentratedLoadNonZero(concentrated, 3, 1), true},
      {"concentrated: the only force to zero", TRKTeherTbl::ConcentratedLoadNonZero(concentrated, 3, 0), false},
      {"concentrated: a moment stays", TRKTeherTbl::ConcentratedLoadNonZero(concentratedMoment, 3, 0), true},
      {"distributed: the start to zero", TRMTeherTbl::DistributedLoadNonZero(distributed, 3, 0), false},
      {"distributed: the end stays", TRMTeherTbl::DistributedLoadNonZero(distributedBoth, 3, 0), true},
      {"distributed: the end to zero", TRMTeherTbl::DistributedLoadNonZero(distributedBoth, 6, 0), true},
      {"thermal: one temperature still differs", TRHomTeherTbl::ThermalLoadAccepts(beamThermal, 2, 10), true},
      {"thermal: all three equal", TRHomTeherTbl::ThermalLoadAccepts(beamThermal, 3, 10), false},
      {"truss: first equal to the second", TRHomTeherTbl::ThermalLoadAccepts(trussThermal, 2, 15), false},
      {"truss: second apart from the first", TRHomTeherTbl::ThermalLoadAccepts(trussThermal, 3, 5), true},
      {"truss: no third temperature", TRHomTeherTbl::ThermalLoadAccepts(trussThermal, 4, 5), false},
      {"thermal test of another kind", TRHomTeherTbl::ThermalLoadAccepts(otherKind, 2, 1), false},
      {"length change: zero", TRHvTeherTbl::LengthChangeAccepts(0), false},
      {"length change: non-zero", TRHvTeherTbl::LengthChangeAccepts(-0.001f), true},
      {"tension: zero", TRFeszTeherTbl::TensionAccepts(0), false},
      {"tension: non-zero", TRFeszTeherTbl::TensionAccepts(5), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST_F(BarLoadTablesTest, TypingAValueThatLeavesNoLoadIsRefusedWithItsMessage) {
  const std::string message = ProgramText(470) + "|" + ProgramText(3658);
  const struct {
    int32_t kind, row, col;
    std::string text;
    int64_t load;
    int offset;
    float stored;
    bool accepted;
  } edits[] = {
      {2, 1, 7, "0", 6, 17, -7, false},
      // The rib load keeps its end value: its start may go.
      {3, 7, 7, "0", 4, 17, 0, true},
      {3, 8, 7, "0", 4, 41, -2, false},
      // The beam temperatures 10, 20, 0: the second to 10 still leaves 0 apart.
      {4, 1, 3, "10", 7, 13, 10, true},
      {4, 1, 4, "10", 7, 17, 0, false},
      {4, 2, 3, "0", 8, 13, 15, false},
      {5, 1, 3, "0", 10, 9, 0.002f, false},
      {6, 2, 2, "0", 13, 9, 50, false},
      {6, 2, 2, "75.5", 13, 9, 75.5f, true},
  };
  for (const auto& e : edits) {
    Open(e.kind);
    BarLoadBoxes().clear();
    EXPECT_EQ(Type(e.row, e.col, e.text), e.accepted ? gfCell : gfRefused) << e.kind << ": " << e.row << "," << e.col;
    EXPECT_EQ(Stored(e.load, e.offset), e.stored) << e.kind << ": " << e.row << "," << e.col;
    if (e.accepted) {
      EXPECT_TRUE(BarLoadBoxes().empty());
    } else {
      ASSERT_EQ(BarLoadBoxes().size(), 1u) << e.kind;
      EXPECT_EQ(BarLoadBoxes()[0], message);
    }
  }
  // Text that is no number.
  Open(6);
  BarLoadBoxes().clear();
  EXPECT_EQ(Type(1, 2, "ten"), gfRefused);
  ASSERT_EQ(BarLoadBoxes().size(), 1u);
  EXPECT_EQ(BarLoadBoxes()[0], ProgramText(2411) + "|" + ProgramText(2412));
}

TEST_F(BarLoadTablesTest, AZeroLengthChangeOrTensionCanBePastedAsAValue) {
  for (const auto& [kind, col, load] : {std::tuple{5, 3, 10}, std::tuple{6, 2, 12}}) {
    Open(kind);
    grid->BulkState = 4;
    EXPECT_EQ(grid->WriteCellValue(1, col, 0.0), gfCell) << kind;
    grid->BulkState = 0;
    EXPECT_EQ(Stored(load, 9), 0.0f) << kind;
    EXPECT_TRUE(BarLoadBoxes().empty());
    EXPECT_EQ(grid->WriteCellValue(1, col, std::nan("")), gfRefused);
  }
}

TEST_F(BarLoadTablesTest, EditsOnAReversedElementGoBackMirroredOntoTheStoredRecord) {
  const struct {
    const char* name;
    int32_t kind, row, col;
    std::string text;
    int64_t load;
    std::vector<std::pair<int, float>> stored;
    std::string shown;
  } cases[] = {
      // The first row's pz is the stored end value; the positions stay.
      {"distributed start", 3, 5, 7, "-6", 3, {{41, -6}, {17, -1}, {58, 0.5f}, {62, 2}}, "-6.00"},
      {"distributed end", 3, 6, 5, "2", 3, {{9, 2}, {33, 0}, {41, -6}}, "2.00"},
      // A local load: the element's y axis turns round with it.
      {"concentrated local Fy", 2, 2, 6, "4", 5, {{13, -4}, {29, 2}, {33, 1}}, "4.00"},
      {"concentrated local Mz", 2, 2, 10, "3", 5, {{29, 3}, {13, -4}}, "3.00"},
      // A line in the node order takes the value as it is.
      {"distributed on a plain line", 3, 1, 5, "1.5", 1, {{9, 1.5f}, {17, -2}, {58, -0.25f}}, "1.50"},
  };
  for (const auto& c : cases) {
    Open(c.kind);
    const TTeherRec before = Load(c.load);
    EXPECT_EQ(Type(c.row, c.col, c.text), gfCell) << c.name;
    const TTeherRec after = Load(c.load);
    for (const auto& [offset, v] : c.stored) EXPECT_EQ(LoadSingle(after, offset), v) << c.name << " @" << offset;
    // Nothing outside the load values moved.
    EXPECT_TRUE(LoadBytesEqual(before, after, 45, 117 - 45)) << c.name;
    EXPECT_EQ(Cell(c.row, c.col), c.shown) << c.name;
  }
}

TEST_F(BarLoadTablesTest, CheckPassesStoreNothingAndARefusedPasteLeavesTheModelAsItWas) {
  Open(3);
  const std::string before = fixture::TablesImage(db);
  // A check pass tests each cell against the values of the cells checked
  // before it: the rib load's start and then its end to zero is refused.
  for (uint8_t origin : {2, 3}) {
    grid->BulkState = origin;
    EXPECT_EQ(grid->WriteCell(1, 5, "9"), gfCell) << int(origin);
    EXPECT_EQ(grid->WriteCellValue(6, 7, 4.0), gfCell) << int(origin);
    EXPECT_EQ(grid->WriteCell(7, 7, "0"), gfCell) << int(origin);
    EXPECT_EQ(grid->WriteCell(8, 7, "0"), gfRefused) << int(origin);
    grid->BulkState = 0;
    grid->BulkState = origin;
    EXPECT_EQ(grid->WriteCell(8, 7, "x"), gfRefused) << int(origin);
    grid->BulkState = 0;
  }
  // Pasted as new rows, nothing is stored.
  grid->BulkState = 5;
  EXPECT_EQ(grid->WriteCell(1, 5, "9"), gfCell);
  EXPECT_EQ(grid->WriteCell(8, 7, "0"), gfCell);
  grid->BulkState = 0;
  EXPECT_TRUE(BarLoadBoxes().empty());
  EXPECT_EQ(fixture::TablesImage(db), before);
  // px, py, pz over rows 5 to 8: the reversed load and the rib load; the
  // last cell would leave the rib load without a value.
  Clipboard()->SetAsText("1\t2\t3\r\n4\t5\t6\r\n0\t0\t0\r\n0\t0\t0");
  grid->SetSelection(TGridRect{5, 5, 7, 8});
  EXPECT_FALSE(grid->PasteFromClipboard());
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_TRUE(BarLoadBoxes().empty()) << "the check pass shows no message";
  EXPECT_FALSE(grid->Modified);
  // With a value left on the rib load's end the block goes in whole, the
  // reversed load's rows onto the stored end and start.
  Clipboard()->SetAsText("1\t2\t3\r\n4\t5\t6\r\n0\t0\t0\r\n0\t0\t-1");
  grid->SetSelection(TGridRect{5, 5, 7, 8});
  EXPECT_TRUE(grid->PasteFromClipboard());
  EXPECT_EQ(Stored(3, 33), 1.0f);
  EXPECT_EQ(Stored(3, 41), 3.0f);
  EXPECT_EQ(Stored(3, 9), 4.0f);
  EXPECT_EQ(Stored(3, 17), 6.0f);
  EXPECT_EQ(Stored(4, 17), 0.0f);
  EXPECT_EQ(Stored(4, 41), -1.0f);
  EXPECT_TRUE(grid->Modified);
  EXPECT_TRUE(BarLoadBoxes().empty());
}

TEST_F(BarLoadTablesTest, DeletingDistributedRowsDeletesEachLoadOnce) {
  const struct {
    const char* name;
    int32_t top, count;
    std::vector<int32_t> left;  // the distributed loads of case 1 left, as rows
  } cases[] = {
      {"both rows of one load", 3, 2, {1, 2, 3}},
      {"the second row of one load and the first of the next", 4, 2, {1, 2}},
      {"one row", 8, 1, {1, 2, 3}},
      {"no rows", 1, 0, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int64_t> all;
    for (int64_t i = 1; i <= db.Loads().Count(); ++i) all.push_back(i);
    db.Loads().DeleteLoads(all);
    AddLoads();
    ClearLayoutRefreshSet();
    Open(3);
    const int64_t loads = db.Loads().Count();
    if (c.count > 0) {
      EXPECT_TRUE(grid->DeleteRows(c.top, c.top + c.count - 1));
    } else {
      int32_t count = 0;
      grid->DeleteRowData(c.top, count);
    }
    EXPECT_EQ(db.Loads().Count(), loads - (4 - int64_t(c.left.size())));
    EXPECT_EQ(Rows(), c.left);
    EXPECT_EQ(grid->DataRowCount(), 2 * int32_t(c.left.size()));
    if (c.count > 0) {
      for (int32_t layout : {33, 54, 55, 56, 57, 58, 59, 60, 61, 62}) EXPECT_TRUE(IsLayoutDirty(layout)) << layout;
    }
  }
}

TEST_F(BarLoadTablesTest, ACaseWithoutLoadsOfTheKindIsAnEmptyTable) {
  for (int32_t kind : {2, 3, 4, 5, 6}) {
    Open(kind, 3);
    EXPECT_TRUE(Rows().empty()) << kind;
    EXPECT_EQ(grid->Mode(), 2) << kind;
    EXPECT_EQ(Cell(1, 0), "");
    EXPECT_EQ(grid->ReadCellValue(1, 2), 0.0);
    const std::string before = fixture::TablesImage(db);
    EXPECT_EQ(Type(1, 2, "5"), gfCell) << kind;
    EXPECT_EQ(fixture::TablesImage(db), before);
    EXPECT_EQ(Status(1, 2), "(column name)");
  }
  // A case with one distributed load: its two rows.
  Open(3, 2);
  EXPECT_EQ(grid->DataRowCount(), 2);
}
