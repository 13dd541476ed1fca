// Protects the section outlines along bars (figure by shape code, drawn geometry, arcs in 30-degree steps, sizes from the area) and the steel member brackets.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/drawing/SectionMarks.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyList.h"

namespace {

using TSegs = std::vector<std::array<double, 4>>;

// Takes the points two by two as separate segments, so a corner shared by two segments appears
// twice in the input. An odd point at the end is dropped.
TSegs Pairs(const std::vector<TPoint2D>& p) {
  TSegs s;
  for (size_t k = 0; k + 1 < p.size(); k += 2) s.push_back({p[k].x, p[k].y, p[k + 1].x, p[k + 1].y});
  return s;
}

// Fields not set here stay zero, among them the area and the second moments. A case that needs
// these sets them itself.
TSzelvenyRec Section(uint8_t code, double hu, double hv, double eu, double ev) {
  TSzelvenyRec r{};
  r.Family = code;
  r.Width = hu;
  r.Height = hv;
  r.CentroidLeft = eu;
  r.CentroidBottom = ev;
  return r;
}

}  // namespace

// Compares the schematic figure of each shape code segment by segment, in the order and direction
// in which it is produced.
TEST(SectionOutline, FigureByShapeCode) {
  struct Case {
    const char* name;
    TSzelvenyRec rec;
    bool drawn, dotted;
    TSegs segs;
  };
  TSzelvenyRec noHeight = Section(0, 0, 0, 0, 0);
  // Without an overall size the sides come from the area and second moments. They work out as 6
  // and 4, so the figure spans -3 to 3 and -2 to 2 about the centroid.
  noHeight.A = 12;
  noHeight.Iz = 36;  // about u: depth sqrt(12 * 36 / 12) = 6
  noHeight.Iy = 16;  // about v: depth 4
  TSzelvenyRec noArea = noHeight;
  noArea.A = 0;
  // Figures are placed relative to the centroid. For width 4, height 6 and a centroid 1 from the
  // left and 2 from the bottom, x runs from -1 to 4 - 1 = 3 and y from -2 to 6 - 2 = 4.
  const std::vector<Case> cases = {
      {"I: flanges and web", Section(100, 4, 6, 2, 3), true, false, {{-2, 3, 2, 3}, {-2, -3, 2, -3}, {0, 3, 0, -3}}},
      {"rectangle by its box", Section(105, 4, 6, 1, 2), true, false,
       {{-1, -2, 3, -2}, {3, -2, 3, 4}, {3, 4, -1, 4}, {-1, 4, -1, -2}}},
      {"standing rectangle off the centroid", Section(5, 4, 6, 1, 2), true, true,
       {{-1, -2, 3, -2}, {3, -2, 3, 4}, {3, 4, -1, 4}, {-1, 4, -1, -2}}},
      {"no overall size: the rectangle of equal area and second moments", noHeight, true, false,
       {{-3, -2, 3, -2}, {3, -2, 3, 2}, {3, 2, -3, 2}, {-3, 2, -3, -2}}},
      {"no overall size and no area: nothing", noArea, false, false, {}},
      {"tee", Section(110, 4, 6, 2, 3), true, false, {{-2, 3, 2, 3}, {0, 3, 0, -3}}},
      {"channel with lips", Section(106, 4, 8, 2, 4), true, false,
       {{2, 2, 2, 4}, {2, 4, -2, 4}, {-2, 4, -2, -4}, {-2, -4, 2, -4}, {2, -4, 2, -2}}},
      {"angle", Section(102, 4, 6, 1, 1), true, false, {{-1, 5, -1, -1}, {-1, -1, 3, -1}}},
      {"code 50 has no figure", Section(50, 4, 6, 2, 3), false, false, {}},
  };
  for (const Case& c : cases) {
    std::vector<TPoint2D> pts;
    bool dotted = false;
    EXPECT_EQ(SchematicSectionOutline(c.rec, pts, dotted), c.drawn) << c.name;
    EXPECT_EQ(dotted, c.dotted) << c.name;
    EXPECT_EQ(Pairs(pts), c.segs) << c.name;
  }
  std::vector<TPoint2D> pts;
  bool dotted = false;
  ASSERT_TRUE(SchematicSectionOutline(Section(104, 2, 2, 1, 1), pts, dotted));
  // Eight sides with two end points each make 16. Comparing the first and last x checks that the
  // figure closes.
  EXPECT_EQ(pts.size(), 16u);  // an octagon
  EXPECT_EQ(pts.front().x, pts.back().x);
}

TEST(SectionOutline, ArcsInThirtyDegreeSteps) {
  const double deg = 3.14159265358979323846 / 180;
  // The counts fit rounding sweep / 30 to the nearest whole number, halves to the even one, with a
  // minimum of 1: 45 gives 1.5 and so 2, 75 gives 2.5 and also 2, and 0 still gives one step.
  const std::pair<double, int32_t> cases[] = {{90, 3}, {45, 2}, {75, 2}, {100, 3}, {15, 1}, {10, 1}, {0, 1}};
  for (const auto& [sweep, steps] : cases) EXPECT_EQ(SectionArcSteps(sweep * deg), steps) << sweep;

  // A drawn circle is four quarter arcs: twelve chords on the circle.
  TSzelvenyList list;
  list.CreatePlain();
  list.AddCircle(0, false, 0, true, 2);
  std::vector<TPoint2D> pts;
  // Starts as true so that the check below proves the call writes the flag.
  bool dotted = true;
  ASSERT_TRUE(SectionOutlineSegments(list, 1, pts, dotted));
  EXPECT_FALSE(dotted);
  // Four arcs of three chords, each stored with both its ends: 4 x 3 x 2 = 24 points.
  ASSERT_EQ(pts.size(), 24u);
  for (const TPoint2D& p : pts) EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-6);
  EXPECT_FALSE(SectionOutlineSegments(list, 2, pts, dotted));
}

namespace {

// Beams along X, 100 long each, from (0, 0, 0).
struct TBeams {
  TKorvDataBase db;
  explicit TBeams(int n) {
    db.Create();
    // n bars need n + 1 nodes. Bar k joins nodes k and k + 1 and runs from x = 100(k - 1) to 100k.
    for (int k = 0; k <= n; ++k) db.Nodes().AddNode({100.0 * k, 0, 0}, 0, false, 0);
    for (int k = 1; k <= n; ++k) fixture::AddLine(db, k, k + 1, lkBeam);
  }
};

}  // namespace

// Runs one solid and one dotted shape code through the same bar. Besides the place of the outline
// it checks that the pen returns to solid and that nothing is drawn without the geometry part.
TEST(SectionOutline, DrawnAcrossTheBarAtFortyPercent) {
  for (const bool dottedCode : {false, true}) {
    TBeams m(1);
    TSzelvenyRec s = Section(dottedCode ? 6 : 105, 20, 40, 10, 20);
    m.db.Sections().PutSection(1, s);
    // The attributes are read, changed and written back, so the other settings of the bar are
    // kept.
    TLineAttrRec a = m.db.Lines().Attr(1);
    a.Section = 1;
    m.db.Lines().PutAttr(1, a);
    TFakeView view(&m.db);
    view.switches[27] = true;
    TRecordingDevice dev;
    dev.styleInLog = true;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    // No parts are switched on while DrawLine runs, so the bar becomes current without leaving its
    // own lines in the log that is counted below.
    d.Parts = 0;
    d.DrawLine(1, false);  // makes it the current bar
    d.Parts = kPartGeometry;
    d.DrawSectionOutline();
    // Seen from above the outline is edge-on: four segments across the bar at x = 40.
    ASSERT_EQ(dev.Count("Line"), 4) << dottedCode;
    for (const std::string& e : dev.log) {
      EXPECT_EQ(e.rfind("Line 40,", 0), 0u) << e;
      EXPECT_EQ(e.find(" style") != std::string::npos, dottedCode) << e;
    }
    // The section is 20 wide with its centroid at 10, so it reaches from y = -10 to 10. Either
    // drawing direction is accepted.
    EXPECT_TRUE(dev.Has(std::string("Line 40,-10 40,10") + (dottedCode ? " style2" : "")) ||
                dev.Has(std::string("Line 40,10 40,-10") + (dottedCode ? " style2" : "")));
    EXPECT_EQ(dev.Pen.Style, TPenStyle::psSolid);
    dev.log.clear();
    d.Parts = kAllParts ^ kPartGeometry;
    d.DrawSectionOutline();
    EXPECT_TRUE(dev.log.empty());
  }
}

TEST(MemberMark, BracketsTheMemberAndNumbersItsMiddleBar) {
  TBeams m(4);
  const int32_t lines[4] = {1, 2, 3, 4};
  // One parameter record covers all four bars, which makes them a single member. Each bar also has
  // to refer to it through its own attributes, set in the loop.
  m.db.SteelParams().AddParams(TSteelParamBytes{}, lines, 4);
  for (int32_t l : lines) {
    TLineAttrRec a = m.db.Lines().Attr(l);
    a.SteelParams = 1;
    m.db.Lines().PutAttr(l, a);
  }
  TFakeView view(&m.db);
  view.switches[69] = true;
  TRecordingDevice dev;
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  d.Parts = kPartSymbols | kPartLabels;
  // The hook is global. Clearing it in a destructor resets it however the test ends, so no later
  // test sees this page number.
  struct TPage {
    ~TPage() { DrawingHooks().WorkPage = nullptr; }
  } page;
  for (const int32_t workPage : {0, 7}) {
    DrawingHooks().WorkPage = [workPage] { return workPage; };
    dev.log.clear();
    for (int32_t l : lines) d.DrawLine(l, false);
    if (workPage != 7) {
      EXPECT_TRUE(dev.log.empty()) << "only on the steel design page";
      continue;
    }
    // The bracket runs at y = 6 and stops 5 short of both ends of the member, at x = 5 and 395.
    // Inner bars are drawn at full length. Since the whole log is compared, the order of the
    // strokes counts as well.
    const std::vector<std::string> expected = {
        "Line 5,6 100,6",     "Line 5,6 5,-2",         // first bar: cut at its start, end stroke
        "Line 100,6 200,6",   "Text '1' 148,7 a0 h0 v8",  // the middle bar of four is the second
        "Line 200,6 300,6",
        "Line 300,6 395,6",   "Line 395,6 395,-2",     // last bar: cut at its end, end stroke
    };
    EXPECT_EQ(dev.log, expected);
  }
}
