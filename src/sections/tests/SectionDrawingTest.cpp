// Protects the drawing of sections: the drawing outline's holes and their
// flags, and sections filled and outlined on an off-screen bitmap, holes and
// the room beside a web left clear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Bitmap.h"
#include "sections/SectionDrawing.h"
#include "sections/tests/SectionFixture.h"

namespace {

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
};

constexpr int kCell = 120, kW = kCell * 5, kH = 130;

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

Pts Box(float y0, float z0, float y1, float z1) { return {{y0, z0}, {y1, z0}, {y1, z1}, {y0, z1}}; }
Pts Reversed(Pts p) { return {p.rbegin(), p.rend()}; }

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
      {"overlapping holes", {kBox}, {Box(-20, -30, 10, 0), Reversed(Box(-10, -10, 20, 30))}, 1, 1,
       8000 - (900 + 1200 - 200), {false, false, false}},
      {"hole over everything", {kBox}, {Box(-60, -60, 60, 60)}, 0, 0, 0, {false, true}},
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
}

TEST(SectionDrawing, FilledSectionsLeaveHolesAndWebGapsClear) {
  TBitmap b(kW, kH);
  TPnlPaintDevice d;
  d.Create(&b.Canvas(), kW, kH, false);
  d.SetWindowEx(1, 0, 0, kW - 1, kH - 1);
  TSzelvenyList list;
  list.CreatePlain();
  for (size_t k = 0; k < kShapes.size(); ++k) {
    Load(list, kShapes[k]);
    list.DrawSection(d, 1, 0, 0, nullptr, 0, clGray, 0, kDrawFill | kDrawStressPoints,
                     kCell * (k + 0.5), kH / 2.0, 0, 0, 0);
  }
  const TSectionDrawColors& pal = SectionDrawColors();
  // World (y, z) of a section's own coordinates to the bitmap's pixel.
  auto px = [&](int cell, int y, int z) {
    return b.Pixel(kCell * cell + kCell / 2 + y, kH - 1 - (kH / 2 + z));
  };
  const struct {
    int cell, y, z;
    TColor colour;
  } probes[] = {
      {0, 0, 44, pal.Fill},      // I: top flange
      {0, 20, -44, pal.Fill},    // I: bottom flange
      {0, 0, 20, pal.Fill},      // I: web
      {0, 25, 0, clWhite},       // I: beside the web, between the flanges
      {0, -25, 10, clWhite},
      {0, 40, 50, pal.Outline},  // I: a corner of the outline
      {1, 10, 0, clWhite},       // channel: inside the U
      {1, -25, 20, pal.Fill},
      {2, 10, 10, clWhite},      // angle: outside the L
      {2, -35, 30, pal.Fill},
      {3, 0, 40, pal.Fill},      // tube: the wall
      {3, 0, 20, clWhite},       // tube: the bore
      {4, 10, 10, clWhite},      // box: the hole
      {4, 30, 0, pal.Fill},      // box: the frame
  };
  for (const auto& p : probes)
    EXPECT_EQ(px(p.cell, p.y, p.z), p.colour) << kShapes[p.cell].name << " " << p.y << "," << p.z;
  b.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../sections-drawing.png");
}
