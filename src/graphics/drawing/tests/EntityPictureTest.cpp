// Protects the model symbols on a real screen device: a supported portal frame with a hinge and a supported slab with two openings, drawn into bitmaps (kept as pictures beside the build) whose supports, release mark and domain contours show in their colours.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/devices/DevWPnl.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"

namespace {

// Support segments from the node: translations along -x and -y, the rotation about z diagonal.
class TSupportView : public TFakeView {
 public:
  using TFakeView::TFakeView;
  void SupportSymbolAxes(bool, int64_t support, double, const TPaintDevice*, TSupportSymbolAxes& a) const override {
    a = {};
    const TSupportRec& r = DrawModel()->Supports().Support(support);
    const TVector3 p = NodePosition(r.Node);
    const TVector3 ends[6] = {{-0.3, 0, 0}, {0, -0.3, 0}, {}, {}, {}, {-0.4, -0.4, 0}};
    for (int k : {0, 1, 5}) {
      if (r.Stiffness[k] == 0) continue;
      a.Flags[size_t(k)] = 1;
      a.Segments[size_t(k)] = {p, TVector3{p.x + ends[k].x, p.y + ends[k].y, 0}};
    }
  }
};

}  // namespace

TEST(EntityPicture, SupportedFrameWithAHinge) {
  TKorvDataBase db;
  db.Create();
  for (TCoordRec p : {TCoordRec{0, 0, 0}, {0, 4, 0}, {6, 4, 0}, {6, 0, 0}}) db.Nodes().AddNode(p, 0, false, 0);
  for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}}) fixture::AddLine(db, a, b, lkBeam);
  TLineAttrRec attr{};
  db.Lines().GetAttr(2, attr);
  attr.Beam.Ends[1][5].Connection = 1;  // the beam is hinged at its right end
  db.Lines().PutAttr(2, attr);
  for (int32_t node : {1, 4}) {
    TSupportRec r{};
    r.Kind = skGlobal;
    r.Node = node;
    r.Stiffness[0] = r.Stiffness[1] = 1e10;
    r.Stiffness[5] = node == 1 ? 1e10 : 0;  // fixed on the left, pinned on the right
    db.Supports().AddSupport(r);
  }
  TSupportView view(&db);
  for (int s : {1, 5, 12, 13, 35}) view.switches[size_t(s)] = true;
  TBitmap b(400, 320);
  b.Canvas().Brush.Color = clWhite;
  b.Canvas().FillRect(TRect{0, 0, 400, 320});
  TPnlPaintDevice dev;
  dev.Create(&b.Canvas(), 400, 320, false);
  dev.SetWindowEx(1, -2, -1.5, 8, 6.5);
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  d.PrepareDraw();  // the supports' labels are their class numbers, which a pass assigns first
  for (int32_t l = 1; l <= 3; ++l) d.DrawLine(l, false);
  for (int32_t s = 1; s <= 2; ++s) d.DrawSupport(s, false);
  for (int32_t n = 1; n <= 4; ++n) d.DrawNode(n, false);
  b.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../drawing-frame-supports.png");

  auto near = [&](double x, double y, TColor c) {
    const TPoint at = dev.WorldToDevice(x, y);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (b.Pixel(at.x + dx, at.y + dy) == (c & 0xFFFFFF)) return true;  // the table's colours are palette-relative
    return false;
  };
  // The translation symbols are drawn twice as long where the rotation is free.
  EXPECT_TRUE(near(-0.15, 0, DrawColor(32)));
  EXPECT_TRUE(near(6 - 0.45, 0, DrawColor(32)));
  EXPECT_TRUE(near(-0.3, -0.3, DrawColor(33)));
  EXPECT_FALSE(near(6 - 0.3, -0.3, DrawColor(33)));
  // The hinge mark stands 8 pixels left of the beam's right end.
  const double px = dev.PixelsToWorldX(8);
  EXPECT_TRUE(near(6 - px, 4, DrawColor(11)));
}

TEST(EntityPicture, SlabWithHolesAndSupports) {
  // A slab 8 x 5 on four corner supports, with two openings; the right one is selected.
  TKorvDataBase db;
  db.Create();
  auto square = [&](double x0, double y0, double x1, double y1, bool hole) {
    const int32_t n = int32_t(db.Nodes().Count());
    for (TCoordRec p : {TCoordRec{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}) db.Nodes().AddNode(p, 0, true, 0);
    TRegioPoliDataA edges;
    for (int k = 0; k < 4; ++k)
      edges.push_back({int32_t(fixture::AddLine(db, n + 1 + k, n + 1 + (k + 1) % 4, lkPlainEdge)), 1});
    if (hole) {  // openings run the other way round
      std::reverse(edges.begin(), edges.end());
      for (auto& e : edges) e.Direction = 2;
    }
    return edges;
  };
  fixture::AddDomain(db, square(0, 0, 8, 5, false), ekPlate);
  fixture::AddHole(db, 1, square(1.5, 1.5, 3, 3.5, true));
  fixture::AddHole(db, 1, square(5, 1.5, 6.5, 3.5, true));
  db.Domains().SetHoleFlag(1, 2, true, 0x8000);
  TDomainRec dr{};
  db.Domains().GetDomain(1, dr);
  dr.Props.Thickness = 0.2f;
  dr.Props.Material = 1;
  db.Domains().PutDomain(1, dr);
  for (int32_t node : {1, 2, 3, 4}) {
    TSupportRec r{};
    r.Kind = skGlobal;
    r.Node = node;
    r.Stiffness[0] = r.Stiffness[1] = 1e10;
    db.Supports().AddSupport(r);
  }
  db.Changed({ckModified});
  TSupportView view(&db);
  for (int s : {1, 13, 67, 71, 54}) view.switches[size_t(s)] = true;
  TBitmap b(480, 340);
  b.Canvas().Brush.Color = clWhite;
  b.Canvas().FillRect(TRect{0, 0, 480, 340});
  TPnlPaintDevice dev;
  dev.Create(&b.Canvas(), 480, 340, false);
  dev.SetWindowEx(1, -1, -1, 9, 6);
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  d.PrepareDraw();
  for (int32_t l = 1; l <= int32_t(db.Lines().Count()); ++l) d.DrawLine(l, false);
  d.DrawDomain(1, -1, false);
  for (int32_t s = 1; s <= 4; ++s) d.DrawSupport(s, false);
  for (int32_t n = 1; n <= int32_t(db.Nodes().Count()); ++n) d.DrawNode(n, false);
  b.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../drawing-slab-holes.png");

  auto near = [&](double x, double y, TColor c) {
    const TPoint at = dev.WorldToDevice(x, y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (b.Pixel(at.x + dx, at.y + dy) == (c & 0xFFFFFF)) return true;
    return false;
  };
  // The contours stand 5 pixels inside the slab: off the outline, round the openings.
  const double in = dev.PixelsToWorldX(5);
  EXPECT_TRUE(near(4, in, d.DomainKindColor(1)));
  EXPECT_TRUE(near(1.5 - in, 2.5, d.DomainKindColor(1)));
  EXPECT_TRUE(near(6.5 + in, 2.5, DrawColor(3)));
  EXPECT_FALSE(near(6.5 + in, 2.5, d.DomainKindColor(1)));
}
