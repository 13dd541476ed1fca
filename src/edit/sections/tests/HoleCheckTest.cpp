// The quick check for holes that cut nothing gives the drawing outline's
// answer wherever it answers at all, and answers for the usual section of
// holes apart from each other and from the outline, so that an editing step
// never waits for the region of every hole.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "edit/sections/HoleCheck.h"
#include "edit/sections/SzelvSzerkState.h"
#include "sections/tests/SectionFixture.h"

namespace {

using TShapePoints = std::vector<std::pair<float, float>>;

struct THoleTestShape {
  uint8_t kind;
  TShapePoints pts;  // a polygon; empty with r > 0: a circle of two arcs
  float cy = 0, cz = 0, r = 0;
};

THoleTestShape ShapeRect(uint8_t kind, float y0, float z0, float y1, float z1) {
  return {kind, {{y0, z0}, {y1, z0}, {y1, z1}, {y0, z1}}};
}
THoleTestShape ShapeCircle(uint8_t kind, float cy, float cz, float r) { return {kind, {}, cy, cz, r}; }
THoleTestShape ShapePolygon(uint8_t kind, float cy, float cz, float r, int n) {
  THoleTestShape s{kind, {}};
  for (int k = 0; k < n; ++k)
    s.pts.push_back({float(cy + r * std::cos(2 * M_PI * k / n)), float(cz + r * std::sin(2 * M_PI * k / n))});
  return s;
}

void LoadShapes(TSzelvenyList& list, const std::vector<THoleTestShape>& shapes) {
  std::vector<TSzelvSzakaszRec> segs;
  std::vector<TestContour> contours;
  for (const THoleTestShape& s : shapes) {
    TestContour c{s.kind, {}};
    if (s.pts.empty()) {
      for (int half = 0; half < 2; ++half) {
        const float sign = half ? -1.f : 1.f;
        TSzelvSzakaszRec a = TestSeg(s.cy + sign * s.r, s.cz, s.cy - sign * s.r, s.cz);
        a.Arc = 1;
        a.CY = s.cy, a.CZ = s.cz;
        segs.push_back(a);
        c.items.push_back({uint16_t(segs.size()), 1});
      }
    } else {
      AddEdges(segs, c, s.pts);
    }
    contours.push_back(c);
  }
  for (auto& sg : segs) sg.Part = 1;
  LoadOneSection(list, TestRecord("S"), kGeomSolid, segs, contours);
}

bool RegionAnswer(TSzelvenyList& list) {
  list.ClearGraphs();
  for (bool f : list.GetGraph(1).HoleFlags)
    if (f) return true;
  return false;
}

}  // namespace

TEST(HoleCheck, QuickAnswersAreTheRegionsAnswers) {
  const uint8_t O = kContourOutline, H = kContourHole;
  struct TCase {
    std::string name;
    std::vector<THoleTestShape> shapes;
    bool invalid;
    bool quick;  // the quick check answers
  } cases[] = {
      {"hole inside", {ShapeRect(O, 0, 0, 1, 1), ShapeRect(H, 0.2, 0.2, 0.4, 0.4)}, false, true},
      {"round hole inside", {ShapeRect(O, 0, 0, 1, 1), ShapeCircle(H, 0.5, 0.5, 0.2)}, false, true},
      {"hole outside", {ShapeRect(O, 0, 0, 1, 1), ShapeRect(H, 2, 2, 3, 3)}, true, true},
      {"hole around the outline", {ShapeRect(O, 0, 0, 1, 1), ShapeRect(H, -1, -1, 2, 2)}, true, true},
      {"hole in a hole", {ShapeRect(O, 0, 0, 1, 1), ShapeRect(H, 0.1, 0.1, 0.6, 0.6), ShapeRect(H, 0.2, 0.2, 0.3, 0.3)}, true, true},
      {"hole alone", {ShapeRect(H, 0, 0, 1, 1)}, true, true},
      {"no hole", {ShapeRect(O, 0, 0, 1, 1), ShapeRect(O, 0.5, 0.5, 2, 2)}, false, true},
      {"one of two parts taken", {ShapeRect(O, 0, 0, 1, 1), ShapeRect(O, 3, 0, 4, 1), ShapeRect(H, 2.5, -1, 4.5, 2)}, false, true},
      {"island with a hole in a hole",
       {ShapeRect(O, 0, 0, 4, 4), ShapeRect(H, 1, 1, 3, 3), ShapeRect(O, 1.5, 1.5, 2.5, 2.5), ShapeRect(H, 1.8, 1.8, 2.2, 2.2)},
       true,
       true},
      {"holes in a many-sided outline",
       {ShapePolygon(O, 0, 0, 10, 400), ShapePolygon(H, 3, 0, 1, 60), ShapePolygon(H, -3, 0, 1, 60), ShapePolygon(H, 0, 9.5, 0.3, 40)},
       false,
       true},
      {"hole beyond a many-sided outline", {ShapePolygon(O, 0, 0, 10, 400), ShapeRect(H, 10.5, -0.5, 11, 0.5)}, true, true},
      // Boundaries that meet are the region's to judge.
      {"notch across an edge", {ShapeRect(O, 0, 0, 1, 1), ShapeRect(H, 0.8, 0.4, 1.2, 0.6)}, false, false},
      {"holes side by side", {ShapeRect(O, 0, 0, 1, 1), ShapeRect(H, 0.2, 0.2, 0.4, 0.4), ShapeRect(H, 0.4, 0.2, 0.6, 0.4)}, false,
       false},
      {"the whole outline cut away", {ShapeRect(O, 0, 0, 1, 1), ShapeRect(H, 0, 0, 1, 1)}, true, false},
      {"outline crossing itself", {{O, {{0, 0}, {1, 1}, {1, 0}, {0, 1}}}, ShapeRect(H, 0.8f, 0.4f, 0.9f, 0.6f)}, false,
       false},
      {"hole crossing itself", {ShapeRect(O, 0, 0, 1, 1), {H, {{0.2f, 0.2f}, {0.6f, 0.6f}, {0.6f, 0.2f}, {0.2f, 0.6f}}}},
       false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSzelvenyList list;
    list.CreatePlain();
    LoadShapes(list, c.shapes);
    std::vector<TGraphContour> contours;
    list.GraphContours(1, contours);
    const std::optional<bool> quick = QuickInvalidHoles(contours);
    EXPECT_EQ(RegionAnswer(list), c.invalid);
    EXPECT_EQ(quick.has_value(), c.quick);
    if (quick) {
      EXPECT_EQ(*quick, c.invalid);
    }
  }
}

// Sections of random rectangles and polygons, holes and outlines that miss,
// hold, cross and touch each other: wherever the quick check answers, it
// answers as the region does, and it answers for most of them.
TEST(HoleCheck, RandomSectionsGetTheRegionsAnswers) {
  std::mt19937 random(87);
  std::uniform_real_distribution<float> at(0, 4), size(0.05f, 2);
  std::uniform_int_distribution<int> count(1, 5), sides(3, 12);
  int quick = 0, invalid = 0;
  const int sections = 60;
  for (int n = 0; n < sections; ++n) {
    std::vector<THoleTestShape> shapes{ShapeRect(kContourOutline, 0, 0, 4, 4)};
    if (n % 3 == 0) shapes.push_back(ShapePolygon(kContourOutline, at(random), at(random), size(random), sides(random)));
    for (int h = count(random); h > 0; --h) {
      const float y = at(random), z = at(random), r = size(random) / 2;
      shapes.push_back(h % 2 ? ShapeRect(kContourHole, y, z, y + r, z + r)
                             : ShapePolygon(kContourHole, y, z, r, sides(random)));
    }
    SCOPED_TRACE(n);
    TSzelvenyList list;
    list.CreatePlain();
    LoadShapes(list, shapes);
    std::vector<TGraphContour> contours;
    list.GraphContours(1, contours);
    const bool region = RegionAnswer(list);
    invalid += region;
    if (const std::optional<bool> answer = QuickInvalidHoles(contours)) {
      ++quick;
      EXPECT_EQ(*answer, region);
    }
  }
  EXPECT_GT(quick, sections / 4) << "the quick check answers for holes apart";
  EXPECT_GT(invalid, 0);
  EXPECT_LT(invalid, sections);
}

// The editor's step check on a web with 500 holes apart from each other (the
// table above shows such answers are the region's): answered without the
// region, and a step of the editor kept.
TEST(HoleCheck, AWebOfManyHolesIsCheckedQuickly) {
  TSzelvSzerkState editor;
  TViewSettingsRec s;
  DefaultViewSettingsA(s);
  editor.Create(s);
  std::vector<THoleTestShape> shapes{ShapeRect(kContourOutline, 0, 0, 50, 1)};
  for (int h = 0; h < 500; ++h)
    shapes.push_back(ShapePolygon(kContourHole, 0.1f + 0.2f * (h / 2), h % 2 ? 0.75f : 0.25f, 0.05f, 20));
  LoadShapes(editor.Sections, shapes);
  std::vector<TGraphContour> contours;
  editor.Sections.GraphContours(1, contours);
  ASSERT_EQ(contours.size(), 501u);
  EXPECT_EQ(QuickInvalidHoles(contours), std::optional<bool>(false));
  EXPECT_FALSE(editor.HasInvalidHoles());
  EXPECT_TRUE(editor.RunEdit("Move", [&] { editor.Sections.MoveSection(1, 0.001, 0); }));
}
