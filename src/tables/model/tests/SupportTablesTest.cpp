// The support tables over a small model: rows grouped by kind after heading
// rows, the cells a component has by its support kind, bed or element kind,
// the three behaviours and the second value that only the first one has, the
// last non-zero stiffness that neither typing nor pasting may clear,
// checking passes that write nothing (a paste refused at a later cell
// leaves every record as it was), deleted rows that delete supports or
// clear beds and leave the elements, a typed stiffness that survives saving
// and reopening the model, and the dBase export read back by another program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "edit/elements/LineSupportEdit.h"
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
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/Clipbrd.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/SupportTables.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/ElementTableFixture.h"

namespace {

class TSupportTexts : public TTextContext {
 public:
  TKorvDataBase* db = nullptr;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override { return {}; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

const std::string kSupMark(kCellCodeMarkUtf8);

// A 4 x 2 grid of nodes 1-8 with three quadrilaterals: surface 1 a membrane
// on a bed (x 100, y 200), 2 a plate (z 300), 3 a shell (10, 20, 30); nodes
// 9, 10, 11 with a beam 9-10 on a bed (x 50), a rib 10-11 on a bed (z 70) and
// a beam 9-11 without one. Reference 1 a point. Supports by index:
//   1 by the reference at node 3 (Kx 1e4, Kxx 2e3)
//   2 global at node 1 (Kx = Ky = Kz = 1e4)
//   3 line global on line 1-2, beside surface 1 (100, 100, 100)
//   4 of the further nodal kind at node 5 (no row)
//   5 relative to beam 9-10 at node 9 (Kx 1e3)
//   6 global at node 2 (Kz 5000 alone)
//   7 line relative to the edge on line 2-6, between surfaces 1 and 2 (Kxx 10)
//   8 relative to surfaces 1 and 2 at node 6 on their edge 2-6 (Kz 1e5)
class SupportTablesTest : public ElementTableFixture {
 protected:
  TSupportTexts texts;
  int64_t beam = 0, rib = 0, bareBeam = 0;

  void SetUp() override {
    ElementTableFixture::SetUp();
    ShowBaseUnits({23, 24, 25, 26, 27, 30, 31, 32, 33, 34});
    fixture::BuildGrid(db, 4, 2, false);
    const float beds[3][3] = {{100, 200, 0}, {0, 0, 300}, {10, 20, 30}};
    const uint8_t kinds[3] = {ekPlaneStress, ekPlate, ekShell};
    for (int s = 1; s <= 3; ++s) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = kinds[s - 1];
      r.Thickness = 0.2f;
      for (int c = 0; c < 3; ++c) r.Foundation[c] = beds[s - 1][c];
      db.Surfaces().PutSurface(s, r);
    }
    for (int i = 0; i < 3; ++i) db.Nodes().AddNode({10.0 + i, 0, 0}, 0, false, 0);
    beam = fixture::AddLine(db, 9, 10, lkBeam);
    rib = fixture::AddLine(db, 10, 11, lkRib);
    bareBeam = fixture::AddLine(db, 9, 11, lkBeam);
    SetBed(beam, {50, 0, 0});
    SetBed(rib, {0, 0, 70});
    TReferenceRec ref{};
    ref.Kind = rkPoint;
    ref.P1 = {0, 0, 10};
    db.References().AddReference(ref);
    AddSupport(skByReference, 3, 0, {1e4, 0, 0, 2e3, 0, 0}, 1);
    AddSupport(skGlobal, 1, 0, {1e4, 1e4, 1e4, 0, 0, 0});
    AddSupport(skLineGlobal, 0, 0, {100, 100, 100, 0, 0, 0}, int32_t(FindLine(1, 2)), {1, 0});
    AddSupport(skFree, 5, 0, {1, 0, 0, 0, 0, 0});
    AddSupport(skByLine, 9, 0, {1e3, 0, 0, 0, 0, 0}, int32_t(beam));
    AddSupport(skGlobal, 2, 0, {0, 0, 5000, 0, 0, 0});
    AddSupport(skLineEdge, 0, 0, {0, 0, 0, 10, 0, 0}, int32_t(FindLine(2, 6)), {1, 2});
    AddSupport(skEdgeNodal, 6, 0, {0, 0, 1e5, 0, 0, 0}, int32_t(FindLine(2, 6)), {1, 2});
    db.Lines().RenumberElements();
    texts.db = &db;
    SetTextContext(&texts);
    ShowForm(1200, 400);
  }
  int64_t FindLine(int32_t a, int32_t b) const {
    for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
      TLineNodeRec n{};
      db.Lines().GetLine(i, n);
      if ((n.N1 == a && n.N2 == b) || (n.N1 == b && n.N2 == a)) return i;
    }
    return 0;
  }
  void SetBed(int64_t line, std::initializer_list<float> k) {
    TBarBed bed;
    std::copy(k.begin(), k.end(), bed.Stiffness);
    TLineAttrRec a = db.Lines().Attr(line);
    PutBarBed(a, bed);
    db.Lines().PutAttr(line, a);
  }
  void AddSupport(uint8_t kind, int32_t node, int, std::initializer_list<double> k, int32_t ref = 0,
                  std::initializer_list<int32_t> surfaces = {}) {
    TSupportRec r{};
    r.Kind = kind;
    r.Node = node;
    r.Ref = ref;
    std::copy(k.begin(), k.end(), r.Stiffness);
    std::copy(surfaces.begin(), surfaces.end(), r.Surface);
    db.Supports().AddSupport(r);
  }
  // A table on the form; without rows it waits for a new one.
  template <class G>
  std::unique_ptr<G> Open() {
    std::unique_ptr<G> g = ElementTableFixture::Open<G>();
    g->SetMode(g->DataRowCount() > 0 ? 0 : 2);
    return g;
  }
  static std::vector<int32_t> Entities(TKorvGrid& g) {
    std::vector<int32_t> v;
    for (int32_t r = 1; r <= g.DataRowCount(); ++r) v.push_back(g.RowToEntity(r));
    return v;
  }
  const TSupportRec& Support(int64_t i) const { return db.Supports().Support(i); }
};

}  // namespace

TEST_F(SupportTablesTest, TheFactoryMakesTheThreeSupportTables) {
  const struct {
    int32_t id;
    int help;
  } cases[] = {{10, 197}, {11, 198}, {12, 199}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(c.id, nullptr, &db);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Tag, c.id);
    EXPECT_EQ(g->TablaJelleg, tjTamasz);
    EXPECT_EQ(g->HelpContext, c.help);
    EXPECT_EQ(dynamic_cast<TCspTam*>(g.get()) != nullptr, c.id == 10);
    EXPECT_EQ(dynamic_cast<TVonTam*>(g.get()) != nullptr, c.id == 11);
    EXPECT_EQ(dynamic_cast<TFelTam*>(g.get()) != nullptr, c.id == 12);
  }
}

// Kinds 0 to 3 in this order, each after a heading row; the further nodal
// kind and the line supports have no row.
TEST_F(SupportTablesTest, NodalRowsGoByKindAfterHeadingRows) {
  auto g = Open<TCspTam>();
  EXPECT_EQ(g->ColumnCount(), 22);
  EXPECT_EQ(g->TablaTipus(), ttTorolheto);
  EXPECT_EQ(Entities(*g), (std::vector<int32_t>{-1, 2, 5, -1, 4, -1, 6, -1, 1}));
  const struct {
    int32_t row, col;
    std::string text;
  } cells[] = {
      {1, 2, "Global" + kSupMark + "-14"},       // the heading names its kind in bold
      {1, 0, kSupMark + "-10"},                  // a blocked cell
      {1, 4, "<invalid>" + kSupMark + "-10"},    // blocked where it would be editable
      {4, 2, "Beam/rib" + kSupMark + "-14"},
      {6, 2, "Edge" + kSupMark + "-14"},
      {8, 2, "Reference" + kSupMark + "-14"},
      {2, 0, "2"}, {2, 1, "1"}, {2, 2, "Global"}, {2, 3, ""},
      {5, 1, "9"}, {5, 3, "Beam 1"},
      {7, 3, "[Membrane 1, Plate 2]"},
      {9, 3, "R1" + kSupMark + "2"},
      // A support by a reference has x and the rotation about x only.
      {9, 4, "10000.000"}, {9, 7, "2000.000"}, {9, 5, "<invalid>"}, {9, 6, "<invalid>"},
      {9, 8, "<invalid>"}, {9, 9, "<invalid>"}, {9, 11, "<invalid>"}, {9, 15, "<invalid>"},
      {9, 17, "<invalid>"}, {9, 21, "<invalid>"}, {9, 10, "Linear"}, {9, 13, "Linear"}, {9, 16, ""},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    EXPECT_EQ(Cell(*g, c.row, c.col), c.text);
  }
  std::string title;
  g->GetRowTitle(3, title);
  EXPECT_EQ(title, "Support 5");
  g->GetRowTitle(1, title);
  EXPECT_EQ(title, "") << "a heading row has no title";
  EXPECT_DOUBLE_EQ(g->ReadCellValue(9, 4), 1e4);
  EXPECT_DOUBLE_EQ(g->ReadCellValue(9, 5), 0);
  EXPECT_DOUBLE_EQ(g->ReadCellValue(1, 4), 0);
  EXPECT_EQ(g->WriteCell(1, 4, "5"), gfRow) << "a write to a heading row is taken and changes nothing";
}

TEST_F(SupportTablesTest, LineRowsListSupportsThenTheBedsOfBeamsAndRibs) {
  auto g = Open<TVonTam>();
  // Beds continue after the six nodal supports: the beam's is 7, the rib's 8.
  EXPECT_EQ(Entities(*g), (std::vector<int32_t>{-1, 1, -1, 2, -1, 7, -1, 8}));
  const struct {
    int32_t row, col;
    std::string text;
  } cells[] = {
      {1, 2, "Global" + kSupMark + "-14"}, {3, 2, "Edge" + kSupMark + "-14"}, {5, 2, "Beam/rib" + kSupMark + "-14"},
      {2, 3, "Membrane 1"},             {4, 3, "(Membrane 1, Plate 2)"},
      {6, 1, "Beam 1"},                 {6, 2, "Beam/rib"}, {6, 3, ""}, {8, 1, "Rib 1"},
      {6, 4, "50.000"},                 {6, 5, "0"},    {6, 7, "<invalid>"}, {6, 13, "<invalid>"},
      {6, 19, "<invalid>"},             {6, 10, "Linear"},  {6, 11, "<invalid>"}, {6, 16, ""},
      {4, 7, "10.000"},                 {4, 13, "Linear"},  {4, 10, "<invalid>"}, {4, 16, "<invalid>"},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    EXPECT_EQ(Cell(*g, c.row, c.col), c.text);
  }
  // A bed's stiffness is typed into the beam's attribute record.
  EXPECT_EQ(g->WriteCell(6, 5, "35"), gfRow);
  EXPECT_FLOAT_EQ(BarBedOf(db, beam).Stiffness[1], 35.f);
  EXPECT_EQ(g->WriteCell(6, 7, "35"), gfRow) << "a bed has no rotational component";
  EXPECT_TRUE(g->Modified);
}

TEST_F(SupportTablesTest, SurfaceRowsShowTheComponentsOfTheirElementKind) {
  auto g = Open<TFelTam>();
  EXPECT_EQ(g->ColumnCount(), 11);
  EXPECT_EQ(Entities(*g), (std::vector<int32_t>{-1, 1, -1, 2, -1, 3}));
  const struct {
    int32_t row, col;
    std::string text;
  } cells[] = {
      {1, 1, kSupMark + "-10"},  {1, 2, "<invalid>" + kSupMark + "-10"},
      {2, 1, "Membrane"},     {2, 2, "100.000"},   {2, 3, "200.000"},   {2, 4, "<invalid>"},
      {2, 7, "<invalid>"},    {2, 10, "<invalid>"}, {2, 5, "Linear"},
      {4, 1, "Plate"},        {4, 2, "<invalid>"}, {4, 3, "<invalid>"}, {4, 4, "300.000"},
      {6, 1, "Shell"},        {6, 2, "10.000"},    {6, 4, "30.000"},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    EXPECT_EQ(Cell(*g, c.row, c.col), c.text);
  }
  EXPECT_DOUBLE_EQ(g->ReadCellValue(4, 2), 0);
  EXPECT_DOUBLE_EQ(g->ReadCellValue(2, 4), 0);
  EXPECT_DOUBLE_EQ(g->ReadCellValue(6, 4), 30);
  std::string title;
  g->GetRowTitle(4, title);
  EXPECT_EQ(title, "Plate 2") << "surface elements are numbered over every element kind";
  EXPECT_EQ(g->WriteCell(4, 4, "450"), gfRow);
  EXPECT_FLOAT_EQ(db.Surfaces().Surface(2).Foundation[2], 450.f);
  EXPECT_EQ(Cell(*g, 4, 4), "450.000");
}

// Behaviour 1 or 2 clears the second value, which then reads "<invalid>";
// a component of no stiffness has neither.
TEST_F(SupportTablesTest, TheThreeBehavioursAndTheSecondValue) {
  auto g = Open<TCspTam>();
  // Row 2: support 2, Kx = Ky = Kz = 1e4.
  EXPECT_EQ(g->WriteCell(2, 16, "12.5"), gfRow);
  EXPECT_DOUBLE_EQ(Support(2).Limit[0], 12.5);
  EXPECT_EQ(Cell(*g, 2, 16), "12.500");
  const struct {
    const char* text;
    TGridFrissites result;
    uint8_t behaviour;
    double limit;
    std::string limitCell;
  } cases[] = {
      {"Tension", gfRow, 1, 0, "<invalid>"},
      {"Linear", gfRow, 0, 0, ""},
      {"compression", gfRow, 2, 0, "<invalid>"},
      {"Both", gfRefused, 2, 0, "<invalid>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TSupportRec r = Support(2);
    r.Limit[0] = r.Behaviour[0] ? 0 : 12.5;
    db.Supports().PutSupportRaw(2, r);
    g->RefreshRows();
    EXPECT_EQ(g->WriteCell(2, 10, c.text), c.result);
    EXPECT_EQ(Support(2).Behaviour[0], c.behaviour);
    EXPECT_DOUBLE_EQ(Support(2).Limit[0], c.limit);
    EXPECT_EQ(Cell(*g, 2, 16), c.limitCell);
  }
  EXPECT_EQ(Cell(*g, 2, 10), "Compression");
  EXPECT_EQ(g->WriteCell(2, 16, "3"), gfRow) << "no second value for behaviour 2: nothing stored";
  EXPECT_DOUBLE_EQ(Support(2).Limit[0], 0);
  // Row 3: support 6 has no stiffness along x.
  EXPECT_EQ(Cell(*g, 3, 10), "<invalid>");
  EXPECT_EQ(Cell(*g, 3, 16), "<invalid>");
  EXPECT_EQ(Cell(*g, 3, 12), "Linear");
}

// The last non-zero stiffness of a support, a bed or a surface bed cannot be
// set to zero; another component can. The box: typed always (the line table
// not in a checking pass), pasted values only in the writing pass.
TEST_F(SupportTablesTest, TheLastNonZeroStiffnessStays) {
  auto nodal = Open<TCspTam>();
  auto line = Open<TVonTam>();
  auto surface = Open<TFelTam>();
  const std::string nodalBox = "Error|A support must keep at least one non-zero stiffness.";
  const std::string lineBox = "Error|The support or elastic bed must keep at least one non-zero stiffness.";
  struct Case {
    TTamaszGrid* g;
    int32_t row, col;
    bool typed;
    uint8_t origin;
    TGridFrissites result;
    std::string box;
  };
  const Case cases[] = {
      // Support 6: Kz alone.
      {nodal.get(), 3, 6, true, 0, gfRefused, nodalBox},
      {nodal.get(), 3, 6, true, 2, gfRefused, nodalBox},
      {nodal.get(), 3, 6, false, 2, gfRefused, ""},
      {nodal.get(), 3, 6, false, 4, gfRefused, nodalBox},
      {nodal.get(), 3, 4, true, 0, gfRow, ""},  // already zero
      // Support 7: Kxx alone; the beam's bed: x alone.
      {line.get(), 4, 7, true, 0, gfRefused, lineBox},
      {line.get(), 4, 7, true, 3, gfRefused, ""},
      {line.get(), 4, 7, false, 4, gfRefused, nodalBox},
      {line.get(), 6, 4, true, 0, gfRefused, lineBox},
      {line.get(), 6, 4, false, 2, gfRefused, ""},
      // The plate's bed: z alone.
      {surface.get(), 4, 4, true, 0, gfRefused, lineBox},
      {surface.get(), 4, 4, true, 2, gfRefused, lineBox},
      {surface.get(), 4, 4, false, 4, gfRefused, lineBox},
      {surface.get(), 4, 4, false, 3, gfRefused, ""},
      // Two non-zero: one may go.
      {surface.get(), 2, 2, true, 0, gfRow, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col) + " origin " + std::to_string(c.origin));
    ElementTableBoxes().clear();
    c.g->BulkState = c.origin;
    const TGridFrissites result = c.typed ? c.g->WriteCell(c.row, c.col, "0") : c.g->WriteCellValue(c.row, c.col, 0);
    c.g->BulkState = 0;
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ElementTableBoxes().empty() ? std::string() : ElementTableBoxes().front(), c.box);
  }
  EXPECT_FLOAT_EQ(db.Surfaces().Surface(1).Foundation[0], 0.f) << "the membrane's x went, its y stays";
  EXPECT_FLOAT_EQ(db.Surfaces().Surface(1).Foundation[1], 200.f);
  EXPECT_DOUBLE_EQ(Support(6).Stiffness[2], 5000);
  EXPECT_DOUBLE_EQ(Support(7).Stiffness[3], 10);
  EXPECT_FLOAT_EQ(BarBedOf(db, beam).Stiffness[0], 50.f);
  // Once another component is stiff, the first may go.
  EXPECT_EQ(nodal->WriteCell(3, 4, "20"), gfRow);
  EXPECT_EQ(nodal->WriteCell(3, 6, "0"), gfRow);
  EXPECT_DOUBLE_EQ(Support(6).Stiffness[0], 20);
  EXPECT_DOUBLE_EQ(Support(6).Stiffness[2], 0);
}

// Each pasted cell is checked against the cells pasted before it in its row;
// a paste refused at a later cell leaves the model as it was, byte for byte,
// and the rows show the model.
TEST_F(SupportTablesTest, APasteRefusedAtALaterCellChangesNothing) {
  auto g = Open<TCspTam>();
  const int32_t kx = GridColumn(*g, 4);
  ASSERT_GT(kx, 0);
  const std::string before = fixture::TablesImage(db);
  // Row 2 (support 2: Kx, Ky, Kz) then row 3 (support 6: Kz alone): the
  // second line clears Kx and Kz of support 6, leaving it nothing.
  Clipboard()->SetAsText("0\t7\t0\r\n0\t0\t0");
  g->MoveToCell(2, kx, true);
  g->SetSelection(TGridRect{kx, 2, kx + 2, 3});
  EXPECT_FALSE(g->PasteFromClipboard());
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_EQ(Cell(*g, 2, 4), "10000.000") << "the rows show the model, not the refused paste";
  EXPECT_EQ(Cell(*g, 2, 5), "10000.000");
  // A value before the zero keeps support 6 stiff.
  Clipboard()->SetAsText("0\t7\t0\r\n3\t0\t0");
  g->SetSelection(TGridRect{kx, 2, kx + 2, 3});
  EXPECT_TRUE(g->PasteFromClipboard());
  const double want2[3] = {0, 7, 0}, want6[3] = {3, 0, 0};
  for (int c = 0; c < 3; ++c) {
    EXPECT_DOUBLE_EQ(Support(2).Stiffness[c], want2[c]) << c;
    EXPECT_DOUBLE_EQ(Support(6).Stiffness[c], want6[c]) << c;
  }
  EXPECT_EQ(Cell(*g, 2, 5), "7.000");
  // A paste stopped by a cell that is no number leaves no trace for the next
  // one: with Kx = 4 and Ky = 7, Ky may go although the stopped paste had
  // cleared Kx in its check.
  EXPECT_EQ(g->WriteCell(2, 4, "4"), gfRow);
  Clipboard()->SetAsText("0\tx");
  g->SetSelection(TGridRect{kx, 2, kx + 1, 2});
  EXPECT_FALSE(g->PasteFromClipboard());
  Clipboard()->SetAsText("0");
  g->MoveToCell(2, kx + 1, true);
  g->SetSelection(TGridRect{kx + 1, 2, kx + 1, 2});
  EXPECT_TRUE(g->PasteFromClipboard());
  EXPECT_DOUBLE_EQ(Support(2).Stiffness[0], 4);
  EXPECT_DOUBLE_EQ(Support(2).Stiffness[1], 0);
}

// A row copied onto another: the cells the rows do not have travel empty
// and are taken without a word.
TEST_F(SupportTablesTest, ARowCopiedOntoAnotherGivesItsValues) {
  auto g = Open<TCspTam>();
  const int32_t kx = GridColumn(*g, 4);
  ASSERT_EQ(GridColumn(*g, 21), kx + 17);
  TSupportRec r = Support(2);
  r.Behaviour[1] = 2;
  r.Limit[0] = 40;
  db.Supports().PutSupportRaw(2, r);
  g->RefreshRows();
  g->SetSelection(TGridRect{kx, 2, kx + 17, 2});
  g->CopyToClipboard();
  g->MoveToCell(3, kx, true);
  g->SetSelection(TGridRect{kx, 3, kx + 17, 3});
  EXPECT_TRUE(g->PasteFromClipboard());
  EXPECT_TRUE(ElementTableBoxes().empty());
  const TSupportRec& to = Support(6);
  for (int c = 0; c < 6; ++c) {
    SCOPED_TRACE(c);
    EXPECT_DOUBLE_EQ(to.Stiffness[c], r.Stiffness[c]);
    EXPECT_EQ(to.Behaviour[c], r.Behaviour[c]);
    EXPECT_DOUBLE_EQ(to.Limit[c], r.Limit[c]);
  }
}

TEST_F(SupportTablesTest, CopiesAndCheckingPassesWriteNothing) {
  auto nodal = Open<TCspTam>();
  auto line = Open<TVonTam>();
  auto surface = Open<TFelTam>();
  const std::string before = fixture::TablesImage(db);
  for (uint8_t origin : {1, 2, 3, 5}) {
    SCOPED_TRACE(int(origin));
    nodal->BulkState = line->BulkState = surface->BulkState = origin;
    EXPECT_EQ(nodal->WriteCell(2, 4, "5"), gfRow);
    EXPECT_EQ(nodal->WriteCell(2, 11, "Tension"), gfRow);
    EXPECT_EQ(nodal->WriteCellValue(2, 17, 4), gfRow);
    EXPECT_EQ(line->WriteCell(6, 4, "9"), gfRow);
    EXPECT_EQ(line->WriteCell(2, 10, "Compression"), gfRow);
    EXPECT_EQ(surface->WriteCellValue(6, 2, 8), gfRow);
    nodal->BulkState = line->BulkState = surface->BulkState = 0;
  }
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_FALSE(nodal->Modified || line->Modified || surface->Modified);
  nodal->BulkState = 4;
  EXPECT_EQ(nodal->WriteCell(2, 4, "5"), gfRow);
  nodal->BulkState = 0;
  EXPECT_DOUBLE_EQ(Support(2).Stiffness[0], 5) << "the writing pass writes";
}

TEST_F(SupportTablesTest, DeletedRowsDeleteSupportsOrClearBedsAndKeepTheElements) {
  db.Supports().SetFlag(3, kFlagsSelected, true);
  db.Lines().SetFlag(1, kFlagsSelected, true);
  {
    auto g = Open<TCspTam>();
    int deleted = 0;
    g->OnRecordsDeleted = [&](TObject*) { ++deleted; };
    // The heading of kind 1, support 5 and the heading of kind 2.
    int32_t count = 3;
    g->DeleteRowData(4, count);
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(g->Modified);
    EXPECT_EQ(db.Supports().Count(), 7);
    g->RowsDeleted();
    EXPECT_EQ(Entities(*g), (std::vector<int32_t>{-1, 2, 4, -1, 5, -1, 1}));
  }
  // Support 3 (the line support on 1-2, still selected) is now index 3.
  EXPECT_TRUE(db.Supports().HasFlag(3, kFlagsSelected)) << "the selection is kept";
  auto line = Open<TVonTam>();
  ASSERT_EQ(line->DataRowCount(), 8);
  int32_t count = 2;
  line->DeleteRowData(5, count);  // the heading and the beam's bed
  EXPECT_EQ(db.Lines().GetKind(beam), lkBeam) << "the beam stays";
  EXPECT_FALSE(BarBedOf(db, beam).Any());
  EXPECT_FLOAT_EQ(BarBedOf(db, rib).Stiffness[2], 70.f);
  EXPECT_TRUE(db.Lines().HasFlag(1, kFlagsSelected));
  line->RowsDeleted();
  EXPECT_EQ(line->DataRowCount(), 6);
  count = 1;
  line->DeleteRowData(2, count);  // line support 1
  EXPECT_EQ(db.Supports().Count(), 6);
  line->RowsDeleted();
  EXPECT_EQ(Entities(*line), (std::vector<int32_t>{-1, 1, -1, 6}));

  auto surface = Open<TFelTam>();
  count = 2;
  surface->DeleteRowData(3, count);  // the plate's bed
  EXPECT_EQ(db.Surfaces().Surface(2).Kind, ekPlate) << "the plate stays";
  EXPECT_FLOAT_EQ(db.Surfaces().Surface(2).Foundation[2], 0.f);
  surface->RowsDeleted();
  EXPECT_EQ(Entities(*surface), (std::vector<int32_t>{-1, 1, -1, 2}));
}

// The engineer raises a support's stiffness in the table; the model written
// and read back holds it, and every other support as it was.
TEST_F(SupportTablesTest, ATypedStiffnessIsSavedWithTheModel) {
  // A support of the further nodal kind is not kept in a model file.
  db.Supports().DeleteSupports(4);
  auto g = Open<TCspTam>();
  // Support 6, now index 5 (row 3): Kz from 5000 to 25000.
  ASSERT_EQ(g->CachedRow(3)->Index, 5);
  EXPECT_EQ(g->WriteCell(3, 6, "25000"), gfRow);
  EXPECT_TRUE(g->Modified);
  TSupportRec want = Support(5);
  EXPECT_DOUBLE_EQ(want.Stiffness[2], 25000);
  const std::string supports = fixture::Bytes(db.Supports());
  ScratchFolder folder;
  ASSERT_TRUE(db.Save(folder.File("supported"), false));
  TKorvDataBase read;
  read.Create();
  ASSERT_TRUE(read.Open(folder.File("supported.kvs"), false));
  ASSERT_EQ(read.Supports().Count(), 7);
  EXPECT_EQ(std::memcmp(&read.Supports().Support(5), &want, sizeof want), 0);
  EXPECT_EQ(fixture::Bytes(read.Supports()), supports);
}

TEST_F(SupportTablesTest, TheDbaseExportIsReadBackByAnotherProgram) {
  auto g = Open<TCspTam>();
  ScratchFolder dir;
  const std::string file = dir.File("supports.dbf");
  g->ExportDbf(file);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::string out;
  ASSERT_EQ(ElementTableRunCommand("/usr/bin/python3 -c 'import dbfread'", out), 0)
      << "dbfread is missing: scripts/install-deps installs python3-dbfread";
  ASSERT_EQ(ElementTableRunCommand("/usr/bin/python3 -c 'import dbfread,sys\n"
                          "t = dbfread.DBF(sys.argv[1], encoding=\"cp1250\")\n"
                          "print(len(t.field_names))\n"
                          "for r in t:\n"
                          "  v = [str(x).strip() for x in r.values()]\n"
                          "  print(\";\".join(v[:4] + [v[10]]))' '" +
                              file + "'",
                          out),
            0)
      << out;
  // Heading rows name their kind; the cells that do not exist are empty.
  EXPECT_EQ(out,
            "22\n"
            ";;Global;;\n"
            "2;1;Global;;Linear\n"
            "5;2;Global;;\n"
            ";;Beam/rib;;\n"
            "4;9;Beam/rib;Beam 1;Linear\n"
            ";;Edge;;\n"
            "6;6;Edge;[Membrane 1, Plate 2];\n"
            ";;Reference;;\n"
            "1;3;Reference;R1;Linear\n");
}
