// Protects the model symbols on a real screen device: a supported portal frame with a hinge and a supported slab with two openings, drawn into bitmaps (kept as pictures beside the build) whose supports, release mark and domain contours show in their colours.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/settings/ColorSchemes.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"

namespace {

// The screen colours, which the pixel checks tell apart, whatever ran before.
class EntityPicture : public ::testing::Test {
 protected:
  void SetUp() override { ApplyColorScheme(0, 0); }
};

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

TEST_F(EntityPicture, SupportedFrameWithAHinge) {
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

TEST_F(EntityPicture, SlabWithHolesAndSupports) {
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

namespace {

// An oblique view: x to the right, y up and to the right, z straight up.
class TObliqueView : public TFakeView {
 public:
  using TFakeView::TFakeView;
  static TVector3 Oblique(const TVector3& w) { return {w.x + 0.5 * w.y, 0.4 * w.y + w.z, 0}; }
  void ProjectDrawPoint(const TVector3& w, TVector3& v) const override { v = Oblique(w); }
  TVector3 NodeScreen(int64_t node) const override { return Oblique(NodePosition(node)); }
  void SurfacePoints(int64_t i, bool screen, std::array<TVector3, 9>& p, int32_t& count) const override {
    TFakeView::SurfacePoints(i, false, p, count);
    if (screen)
      for (int32_t k = 0; k < count; ++k) p[size_t(k)] = Oblique(p[size_t(k)]);
  }
  bool InterfaceEnds(int64_t i, bool screen, TVector3& a, TVector3& b) const override {
    if (!TFakeView::InterfaceEnds(i, false, a, b)) return false;
    if (screen) a = Oblique(a), b = Oblique(b);
    return true;
  }
};

}  // namespace

TEST_F(EntityPicture, SectionPlaneAndInterface) {
  // Eight 2 x 2 shell elements of a wall foot at z = 0, a section plane across them at x = 5
  // and an interface joining the slab's corner node to a node 1.5 above it.
  TKorvDataBase db;
  db.Create();
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 4; ++i) db.Nodes().AddNode({2.0 * i, 2.0 * j, 0}, 0, true, 0);
  auto node = [](int i, int j) { return j * 5 + i + 1; };
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) {
      const int32_t c[4] = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
      std::vector<int32_t> edges;
      for (int k = 0; k < 4; ++k) edges.push_back(int32_t(fixture::AddLine(db, c[k], c[(k + 1) % 4], lkPlainEdge)));
      fixture::AddSurface(db, {c[0], c[1], c[2], c[3]}, edges, ekShell);
    }
  db.Nodes().AddNode({8, 4, 1.5}, 0, false, 0);
  TInterfaceRec joint{};
  joint.Kind = ikNodes;
  joint.Side1 = node(4, 2);
  joint.Side2 = int32_t(db.Nodes().Count());
  joint.Position = 0.5f;
  db.Interfaces().AddInterface(joint);
  TSectionPlaneRec plane{};
  TDBMetszoSikObj::SetName(plane, "S-1");
  plane.Point = {5, 0, 0};
  plane.Normal = {1, 0, 0};
  db.SectionPlanes().AddPlane(plane);
  db.SectionPlanes().RebuildChains();
  TObliqueView view(&db);
  view.switches[26] = true;
  view.planesShown = {1};
  view.boxMin = {0, 0, 0}, view.boxMax = {8, 4, 1.5};
  TBitmap b(480, 340);
  b.Canvas().Brush.Color = clWhite;
  b.Canvas().FillRect(TRect{0, 0, 480, 340});
  TPnlPaintDevice dev;
  dev.Create(&b.Canvas(), 480, 340, false);
  dev.SetWindowEx(1, -2, -2, 12, 6);
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  for (int32_t s = 1; s <= 8; ++s) d.DrawSurface(s, true, false);
  d.DrawSectionPlaneFrame(1);
  d.DrawInterface(1, false);
  for (int32_t n = 1; n <= int32_t(db.Nodes().Count()); ++n) d.DrawNode(n, false);
  b.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../drawing-section-plane.png");

  auto near = [&](const TVector3& w, TColor c) {
    const TVector3 v = TObliqueView::Oblique(w);
    const TPoint at = dev.WorldToDevice(v.x, v.y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (b.Pixel(at.x + dx, at.y + dy) == (c & 0xFFFFFF)) return true;
    return false;
  };
  // The trace runs across the slab at x = 5, inside the elements; the frame stands above the slab.
  EXPECT_TRUE(near({5, 1, 0}, DrawColor(111)));
  EXPECT_TRUE(near({5, 3, 0}, DrawColor(111)));
  EXPECT_FALSE(near({6, 1, 0}, DrawColor(111)));
  // The interface's segment between its nodes.
  EXPECT_TRUE(near({8, 4, 0.4}, DrawColor(109)));
}
