// On a real X display a plate's result map shows in a view: colour bands over every element
// in the colours of the view's scale, and iso-lines on the bare plate, drawn from the view's
// surface value buffer (pictures kept beside the build).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <string>
#include <tuple>

#include "foundation/settings/ColorSchemes.h"
#include "graphics/devices/DevStd.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/Views.h"

namespace {

std::string MapPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../result-map-" + name + ".png"; }

const TViewChangeSet kMapGeometry = {vcFlagSizes, vcPartFlags, vcSectionFlags, vcSupportLoads, vcPositions,
                                     vcLayerPolys, vcWindowIndex, vcDepthList, vcDepthSort};

// The first bending moment of a plate simply supported on its four sides under a uniform load,
// roughly: largest at the middle, 0 along the edges.
float PlateMoment(const TVector3& p, double a, double b) {
  return float(12 * std::sin(M_PI * p.x / a) * std::sin(M_PI * p.y / b));
}

// A view of the plate with its scale of 12 levels over 0 .. 12 and its values in the buffer;
// after the model it paints the map of its display kind, with the mesh lines over it.
class TPlateMapView : public TViewPanel {
 public:
  using TViewPanel::TViewPanel;
  void Prepare(uint8_t displayKind) {
    const TKorvDataBase& db = *DataBase;
    DisplayKind = displayKind;
    ColourCount = 12;
    ScaleMode = 2;
    for (int32_t i = 1; i <= 12; ++i) Levels[size_t(i)] = float(i) - 0.5f;
    TMapColorList colours{};
    ChooseMapColors(12, colours, 0, 1);
    for (int32_t b = 0; b <= 12; ++b) Colours[size_t(b)] = colours[size_t(b)];
    std::array<TVector3, 9> pts{};
    int32_t got = 0;
    for (int64_t e = 1; e <= db.Surfaces().Count(); ++e) {
      SurfacePoints(e, false, pts, got);
      TFelRajzRec rec{};
      for (int32_t k = 0; k < got; ++k) rec.Values[k] = PlateMoment(pts[size_t(k)], 8, 6);
      SurfaceValues.Append(&rec);
    }
  }
  void PaintGDI() override {
    TViewPanel::PaintGDI();
    if (DisplayKind != 2 && DisplayKind != 3) return;
    TStdDrawing& d = *Drawing;
    std::array<TVector3, 9> pts{};
    int32_t got = 0;
    d.BeginPaint();
    for (int64_t e = 1; e <= DataBase->Surfaces().Count(); ++e) {
      SurfacePoints(e, false, pts, got);
      std::copy(pts.begin(), pts.begin() + got, d.WorldPts.begin() + 1);
      SurfacePoints(e, true, pts, got);
      std::copy(pts.begin(), pts.begin() + got, d.ScreenPts.begin() + 1);
      d.CornerCount = got - 1;
      d.CurIndex = int32_t(e);
      d.CurSurface[0] = 4;
      std::array<float, 9> values{};
      if (DrawResults()->SurfaceValues(e, 0, values)) d.DrawSurfaceMap(values, 0, 1);
    }
    for (int64_t l = 1; l <= DataBase->Lines().Count(); ++l) d.DrawLine(int32_t(l), false);
    d.EndPaint();
  }
};

// How many of the scale's band colours a picture shows.
int32_t BandColoursShown(const TGrab& g, const TViewPanel& v) {
  std::set<TColor> shown;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x) shown.insert(g.Pixel(x, y));
  int32_t n = 0;
  for (int32_t b = 0; b <= v.ColourCount; ++b) n += shown.count(ScaleColor(v.Colours[size_t(b)]) & 0xFFFFFF) > 0;
  return n;
}

}  // namespace

TEST(ResultMapPictures, APlatesBandsAndIsoLinesOnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ResultMapPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the plate's map did not show as it should on the X display";
}

TEST(ResultMapPicturesChild, BandsAndIsoLines) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ApplyColorScheme(0, 0);
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 9, 7, false);  // an 8 x 6 plate of unit elements
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
    TSurfaceRec r = db.Surfaces().Surface(s);
    r.Kind = ekPlate;
    db.Surfaces().PutSurface(s, r);
  }
  TForm form(nullptr);
  form.SetCaption("A plate's bending moment: colour bands and iso-lines");
  form.SetBounds(20, 20, 860, 360);
  auto* bands = new TPlateMapView(&form, nullptr, 0, 0, 0, 1, 1, &db);
  auto* iso = new TPlateMapView(&form, nullptr, 0, 0, 0, 1, 1, &db);
  for (auto [view, left, kind] : {std::tuple{bands, 0, uint8_t(3)}, std::tuple{iso, 420, uint8_t(2)}}) {
    view->SetParent(&form);
    view->Create();
    view->SetBounds(left, 0, 410, 320);
    view->SetViewKind(1);
    view->DisplayKind = kind;
  }
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  for (TPlateMapView* view : {bands, iso}) {
    view->DispatchChanges(kMapGeometry);
    view->FitView(false, false);
    view->DispatchChanges(kMapGeometry);
    view->Prepare(view->DisplayKind);
    view->Repaint();
  }
  Application->ProcessMessages();
  ASSERT_TRUE(GrabToPng(&form, MapPicture("plate")));
  // Each band of the scale from the plate's edges (0) to its middle (12) shows in its colour,
  // as filled bands on the one view and as iso-lines on the other.
  EXPECT_GE(BandColoursShown(Grab(bands), *bands), 11);
  EXPECT_GE(BandColoursShown(Grab(iso), *iso), 9);
}
