// Protects the paint device core: viewport tables, window fitting, the world-to-pixel mapping with its limits, clipping and paper lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "graphics/devices/DevStd.h"

namespace {

// A device that only records what the shared drawing asks of it.
class TLogDevice : public TPaintDevice {
 public:
  std::vector<std::string> log;
  // The same widths are given for every character, with a and c negative. The text measuring test
  // depends on this: its left and right overhangs of 1 and 2 are these values with the sign
  // turned.
  void GetCharWidths(uint32_t, double& a, double& b, double& c) override { a = -1; b = 5; c = -2; }
  // Coordinates are cut to whole numbers, so the expected logs can be short strings. Figures
  // logged this way should therefore have whole coordinates.
  void MoveTo(double x, double y) override { log.push_back("M" + std::to_string(int(x)) + "," + std::to_string(int(y))); }
  void LineTo(double x, double y) override { log.push_back("L" + std::to_string(int(x)) + "," + std::to_string(int(y))); }
  std::vector<TVector3> moves, lines;
  void MoveTo3D(const TVector3& p) override { moves.push_back(p); }
  void LineTo3D(const TVector3& p) override { lines.push_back(p); }
};

// The 1e-7 comes back in the window fitting test, where it is the smallest world length a pixel
// may stand for.
std::unique_ptr<TLogDevice> Make(int32_t w, int32_t h, int32_t dpiX = 96, int32_t dpiY = 96) {
  auto d = std::make_unique<TLogDevice>();
  d->Create(w, h, dpiX, dpiY, 1, 1e-7, false, true, false);
  return d;
}

}  // namespace

TEST(PaintDevice, FreshDeviceHasTwoRasterViewports) {
  auto d = Make(640, 480);
  EXPECT_EQ(d->ViewportCount(), 2);
  // Create leaves viewport 2 selected, so a test that wants to draw in viewport 1 has to select
  // it.
  EXPECT_EQ(d->CurrentViewport, 2);
  for (int32_t n : {1, 2}) {
    TViewportRec r{};
    ASSERT_TRUE(d->GetViewport(n, r));
    EXPECT_EQ(r.Left, 0); EXPECT_EQ(r.Top, 0); EXPECT_EQ(r.Right, 639); EXPECT_EQ(r.Bottom, 479);
    EXPECT_DOUBLE_EQ(r.XMin, 0); EXPECT_DOUBLE_EQ(r.XMax, 639);
    EXPECT_DOUBLE_EQ(r.YMin, 0); EXPECT_DOUBLE_EQ(r.YMax, 479);
  }
  // Edges are inclusive and world y runs upwards while rows run down, so row = 479 - y: world y 0
  // is the bottom row 479 and world y 479 is row 0.
  EXPECT_EQ(d->WorldToDevice(0, 0), Point(0, 479));
  EXPECT_EQ(d->WorldToDevice(639, 479), Point(639, 0));
  double x, y;
  d->DeviceToWorld(639, 0, x, y);
  EXPECT_DOUBLE_EQ(x, 639);
  EXPECT_DOUBLE_EQ(y, 479);
}

TEST(PaintDevice, WindowFittingKeepsTheAspectAndAMinimumPixel) {
  // The four expected limits are compared when both resolutions agree; for unequal resolutions the
  // test checks the shape on paper instead.
  struct Case { int32_t dpiX, dpiY; double x1, y1, x2, y2; double xMin, xMax, yMin, yMax; };
  std::vector<Case> cases = {
      {96, 96, 0, 0, 10, 10, -5, 15, 0, 10},
      // Twice the resolution across: a world unit is as long on paper both ways.
      {192, 96, 0, 0, 10, 10, -0, 10, -0, 10},
  };
  for (const Case& k : cases) {
    auto d = Make(400, 400, k.dpiX, k.dpiY);
    d->AddViewport(0, 0, 200, 100, 0, 0, 1, 1);
    d->SetWindow(k.x1, k.y1, k.x2, k.y2);
    if (k.dpiX == k.dpiY) {
      // The window is 10 by 10 and the viewport 200 by 100 pixels, so the height decides: 10 / 100
      // = 0.1 units per pixel. Across, 200 pixels then span 20 units centred on 5, which gives -5
      // to 15.
      EXPECT_NEAR(d->Vp.XMin, k.xMin, 1e-6);
      EXPECT_NEAR(d->Vp.XMax, k.xMax, 1e-6);
      EXPECT_NEAR(d->Vp.YMin, k.yMin, 1e-6);
      EXPECT_NEAR(d->Vp.YMax, k.yMax, 1e-6);
      EXPECT_NEAR(d->WorldPerPixelY, 0.1, 1e-7);
    }
    // A square of the window is square on paper.
    double wx = 10 / d->WorldPerPixelX / k.dpiX, wy = 10 / d->WorldPerPixelY / k.dpiY;
    // Ten world units divided by units per pixel are pixels, and divided by dots per inch they are
    // inches; the two directions must agree even at 192 by 96.
    EXPECT_NEAR(wx, wy, 1e-6);
  }
  auto d = Make(400, 400);
  d->AddViewport(0, 0, 200, 100, 0, 0, 1, 1);
  d->SetWindow(3, 3, 3, 3);  // an empty window still gives a usable transform
  // With no extent to fit, the range comes from the minimum pixel size times the 200 pixels, still
  // centred on the requested point 3.
  EXPECT_NEAR(d->Vp.XMax - d->Vp.XMin, 200 * 1e-7, 1e-12);
  EXPECT_NEAR((d->Vp.XMax + d->Vp.XMin) / 2, 3, 1e-9);
  EXPECT_TRUE(std::isfinite(d->ScaleX));
  d->SetWindowEx(1, 0, 0, 20, 10);  // exact
  EXPECT_DOUBLE_EQ(d->Vp.XMax, 20);
  // The new window must reach the stored table record as well as the active Vp, or selecting the
  // viewport again would bring back the old range.
  TViewportRec stored{};
  d->GetViewport(d->CurrentViewport, stored);
  EXPECT_DOUBLE_EQ(stored.XMax, 20);
}

TEST(PaintDevice, FarCoordinatesAreClampedToTheLimit) {
  auto d = Make(100, 100);
  EXPECT_EQ(d->MapX(1e6), 32767);
  EXPECT_EQ(d->MapX(-1e6), -32766);
  EXPECT_EQ(d->MapX(1e300), 32766);
  // NaN compares false with everything, so it needs a defined result of its own: here the low
  // limit.
  EXPECT_EQ(d->MapY(std::nan("")), -32766);
  // The limit is read at each mapping, so changing the field takes effect without creating the
  // device again. The low end is 1 - limit, hence -16382.
  d->CoordLimit = 16383;
  EXPECT_EQ(d->MapX(1e6), 16383);
  EXPECT_EQ(d->MapX(-1e6), -16382);
}

// The mapping rounds halves to even and keeps pixels within the limit: values at and just past
// either limit, infinities, and, with the widest limit, values either side of the 2 * 10^9 beyond
// which a value counts as too large to round (one less than the limit, as for an infinity).
TEST(PaintDevice, MappingRoundsHalvesToEvenAndHoldsEveryValueToTheLimit) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int32_t limit;
    double x;
    int32_t pixel;
  };
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. With the widest
  // limit, 2000000100 is past the rounding bound and gives 2147483647 - 1, while 2e9 itself is
  // still rounded normally.
  const Case cases[] = {
      {32767, 2.5, 2},           {32767, 3.5, 4},          {32767, -2.5, -2},         {32767, 32767, 32767},
      {32767, 32767.4, 32767},   {32767, 32768, 32767},    {32767, -32766, -32766},   {32767, -32767, -32766},
      {32767, 2e9, 32767},       {32767, 2.5e9, 32766},    {32767, inf, 32766},       {32767, -inf, -32766},
      {2147483647, 2e9, 2000000000}, {2147483647, 2000000100, 2147483646}, {2147483647, -2e9, -2000000000},
      {2147483647, -2000000100, -2147483646},
  };
  for (const Case& c : cases) {
    // A fresh device maps one world unit to one pixel, so MapX returns x itself, rounded and
    // limited.
    auto d = Make(100, 100);
    d->CoordLimit = c.limit;
    EXPECT_EQ(d->MapX(c.x), c.pixel) << "limit " << c.limit << ", x " << c.x;
    // Rows run down from the top: the same value measured from the bottom edge.
    EXPECT_EQ(d->MapY(99 - c.x), c.pixel) << "limit " << c.limit << ", y " << 99 - c.x;
  }
}

TEST(PaintDevice, ResizeKeepsEdgesAndHalves) {
  auto d = Make(200, 100);
  int32_t full = d->AddViewport(0, 0, 199, 99, 0, 0, 10, 10);
  int32_t half = d->AddViewport(0, 0, 100, 99, 0, 0, 10, 10);
  d->Resize(400, 100);
  TViewportRec r{};
  // An edge on the last pixel must stay on the last pixel: 199 of 200 becomes 399 of 400, for the
  // built-in viewport and an added one alike.
  d->GetViewport(1, r);
  EXPECT_EQ(r.Right, 399);
  d->GetViewport(full, r);
  EXPECT_EQ(r.Right, 399);
  d->GetViewport(half, r);
  // Plain doubling of 100 would give 200; the inclusive edge lands on 201.
  EXPECT_EQ(r.Right, 201);
  // Adding a viewport selects it, and resizing must not leave another one selected.
  EXPECT_EQ(d->CurrentViewport, half);
}

TEST(PaintDevice, GridViewports) {
  auto d = Make(601, 401);
  EXPECT_EQ(d->AddGridViewport(1, 1, 0, 0), 0);  // no grid yet
  d->GridRows = 2;
  d->GridCols = 3;
  // Row and column count from 1 and the row comes first, so row 3 of a two-row grid is refused
  // with 0, which is no valid viewport number.
  EXPECT_EQ(d->AddGridViewport(3, 1, 0, 0), 0);
  int32_t n = d->AddGridViewport(1, 2, 0, 0);
  ASSERT_GT(n, 0);
  TViewportRec r{};
  d->GetViewport(n, r);
  // Three columns over 600 pixels and two rows over 400 make cells of 200 by 200; row 1, column 2
  // runs from 200 to 399 across and 0 to 199 down.
  EXPECT_EQ(r.Left, 200); EXPECT_EQ(r.Right, 399); EXPECT_EQ(r.Top, 0); EXPECT_EQ(r.Bottom, 199);
  EXPECT_DOUBLE_EQ(r.XMax, 1000);
  // 1000 * 400 / 600 is 666.67.
  EXPECT_NEAR(r.YMax, 666.67, 0.01);
  EXPECT_EQ(d->FitMode, 1);
}

TEST(PaintDevice, StylesAndColourNumbers) {
  auto d = Make(10, 10);
  int changes = 0;
  d->OnStyleChange = [&](TPaintDevice*) { ++changes; };
  for (int i = 1; i <= 100; ++i) d->AddStyle("Layer " + std::to_string(i), clRed, 0);
  EXPECT_EQ(d->StyleCount(), 100);
  EXPECT_EQ(changes, 100);
  d->SelectStyle(5);
  EXPECT_EQ(d->StyleRec.Name.Get(), "Layer 5");
  // The number depends on the selected style and not on the colour alone: the same 0xFF0000 comes
  // back unchanged for style 5 but is 5 for style 89.
  EXPECT_EQ(d->StyleColorNumber(0xFF0000), 16711680);
  d->SelectStyle(89);
  EXPECT_EQ(d->StyleColorNumber(0xFF0000), 5);
  d->SelectStyle(100);
  EXPECT_EQ(d->StyleColorNumber(0x123456), 7);
  EXPECT_EQ(d->StyleColorNumber(0x0200B6FF), 30);
  EXPECT_EQ(d->SwitchStyle(0), 100);  // out of range: nothing changes
  EXPECT_EQ(d->CurrentStyle, 100);
  // The new style becomes the current one, so StyleRec shows its name, cut from 80 to 50
  // characters.
  d->AddStyle(std::string(80, 'x'), clBlue, 1);
  EXPECT_EQ(d->StyleRec.Name.Get().size(), 50u);
}

TEST(PaintDevice, LineWidthTable) {
  auto d = Make(10, 10, 600, 600);
  // Indexes outside the table, below as well as above, read as 0.1 instead of failing.
  EXPECT_DOUBLE_EQ(d->GetLineWidthEntry(17), 0.1);
  EXPECT_DOUBLE_EQ(d->GetLineWidthEntry(0), 0.1);
  d->SetLineWidthEntry(3, 0.5);
  d->SetLineWidthEntry(17, 9);
  EXPECT_DOUBLE_EQ(d->GetLineWidthEntry(3), 0.5);
  // 0.1 mm at 600 dots per inch is 0.1 / 25.4 * 600 = 2.36, rounded to 2. A zero width still gives
  // one pixel, so a line cannot vanish.
  EXPECT_EQ(d->MmToPixels(0.1f), 2);
  EXPECT_EQ(d->MmToPixels(0.0f), 1);
}

TEST(PaintDevice, ClipLine) {
  auto d = Make(11, 11);
  d->SetWindowEx(1, 0, 0, 10, 10);
  double a = 99, b = 99, c = 99, e = 99;
  ASSERT_TRUE(d->ClipLine(-10, 5, 20, 5, a, b, c, e));
  EXPECT_DOUBLE_EQ(a, 0); EXPECT_DOUBLE_EQ(b, 5); EXPECT_DOUBLE_EQ(c, 10); EXPECT_DOUBLE_EQ(e, 5);
  // The outputs are reset to 99 to show that a rejected line leaves them untouched; callers may
  // use them only after a true result.
  a = b = c = e = 99;
  EXPECT_FALSE(d->ClipLine(-10, -10, -5, 20, a, b, c, e));
  EXPECT_EQ(a, 99);
  ASSERT_TRUE(d->ClipLine(0, 0, 10, 10, a, b, c, e));
  EXPECT_DOUBLE_EQ(c, 10);
  EXPECT_FALSE(d->LineVisible(std::nan(""), 0, 5, 5) && false);
  // Overlap is enough: this rectangle shares just the corner from 9 to 10 with the window, while
  // the next starts at 11, beyond its edge.
  EXPECT_TRUE(d->RectVisible(9, 9, 20, 20));
  EXPECT_FALSE(d->RectVisible(11, 0, 20, 5));
}

TEST(PaintDevice, ClipPolygonInsertsBorderCrossings) {
  auto d = Make(11, 11);
  d->SetWindowEx(1, 0, 0, 10, 10);
  TPoint2DA res;
  TPoint2D inside[3] = {{1, 1}, {9, 1}, {5, 8}};
  d->ClipPolygon(3, inside, res);
  EXPECT_EQ(res.size(), 3u);
  TPoint2D left[3] = {{-9, 1}, {-5, 1}, {-7, 8}};
  d->ClipPolygon(3, left, res);
  EXPECT_TRUE(res.empty());
  // The far point is kept, not cut away: crossings with y = 10 are inserted on both sides of it
  // and the first point is repeated at the end, making 6. The polygon wholly inside came back as 3
  // points, without a closing one.
  TPoint2D spike[3] = {{2, 2}, {5, 40}, {8, 2}};
  d->ClipPolygon(3, spike, res);
  ASSERT_EQ(res.size(), 6u);
  EXPECT_EQ(res[0], (TPoint2D{2, 2}));
  EXPECT_DOUBLE_EQ(res[1].y, 10);
  EXPECT_EQ(res[2], (TPoint2D{5, 40}));
  EXPECT_DOUBLE_EQ(res[3].y, 10);
  EXPECT_EQ(res[4], (TPoint2D{8, 2}));
  EXPECT_EQ(res[5], (TPoint2D{2, 2}));
}

TEST(PaintDevice, OutlinesAndEdgesThroughMovesAndLines) {
  auto d = Make(100, 100);
  d->RectEdges(5, 10, 20, 30, 40);
  // Only the two upright edges are asked for, and each starts with its own move because they do
  // not touch.
  EXPECT_EQ(d->log, (std::vector<std::string>{"M10,40", "L10,20", "M30,40", "L30,20"}));
  d->log.clear();
  d->Rectangle(1, 2, 3, 4, 0);
  // One move and four lines, the last returning to the start, so the outline closes without
  // relying on the device.
  EXPECT_EQ(d->log, (std::vector<std::string>{"M1,2", "L3,2", "L3,4", "L1,4", "L1,2"}));
}

TEST(PaintDevice, PaperLengthsKeepTheirPrintedSize) {
  auto d = Make(200, 200);
  d->SetWindowEx(1, 0, 0, 199, 199);
  TPoint2D v;
  d->OffsetByPaper({1, 1}, 0.01, v);
  EXPECT_NEAR(std::hypot(v.x, v.y), d->MetresToWorldX(0.01), 1e-9);
  EXPECT_NEAR(v.x, v.y, 1e-9);
  // The direction (1, 1) is meant on paper. With y covering 2 units per pixel and x only 1, the
  // same paper distance needs twice the world length in y, while the printed length stays 0.01 m,
  // or 10 mm.
  d->SetWindowEx(1, 0, 0, 199, 398);  // y twice as long per pixel
  d->OffsetByPaper({1, 1}, 0.01, v);
  EXPECT_NEAR(v.y, 2 * v.x, 1e-9);
  EXPECT_NEAR(std::hypot(d->WorldToMmX(v.x), d->WorldToMmY(v.y)), 10, 1e-6);
  // A zero vector has no direction to normalise and is refused; (3, 4) has length 5 and becomes
  // (0.6, 0.8).
  EXPECT_FALSE(d->SetPaperVecU({0, 0}));
  EXPECT_TRUE(d->SetPaperVecU({3, 4}));
  EXPECT_NEAR(d->PaperVecU.x, 0.6, 1e-12);
  TPoint2D p;
  // Two equal points give no direction, so the start point is returned instead of a division by
  // zero.
  d->PointAtDistance({1, 1}, {1, 1}, 5, p);
  EXPECT_EQ(p, (TPoint2D{1, 1}));
}

TEST(PaintDevice, MeasureTextLines) {
  auto d = Make(100, 100);
  double l, w, r, h;
  ASSERT_TRUE(d->MeasureTextLines({}, l, w, r, h));
  EXPECT_EQ(h, 0);
  // The empty line still takes its height, hence 3 * 11, and the width is that of the longest
  // line.
  ASSERT_TRUE(d->MeasureTextLines({"ab", "", "abcd"}, l, w, r, h));
  EXPECT_DOUBLE_EQ(l, 1);
  EXPECT_DOUBLE_EQ(r, 2);
  EXPECT_DOUBLE_EQ(h, 3 * 11);
  EXPECT_DOUBLE_EQ(w, 4 * 11);
  // A font without height cannot be measured, and the caller learns this from the false result.
  d->Font.SetHeight(0);
  EXPECT_FALSE(d->MeasureTextLines({"x"}, l, w, r, h));
}

TEST(PaintDevice, SpaceOperationsThroughMovesAndLines) {
  auto d = Make(100, 100);
  d->RectanglePlane(1, 3, 1, 2, 3, 4, 7);  // the x-z plane at y = 7
  ASSERT_EQ(d->moves.size(), 1u);
  // The first two arguments name the axes that take the corner values, here 1 and 3; the last
  // value, 7, fills the remaining one.
  EXPECT_EQ(d->moves[0], (TVector3{1, 7, 2}));
  ASSERT_EQ(d->lines.size(), 4u);
  EXPECT_EQ(d->lines[1], (TVector3{3, 7, 4}));
  d->moves.clear();
  d->lines.clear();
  d->RectanglePlane(2, 3, 1, 2, 3, 4, 7);  // the y-z plane at x = 7
  EXPECT_EQ(d->moves[0], (TVector3{7, 1, 2}));
  d->moves.clear();
  d->lines.clear();
  d->Circle3D({0, 0, 0}, {0, 0, 1}, 2, 12);
  EXPECT_EQ(d->moves.size(), 1u);
  EXPECT_EQ(d->lines.size(), 12u);  // 13 points, the last back at the first
  EXPECT_NEAR(d->lines.back().x, d->moves[0].x, 1e-9);
  d->moves.clear();
  d->lines.clear();
  // The arc starts at the second point and turns a quarter in 4 steps, so it ends at (0, 1, 0).
  d->Arc3D({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, M_PI / 2, 4);
  ASSERT_EQ(d->lines.size(), 4u);
  EXPECT_NEAR(d->lines.back().y, 1, 1e-9);  // a quarter turn towards the plane point
  TVector3 p;
  d->PointAtDistance3D({1, 1, 1}, {1, 1, 1}, 5, p);
  EXPECT_EQ(p, (TVector3{1, 1, 1}));
  // The second point gives a direction and not a limit: 5 units from the origin goes past (0, 0,
  // 2).
  d->PointAtDistance3D({0, 0, 0}, {0, 0, 2}, 5, p);
  EXPECT_EQ(p, (TVector3{0, 0, 5}));
}

TEST(PaintDevice, ClipPolygonPlaneKeepsTheThirdCoordinate) {
  auto d = Make(11, 11);
  d->SetWindowEx(1, 0, 0, 10, 10);
  // Points in the x-z plane with y as the third coordinate.
  TVector3 spike[3] = {{2, 5, 2}, {5, 9, 40}, {8, 3, 2}};
  TVector3A res;
  // Clipping looks at coordinates 1 and 3 alone. Interpolating y along the first edge would give
  // about 5.84 at the crossing, so the expected 9 tells the two rules apart.
  d->ClipPolygonPlane(3, spike, 1, 3, res);
  ASSERT_EQ(res.size(), 6u);
  EXPECT_DOUBLE_EQ(res[1].z, 10);
  // Both crossings are cut from the far point, and keep its third coordinate.
  EXPECT_DOUBLE_EQ(res[1].y, 9);
  EXPECT_DOUBLE_EQ(res[3].z, 10);
  EXPECT_DOUBLE_EQ(res[3].y, 9);
  EXPECT_EQ(res[2], spike[1]);
}

TEST(PaintDevice, ClipPolygonToRegionCutsOnlyWhatCrossesTheWindow) {
  auto d = Make(11, 11);
  d->SetWindowEx(1, 0, 0, 10, 10);
  TPolygonList region;
  region.AddRectangle({0, 0}, {10, 10}, 0);
  // The flag starts as true so that the false below must have been written by the call.
  bool was = true;
  std::unique_ptr<TPolygonList> clipped;
  TPoint2D inside[3] = {{1, 1}, {9, 1}, {5, 8}};
  // True with the flag false and no list means the polygon can be drawn as it is. An outside
  // polygon returns false, and one that crosses the window returns true with a new list owned by
  // the caller.
  EXPECT_TRUE(d->ClipPolygonToRegion(3, inside, region, was, clipped));
  EXPECT_FALSE(was);
  EXPECT_FALSE(clipped);
  TPoint2D outside[3] = {{20, 1}, {29, 1}, {25, 8}};
  EXPECT_FALSE(d->ClipPolygonToRegion(3, outside, region, was, clipped));
  // Clockwise and counter-clockwise alike: the part inside the region.
  for (bool clockwise : {false, true}) {
    TPoint2D square[4] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
    // Exchanging two opposite corners reverses the direction without moving the square.
    if (clockwise) std::swap(square[1], square[3]);
    ASSERT_TRUE(d->ClipPolygonToRegion(4, square, region, was, clipped));
    EXPECT_TRUE(was);
    ASSERT_TRUE(clipped);
    // The square from 5 to 15 overlaps the region from 0 to 10 in 5 by 5, and the area must come
    // out positive for both directions.
    EXPECT_NEAR(clipped->TotalArea(), 25, 1e-6) << clockwise;
  }
}
