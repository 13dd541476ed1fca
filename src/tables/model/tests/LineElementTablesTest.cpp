// The rib, spring, gap and link tables over a small model: which table an id
// makes, the rows each lists, the texts of the local systems and of the
// gap's cells, what a typed or pasted value may change (no negative
// stiffness, a spring or link keeps a stiffness, material and section
// numbers that exist, a free rib has no eccentricity), checking passes that
// write nothing, a paste refused at its end that leaves every record as it
// was, stiffnesses pasted from a spreadsheet, and deleted link rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/PackedField.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/Clipbrd.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "tables/model/KapcsGrid.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/RibTable.h"
#include "tables/model/SpringTables.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/ElementTableFixture.h"

namespace {

// Gives the text code under test its model. View state and bar section positions stay empty, as
// the tables here are checked without any results.
class LeTextContext : public TTextContext {
 public:
  // Not owned. SetUp points it at the fixture's model before it installs the context, since
  // Model() hands out whatever is here, null included.
  TKorvDataBase* db = nullptr;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override { return {}; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

// Nodes 1..6 at x = 0..5 m; lines 1 (1-2) a rib on surface element 1, 2 (2-3)
// a free rib, 3 (3-4) and 4 (4-5) springs, 5 (5-6) and 6 (1-3) gaps; two
// materials and two sections; references 1 (a point above) and 2 (a
// vector); links 1 between nodes 1 and 4, 2 between lines 1 and 2, 3
// between two surface elements, 4 between nodes 2 and 5.
class LineElementTablesTest : public ElementTableFixture {
 protected:
  LeTextContext context;

  // The order matters: units and text context come first, then the records that others refer to by
  // number (nodes, materials, sections), then lines, references and links. Renumbering comes after
  // all lines have their kinds. The tests rely on numbers that follow from the order of adding, so
  // a record inserted in the middle shifts the expected rows and texts.
  void SetUp() override {
    ElementTableFixture::SetUp();
    // The program's internal units, shown as they are with three decimals:
    // lengths and thicknesses in m, stiffnesses in kN/m and kNm/rad, forces
    // in kN, moments in kNm.
    const struct {
      // `kind` is the number of a quantity object, `base` the unit number given to it as both
      // stored and shown unit.
      int32_t kind, base;
    } units[] = {{4, 4}, {5, 4}, {23, 53}, {24, 18}, {30, 3}, {31, 18}, {45, 4}, {63, 1}, {64, 1}};
    for (const auto& u : units) {
      // With both units equal a typed 2.5 is stored as 2.5. A test that wants a conversion changes
      // DisplayUnit alone, so the stored values keep their meaning.
      GetQuantityObject(u.kind)->BaseUnit = GetQuantityObject(u.kind)->DisplayUnit = u.base;
      GetQuantityObject(u.kind)->Decimals = 3;
    }
    context.db = &db;
    SetTextContext(&context);
    for (int i = 0; i < 6; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    // Two of each make 2 the highest number a cell may take; the rib test types 3 and 9 to be
    // refused.
    for (int k = 1; k <= 2; ++k) {
      TMaterialRec m{};
      m.Name.Set("M" + std::to_string(k));
      db.Materials().AddMaterial(m);
      TSzelvenyRec s{};
      s.Name.Set("S" + std::to_string(k));
      db.Sections().AddSection(s);
    }
    const uint8_t kinds[6] = {lkRib, lkRib, lkSpring, lkSpring, lkGap, lkGap};
    const int32_t ends[6][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {1, 3}};
    for (int k = 0; k < 6; ++k) {
      const int64_t l = fixture::AddLine(db, ends[k][0], ends[k][1], kinds[k], 1);
      // The record is a copy, so the change reaches the model only through PutAttr. Section and
      // direction 1 are the starting values that the rib test changes.
      TLineAttrRec a = db.Lines().Attr(l);
      a.Section = 1;
      a.Direction = 1;
      db.Lines().PutAttr(l, a);
    }
    TLineAttrRec rib = Attr(1);
    rib.Rib.Surface[0] = 1;
    rib.Rib.EccentricityZ = 0.1f;
    db.Lines().PutAttr(1, rib);
    // One stiffness each, at opposite ends of the six: setting that single value to zero is the
    // case the "at least one stiffness" rule must catch.
    SetSpring(3, {5, 0, 0, 0, 0, 0});
    SetSpring(4, {0, 0, 0, 0, 0, 7});
    TReferenceRec r{};
    r.Kind = rkPoint;
    r.P1 = {0, 0, 10};
    db.References().AddReference(r);
    // The same record is used again, so P1 has to be set back to the origin; otherwise the vector
    // would start at the first reference's point.
    r.Kind = rkVector;
    r.P1 = {0, 0, 0};
    r.P2 = {0, 0, 1};
    db.References().AddReference(r);
    // The kind decides what the side numbers mean: {1, 2} are lines for the second link and
    // surface elements for the third.
    const uint8_t linkKinds[4] = {ikNodes, ikLines, ikSurfaces, ikNodes};
    const int32_t sides[4][2] = {{1, 4}, {1, 2}, {1, 2}, {2, 5}};
    for (int k = 0; k < 4; ++k) {
      TInterfaceRec link{};
      link.Kind = linkKinds[k];
      link.Side1 = sides[k][0];
      link.Side2 = sides[k][1];
      // The first stiffness is the link's sole one, so typing zero there is refused until another
      // is set.
      link.Stiffness[0] = 100;
      db.Interfaces().AddInterface(link);
    }
    db.Lines().RenumberElements();
    ShowForm(900, 300);
  }
  TLineAttrRec Attr(int64_t l) const { return db.Lines().Attr(l); }
  // Writes the record directly, past the checks of the tables, so tests can store a negative or
  // all-zero set. `six` must hold at least six values, as it is indexed without a check.
  void SetSpring(int64_t l, std::vector<float> six) {
    TLineAttrRec a = Attr(l);
    for (int k = 0; k < 6; ++k) a.Spring.Stiffness[k] = six[size_t(k)];
    db.Lines().PutAttr(l, a);
  }
  // Returns all six values in a plain vector, so one comparison also shows that a write left the
  // other five alone.
  std::vector<float> Spring(int64_t l) const {
    const TLineAttrRec a = Attr(l);
    std::vector<float> six;
    for (int k = 0; k < 6; ++k) six.push_back(Copied(a.Spring.Stiffness[k]));
    return six;
  }
  // Also a copy: the link test edits its copy and stores it with PutInterface.
  TInterfaceRec Link(int64_t i) const { return db.Interfaces().Interface(i); }
  // Puts text on the clipboard and pastes it with its top left cell at
  // (row, logical column) over a selection of its own size.
  static bool PasteAt(TTmrDrawGrid& g, int32_t row, int32_t logicalColumn, int32_t width, int32_t height,
                      const std::string& text) {
    Clipboard()->SetAsText(text);
    // Tests name columns by logical number, while the grid's cursor and selection use its own
    // column numbers. The width is added after this step, so the logical columns of a block must
    // lie side by side in the grid.
    const int32_t c = GridColumn(g, logicalColumn);
    g.MoveToCell(row, c, true);
    // The rectangle is left, top, right, bottom with both ends included, hence the -1: six columns
    // from c end at c + 5. The selection is set after the move so that it is the one in force when
    // the paste runs.
    g.SetSelection(TGridRect{c, row, c + width - 1, row + height - 1});
    return g.PasteFromClipboard();
  }
};

}  // namespace

// Checks id, help number, layout and column count for each id. Ids 42 and 43 agree in all but the
// id, so the kind mask checked at the end is what tells node links from line links.
TEST_F(LineElementTablesTest, TheFactoryMakesEachTableByItsId) {
  const struct {
    int32_t id;
    int help;
    uint16_t layout;
    int32_t columns;
  } cases[] = {{6, 195, 11, 9}, {8, 201, 43, 17}, {9, 202, 44, 11}, {42, 298, 88, 18}, {43, 298, 88, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(c.id, &form, &db);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Tag, c.id);
    EXPECT_EQ(g->TablaJelleg, tjElemSzur);
    EXPECT_EQ(g->HelpContext, c.help);
    // The grid gets its parent and is rebuilt before the layout number and the columns are read.
    g->SetParent(&form);
    g->Rebuild();
    auto* k = dynamic_cast<TKorvGrid*>(g.get());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LayoutNo, c.layout);
    EXPECT_EQ(g->ColumnCount(), c.columns);
    EXPECT_EQ(g->TablaTipus(), ttTorolheto);
  }
  // The temporary grid lives until the end of this statement, which is enough for a test of its
  // type. The two link grids are kept in variables because they are asked for their masks
  // afterwards.
  EXPECT_NE(dynamic_cast<TBordaGrid*>(CreateModelTableGrid(6, &form, &db).get()), nullptr);
  EXPECT_NE(dynamic_cast<TRugoGrid*>(CreateModelTableGrid(8, &form, &db).get()), nullptr);
  EXPECT_NE(dynamic_cast<TKontaktGrid*>(CreateModelTableGrid(9, &form, &db).get()), nullptr);
  auto nodeLinks = CreateModelTableGrid(42, &form, &db);
  auto lineLinks = CreateModelTableGrid(43, &form, &db);
  ASSERT_NE(dynamic_cast<TKapcsGrid*>(nodeLinks.get()), nullptr);
  EXPECT_EQ(static_cast<TKapcsGrid*>(nodeLinks.get())->KindMask(), 1);
  EXPECT_EQ(static_cast<TKapcsGrid*>(lineLinks.get())->KindMask(), 2);
}

TEST_F(LineElementTablesTest, EachTableListsItsElementsWithTitles) {
  auto ribs = Open<TBordaGrid>();
  auto springs = Open<TRugoGrid>();
  auto gaps = Open<TKontaktGrid>();
  auto nodeLinks = Open<TKapcsGrid>(uint8_t(1));
  auto lineLinks = Open<TKapcsGrid>(uint8_t(2));
  EXPECT_EQ(Rows(*ribs), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Rows(*springs), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(Rows(*gaps), (std::vector<int32_t>{5, 6}));
  // A node link never shows in the line links' table, nor the reverse; the
  // surface link in neither.
  EXPECT_EQ(Rows(*nodeLinks), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(Rows(*lineLinks), (std::vector<int32_t>{2}));
  EXPECT_EQ(springs->DataRowCount(), 2);
  EXPECT_EQ(nodeLinks->DataRowCount(), 2);
  const struct {
    TTmrDrawGrid* grid;
    int32_t row;
    const char* title;
  } titles[] = {{ribs.get(), 2, "Rib 2"},
                {springs.get(), 1, "Spring 1"},
                {gaps.get(), 2, "Gap 2"},
                {nodeLinks.get(), 2, "Interface element 4"},
                {lineLinks.get(), 1, "Interface element 2"}};
  for (const auto& t : titles) {
    std::string title;
    t.grid->GetRowTitle(t.row, title);
    EXPECT_EQ(title, t.title);
  }
  const std::string mark(kCellCodeMarkUtf8);
  EXPECT_EQ(Cell(*springs, 2, 1), "4");
  EXPECT_EQ(Cell(*springs, 2, 2), "5" + mark + "10");
  EXPECT_EQ(Cell(*springs, 2, 3), "Yes");
  EXPECT_EQ(Cell(*gaps, 1, 2), "5");
  EXPECT_EQ(Cell(*gaps, 1, 3), "6" + mark + "10");
  EXPECT_EQ(Cell(*nodeLinks, 2, 1), "2");
  EXPECT_EQ(Cell(*nodeLinks, 2, 2), "5" + mark + "10");
  EXPECT_EQ(Cell(*ribs, 2, 3), "1.000");
  // Stored negative values still show.
  SetSpring(3, {-4, 0, 0, 0, 0, 1.5f});
  // Columns 5 to 10 hold the six stiffnesses in order, so column 10 is index 5, the 1.5 just
  // stored. The open table shows it without being rebuilt.
  EXPECT_EQ(Cell(*springs, 1, 5), "-4.000");
  EXPECT_EQ(Cell(*springs, 1, 10), "1.500");
  EXPECT_DOUBLE_EQ(springs->ReadCellValue(1, 5), -4);
  EXPECT_EQ(Cell(*springs, 9, 5), "") << "a row past the store shows nothing";
}

TEST_F(LineElementTablesTest, SpringLocalSystemTexts) {
  auto springs = Open<TRugoGrid>();
  // Element number 3 differs from the surface's record number on purpose: the text must read
  // "Plate 3", though the spring refers to the record by its own number.
  const int64_t plate = fixture::AddSurface(db, {1, 2, 4}, {}, ekPlate);
  db.Surfaces().SetElementNumber(plate, 3);
  const struct {
    uint8_t kind;
    int32_t zRef, xRef, ref1, ref2;
    const char* text;
  } cases[] = {
      {0, 1, 0, 0, 0, "z: R1"},          {1, 0, 0, 0, 0, "Global"},       {2, 1, 2, 0, 0, "x: R2, z: R1"},
      {3, 0, 0, 4, 0, "Spring 2"},       {4, 0, 0, 1, 0, "Plate 3"},      {5, 0, 0, 3, 6, "x: N3, z: N6"},
      {9, 0, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    TLineAttrRec a = Attr(3);
    a.Spring.SystemKind = c.kind;
    a.ZReference = c.zRef;
    a.Spring.XReference = c.xRef;
    a.Spring.Ref1 = c.ref1;
    a.Spring.Ref2 = c.ref2;
    db.Lines().PutAttr(3, a);
    EXPECT_EQ(Cell(*springs, 1, 4), c.text);
  }
}

// Typed spring stiffnesses: a number not below zero, in the display unit,
// and never the last stiffness that is not zero set to zero.
TEST_F(LineElementTablesTest, TypedSpringStiffnesses) {
  auto springs = Open<TRugoGrid>();
  // The cases build on each other and must keep their order. Zero in column 5 is refused while 5
  // is the sole stiffness; once column 6 holds 2.5 the same input is taken. `after` is the whole
  // record expected at that point, so refused input must leave it unchanged.
  const struct {
    int32_t col;
    const char* text;
    TGridFrissites result;
    std::vector<float> after;
    const char* box;  // a part of the box's text; empty: no box
  } cases[] = {
      {5, "0", gfRefused, {5, 0, 0, 0, 0, 0}, "At least one stiffness"},
      {6, "2.5", gfCell, {5, 2.5f, 0, 0, 0, 0}, ""},
      {5, "0", gfCell, {0, 2.5f, 0, 0, 0, 0}, ""},
      {10, "12", gfCell, {0, 2.5f, 0, 0, 0, 12}, ""},
      {6, "-3", gfRefused, {0, 2.5f, 0, 0, 0, 12}, "cannot be negative"},
      {7, "abc", gfRefused, {0, 2.5f, 0, 0, 0, 12}, "|"},
      {11, "5", gfCell, {0, 2.5f, 0, 0, 0, 12}, ""},  // a limit is not edited here
      {4, "Global", gfCell, {0, 2.5f, 0, 0, 0, 12}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.col) + " " + c.text);
    // Boxes collect in a shared list, so each case starts from an empty one; otherwise the count
    // of one box would include earlier ones.
    ElementTableBoxes().clear();
    EXPECT_EQ(springs->WriteCell(1, c.col, c.text), c.result);
    EXPECT_EQ(Spring(3), c.after);
    if (*c.box == 0) {
      // The message after << is evaluated only if the check fails, that is when there is a first
      // box to read.
      EXPECT_TRUE(ElementTableBoxes().empty()) << ElementTableBoxes()[0];
    } else {
      ASSERT_EQ(ElementTableBoxes().size(), 1u);
      EXPECT_NE(ElementTableBoxes()[0].find(c.box), std::string::npos) << ElementTableBoxes()[0];
    }
  }
  EXPECT_TRUE(springs->Modified);
  // "Global" is the text of kind 1. The cell answered gfCell, but the kind is still 0, so the
  // typed system was accepted without being stored.
  EXPECT_EQ(Copied(Attr(3).Spring.SystemKind), 0);
  // kN/mm: 2 kN/mm = 2000 kN/m; kNm/rad stays.
  GetQuantityObject(24)->DisplayUnit = 15;
  // Column 7 is index 2. The typed 2 is stored as 2000 in the base unit and turned back into 2.000
  // for display.
  EXPECT_EQ(springs->WriteCell(1, 7, "2"), gfCell);
  EXPECT_FLOAT_EQ(Attr(3).Spring.Stiffness[2], 2000);
  EXPECT_EQ(Cell(*springs, 1, 7), "2.000");
}

// Values of the program's own clipboard format: no negative stiffness, but
// no test of the sum.
TEST_F(LineElementTablesTest, PastedSpringAndGapValues) {
  auto springs = Open<TRugoGrid>();
  auto gaps = Open<TKontaktGrid>();
  EXPECT_EQ(springs->WriteCellValue(1, 5, 0), gfCell);
  EXPECT_EQ(Spring(3), (std::vector<float>{0, 0, 0, 0, 0, 0}));
  // NaN needs a test of its own, since it is not less than zero. 1e300 is a finite double but far
  // beyond the largest float, about 3.4e38, so it would become infinite once stored.
  const double refused[] = {-1, NAN, INFINITY, 1e300};
  for (double v : refused) {
    SCOPED_TRACE(v);
    EXPECT_EQ(springs->WriteCellValue(1, 6, v), gfRefused);
    EXPECT_EQ(gaps->WriteCellValue(1, 6, v), gfRefused);
  }
  EXPECT_EQ(Spring(3), (std::vector<float>{0, 0, 0, 0, 0, 0}));
  // Column 8 is index 3. A good value after the refused ones shows that the table still writes.
  EXPECT_EQ(springs->WriteCellValue(1, 8, 30), gfCell);
  EXPECT_FLOAT_EQ(Attr(3).Spring.Stiffness[3], 30);
  EXPECT_EQ(gaps->WriteCellValue(1, 7, 8.5), gfCell);
  EXPECT_FLOAT_EQ(Attr(5).Gap.InactiveStiffness, 8.5f);
  // Limits follow the stiffnesses from column 11, so column 12 is the second limit. The answer is
  // gfCell although nothing is stored.
  EXPECT_EQ(springs->WriteCellValue(1, 12, 4), gfCell) << "a limit is not written";
  EXPECT_FLOAT_EQ(Attr(3).Spring.Limits[1], 0);
}

TEST_F(LineElementTablesTest, GapCellsByKindAndFlag) {
  auto gaps = Open<TKontaktGrid>();
  // One copy serves the whole test: each step changes a few fields and puts the record back, so
  // fields set earlier stay as they were.
  TLineAttrRec a = Attr(5);
  a.Gap.ActsIn = 1;
  a.Gap.ActiveStiffness = 1000;
  a.Gap.Opening = 0;
  a.Gap.Adaptive = 0;
  a.Gap.MinPenetration = 0.001f;
  a.Gap.MaxPenetration = 0.002f;
  a.Gap.AdaptationRatio = 0.5f;
  db.Lines().PutAttr(5, a);
  EXPECT_EQ(Cell(*gaps, 1, 1), "Compression");
  EXPECT_EQ(Cell(*gaps, 1, 5), "From geometry");
  EXPECT_EQ(Cell(*gaps, 1, 6), "1000.000");
  // The record does hold 0.001, 0.002 and 0.5, but with Adaptive at 0 the three cells show
  // "<invalid>" and read as 0. Setting the flag below brings the same stored values back.
  for (int32_t col : {8, 9, 10}) {
    EXPECT_EQ(Cell(*gaps, 1, col), "<invalid>") << col;
    EXPECT_DOUBLE_EQ(gaps->ReadCellValue(1, col), 0) << col;
  }
  a.Gap.Adaptive = 1;
  a.Gap.Opening = 0.25f;
  a.Gap.ActsIn = 0;
  db.Lines().PutAttr(5, a);
  EXPECT_EQ(Cell(*gaps, 1, 1), "Tension");
  EXPECT_EQ(Cell(*gaps, 1, 5), "0.250");
  EXPECT_EQ(Cell(*gaps, 1, 8), "0.001");
  EXPECT_EQ(Cell(*gaps, 1, 10), "0.500");
  EXPECT_DOUBLE_EQ(gaps->ReadCellValue(1, 10), 0.5);
  // The status text by the gap's kind.
  const struct {
    // The kind is ActsIn: 0 for tension, 1 for compression. It changes the wording for the opening
    // and the adaptive columns; the stiffness column has the plain "Gap 1".
    uint8_t kind;
    int32_t col;
    const char* text;
  } infos[] = {
      {0, 1, "Gap 1: Acts in tension only"},
      {1, 1, "Gap 1: Acts in compression only"},
      {0, 5, "Gap 1, acts once pulled open by this length"},
      {1, 5, "Gap 1, acts once this opening has closed"},
      {0, 8, "Least elongation of the adaptive gap in tension"},
      {1, 9, "Greatest shortening of the adaptive gap in compression"},
      {1, 6, "Gap 1"},
  };
  for (const auto& i : infos) {
    SCOPED_TRACE(std::to_string(i.kind) + " " + std::to_string(i.col));
    a.Gap.ActsIn = i.kind;
    db.Lines().PutAttr(5, a);
    std::string text;
    // The status text is asked for by grid column, so the logical number is translated first.
    ASSERT_TRUE(gaps->GetStatusText(text, 1, GridColumn(*gaps, i.col)));
    EXPECT_EQ(text, i.text);
  }
  std::string text;
  EXPECT_FALSE(gaps->GetStatusText(text, 9, 1)) << "no data row";
  // Typed stiffnesses: zero is taken, a negative one is not.
  ElementTableBoxes().clear();
  // Both stiffnesses of a gap may be zero together, unlike those of a spring or link, which need
  // one that is not.
  EXPECT_EQ(gaps->WriteCell(1, 6, "0"), gfCell);
  EXPECT_EQ(gaps->WriteCell(1, 7, "0"), gfCell);
  EXPECT_FLOAT_EQ(Attr(5).Gap.ActiveStiffness, 0);
  EXPECT_TRUE(ElementTableBoxes().empty());
  EXPECT_EQ(gaps->WriteCell(1, 6, "-2"), gfRefused);
  EXPECT_EQ(ElementTableBoxes().size(), 1u);
  EXPECT_EQ(gaps->WriteCell(1, 8, "0.3"), gfCell);
  EXPECT_FLOAT_EQ(Attr(5).Gap.MinPenetration, 0.001f) << "not edited here";
}

TEST_F(LineElementTablesTest, RibEccentricityMaterialAndSection) {
  auto ribs = Open<TBordaGrid>();
  EXPECT_EQ(Cell(*ribs, 1, 8), "0.100");
  EXPECT_EQ(Cell(*ribs, 2, 8), "<invalid>") << "a free rib";
  // The stored float 0.1 widened to double is not the double 0.1, so the value is narrowed again
  // before the comparison.
  EXPECT_FLOAT_EQ(float(ribs->ReadCellValue(1, 8)), 0.1f);
  ElementTableBoxes().clear();
  EXPECT_EQ(ribs->WriteCell(2, 8, "0.2"), gfRefused);
  EXPECT_EQ(ribs->WriteCellValue(2, 8, 0.2), gfRefused);
  EXPECT_TRUE(ElementTableBoxes().empty()) << "refused without a box";
  EXPECT_FLOAT_EQ(Attr(2).Rib.EccentricityZ, 0);
  // 50 mm = 0.05 m.
  GetQuantityObject(4)->DisplayUnit = 1;
  EXPECT_EQ(ribs->WriteCell(1, 8, "50"), gfCell);
  EXPECT_FLOAT_EQ(Attr(1).Rib.EccentricityZ, 0.05f);
  // Millimetres are still the shown unit, yet -0.03 is stored as -0.03: WriteCellValue takes base
  // units, while WriteCell converts the typed text.
  EXPECT_EQ(ribs->WriteCellValue(1, 8, -0.03), gfCell) << "an eccentricity may be negative";
  EXPECT_FLOAT_EQ(Attr(1).Rib.EccentricityZ, -0.03f);
  EXPECT_EQ(ribs->WriteCell(1, 8, "x"), gfRefused);
  // `stored` is the material for column 5 and the section for column 6. With two of each in the
  // model, 2 is taken, while 0, 3 and 9 are refused.
  const struct {
    int32_t col;
    const char* text;
    TGridFrissites result;
    int32_t stored;
  } cases[] = {{5, "2", gfCell, 2}, {5, "3", gfRefused, 1}, {5, "0", gfRefused, 1},
               {6, "2", gfCell, 2}, {6, "9", gfRefused, 1}, {4, "No", gfRow, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.col) + " " + c.text);
    TLineAttrRec a = Attr(2);
    // Both numbers go back to 1 before each case, so a refused entry is recognised by the 1 that
    // remains.
    a.Material = a.Section = 1;
    db.Lines().PutAttr(2, a);
    EXPECT_EQ(ribs->WriteCell(2, c.col, c.text), c.result);
    if (c.col != 4) {
      EXPECT_EQ(c.col == 5 ? Attr(2).Material : Attr(2).Section, c.stored);
    }
  }
  // Left by the last case: typing "No" in column 4 changed the direction from 1 to 2.
  EXPECT_EQ(Copied(Attr(2).Direction), 2);
  EXPECT_EQ(ribs->WriteCell(2, 7, "R1"), gfCell);
  EXPECT_EQ(Copied(Attr(2).ZReference), 1);
}

TEST_F(LineElementTablesTest, LinkCellsAndTypedValues) {
  auto links = Open<TKapcsGrid>(uint8_t(1));
  TInterfaceRec r = Link(1);
  // With rule 1 the stored reference 2 is not shown and the cell reads "<invalid>"; with rule 0 a
  // reference of 0 reads "Auto". The unknown rule 3 leaves the system text empty.
  const struct {
    uint8_t rule;
    int32_t ref;
    const char* system;
    const char* reference;
  } systems[] = {{0, 0, "Reference", "Auto"}, {1, 2, "Global", "<invalid>"}, {3, 0, "", "Auto"}};
  for (const auto& s : systems) {
    SCOPED_TRACE(int(s.rule));
    r.AxisRule = s.rule;
    r.ZReference = s.ref;
    db.Interfaces().PutInterface(1, r);
    EXPECT_EQ(Cell(*links, 1, 3), s.system);
    EXPECT_EQ(Cell(*links, 1, 4), s.reference);
  }
  r.AxisRule = 0;
  r.ZReference = 1;
  db.Interfaces().PutInterface(1, r);
  EXPECT_EQ(Cell(*links, 1, 4), "R1" + std::string(kCellCodeMarkUtf8) + "2");

  // The factor is taken as typed; the last stiffness is not set to zero.
  EXPECT_EQ(links->WriteCell(1, 5, "0.25"), gfCell);
  EXPECT_FLOAT_EQ(Link(1).Position, 0.25f);
  ElementTableBoxes().clear();
  // Column 6 is the link's only stiffness, so zero is refused and the 100 stays. After column 11
  // gets 40, the third rotational stiffness, the same zero is accepted.
  EXPECT_EQ(links->WriteCell(1, 6, "0"), gfRefused);
  ASSERT_EQ(ElementTableBoxes().size(), 1u);
  EXPECT_FLOAT_EQ(Link(1).Stiffness[0], 100);
  EXPECT_EQ(links->WriteCell(1, 11, "40"), gfCell);
  EXPECT_EQ(links->WriteCell(1, 6, "0"), gfCell);
  EXPECT_FLOAT_EQ(Link(1).RotStiffness[2], 40);
  EXPECT_FLOAT_EQ(Link(1).Stiffness[0], 0);
  EXPECT_EQ(links->WriteCell(1, 7, "-1"), gfRefused);
  EXPECT_EQ(links->WriteCellValue(1, 7, -1), gfRefused);
  EXPECT_EQ(links->WriteCellValue(1, 5, -0.5), gfCell) << "the factor is stored unchanged";
  EXPECT_FLOAT_EQ(Link(1).Position, -0.5f);
  // Together with the next line this leaves the link without any stiffness, which typed text could
  // not do.
  EXPECT_EQ(links->WriteCellValue(1, 6, 0), gfCell);
  EXPECT_EQ(links->WriteCellValue(1, 11, 0), gfCell) << "values are not tested for their sum";
  EXPECT_FLOAT_EQ(Link(1).RotStiffness[2], 0);
  EXPECT_EQ(links->WriteCell(1, 12, "3"), gfCell);
  EXPECT_FLOAT_EQ(Link(1).Limit[0], 0) << "a limit is not edited here";
  EXPECT_TRUE(links->Modified);
}

TEST_F(LineElementTablesTest, CopiesAndCheckingPassesWriteNothing) {
  auto ribs = Open<TBordaGrid>();
  auto springs = Open<TRugoGrid>();
  auto gaps = Open<TKontaktGrid>();
  auto links = Open<TKapcsGrid>(uint8_t(1));
  // An image of the model's tables, compared after the passes, so a write to any record in it
  // would show, not just one to the cells tried here.
  const std::string before = fixture::TablesImage(db);
  TTmrDrawGrid* grids[4] = {ribs.get(), springs.get(), gaps.get(), links.get()};
  // In states 1, 2, 3 and 5 a write is judged and answered as usual, but neither the model nor
  // Modified changes. State 4, tried below, does write, and 0 is the state outside such passes.
  for (uint8_t origin : {1, 2, 3, 5}) {
    SCOPED_TRACE(int(origin));
    for (TTmrDrawGrid* g : grids) g->BulkState = origin;
    EXPECT_EQ(ribs->WriteCell(1, 5, "2"), gfCell);
    EXPECT_EQ(ribs->WriteCell(1, 8, "0.3"), gfCell);
    EXPECT_EQ(ribs->WriteCellValue(1, 8, 0.4), gfCell);
    EXPECT_EQ(springs->WriteCell(1, 6, "9"), gfCell);
    EXPECT_EQ(springs->WriteCellValue(1, 7, 9), gfCell);
    EXPECT_EQ(gaps->WriteCell(1, 6, "9"), gfCell);
    EXPECT_EQ(gaps->WriteCellValue(1, 7, 9), gfCell);
    EXPECT_EQ(links->WriteCell(1, 5, "0.5"), gfCell);
    EXPECT_EQ(links->WriteCell(1, 8, "9"), gfCell);
    EXPECT_EQ(links->WriteCellValue(1, 9, 9), gfCell);
    // The end of a row is accepted too: the springs and links in the model still have their
    // stiffness.
    EXPECT_EQ(springs->RowEnd(), gfAll);
    EXPECT_EQ(links->RowEnd(), gfAll);
    EXPECT_EQ(springs->WriteCell(1, 6, "-9"), gfRefused) << "a checking pass still refuses";
    for (TTmrDrawGrid* g : grids) g->BulkState = 0;
  }
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
  for (TTmrDrawGrid* g : grids) EXPECT_FALSE(g->Modified);
  for (TTmrDrawGrid* g : grids) g->BulkState = 4;
  EXPECT_EQ(springs->WriteCell(1, 6, "9"), gfCell);
  EXPECT_EQ(links->WriteCell(1, 8, "9"), gfCell);
  EXPECT_EQ(ribs->WriteCell(1, 8, "0.3"), gfCell);
  for (TTmrDrawGrid* g : grids) g->BulkState = 0;
  EXPECT_FLOAT_EQ(Attr(3).Spring.Stiffness[1], 9) << "the writing pass writes";
  EXPECT_FLOAT_EQ(Link(1).Stiffness[2], 9);
  EXPECT_FLOAT_EQ(Attr(1).Rib.EccentricityZ, 0.3f);
}

// A pasted line is checked whole: its cells one by one may pass through
// all-zero stiffnesses, its end may not; a block refused at its last line
// leaves every record as it was, byte for byte.
TEST_F(LineElementTablesTest, PastedLinesKeepAStiffnessAndARefusedBlockWritesNothing) {
  auto springs = Open<TRugoGrid>();
  auto links = Open<TKapcsGrid>(uint8_t(1));
  const std::string before = fixture::TablesImage(db);
  ElementTableBoxes().clear();
  EXPECT_FALSE(PasteAt(*springs, 1, 5, 6, 2, "0\t0\t9\t0\t0\t0\r\n0\t0\t0\t0\t0\t0"));
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
  // A refused paste must also leave the bulk state at 0; otherwise later typing would be treated
  // as part of a pass.
  EXPECT_EQ(springs->BulkState, 0);
  ASSERT_FALSE(ElementTableBoxes().empty());
  EXPECT_NE(ElementTableBoxes()[0].find("At least one stiffness"), std::string::npos) << ElementTableBoxes()[0];
  // One column over two links: the 0 would take link 1's only stiffness, so the 7 meant for link 4
  // is not written either.
  EXPECT_FALSE(PasteAt(*links, 1, 6, 1, 2, "0\r\n7"));
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");

  EXPECT_TRUE(PasteAt(*springs, 1, 5, 6, 2, "0\t0\t9\t0\t0\t0\r\n1\t0\t0\t0\t0\t0"));
  EXPECT_EQ(Spring(3), (std::vector<float>{0, 0, 9, 0, 0, 0}));
  EXPECT_EQ(Spring(4), (std::vector<float>{1, 0, 0, 0, 0, 0}));
  // Zero and 3 in one line are accepted, as the check waits for the end of the line, while a typed
  // zero in column 6 would be refused at once.
  EXPECT_TRUE(PasteAt(*links, 1, 6, 2, 1, "0\t3"));
  EXPECT_FLOAT_EQ(Link(1).Stiffness[0], 0);
  EXPECT_FLOAT_EQ(Link(1).Stiffness[1], 3);
}

// The use case: stiffnesses typed in a spreadsheet, copied and pasted into
// the spring table. The block is made by LibreOffice from a small table, as
// it puts it on the clipboard: tab-separated lines.
TEST_F(LineElementTablesTest, StiffnessesPastedFromASpreadsheet) {
  ScratchFolder dir;
  {
    // The inner block closes the stream, so the table is fully on disk before LibreOffice reads
    // it.
    std::ofstream csv(dir.File("springs.csv"));
    // 2.5E3 checks a number in scientific notation, which must arrive as 2500.
    csv << "1500,0,2.5E3,0,0,0.75\n0,250.5,0,12,0,0\n";
  }
  std::string out;
  ASSERT_EQ(ElementTableRunCommand("command -v soffice", out), 0)
      << "LibreOffice is missing: scripts/install-deps installs libreoffice-calc-nogui";
  // The profile lies in the scratch folder, so the run does not depend on the user's own settings.
  // In the filter options 44 is the comma read from the CSV and 9 the tab written to the text. The
  // paths are joined without a slash, so Path() has to end with one.
  const std::string command = "soffice -env:UserInstallation=file://" + dir.Path() +
                              "profile --headless --infilter='CSV:44,34,76' --convert-to "
                              "'txt:Text - txt - csv (StarCalc):9,34,76' --outdir '" + dir.Path() + "out' '" +
                              dir.File("springs.csv") + "'";
  ASSERT_EQ(ElementTableRunCommand(command, out), 0) << out;
  // Binary mode keeps the line ends exactly as LibreOffice wrote them.
  std::ifstream in(dir.Path() + "out/springs.txt", std::ios::binary);
  ASSERT_TRUE(in) << out;
  std::stringstream block;
  block << in.rdbuf();
  // Without tabs the paste below would not get six columns, so a wrong export stops the test here
  // and shows the text it produced.
  ASSERT_NE(block.str().find('\t'), std::string::npos) << block.str();

  auto springs = Open<TRugoGrid>();
  EXPECT_TRUE(PasteAt(*springs, 1, 5, 6, 2, block.str()));
  EXPECT_EQ(Spring(3), (std::vector<float>{1500, 0, 2500, 0, 0, 0.75f}));
  EXPECT_EQ(Spring(4), (std::vector<float>{0, 250.5f, 0, 12, 0, 0}));
  EXPECT_TRUE(springs->Modified);
}

TEST_F(LineElementTablesTest, DeletedLinkRowsDeleteTheLinksAndKeepTheLines) {
  auto links = Open<TKapcsGrid>(uint8_t(1));
  int deleted = 0;
  links->OnRecordsDeleted = [&](TObject*) { ++deleted; };
  const int64_t lines = db.Lines().Count();
  // Link 2 joins lines and is not in this table. Its flag is set to show that deleting another
  // link does not disturb the selection.
  db.Interfaces().SetFlag(2, kFlagsSelected, true);
  int32_t count = 1;
  // The call takes a table row, not a link number: row 2 is link 4. As that is the last record,
  // links 1 to 3 keep their numbers in the checks below.
  links->DeleteRowData(2, count);  // link 4
  ASSERT_EQ(db.Interfaces().Count(), 3);
  EXPECT_EQ(Copied(Link(1).Side2), 4);
  EXPECT_EQ(Copied(Link(3).Kind), ikSurfaces);
  EXPECT_TRUE(db.Interfaces().HasFlag(2, kFlagsSelected)) << "the selection is kept";
  EXPECT_EQ(db.Lines().Count(), lines);
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(links->Modified);
  // The row list is read after RowsDeleted, which follows the deletion of the records; link 1 is
  // then the one node link left.
  links->RowsDeleted();
  EXPECT_EQ(Rows(*links), (std::vector<int32_t>{1}));

  // Springs lose their element; the line stays.
  auto springs = Open<TRugoGrid>();
  count = 1;
  springs->DeleteRowData(1, count);
  EXPECT_EQ(db.Lines().GetKind(3), lkPlain);
  springs->RowsDeleted();
  EXPECT_EQ(Rows(*springs), (std::vector<int32_t>{4}));
}
