// The table of line loads on domains: one row per polygon point, the
// inner-point columns shown only while a listed line load has an inner
// point, the values the pieces take at every point, edits that lay the
// whole line load again and keep its number (a point moved onto a free
// element gives a piece on it; a line drawn the other way round keeps its
// own start), refusals that leave the model byte for byte as it was, a
// point far from the origin kept to the last digit, and rows deleted with
// their line load, once per line load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/PackedField.h"
#include "tables/model/FelVonTeherTbl.h"
#include "tables/model/tests/SurfaceLoadFixture.h"

namespace {

using surface_load_fixture::SurfaceLoadFixture;

// Case 1: line load 1 from (0.2, 0.5) to (1.8, 0.5) over D1 and D2, pz -2
// to -4; line load 2 from (0.5, 0.2) up to (0.5, 0.8) and on to (2.5, 0.8)
// over D1, D2 and S1, pz -1 to -3. Case 2: line load 3 on D3 from
// (12345.2, 0.5) to (12345.8, 0.5), pz -1.
class FelVonTeherTblTest : public SurfaceLoadFixture {
 protected:
  TFelVonTeherTbl* grid = nullptr;

  void SetUp() override {
    SurfaceLoadFixture::SetUp();
    ASSERT_EQ(LineLoad(1, {{0.2, 0.5, 0}, {1.8, 0.5, 0}}, -2, -4), 1);
    ASSERT_EQ(LineLoad(1, {{0.5, 0.2, 0}, {0.5, 0.8, 0}, {2.5, 0.8, 0}}, -1, -3), 2);
    ASSERT_EQ(LineLoad(2, {{12345.2, 0.5, 0}, {12345.8, 0.5, 0}}, -1, -1), 3);
  }
  void TearDown() override {
    delete grid;
    SurfaceLoadFixture::TearDown();
  }
  void OpenCase(int32_t loadCase) {
    delete grid;
    grid = Open<TFelVonTeherTbl>(18, loadCase);
    ASSERT_NE(grid, nullptr);
  }
  std::string Cell(int32_t row, int32_t col) {
    std::string t;
    grid->ReadCell(row, col, t);
    return t;
  }
  TGridFrissites Type(int32_t row, int32_t col, const std::string& text) {
    grid->BulkState = 0;
    return grid->WriteCell(row, col, text);
  }
  static std::string Image(const std::vector<TTeherRec>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(TTeherRec));
  }
};

}  // namespace

TEST_F(FelVonTeherTblTest, OneRowPerPointWithTheValuesThePiecesTakeThere) {
  OpenCase(1);
  EXPECT_EQ(grid->ColumnCount(), 13);
  EXPECT_EQ(grid->KeyColumns, 2);
  EXPECT_EQ(grid->LayoutNo, 115);
  EXPECT_EQ(grid->DataRowCount(), 5);
  EXPECT_TRUE(grid->InnerColumnsShown());
  // Line load 2 rises over 0.6 m of 2.6 m to its inner point: pz there is
  // -1 + (-3 + 1) x 0.6 / 2.6 = -1.4615.
  const struct {
    int32_t row, col;
    std::string text;
  } cells[] = {
      {1, 0, "1"},         {1, 1, "Globalis"},   {1, 4, "-2.00"},      {1, 5, "0"},          {1, 8, kInvalidCell},
      {1, 10, "0.200"},    {1, 11, "0.500"},     {2, 0, ""},           {2, 1, ""},           {2, 4, "-4.00"},
      {2, 10, "1.800"},    {3, 0, "2"},          {3, 4, "-1.00"},      {3, 9, kInvalidCell}, {4, 0, ""},
      {4, 2, kInvalidCell}, {4, 4, kInvalidCell}, {4, 5, kInvalidCell}, {4, 8, "-1.46"},     {4, 9, "0"},
      {4, 11, "0.800"},    {5, 4, "-3.00"},      {5, 8, kInvalidCell}, {5, 10, "2.500"},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(c.row, c.col), c.text) << c.row << "," << c.col;
  EXPECT_NEAR(grid->ReadCellValue(4, 8), -1 - 2 * 0.6 / 2.6, 1e-6);
  EXPECT_DOUBLE_EQ(grid->ReadCellValue(5, 10), 2.5);
  EXPECT_DOUBLE_EQ(grid->ReadCellValue(4, 4), 0.0);
  EXPECT_EQ(grid->RowToEntity(4), 2);
  std::string status;
  ASSERT_TRUE(grid->GetStatusText(status, 1, 4));
  EXPECT_EQ(status, "1 VonalTeher, Fz");
  ASSERT_TRUE(grid->GetStatusText(status, 4, 11));
  EXPECT_EQ(status, "2 VonalTeher, Y");
  ASSERT_TRUE(grid->GetStatusText(status, 3, 1));
  EXPECT_EQ(status, "2 VonalTeher, Irany");
}

TEST_F(FelVonTeherTblTest, InnerPointColumnsShowOnlyWhileALineLoadHasAnInnerPoint) {
  OpenCase(2);
  EXPECT_EQ(grid->DataRowCount(), 2);
  EXPECT_FALSE(grid->InnerColumnsShown());
  LineLoad(2, {{12345.2, 0.2, 0}, {12345.2, 0.8, 0}, {12345.8, 0.8, 0}}, -2, -2);
  grid->RefreshRows();
  EXPECT_EQ(grid->DataRowCount(), 5);
  EXPECT_TRUE(grid->InnerColumnsShown());
  for (int32_t row : {1, 2, 3, 5}) EXPECT_EQ(Cell(row, 8), kInvalidCell) << row;
  EXPECT_EQ(Cell(4, 8), "-2.00");
  EXPECT_EQ(Cell(4, 4), kInvalidCell);
}

TEST_F(FelVonTeherTblTest, AnEndValueLaysTheWholeLineLoadAgainUnderItsNumber) {
  OpenCase(1);
  const std::string second = Image(Pieces(2));
  EXPECT_EQ(Type(1, 4, "-6"), gfCell);
  EXPECT_TRUE(ErrorBoxes().empty()) << ErrorBoxes().front();
  EXPECT_TRUE(grid->Modified);
  ASSERT_EQ(db.Loads().Polygons().Count(), 3);
  EXPECT_FLOAT_EQ(LoadSingle(PolygonTemplate(1), 25), -6);
  EXPECT_FLOAT_EQ(LoadSingle(PolygonTemplate(1), 29), -4);
  // From -6 at x 0.2 to -4 at x 1.8: -5 where D1 meets D2.
  const std::vector<TTeherRec> pieces = Pieces(1);
  ASSERT_EQ(pieces.size(), 2u);
  const struct {
    int64_t entity;
    float start, end;
  } expected[] = {{D1, -6, -5}, {D2, -5, -4}};
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(Copied(pieces[k].Kind), kDomainLinePiece);
    EXPECT_EQ(Copied(pieces[k].Entity), expected[k].entity);
    EXPECT_FLOAT_EQ(LoadSingle(pieces[k], 25), expected[k].start);
    EXPECT_FLOAT_EQ(LoadSingle(pieces[k], 29), expected[k].end);
  }
  // The other line load and the row layout stay.
  EXPECT_EQ(Image(Pieces(2)), second);
  EXPECT_EQ(Cell(1, 4), "-6.00");
  EXPECT_EQ(Cell(1, 0), "1");
  EXPECT_EQ(Cell(3, 0), "2");
  EXPECT_TRUE(fixture::Inconsistency(db).empty()) << fixture::Inconsistency(db);
}

TEST_F(FelVonTeherTblTest, AMovedPointTakesTheLineLoadOntoAFreeElementAndBack) {
  OpenCase(1);
  EXPECT_EQ(Type(2, 10, "2.5"), gfCell);
  EXPECT_EQ(Copied(PolygonPoints(1)[1].x), 2.5);
  std::vector<TTeherRec> pieces = Pieces(1);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(Copied(pieces[2].Kind), kSurfaceLinePiece);
  EXPECT_EQ(Copied(pieces[2].Entity), S1);
  EXPECT_EQ(Cell(2, 10), "2.500");
  EXPECT_EQ(Type(2, 10, "1.5"), gfCell);
  pieces = Pieces(1);
  ASSERT_EQ(pieces.size(), 2u);
  for (const TTeherRec& r : pieces) EXPECT_EQ(Copied(r.Kind), kDomainLinePiece);
  EXPECT_EQ(db.Loads().Polygons().Count(), 3);
  EXPECT_TRUE(fixture::Inconsistency(db).empty()) << fixture::Inconsistency(db);
}

TEST_F(FelVonTeherTblTest, ARefusedEditKeepsTheOldLineLoad) {
  OpenCase(1);
  const std::string before = fixture::TablesImage(db);
  const struct {
    int32_t row, col;
    std::string text, box;
  } refusals[] = {
      // px lies in the plane of the plates.
      {1, 2, "5", ProgramText(5460)},
      // The first point onto the membrane, which takes no pz.
      {1, 10, "3.5", ProgramText(5457)},
      // Out of the line load's plane.
      {2, 12, "1", "Ervenytelen pont"},
      {1, 11, "abc", ProgramText(2411) + "|" + ProgramText(2412)},
  };
  for (const auto& r : refusals) {
    ErrorBoxes().clear();
    EXPECT_EQ(Type(r.row, r.col, r.text), gfRefused) << r.text;
    ASSERT_EQ(ErrorBoxes().size(), 1u) << r.text;
    EXPECT_EQ(ErrorBoxes()[0], r.box);
    EXPECT_EQ(fixture::TablesImage(db), before) << r.text;
  }
  EXPECT_EQ(grid->LoadMessage, "");
  // Columns that are not edited, and the inner-point values.
  for (int32_t col : {0, 1, 6, 9}) EXPECT_EQ(Type(4, col, "1"), gfRefused) << col;
  EXPECT_EQ(grid->WriteCellValue(1, 8, 1), gfRefused);
  // An end value on an inner point is an invalid cell: taken, nothing stored.
  EXPECT_EQ(Type(4, 4, "-9"), gfCell);
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_FALSE(grid->Modified);
}

TEST_F(FelVonTeherTblTest, AFarPointKeepsEveryDigitItWasTyped) {
  OpenCase(2);
  ASSERT_NE(double(float(12345.678)), 12345.678);
  EXPECT_EQ(Type(2, 10, "12345.678"), gfCell);
  EXPECT_EQ(Copied(PolygonPoints(3)[1].x), 12345.678);
  const std::vector<TTeherRec> pieces = Pieces(3);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(Copied(LoadPoint(pieces[0], line_piece::kEnd).x), 12345.678);
  EXPECT_EQ(Cell(2, 10), "12345.678");
  EXPECT_EQ(grid->WriteCellValue(1, 11, 0.123456789), gfCell);
  EXPECT_EQ(Copied(PolygonPoints(3)[0].y), 0.123456789);
}

TEST_F(FelVonTeherTblTest, ALineDrawnTheOtherWayKeepsItsOwnStart) {
  // From (1.8, 0.5) back to (0.2, 0.5): pz -2 at x 1.8, -4 at x 0.2.
  ASSERT_EQ(LineLoad(2, {{1.8, 0.5, 0}, {0.2, 0.5, 0}}, -2, -4), 4);
  OpenCase(2);
  ASSERT_EQ(grid->DataRowCount(), 4);
  EXPECT_EQ(Cell(3, 10), "1.800");
  EXPECT_EQ(Cell(3, 4), "-2.00");
  EXPECT_EQ(Cell(4, 4), "-4.00");
  // The end value at x 0.2 becomes -8: -5 where the domains meet.
  EXPECT_EQ(Type(4, 4, "-8"), gfCell);
  const std::vector<TTeherRec> pieces = Pieces(4);
  ASSERT_EQ(pieces.size(), 2u);
  const struct {
    int64_t entity;
    float start, end;
  } expected[] = {{D2, -2, -5}, {D1, -5, -8}};
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(Copied(pieces[k].Entity), expected[k].entity);
    EXPECT_FLOAT_EQ(LoadSingle(pieces[k], 25), expected[k].start);
    EXPECT_FLOAT_EQ(LoadSingle(pieces[k], 29), expected[k].end);
  }
  EXPECT_EQ(Cell(3, 4), "-2.00");
  EXPECT_EQ(Cell(4, 4), "-8.00");
}

TEST_F(FelVonTeherTblTest, DeletingRowsDeletesEachLineLoadOnce) {
  OpenCase(1);
  const std::string second = Image(Pieces(2));
  const std::vector<TVector3> points = PolygonPoints(2);
  // Both rows of line load 1: it goes once, and line load 2 becomes 1.
  grid->DeleteRows(1, 2);
  EXPECT_TRUE(grid->Modified);
  ASSERT_EQ(db.Loads().Polygons().Count(), 2);
  EXPECT_EQ(PolygonPoints(1).size(), points.size());
  std::vector<TTeherRec> renumbered = Pieces(1);
  for (TTeherRec& r : renumbered) SetLoadInt(r, line_piece::kPolygon, 2);
  EXPECT_EQ(Image(renumbered), second);
  EXPECT_EQ(grid->DataRowCount(), 3);
  EXPECT_EQ(Cell(1, 0), "1");
  // Two rows of the one left: the case has no line load any more.
  grid->DeleteRows(1, 2);
  EXPECT_EQ(db.Loads().Polygons().Count(), 1);
  EXPECT_TRUE(Pieces(1).size() == 1u && Pieces(1)[0].Case == 2);
  EXPECT_EQ(grid->Mode(), 2);
  EXPECT_TRUE(fixture::Inconsistency(db).empty()) << fixture::Inconsistency(db);
}

TEST_F(FelVonTeherTblTest, APasteChecksEachCellWithoutStoringAndWritesInItsWritingPass) {
  OpenCase(1);
  const std::string before = fixture::TablesImage(db);
  // The check passes (2 existing rows, 3 new rows) store nothing and show no box.
  for (uint8_t state : {uint8_t(2), uint8_t(3)}) {
    grid->BulkState = state;
    EXPECT_EQ(grid->WriteCell(1, 4, "-7"), gfCell);
    EXPECT_EQ(grid->WriteCell(1, 2, "5"), gfRefused);
    EXPECT_EQ(grid->WriteCell(2, 12, "1"), gfRefused);
    EXPECT_EQ(grid->WriteCellValue(1, 4, -7), gfCell);
  }
  // A paste as new rows stores nothing in its writing pass either.
  grid->BulkState = 5;
  EXPECT_EQ(grid->WriteCell(1, 4, "-7"), gfCell);
  EXPECT_TRUE(ErrorBoxes().empty());
  EXPECT_EQ(fixture::TablesImage(db), before);
  // The writing pass over existing rows stores.
  grid->BulkState = 4;
  EXPECT_EQ(grid->WriteCellValue(1, 4, -7), gfCell);
  EXPECT_FLOAT_EQ(LoadSingle(PolygonTemplate(1), 25), -7);
  grid->BulkState = 0;
}
