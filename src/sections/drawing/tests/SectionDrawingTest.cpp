// Protects the drawing of sections: the region of overlapping outlines and
// holes with its hole flags, solid and thin-walled sections filled and
// outlined on an off-screen bitmap, the wall filter, stress point marks and
// numbers, principal axes and the label font of screens and printers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Bitmap.h"
#include "sections/drawing/SectionDrawing.h"
#include "sections/tests/SectionFixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using Pts = std::vector<std::pair<float, float>>;

struct Shape {
  const char* name;
  std::vector<Pts> outlines, holes;
  bool tube = false;  // two circles of arcs instead of polygons
};

// A counter-clockwise circle of two half arcs about the origin.
void AddCircle(std::vector<TSzelvSzakaszRec>& segs, TestContour& c, float r) {
  for (float s : {1.0f, -1.0f}) {
    TSzelvSzakaszRec a = TestSeg(s * r, 0, -s * r, 0);
    a.Arc = 1;
    segs.push_back(a);
    c.items.push_back({uint16_t(segs.size()), 1});
  }
}

void Load(TSzelvenyList& list, const Shape& sh) {
  std::vector<TSzelvSzakaszRec> segs;
  std::vector<TestContour> contours;
  if (sh.tube) {
    contours = {{kContourOutline, {}}, {kContourHole, {}}};
    AddCircle(segs, contours[0], 45);
    AddCircle(segs, contours[1], 35);
  }
  for (const Pts& p : sh.outlines) {
    contours.push_back({kContourOutline, {}});
    AddEdges(segs, contours.back(), p);
  }
  for (const Pts& p : sh.holes) {
    contours.push_back({kContourHole, {}});
    AddEdges(segs, contours.back(), p);
  }
  // One part: the properties of solid sections are integrated only for
  // sections made of parts.
  LoadOneSection(list, TestRecord(sh.name), kGeomSolid, segs, contours, {TSzelvReszRec{}});
}

Pts Box(float y0, float z0, float y1, float z1) { return {{y0, z0}, {y1, z0}, {y1, z1}, {y0, z1}}; }
Pts Reversed(Pts p) { return {p.rbegin(), p.rend()}; }

const Pts kBox{{-40, -50}, {40, -50}, {40, 50}, {-40, 50}};
const Pts kInnerBox{{-20, -30}, {20, -30}, {20, 30}, {-20, 30}};

// Standard sections of about 100 units, centred on the origin.
const std::vector<Shape> kShapes{
    {"I", {{{-40, -50}, {40, -50}, {40, -38}, {5, -38}, {5, 38}, {40, 38}, {40, 50},
            {-40, 50}, {-40, 38}, {-5, 38}, {-5, -38}, {-40, -38}}}, {}},
    {"U", {{{-30, -50}, {30, -50}, {30, -40}, {-20, -40}, {-20, 40}, {30, 40}, {30, 50},
            {-30, 50}}}, {}},
    {"L", {{{-40, -50}, {40, -50}, {40, -40}, {-30, -40}, {-30, 50}, {-40, 50}}}, {}},
    {"tube", {}, {}, true},
    {"box", {kBox}, {kInnerBox}},
    {"overlapping outlines", {Box(-40, -20, 10, 20), Box(-10, -40, 40, 10)}, {}},
    {"hole across the edge", {kBox}, {Box(20, -10, 60, 10)}},
    {"overlapping holes", {kBox}, {Box(-20, -30, 10, 0), Box(-10, -10, 20, 30)}},
};

// Thin walls: start, end, thickness; an arc runs counter-clockwise about the origin.
struct Wall {
  float y1, z1, y2, z2, t;
  bool arc = false;
};

void LoadComposed(TSzelvenyList& list, const std::vector<Wall>& walls) {
  std::vector<TSzelvSzakaszRec> segs;
  for (const Wall& w : walls) {
    segs.push_back(TestSeg(w.y1, w.z1, w.y2, w.z2, w.t));
    segs.back().Arc = w.arc;
  }
  LoadOneSection(list, TestRecord("walls"), kGeomComposed, segs, {});
}

// A welded I: two flanges 10 thick, a web 8 thick.
const std::vector<Wall> kWeldedI{{-40, -45, 40, -45, 10}, {-40, 45, 40, 45, 10}, {0, -40, 0, 40, 8}};
// A half ring of mean radius 40 and a straight wall across its ends.
const std::vector<Wall> kArch{{40, 0, -40, 0, 10, true}, {-45, -10, 45, -10, 6}};

constexpr int kCell = 120, kH = 130;
const int kCells = int(kShapes.size()) + 2, kW = kCell * kCells;

// The colour at a section's own (y, z) drawn in the given cell of a
// single-row picture, one unit a pixel, y to the right and z up.
TColor At(const TBitmap& b, int cell, int y, int z) {
  return b.Pixel(kCell * cell + kCell / 2 + y, kH - 1 - (kH / 2 + z));
}

struct Picture {
  TBitmap bitmap;
  TPnlPaintDevice device;
  Picture(int w, int h) : bitmap(w, h) {
    device.Create(&bitmap.Canvas(), w, h, false);
    device.SetWindowEx(1, 0, 0, w - 1, h - 1);
  }
};

// Net area of the drawing outline: outer boundaries less inner ones.
double NetArea(const TSzelvenyGraph& g) {
  double a = 0;
  for (const auto* set : {&g.Outlines, &g.Holes})
    for (const auto& c : *set) {
      double s = 0;
      for (size_t k = 0; k + 1 < c.size(); ++k) s += double(c[k].y) * c[k + 1].z - double(c[k + 1].y) * c[k].z;
      a += (set == &g.Outlines ? 1 : -1) * std::fabs(s / 2);
    }
  return a;
}


}  // namespace

TEST(SectionDrawing, RegionOfOverlappingContours) {
  const struct {
    const char* name;
    std::vector<Pts> outlines, holes;
    size_t outer, inner;
    double area;
    std::vector<bool> flags;  // per contour: the outlines, then the holes
  } cases[] = {
      {"hole inside", {kBox}, {kInnerBox}, 1, 1, 8000 - 2400, {false, false}},
      {"hole outside", {kBox}, {Box(60, 0, 80, 20)}, 1, 0, 8000, {false, true}},
      // The overlap counts once, whichever way the contours run.
      {"overlapping outlines", {Box(-40, -20, 10, 20), Reversed(Box(-10, -40, 40, 10))}, {}, 1, 0,
       2000 + 2500 - 600, {false, false}},
      {"outline inside outline", {kBox, kInnerBox}, {}, 1, 0, 8000, {false, false}},
      {"hole across the edge", {kBox}, {Box(20, -10, 60, 10)}, 1, 0, 8000 - 400, {false, false}},
      {"hole on the edge", {kBox}, {Box(20, -10, 40, 10)}, 1, 0, 8000 - 400, {false, false}},
      {"hole touching a corner", {kBox}, {Box(20, 30, 40, 50)}, 1, 0, 8000 - 400, {false, false}},
      {"overlapping holes", {kBox}, {Box(-20, -30, 10, 0), Reversed(Box(-10, -10, 20, 30))}, 1, 1,
       8000 - (900 + 1200 - 200), {false, false, false}},
      {"hole over everything", {kBox}, {Box(-60, -60, 60, 60)}, 0, 0, 0, {false, true}},
      {"hole equal to the outline", {kBox}, {Reversed(kBox)}, 0, 0, 0, {false, true}},
      {"hole in a hole", {kBox}, {kInnerBox, Box(-10, -10, 10, 10)}, 1, 1, 8000 - 2400,
       {false, false, true}},
      {"hole around a hole", {kBox}, {Box(-10, -10, 10, 10), kInnerBox}, 1, 1, 8000 - 2400,
       {false, true, false}},
      // Of two equal holes one is idle, the other still cuts.
      {"equal holes", {kBox}, {kInnerBox, kInnerBox}, 1, 1, 8000 - 2400, {false, true, false}},
      // The holes are taken from all outlines together: an outline within a
      // hole goes with it.
      {"outline in a hole", {kBox, Box(-15, -25, 15, 25)}, {kInnerBox, Box(-5, -5, 5, 5)}, 1, 1,
       8000 - 2400, {false, false, false, true}},
      // Four bars united into a frame leave a hole of their own; an island in
      // it keeps its hole out of the frame's triangles.
      {"island in a frame",
       {Box(-40, 40, 40, 50), Box(-40, -50, 40, -40), Box(-40, -50, -30, 50), Box(30, -50, 40, 50),
        Box(-15, -25, 15, 25)},
       {Box(-5, -5, 5, 5)}, 2, 2, 8000 - 4800 + 1500 - 100, {false, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    TSzelvenyList list;
    list.CreatePlain();
    Load(list, {c.name, c.outlines, c.holes});
    const TSzelvenyGraph& g = list.GetGraph(1);
    EXPECT_EQ(g.Outlines.size(), c.outer) << c.name;
    EXPECT_EQ(g.Holes.size(), c.inner) << c.name;
    EXPECT_NEAR(NetArea(g), c.area, 1e-3) << c.name;
    EXPECT_EQ(g.HoleFlags, c.flags) << c.name;
    ASSERT_EQ(g.Triangles.size(), c.outer) << c.name;
    double filled = 0;
    for (const TTriangList& tl : g.Triangles)
      for (const TTriangle& t : tl)
        filled += std::fabs((t.p[1].x - t.p[0].x) * (t.p[2].y - t.p[0].y) -
                            (t.p[2].x - t.p[0].x) * (t.p[1].y - t.p[0].y)) / 2;
    EXPECT_NEAR(filled, c.area, 1e-3) << c.name;
    // The properties integrate over the same region.
    float yc, zc, i1, i2, alpha;
    list.ComputeProperties(1, yc, zc, i1, i2, alpha);
    TSzelvenyRec r;
    list.GetSection(1, r);
    EXPECT_NEAR(Val(r.A), c.area, 1e-3) << c.name;
  }
  // A slot cut through the wall of a tube of arcs opens its bore: one outer
  // boundary that runs round the bore, filled exactly.
  TSzelvenyList list;
  list.CreatePlain();
  Load(list, {"slotted tube", {}, {Box(30, -5, 60, 5)}, true});
  const TSzelvenyGraph& g = list.GetGraph(1);
  EXPECT_EQ(g.Outlines.size(), 1u);
  EXPECT_EQ(g.Holes.size(), 0u);
  EXPECT_EQ(g.HoleFlags, (std::vector<bool>{false, false, false}));
  // Twelve-sided at the 30-degree division (area 3 r²); the inner and outer
  // edges by the slot run parallel, 10 apart, so the slot takes 10 × 10.
  EXPECT_NEAR(NetArea(g), 3 * (45 * 45 - 35 * 35) - 10 * 10, 1e-2);

  // An outline that crosses itself has no inside of its own: the contours are
  // drawn as they stand, the hole in one lobe kept.
  Load(list, {"bow tie", {{{-40, -40}, {40, 40}, {40, -40}, {-40, 40}}}, {Box(-30, -5, -20, 5)}});
  const TSzelvenyGraph& bow = list.GetGraph(1);
  EXPECT_EQ(bow.Outlines.size(), 1u);
  EXPECT_EQ(bow.Holes.size(), 1u);
  EXPECT_EQ(bow.HoleFlags, (std::vector<bool>{false, false}));
  ASSERT_EQ(bow.Triangles.size(), 1u);
  EXPECT_FALSE(bow.Triangles[0].empty());
}

TEST(SectionDrawing, FilledSectionsLeaveHolesAndWebGapsClear) {
  Picture pic(kW, kH);
  TSzelvenyList list;
  list.CreatePlain();
  for (size_t k = 0; k < kShapes.size(); ++k) {
    Load(list, kShapes[k]);
    list.DrawSection(pic.device, 1, 0, 0, nullptr, 0, clGray, 0, kDrawFill | kDrawStressPoints,
                     kCell * (k + 0.5), kH / 2.0, 0, 0, 0);
  }
  const int composed = int(kShapes.size());
  for (const auto* walls : {&kWeldedI, &kArch}) {
    LoadComposed(list, *walls);
    list.DrawSection(pic.device, 1, 0, 0, nullptr, 0, clGray, 0, kDrawFill,
                     kCell * (composed + (walls == &kArch) + 0.5), kH / 2.0, 0, 0, 0);
  }
  const TBitmap& b = pic.bitmap;
  const TSectionDrawColors& pal = SectionDrawColors();
  const TColor fill = pal.Fill, wall = pal.WallFill, line = pal.Outline;
  const struct {
    int cell, y, z;
    TColor colour;
  } probes[] = {
      {0, 0, 44, fill},   // I: top flange
      {0, 20, -44, fill},  // I: bottom flange
      {0, 0, 20, fill},   // I: web
      {0, 25, 0, clWhite},  // I: beside the web, between the flanges
      {0, -25, 10, clWhite},
      {0, 40, 50, line},   // I: a corner of the outline
      {1, 10, 0, clWhite},  // channel: inside the U
      {1, -25, 20, fill},
      {2, 10, 10, clWhite},  // angle: outside the L
      {2, -35, 30, fill},
      {3, 0, 40, fill},     // tube: the wall
      {3, 0, 20, clWhite},  // tube: the bore
      {4, 10, 10, clWhite},  // box: the hole
      {4, 30, 0, fill},      // box: the frame
      // Two outlines overlapping: filled once, no edge of either inside the other.
      {5, 10, 0, fill},
      {5, 0, 10, fill},
      {5, -5, 5, fill},
      {5, 25, 15, clWhite},
      {5, -25, -30, clWhite},
      {5, 40, -40, line},
      // A hole across the right edge cuts a notch: no edge across it, nothing
      // filled where the hole reaches beyond the outline.
      {6, 30, 0, clWhite},
      {6, 40, 0, clWhite},
      {6, 50, 0, clWhite},
      {6, 30, 20, fill},
      {6, 40, 10, line},
      // Two overlapping holes: their common part and inner edges stay clear.
      {7, 0, -5, clWhite},
      {7, 10, -5, clWhite},
      {7, 0, -10, clWhite},
      {7, -30, 0, fill},
      {7, 15, -20, fill},
      // Welded I: the walls filled to their thickness, outlined at their edges.
      {8, 0, 0, wall},
      {8, 2, 20, wall},
      {8, 4, 20, line},
      {8, 7, 20, clWhite},
      {8, 30, 48, wall},
      {8, 30, 42, wall},
      {8, 30, 38, clWhite},
      {8, 30, 53, clWhite},
      // Half ring over a straight wall.
      {9, 0, 40, wall},
      {9, 28, 28, wall},
      {9, 0, 30, clWhite},
      {9, 0, 48, clWhite},
      {9, 0, -10, wall},
      {9, 0, -20, clWhite},
  };
  for (const auto& p : probes)
    EXPECT_EQ(At(b, p.cell, p.y, p.z), p.colour)
        << (p.cell < composed ? kShapes[size_t(p.cell)].name : "walls") << " " << p.y << "," << p.z;
  b.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../sections-drawing.png");
}

TEST(SectionDrawing, WallFilterDrawsOnlyThatWall) {
  const struct {
    int filter;
    bool bottom, top, web;
  } cases[] = {{0, true, true, true}, {3, false, false, true}, {1, true, false, false}, {4, false, false, false}};
  for (const auto& c : cases) {
    Picture pic(kCell, kH);
    TSzelvenyList list;
    list.CreatePlain();
    LoadComposed(list, kWeldedI);
    list.DrawSection(pic.device, 1, 0, 0, nullptr, c.filter, clGray, 0, kDrawFill, kCell / 2.0,
                     kH / 2.0, 0, 0, 0);
    const TColor wall = SectionDrawColors().WallFill;
    EXPECT_EQ(At(pic.bitmap, 0, 30, -44) == wall, c.bottom) << c.filter;
    EXPECT_EQ(At(pic.bitmap, 0, 30, 44) == wall, c.top) << c.filter;
    EXPECT_EQ(At(pic.bitmap, 0, 0, 0) == wall, c.web) << c.filter;
  }
}

TEST(SectionDrawing, StressPointsSelectionFramesAndNumbers) {
  TSzelvenyList list;
  list.CreatePlain();
  Load(list, {"box", {kBox}, {}});
  TSzelvenyRec r;
  list.GetSection(1, r);
  r.StressPointCount = 3;
  r.StressPoints[0] = {0, 0};
  r.StressPoints[1] = {20, 20};
  r.StressPoints[2] = {-20, -20};
  list.PutSection(1, r);
  list.SelectStressPoint(1, true);  // the centroid is never shown as selected
  list.SelectStressPoint(2, true);
  const TSectionDrawColors& pal = SectionDrawColors();
  for (const uint32_t extra : {0u, kDrawSelectedStressPoints | kDrawStressPointNumbers}) {
    Picture pic(kCell, kH);
    list.DrawSection(pic.device, 1, 0, 0, nullptr, 0, clGray, 0, kDrawStressPoints | extra,
                     kCell / 2.0, kH / 2.0, 0, 0, 0);
    const bool marks = extra != 0;
    // Squares 2 pixels to each side in every case; the frame 4 pixels out only
    // around a selected point and only when asked for.
    for (auto [y, z] : {std::pair{0, 0}, {20, 20}, {-20, -20}}) {
      EXPECT_EQ(At(pic.bitmap, 0, y + 1, z - 1), pal.StressPoint) << y;
      EXPECT_EQ(At(pic.bitmap, 0, y - 2, z + 2), pal.StressPoint) << y;
      EXPECT_EQ(At(pic.bitmap, 0, y + 3, z), clWhite) << y;
      EXPECT_EQ(At(pic.bitmap, 0, y - 4, z + 1), marks && y == 20 ? pal.Selected : clWhite) << y;
    }
    // A number beside each point, above and right of it.
    for (auto [y, z] : {std::pair{0, 0}, {20, 20}, {-20, -20}}) {
      int ink = 0;
      for (int dy = 3; dy < 12; ++dy)
        for (int dz = 2; dz < 16; ++dz) ink += At(pic.bitmap, 0, y + dy, z + dz) != clWhite;
      EXPECT_EQ(ink > 0, marks) << y << " " << ink;
    }
  }
}

TEST(SectionDrawing, PrincipalAxesRunThroughTheCentroidAtThePrincipalAngle) {
  TSzelvenyList list;
  list.CreatePlain();
  Load(list, kShapes[2]);  // the angle: its axes are inclined
  float yc, zc, i1, i2, alpha;
  list.ComputeProperties(1, yc, zc, i1, i2, alpha);
  ASSERT_GT(std::fabs(alpha), 5);
  TSzelvenyRec r;
  list.GetSection(1, r);
  const double k = 0.6 * std::max(Val(r.Width), Val(r.Height));
  const int n = 160;
  Picture pic(n, n);
  list.DrawSection(pic.device, 1, 0, 0, nullptr, 0, clGray, 0, kDrawPrincipalAxes, n / 2.0, n / 2.0,
                   0, yc, zc);
  const TColor axis = SectionDrawColors().PrincipalAxis;
  // Share of the points along a ray from the centroid that lie on an axis
  // pixel (the pixel itself or a neighbour: lines are rasterised).
  auto share = [&](double deg) {
    int hit = 0, all = 0;
    for (double t = 8; t < k - 4; t += 1, ++all) {
      const int x = int(std::lround(n / 2.0 + t * std::cos(deg * kPi / 180)));
      const int y = int(std::lround(n / 2.0 + t * std::sin(deg * kPi / 180)));
      bool on = false;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) on = on || pic.bitmap.Pixel(x + dx, n - 1 - (y + dy)) == axis;
      hit += on;
    }
    return double(hit) / all;
  };
  for (int q = 0; q < 4; ++q) {
    EXPECT_GT(share(alpha + 90 * q), 0.3) << q;  // dotted, yet along the whole length
    EXPECT_EQ(share(alpha + 90 * q + 30), 0) << q;
  }
  // No line beyond the reach K.
  EXPECT_EQ(pic.bitmap.Pixel(int(n / 2.0 + (k + 8) * std::cos(alpha * kPi / 180)),
                             n - 1 - int(n / 2.0 + (k + 8) * std::sin(alpha * kPi / 180))) == axis,
            false);
}

TEST(SectionDrawing, LabelsUseTheScreenOrThePrinterFont) {
  TSzelvenyList list;
  list.CreatePlain();
  Load(list, {"box", {kBox}, {}});
  TSectionDrawColors& pal = SectionDrawColors();
  const TSectionDrawColors saved = pal;
  pal.ScreenLabelFont = {0, 0, 0, -13, "Screen Face", 0, 0};
  pal.PrinterLabelFont = {0, 0, 12, 0, "Printer Face", 0, 1};
  for (const bool printer : {false, true}) {
    Picture pic(kCell, kH);
    pic.device.IsPrinter = printer;
    pic.device.DpiY = 300;
    list.DrawSection(pic.device, 1, 0, 0, nullptr, 0, clGray, 0,
                     kDrawStressPoints | kDrawStressPointNumbers, kCell / 2.0, kH / 2.0, 0, 0, 0);
    const TFont& f = pic.device.Font;
    EXPECT_EQ(f.Name, printer ? "Printer Face" : "Screen Face");
    // 12 points at 300 dots per inch: 50 pixels.
    EXPECT_EQ(std::abs(f.Height()), printer ? 50 : 13);
    EXPECT_EQ(f.Style, printer ? 1 : 0);
    EXPECT_EQ(f.Color, pal.StressPointText);
  }
  pal = saved;
}
