// The surface element and domain tables on an X display, written beside the
// build as a picture for a person to look at: the kind pictures by kind and
// shape, "<invalid>" fourth corners of triangles, references with the
// picture of their kind, the thickness caption with its unit, the holes and
// the meshed mark of the domains.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/SurfaceTables.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/TablePictures.h"

namespace surface_table_pictures {

constexpr uint32_t Bgr(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(b) << 16 | uint32_t(g) << 8 | r; }

// The grid's pictures as the table window would hold them, each with its
// selected twin after it: 2-9 the reference kinds (point, vector, axis,
// plane), 10 the check mark, 14-19 triangles (plate, membrane, shell),
// 20-25 quadrilaterals.
void AddKindPictures(TImageList& images) {
  images.SetWidth(16);
  images.SetHeight(16);
  const uint32_t back = Bgr(255, 255, 255), selected = Bgr(0, 120, 215);
  // 0: nothing, 1: a triangle, 2: a quadrilateral, 3: a dot, 4: an arrow,
  // 5: a line, 6: a square outline, 7: a check mark.
  auto add = [&](int shape, uint32_t ink, uint32_t paper) {
    std::vector<uint32_t> px(256, paper);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        bool on = false;
        switch (shape) {
          case 1: on = y >= 2 && y <= 13 && x >= 2 && x <= 2 + (y - 2); break;
          case 2: on = y >= 3 && y <= 12 && x >= 2 && x <= 13; break;
          case 3: on = (x - 8) * (x - 8) + (y - 8) * (y - 8) <= 9; break;
          case 4: on = (y == 8 && x >= 2 && x <= 13) || (x >= 10 && x <= 13 && std::abs(y - 8) <= 13 - x); break;
          case 5: on = x + y == 15 && x >= 1 && x <= 14; break;
          case 6: on = (x == 2 || x == 13 || y == 2 || y == 13) && x >= 2 && x <= 13 && y >= 2 && y <= 13; break;
          case 7: on = (x >= 3 && x <= 6 && (y == x + 5 || y == x + 6)) || (x >= 6 && x <= 13 && (y == 17 - x || y == 18 - x)); break;
          default: break;
        }
        if (on) px[size_t(y * 16 + x)] = ink;
      }
    images.AddPixels(16, 16, px.data());
  };
  const uint32_t plate = Bgr(0, 150, 60), membrane = Bgr(40, 90, 220), shell = Bgr(230, 120, 0),
                 reference = Bgr(160, 0, 160), check = Bgr(0, 128, 0);
  const struct {
    int shape;
    uint32_t ink;
  } pictures[13] = {{0, 0},     {3, reference}, {4, reference}, {5, reference}, {6, reference},
                    {7, check}, {0, 0},         {1, plate},     {1, membrane},  {1, shell},
                    {2, plate}, {2, membrane},  {2, shell}};
  for (const auto& p : pictures) {
    add(p.shape, p.ink, back);
    add(p.shape, p.ink == 0 ? 0 : back, p.shape == 0 ? back : selected);
  }
}

struct SurfaceTablePicturesChild : ::testing::Test {
  table_pictures::PictureSettings settings;
  TKorvDataBase db;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPictureTexts | table_pictures::kPictureUnits |
                  table_pictures::kPicturePointSeparator);
    ClearLayoutRefreshSet();
    db.Create();
    // Three quadrilaterals in a row, meshed from one domain, and three
    // triangles beside them: every kind in both shapes.
    fixture::BuildGrid(db, 4, 2);
    db.Nodes().AddNode({4, 0, 0}, 0, true, 0);
    const int32_t a = int32_t(fixture::AddLine(db, 4, 9, lkPlainEdge));
    const int32_t b = int32_t(fixture::AddLine(db, 9, 8, lkPlainEdge));
    const int32_t c = int32_t(fixture::AddLine(db, 4, 8, lkPlainEdge));
    const uint8_t kinds[6] = {ekPlate, ekShell, ekPlaneStress, ekPlaneStrain, ekPlate, ekShell};
    for (int k = 0; k < 3; ++k) fixture::AddSurface(db, {4, 9, 8}, {a, b, c}, kinds[3 + k], 2, 0.12f);
    TDBFeluletObj& s = db.Surfaces();
    for (int64_t i = 1; i <= 3; ++i) {
      TSurfaceRec& r = s.SurfaceRef(i);
      r.Kind = kinds[i - 1];
      r.Material = 1;
      r.Thickness = 0.25f;
      r.Domain = 1;
    }
    s.CountKinds();
    for (const char* name : {"C30/37", "C25/30"}) {
      TMaterialRec m{};
      m.Name.Set(name);
      m.Ex = 3.3e7;
      db.Materials().AddMaterial(m);
    }
    TReferenceRec ref{};
    ref.Kind = rkPoint;
    ref.P1 = {1.5, 3, 0};
    db.References().AddReference(ref);
    ref.Kind = rkVector;
    ref.P1 = {0, 0, 0};
    ref.P2 = {0, 0, 1};
    db.References().AddReference(ref);
    s.SurfaceRef(2).XReference = 1;
    s.SurfaceRef(2).ZReference = 2;
    s.SurfaceRef(4).XReference = 1;
    TDomainRec d{};
    db.Domains().GetDomain(1, d);
    d.Props.Kind = ekPlate;
    d.Props.Material = 1;
    d.Props.Thickness = 0.25f;
    db.Domains().PutDomain(1, d);
    fixture::AddDomain(db, {{a, 1}, {b, 1}, {c, 2}}, ekShell);
    db.Domains().GetDomain(2, d);
    d.Props.Material = 2;
    d.Props.Thickness = 0.12f;
    d.Props.XReference = 1;
    db.Domains().PutDomain(2, d);
    db.Domains().ClearSurfaceChains();
  }
  void TearDown() override { settings.Close(); }
};

}  // namespace surface_table_pictures

TEST(SurfaceTablePictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("SurfaceTablePicturesChild.*",
                                     "the surface element and domain tables did not show on the X display");
}

using surface_table_pictures::SurfaceTablePicturesChild;

TEST_F(SurfaceTablePicturesChild, TheSurfaceElementAndDomainTables) {
  TForm form(nullptr);
  form.SetCaption("Surface elements and domains");
  form.SetBounds(0, 0, 900, 390);
  TImageList images(&form);
  surface_table_pictures::AddKindPictures(images);
  // As the table window colours the tables of elements.
  const TColor fixedColour = RGB(218, 182, 85);
  TFeluletGrid surfaces(&form, &db);
  surfaces.FixedColColor = fixedColour;
  surfaces.SetParent(&form);
  surfaces.SetBounds(0, 0, 880, 240);
  surfaces.SetImages(&images);
  surfaces.SetupColumns();
  surfaces.LoadRows();
  surfaces.SetMode(0);
  TTartomanyGrid domains(&form, &db);
  domains.FixedColColor = fixedColour;
  domains.CheckImage = 10;
  domains.SetParent(&form);
  domains.SetBounds(0, 250, 880, 120);
  domains.SetImages(&images);
  domains.SetupColumns();
  domains.LoadRows();
  domains.SetMode(0);
  EXPECT_EQ(surfaces.RowStore->Count(), 6);
  EXPECT_EQ(domains.RowStore->Count(), 2);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  Application->ProcessMessages();
  table_pictures::WritePicture(&form, "tables-surfaces");
}
