// The track of a diagram: segments given either way round make one node run,
// positions map to the reference plot's width and back from a pixel within
// the track's ends, the marker is redrawn in an inverting pen; the text
// table: cells by column alignment, headings centred across the viewport,
// and overlay rows that repaint only the cells they hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagrams/FunctionDrawing.h"
#include "diagrams/ListDrawing.h"
#include "diagrams/TrackDrawing.h"
#include "diagrams/tests/FunctionDrawingFixture.h"
#include "foundation/settings/ProgramStartup.h"

namespace {

using fndraw_test::TFnFigure;
using fndraw_test::TFnFigureDevice;

// Keeps the boxes filled, which the table's overlay uses to clear a cell.
class TTrackFillDevice : public TFnFigureDevice {
 public:
  struct TBox {
    double x1, y1, x2, y2;
  };
  std::vector<TBox> fills;
  void FillRect(double x1, double y1, double x2, double y2) override { fills.push_back({x1, y1, x2, y2}); }
};

// A plot spanning world x 100 .. 500 of the 600-pixel viewport.
struct TTrackFixture {
  TTrackFillDevice dev;
  TFunctionDrawing plot{&dev, nullptr};
  TTrackDrawing track{&dev, nullptr};
  TTrackFixture() {
    plot.PlotLeft = 100;
    plot.PlotRight = 500;
    track.Viewport = dev.view;
    track.AddSegment(11, 100, 4, 2);
    track.AddSegment(12, 2, 3, 3);
    track.AddSegment(13, 4, 4, 3);  // given from its far end
    track.SetReference(&plot);
  }
  std::vector<TFnFigure> Texts() const { return dev.Of("Text"); }
  const TFnFigure* TextOf(const std::string& t) const {
    for (const TFnFigure& f : dev.figures)
      if (f.Kind == "Text" && f.Text == t) return &f;
    return nullptr;
  }
};

TEST(TrackDrawing, SegmentsEitherWayRoundMakeOneNodeRunAndTheTotalLength) {
  TTrackFixture f;
  EXPECT_EQ(f.track.Nodes, (std::vector<int32_t>{100, 2, 3, 4}));
  EXPECT_EQ(f.track.Elements, (std::vector<int32_t>{11, 12, 13}));
  EXPECT_DOUBLE_EQ(f.track.TotalLength, 11);
  EXPECT_DOUBLE_EQ(f.track.Scale, 400.0 / 11);
  EXPECT_DOUBLE_EQ(f.track.MapPosition(0), 100);
  EXPECT_DOUBLE_EQ(f.track.MapPosition(11), 500);
  EXPECT_DOUBLE_EQ(f.track.UnmapPosition(300), 5.5);
}

TEST(TrackDrawing, PixelToPositionStaysBetweenTheTrackEnds) {
  TTrackFixture f;
  const struct {
    int32_t pixel;
    double position;
  } cases[] = {{100, 0}, {300, 5.5}, {500, 11}, {20, 0}, {590, 11}};
  for (const auto& c : cases) EXPECT_NEAR(f.track.PixelToPosition(c.pixel), c.position, 1e-9) << c.pixel;
  TTrackDrawing unscaled(&f.dev, nullptr);
  unscaled.Viewport = f.dev.view;
  EXPECT_EQ(unscaled.PixelToPosition(300), 0);  // no segments, no scale
}

TEST(TrackDrawing, DrawsNodesTicksAndElementNumbersAlongTheTrack) {
  TTrackFixture f;
  f.track.Paint(kAllParts);
  const double k = 400.0 / 11;
  // Node numbers at the nodes, element numbers under their segments' middles.
  const struct {
    const char* text;
    double x;
  } cases[] = {{"2", 100 + 4 * k}, {"3", 100 + 7 * k}, {"[11]", 100 + 2 * k}, {"[12]", 100 + 5.5 * k},
               {"[13]", 100 + 9 * k}};
  for (const auto& c : cases) {
    const TFnFigure* t = f.TextOf(c.text);
    ASSERT_NE(t, nullptr) << c.text;
    EXPECT_NEAR(t->Pts[0].x, c.x, 1e-9) << c.text;
  }
  // The first node's number centred on the start, the last one's on the end.
  ASSERT_NE(f.TextOf("100"), nullptr);
  EXPECT_DOUBLE_EQ(f.TextOf("100")->Pts[0].x, 100 - 9);
  ASSERT_NE(f.TextOf("4"), nullptr);
  EXPECT_DOUBLE_EQ(f.TextOf("4")->Pts[0].x, 500 - 3);
  // A square tick at each of the four nodes, in the track's colour.
  const std::vector<TFnFigure> ticks = f.dev.Of("Polyline");
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_DOUBLE_EQ((ticks[3].Pts[0].x + ticks[3].Pts[1].x) / 2, 500);
  EXPECT_DOUBLE_EQ(ticks[3].Pts[1].x - ticks[3].Pts[0].x, 10);
  EXPECT_EQ(ticks[0].Pen, TColor(1000 + kTrackColorLine));
  // The track line from end to end at 0.4 of the height.
  bool line = false;
  for (const TFnFigure& l : f.dev.Lines(kTrackColorLine))
    line = line || (l.Pts[0] == TPoint2D{100, 160} && l.Pts[1] == TPoint2D{500, 160});
  EXPECT_TRUE(line);
}

TEST(TrackDrawing, WithoutSegmentsOnlyTheFrameIsDrawn) {
  TTrackFillDevice dev;
  TTrackDrawing track(&dev, nullptr);
  track.Viewport = dev.view;
  track.Paint(kAllParts);
  EXPECT_TRUE(dev.Of("Text").empty());
  EXPECT_TRUE(dev.Of("Polyline").empty());
  for (const TFnFigure& l : dev.Of("Line")) EXPECT_EQ(l.Pen, TColor(1000 + kFnColorFrame));
}

TEST(TrackDrawing, MarkerMovesByDrawingTheOldOneAgainInTheInvertingPen) {
  TTrackFixture f;
  f.track.Paint(kAllParts);
  f.track.Position = 5.5;
  f.dev.figures.clear();
  f.track.DrawPositionMarker(&f.dev, false);
  ASSERT_EQ(f.dev.figures.size(), 1u);
  EXPECT_EQ(f.dev.figures[0].Mode, RubberBandPenMode);
  EXPECT_EQ(f.dev.figures[0].Pen, TColor(1000 + 15));
  EXPECT_DOUBLE_EQ(f.dev.figures[0].Pts[0].x, 300);
  EXPECT_EQ(f.track.MarkerX, 300);
  EXPECT_EQ(f.track.MarkerY, 400 - 160);  // rows run down
  EXPECT_EQ(f.track.MarkerPixelHeight, 160);  // 0.2 of the height either side
  f.track.Position = 11;
  f.dev.figures.clear();
  f.track.DrawPositionMarker(&f.dev, true);
  ASSERT_EQ(f.dev.figures.size(), 2u);
  EXPECT_DOUBLE_EQ(f.dev.figures[0].Pts[0].x, 300);  // the old one erased
  EXPECT_DOUBLE_EQ(f.dev.figures[1].Pts[0].x, 500);
  EXPECT_EQ(f.dev.Pen.Mode, TPenMode::pmCopy);
}

TEST(ListDrawing, CellsFollowTheirColumnsAndHeadingsTheViewport) {
  TTrackFillDevice dev;
  TListDrawing list(&dev, nullptr);
  list.Viewport = dev.view;
  list.AddColumn(0, 68, 200);
  list.AddColumn(2, 68, 20);
  list.AddColumn(1, 12, 180);
  list.Rows = {"Heading", "----", "Mx|=|12.5"};
  list.Paint(kAllParts);
  const std::vector<TFnFigure> texts = dev.Of("Markup");
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_DOUBLE_EQ(texts[0].Pts[0].x, (600 - 42) / 2.0);  // across the viewport, not the table
  EXPECT_DOUBLE_EQ(texts[1].Pts[0].x, 100);               // left in its column
  EXPECT_DOUBLE_EQ(texts[2].Pts[0].x, 300 + (20 - 6) / 2.0);
  EXPECT_DOUBLE_EQ(texts[3].Pts[0].x, 500 - 24);  // right in its column
  EXPECT_EQ(texts[3].Font, TColor(1000 + 12));
  // Rows a pitch of 1.2 text heights apart from 15 below the top.
  EXPECT_DOUBLE_EQ(texts[0].Pts[0].y, 385);
  EXPECT_DOUBLE_EQ(texts[3].Pts[0].y, 385 - 2 * 14.4);
  bool rule = false;
  for (const TFnFigure& l : dev.Lines(kFnColorFrame))
    rule = rule || (l.Pts[0] == TPoint2D{100, 385 - 14.4 - 7.2} && l.Pts[1] == TPoint2D{500, 385 - 14.4 - 7.2});
  EXPECT_TRUE(rule);
}

TEST(ListDrawing, OverlayRepaintsOnlyTheCellsItHolds) {
  TTrackFillDevice dev;
  TListDrawing list(&dev, nullptr);
  list.Viewport = dev.view;
  list.AddColumn(0, 68, 200);
  list.AddColumn(2, 68, 20);
  list.AddColumn(1, 12, 180);
  list.Rows = {"Mx|=|0", "My|=|0"};
  list.OverlayRows = {" ", " | |12.5"};
  list.DrawOverlay(&dev);
  ASSERT_EQ(dev.fills.size(), 1u);
  EXPECT_DOUBLE_EQ(dev.fills[0].x1, 320);
  EXPECT_DOUBLE_EQ(dev.fills[0].x2, 500);
  EXPECT_DOUBLE_EQ(dev.fills[0].y2, 385 - 14.4);
  const std::vector<TFnFigure> texts = dev.Of("Markup");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "12.5");
  EXPECT_DOUBLE_EQ(texts[0].Pts[0].x, 500 - 24);
}

}  // namespace
