// The node table over a small model: rows by starting set with their
// description, cells shown and written by write origin and grid mode, new
// nodes typed, pasted and imported (a coincident typed node refused, a
// refused record adding nothing), rows deleted with their nodes in one
// call, and the closing step that rebuilds the derived data only after OK.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/system/Clipbrd.h"
#include "platform/vcl/Form.h"
#include "platform/system/SysProcess.h"
#include "tables/model/CsptGrid.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/frmTabla.h"

namespace {

std::vector<std::string>& NodeBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}
bool& NodeAnswer() {
  static bool yes = true;
  return yes;
}

class TNodePartView : public TFilterView {
 public:
  bool Parts = false;
  std::set<int64_t> Nodes;
  bool PartsDisplay() const override { return Parts; }
  bool NodeShown(int64_t n) const override { return !Parts || Nodes.count(n) > 0; }
  bool LineShown(int64_t) const override { return true; }
  bool SurfaceShown(int64_t) const override { return true; }
  bool DomainShown(int64_t) const override { return true; }
  void UpdatePartFlags() override {}
};

// The starting set comes from the test, and the derived-data rebuilds are
// counted (they are the model's own, tested there).
class TTestNodeGrid : public TCsptGrid {
 public:
  using TCsptGrid::TCsptGrid;
  uint8_t choice = 0;
  int* rebuilds = nullptr;
  // Refuses every run, so that the exports read cell by cell; counts the
  // runs read otherwise (from the exports' workers).
  bool cellByCell = false;
  std::atomic<int64_t> runs{0};
  bool ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override {
    if (cellByCell || !TCsptGrid::ReadColumnRun(firstRow, count, logicalColumn, run)) return false;
    ++runs;
    return true;
  }

 protected:
  uint8_t NodeChoice() override { return choice; }
  void RebuildDerivedData() override {
    if (rebuilds) ++*rebuilds;
    TCsptGrid::RebuildDerivedData();
  }
};

// Nodes 1..6 along x at 0, 1, 2, 3, 4, 5 (metres) with degree-of-freedom
// bytes 0..5; lines 1-2, 2-3, 3-4, 4-5, 5-6. The coordinate unit shows mm.
class CsptGridTest : public ::testing::Test {
 protected:
  TForm form{nullptr};
  TKorvDataBase db;
  TNodePartView view;
  TTestNodeGrid* grid = nullptr;
  std::vector<std::string> published;
  int rebuilds = 0;
  char oldSeparator = DecimalSeparator();
  uint8_t oldDof = DefaultDofMask;

  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    GetQuantityObject(2)->BaseUnit = 4;     // m
    GetQuantityObject(2)->DisplayUnit = 1;  // mm
    GetQuantityObject(2)->Decimals = 1;
    ShowErrorProc = [](const std::string& text) { NodeBoxes().push_back(text); };
    AskQuestionProc = [](const std::string& text) {
      NodeBoxes().push_back(text);
      return NodeAnswer();
    };
    NodeBoxes().clear();
    NodeAnswer() = true;
    ClearLayoutRefreshSet();
    SetDecimalSeparator('.');
    DefaultDofMask = 0x07;
    db.Create();
    for (int i = 0; i < 6; ++i) db.Nodes().AddNode({double(i), 0, 0}, uint8_t(i), false, 0);
    for (int32_t i = 1; i < 6; ++i) fixture::AddLine(db, i, i + 1);
    form.SetBounds(0, 0, 700, 300);
    form.Show();
  }
  void TearDown() override {
    delete grid;
    DefaultDofMask = oldDof;
    SetDecimalSeparator(oldSeparator);
    ShowErrorProc = nullptr;
    AskQuestionProc = nullptr;
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  void Open(uint8_t choice = 0) {
    grid = new TTestNodeGrid(&form, &db);
    grid->choice = choice;
    grid->View = &view;
    grid->rebuilds = &rebuilds;
    grid->OnCreateIndex = [this](TObject*, std::string& text) { published.push_back(text); };
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 680, 280);
    grid->SetupColumns();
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
  TCoordRec At(int64_t n) const { return db.Nodes().Coord(n); }
};

TEST_F(CsptGridTest, RowsFollowTheStartingSetWithTheirDescription) {
  db.Nodes().SetFlag(5, kFlagsSelected, true);
  struct Case {
    uint8_t choice;
    std::set<int64_t> shown;
    std::vector<int32_t> rows;
    std::string text;
  } cases[] = {
      {0, {}, {1, 2, 3, 4, 5, 6}, ""},
      {1, {2, 4}, {2, 4}, "2 nodes of the current part"},
      {1, {3}, {3}, "One node of the current part"},
      {2, {}, {5}, "One selected node"},
  };
  for (const Case& c : cases) {
    view.Parts = c.choice == 1;
    view.Nodes = c.shown;
    published.clear();
    Open(c.choice);
    EXPECT_EQ(Rows(), c.rows) << int(c.choice);
    EXPECT_EQ(grid->DataRows, int32_t(c.rows.size()));
    EXPECT_EQ(grid->RowSetText, c.text);
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.back(), c.text);
    delete grid;
    grid = nullptr;
  }
  db.Nodes().SetFlag(6, kFlagsSelected, true);
  Open(2);
  EXPECT_EQ(grid->RowSetText, "2 selected nodes");
}

TEST_F(CsptGridTest, AModelWithoutNodesPublishesNoRowText) {
  db.Nodes().DeleteNodes(0);  // nothing selected: nothing goes
  db.Nodes().SelectAll(true);
  db.Nodes().DeleteNodes(0);
  ASSERT_EQ(db.Nodes().Count(), 0);
  Open(0);
  EXPECT_EQ(grid->RowStore->Count(), 0);
  EXPECT_EQ(grid->Mode(), 2);
  EXPECT_TRUE(published.empty());
  EXPECT_EQ(Cell(1, 1), "");
}

TEST_F(CsptGridTest, CellsShowCoordinatesInTheDisplayUnitAndTheBits) {
  Open(0);
  EXPECT_EQ(grid->ColumnCount(), 10);
  EXPECT_EQ(grid->Columns[1].Caption, "x [mm]");
  EXPECT_EQ(grid->Columns[4].Caption, "ex");
  EXPECT_EQ(grid->Columns[9].Caption, "θz");
  EXPECT_EQ(grid->Columns[7].LongName, "Rotation about eX");
  EXPECT_EQ(grid->PasteTail, "\tfixed|the degree of freedom is constrained\tfixed|the degree of freedom is constrained"
                             "\tfixed|the degree of freedom is constrained\tfree|the degree of freedom is free"
                             "\tfree|the degree of freedom is free\tfree|the degree of freedom is free");
  // Node 4 at x = 3 m with bits 0 and 1 (byte 3).
  EXPECT_EQ(Cell(4, 0), "4");
  EXPECT_EQ(Cell(4, 1), "3000.0");
  EXPECT_DOUBLE_EQ(grid->ReadCellValue(4, 1), 3.0);
  const char* bits[] = {"fixed", "fixed", "free", "free", "free", "free"};
  for (int32_t b = 0; b < 6; ++b) EXPECT_EQ(Cell(4, 4 + b), bits[b]) << b;
  // Past the rows: nothing, but the new row being typed shows its buffer.
  EXPECT_EQ(Cell(7, 0), "");
  grid->SetMode(1);
  grid->NewRow();
  EXPECT_EQ(Cell(7, 0), "7");
  EXPECT_EQ(Cell(7, 4), "fixed");
  EXPECT_EQ(grid->RowToEntity(7), 7);
}

TEST_F(CsptGridTest, WritesReachTheModelOnlyFromEditsAndWritingPasses) {
  struct Case {
    uint8_t origin;
    int32_t mode;
    int32_t row, col;
    const char* text;
    TGridFrissites result;
    double node2x, bufferX;  // metres
    bool modelChanged;
  } cases[] = {
      {0, 0, 2, 1, "1500", gfCell, 1.5, 0, true},      // an edit: mm to m
      {4, 0, 2, 1, "1500", gfCell, 1.5, 0, true},      // the writing pass over rows
      {2, 0, 2, 1, "1500", gfCell, 1.0, 1.5, false},   // checking pass: the buffer only
      {3, 0, 7, 1, "1500", gfCell, 1.0, 1.5, false},   // checking pass of new rows
      {5, 0, 7, 1, "1500", gfCell, 1.0, 1.5, false},   // writing pass of new rows: buffer
      {0, 1, 7, 1, "1500", gfCell, 1.0, 1.5, false},   // typed new row: buffer
      {0, 0, 2, 1, "1000", gfCell, 1.0, 1.0, false},   // same value: the model stays
      {0, 0, 2, 1, "abc", gfRefused, 1.0, 0, false},   // not a number
      {0, 0, 2, 0, "9", gfCell, 1.0, 0, false},        // the number column
  };
  for (const Case& c : cases) {
    db.Nodes().SetCoord(2, {1, 0, 0});
    Open(0);
    if (c.mode == 1) grid->SetMode(1);
    grid->NewRow();
    grid->Modified = false;
    const uint64_t serial = db.ChangeSerial();
    grid->BulkState = c.origin;
    EXPECT_EQ(grid->WriteCell(c.row, c.col, c.text), c.result) << c.origin << " " << c.text;
    grid->BulkState = 0;
    EXPECT_DOUBLE_EQ(At(2).x, c.node2x) << c.origin << " " << c.text;
    EXPECT_DOUBLE_EQ(grid->NewRowCoords.x, c.bufferX) << c.origin << " " << c.text;
    EXPECT_EQ(db.ChangeSerial() != serial, c.modelChanged) << c.origin << " " << c.text;
    EXPECT_EQ(db.Nodes().Count(), 6);
    delete grid;
    grid = nullptr;
  }
  EXPECT_EQ(NodeBoxes().size(), 1u);  // the one text that is no number
}

TEST_F(CsptGridTest, ValuesOfTheOwnFormatAreWrittenUnconverted) {
  Open(0);
  EXPECT_EQ(grid->WriteCellValue(3, 2, 0.25), gfCell);
  EXPECT_DOUBLE_EQ(At(3).y, 0.25);
  grid->BulkState = 5;
  EXPECT_EQ(grid->WriteCellValue(7, 3, 2.5), gfCell);
  grid->BulkState = 0;
  EXPECT_DOUBLE_EQ(grid->NewRowCoords.z, 2.5);
  EXPECT_DOUBLE_EQ(At(6).z, 0.0);
  // A damaged block's value that is no number is refused.
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_EQ(grid->WriteCellValue(3, 1, bad), gfRefused);
    EXPECT_DOUBLE_EQ(At(3).x, 2.0);
  }
}

TEST_F(CsptGridTest, DegreeOfFreedomBitsOfTheListedNode) {
  db.Nodes().SetFlag(2, kFlagsSelected, true);
  db.Nodes().SetFlag(5, kFlagsSelected, true);
  db.Nodes().PutDofMask(5, 0xC1);
  Open(2);
  ASSERT_EQ(Rows(), (std::vector<int32_t>{2, 5}));
  struct Case {
    int32_t col;
    const char* text;
    TGridFrissites result;
    uint8_t byte;
  } cases[] = {
      {5, "fixed", gfCell, 0xC3},                                   // setting keeps bits 6 and 7
      {4, "free", gfCell, 0x00},                                    // clearing drops them
      {5, "free|the degree of freedom is free", gfCell, 0x01},      // the whole item text
      {4, "maybe", gfRefused, 0xC1},                                // no item: nothing
      {4, "fixed|something else", gfRefused, 0xC1},
  };
  for (const Case& c : cases) {
    db.Nodes().PutDofMask(5, 0xC1);
    EXPECT_EQ(grid->WriteCell(2, c.col, c.text), c.result) << c.text;
    EXPECT_EQ(db.Nodes().GetDofMask(5), c.byte) << c.text;
    EXPECT_EQ(db.Nodes().GetDofMask(2), 1) << c.text;
  }
  // The new row's bits go to its buffer, in every pass.
  grid->NewRow();
  grid->BulkState = 3;
  EXPECT_EQ(grid->WriteCell(3, 9, "fixed"), gfCell);
  grid->BulkState = 0;
  EXPECT_EQ(grid->NewRowDof, 0x27);
}

TEST_F(CsptGridTest, ATypedNodeOnAnExistingOneIsRefusedAPastedOneIsAdded) {
  Open(0);
  grid->SetMode(1);
  grid->NewRow();
  grid->NewRowCoords = {4.0 + 0.5 * db.ModelTolerance(), 0, 0};  // node 5 within the tolerance
  EXPECT_EQ(grid->RowEnd(), gfRefused);
  EXPECT_EQ(db.Nodes().Count(), 6);
  ASSERT_EQ(NodeBoxes().size(), 1u);
  EXPECT_EQ(NodeBoxes()[0], "New node|A node already stands at this place: node 5.");
  grid->SetMode(0);
  grid->BulkState = 3;  // checking pass: nothing added
  EXPECT_EQ(grid->RowEnd(), gfAll);
  EXPECT_EQ(db.Nodes().Count(), 6);
  grid->BulkState = 5;
  EXPECT_EQ(grid->RowEnd(), gfAll);
  grid->BulkState = 0;
  EXPECT_EQ(db.Nodes().Count(), 7);
  EXPECT_EQ(Rows().back(), 7);
  EXPECT_TRUE(grid->Modified);
  for (int32_t layout : {9, 10, 11, 12, 27, 28, 29, 43, 44, 45}) EXPECT_TRUE(IsLayoutDirty(layout)) << layout;
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(CsptGridTest, ANodeTypedInTheSelectionTableIsSelectedAndStaysListed) {
  db.Nodes().SetFlag(3, kFlagsSelected, true);
  Open(2);
  grid->SetMode(1);
  grid->NewRow();
  grid->NewRowCoords = {10, 10, 0};
  grid->NewRowDof = 0x3F;
  ASSERT_EQ(grid->RowEnd(), gfAll);
  EXPECT_TRUE(db.Nodes().HasFlag(7, kFlagsSelected));
  EXPECT_EQ(db.Nodes().GetDofMask(7), 0x3F);
  grid->SetMode(0);
  grid->RefreshRows();
  EXPECT_EQ(Rows(), (std::vector<int32_t>{3, 7}));
}

TEST_F(CsptGridTest, DeletingRowsDeletesExactlyTheirNodesInOneGo) {
  db.Nodes().SetFlag(6, kFlagsSelected, true);
  db.Nodes().SetFlag(3, kFlagsSelected, true);
  Open(0);
  int deleted = 0;
  grid->OnRecordsDeleted = [&](TObject*) { ++deleted; };
  ASSERT_TRUE(grid->DeleteRows(2, 4));
  // Nodes 1, 5, 6 stay (now 1, 2, 3) with the one line between 5 and 6.
  ASSERT_EQ(db.Nodes().Count(), 3);
  EXPECT_DOUBLE_EQ(At(2).x, 4.0);
  EXPECT_EQ(db.Lines().Count(), 1);
  EXPECT_EQ(fixture::Inconsistency(db), "");
  // The selection of the nodes that stay is theirs again.
  EXPECT_FALSE(db.Nodes().HasFlag(2, kFlagsSelected));
  EXPECT_TRUE(db.Nodes().HasFlag(3, kFlagsSelected));
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(grid->DataRowCount(), 3);
  for (int32_t layout : {9, 10, 11, 12, 27, 28, 29, 43, 44, 45}) EXPECT_TRUE(IsLayoutDirty(layout)) << layout;
}

// The exports read the node table's columns by runs of rows on worker
// threads: every run holds the texts of the cells, and the files keep the
// bytes of the reading cell by cell, over several chunks of rows with
// negative, infinite and undefined coordinates, rows whose nodes were
// deleted elsewhere (empty) and the new row.
TEST_F(CsptGridTest, ExportsByRunsKeepTheBytesOfTheCellByCellReading) {
  constexpr int32_t kMore = 20000;
  for (int32_t i = 0; i < kMore; ++i)
    db.Nodes().AddNode({-0.125 * i, 0.0004 * (i % 997) - 0.2, i % 3 == 0 ? -0.00004 : 1e7 / (i + 1)}, uint8_t(i % 64),
                       false, 0);
  db.Nodes().SetCoord(9000, {std::nan(""), 1, 2});
  db.Nodes().SetCoord(17000, {-HUGE_VAL, HUGE_VAL, 0});
  Open(0);
  const int32_t rows = grid->DataRowCount();
  ASSERT_EQ(rows, kMore + 6);
  db.Nodes().SelectAll(false);
  for (int64_t n = rows - 40; n <= rows; n += 3) db.Nodes().SetFlag(n, kFlagsSelected, true);
  db.Nodes().DeleteNodes(0);
  ASSERT_LT(db.Nodes().Count(), rows);
  const auto bytes = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  const std::string folder = std::filesystem::temp_directory_path().string() + "/";
  const std::string runsName = folder + "korvan_nodes_runs_" + std::to_string(sys::ProcessId());
  const std::string cellsName = folder + "korvan_nodes_cells_" + std::to_string(sys::ProcessId());
  // Without and then with the new row being typed at the end.
  for (const int32_t appended : {0, 1}) {
    SCOPED_TRACE(appended);
    if (appended) {
      grid->AppendRow();
      grid->NewRowCoords = {-1.5, 0.25, -0.0001};
    }
    const int32_t last = grid->RowCount() - 1;
    ASSERT_EQ(last, rows + appended);
    grid->cellByCell = false;
    for (int32_t c = 0; c < 10; ++c) {
      TCellRun run;
      ASSERT_TRUE(grid->ReadColumnRun(1, last, c, run)) << c;
      ASSERT_EQ(run.Count(), size_t(last));
      for (int32_t r = 1; r <= last; ++r) ASSERT_EQ(run.Text(size_t(r - 1)), Cell(r, c)) << r << " " << c;
    }
    EXPECT_TRUE(Cell(rows, 1).empty());
    grid->runs = 0;
    grid->ExportText(runsName + ".txt");
    grid->ExportDbf(runsName + ".dbf");
    EXPECT_GT(grid->runs.load(), 20);
    grid->cellByCell = true;
    grid->ExportText(cellsName + ".txt");
    grid->ExportDbf(cellsName + ".dbf");
    for (const char* extension : {".txt", ".dbf"}) {
      const std::string byRuns = bytes(runsName + extension), byCells = bytes(cellsName + extension);
      EXPECT_GT(byCells.size(), size_t(rows) * 40) << extension;
      EXPECT_TRUE(byRuns == byCells) << extension;
      std::filesystem::remove(runsName + extension);
      std::filesystem::remove(cellsName + extension);
    }
  }
  // A report's frozen copy of the table is read cell by cell.
  grid->cellByCell = false;
  ASSERT_TRUE(grid->LoadFromStringList(*grid->SaveToStringList()));
  TCellRun run;
  EXPECT_FALSE(grid->ReadColumnRun(1, 1, 1, run));
}

TEST_F(CsptGridTest, PlainCoordinatesGetTheDefaultBitsAfterYes) {
  Open(0);
  const std::string tail = grid->PasteTail;
  std::string text = "1\t2\t3\r\n4\t5\t6";
  EXPECT_TRUE(grid->PasteTextAppends(text));
  EXPECT_EQ(text, "1\t2\t3" + tail + "\r\n4\t5\t6" + tail);
  EXPECT_EQ(NodeBoxes().size(), 1u);  // asked once

  struct Case {
    std::string text;
    bool yes;
    uint8_t origin;
  } declined[] = {
      {"1\t2\n3\t4\n", true, 0},  // two numbers a line
      {"1\t\t3\n", true, 0},      // an empty item
      {"1\tx\t3\n", true, 0},
      {"1\t2\t3\n", false, 0},    // answered No
  };
  for (const Case& c : declined) {
    std::string t = c.text;
    grid->BulkState = c.origin;
    NodeAnswer() = c.yes;
    EXPECT_FALSE(grid->PasteTextAppends(t)) << c.text;
    EXPECT_EQ(t, c.text);
  }
  NodeAnswer() = false;
  NodeBoxes().clear();
  std::string probe = "1\t2\t3\n";
  grid->BulkState = 2;  // only testing whether a paste is possible
  EXPECT_TRUE(grid->PasteTextAppends(probe));
  grid->BulkState = 0;
  EXPECT_TRUE(NodeBoxes().empty());
}

TEST_F(CsptGridTest, CoordinatesFromAnotherProgramArePastedAsNewNodes) {
  Open(0);
  Clipboard()->SetAsText("1000\t2000\t0\r\n-500\t0\t3000");
  grid->AppendRow();
  ASSERT_TRUE(grid->PasteFromClipboard());
  ASSERT_EQ(db.Nodes().Count(), 8);
  EXPECT_DOUBLE_EQ(At(7).y, 2.0);
  EXPECT_DOUBLE_EQ(At(8).x, -0.5);
  EXPECT_DOUBLE_EQ(At(8).z, 3.0);
  EXPECT_EQ(db.Nodes().GetDofMask(7), 0x07);
  EXPECT_EQ(db.Nodes().GetDofMask(8), 0x07);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(grid->BulkState, 0);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// A dBase III file of character fields (name, width) and records.
void WriteNodeDbf(const std::string& path, const std::vector<std::pair<std::string, int>>& fields,
              const std::vector<std::vector<std::string>>& records) {
  std::string out(32, '\0');
  out[0] = 3;
  int recordLength = 1;
  for (const auto& f : fields) recordLength += f.second;
  const int headerLength = 32 + 32 * int(fields.size()) + 1;
  const uint32_t n = uint32_t(records.size());
  std::memcpy(&out[4], &n, 4);
  out[8] = char(headerLength & 0xFF);
  out[9] = char(headerLength >> 8);
  out[10] = char(recordLength & 0xFF);
  out[11] = char(recordLength >> 8);
  for (const auto& f : fields) {
    std::string d(32, '\0');
    std::memcpy(&d[0], f.first.data(), std::min<size_t>(f.first.size(), 10));
    d[11] = 'C';
    d[16] = char(f.second);
    out += d;
  }
  out += '\r';
  for (const auto& r : records) {
    out += ' ';
    for (size_t i = 0; i < fields.size(); ++i) {
      std::string v = i < r.size() ? r[i] : "";
      v.resize(size_t(fields[i].second), ' ');
      out += v;
    }
  }
  out += '\x1A';
  std::ofstream(path, std::ios::binary) << out;
}

TEST_F(CsptGridTest, ImportedNodesWithoutBitsTakeTheDefaultARefusedRecordAddsNone) {
  Open(0);
  const std::string path = (std::filesystem::temp_directory_path() / "korvan_nodes_import.dbf").string();
  const std::vector<std::pair<std::string, int>> fields = {{"N", 5}, {"X", 10}, {"Y", 10}, {"Z", 10}};
  // The second record's Y is no number: the file is refused as a whole.
  WriteNodeDbf(path, fields, {{"1", "100", "0", "0"}, {"2", "200", "y?", "0"}});
  int32_t fieldCount = 0;
  EXPECT_EQ(grid->ImportDbf(path, fieldCount), 4);
  EXPECT_EQ(db.Nodes().Count(), 6);
  EXPECT_EQ(grid->RowStore->Count(), 6);
  // Accepted: two nodes, in mm, with the default byte; one of them on node
  // 1 (an import is not asked about coincidence).
  WriteNodeDbf(path, fields, {{"1", "0", "0", "0"}, {"2", "2500", "500", "-250"}});
  EXPECT_EQ(grid->ImportDbf(path, fieldCount), 0);
  ASSERT_EQ(db.Nodes().Count(), 8);
  EXPECT_DOUBLE_EQ(At(7).x, 0.0);
  EXPECT_DOUBLE_EQ(At(8).x, 2.5);
  EXPECT_DOUBLE_EQ(At(8).y, 0.5);
  EXPECT_DOUBLE_EQ(At(8).z, -0.25);
  EXPECT_EQ(db.Nodes().GetDofMask(8), 0x07);
  EXPECT_EQ(Rows().back(), 8);
  EXPECT_EQ(fixture::Inconsistency(db), "");
  std::filesystem::remove(path);
}

TEST_F(CsptGridTest, OnlyAModifiedTableClosedWithOkRebuildsTheDerivedData) {
  struct Case {
    int32_t closeResult;
    bool modify;
    int rebuilds;
  } cases[] = {{1, true, 1}, {1, false, 0}, {2, true, 0}, {0, true, 0}};
  for (const Case& c : cases) {
    rebuilds = 0;
    Open(0);
    grid->Columns[3].Visible = false;
    if (c.modify) {
      ASSERT_EQ(grid->WriteCell(2, 1, "1234"), gfCell);
    }
    grid->CloseResult = c.closeResult;
    grid->FreeRows();  // the browser's close, then the destruction
    delete grid;
    grid = nullptr;
    EXPECT_EQ(rebuilds, c.rebuilds) << c.closeResult << c.modify;
    // The layout is kept whatever the result: a new table hides column 3.
    Open(0);
    EXPECT_FALSE(grid->Columns[3].Visible) << c.closeResult << c.modify;
    grid->Columns[3].Visible = true;
    grid->StoreColumnLayout();
    delete grid;
    grid = nullptr;
  }
}

TEST_F(CsptGridTest, TheTableWindowDeletesTheSelectedRowsNodes) {
  TfrmTabla* window = NewForm<TfrmTabla>(nullptr);
  auto* table = new TTestNodeGrid(window, &db);
  table->View = &view;
  table->SetParent(window->DefaultGrid->Parent());
  table->SetBounds(0, 0, 600, 250);
  window->BindGrid(table);
  table->SetupColumns();
  window->DeleteBlocked = false;
  table->SetSelection(TGridRect{1, 5, 3, 6});
  window->acTorles->Execute();
  // Nodes 5 and 6 went with the two lines that used them.
  EXPECT_EQ(db.Nodes().Count(), 4);
  EXPECT_EQ(db.Lines().Count(), 3);
  EXPECT_EQ(table->DataRowCount(), 4);
  EXPECT_EQ(fixture::Inconsistency(db), "");
  window->Free();  // the table with it
}

TEST(IsZeroSum6, AddsInSinglePrecisionFromFirstToLast) {
  struct Case {
    float v[6];
    bool zero;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0}, true},
      {{1, -1, 0, 0, 0, 0}, true},
      {{0.1f, 0.2f, -0.3f, 0, 0, 0}, true},  // not zero in double precision
      {{1e8f, 1, -1e8f, 0, 0, 0}, true},     // the 1 is lost on the way
      {{1e8f, -1e8f, 1, 0, 0, 0}, false},
      {{0, 0, 0, 0, 0, 1e-30f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsZeroSum6(c.v), c.zero) << c.v[0] << " " << c.v[2];
}

}  // namespace
