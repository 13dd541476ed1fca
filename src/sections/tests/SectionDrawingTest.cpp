// Protects the drawing of sections: the drawing outline's holes and their
// flags, and sections filled and outlined on an off-screen bitmap, holes and
// the room beside a web left clear.
#include <gtest/gtest.h>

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
  LoadOneSection(list, TestRecord(sh.name), kGeomSolid, segs, contours);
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

}  // namespace

TEST(SectionDrawing, HolesInsideCutAndHolesOutsideAreFlagged) {
  const struct {
    Pts hole;
    size_t holes;
    bool flag;
  } cases[] = {
      {kInnerBox, 1, false},
      {{{60, 0}, {80, 0}, {80, 20}, {60, 20}}, 0, true},
  };
  for (const auto& c : cases) {
    TSzelvenyList list;
    list.CreatePlain();
    Load(list, {"r", {kBox}, {c.hole}});
    const TSzelvenyGraph& g = list.GetGraph(1);
    EXPECT_EQ(g.Outlines.size(), 1u);
    EXPECT_EQ(g.Holes.size(), c.holes);
    ASSERT_EQ(g.HoleFlags.size(), 2u);
    EXPECT_FALSE(g.HoleFlags[0]);
    EXPECT_EQ(g.HoleFlags[1], c.flag);
    ASSERT_EQ(g.Triangles.size(), 1u);
    EXPECT_EQ(g.Triangles[0].size(), c.holes ? 8u : 2u);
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
