// The reference table over a small model: vectors and axes shown and edited
// as two points (the second point kept when the base point moves), edits
// that would make a reference degenerate refused with the model unchanged,
// new references typed (kind from the input box; degenerate and duplicate
// ones refused) and pasted, deletions of used and unused references, the
// status text of every cell, and directions made unit on closing with OK.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/Clipbrd.h"
#include "platform/vcl/Form.h"
#include "tables/model/RefGrid.h"
#include "tables/model/TableHooks.h"
#include "tables/model/TableRefresh.h"

namespace {

// Collects the error texts that SetUp's ShowErrorProc receives. The list is a function static so
// that a lambda without captures can reach it. It outlives a single test, which is why SetUp
// clears it and the tables of cases clear it again before each edit.
std::vector<std::string>& RefBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

class TTestRefGrid : public TRefGrid {
 public:
  using TRefGrid::TRefGrid;
  // Must be set before the rows are loaded: with 0 the tests find the five references listed, with
  // 2 the two selected ones.
  uint8_t choice = 0;

 protected:
  uint8_t ReferenceChoice() override { return choice; }
};

// References: 1 a point at the origin, 2 a vector from (1, 0, 0) along z
// (length 2), 3 an axis from (0, 0, 0) along y, 4 the plane z = 0, 5 a point
// at (5, 5, 5). A beam from (0, 0, 0) to (1, 0, 0) uses reference 2.
// Coordinates are shown in metres.
class RefGridTest : public ::testing::Test {
 protected:
  // The grid is a raw pointer that TearDown deletes while form and db still exist. A test that
  // closes the grid early must set the pointer back to nullptr, or TearDown would delete it a
  // second time.
  TForm form{nullptr};
  TKorvDataBase db;
  TTestRefGrid* grid = nullptr;

  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    // With the display unit equal to the base unit a typed "4" is stored as 4, and three decimals
    // give the "1.000" texts compared below.
    GetQuantityObject(2)->DisplayUnit = GetQuantityObject(2)->BaseUnit;
    GetQuantityObject(2)->Decimals = 3;
    ShowErrorProc = [](const std::string& text) { RefBoxes().push_back(text); };
    RefBoxes().clear();
    ClearLayoutRefreshSet();
    SetDecimalSeparator('.');
    db.Create();
    // The order of these calls fixes the reference numbers 1 to 5 that the tests use as rows.
    Add(rkPoint, {0, 0, 0});
    // P2 of a vector is an offset from P1, not a point: (1, 0, 0) plus (0, 0, 2) puts the shown
    // tip at (1, 0, 2).
    Add(rkVector, {1, 0, 0}, {0, 0, 2});
    Add(rkAxis, {0, 0, 0}, {0, 1, 0});
    Add(rkPlane, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    Add(rkPoint, {5, 5, 5});
    db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
    db.Nodes().AddNode({1, 0, 0}, 0, false, 0);
    fixture::AddLine(db, 1, 2, lkBeam);
    TLineAttrRec a = db.Lines().Attr(1);
    // This makes reference 2 a used one, so deleting it counts as a model change, unlike deleting
    // reference 5.
    a.ZReference = 2;
    db.Lines().PutAttr(1, a);
    form.SetBounds(0, 0, 900, 300);
    form.Show();
  }
  void TearDown() override {
    // The grid goes first, while the quantity objects, the texts and the model it works with are
    // still there. Deleting nullptr does nothing, so tests that closed it themselves pass here
    // too.
    delete grid;
    TableHooks().InputFields = nullptr;
    ShowErrorProc = nullptr;
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  // Writes straight to the store, past the grid. Points that are not given stay zero.
  void Add(uint8_t kind, TVector3P p1, TVector3P p2 = {}, TVector3P p3 = {}) {
    TReferenceRec r{};
    r.Kind = kind;
    r.P1 = p1;
    r.P2 = p2;
    r.P3 = p3;
    db.References().AddReference(r);
  }
  void Open(uint8_t choice = 0) {
    grid = new TTestRefGrid(&form, &db);
    grid->choice = choice;
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 880, 280);
    grid->SetupColumns();
    grid->Rebuild();
  }
  std::string Cell(int32_t row, int32_t col) {
    std::string t;
    grid->ReadCell(row, col, t);
    return t;
  }
  // Returns a copy, so a value taken before an edit does not follow the store. Numbers start at 1.
  TReferenceRec Ref(int64_t i) const {
    TReferenceRec r{};
    db.References().GetReference(i, r);
    return r;
  }
  // The stored records as raw bytes, one after another. Comparing two images shows a change in a
  // field that no single expectation names.
  std::string RefsImage() const { return fixture::Bytes(db.References()); }
  // Types a new row: the input box checks the button of the kind.
  void TypeNewRow(uint8_t kind, const std::vector<std::string>& cells) {
    // kind is captured by value because the hook stays installed after this function returns;
    // TearDown removes it.
    TableHooks().InputFields = [kind](const std::string&, const std::vector<std::string>& fields,
                                      std::vector<std::string>& values) {
      // One "0" per field offered, then "1" at the index equal to the kind, which is how the grid
      // learns what to create.
      values.assign(fields.size(), "0");
      values[kind] = "1";
      return int32_t(mrCancel);  // the box's closing button is not looked at
    };
    grid->AppendRow();
    // The new row follows the listed references: with five stored it is row 6. This holds while
    // the table lists the whole store.
    const int32_t row = int32_t(db.References().Count() + 1);
    // Columns 3 to 5 take the first point, 6 to 8 the second and 9 to 11 the third, so three texts
    // are enough for a point and nine make a plane.
    for (size_t k = 0; k < cells.size(); ++k) grid->WriteCell(row, int32_t(3 + k), cells[k]);
  }
};

}  // namespace

TEST_F(RefGridTest, VectorsAreShownByTheirTwoPoints) {
  Open();
  ASSERT_EQ(grid->DataRowCount(), 5);
  const std::string mark(kCellCodeMarkUtf8);
  EXPECT_EQ(Cell(2, 0), "2");
  EXPECT_EQ(Cell(2, 1), "R2");
  // The kind cell carries its word, the code mark and a number, so the expected text is put
  // together with the same mark.
  EXPECT_EQ(Cell(2, 2), "Vector" + mark + "4");
  EXPECT_EQ(Cell(4, 2), "Plane" + mark + "8");
  // The second point is shown as base plus offset: x is 1 + 0 and, two columns on, z is 0 + 2.
  EXPECT_EQ(Cell(2, 6), "1.000");
  EXPECT_EQ(Cell(2, 8), "2.000");
  EXPECT_DOUBLE_EQ(grid->ReadCellValue(2, 8), 2);
  // A point has no second point and a vector no third one. Such cells show a fixed text, while
  // their numeric value reads as 0.
  EXPECT_EQ(Cell(1, 6), "<invalid>");
  EXPECT_EQ(Cell(2, 9), "<invalid>");
  EXPECT_EQ(Cell(4, 10), "1.000");
  EXPECT_DOUBLE_EQ(grid->ReadCellValue(1, 7), 0);
  EXPECT_EQ(Cell(6, 3), "") << "no new row";
}

TEST_F(RefGridTest, EditsKeepTheSecondPointAndRefuseDegenerateReferences) {
  Open();
  // Base x typed as 4 with the tip staying at 1 gives an offset of 1 - 4 = -3. Moving the axis tip
  // to y = 0 puts it on its base, and y = 0 for the plane's third point makes it coincide with the
  // first. A coordinate of 3e12 is cut to 1e10, and a third point typed for a vector is answered
  // with gfCell but stores nothing.
  const struct {
    const char* name;
    int32_t row, col;
    const char* text;
    TGridFrissites result;
    TVector3P p1, p2, p3;
    const char* box;  // the message that must appear, or none
  } cases[] = {
      // A new base X of the vector: the second point stays at x = 1.
      {"vector base", 2, 3, "4", gfRow, {4, 0, 0}, {-3, 0, 2}, {}, nullptr},
      {"vector tip", 2, 8, "7", gfRow, {1, 0, 0}, {0, 0, 7}, {}, nullptr},
      {"vector third point", 2, 9, "7", gfCell, {1, 0, 0}, {0, 0, 2}, {}, nullptr},
      {"axis tip on its base", 3, 7, "0", gfRefused, {0, 0, 0}, {0, 1, 0}, {}, "must not be zero"},
      {"plane collinear", 4, 10, "0", gfRefused, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, "on one line"},
      {"plane moved", 4, 5, "2", gfCell, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, nullptr},
      {"point", 1, 4, "-3.5", gfCell, {0, -3.5, 0}, {}, {}, nullptr},
      {"point limited", 1, 5, "3e12", gfCell, {0, 0, 1e10}, {}, {}, nullptr},
      {"not a number", 1, 3, "x", gfRefused, {0, 0, 0}, {}, {}, nullptr},
  };
  // Taken once, before the first case, so that each case starts from the fixture's references and
  // not from the result of the case before.
  const std::string start = RefsImage();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the model of the fixture.
    {
      TReferenceRec r{};
      for (int64_t i = 1; i <= 5; ++i) {
        // Records are numbered from 1 but lie from offset 0, so record i starts at (i - 1) times
        // the record size.
        std::memcpy(&r, start.data() + (i - 1) * sizeof r, sizeof r);
        db.References().PutReference(i, r);
      }
    }
    RefBoxes().clear();
    const std::string before = RefsImage();
    EXPECT_EQ(grid->WriteCell(c.row, c.col, c.text), c.result);
    const TReferenceRec r = Ref(c.row);
    EXPECT_DOUBLE_EQ(r.P1.x, c.p1.x);
    EXPECT_DOUBLE_EQ(r.P1.y, c.p1.y);
    EXPECT_DOUBLE_EQ(r.P1.z, c.p1.z);
    EXPECT_DOUBLE_EQ(r.P2.x, c.p2.x);
    EXPECT_DOUBLE_EQ(r.P2.z, c.p2.z);
    EXPECT_DOUBLE_EQ(r.P3.y, c.p3.y);
    if (c.result == gfRefused) {
      EXPECT_EQ(RefsImage(), before) << "a refused edit writes nothing";
    }
    if (c.box) {
      ASSERT_EQ(RefBoxes().size(), 1u);
      EXPECT_NE(RefBoxes()[0].find(c.box), std::string::npos) << RefBoxes()[0];
    }
  }
  // Putting the records back through the store does not reset the flag, so the accepted edits
  // above still show here.
  EXPECT_TRUE(grid->Modified);
}

TEST_F(RefGridTest, ChecksAndCopiesWriteNothing) {
  Open();
  const std::string before = RefsImage();
  // In these bulk states a write is checked and answered as a real edit would be, gfRow for a
  // vector base included, but the store keeps its bytes.
  for (uint8_t origin : {1, 2, 3, 5}) {
    grid->BulkState = origin;
    EXPECT_EQ(grid->WriteCell(2, 3, "9"), gfRow) << int(origin);
    EXPECT_EQ(grid->WriteCellValue(1, 4, 9), gfCell) << int(origin);
    // Back to 0, so the NaN below is refused as a plain edit and not as a check.
    grid->BulkState = 0;
  }
  EXPECT_EQ(RefsImage(), before);
  EXPECT_FALSE(grid->Modified);
  EXPECT_EQ(grid->WriteCellValue(1, 4, std::nan("")), gfRefused) << "a value that is no number";
}

TEST_F(RefGridTest, NewReferencesAreTypedAndDuplicatesOrDegenerateOnesRefused) {
  Open();
  // The typed tip (1, 0, 9) on base (1, 0, 0) gives the direction (0, 0, 9). It is parallel to the
  // stored (0, 0, 2) from the same base, so the row is refused and the box names R2.
  const struct {
    const char* name;
    uint8_t kind;
    std::vector<std::string> cells;
    bool added;
    const char* box;
  } cases[] = {
      {"point on reference 5", rkPoint, {"5", "5", "5"}, false, "R5"},
      {"zero vector", rkVector, {"1", "1", "1", "1", "1", "1"}, false, "must not be zero"},
      {"collinear plane", rkPlane, {"0", "0", "0", "1", "1", "1", "2", "2", "2"}, false, "on one line"},
      // The vector of reference 2 at another length is the same reference.
      {"vector of reference 2", rkVector, {"1", "0", "0", "1", "0", "9"}, false, "R2"},
      {"vector at a slant", rkVector, {"2", "0", "0", "2", "3", "4"}, true, nullptr},
      {"new point", rkPoint, {"1", "2", "3"}, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefBoxes().clear();
    // Counted anew in each round, because the accepted cases make the store grow.
    const int64_t count = db.References().Count();
    TypeNewRow(c.kind, c.cells);
    EXPECT_EQ(grid->NewRowRef.Kind, c.kind);
    // Typing the cells only fills NewRowRef. The checks for degenerate and duplicate references
    // come when the row ends, and that is also when the record is added.
    EXPECT_EQ(grid->RowEnd(), c.added ? gfAll : gfRefused);
    EXPECT_EQ(db.References().Count(), count + (c.added ? 1 : 0));
    if (c.box) {
      ASSERT_EQ(RefBoxes().size(), 1u);
      EXPECT_NE(RefBoxes()[0].find(c.box), std::string::npos) << RefBoxes()[0];
    }
    // Drops the row that a refusal leaves open, so the next case starts with a fresh one.
    grid->CancelNewRow();
  }
  // Stored as typed; listed; the tables that offer references are marked.
  const TReferenceRec v = Ref(6);
  EXPECT_EQ(v.Kind, rkVector);
  // Base (2, 0, 0) and tip (2, 3, 4) give the offset (0, 3, 4), kept at its length of 5.
  EXPECT_DOUBLE_EQ(v.P2.y, 3);
  EXPECT_DOUBLE_EQ(v.P2.z, 4);
  // No element uses the added references, so they set this flag and leave Modified alone.
  EXPECT_TRUE(grid->UnusedRefChanged);
  EXPECT_FALSE(grid->Modified);
  // SetUp emptied the set of marked layouts, so this mark comes from the additions above.
  EXPECT_TRUE(IsLayoutDirty(10));
  EXPECT_EQ(grid->RowStore->Count(), 7);
  // Closed with OK without changes of used references: nothing normalised.
  grid->CloseResult = 1;
  delete grid;
  grid = nullptr;
  EXPECT_DOUBLE_EQ(Ref(6).P2.z, 4);
}

TEST_F(RefGridTest, DirectionsBecomeUnitWhenTheBrowserClosesWithOkAfterChanges) {
  Open();
  EXPECT_EQ(grid->WriteCell(2, 8, "6"), gfRow);
  // While the table is open the typed length stays; (0, 0, 6) becomes (0, 0, 1) when the grid is
  // destroyed with CloseResult 1.
  EXPECT_DOUBLE_EQ(Ref(2).P2.z, 6);
  grid->CloseResult = 1;
  delete grid;
  grid = nullptr;
  EXPECT_DOUBLE_EQ(Ref(2).P2.z, 1);
  EXPECT_DOUBLE_EQ(Ref(3).P2.y, 1);
}

TEST_F(RefGridTest, DeletingUnusedReferencesIsNoModelChangeUsedOnesAre) {
  Open();
  int deleted = 0;
  grid->OnRecordsDeleted = [&](TObject*) { ++deleted; };
  int32_t count = 1;
  grid->DeleteRowData(5, count);
  EXPECT_EQ(db.References().Count(), 4);
  EXPECT_FALSE(grid->Modified);
  EXPECT_TRUE(grid->UnusedRefChanged);
  // The callback stays silent for a reference that nothing uses.
  EXPECT_EQ(deleted, 0);
  // Ends the first deletion before the second one starts.
  grid->RowsDeleted();
  // References 1 and 2 together: 2 is the beam's, which loses it; the
  // rest is renumbered.
  count = 2;
  grid->DeleteRowData(1, count);
  EXPECT_EQ(db.References().Count(), 2);
  // Old references 3 and 4 move up to 1 and 2.
  EXPECT_EQ(Ref(1).Kind, rkAxis);
  EXPECT_EQ(Ref(2).Kind, rkPlane);
  // Zero means that the beam has no reference; a number left at 2 would now name the plane.
  EXPECT_EQ(db.Lines().Attr(1).ZReference, 0);
  EXPECT_TRUE(grid->Modified);
  // One call for the whole deletion, although two records went.
  EXPECT_EQ(deleted, 1);
  // There is an entry for each remaining reference, not for the used ones: the beam no longer uses
  // a reference, yet the count is 2.
  EXPECT_EQ(grid->UsedRefs->Count(), 2);
}

TEST_F(RefGridTest, PastedWholeRowsBecomeNewReferences) {
  Open();
  int32_t first = grid->FixedCols();
  // From the first column that is not fixed to the last one, rows 2 to 4: the vector, the axis and
  // the plane.
  grid->SetSelection(TGridRect{first, 2, grid->ColCount() - 1, 4});
  grid->CopyToClipboard();
  const std::string copied = Clipboard()->AsText();
  ASSERT_FALSE(copied.empty());
  // Moves the paste to the new row. The pasted references are then added as 6, 7 and 8 instead of
  // replacing existing ones, and equal references are accepted here although a typed duplicate is
  // refused.
  grid->AppendRow();
  ASSERT_TRUE(grid->PasteFromClipboard()) << copied;
  SCOPED_TRACE(copied);
  ASSERT_EQ(db.References().Count(), 8) << copied;
  for (int64_t k = 0; k < 3; ++k) {
    const TReferenceRec a = Ref(2 + k), b = Ref(6 + k);
    EXPECT_EQ(b.Kind, a.Kind) << k;
    EXPECT_DOUBLE_EQ(b.P1.x, a.P1.x) << k;
    EXPECT_DOUBLE_EQ(b.P2.z, a.P2.z) << k;
    EXPECT_DOUBLE_EQ(b.P3.y, a.P3.y) << k;
  }
  // A bulk state left behind would turn later edits into checks that store nothing.
  EXPECT_EQ(grid->BulkState, 0);
}

TEST_F(RefGridTest, EveryCellHasAStatusText) {
  Open();
  // Row 0 is the heading, and columns 0 to 11 reach up to the third point's z.
  for (int32_t row = 0; row <= 5; ++row)
    for (int32_t col = 0; col < 12; ++col) {
      std::string text;
      EXPECT_TRUE(grid->GetStatusText(text, row, col));
      EXPECT_FALSE(text.empty()) << row << " " << col;
    }
  std::string text;
  grid->GetStatusText(text, 2, 7);
  EXPECT_EQ(text, "R2, point 2, coordinate eY");
  grid->GetStatusText(text, 1, 4);
  // A point has a single point, so the text leaves out the "point 2" part that a vector shows.
  EXPECT_EQ(text, "R1, coordinate eY");
  grid->GetStatusText(text, 0, 5);
  EXPECT_EQ(text, "eZ");
  grid->GetStatusText(text, 4, 1);
  EXPECT_EQ(text, "Reference plane R4");
}

TEST_F(RefGridTest, TheSelectedReferencesAreListedWithTheirDescription) {
  // The flags are set before the grid exists, because the rows are picked when it is set up.
  db.References().SetFlag(2, kFlagsSelected, true);
  db.References().SetFlag(4, kFlagsSelected, true);
  std::vector<std::string> published;
  grid = new TTestRefGrid(&form, &db);
  grid->choice = 2;
  grid->OnCreateIndex = [&](TObject*, std::string& text) { published.push_back(text); };
  grid->SetParent(&form);
  grid->SetupColumns();
  ASSERT_EQ(grid->RowStore->Count(), 2);
  // Row and reference number differ here: the second row shows reference 4.
  EXPECT_EQ(grid->RowToEntity(2), 4);
  EXPECT_EQ(grid->RowSetText, "2 selected references");
  EXPECT_EQ(Cell(2, 1), "R4");
}
