// Protects the model symbols on a real screen device: a supported portal frame with a hinge, drawn into a bitmap (kept as a picture beside the build) whose supports and release mark show in their colours.
#include <gtest/gtest.h>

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
