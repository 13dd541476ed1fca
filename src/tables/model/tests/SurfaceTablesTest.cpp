// The surface element and domain tables over a small model: rows and their
// texts (kind pictures by kind and shape, "<invalid>" fourth corner, holes,
// meshed mark, area), the references each property column takes, numbers
// of materials that exist, the thickness floor from a typed text and from a
// pasted value, checking passes and a paste refused at its last cell that
// write nothing, deleting rows as one operation (surfaces keep their
// geometry, domains go), the row-set notes and the factory's ids.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/PackedField.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/Clipbrd.h"
#include "platform/vcl/Form.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/SurfaceTables.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/ElementTableFixture.h"

namespace {

std::string PlaneImg(const std::string& text, int image) {
  return text + std::string(kCellCodeMarkUtf8) + std::to_string(image);
}

// Nodes 1-6 on a 3 x 2 grid at unit spacing in z = 0, node 7 at (3, 0, 0).
// Surfaces: 1 (1-2-5-4) a plate, 2 (2-3-6-5) a shell, both meshed from
// domain 1; 3 (3-7-6) a membrane triangle; 4 the same triangle, plain.
// Domains: 1 the rectangle 2 x 1, a plate with one hole; 2 the triangle
// 3-7-6, a membrane, not meshed. Thickness 0.25 m (0.1 m for the
// membranes), materials M1 and M2. References: 1 a point above the plane,
// 2 a vertical vector, 3 a point in the plane, 4 a vector in the plane,
// 5 a vertical axis, 6 a horizontal plane, 7 a vertical plane.
class SurfaceTablesTest : public ElementTableFixture {
 protected:

  void SetUp() override {
    ElementTableFixture::SetUp();
    TMertekObj* thickness = GetQuantityObject(4);
    thickness->BaseUnit = 4;     // m
    thickness->DisplayUnit = 1;  // mm
    thickness->Decimals = 1;
    TMertekObj* area = GetQuantityObject(9);
    area->DisplayUnit = area->BaseUnit;
    area->Decimals = 3;
    fixture::BuildGrid(db, 3, 2);
    db.Nodes().AddNode({3, 0, 0}, 0, true, 0);
    const int64_t l37 = fixture::AddLine(db, 3, 7, lkPlainEdge);
    const int64_t l76 = fixture::AddLine(db, 7, 6, lkPlainEdge);
    for (int k = 0; k < 2; ++k)
      fixture::AddSurface(db, {3, 7, 6}, {int32_t(l37), int32_t(l76), 5}, k == 0 ? ekPlaneStress : ekPlain,
                          2, 0.1f);
    fixture::AddDomain(db, {{int32_t(l37), 1}, {int32_t(l76), 1}, {5, 2}}, ekPlaneStress);
    // A hole inside domain 1.
    const int32_t h1 = int32_t(db.Nodes().AddNode({0.2, 0.2, 0}, 0, true, 0));
    const int32_t h2 = int32_t(db.Nodes().AddNode({0.6, 0.2, 0}, 0, true, 0));
    const int32_t h3 = int32_t(db.Nodes().AddNode({0.2, 0.6, 0}, 0, true, 0));
    const int32_t a = int32_t(fixture::AddLine(db, h1, h2, lkPlainEdge));
    const int32_t b = int32_t(fixture::AddLine(db, h2, h3, lkPlainEdge));
    const int32_t c = int32_t(fixture::AddLine(db, h3, h1, lkPlainEdge));
    fixture::AddHole(db, 1, {{c, 2}, {b, 2}, {a, 2}});
    TDBFeluletObj& s = db.Surfaces();
    for (int64_t i : {1, 2}) {
      TSurfaceRec& r = s.SurfaceRef(i);
      r.Kind = i == 1 ? ekPlate : ekShell;
      r.Material = 1;
      r.Thickness = 0.25f;
      r.Domain = 1;
    }
    s.CountKinds();
    SetDomain(1, ekPlate, 1, 0.25f);
    SetDomain(2, ekPlaneStress, 2, 0.1f);
    db.Domains().ClearSurfaceChains();
    for (int k = 1; k <= 2; ++k) {
      TMaterialRec m{};
      m.Name.Set("M" + std::to_string(k));
      m.Ex = 2e8;
      db.Materials().AddMaterial(m);
    }
    AddReference(rkPoint, {0.3, 0.2, 5});
    AddReference(rkVector, {0, 0, 0}, {0, 0, 1});
    AddReference(rkPoint, {4, 0.5, 0});
    AddReference(rkVector, {0, 0, 0}, {1, 1, 0});
    AddReference(rkAxis, {0, 0, 5}, {0, 0, 1});
    AddReference(rkPlane, {0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    AddReference(rkPlane, {0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    ShowForm(900, 300);
  }
  void SetDomain(int64_t d, uint8_t kind, int32_t material, float thickness) {
    TDomainRec r{};
    db.Domains().GetDomain(d, r);
    r.Props.Kind = kind;
    r.Props.Material = material;
    r.Props.Thickness = thickness;
    db.Domains().PutDomain(d, r);
  }
  void AddReference(uint8_t kind, TVector3 p1, TVector3 p2 = {}, TVector3 p3 = {}) {
    TReferenceRec r{};
    r.Kind = kind;
    r.P1 = p1;
    r.P2 = p2;
    r.P3 = p3;
    db.References().AddReference(r);
  }
  const TSurfaceRec& Surface(int64_t i) const { return db.Surfaces().Surface(i); }
  TDomainProps Domain(int64_t d) const {
    TDomainRec r{};
    db.Domains().GetDomain(d, r);
    return r.Props;
  }
};

}  // namespace

TEST_F(SurfaceTablesTest, TheSurfaceTableListsElementsWithKindPicturesAndCorners) {
  auto g = Open<TFeluletGrid>();
  EXPECT_EQ(Rows(*g), (std::vector<int32_t>{1, 2, 3})) << "the plain surface is no element";
  EXPECT_EQ(g->ColumnCount(), 10);
  EXPECT_EQ(g->TablaTipus(), ttTorolheto);
  EXPECT_EQ(g->LayoutNo, 12);
  const struct {
    int32_t row;
    const char* number;
    std::string kind;
    const char* corners[4];
    const char* title;
  } cases[] = {
      {1, "1", PlaneImg("P1", 20), {"1", "2", "5", "4"}, "Plate 1"},
      {2, "2", PlaneImg("S2", 24), {"2", "3", "6", "5"}, "Shell 2"},
      {3, "3", PlaneImg("M3", 16), {"3", "7", "6", "<invalid>"}, "Membrane 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(Cell(*g, c.row, 0), c.number);
    EXPECT_EQ(Cell(*g, c.row, 1), c.kind);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Cell(*g, c.row, 2 + k), c.corners[k]);
    std::string title;
    g->GetRowTitle(c.row, title);
    EXPECT_EQ(title, c.title);
  }
  EXPECT_EQ(Cell(*g, 1, 6), "1");
  EXPECT_EQ(Cell(*g, 1, 7), "Auto");
  EXPECT_EQ(Cell(*g, 1, 8), "Auto");
  EXPECT_EQ(Cell(*g, 1, 9), "250.0");
  EXPECT_DOUBLE_EQ(g->ReadCellValue(1, 9), 0.25f);
  EXPECT_DOUBLE_EQ(g->ReadCellValue(1, 6), 0);
  db.Surfaces().SurfaceRef(2).XReference = 3;
  db.Surfaces().SurfaceRef(2).ZReference = 2;
  EXPECT_EQ(Cell(*g, 2, 7), PlaneImg("R3", 2));
  EXPECT_EQ(Cell(*g, 2, 8), PlaneImg("R2", 4));
  EXPECT_EQ(Cell(*g, 9, 6), "") << "a row past the store";
  EXPECT_EQ(g->Columns[9].Caption, "Thickness| [mm]");
  EXPECT_EQ(g->Columns[9].Decimals, 0);
  std::string info;
  ASSERT_TRUE(g->GetStatusText(info, 3, GridColumn(*g, 6)));
  EXPECT_EQ(info, "Membrane 3, Material = M2");
  EXPECT_FALSE(g->GetStatusText(info, 3, GridColumn(*g, 9)));
}

TEST_F(SurfaceTablesTest, TheDomainTableShowsAreaHolesAndMesh) {
  auto g = Open<TTartomanyGrid>();
  EXPECT_EQ(Rows(*g), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(g->ColumnCount(), 9);
  EXPECT_EQ(g->LayoutNo, 80);
  const struct {
    int32_t row;
    std::string kind;
    const char* material;
    const char* thickness;
    const char* area;
    const char* holes;
    const char* meshed;
    const char* title;
  } cases[] = {
      // 2 x 1, summed over its two elements.
      {1, PlaneImg("Plate", 14), "1", "250.0", "2.000", "1", "1", "Domain 1 (plate)"},
      // The triangle (2, 0), (3, 0), (2, 1), half of 1 x 1, wholly covered
      // by the free triangles 3 and 4: their contour is its hole, nothing
      // is left.
      {2, PlaneImg("Membrane", 16), "2", "100.0", "0", "-", "0", "Domain 2 (membrane)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(Cell(*g, c.row, 0), std::to_string(c.row));
    EXPECT_EQ(Cell(*g, c.row, 1), c.kind);
    EXPECT_EQ(Cell(*g, c.row, 2), c.material);
    EXPECT_EQ(Cell(*g, c.row, 3), "Auto");
    EXPECT_EQ(Cell(*g, c.row, 4), "Auto");
    EXPECT_EQ(Cell(*g, c.row, 5), c.thickness);
    EXPECT_EQ(Cell(*g, c.row, 6), c.area);
    EXPECT_EQ(Cell(*g, c.row, 7), c.holes);
    EXPECT_EQ(Cell(*g, c.row, 8), c.meshed);
    std::string title;
    g->GetRowTitle(c.row, title);
    EXPECT_EQ(title, c.title);
  }
  EXPECT_EQ(g->Columns[5].Decimals, 1) << "the thickness unit's decimals";
  EXPECT_EQ(g->Columns[6].Decimals, 3) << "the area unit's decimals";
  EXPECT_EQ(g->Columns[8].Kind, okCheck);
  EXPECT_DOUBLE_EQ(g->ReadCellValue(2, 5), 0.1f);
  EXPECT_DOUBLE_EQ(g->ReadCellValue(2, 6), 0) << "only the thickness has a value";
  std::string info;
  ASSERT_TRUE(g->GetStatusText(info, 1, GridColumn(*g, 2)));
  EXPECT_EQ(info, "Domain 1 (plate), Material = M1");
}

// Both tables take a local-system reference of any kind that can fix the
// element's axes and a point or vector second reference off its plane.
TEST_F(SurfaceTablesTest, ReferencesAreTakenOnlyWhenTheyFixTheLocalSystem) {
  auto surfaces = Open<TFeluletGrid>();
  auto domains = Open<TTartomanyGrid>();
  const struct {
    int32_t column;  // 1 local system, 2 second reference (after the material)
    const char* text;
    TGridFrissites result;
    int32_t stored;
    bool box;
  } cases[] = {
      {1, "R1", gfRefused, 0, true},   // a point off the plane
      {1, "R2", gfRefused, 0, true},   // a vector across the plane
      {1, "r3", gfCell, 3, false},     // a point in the plane
      {1, "R4", gfCell, 4, false},     // a vector in the plane
      {1, "R5", gfCell, 5, false},     // an axis through the plane away from the centre
      {1, "R6", gfRefused, 0, true},   // a plane parallel to the element
      {1, "R7", gfCell, 7, false},     // a plane across it
      {1, "R9", gfRefused, 0, false},  // no such item
      {1, "Auto", gfCell, 0, false},
      {2, "R1", gfCell, 1, false},
      {2, "R2", gfCell, 2, false},
      {2, "R3", gfRefused, 0, true},   // a point in the plane
      {2, "R4", gfRefused, 0, true},   // a vector in the plane
      {2, "R5", gfRefused, 0, false},  // an axis is no item of the list
      {2, "R7", gfRefused, 0, false},
      {2, "auto", gfCell, 0, false},
  };
  TPlaneElemGrid* grids[2] = {surfaces.get(), domains.get()};
  for (TPlaneElemGrid* g : grids) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(g->FirstPropertyColumn) + " " + std::to_string(c.column) + " " + c.text);
      const bool isSurface = g == surfaces.get();
      // Surface 1 and domain 1 start with no references.
      if (isSurface) {
        db.Surfaces().SurfaceRef(1).XReference = 0;
        db.Surfaces().SurfaceRef(1).ZReference = 0;
      } else {
        TDomainProps p = Domain(1);
        p.XReference = p.ZReference = 0;
        db.Domains().SetProperties(1, p);
      }
      ElementTableBoxes().clear();
      EXPECT_EQ(g->WriteCell(1, g->FirstPropertyColumn + c.column, c.text), c.result);
      const int32_t stored = isSurface ? (c.column == 1 ? Surface(1).XReference : Surface(1).ZReference)
                                       : (c.column == 1 ? Domain(1).XReference : Domain(1).ZReference);
      EXPECT_EQ(stored, c.stored);
      EXPECT_EQ(ElementTableBoxes().size(), c.box ? 1u : 0u);
      if (c.box && !ElementTableBoxes().empty()) {
        EXPECT_NE(ElementTableBoxes()[0].find(std::string(c.text) + " cannot fix"), std::string::npos) << ElementTableBoxes()[0];
      }
    }
  }
}

TEST_F(SurfaceTablesTest, MaterialNumbersMustNameAMaterial) {
  auto surfaces = Open<TFeluletGrid>();
  auto domains = Open<TTartomanyGrid>();
  const struct {
    const char* text;
    TGridFrissites result;
    int32_t stored;
    bool box;
  } cases[] = {
      {"2", gfCell, 2, false}, {"2|2 M2", gfCell, 2, false}, {"3", gfRefused, 1, true},
      {"0", gfRefused, 1, true}, {"-1", gfRefused, 1, true},  {"x", gfRefused, 1, true},
      {"1.5", gfRefused, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    db.Surfaces().SurfaceRef(1).Material = 1;
    SetDomain(1, ekPlate, 1, 0.25f);
    ElementTableBoxes().clear();
    EXPECT_EQ(surfaces->WriteCell(1, 6, c.text), c.result);
    EXPECT_EQ(domains->WriteCell(1, 2, c.text), c.result);
    EXPECT_EQ(Copied(Surface(1).Material), c.stored);
    EXPECT_EQ(Copied(Domain(1).Material), c.stored);
    EXPECT_EQ(ElementTableBoxes().size(), c.box ? 2u : 0u);
  }
}

// The floor is 1e-6 in the unit typed (here mm) and in the internal unit (m)
// for a value pasted in the program's own format.
TEST_F(SurfaceTablesTest, ThicknessHasAFloorAndMustFitTheRecord) {
  auto surfaces = Open<TFeluletGrid>();
  auto domains = Open<TTartomanyGrid>();
  const struct {
    const char* text;
    TGridFrissites result;
    float stored;
    const char* box;  // what the message says, or null for none
  } texts[] = {
      {"250", gfCell, 0.25f, nullptr},
      {"12.5", gfCell, 0.0125f, nullptr},
      {"0.000001", gfCell, float(1e-9), nullptr},  // 1e-6 mm is kept
      {"0.0000001", gfRefused, 0.5f, "greater than zero"},
      {"0", gfRefused, 0.5f, "greater than zero"},
      {"-20", gfRefused, 0.5f, "greater than zero"},
      {"abc", gfRefused, 0.5f, "not a valid number"},
      {"1e45", gfRefused, 0.5f, "not a valid number"},  // 1e42 m: beyond a single
  };
  for (const auto& c : texts) {
    SCOPED_TRACE(c.text);
    db.Surfaces().SurfaceRef(1).Thickness = 0.5f;
    SetDomain(1, ekPlate, 1, 0.5f);
    ElementTableBoxes().clear();
    EXPECT_EQ(surfaces->WriteCell(1, 9, c.text), c.result);
    EXPECT_EQ(domains->WriteCell(1, 5, c.text), c.result);
    EXPECT_FLOAT_EQ(Surface(1).Thickness, c.stored);
    EXPECT_FLOAT_EQ(Domain(1).Thickness, c.stored);
    ASSERT_EQ(ElementTableBoxes().size(), c.box ? 2u : 0u);
    if (c.box) {
      EXPECT_NE(ElementTableBoxes()[0].find(c.box), std::string::npos) << ElementTableBoxes()[0];
    }
  }
  const struct {
    double value;
    TGridFrissites result;
    float stored;
  } values[] = {
      {0.3, gfCell, 0.3f},
      {1e-6, gfCell, 1e-6f},
      {5e-7, gfRefused, 0.5f},
      {-1, gfRefused, 0.5f},
      {std::numeric_limits<double>::quiet_NaN(), gfRefused, 0.5f},
      {1e39, gfRefused, 0.5f},
  };
  for (const auto& c : values) {
    SCOPED_TRACE(c.value);
    db.Surfaces().SurfaceRef(1).Thickness = 0.5f;
    SetDomain(1, ekPlate, 1, 0.5f);
    ElementTableBoxes().clear();
    EXPECT_EQ(surfaces->WriteCellValue(1, 9, c.value), c.result);
    EXPECT_EQ(domains->WriteCellValue(1, 5, c.value), c.result);
    EXPECT_FLOAT_EQ(Surface(1).Thickness, c.stored);
    EXPECT_FLOAT_EQ(Domain(1).Thickness, c.stored);
    EXPECT_TRUE(ElementTableBoxes().empty()) << "a pasted value is refused without a message";
  }
  // Values for other columns change nothing.
  const std::string before = fixture::TablesImage(db);
  EXPECT_EQ(surfaces->WriteCellValue(1, 6, 2), gfCell);
  EXPECT_EQ(domains->WriteCellValue(1, 6, 7), gfCell);
  EXPECT_EQ(fixture::TablesImage(db), before);
}

// A domain's properties reach the elements it was meshed into.
TEST_F(SurfaceTablesTest, ADomainWritePassesToItsElements) {
  auto domains = Open<TTartomanyGrid>();
  EXPECT_EQ(domains->WriteCell(1, 2, "2"), gfCell);
  EXPECT_EQ(domains->WriteCell(1, 5, "300"), gfCell);
  EXPECT_TRUE(domains->Modified);
  for (int64_t s : {1, 2}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(Copied(Surface(s).Material), 2);
    EXPECT_FLOAT_EQ(Surface(s).Thickness, 0.3f);
  }
  EXPECT_EQ(Copied(Surface(3).Material), 2) << "meshed from no domain: as it was";
  EXPECT_FLOAT_EQ(Surface(3).Thickness, 0.1f);
}

TEST_F(SurfaceTablesTest, CopiesAndCheckingPassesWriteNothing) {
  auto surfaces = Open<TFeluletGrid>();
  auto domains = Open<TTartomanyGrid>();
  const std::string before = fixture::TablesImage(db);
  for (uint8_t origin : {1, 2, 3, 5}) {
    SCOPED_TRACE(int(origin));
    surfaces->BulkState = domains->BulkState = origin;
    for (TPlaneElemGrid* g : {static_cast<TPlaneElemGrid*>(surfaces.get()), static_cast<TPlaneElemGrid*>(domains.get())}) {
      const int32_t f = g->FirstPropertyColumn;
      EXPECT_EQ(g->WriteCell(1, f, "2"), gfCell);
      EXPECT_EQ(g->WriteCell(1, f + 1, "R3"), gfCell);
      EXPECT_EQ(g->WriteCell(1, f + 2, "R1"), gfCell);
      EXPECT_EQ(g->WriteCell(1, f + 3, "40"), gfCell);
      EXPECT_EQ(g->WriteCellValue(1, f + 3, 0.04), gfCell);
      EXPECT_EQ(g->WriteCell(1, f + 3, "0"), gfRefused) << "a checking pass still refuses";
    }
    surfaces->BulkState = domains->BulkState = 0;
  }
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_FALSE(surfaces->Modified);
  EXPECT_FALSE(domains->Modified);
  surfaces->BulkState = 4;
  EXPECT_EQ(surfaces->WriteCell(3, 9, "40"), gfCell);
  surfaces->BulkState = 0;
  EXPECT_FLOAT_EQ(Surface(3).Thickness, 0.04f) << "the writing pass writes";
  EXPECT_TRUE(surfaces->Modified);
}

// A paste whose last cell is refused leaves the model as it was, byte for byte.
TEST_F(SurfaceTablesTest, APasteRefusedAtItsLastCellChangesNothing) {
  auto g = Open<TFeluletGrid>();
  g->Rebuild();
  const int32_t matCol = GridColumn(*g, 6);
  ASSERT_GT(matCol, 0);
  const std::string before = fixture::TablesImage(db);
  // R1 is a point off the plane: no local system of surface 3 from it.
  Clipboard()->SetAsText("2\tR3\r\n2\tR3\r\n2\tR1");
  g->MoveToCell(1, matCol, true);
  g->SetSelection(TGridRect{matCol, 1, matCol + 1, 3});
  EXPECT_FALSE(g->PasteFromClipboard());
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
  EXPECT_EQ(g->BulkState, 0);
  Clipboard()->SetAsText("2\tR3\r\n2\tR3\r\n2\tR3");
  g->SetSelection(TGridRect{matCol, 1, matCol + 1, 3});
  EXPECT_TRUE(g->PasteFromClipboard());
  for (int64_t s : {1, 2, 3}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(Copied(Surface(s).Material), 2);
    EXPECT_EQ(Copied(Surface(s).XReference), 3);
  }
}

TEST_F(SurfaceTablesTest, DeletedSurfaceRowsLeavePlainSurfacesInOneStep) {
  auto g = Open<TFeluletGrid>();
  int deleted = 0;
  g->OnRecordsDeleted = [&](TObject*) { ++deleted; };
  db.Surfaces().SetFlag(4, kFlagsSelected, true);
  int32_t none = 2;
  g->DeleteRowData(7, none);  // rows past the store
  EXPECT_FALSE(g->Modified);
  EXPECT_EQ(deleted, 0);
  int32_t count = 2;
  g->DeleteRowData(1, count);
  EXPECT_EQ(db.Surfaces().Count(), 4) << "the surfaces stay";
  EXPECT_EQ(Copied(Surface(1).Kind), ekPlain);
  EXPECT_EQ(Copied(Surface(2).Kind), ekPlain);
  EXPECT_EQ(Copied(Surface(1).Material), 0);
  EXPECT_EQ(Copied(Surface(3).Kind), ekPlaneStress);
  EXPECT_EQ(Copied(Surface(3).Material), 2);
  EXPECT_EQ(Copied(Surface(1).Corners[2]), 5) << "the geometry stays";
  EXPECT_TRUE(db.Surfaces().HasFlag(4, kFlagsSelected)) << "the selection is kept";
  EXPECT_FALSE(db.Surfaces().HasFlag(1, kFlagsSelected));
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(g->Modified);
  for (int32_t layout : {12, 27, 28, 29, 43, 44, 45}) EXPECT_TRUE(IsLayoutDirty(layout)) << layout;
  g->RowsDeleted();
  EXPECT_EQ(Rows(*g), (std::vector<int32_t>{3}));
  EXPECT_EQ(Cell(*g, 1, 0), "1") << "renumbered among the elements";
}

TEST_F(SurfaceTablesTest, DeletedDomainRowsDeleteTheDomainsInOneStep) {
  auto g = Open<TTartomanyGrid>();
  int deleted = 0;
  g->OnRecordsDeleted = [&](TObject*) { ++deleted; };
  db.Domains().SetFlag(2, kFlagsSelected, true);
  int32_t count = 1;
  g->DeleteRowData(1, count);
  ASSERT_EQ(db.Domains().Count(), 1);
  EXPECT_EQ(Copied(Domain(1).Kind), ekPlaneStress) << "the former domain 2";
  EXPECT_TRUE(db.Domains().HasFlag(1, kFlagsSelected)) << "the selection is kept";
  EXPECT_EQ(db.Surfaces().Count(), 4) << "the elements of the mesh stay";
  EXPECT_EQ(Copied(Surface(1).Domain), 0);
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(g->Modified);
  EXPECT_TRUE(IsLayoutDirty(12));
  g->RowsDeleted();
  EXPECT_EQ(Rows(*g), (std::vector<int32_t>{1}));
  EXPECT_EQ(Cell(*g, 1, 1), PlaneImg("Membrane", 16));

  // Both at once.
  db.Domains().SetFlag(1, kFlagsSelected, false);
  fixture::AddDomain(db, {{1, 1}, {4, 1}, {6, 2}, {2, 2}}, ekPlate);
  EnsureModelFilter(db).Rebuild(false);
  g->RefreshRows();
  ASSERT_EQ(Rows(*g), (std::vector<int32_t>{1, 2}));
  count = 2;
  g->DeleteRowData(1, count);
  EXPECT_EQ(db.Domains().Count(), 0);
  EXPECT_EQ(deleted, 2);
}

// The table's own notice of changed element data (kinds 19 to 26 at once)
// comes once for a deletion, and only when a deleted domain was meshed.
TEST_F(SurfaceTablesTest, DeletingDomainsNoticesChangedElementsOnceWhenAMeshWent) {
  auto g = Open<TTartomanyGrid>();
  int notices = 0;
  db.OnChangeNotify = [&](TDBChangeSet& changes) {
    bool all = true;
    for (int k = 19; k <= 26; ++k) all = all && changes.Has(k);
    if (all) ++notices;
  };
  // Domain 2 meshed into surface 3 as domain 1 is into 1 and 2; domain 3,
  // the square of surface 1, not meshed.
  db.Surfaces().SurfaceRef(3).Domain = 2;
  fixture::AddDomain(db, {{1, 1}, {4, 1}, {6, 2}, {2, 2}}, ekPlate);
  db.Domains().ClearSurfaceChains();
  EnsureModelFilter(db).Rebuild(false);
  g->RefreshRows();
  ASSERT_EQ(Rows(*g), (std::vector<int32_t>{1, 2, 3}));
  const struct {
    int32_t row, count;
    int notices;
    int64_t domainsLeft;
  } cases[] = {
      {3, 1, 0, 2},  // the unmeshed square
      {1, 2, 1, 0},  // both meshed domains in one deletion
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    notices = 0;
    int32_t count = c.count;
    g->DeleteRowData(c.row, count);
    EXPECT_EQ(notices, c.notices);
    EXPECT_EQ(db.Domains().Count(), c.domainsLeft);
    g->RowsDeleted();
  }
  db.OnChangeNotify = nullptr;
}

TEST_F(SurfaceTablesTest, TheRowSetNoteCountsTheRows) {
  auto surfaces = Open<TFeluletGrid>();
  auto domains = Open<TTartomanyGrid>();
  EnsureModelFilter(db).StartingSet = ssSelected;
  // The filter made again for the table's kinds, as bringing it up to date does.
  auto refresh = [this](TKorvGrid& g) {
    EnsureModelFilter(db).SetObjectKinds(g.ObjectKinds);
    EnsureModelFilter(db).Rebuild(false);
    g.RefreshRows();
  };
  const struct {
    std::vector<int64_t> selected;
    const char* surfaces;
    const char* domains;
  } cases[] = {
      {{1}, "1 selected surface element", "1 selected domain"},
      {{1, 2}, "2 selected surface elements", "2 selected domains"},
  };
  for (const auto& c : cases) {
    db.Surfaces().SelectAll(false);
    db.Domains().SelectAll(false);
    for (int64_t i : c.selected) {
      db.Surfaces().SetFlag(i, kFlagsSelected, true);
      db.Domains().SetFlag(i, kFlagsSelected, true);
    }
    refresh(*surfaces);
    refresh(*domains);
    EXPECT_EQ(surfaces->RowSetText, c.surfaces);
    EXPECT_EQ(domains->RowSetText, c.domains);
    EXPECT_EQ(surfaces->StartMode, ssSelected);
  }
  db.Domains().SelectAll(false);
  refresh(*domains);
  EXPECT_EQ(domains->RowSetText, "No domain is selected");
  EXPECT_TRUE(Rows(*domains).empty());
}

TEST_F(SurfaceTablesTest, TheFactoryMakesBothTables) {
  const struct {
    int32_t id;
    int help;
  } cases[] = {{7, 196}, {19, 292}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(c.id, &form, &db);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Tag, c.id);
    EXPECT_EQ(g->TablaJelleg, tjElemSzur);
    EXPECT_EQ(g->HelpContext, c.help);
    const bool rightClass = c.id == 7 ? dynamic_cast<TFeluletGrid*>(g.get()) != nullptr
                                      : dynamic_cast<TTartomanyGrid*>(g.get()) != nullptr;
    EXPECT_TRUE(rightClass);
  }
}
