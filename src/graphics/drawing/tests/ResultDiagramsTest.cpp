// Protects the result diagrams along lines: polylines cut into the bands of the colour scale,
// the label modes of a diagram (every point, extremes, ends, marked points, values that read
// as zero), bounded reads of the point arrays, and the values of section-plane cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/settings/ColorSchemes.h"
#include "graphics/drawing/DrawingResults.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeResults.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "graphics/drawing/tests/ShellRowSection.h"
#include "model/tests/ModelFixture.h"

namespace {

// Adds structured capture to the recording device: each segment and each text is kept with the pen
// or alignment in force when it was drawn. Every override calls the base first, so the base's own
// recording goes on as before.
class TDiagramCaptureDevice : public TRecordingDevice {
 public:
  struct TPiece {
    double x1, y1, x2, y2;
    TColor colour;
    TPenStyle style;
    int32_t width;
  };
  std::vector<TPiece> pieces;
  struct TLabel {
    std::string text;
    double x, y, angle;
    int32_t h, v;
  };
  std::vector<TLabel> labels;
  void Line(double x1, double y1, double x2, double y2) override {
    TRecordingDevice::Line(x1, y1, x2, y2);
    // The pen is copied at the moment of the call. The drawing code changes it between pieces and
    // resets it at the end, so reading dev.Pen afterwards would not tell the colour of a piece.
    pieces.push_back({x1, y1, x2, y2, Pen.Color, Pen.Style, Pen.Width});
  }
  // A polyline counts as its segments.
  void Polyline(int32_t n, const TPoint2D* p) override {
    TRecordingDevice::Polyline(n, p);
    // With n of 0 or 1 the loop does not run, so a polyline without a segment adds no piece. Three
    // points add two, which share the middle point.
    for (int32_t i = 0; i + 1 < n; ++i) pieces.push_back({p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, Pen.Color, Pen.Style, Pen.Width});
  }
  void TextOut(const std::string& t, double x, double y, double angle) override {
    TRecordingDevice::TextOut(t, x, y, angle);
    // The alignment is stored with the text for the same reason as the pen:
    // LabelsStandOffTheDiagramOnItsSide expects TextAlignH to be 0 again once the label is
    // written.
    labels.push_back({t, x, y, angle, TextAlignH, TextAlignV});
  }
};

// A drawing wired to a fake view and the capturing device. d is built from the address of dev, so
// dev has to stay declared before it.
struct TDiagramScene {
  TResultFakeView view;
  TDiagramCaptureDevice dev;
  TStdDrawing d{&dev, nullptr, 0};
  TDiagramScene() {
    ApplyColorScheme(0, 0);
    d.View = &view;
    d.Parts = kPartGeometry | kPartLabels;
    view.results = TFakeResults(0, 1, 11);  // levels 0, 1, ..., 10
    // The current line runs along x from 0 to 40.
    d.WorldPts[1] = d.ScreenPts[1] = {0, 0, 0};
    // World and screen points are set equal, so the tests can state expected screen positions
    // directly in model coordinates.
    d.WorldPts[2] = d.ScreenPts[2] = {40, 0, 0};
  }
};

// Ordinates (position, value) and points 10 apart along x.
struct TDiagramRow {
  // Position and value alternate: point i has its position at index 2i and its value at 2i + 1.
  // The values {0.5, 3.5} become {0, 0.5, 10, 3.5}.
  std::vector<float> ordinates;
  std::vector<TVector3> points;
  explicit TDiagramRow(const std::vector<float>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
      ordinates.push_back(float(10 * i));
      ordinates.push_back(values[i]);
      points.push_back({10.0 * double(i), 0, 0});
    }
  }
  int32_t Count() const { return int32_t(points.size()); }
};

// The indexes of the labelled points, by the labels' x (10 per point).
std::vector<int32_t> LabelledPoints(const TDiagramCaptureDevice& dev) {
  std::vector<int32_t> out;
  // Rounding ignores a sideways shift of less than 5, so a label at x = 20 gives index 2. The
  // result keeps the drawing order, and the tests compare that order too.
  for (const auto& l : dev.labels) out.push_back(int32_t(std::lround(l.x / 10)));
  return out;
}

}  // namespace

// Checks the number of pieces for each option, then recomputes the value at each piece's middle
// and compares the colours. The last part checks that the pieces of one segment leave no gap.
TEST(ResultDiagrams, BandedPolylinePiecesFollowTheBands) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> values;
    uint32_t options;
    int32_t pieces;
  };
  // A segment gives one piece more than the levels it crosses: 0.5 to 3.5 passes 1, 2 and 3, so
  // four pieces. With option 4, the segment from -1 to 1.5 keeps only 0 to 1 and 1 to 1.5, so two.
  // An undefined value removes both segments that touch it, which leaves 1.5 to 2.5, cut at 2.
  const std::vector<Case> cases = {
      {"rising through three bands", {0.5f, 3.5f}, 0, 4},
      {"falling through three bands", {3.5f, 0.5f}, 0, 4},
      {"equal values: one piece", {2.5f, 2.5f}, 0, 1},
      {"two segments", {0.5f, 1.5f, 0.5f}, 0, 4},
      {"one band, option 0: one line", {2.1f, 2.9f, 2.4f}, 1, 1},
      {"positive only skips a segment with a value not above 0", {-1, 1.5f, 2.5f}, 2, 2},
      {"non-negative bands only", {-1, 1.5f}, 4, 2},
      {"an undefined value leaves its segments out", {0.5f, float(nan), 1.5f, 2.5f}, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDiagramScene s;
    const TDiagramRow row(c.values);
    s.d.DrawBandedPolyline(3, 2, kPartGeometry, c.options, row.ordinates, row.points, row.Count());
    ASSERT_EQ(int32_t(s.dev.pieces.size()), c.pieces);
    for (const auto& p : s.dev.pieces) {
      // The 2 passed as second argument must come out as the pen width of each piece, and the pen
      // must be back at width 1 after the call.
      EXPECT_EQ(p.width, 2);
      // The piece's middle lies in the band of its colour (values are linear along x here).
      if (c.options & 1) continue;
      const double xm = (p.x1 + p.x2) / 2;
      // The segment number is capped at the last segment, so values[seg + 1] stays inside the
      // array. For {0.5, 1.5, 0.5}, the piece from x = 10 to 15 has its middle at 12.5: segment 1,
      // t = 0.25, value 1.5 - 0.25 = 1.25.
      const size_t seg = size_t(std::min<double>(std::floor(xm / 10), double(c.values.size() - 2)));
      const double t = xm / 10 - double(seg);
      const double v = c.values[seg] + t * (c.values[seg + 1] - c.values[seg]);
      // The expected colour comes from the scale itself. The middle of a piece lies clear of the
      // levels at its ends, so rounding at a crossing cannot move it into the neighbouring band.
      EXPECT_EQ(p.colour, ScaleColor(s.view.results.LevelIndex(v))) << xm;
    }
    EXPECT_EQ(s.dev.Pen.Width, 1);
  }
  // The pieces of one rising segment join end to end and cover it.
  TDiagramScene s;
  const TDiagramRow row({0.5f, 3.5f});
  s.d.DrawBandedPolyline(3, 1, kPartGeometry, 0, row.ordinates, row.points, 2);
  // This has to be an ASSERT: front() and back() below are undefined on an empty vector.
  ASSERT_EQ(s.dev.pieces.size(), 4u);
  EXPECT_DOUBLE_EQ(s.dev.pieces.front().x1, 0);
  for (size_t i = 1; i < s.dev.pieces.size(); ++i) EXPECT_NEAR(s.dev.pieces[i].x1, s.dev.pieces[i - 1].x2, 1e-12);
  EXPECT_DOUBLE_EQ(s.dev.pieces.back().x2, 10);
  // The value rises by 3 over a length of 10, so level 1 is reached after 0.5 / 3 of it, at x =
  // 1.667.
  EXPECT_NEAR(s.dev.pieces[0].x2, 10.0 * 0.5 / 3, 1e-9);  // level 1 at a third of a band in
}

TEST(ResultDiagrams, OneBandWithOptionZeroIsAStraightLineFromFirstToLast) {
  TDiagramScene s;
  TDiagramRow row({2.2f, 2.8f, 2.5f});
  // All three values lie between levels 2 and 3, so option 1 applies. Were the points followed one
  // by one, this one would give two pieces through y = 30 instead of one line along y = 0.
  row.points[1] = {10, 30, 0};  // not on a straight line
  s.d.DrawBandedPolyline(3, 1, kPartGeometry, 1, row.ordinates, row.points, row.Count());
  ASSERT_EQ(s.dev.pieces.size(), 1u);
  EXPECT_EQ(s.dev.pieces[0].x1, 0);
  EXPECT_EQ(s.dev.pieces[0].y1, 0);
  EXPECT_EQ(s.dev.pieces[0].x2, 20);
  EXPECT_EQ(s.dev.pieces[0].y2, 0);
}

TEST(ResultDiagrams, ReadsNoPointPastTheArraysWhateverTheCount) {
  TDiagramScene s;
  const TDiagramRow row({0.5f, 1.5f, 2.5f});
  // A count byte may say 255 while the run holds three points.
  s.d.DrawBandedPolyline(3, 1, kPartGeometry, 0, row.ordinates, row.points, 255);
  // Both segments of the row cross one level, at 1 and at 2, which makes two pieces each. More
  // than four would mean that points beyond the third were read.
  EXPECT_EQ(s.dev.pieces.size(), 4u);
  // Mode 3 labels every point, so the number of labels shows directly how many points were read.
  s.d.DrawDiagramLabels(2, 0, nullptr, true, 3, 0.5f, row.ordinates, row.points, 255);
  EXPECT_EQ(s.dev.labels.size(), 3u);
  // The marks are shorter than the values and points here. Two labels from three points show that
  // the shortest array sets the limit, not only the point array.
  const std::vector<uint8_t> marks = {1, 1};
  s.dev.labels.clear();
  s.d.DrawMarkedLabels(2, 0, nullptr, marks, std::vector<float>{1, 2, 3}, row.points, 255);
  EXPECT_EQ(s.dev.labels.size(), 2u);
  s.d.DrawBandedPolyline(3, 1, kPartGeometry, 0, row.ordinates, row.points, -5);  // nothing, no fault
}

// Runs each label mode over short rows and compares the labelled indexes in drawing order.
// Constant rows use the fraction, while the others use the mode.
TEST(ResultDiagrams, LabelModes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    int32_t mode;
    float fraction;
    std::vector<float> values;
    std::vector<int32_t> labelled;
  };
  // The index chosen by the fraction stays inside the row: 5 x 7.5 = 37.5 still gives the last
  // index, 4. Ends are compared by magnitude, so -5 and 5 count as equal and the last one wins. In
  // {0, 4, 3, 8} the inner extremes are 4 and 3; the end 8 exceeds the 3 before it and is
  // labelled, while the first end 0 does not exceed 4 and is not.
  const std::vector<Case> cases = {
      {"constant: the point nearest n x fraction", 1, 0.5f, {3, 3, 3, 3, 3}, {2}},
      {"constant, fraction 1: the last point", 1, 1.0f, {3, 3, 3, 3, 3}, {4}},
      {"constant, fraction past 1: the last point", 1, 7.5f, {3, 3, 3, 3, 3}, {4}},
      {"constant, undefined fraction: the first point", 1, nan, {3, 3, 3, 3, 3}, {0}},
      {"rise and fall, mode 1: the maximum only", 1, 0.5f, {0, 2, 5, 2, 0}, {2}},
      {"rise and fall, mode 2: the ends too", 2, 0.5f, {0, 2, 5, 2, 0}, {0, 2, 4}},
      {"mode 3: every point", 3, 0.5f, {0, 2, 5, 2, 0}, {0, 1, 2, 3, 4}},
      {"monotonic, mode 1: the larger end", 1, 0.5f, {1, 2, 3, 4, 5}, {4}},
      {"monotonic, equal ends: the last", 1, 0.5f, {-5, 1, 5}, {2}},
      {"an end larger than the last extreme", 1, 0.5f, {0, 4, 3, 8}, {1, 2, 3}},
      {"undefined values are not labelled", 3, 0.5f, {1, nan, 3}, {0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDiagramScene s;
    const TDiagramRow row(c.values);
    s.d.DrawDiagramLabels(2, 0, nullptr, true, c.mode, c.fraction, row.ordinates, row.points, row.Count());
    EXPECT_EQ(LabelledPoints(s.dev), c.labelled);
  }
}

// Covers both label calls that take flags for the ends. The same rows go through the section
// variant where the case asks for it, because the two treat constant values differently.
TEST(ResultDiagrams, ExtremeLabelsWithExtremesMarkedSkipValuesThatReadAsZero) {
  struct Case {
    const char* name;
    std::vector<float> values;
    bool first, last, section;
    std::vector<int32_t> labelled;
  };
  // The inner extreme is written before the ends, hence the order {1, 0, 2}. On a constant row the
  // plain call takes a flag only as leave to write one label, placed by the fraction 0.2 at index
  // 0 although the last end is flagged. The section call labels the flagged ends themselves.
  const std::vector<Case> cases = {
      {"inner extreme and flagged ends", {1, 5, 2}, true, true, false, {1, 0, 2}},
      {"zero ends give no label", {0, 5, 0}, true, true, false, {1}},
      {"a value below the shown digits gives no label", {1e-9f, 5, 2}, true, false, false, {1}},
      {"unflagged ends", {1, 5, 2}, false, false, false, {1}},
      {"constant with a flag: one label at the fraction", {4, 4, 4}, false, true, false, {0}},
      {"constant section cut: its flagged ends", {4, 4, 4}, true, true, true, {0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDiagramScene s;
    // Switch 72 selects the labelling by extremes and end flags. The scene after the loop leaves
    // it off to reach the other path.
    s.view.switches[72] = true;
    const TDiagramRow row(c.values);
    if (c.section)
      s.d.DrawSectionExtremeLabels(2, 0, nullptr, true, 1, 0.2f, row.ordinates, row.points, row.Count(), c.first,
                                   c.last);
    else
      s.d.DrawExtremeLabels(2, 0, nullptr, true, 1, 0.2f, row.ordinates, row.points, row.Count(), c.first, c.last);
    EXPECT_EQ(LabelledPoints(s.dev), c.labelled);
  }
  // With the switch off they follow the diagram modes, still without zero texts.
  TDiagramScene s;
  const TDiagramRow row({0, 2, 5, 2, 0});
  // In LabelModes, mode 2 labels points 0, 2 and 4 of this same row. Here the two ends are 0 and
  // drop out, although both are flagged, so only the maximum remains.
  s.d.DrawExtremeLabels(2, 0, nullptr, true, 2, 0.5f, row.ordinates, row.points, row.Count(), true, true);
  EXPECT_EQ(LabelledPoints(s.dev), std::vector<int32_t>({2}));
}

// Fixes the distance, angle and alignment of a label for both sides of a horizontal and a vertical
// line. The offset is 4 away from the line: a point at y = 5 gets its label at y = 9, one at y =
// -5 at y = -9. The horizontal alignment changes between 0 and 2 with the side.
TEST(ResultDiagrams, LabelsStandOffTheDiagramOnItsSide) {
  struct Case {
    const char* name;
    TVector3 lineEnd;
    TVector3 point;
    double x, y, angle;
    int32_t h, v;
  };
  // An inner point of three; the line from the origin to lineEnd.
  const std::vector<Case> cases = {
      {"horizontal line, point above: turned, 4 up", {40, 0, 0}, {10, 5, 0}, 10, 9, 90, 0, 6},
      {"horizontal line, point below: turned, 4 down", {40, 0, 0}, {10, -5, 0}, 10, -9, 90, 2, 6},
      {"vertical line, point right: 4 right", {0, 40, 0}, {5, 10, 0}, 9, 10, 0, 0, 6},
      {"vertical line, point left: 4 left", {0, 40, 0}, {-5, 10, 0}, -9, 10, 0, 2, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDiagramScene s;
    // The direction of the current line decides which way the label moves, so both copies of its
    // end point have to be replaced together.
    s.d.ScreenPts[2] = s.d.WorldPts[2] = c.lineEnd;
    // The values are 1, 7 and 1, so the inner point is the single extreme and mode 1 writes
    // exactly one label.
    const std::vector<float> ordinates = {0, 1, 10, 7, 20, 1};
    const std::vector<TVector3> points = {{0, 0, 0}, c.point, c.lineEnd};
    s.d.DrawDiagramLabels(2, 0, nullptr, true, 1, 0.5f, ordinates, points, 3);
    ASSERT_EQ(s.dev.labels.size(), 1u);
    const auto& l = s.dev.labels[0];
    EXPECT_NEAR(l.x, c.x, 1e-9);
    EXPECT_NEAR(l.y, c.y, 1e-9);
    EXPECT_EQ(l.angle, c.angle);
    EXPECT_EQ(l.h, c.h);
    EXPECT_EQ(l.v, c.v);
    EXPECT_EQ(s.dev.TextAlignH, 0);
  }
}

TEST(ResultDiagrams, MarkedLabelsWriteEveryMarkedPoint) {
  TDiagramScene s;
  const TDiagramRow row({1, 2, 3, 4});
  const std::vector<uint8_t> marks = {1, 0, 0, 1};
  // Unlike the ordinates of the other calls, these values are one per point, without positions in
  // between.
  s.d.DrawMarkedLabels(2, 0, nullptr, marks, std::vector<float>{1, 2, 3, 4}, row.points, 4);
  EXPECT_EQ(LabelledPoints(s.dev), std::vector<int32_t>({0, 3}));
  s.dev.labels.clear();
  s.d.Parts = kPartGeometry;  // without the labels part nothing is written
  s.d.DrawMarkedLabels(2, 0, nullptr, marks, std::vector<float>{1, 2, 3, 4}, row.points, 4);
  EXPECT_TRUE(s.dev.labels.empty());
}

namespace {

// The row of three shells cut by plane A.
struct TCutScene {
  TKorvDataBase db;
  TResultFakeView view{&db};
  TRecordingDevice dev;
  TStdDrawing d{&dev, nullptr, 0};
  TCutScene() {
    db.Create();
    d.View = &view;
    BuildShellRowWithSection(db, view);
  }
  // The cuts of the plane's first chain: (point record, position in the chain).
  std::vector<std::pair<int64_t, int32_t>> Cuts() const {
    TSectionPlaneRec r{};
    TSectionChainRec c{};
    std::vector<std::pair<int64_t, int32_t>> out;
    if (!db.SectionPlanes().GetPlane(1, r) || !db.SectionPlanes().GetChainEntry(r.FirstChain, c)) return out;
    // The points of a chain are consecutive records starting at First. Position is 1 for the first
    // cut, 2 for the last, 4 for one in between and 3 for a cut that is alone, so a chain of three
    // gives 1, 4, 2.
    for (int32_t i = 0; i < c.Count; ++i)
      out.push_back({c.First + i, c.Count == 1 ? 3 : i == 0 ? 1 : i == c.Count - 1 ? 2 : 4});
    return out;
  }
  int32_t SurfaceOf(int64_t cut) const {
    TSectionPointRec q{};
    db.SectionPlanes().GetChainPoint(cut, q);
    return q.Surface;
  }
};

}  // namespace

// Walks the chain of plane A and checks, for each element, the value at both ends of its cut, the
// height of the cut and which ends are flagged for a label.
TEST(ResultDiagrams, SectionCutValuesAndTheirLabelFlags) {
  TCutScene s;
  const auto cuts = s.Cuts();
  ASSERT_EQ(cuts.size(), 3u);
  for (const auto& [cut, position] : cuts) {
    std::array<uint8_t, 3> flags{};
    std::array<float, 3> values{};
    std::array<TVector3, 3> points{};
    const int32_t m = s.d.SectionSegmentPoints(1, cut, position, 0, flags, values, points);
    const int32_t surface = s.SurfaceOf(cut);
    SCOPED_TRACE(surface);
    ASSERT_EQ(m, 2);
    // The three elements carry the values 1, 5 and 2, the same at both ends of their cuts. This
    // puts the peak in the middle of the row.
    const float expected = surface == 1 ? 1.0f : surface == 2 ? 5.0f : 2.0f;
    EXPECT_EQ(values[0], expected);
    EXPECT_EQ(values[1], expected);
    EXPECT_NEAR(points[0].y, 5, 1e-9);
    EXPECT_NEAR(points[1].y, 5, 1e-9);
    // The middle element's values exceed both neighbours': both ends labelled. The outer
    // elements label their outer end only, the inner one being smaller than the middle's.
    if (surface == 2) {
      EXPECT_EQ(flags[0], 1);
      EXPECT_EQ(flags[1], 1);
    } else {
      // The outer end follows from the position in the chain, not from the element number, so the
      // check holds whichever way the chain runs.
      EXPECT_EQ(flags[0], position == 1 ? 1 : 0);
      EXPECT_EQ(flags[1], position == 2 ? 1 : 0);
    }
  }
}

// Each case blocks the values of an otherwise usable cut in one way and expects a count of 0. The
// closing part repeats component 114 with crack widths present.
TEST(ResultDiagrams, SectionCutsThatGiveNoValues) {
  struct Case {
    const char* name;
    int32_t component;
    bool planeShown, elementShown, params, cracks;
    uint8_t status;
  };
  const std::vector<Case> cases = {
      {"plane not shown", 18, false, true, true, false, 0},
      {"element not shown", 18, true, false, true, false, 0},
      {"reinforcement without parameters", 81, true, true, false, false, 0},
      {"reinforcement design failed at a point used", 81, true, true, true, false, 4},
      {"crack widths not computed", 114, true, true, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCutScene s;
    s.view.results.component = c.component;
    s.view.results.reinforcementParams = c.params;
    s.view.results.crackWidths = c.cracks;
    if (!c.planeShown) s.view.planesShown.clear();
    const auto cuts = s.Cuts();
    ASSERT_FALSE(cuts.empty());
    const int64_t cut = cuts[0].first;
    const int32_t surface = s.SurfaceOf(cut);
    if (!c.elementShown) s.view.hiddenSurfaces = {surface};
    // Points 1 to 9 of the element all get the status, so the case does not depend on which of
    // them the cut reads.
    for (int32_t p = 1; p <= 9; ++p) s.view.results.status[{surface, p, 1}] = c.status;
    std::array<uint8_t, 3> flags{};
    std::array<float, 3> values{};
    EXPECT_EQ(s.d.SectionSegmentValues(1, cut, cuts[0].second, 0, flags, values), 0);
  }
  // The same cut with crack widths computed gives its values.
  TCutScene s;
  s.view.results.component = 114;
  s.view.results.crackWidths = true;
  std::array<uint8_t, 3> flags{};
  std::array<float, 3> values{};
  // Two values here show that the 0 of the last case came from the missing crack widths and not
  // from the component or the cut.
  EXPECT_EQ(s.d.SectionSegmentValues(1, s.Cuts()[0].first, s.Cuts()[0].second, 0, flags, values), 2);
}
