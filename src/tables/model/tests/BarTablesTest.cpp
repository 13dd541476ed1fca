// The truss and beam tables over a small model: rows and their texts, the
// release columns read in the element's own direction, what a write may
// change (numbers of materials and sections that exist, references that can
// fix the local axes, the truss force limit's floor, no zero stiffness),
// checking passes and copies that write nothing, deleting rows that leaves
// the lines, the end releases dialog that keeps the limit moments, a section
// changed in the table that changes an analysed cantilever as the closed
// form says, and the dBase export read back by another program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "analysis/tests/FrameModels.h"
#include "edit/elements/frmCsuklok.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/Clipbrd.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/KvEredmFile.h"
#include "ui/controls/LabelMertek.h"
#include "tables/model/BarTables.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/ElementTableFixture.h"

namespace {

// Runs a command line; its standard output and error together, and the
// exit status.
// The end releases dialog answered by the test: it may change the codes,
// the stiffness and the limit moments, and builds the blocks as the dialog
// does (kinds from the codes, stiffness of semi-rigid rotations, no limit).
class TTestBeamGrid : public TRudGrid {
 public:
  using TRudGrid::TRudGrid;
  // The answer the test gives: false stands for Cancel, which returns before any block is built.
  bool ok = true;
  // Empty means the code passed in is kept. A replacement needs six characters, because the block
  // loop reads positions 0 to 5 of each code.
  std::string newStart, newEnd;
  int shown = 0;
  std::string givenStart, givenEnd;
  // Order as the dialog gets them: start y, start z, end y, end z, so index 2 is the end's
  // rotation about y.
  double givenLimits[4] = {};

 protected:
  bool EditReleases(std::string& startCode, std::string& endCode, double (&stiffness)[4], double (&limits)[4],
                    TEndReleaseRec (&startBlock)[6], TEndReleaseRec (&endBlock)[6]) override {
    ++shown;
    givenStart = startCode;
    givenEnd = endCode;
    // Recorded before the answer is looked at, so a cancelled dialog also leaves what it was given
    // for the test to compare.
    std::copy(std::begin(limits), std::end(limits), givenLimits);
    if (!ok) return false;
    if (!newStart.empty()) startCode = newStart;
    if (!newEnd.empty()) endCode = newEnd;
    TEndReleaseRec* blocks[2] = {startBlock, endBlock};
    const std::string* codes[2] = {&startCode, &endCode};
    // The codes are read after the replacements above, so a block matches its code whether the
    // test changed it or not.
    for (int e = 0; e < 2; ++e)
      for (int k = 0; k < 6; ++k) {
        const char c = (*codes[e])[size_t(k)];
        // The limit is left at 0 on purpose: the caller has to put the element's own limit moments
        // back, and a nonzero value here would hide a failure to do so.
        blocks[e][k] = TEndReleaseRec{uint8_t(c == 'X' ? 1 : c == 'F' ? 2 : 0), 0, 0};
        // Maps end and rotation onto the four stiffness values: entries 4 and 5 of the start take
        // 0 and 1, those of the end take 2 and 3. An 'F' may therefore stand only at the last two
        // positions of a code.
        if (c == 'F') blocks[e][k].Stiffness = stiffness[e * 2 + (k - 4)];
      }
    return true;
  }
};

// Nodes 1..4 at x = 0, 1, 2, 3 m; lines 1 (1-2) and 2 (2-3) trusses, 3 (1-2),
// 4 (2-3) and 5 (3-4) beams; two materials, two sections; references: 1 a
// point above the bars, 2 a vertical vector, 3 a point on the bars' axis.
class BarTablesTest : public ElementTableFixture {
 protected:

  void SetUp() override {
    ElementTableFixture::SetUp();
    // Cells then show stored numbers unscaled, so a stiffness of 500 is expected as "500.000".
    ShowBaseUnits({5, 18, 23, 31});
    for (int i = 0; i < 4; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    for (int k = 1; k <= 2; ++k) {
      TMaterialRec m{};
      m.Name.Set("M" + std::to_string(k));
      m.Ex = 2e8;
      db.Materials().AddMaterial(m);
      TSzelvenyRec s{};
      s.Name.Set("S" + std::to_string(k));
      s.A = 0.01;
      db.Sections().AddSection(s);
    }
    const uint8_t kinds[5] = {lkTruss, lkTruss, lkBeam, lkBeam, lkBeam};
    const int32_t ends[5][2] = {{1, 2}, {2, 3}, {1, 2}, {2, 3}, {3, 4}};
    for (int k = 0; k < 5; ++k) {
      const int64_t l = fixture::AddLine(db, ends[k][0], ends[k][1], kinds[k], 1);
      TLineAttrRec a = db.Lines().Attr(l);
      a.Section = 1;
      a.Direction = 1;
      db.Lines().PutAttr(l, a);
    }
    TReferenceRec r{};
    r.Kind = rkPoint;
    r.P1 = {0, 0, 10};
    db.References().AddReference(r);
    r.Kind = rkVector;
    // The record is reused, so the point's coordinates are cleared before it becomes a vector.
    r.P1 = {0, 0, 0};
    r.P2 = {0, 0, 1};
    db.References().AddReference(r);
    r.Kind = rkPoint;
    r.P1 = {5, 0, 0};
    db.References().AddReference(r);
    db.Lines().RenumberElements();
    ShowForm(900, 300);
  }
  // Grid columns are searched for the one that carries the logical column, since cells are read
  // and written by logical number but the cursor moves by grid position. Without a match the
  // cursor stays where it was.
  static void MakeCurrent(TTmrDrawGrid& g, int32_t row, int32_t logicalColumn) {
    for (int32_t c = g.FixedCols(); c < g.ColCount(); ++c)
      if (g.LogicalColumn(c) == logicalColumn) g.MoveToCell(row, c, true);
  }
  TLineAttrRec Attr(int64_t l) const { return db.Lines().Attr(l); }
  // Writes one stored end of a line directly, past the table. The stiffness goes to the 'F'
  // entries alone, while the limit goes to all six, released ones included, so a test can see that
  // the table hides a limit on a released entry. The end index is the stored one, whatever the
  // element's direction.
  void SetBlock(int64_t l, int end, const char* code, double stiffness = 0, double limit = 0) {
    TLineAttrRec a = Attr(l);
    for (int k = 0; k < 6; ++k) {
      const char c = code[k];
      a.Beam.Ends[end][k] = TEndReleaseRec{uint8_t(c == 'X' ? 1 : c == 'F' ? 2 : 0), c == 'F' ? stiffness : 0, limit};
    }
    db.Lines().PutAttr(l, a);
  }
};

}  // namespace

TEST_F(BarTablesTest, EachTableListsItsElementsWithTitlesAndNodeImages) {
  auto trusses = Open<TRacsGrid>();
  auto beams = Open<TRudGrid>();
  // The row store holds line numbers, not element numbers, which is why the beams start at 3.
  EXPECT_EQ(Rows(*trusses), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Rows(*beams), (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(trusses->ColumnCount(), 10);
  EXPECT_EQ(beams->ColumnCount(), 18);
  EXPECT_EQ(trusses->TablaTipus(), ttTorolheto);
  std::string title;
  beams->GetRowTitle(2, title);
  EXPECT_EQ(title, "Beam 2");
  trusses->GetRowTitle(1, title);
  EXPECT_EQ(title, "Truss 1");
  // The second node carries the image of the start end.
  const std::string mark(kCellCodeMarkUtf8);
  EXPECT_EQ(Cell(*beams, 1, 2), "2" + mark + "10");
  TLineAttrRec a = Attr(3);
  // Turning the element changes the image number after the mark from 10 to 12. The node columns
  // keep the line's own order, so the first node still reads 1.
  a.Direction = 2;
  db.Lines().PutAttr(3, a);
  EXPECT_EQ(Cell(*beams, 1, 2), "2" + mark + "12");
  EXPECT_EQ(Cell(*beams, 1, 1), "1");
  EXPECT_EQ(Cell(*beams, 1, 3), "1.000");
  EXPECT_EQ(Cell(*beams, 1, 7), "Auto");
  a.ZReference = 2;
  db.Lines().PutAttr(3, a);
  EXPECT_EQ(Cell(*beams, 1, 7), "R2" + mark + "4");
  EXPECT_EQ(Cell(*trusses, 1, 9), "<invalid>") << "a linear truss has no limit";
  // A row past the store shows nothing.
  EXPECT_EQ(Cell(*beams, 9, 5), "");
}

TEST_F(BarTablesTest, ATableReadBeforeItsColumnsAreMadeShowsCodes) {
  TRudGrid beams(nullptr, &db);
  SetBlock(3, 0, "00000X");
  EXPECT_EQ(Cell(beams, 3, 8), "000001");
}

TEST_F(BarTablesTest, ReleaseColumnsShowPresetNamesCodesAndTheCopiedCode) {
  auto beams = Open<TRudGrid>();
  // Keeps the cursor away from row 1, because the current cell of a code without a preset name
  // shows a different text than the others.
  MakeCurrent(*beams, 3, 0);
  const struct {
    // In the shown code each entry that is not rigid becomes a 1, so 'F' and 'X' read alike:
    // "0000XF" gives "Hinge yz" and "000011". "X00000" has no preset name and shows its digits
    // even when it is not copied.
    const char* block;
    const char* shown;   // not the current cell
    const char* copied;  // copy, export, passes of a paste
  } cases[] = {
      {"000000", "Rigid", "000000"},     {"00000X", "Hinge z", "000001"}, {"0000X0", "Hinge y", "000010"},
      {"0000XF", "Hinge yz", "000011"},  {"000XXX", "Hinge xyz", "000111"}, {"0X0000", "Slide y", "010000"},
      {"00X000", "Slide z", "001000"},   {"X00000", "100000", "100000"},   {"0000F0", "Hinge y", "000010"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    SetBlock(3, 0, c.block, 100);
    EXPECT_EQ(Cell(*beams, 1, 8), c.shown);
    // State 1 asks for the text as copied, where codes replace the names. It has to go back to 0
    // before the next block, or the first check of that round would read a code.
    beams->BulkState = 1;
    EXPECT_EQ(Cell(*beams, 1, 8), c.copied);
    beams->BulkState = 0;
  }
  // The current cell of another code shows the name of the other releases.
  SetBlock(3, 0, "X00000");
  MakeCurrent(*beams, 1, 8);
  EXPECT_EQ(Cell(*beams, 1, 8), "Other");
}

TEST_F(BarTablesTest, TheSecondStartEndTurnsTheReleaseColumnsOver) {
  // Columns 10 to 13 hold the stiffness and 14 to 17 the limit moments, each group in the order
  // start y, start z, end y, end z. The blocks differ in kind, stiffness and limit so that any
  // mix-up of ends or axes shows.
  auto beams = Open<TRudGrid>();
  SetBlock(3, 0, "00000F", 500, 7);  // the first stored node
  SetBlock(3, 1, "0000X0", 0, 9);    // the second
  EXPECT_EQ(Cell(*beams, 1, 8), "Hinge z");
  EXPECT_EQ(Cell(*beams, 1, 9), "Hinge y");
  EXPECT_EQ(Cell(*beams, 1, 11), "500.000");
  EXPECT_EQ(Cell(*beams, 1, 10), "<invalid>") << "a rigid entry has no stiffness";
  EXPECT_EQ(Cell(*beams, 1, 16), "<invalid>") << "a released entry has no limit moment";
  EXPECT_EQ(Cell(*beams, 1, 15), "7.000");

  // The whole row is reported as changed, because the release, stiffness and limit columns all
  // read from the other end afterwards. The stored blocks stay in place: the 500 moves from column
  // 11 to 13 and the limit 7 from 15 to 17.
  EXPECT_EQ(beams->WriteCell(1, 4, "No"), gfRow);
  EXPECT_EQ(Attr(3).Direction, 2);
  EXPECT_EQ(Cell(*beams, 1, 8), "Hinge y") << "the former end block is now the start";
  EXPECT_EQ(Cell(*beams, 1, 9), "Hinge z");
  EXPECT_EQ(Cell(*beams, 1, 13), "500.000");
  EXPECT_DOUBLE_EQ(beams->ReadCellValue(1, 17), 7);
  EXPECT_EQ(Cell(*beams, 1, 2), "2" + std::string(kCellCodeMarkUtf8) + "12");
  // Direction is already 2, so nothing in the row needs to be redrawn and the result is the one
  // for a single cell.
  EXPECT_EQ(beams->WriteCell(1, 4, "no"), gfCell) << "unchanged, compared without regard to case";
  EXPECT_EQ(beams->WriteCell(1, 4, "maybe"), gfRefused);
  EXPECT_TRUE(beams->Modified);
}

TEST_F(BarTablesTest, MaterialAndSectionNumbersMustExist) {
  auto beams = Open<TRudGrid>();
  const struct {
    int32_t col;
    // "2|2 M2" has the form of a list entry: the number before the bar is what counts. With two
    // materials and two sections in the model, 3 is the first number that does not exist.
    const char* text;
    TGridFrissites result;
    int32_t stored;
    bool box;
  } cases[] = {
      {5, "2", gfCell, 2, false},       {5, "2|2 M2", gfCell, 2, false}, {5, "3", gfRefused, 1, true},
      {5, "0", gfRefused, 1, true},     {5, "-1", gfRefused, 1, true},   {5, "x", gfRefused, 1, true},
      {6, "2", gfCell, 2, false},       {6, "3", gfRefused, 1, true},    {6, "0", gfRefused, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.col) + " " + c.text);
    TLineAttrRec a = Attr(4);
    // Both numbers start at 1 in every round, so a stored 2 proves the write and a stored 1 proves
    // the refusal.
    a.Material = a.Section = 1;
    db.Lines().PutAttr(4, a);
    ElementTableBoxes().clear();
    EXPECT_EQ(beams->WriteCell(2, c.col, c.text), c.result);
    EXPECT_EQ(c.col == 5 ? Attr(4).Material : Attr(4).Section, c.stored);
    EXPECT_EQ(!ElementTableBoxes().empty(), c.box);
  }
  std::string info;
  ASSERT_TRUE(beams->GetStatusText(info, 1, 5));
  EXPECT_EQ(info, "Beam 1, Material = M1");
  TLineAttrRec a = Attr(3);
  // An element without a material still has a status text, with an empty name after the equals
  // sign. Length, in column 3, has no text of this kind.
  a.Material = 0;
  db.Lines().PutAttr(3, a);
  ASSERT_TRUE(beams->GetStatusText(info, 1, 5));
  EXPECT_EQ(info, "Beam 1, Material = ");
  ASSERT_TRUE(beams->GetStatusText(info, 1, 6));
  EXPECT_EQ(info, "Beam 1, Cross-section = S1");
  EXPECT_FALSE(beams->GetStatusText(info, 1, 3));
}

TEST_F(BarTablesTest, ReferencesAreTakenOnlyWhenTheyFixTheLocalAxes) {
  auto beams = Open<TRudGrid>();
  EXPECT_EQ(beams->WriteCell(1, 7, "R2"), gfCell);
  EXPECT_EQ(Attr(3).ZReference, 2);
  // The letter may be in either case; the number after it is the reference's own.
  EXPECT_EQ(beams->WriteCell(1, 7, "r1"), gfCell);
  EXPECT_EQ(Attr(3).ZReference, 1);
  // A point on the element's axis cannot fix its local z axis.
  ElementTableBoxes().clear();
  // R3 is the point (5,0,0) and the beam runs along x from 0 to 1. The direction to the point is
  // parallel to the bar, so no plane is defined. R1 at (0,0,10) lies off the axis and passes.
  EXPECT_EQ(beams->WriteCell(1, 7, "R3"), gfRefused);
  EXPECT_EQ(Attr(3).ZReference, 1);
  ASSERT_EQ(ElementTableBoxes().size(), 1u);
  EXPECT_NE(ElementTableBoxes()[0].find("R3"), std::string::npos) << ElementTableBoxes()[0];
  // Three references exist, so R9 fails on its number before any geometry matters.
  EXPECT_EQ(beams->WriteCell(1, 7, "R9"), gfRefused) << "no such item";
  EXPECT_EQ(beams->WriteCell(1, 7, "Auto"), gfCell);
  EXPECT_EQ(Attr(3).ZReference, 0);
}

TEST_F(BarTablesTest, TrussForceLimitHasAFloorAndOnlyNonlinearTrussesHaveOne) {
  auto trusses = Open<TRacsGrid>();
  // The floor is 0.01. A change of behaviour raises a small positive limit to it (0.004 becomes
  // 0.01) but keeps an exact 0, whereas a typed limit below the floor, -3 included, ends at 0.01.
  // A limit typed on a linear truss is accepted without being stored, so a block pasted over mixed
  // trusses is not refused for it.
  const struct {
    uint8_t behaviour;
    double limit;
    int32_t col;
    const char* text;
    TGridFrissites result;
    uint8_t behaviourAfter;
    double limitAfter;
  } cases[] = {
      {0, 0, 8, "Tension", gfRow, 1, 0},             // a limit of 0 stays 0
      {0, 0, 8, "Compression", gfRow, 2, 0},
      {0, 0.004, 8, "tension", gfRow, 1, 0.01},      // raised to the floor
      {1, 5, 8, "Linear", gfRow, 0, 0},              // back to linear: no limit
      {1, 5, 8, "Compression", gfRow, 2, 5},
      {1, 5, 8, "Nonsense", gfRefused, 1, 5},
      {1, 5, 9, "0.005", gfCell, 1, 0.01},
      {1, 5, 9, "-3", gfCell, 1, 0.01},
      {2, 5, 9, "12.5", gfCell, 2, 12.5},
      {0, 0, 9, "12.5", gfCell, 0, 0},               // a linear truss takes none
      {1, 5, 9, "abc", gfRefused, 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.col));
    TLineAttrRec a = Attr(1);
    a.Truss.Behaviour = c.behaviour;
    a.Truss.LimitForce = c.limit;
    db.Lines().PutAttr(1, a);
    EXPECT_EQ(trusses->WriteCell(1, c.col, c.text), c.result);
    EXPECT_EQ(Attr(1).Truss.Behaviour, c.behaviourAfter);
    EXPECT_DOUBLE_EQ(Attr(1).Truss.LimitForce, c.limitAfter);
  }
  TLineAttrRec a = Attr(1);
  a.Truss.Behaviour = 1;
  a.Truss.LimitForce = 5;
  db.Lines().PutAttr(1, a);
  // A value written as a number meets the same floor as typed text.
  EXPECT_EQ(trusses->WriteCellValue(1, 9, 0.001), gfCell);
  EXPECT_DOUBLE_EQ(Attr(1).Truss.LimitForce, 0.01);
  EXPECT_EQ(Cell(*trusses, 1, 8), "Tension");
  EXPECT_EQ(Cell(*trusses, 1, 9), "0.010");
}

TEST_F(BarTablesTest, StiffnessAndLimitMomentsByReleaseKind) {
  auto beams = Open<TRudGrid>();
  // Entry 4 is semi-rigid and entry 5 released at the start, and the end is rigid, so the three
  // kinds are at hand. The steps below build on each other and cannot be reordered freely.
  SetBlock(3, 0, "0000FX", 100, 0);
  ElementTableBoxes().clear();
  // Typed text and values treat zero differently: typed, it is refused with a message and the 100
  // stays; as a value, further down, it turns the entry into a release.
  EXPECT_EQ(beams->WriteCell(1, 10, "0"), gfRefused) << "a typed zero stiffness";
  EXPECT_EQ(ElementTableBoxes().size(), 1u);
  EXPECT_DOUBLE_EQ(Attr(3).Beam.Ends[0][4].Stiffness, 100);
  EXPECT_EQ(beams->WriteCell(1, 10, "250"), gfCell);
  EXPECT_DOUBLE_EQ(Attr(3).Beam.Ends[0][4].Stiffness, 250);
  // A released rotation given a stiffness becomes semi-rigid.
  EXPECT_EQ(beams->WriteCell(1, 11, "40"), gfCell);
  EXPECT_EQ(Attr(3).Beam.Ends[0][5].Connection, 2);
  EXPECT_DOUBLE_EQ(Attr(3).Beam.Ends[0][5].Stiffness, 40);
  // Values of the own clipboard format: zero releases a semi-rigid entry,
  // a rigid entry takes none, a released one no limit moment.
  EXPECT_EQ(beams->WriteCellValue(1, 10, 0), gfCell);
  EXPECT_EQ(Attr(3).Beam.Ends[0][4].Connection, 1);
  // The value is accepted but has no effect: the end's entry stays rigid with stiffness 0.
  EXPECT_EQ(beams->WriteCellValue(1, 12, 30), gfCell);
  EXPECT_EQ(Attr(3).Beam.Ends[1][4].Connection, 0);
  EXPECT_DOUBLE_EQ(Attr(3).Beam.Ends[1][4].Stiffness, 0);
  // This entry was semi-rigid until the zero above released it, which is why the 8 is not kept.
  // The same value on the rigid end entry in column 16 is stored.
  EXPECT_EQ(beams->WriteCellValue(1, 14, 8), gfCell);
  EXPECT_DOUBLE_EQ(Attr(3).Beam.Ends[0][4].LimitMoment, 0);
  EXPECT_EQ(beams->WriteCellValue(1, 16, 8), gfCell);
  EXPECT_DOUBLE_EQ(Attr(3).Beam.Ends[1][4].LimitMoment, 8);
  // Limit moments may be negative; they have no floor like that of the truss limit force.
  EXPECT_EQ(beams->WriteCell(1, 17, "-6.5"), gfCell);
  EXPECT_DOUBLE_EQ(Attr(3).Beam.Ends[1][5].LimitMoment, -6.5);
  EXPECT_EQ(Cell(*beams, 1, 17), "-6.500");
  EXPECT_EQ(Cell(*beams, 1, 14), "<invalid>");
}

// States 1, 2, 3 and 5 run the tests of a write and return its result, gfRow included, without
// touching the model; 4 is the state that stores.
TEST_F(BarTablesTest, CopiesAndCheckingPassesWriteNothing) {
  auto beams = Open<TRudGrid>();
  auto trusses = Open<TRacsGrid>();
  const std::string before = fixture::TablesImage(db);
  for (uint8_t origin : {1, 2, 3, 5}) {
    SCOPED_TRACE(int(origin));
    beams->BulkState = trusses->BulkState = origin;
    EXPECT_EQ(beams->WriteCell(1, 5, "2"), gfCell);
    EXPECT_EQ(beams->WriteCell(1, 4, "No"), gfRow);
    EXPECT_EQ(beams->WriteCell(1, 10, "5"), gfCell);
    EXPECT_EQ(beams->WriteCell(1, 7, "R2"), gfCell);
    EXPECT_EQ(beams->WriteCellValue(1, 16, 3), gfCell);
    EXPECT_EQ(trusses->WriteCell(1, 8, "Tension"), gfRow);
    EXPECT_EQ(beams->WriteCell(1, 5, "7"), gfRefused) << "a checking pass still refuses";
    // Both grids return to 0 between rounds, so each state is entered afresh.
    beams->BulkState = trusses->BulkState = 0;
  }
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_FALSE(beams->Modified);
  beams->BulkState = 4;
  EXPECT_EQ(beams->WriteCell(1, 5, "2"), gfCell);
  beams->BulkState = 0;
  EXPECT_EQ(Attr(3).Material, 2) << "the writing pass writes";
}

// A paste whose last cell is refused leaves the model as it was, byte for byte.
TEST_F(BarTablesTest, APasteRefusedAtItsLastCellChangesNothing) {
  auto beams = Open<TRudGrid>();
  beams->Rebuild();
  const std::string before = fixture::TablesImage(db);
  // Stays -1 if the column is not on the grid, and the assertion below then stops the test before
  // a paste into the wrong place.
  int32_t matCol = -1;
  for (int32_t c = beams->FixedCols(); c < beams->ColCount(); ++c)
    if (beams->LogicalColumn(c) == 5) matCol = c;
  ASSERT_GT(matCol, 0);
  // Material and section for three beams. Every cell is valid but the last, section 9 of two, so a
  // paste that wrote while it checked would already have changed five cells.
  Clipboard()->SetAsText("2\t2\r\n2\t2\r\n2\t9");
  beams->MoveToCell(1, matCol, true);
  // The rectangle is given as left, top, right, bottom: two columns wide and three rows high, the
  // size of the pasted block.
  beams->SetSelection(TGridRect{matCol, 1, matCol + 1, 3});
  EXPECT_FALSE(beams->PasteFromClipboard());
  EXPECT_EQ(fixture::TablesImage(db), before);
  // A refused paste must also leave the checking state, or later edits would be tested and never
  // stored.
  EXPECT_EQ(beams->BulkState, 0);
  Clipboard()->SetAsText("2\t2\r\n2\t2\r\n2\t1");
  beams->SetSelection(TGridRect{matCol, 1, matCol + 1, 3});
  EXPECT_TRUE(beams->PasteFromClipboard());
  for (int64_t l : {3, 4, 5}) EXPECT_EQ(Attr(l).Material, 2) << l;
  // The last row's 1 shows that the second column came from its own text and not from the row
  // above.
  EXPECT_EQ(Attr(5).Section, 1);
}

TEST_F(BarTablesTest, DeletedRowsLeavePlainLinesThatTheTableNoLongerLists) {
  auto trusses = Open<TRacsGrid>();
  int deleted = 0;
  trusses->OnRecordsDeleted = [&](TObject*) { ++deleted; };
  const int64_t lines = db.Lines().Count();
  db.Lines().SetFlag(5, kFlagsSelected, true);
  int32_t count = 2;
  // The count is passed by reference, so it needs a variable of its own.
  trusses->DeleteRowData(1, count);
  EXPECT_EQ(db.Lines().Count(), lines);
  EXPECT_EQ(db.Lines().GetKind(1), lkPlain);
  EXPECT_EQ(db.Lines().GetKind(2), lkPlain);
  EXPECT_EQ(db.Lines().GetKind(3), lkBeam);
  EXPECT_TRUE(db.Lines().HasFlag(5, kFlagsSelected)) << "the selection is kept";
  EXPECT_FALSE(db.Lines().HasFlag(1, kFlagsSelected));
  // Two rows go in one call, and the event is raised once for both.
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(trusses->Modified);
  EXPECT_TRUE(IsLayoutDirty(10));
  // The row list is checked after this step, which follows the deletion of the data.
  trusses->RowsDeleted();
  EXPECT_TRUE(Rows(*trusses).empty());
  EXPECT_EQ(db.Nodes().Count(), 4);
}

// The releases dialog builds blocks without limit moments; a change of a
// release keeps the limit moments the element had.
TEST_F(BarTablesTest, TheReleasesDialogKeepsTheLimitMoments) {
  auto beams = Open<TTestBeamGrid>();
  SetBlock(3, 0, "0000F0", 300, 12);
  SetBlock(3, 1, "000000", 0, 4);
  MakeCurrent(*beams, 1, 8);
  std::string text;
  // Cancelled, the call returns false and yet fills in the text, with the current name of the
  // cell's end.
  beams->ok = false;
  EXPECT_FALSE(beams->CellDialog(text));
  EXPECT_EQ(beams->givenStart, "0000F0");
  EXPECT_EQ(beams->givenEnd, "000000");
  // Index 0 is the start's rotation about y and index 2 the end's, taken from the 12 and the 4 set
  // above.
  EXPECT_DOUBLE_EQ(beams->givenLimits[0], 12);
  EXPECT_DOUBLE_EQ(beams->givenLimits[2], 4);
  EXPECT_EQ(text, "Hinge y");

  // OK without a change writes nothing.
  beams->ok = true;
  const std::string before = fixture::TablesImage(db);
  EXPECT_FALSE(beams->CellDialog(text));
  EXPECT_EQ(fixture::TablesImage(db), before);

  // Changes the other end than the current cell's. The returned text belongs to column 8, the
  // start, and so remains "Hinge y".
  beams->newEnd = "00000X";
  EXPECT_TRUE(beams->CellDialog(text));
  EXPECT_EQ(text, "Hinge y");
  const TLineAttrRec a = Attr(3);
  EXPECT_EQ(a.Beam.Ends[1][5].Connection, 1);
  EXPECT_DOUBLE_EQ(a.Beam.Ends[0][4].Stiffness, 300);
  EXPECT_DOUBLE_EQ(a.Beam.Ends[0][4].LimitMoment, 12);
  // The dialog handed back 0 here; the 4 can only come from the element as it was before the
  // change.
  EXPECT_DOUBLE_EQ(a.Beam.Ends[1][4].LimitMoment, 4);
  EXPECT_TRUE(beams->Modified);
  MakeCurrent(*beams, 1, 9);
  // With no replacement the codes come from the model again, so the text of column 9 shows the
  // release stored by the previous step.
  beams->newEnd.clear();
  beams->ok = false;
  EXPECT_FALSE(beams->CellDialog(text));
  EXPECT_EQ(text, "Hinge z");
}

// The real dialog: it opens with the element's codes, stiffness and limit
// moments, and a released end rotation leaves the other limits in place.
TEST_F(BarTablesTest, TheReleasesDialogOpensOnTheElementAndWritesItsBlocks) {
  TTestResponder responder;
  auto beams = Open<TRudGrid>();
  SetBlock(3, 0, "0000F0", 300, 12);
  SetBlock(3, 1, "000000", 0, 4);
  MakeCurrent(*beams, 1, 9);
  std::string startCode, endCode;
  double stiffness = 0, limit = 0;
  bool limitTicked = false;
  std::string caption;
  responder.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmCsuklok*>(&f);
    // Any other form that opens is cancelled, and the checks after the call then fail on the empty
    // codes instead of the test waiting for an answer.
    if (!d) return int(mrCancel);
    startCode = d->GetStartCode();
    endCode = d->GetEndCode();
    caption = d->btnOK->Caption();
    // The fields are read before the radio button is clicked, so they show what the dialog opened
    // with.
    stiffness = d->lmThy->ValueExt();
    limit = d->laHyyi->ValueExt();
    limitTicked = d->cbHyyi->Checked();
    d->RadioClick(261, true);  // the end's rotation about z released
    d->btnOK->Click();
    return int(mrOk);
  };
  std::string text;
  EXPECT_TRUE(beams->CellDialog(text));
  EXPECT_EQ(caption, "OK") << "the dialog was made as a form, with its texts";
  EXPECT_EQ(startCode, "0000F0");
  EXPECT_EQ(endCode, "000000");
  EXPECT_DOUBLE_EQ(stiffness, 300);
  EXPECT_DOUBLE_EQ(limit, 12);
  EXPECT_TRUE(limitTicked);
  EXPECT_EQ(text, "Hinge z");
  const TLineAttrRec a = Attr(3);
  EXPECT_EQ(a.Beam.Ends[0][4].Connection, 2);
  EXPECT_DOUBLE_EQ(a.Beam.Ends[0][4].Stiffness, 300);
  EXPECT_DOUBLE_EQ(a.Beam.Ends[0][4].LimitMoment, 12);
  EXPECT_DOUBLE_EQ(a.Beam.Ends[1][4].LimitMoment, 4);
  EXPECT_EQ(a.Beam.Ends[1][5].Connection, 1);
  // Cancelled: nothing written.
  responder.OnShowModal = [](TForm&) { return int(mrCancel); };
  // Taken after the first, accepted run, so the comparison covers just the cancelled one.
  const std::string before = fixture::TablesImage(db);
  EXPECT_FALSE(beams->CellDialog(text));
  EXPECT_EQ(fixture::TablesImage(db), before);
}

// After a linear run of a cantilever, a stiffer section chosen in the beam
// table changes the tip deflection by P L^3 / 3 E (1/I2 - 1/I1).
TEST_F(BarTablesTest, AStifferSectionChangesTheTipDeflectionAsTheClosedFormSays) {
  analysed::TAnalysedModel model;
  TKorvDataBase& m = model.db;
  BuildCantilever(m, 0x3F);
  TSzelvenyRec stiff{};
  stiff.Name.Set("stiff");
  // With three times the inertia, 1/I2 - 1/I1 is -2/(3 I1): the tip deflection drops to a third of
  // its first value.
  const double I2 = 3 * kCantileverI;
  stiff.A = 0.01, stiff.It = 2e-5, stiff.Iy = I2, stiff.Iz = I2, stiff.Width = stiff.Height = 0.1;
  m.Sections().AddSection(stiff);
  m.Lines().RenumberElements();
  // Reads 24 bytes, six floats of four bytes each, from the result file, so it needs a finished
  // run and must be called again after the next one.
  auto tip = [&m] {
    float r[6] = {};
    EXPECT_TRUE(m.ResultFile()->ReadBlockPart(rblk::kNodeDisplacements, 1, 24, r));
    return double(r[2]);
  };
  ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  const double before = tip();
  {
    // The table works on the analysed model, not on the fixture's, and is gone before the second
    // run starts.
    TRudGrid beams(&form, &m);
    beams.SetParent(&form);
    beams.SetupColumns();
    ASSERT_EQ(Rows(beams).size(), 3u);
    // The closed form assumes one inertia over the whole length, so all three elements have to
    // take the new section.
    for (int32_t row = 1; row <= 3; ++row) EXPECT_EQ(beams.WriteCell(row, 6, "2"), gfCell);
    beams.CloseResult = 1;
  }
  ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  const double after = tip();
  const double L = kCantileverLength, P = kCantileverTip, E = kCantileverE;
  const double expected = P * L * L * L / (3 * E) * (1 / I2 - 1 / kCantileverI);
  // The tolerance is relative to the expected change, as the results are single precision floats.
  EXPECT_NEAR(after - before, expected, 1e-5 * std::fabs(expected));
  // Checks the second run by itself, so an error common to both runs cannot cancel out in the
  // difference.
  EXPECT_NEAR(after, P * L * L * L / (3 * E * I2), 1e-5 * std::fabs(after));
}

TEST_F(BarTablesTest, TheDbaseExportIsReadBackByAnotherProgram) {
  auto beams = Open<TRudGrid>();
  beams->Rebuild();
  // Set after the rebuild, and still expected in the export: the cells are read from the model
  // when the file is written.
  SetBlock(3, 0, "00000X");
  SetBlock(4, 1, "X00000");
  ScratchFolder dir;
  const std::string file = dir.File("beams.dbf");
  beams->ExportDbf(file);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::string out;
  // Tries the import alone first, so a missing package is reported as such and not as a faulty
  // export.
  ASSERT_EQ(ElementTableRunCommand("/usr/bin/python3 -c 'import dbfread'", out), 0)
      << "dbfread is missing: scripts/install-deps installs python3-dbfread";
  // Prints the number of fields, which must match the table's 18 columns, and then the first ten
  // values of each record. Those end with the two release columns; the stiffness and limit columns
  // are not compared. The second node appears as a bare number, without the image mark its cell
  // has on screen.
  ASSERT_EQ(ElementTableRunCommand("/usr/bin/python3 -c 'import dbfread,sys\n"
                       "t = dbfread.DBF(sys.argv[1], encoding=\"cp1250\")\n"
                       "print(len(t.field_names))\n"
                       "for r in t: print(\";\".join(str(v).strip() for v in list(r.values())[:10]))' '" +
                           file + "'",
                       out),
            0)
      << out;
  // The release columns give the table's codes.
  EXPECT_EQ(out,
            "18\n"
            "1;1;2;1.000;Yes;1;1;Auto;000001;000000\n"
            "2;2;3;1.000;Yes;1;1;Auto;000000;100000\n"
            "3;3;4;1.000;Yes;1;1;Auto;000000;000000\n");
}
