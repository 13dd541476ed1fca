// Protects the load figures on a real screen device: a frame carrying every bar and point load kind and a slab with surface, edge and line loads, drawn in an oblique view into bitmaps (kept as pictures beside the build) whose load colours show where the loads stand.
#include <gtest/gtest.h>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/LoadFixture.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/stores/KvTyp01.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"

namespace {

// An oblique view: X to the right, Z up, Y going back up and to the right.
class TObliqueLoadView : public TFakeView {
 public:
  using TFakeView::TFakeView;
  void ProjectDrawPoint(const TVector3& w, TVector3& v) const override { v = {w.x + 0.45 * w.y, w.z + 0.3 * w.y, w.y}; }
  TVector3 NodeScreen(int64_t node) const override {
    TVector3 v;
    ProjectDrawPoint(NodePosition(node), v);
    return v;
  }
  void SurfacePoints(int64_t i, bool screen, std::array<TVector3, 9>& p, int32_t& count) const override {
    TFakeView::SurfacePoints(i, false, p, count);
    if (screen)
      for (int32_t k = 0; k < count; ++k) ProjectDrawPoint(p[size_t(k)], p[size_t(k)]);
  }
};

class LoadPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  static void TearDownTestSuite() {
    CloseTextTables();
    ProgramDir.clear();
  }

  // Both load passes around the structure, as the model drawing runs them.
  static void DrawAll(TKorvDataBase& db, TObliqueLoadView& view, TPnlPaintDevice& dev) {
    view.shownCase = 1;
    for (int s : {12, 14, 43}) view.switches[size_t(s)] = true;
    db.LoadCases().ComputeLoadDrawingScales();
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    for (int64_t i = 1; i <= db.Loads().Count(); ++i) d.DrawLoad(1, int32_t(i), false, 1);
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) d.DrawLine(int32_t(l), false);
    for (int64_t n = 1; n <= db.Nodes().Count(); ++n) d.DrawNode(int32_t(n), false);
    for (int64_t i = 1; i <= db.Loads().Count(); ++i) d.DrawLoad(2, int32_t(i), false, 1);
  }
  static bool Near(TBitmap& b, TPnlPaintDevice& dev, const TVector3& v, TColor c, int r = 3) {
    const TPoint at = dev.WorldToDevice(v.x, v.y);
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (b.Pixel(at.x + dx, at.y + dy) == (c & 0xFFFFFF)) return true;
    return false;
  }
};

}  // namespace

TEST_F(LoadPicture, FrameWithEveryBarAndPointLoad) {
  TKorvDataBase db;
  db.Create();
  // A portal frame in the X-Z plane and a beam going back along Y.
  for (TCoordRec p : {TCoordRec{0, 0, 0}, {0, 0, 4}, {6, 0, 4}, {6, 0, 0}, {6, 5, 4}})
    db.Nodes().AddNode(p, 0, false, 0);
  for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {3, 5}}) fixture::AddLine(db, a, b, lkBeam);
  auto add = [&](const TTeherRec& r) { db.Loads().AddLoad(r); };
  add(Load(1, 2, {{9, 20}}));                              // nodal force along X
  add(Load(1, 5, {{17, -30}, {29, 12}}));                  // force down and a moment about Z at the far end
  add(Load(3, 2, {{17, -30}, {33, -0.5f}}));               // point load at mid-span of the beam
  TTeherRec q = Load(4, 2, {{17, -8}, {41, -16}, {58, -0.0f}, {62, -1}});
  SetLoadByte(q, 57, 'G');
  add(q);                                                  // distributed load rising along the beam
  add(Load(9, 1, {}));                                     // self-weight of the left column
  add(Load(5, 3, {}));                                     // thermal load of the right column
  add(Load(6, 4, {{9, 100}}));                             // prestress of the back beam
  add(Load(7, 1, {}));                                     // length change of the left column
  add(Load(8, 4, {{9, 5}, {37, 3}}));                      // end loads at both ends of the back beam
  add(Load(20, 3, {{9, 1}, {33, -0.4f}}));                 // influence-line unit load

  TObliqueLoadView view(&db);
  TBitmap b(560, 440);
  b.Canvas().Brush.Color = clWhite;
  b.Canvas().FillRect(TRect{0, 0, 560, 440});
  TPnlPaintDevice dev;
  dev.Create(&b.Canvas(), 560, 440, false);
  dev.SetWindowEx(1, -2.5, -1.5, 10.5, 7.5);
  DrawAll(db, view, dev);
  b.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../drawing-frame-loads.png");

  // The point load's arrow stands above the middle of the beam, the distributed load's fill over its end.
  EXPECT_TRUE(Near(b, dev, {3, 4 + dev.PixelsToWorldY(30), 0}, DrawColor(38)));
  EXPECT_TRUE(Near(b, dev, {5.8, 4 + dev.PixelsToWorldY(20), 0}, DrawColor(41), 4));
}

TEST_F(LoadPicture, SlabWithSurfaceEdgeAndLineLoads) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 4, 3, false);  // six elements of 1 x 1 in the X-Y plane
  auto add = [&](const TTeherRec& r) { return db.Loads().AddLoad(r); };
  for (int32_t s : {1, 2, 4, 5}) {
    TTeherRec r = Load(16, s, {{41, -5}, {45, -5}, {49, -5}, {53, -5}});  // Z at the four corners
    add(r);
  }
  TTeherRec fluid = Load(16, 3, {{41, -2}, {45, -8}, {49, -8}, {53, -2}});  // a sloping top
  add(fluid);
  TTeherRec edge = Load(17, 6, {{81, -10}, {85, -10}});  // Z on edge 2 (the right edge)
  SetLoadByte(edge, 110, 1);
  add(edge);
  // A line load along a polygon across the slab, split at x = 1.5 into pieces on two elements.
  TPoliListRec poly{};
  db.Loads().Polygons().Add(&poly);
  for (const TVector3& v : {TVector3{0.5, 1.5, 0}, TVector3{2.5, 1.5, 0}}) db.Loads().Polygons().AddSubItem(1, &v);
  auto piece = [&](uint8_t kind, int32_t entity, double x1, double x2) {
    TTeherRec r = Load(kind, entity, {{25, -6}, {29, -6}});
    SetLoadInt(r, 42, 1);
    SetLoadInt(r, 46, 1);
    SetLoadPoint(r, 50, {x1, 1.5, 0});
    SetLoadPoint(r, 74, {x2, 1.5, 0});
    add(r);
  };
  piece(35, 0, 0.5, 2.5);
  piece(34, 4, 0.5, 1.5);
  piece(34, 5, 1.5, 2.5);

  TObliqueLoadView view(&db);
  TBitmap b(560, 440);
  b.Canvas().Brush.Color = clWhite;
  b.Canvas().FillRect(TRect{0, 0, 560, 440});
  TPnlPaintDevice dev;
  dev.Create(&b.Canvas(), 560, 440, false);
  dev.SetWindowEx(1, -0.8, -1.6, 4.6, 2.6);
  DrawAll(db, view, dev);
  b.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../drawing-slab-loads.png");

  // A downward load's lifted outline stands above the plate, filled in the load colour.
  TStdDrawing probe(&dev, nullptr, 0);
  probe.View = &view;
  const TVector3 inside{0.3 + 0.45 * 0.3, 0.3 * 0.3 + dev.PixelsToWorldY(30), 0};
  EXPECT_TRUE(Near(b, dev, inside, probe.SurfaceLoadColor(2, 1), 4));
}
