// Protects the drawing of dimension lines, level marks and annotations: terminator shapes, selection pens,
// extension lines and text placement, arc segments, marks by view kind, annotation leaders, result
// annotations, pick outlines, the current-view field while texts are built, and damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/geometry/AzonPoliList.h"
#include "graphics/drawing/DimensionShared.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeResults.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/core/PendingOwners.h"
#include "model/tests/ModelFixture.h"

namespace {

// Checks dimension drawing mostly by comparing the strings that a recording device logs for each
// call. Linear and Label make records with sizes given in pixels, and Scene puts them into a
// database, shows them in a fake view and draws them by number. Tests that need an unrounded text
// position use TTextPointDevice instead of the log. Two tests replace global hooks and put them
// back at the end. NaN stands for damaged input and for a text position not yet set.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A paper length (metres) of n pixels of the recording device.
float Px(double n) { return float(n * 0.0254 / 96); }

// Makes a record measured between two points, with mark 8, the cross, at 8 pixels, so each arm
// reaches 4 pixels from the end. Tests change single fields of the result to reach one branch at a
// time.
TDimensionRec Linear(uint8_t kind, TVector3 p1, TVector3 p2, int32_t plane, float offset) {
  TDimensionRec r{};
  r.Kind = kind;
  r.Plane = plane;
  r.Coord = 1;
  r.Color = 0;
  r.Mark = 8;
  SetDimPoint(r, 1, p1);
  SetDimPoint(r, 2, p2);
  r.Offset = offset;
  r.TickSize = Px(8);
  r.MainPenWidth = r.ExtPenWidth = -2;
  r.MainPenStyle = r.ExtPenStyle = -2;
  return r;
}

// Makes a record with a single anchor point and a 20 pixel mark, for level marks and annotations.
TDimensionRec Label(uint8_t kind, TVector3 anchor, uint8_t mark) {
  TDimensionRec r{};
  r.Kind = kind;
  r.Mark = mark;
  SetDimPoint(r, 1, anchor);
  r.Ref2 = daLine1;  // anchored to nothing the model holds: the stored point
  r.TickSize = Px(20);
  r.MainPenWidth = r.ExtPenWidth = -2;
  r.MainPenStyle = r.ExtPenStyle = -2;
  return r;
}

// A model with the records, a view that shows all of them, and a drawing on a recording device.
struct Scene {
  // The order of these members matters: the view takes the address of the database and the drawing
  // that of the device, so both must be built before them. A copied Scene would still point into
  // the original.
  TKorvDataBase db;
  TFakeView view{&db};
  TRecordingDevice dev{400, 300};
  TStdDrawing d{&dev, nullptr, 0};
  explicit Scene(const std::vector<std::pair<TDimensionRec, std::string>>& records) {
    db.Create();
    for (const auto& [r, text] : records) db.Dimensions().AddDimension(r, text);
    // Records are numbered from 1 in the order of the list, which is the number that Draw takes.
    for (int64_t i = 1; i <= db.Dimensions().Count(); ++i) view.dimensionsShown.push_back(i);
    d.View = &view;
  }
  std::vector<std::string> Draw(int32_t i = 1, uint32_t parts = kAllParts) {
    // The log is emptied first, so the returned copy holds this one drawing only. The parts mask
    // stays set on the drawing afterwards.
    dev.log.clear();
    d.Parts = parts;
    if (dev.Dimension) d.DrawDimension3D(i, false);
    else d.DrawDimension(i, false);
    return dev.log;
  }
  std::vector<std::string> Texts() const {
    // The log mixes lines, shapes and texts; a search for the prefix at position 0 keeps the texts
    // alone.
    std::vector<std::string> t;
    for (const auto& e : dev.log)
      if (e.rfind("Text", 0) == 0) t.push_back(e);
    return t;
  }
};

// A recording device that also keeps the last text's exact reference point.
class TTextPointDevice : public TRecordingDevice {
 public:
  using TRecordingDevice::TRecordingDevice;
  // Starting from NaN makes a near-comparison fail when no text was written at all.
  double x = kNaN, y = kNaN;
  // Keeps the position as passed in and then lets the recording go on, so the log is the same as
  // that of the plain device.
  void TextOut(const std::string& t, double tx, double ty, double angle) override {
    x = tx, y = ty;
    TRecordingDevice::TextOut(t, tx, ty, angle);
  }
};

}  // namespace

TEST(DimensionDrawing, TerminatorShapes) {
  // Point (50, 50), U up the screen and V to the right, size 20: L(a, b) = (50 + b, 50 + a).
  struct Case {
    int32_t kind;
    std::vector<std::string> log;
  };
  // With pens logged, an entry ends in the pen's colour and width, and a filled shape adds the
  // brush colour.
  const std::string pen = " pen" + std::to_string(DrawColor(5)) + "/1";
  const std::string fillPen = " brush" + std::to_string(DrawColor(5)), fill1 = " brush" + std::to_string(DrawColor(1));
  // Traced for size 20: kind 2 is an open arrow whose arms end at L(10, 20) and L(-10, 20), that
  // is (70, 60) and (70, 40). Kind 5 has the same half width but is 40 long. Kind 3 is filled in
  // colour 1, kinds 5 and 7 in the pen's own colour, with the fill logged before the outline.
  // Kinds 9 and -1 must log nothing.
  const std::vector<Case> cases = {
      {0, {"Line 40,40 60,60" + pen}},
      {1, {"Line 40,40 60,60 pen" + std::to_string(DrawColor(5)) + "/3"}},
      {2, {"Line 50,50 70,60" + pen, "Line 50,50 70,40" + pen}},
      {3, {"Polygon 50,50 70,60 70,40" + pen + fill1, "Polyline 50,50 70,60 70,40 50,50" + pen}},
      {4, {"Polyline 50,50 70,60 70,40 50,50" + pen}},
      {5, {"Polygon 50,50 90,60 90,40" + pen + fillPen, "Polyline 50,50 90,60 90,40 50,50" + pen}},
      {6, {"Circle 50,50 r10" + pen}},
      {7, {"Disk 50,50 r10" + pen + fillPen}},
      {8, {"Line 50,40 50,60" + pen, "Line 40,50 60,50" + pen}},
      {9, {}},
      {-1, {}},
  };
  for (const Case& c : cases) {
    // A new device for each kind keeps the pen, brush and log of one case out of the next.
    TRecordingDevice dev;
    dev.penInLog = dev.brushInLog = true;
    TStdDrawing d(&dev, nullptr, 0);
    d.Parts = kAllParts;
    dev.Pen.Color = DrawColor(5);
    dev.Pen.Width = 1;
    dev.LineWeight = 0;
    d.DrawTerminator(c.kind, {50, 50}, 0, Px(20), {0, 1}, {1, 0});
    EXPECT_EQ(dev.log, c.log) << "kind " << c.kind;
  }
  TRecordingDevice dev;
  dev.penInLog = true;
  TStdDrawing d(&dev, nullptr, 0);
  dev.Pen.Color = DrawColor(5);
  // Side 1 points the other way along the line.
  d.DrawTerminator(2, {50, 50}, 1, Px(20), {0, 1}, {1, 0});
  // Only the direction along the line is mirrored: the arm ends move from x = 70 to x = 30 and
  // keep their y.
  EXPECT_EQ(dev.log, (std::vector<std::string>{"Line 50,50 30,60" + pen, "Line 50,50 30,40" + pen}));
  // Without the symbols part, no terminator.
  dev.log.clear();
  d.Parts = kPartLabels;
  d.DrawTerminator(0, {50, 50}, 0, Px(20), {0, 1}, {1, 0});
  EXPECT_TRUE(dev.log.empty());
}

TEST(DimensionDrawing, AlignedLinesGapAndSelection) {
  // (0,0)-(100,0), plane axis Y, offset -20: the line runs at y = 20; overshoot 4, gap 5.
  TDimensionRec r = Linear(dkAligned, {0, 0, 0}, {100, 0, 0}, 2, -20);
  r.EndY = Px(4);
  r.Gap = Px(5);
  r.Mark = 8;
  TDimensionRec wide = r;
  wide.Gap = Px(30);  // more than the 20 to the line
  TDimensionRec noExt = r;
  noExt.Gap = -1;
  TDimensionRec sel = r;
  sel.Selected = 1;
  sel.Layer = 0;
  sel.Color = 5;
  Scene s({{r, "a"}, {wide, "b"}, {noExt, "c"}, {sel, "d"}});
  s.dev.penInLog = true;
  const std::string black = " pen" + std::to_string(TColor(0)) + "/1";
  auto log = s.Draw(1, kPartSymbols);
  // In order: the two extension lines, from the gap of 5 to 16, which is 4 short of the line at
  // 20; the pieces across the line from 16 to 24; the dimension line, logged twice; then the two
  // strokes of the cross at each end.
  const std::vector<std::string> expected = {
      "Line 0,5 0,16" + black,   "Line 100,5 100,16" + black, "Line 0,16 0,24" + black,
      "Line 100,16 100,24" + black, "Line 0,20 100,20" + black,  "Line 0,20 100,20" + black,
      "Line 0,16 0,24" + black,  "Line -4,20 4,20" + black,   "Line 100,16 100,24" + black,
      "Line 96,20 104,20" + black};
  EXPECT_EQ(log, expected);
  // A gap beyond the line leaves only the piece across it.
  log = s.Draw(2, kPartSymbols);
  // The gap of 30 would start the extension line past its end at 16, so the start is held there
  // and a line of zero length is logged.
  EXPECT_EQ(log[0], "Line 0,16 0,16" + black);
  EXPECT_EQ(log[2], "Line 0,16 0,24" + black);
  // A negative gap: the extension line starts at the overshoot point too.
  log = s.Draw(3, kPartSymbols);
  EXPECT_EQ(log[0], "Line 0,16 0,16" + black);
  // Selected: colour 3 in the selection width, whatever the record says.
  log = s.Draw(4, kPartSymbols);
  ASSERT_FALSE(log.empty());
  // The check above that the log is not empty is needed, since this loop would pass without
  // testing anything on an empty one.
  for (const auto& e : log) EXPECT_NE(e.find(" pen" + std::to_string(DrawColor(3)) + "/" + std::to_string(SelLineWidth)),
                                      std::string::npos) << e;
  EXPECT_EQ(s.d.DimWeight, s.d.ExtWeight);
  // The weights are kept in millimetres, so the selection width in pixels is converted before
  // comparing.
  EXPECT_NEAR(s.d.DimWeight, s.dev.PixelsToMm(SelLineWidth), 1e-12);
  // A device in its single-colour mode draws plain and selected ones alike in its colour.
  s.dev.DrawMode = 2;
  s.dev.Color = TColor(0x123456);
  // Record 1 is plain and record 4 selected. The searched string stops at the slash, so the colour
  // is compared but the width is not.
  for (int32_t n : {1, 4}) {
    log = s.Draw(n, kPartSymbols);
    ASSERT_FALSE(log.empty());
    for (const auto& e : log) EXPECT_NE(e.find(" pen" + std::to_string(TColor(0x123456)) + "/"), std::string::npos) << e;
  }
}

TEST(DimensionDrawing, TextDistanceZeroStillOffTheLine) {
  // The two records differ only in LabelPos, which decides the side of the line the text goes to.
  TDimensionRec near = Linear(dkAligned, {0, 0, 0}, {100, 0, 0}, 2, -20);
  near.TextGap = 0;
  near.LabelOrientation = 1;
  TDimensionRec far = near;
  far.LabelPos = 1;
  TKorvDataBase db;
  db.Create();
  db.Dimensions().AddDimension(near, "x");
  db.Dimensions().AddDimension(far, "x");
  TFakeView view(&db);
  view.dimensionsShown = {1, 2};
  TTextPointDevice dev(400, 300);
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  d.Parts = kPartLabels;
  // A text gap of 0 still leaves 0.01 millimetre between text and line; this is that distance in
  // world units.
  const double t = dev.MetresToWorldY(0.00001);
  d.DrawDimension(1, false);
  EXPECT_NEAR(dev.y, 20 - t, 1e-9);  // toward the measured points
  d.DrawDimension(2, false);
  // The comparison is far finer than a pixel, which is why the position comes from the device's
  // own fields.
  EXPECT_NEAR(dev.y, 20 + t + dev.TextHeight("x"), 1e-9);  // beyond the line, raised by its height
}

TEST(DimensionDrawing, TextOrientationsByLine) {
  struct Case {
    TVector3 p2;
    int32_t plane;
    int32_t angles[6];  // by orientation 0..5
  };
  // Orientation 0 follows the steepness: the line at 45 degrees already gives upright text, the
  // one at about 27 degrees level text. Orientation 3 follows the line itself, so (100, 50) gives
  // 26.57 degrees, logged as 27. In these cases orientation 2 is upright and 1, 4 and 5 are level.
  const std::vector<Case> cases = {
      {{100, 0, 0}, 2, {0, 0, 90, 0, 0, 0}},
      {{0, 100, 0}, 1, {90, 0, 90, 90, 0, 0}},
      {{100, 100, 0}, 1, {90, 0, 90, 45, 0, 0}},
      {{100, 50, 0}, 1, {0, 0, 90, 27, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<TDimensionRec, std::string>> recs;
    for (uint8_t o = 0; o <= 5; ++o) {
      TDimensionRec r = Linear(dkAligned, {0, 0, 0}, c.p2, c.plane, 20);
      r.LabelOrientation = o;
      recs.push_back({r, "12"});
    }
    Scene s(recs);
    for (int32_t o = 0; o <= 5; ++o) {
      // Orientations start at 0 but records at 1, hence the shift by one.
      s.Draw(o + 1, kPartLabels);
      const auto texts = s.Texts();
      ASSERT_EQ(texts.size(), 1u) << o;
      // The space after the number keeps a shorter angle from matching the start of a longer one.
      EXPECT_NE(texts[0].find(" a" + std::to_string(c.angles[o]) + " "), std::string::npos)
          << texts[0] << " orientation " << o << " to " << c.p2.x << "," << c.p2.y;
    }
  }
}

TEST(DimensionDrawing, ArcSegmentsSaturateAndClamp) {
  const double deg = 3.14159265358979323846 / 180;
  // The count follows 5 degrees per segment between a least of 3 and a most of 36: 100 degrees
  // gives 20, while 2 degrees is raised to 3 and 300 degrees is cut to 36. NaN must end at the
  // lower limit and infinite or huge values at the upper one, without an overflowing conversion.
  EXPECT_EQ(dimdraw::ArcSegments(2 * deg), 3);
  EXPECT_EQ(dimdraw::ArcSegments(300 * deg), 36);
  EXPECT_EQ(dimdraw::ArcSegments(100 * deg), 20);
  EXPECT_EQ(dimdraw::ArcSegments(0), 3);
  EXPECT_EQ(dimdraw::ArcSegments(kNaN), 3);
  EXPECT_EQ(dimdraw::ArcSegments(1e300), 36);
  EXPECT_EQ(dimdraw::ArcSegments(-std::numeric_limits<double>::infinity()), 36);
  EXPECT_EQ(dimdraw::SaturatedInt(2.5), 2);  // halves to even
  EXPECT_EQ(dimdraw::SaturatedInt(-1e300), std::numeric_limits<int32_t>::min());

  // Drawn: the arc as one polyline of n + 1 points; a damaged geometry draws nothing.
  for (const auto& [angle, points] : std::vector<std::pair<double, size_t>>{{2 * deg, 4}, {300 * deg, 37}, {0, 4}, {kNaN, 0}}) {
    Scene s({{Linear(dkAngle, {}, {}, 1, 40), "a"}});
    // The geometry is handed over directly rather than worked out from stored points, so the angle
    // can take values, NaN among them, that the points would not give.
    TDimensionAngleGeometry g;
    g.V = {100, 100, 0};
    g.A = {140, 100, 0};
    g.N = {0, 0, 1};
    g.Angle = angle;
    TDimensionRec r{};
    s.db.Dimensions().GetDimension(1, r);
    s.d.Parts = kPartSymbols;
    s.d.DrawAngleDimension(r, "a", g);
    // Each point in a polyline entry follows one space, so counting spaces counts points: 3
    // segments give 4. This holds only while pens are not logged, because their suffix also starts
    // with a space. The search for 140,100 picks the polyline through the arc's start, and found
    // stays 0 when there is none, as the NaN case expects.
    size_t found = 0;
    for (const auto& e : s.dev.log)
      if (e.rfind("Polyline", 0) == 0 && e.find(" 140,100") != std::string::npos) found = size_t(std::count(e.begin(), e.end(), ' '));
    EXPECT_EQ(found, points) << angle;
  }
}

TEST(DimensionDrawing, LevelMarksByViewKind) {
  TDimensionRec plan = Label(dkPlanLevel, {50, 50, 0}, 10);
  TDimensionRec elevation = Label(dkElevationLevel, {50, 50, 0}, 16);
  struct Case {
    const char* view;
    int32_t x, y;
    bool plan, elevation;
  };
  // The model's vertical axis is Z: X-Y is the plan view, X-Z an elevation, (2, 1) no axis view.
  for (const Case& c : std::vector<Case>{{"plan", 1, 2, true, false}, {"elevation", 1, 3, false, true},
                                         {"general", 2, 1, true, true}}) {
    // Both marks are in each scene, so every view is tested for the one it shows and the one it
    // hides.
    Scene s({{plan, "+0.00"}, {elevation, "+0.00"}});
    s.view.axisX = c.x, s.view.axisY = c.y;
    EXPECT_EQ(!s.Draw(1).empty(), c.plan) << c.view;
    EXPECT_EQ(!s.Draw(2).empty(), c.elevation) << c.view;
  }
}

TEST(DimensionDrawing, PlanMarkTextShift) {
  // Symbol 12 offsets its text by half the text height, the others by the full height.
  for (const auto& [symbol, half] : std::vector<std::pair<uint8_t, bool>>{{12, true}, {10, false}}) {
    TKorvDataBase db;
    db.Create();
    db.Dimensions().AddDimension(Label(dkPlanLevel, {100, 100, 0}, symbol), "L");
    TFakeView view(&db);
    view.dimensionsShown = {1};
    TTextPointDevice dev(400, 300);
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.Parts = kPartLabels;
    d.DrawDimension(1, false);
    // V runs along the screen's x and U along y: the text starts at L(a, b) raised by its height or half of it.
    const double x = dev.MetresToWorldX(Px(10)), h = dev.TextHeight("L");
    // With x = 10, symbol 12 puts the text at 107 across and 107 plus half the text height in y;
    // symbol 10 puts it at 110 across and 100 plus the full height.
    EXPECT_NEAR(dev.y, half ? 100 + 0.7 * x + h / 2 : 100 + h, 1e-6) << int(symbol);
    EXPECT_NEAR(dev.x, half ? 100 + 0.7 * x : 100 + x, 1e-6) << int(symbol);
  }
}

TEST(DimensionDrawing, AnnotationLeaders) {
  // The box outline (symbol 21) gives the corners; the leader ends at the attachment point.
  enum { MidLeft, MidRight, TopLeft, TopRight, BottomLeft, BottomRight, MidBottom, MidTop, None };
  struct Case {
    int32_t code;
    float ox, oy;
    int target;
  };
  // The offset signs decide which side of the box faces the anchor. Code 0 with a positive x
  // offset puts the box to the right, so the leader ends at the middle of its left side; a
  // negative one mirrors this. Codes 2, 3 and -2 are also tried with the y offset reversed, which
  // swaps bottom for top.
  const std::vector<Case> cases = {
      {0, 10, 10, MidLeft},     {0, -10, 10, MidRight},    {1, 10, 10, TopLeft},     {1, -10, 10, TopRight},
      {2, 10, 10, BottomLeft},  {2, 10, -10, TopLeft},     {3, 10, 10, MidBottom},   {3, 10, -10, MidTop},
      {-1, 10, 10, BottomLeft}, {-1, -10, 10, BottomRight}, {-2, 10, 10, BottomRight}, {-2, 10, -10, TopRight},
  };
  for (const Case& c : cases) {
    TDimensionRec r = Label(dkAnnotation, {200, 150, 0}, 21);
    r.Coord = c.code;
    r.LabelDX = c.ox;
    r.LabelDY = c.oy;
    r.Gap = Px(2);
    // The first line of an annotation's text is its font record, left empty here, so the box holds
    // two lines.
    Scene s({{r, "\r\nfirst\r\nsecond line"}});
    s.Draw(1, kPartSymbols);
    std::vector<std::string> box, leader;
    for (const auto& e : s.dev.log) {
      // The test for an entry starting with Line does not catch Polyline, so box and leader are
      // kept apart.
      if (e.rfind("Polyline", 0) == 0) box.push_back(e);
      if (e.rfind("Line", 0) == 0) leader.push_back(e);
    }
    ASSERT_EQ(box.size(), 1u) << c.code;
    ASSERT_EQ(leader.size(), 1u) << c.code;
    double l, t, rr, b;
    // Reads the left and top from the first corner, the right from the second and the bottom from
    // the third. The starred fields are skipped and not counted, so four values is a full match.
    ASSERT_EQ(std::sscanf(box[0].c_str(), "Polyline %lf,%lf %lf,%*f %*f,%lf", &l, &t, &rr, &b), 4);
    // The order must be that of the enum above, because the target is used as an index into this
    // list.
    const std::vector<std::pair<double, double>> targets = {
        {l, (t + b) / 2}, {rr, (t + b) / 2}, {l, t}, {rr, t}, {l, b}, {rr, b}, {(l + rr) / 2, b}, {(l + rr) / 2, t}};
    double x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(leader[0].c_str(), "Line %lf,%lf %lf,%lf", &x1, &y1, &x2, &y2), 4);
    EXPECT_NEAR(x2, targets[size_t(c.target)].first, 1) << "code " << c.code << " " << c.ox << "," << c.oy;
    EXPECT_NEAR(y2, targets[size_t(c.target)].second, 1) << "code " << c.code << " " << c.ox << "," << c.oy;
  }
  // No leader for symbol 19, nor when the attachment point is no farther than the gap.
  TDimensionRec plain = Label(dkAnnotation, {200, 150, 0}, 19);
  plain.LabelDX = plain.LabelDY = 10;
  TDimensionRec nearBox = Label(dkAnnotation, {200, 150, 0}, 20);
  nearBox.LabelDX = nearBox.LabelDY = 1;
  // The gap of 200 pixels is far more than the distance to a box offset by 1, so no room is left
  // for a leader.
  nearBox.Gap = Px(200);
  Scene s({{plain, "text"}, {nearBox, "text"}});
  for (int32_t i : {1, 2}) {
    s.Draw(i, kPartSymbols);
    EXPECT_EQ(s.dev.Count("Line"), 0) << i;
  }
}

TEST(DimensionDrawing, AnnotationAlignmentByOffset) {
  // Alignment 0: left with a positive x offset, right with a zero or negative one.
  for (const auto& [ox, left] : std::vector<std::pair<float, bool>>{{10, true}, {0, false}, {-10, false}}) {
    // Label leaves the alignment field at the value of an empty record, which is the alignment 0
    // under test.
    TDimensionRec r = Label(dkAnnotation, {200, 150, 0}, 19);
    r.LabelDX = ox;
    Scene s({{r, "\r\nab\r\nabcd"}});
    s.Draw(1, kPartLabels);
    const auto texts = s.Texts();
    ASSERT_EQ(texts.size(), 2u);
    double x1, x2;
    // The number read after each text is where it starts across the screen. Left-aligned lines
    // share it; right-aligned ones differ by the difference of their lengths.
    std::sscanf(texts[0].c_str(), "Text 'ab' %lf", &x1);
    std::sscanf(texts[1].c_str(), "Text 'abcd' %lf", &x2);
    // Right-aligned, the longer second line starts two characters (of the annotation font) further left.
    if (left) {
      EXPECT_NEAR(x1 - x2, 0, 1e-9) << ox;
    } else {
      EXPECT_GT(x1 - x2, 10) << ox;
    }
  }
}

TEST(DimensionDrawing, ResultAnnotationNeedsResultsOfItsComponent) {
  // The text source is a global hook, so the old one is kept and put back at the end for the tests
  // that follow. The fixed text leaves the drawing's own checks to decide whether anything
  // appears.
  const owners::TResultLabelTextProc kept = owners::ResultLabelTextProc;
  owners::ResultLabelTextProc = [](const TAzonositasRec&, int32_t) { return std::string("eZ=1.5"); };
  // For a result label this field is matched against the view's result component: 18 against 17
  // must draw nothing, 18 against 18 one text.
  TDimensionRec r = Label(dkResultLabel, {200, 150, 0}, 19);
  r.Decimals = 18;
  r.LabelDX = 10;
  for (const auto& [results, component, drawn] :
       std::vector<std::tuple<bool, int32_t, bool>>{{false, 18, false}, {true, 17, false}, {true, 18, true}}) {
    TKorvDataBase db;
    db.Create();
    db.Dimensions().AddDimension(r, "");
    TResultFakeView withResults(&db);
    TFakeView without(&db);
    // A reference is needed here, so that the record is marked as shown in the very view that is
    // drawn.
    TFakeView& view = results ? withResults : without;
    withResults.results.component = component;
    view.dimensionsShown = {1};
    TRecordingDevice dev(400, 300);
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawDimension(1, false);
    EXPECT_EQ(dev.Count("Text"), drawn ? 1 : 0) << results << " " << component;
  }
  owners::ResultLabelTextProc = kept;
}

TEST(DimensionDrawing, CurrentViewFieldResetEvenWhenTextFails) {
  const owners::TResultLabelTextProc kept = owners::ResultLabelTextProc;
  auto keptHook = DrawingHooks().CurrentView;
  std::vector<const TDrawingView*> calls;
  // Records each change of the current-view field, so both the values and their order can be
  // compared.
  DrawingHooks().CurrentView = [&](const TDrawingView* v) { calls.push_back(v); };
  owners::ResultLabelTextProc = [](const TAzonositasRec&, int32_t) -> std::string {
    throw std::runtime_error("no result file");
  };
  TDimensionRec fails = Label(dkResultLabel, {200, 150, 0}, 19);
  fails.Decimals = 18;
  // Record 1 takes the normal way through; record 2 asks for a result text and meets the
  // exception.
  Scene s({{Linear(dkAligned, {0, 0, 0}, {100, 0, 0}, 2, 20), "a"}, {fails, ""}});
  s.Draw(1);
  EXPECT_EQ(calls, (std::vector<const TDrawingView*>{&s.view, nullptr}));
  calls.clear();
  EXPECT_THROW(s.Draw(2), std::runtime_error);
  // The field was set to the view and then cleared to null although the exception left the
  // drawing, so no later code finds a stale view there.
  EXPECT_EQ(calls, (std::vector<const TDrawingView*>{&s.view, nullptr}));
  owners::ResultLabelTextProc = kept;
  // This must be restored before the test ends: the replacement refers to the local list of calls,
  // which is gone afterwards. The checks above do not stop the test on failure, so this line is
  // still reached.
  DrawingHooks().CurrentView = keptHook;
}

TEST(DimensionDrawing, PickOutlinesOnTheOpenGlDevice) {
  const double deg = 3.14159265358979323846 / 180;
  TDimensionRec angle = Linear(dkAngle, {0, 0, 0}, {100, 0, 0}, 1, 40);
  // Points 1 to 2 and 3 to 4 are the two measured directions, here along x and y, which makes the
  // angle 90 degrees. At 5 degrees a segment that is 18 segments and 19 vertices.
  SetDimPoint(angle, 3, {0, 0, 0});
  SetDimPoint(angle, 4, {0, 100, 0});
  TDimensionRec note = Label(dkAnnotation, {200, 150, 0}, 21);
  note.LabelDX = 10;
  struct Case {
    const char* name;
    TDimensionRec rec;
    // Zero means that no outline is expected, and the kind beside it is then not looked at.
    int64_t vertices;
    uint8_t kind;
  };
  const std::vector<Case> cases = {
      {"aligned: its two ends", Linear(dkAligned, {0, 0, 0}, {100, 0, 0}, 2, 20), 2, 39},
      {"orthogonal: its two ends", Linear(dkOrthogonal, {0, 0, 0}, {100, 30, 0}, 3, 20), 2, 39},
      {"aligned seen edge-on in an axis view: nothing", Linear(dkAligned, {0, 0, 0}, {100, 0, 0}, 3, 20), 0, 0},
      {"angle of 90 degrees: 18 segments", angle, 19, 39},
      {"plan mark: four arms", Label(dkPlanLevel, {50, 50, 0}, 10), 8, 39},
      {"elevation mark: triangle and leader", Label(dkElevationLevel, {50, 50, 0}, 16), 4, 39},
      {"annotation: four corners", note, 4, 40},
  };
  (void)deg;
  for (const Case& c : cases) {
    // Every case gets its own scene and pick list, so the entry to inspect is always number 1.
    Scene s({{c.rec, "text"}});
    TAzonPoliListObj picks;
    picks.Create();
    s.view.dimensionPicks = &picks;
    // A general view (no axis view has the screen axes (2, 1)) shows every kind; the edge-on case keeps the plan.
    if (c.vertices != 0) s.view.axisX = 2, s.view.axisY = 1;
    // This sends Draw to the three-dimensional routine, the path whose pick outlines are tested
    // here.
    s.dev.Dimension = 1;
    s.d.PickDimensions = 1;
    s.Draw(1);
    if (c.vertices == 0) {
      EXPECT_EQ(picks.Count(), 0) << c.name;
      continue;
    }
    // Stops the test when the entry is absent, since the reads below need one.
    ASSERT_EQ(picks.Count(), 1) << c.name;
    TAzonPoliRec e{};
    picks.GetEntry(1, e);
    // The entry must lead back to the record that was drawn, by its number from 1.
    EXPECT_EQ(e.ItemNumber, 1) << c.name;
    EXPECT_EQ(e.Kind, c.kind) << c.name;
    std::vector<TVector3> pts;
    EXPECT_EQ(picks.GetPolygon(1, pts), c.vertices) << c.name;
    // Without pick recording, nothing is added.
    s.d.PickDimensions = 0;
    s.Draw(1);
    // The count stays at the 1 left by the first drawing; a second entry would make it 2.
    EXPECT_EQ(picks.Count(), 1) << c.name;
  }
}

TEST(DimensionDrawing, DamagedRecordsDrawNothingAndStayBounded) {
  const TVector3 nan{kNaN, 0, 0};
  // Takes the record by value, changes the copy and returns it, so the sound record stays intact
  // for the next case.
  auto with = [](TDimensionRec r, auto change) {
    change(r);
    return r;
  };
  const TDimensionRec good = Linear(dkAligned, {0, 0, 0}, {100, 0, 0}, 2, 20);
  std::string manyLines;
  for (int i = 0; i < 20000; ++i) manyLines += "line\n";
  TDimensionRec note = Label(dkAnnotation, {200, 150, 0}, 21);
  note.LabelDX = 10;
  struct Case {
    const char* name;
    TDimensionRec rec;
    std::string text;
    bool drawn;
  };
  // Most damaged cases change one field of a record that draws, so a failing name points to a
  // single check. The last three are the opposite: odd sizes, an unreadable font line or a huge
  // text must still draw something.
  const std::vector<Case> cases = {
      {"a sound record draws", good, "a", true},
      {"kind 3", with(good, [](auto& r) { r.Kind = 3; }), "a", false},
      {"kind 200", with(good, [](auto& r) { r.Kind = 200; }), "a", false},
      {"node past the table", with(good, [](auto& r) { r.Ref1 = 999; }), "a", false},
      {"NaN point", with(good, [&](auto& r) { SetDimPoint(r, 2, nan); }), "a", false},
      {"plane axis 7", with(good, [](auto& r) { r.Plane = 7; }), "a", false},
      {"ends closer than the tolerance", with(good, [](auto& r) { SetDimPoint(r, 2, {1e-9, 0, 0}); }), "a", false},
      {"measured axis -1", with(Linear(dkOrthogonal, {0, 0, 0}, {100, 0, 0}, 3, 20), [](auto& r) { r.Coord = -1; }), "a", false},
      {"plan symbol 14", Label(dkPlanLevel, {50, 50, 0}, 14), "a", false},
      {"elevation symbol 9", Label(dkElevationLevel, {50, 50, 0}, 9), "a", false},
      {"elevation mark at a NaN anchor", with(Label(dkElevationLevel, {50, 50, 0}, 16), [&](auto& r) { SetDimPoint(r, 1, nan); }), "a", false},
      {"plan mark on axis 9", with(Label(dkPlanLevel, {50, 50, 0}, 10), [](auto& r) { r.Coord = 9; }), "a", false},
      {"attachment code 4", with(note, [](auto& r) { r.Coord = 4; }), "a", false},
      {"attachment code -3", with(note, [](auto& r) { r.Coord = -3; }), "a", false},
      {"annotation symbol 30", with(note, [](auto& r) { r.Mark = 30; }), "a", false},
      {"annotation alignment 3", with(note, [](auto& r) { r.LabelOrientation = 3; }), "a", false},
      {"empty annotation", note, "", false},
      {"NaN sizes still draw the lines", with(good, [](auto& r) {
         // The sizes are single-precision fields, and all of them are spoiled at once together
         // with an infinite offset; the record must still give some output.
         r.Gap = r.EndX = r.EndY = r.TickSize = r.TextGap = std::numeric_limits<float>::quiet_NaN();
         r.Offset = std::numeric_limits<float>::infinity();
       }), "a", true},
      {"unreadable font record: the default font", note, "garbage font line\r\nbody", true},
      {"twenty thousand lines", note, "Arial,x\r\n" + manyLines, true},
  };
  for (const Case& c : cases) {
    Scene s({{c.rec, c.text}});
    // Each record goes through the plane and the spatial routine. Whether it draws is checked for
    // the plane one only, the limit on the output for both.
    for (uint8_t dim : {0, 1}) {
      s.dev.Dimension = dim;
      const auto log = s.Draw(1);
      if (dim == 0) {
        EXPECT_EQ(!log.empty(), c.drawn) << c.name;
      }
      // The limit is the twenty thousand text lines plus a small allowance for the outline and
      // leader.
      EXPECT_LE(log.size(), 20010u) << c.name;
    }
  }
  // A zero or NaN angle of a stored angle dimension draws no more than its 3 segments.
  TDimensionRec angle = Linear(dkAngle, {0, 0, 0}, {100, 0, 0}, 1, 40);
  SetDimPoint(angle, 3, {0, 0, 0});
  // The second direction equals the first, so the angle worked out from the points is zero.
  SetDimPoint(angle, 4, {100, 0, 0});
  Scene s({{angle, "a"}});
  for (uint8_t dim : {0, 1}) {
    s.dev.Dimension = dim;
    // The limit leaves room for the arc with its least number of segments, its other lines and the
    // text.
    EXPECT_LE(s.Draw(1).size(), 10u);
  }
}
