// The model preview draws the model's lines and background layers where the fitted projection puts them, nothing
// outside its rectangle, and on two canvases the chosen lines, lone nodes and lighter colours at the shared scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/text/ValueProcs.h"
#include "graphics/drawing/ModelPreview.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"

namespace {

constexpr TColor kLine = 0x2010C0;
constexpr TColor kSecond = 0x10A010;
constexpr TColor kFill = 0xE0E0E0;

// An axis-parallel segment of pixels, end points included.
struct TSegment {
  int32_t x1, y1, x2, y2;
  bool Holds(int32_t x, int32_t y) const {
    return x >= std::min(x1, x2) && x <= std::max(x1, x2) && y >= std::min(y1, y2) && y <= std::max(y1, y2);
  }
};

// A portal in the XZ plane: columns 3 high, 4 apart.
void Frame(TKorvDataBase& db) {
  for (const TVector3 p : {TVector3{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {4, 0, 0}}) db.Nodes().AddNode(p, 0, false, 0);
  for (int32_t n = 1; n <= 3; ++n) fixture::AddLine(db, n, n + 1, lkBeam);
}

// A plate of 2 x 2 elements in the XY plane.
void Plate(TKorvDataBase& db) { fixture::BuildGrid(db, 3, 3); }

TPreviewParams Params(const TRect& rect) {
  TPreviewParams p;
  p.Margin = -10;  // its absolute value counts
  p.LineColor = kLine;
  p.SecondColor = kSecond;
  p.Rect = rect;
  p.Lines = 1;
  return p;
}

std::string PictureName(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../preview-" + name + ".png"; }

struct TPreviewCase {
  const char* name;
  std::function<void(TKorvDataBase&)> model;
  const char* view;
  TRect rect;
  std::vector<TSegment> segments;  // where the lines lie, in bitmap pixels
};

class PreviewPictureTest : public ::testing::TestWithParam<TPreviewCase> {};

}  // namespace

TEST_P(PreviewPictureTest, LinesLieWhereTheFittedProjectionPutsThemAndNothingLeavesTheRectangle) {
  const TPreviewCase& c = GetParam();
  TKorvDataBase db;
  db.Create();
  c.model(db);
  TBitmap b(160, 130);
  TCanvas& canvas = b.Canvas();
  canvas.Brush.Color = kFill;
  TPreviewState state;
  DrawPreview(db, state, canvas, c.view, Params(c.rect));
  b.SaveToPng(PictureName(c.name));
  int32_t drawn = 0;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) {
      const bool inside = x >= c.rect.Left && x < c.rect.Right && y >= c.rect.Top && y < c.rect.Bottom;
      const TColor px = b.Pixel(x, y);
      if (!inside) {
        ASSERT_EQ(px, clWhite) << x << "," << y;
        continue;
      }
      if (px != kLine) continue;
      ++drawn;
      bool onModel = false;
      for (const TSegment& s : c.segments) onModel = onModel || s.Holds(x, y);
      EXPECT_TRUE(onModel) << x << "," << y;
    }
  EXPECT_GT(drawn, 0);
  for (const TSegment& s : c.segments) {
    const int32_t n = std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
    for (int32_t k = 1; k < n; ++k) {
      const int32_t x = s.x1 + (s.x2 - s.x1) * k / n, y = s.y1 + (s.y2 - s.y1) * k / n;
      // The axis symbol and its letters may cross a line near the corner.
      EXPECT_NE(b.Pixel(x, y), kFill) << c.name << " " << x << "," << y;
    }
  }
}

// In a 120 x 90 rectangle with a margin of 10 the frame (4 x 3) fits its
// height: 70 / 3 pixels a metre, x from 13, z up from 80. The plate (2 x 2)
// takes 35 a metre, x from 25, y up from 80.
INSTANTIATE_TEST_SUITE_P(
    Models, PreviewPictureTest,
    ::testing::Values(
        TPreviewCase{"frame", Frame, "", {0, 0, 120, 90}, {{13, 80, 13, 10}, {13, 10, 106, 10}, {106, 10, 106, 80}}},
        TPreviewCase{"plate",
                     Plate,
                     "XY",
                     {20, 20, 140, 110},
                     {{45, 100, 115, 100}, {45, 65, 115, 65}, {45, 30, 115, 30},
                      {45, 100, 45, 30}, {80, 100, 80, 30}, {115, 100, 115, 30}}},
        // Seen along y the plate's lines stand at the middle of the width;
        // along x the frame lies at the middle of the height.
        TPreviewCase{"plate-y", Plate, "Y", {0, 0, 120, 90}, {{60, 80, 60, 10}}},
        TPreviewCase{"frame-x", Frame, "X", {0, 0, 120, 90}, {{10, 45, 110, 45}}}),
    [](const ::testing::TestParamInfo<TPreviewCase>& info) {
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), '-', '_');
      return n;
    });

TEST(ModelPreviewTest, TheAutomaticViewNamesTheAxesWithExtentAndAnEmptyModelGetsOnlyAnArrowUp) {
  struct {
    std::function<void(TKorvDataBase&)> model;
    const char* automatic;
  } rows[] = {{Frame, "XZ"}, {Plate, "XY"}, {[](TKorvDataBase&) {}, ""}};
  for (const auto& row : rows) {
    TKorvDataBase db;
    db.Create();
    row.model(db);
    TPreviewState state;
    BuildPreview(db, state, Params({0, 0, 120, 90}));
    EXPECT_EQ(state.AutomaticView, row.automatic);
  }
  TKorvDataBase db;
  db.Create();
  TBitmap b(120, 90);
  b.Canvas().Brush.Color = kFill;
  TPreviewState state;
  DrawPreview(db, state, b.Canvas(), "", Params({0, 0, 120, 90}));
  b.SaveToPng(PictureName("empty"));
  // The arrow from (10, 80) 12 pixels up, its head 2 pixels aside; no letter.
  int32_t arrow = 0;
  for (int32_t y = 0; y < 90; ++y)
    for (int32_t x = 0; x < 120; ++x) {
      const TColor px = b.Pixel(x, y);
      if (px == kFill) continue;
      EXPECT_EQ(px, clBlue) << x << "," << y;
      EXPECT_TRUE(x >= 8 && x <= 12 && y >= 68 && y <= 80) << x << "," << y;
      ++arrow;
    }
  EXPECT_GE(arrow, 12);
}

TEST(ModelPreviewTest, ThePerspectiveFitsWithinTheMargin) {
  TKorvDataBase db;
  db.Create();
  Frame(db);
  TBitmap b(120, 90);
  b.Canvas().Brush.Color = kFill;
  TPreviewState state;
  DrawPreview(db, state, b.Canvas(), "XYZ", Params({0, 0, 120, 90}));
  b.SaveToPng(PictureName("frame-perspective"));
  int32_t drawn = 0, left = 120, right = 0, top = 90, bottom = 0;
  for (int32_t y = 0; y < 90; ++y)
    for (int32_t x = 0; x < 120; ++x)
      if (b.Pixel(x, y) == kLine) {
        ++drawn;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_GT(drawn, 100);
  EXPECT_GE(left, 9);
  EXPECT_LE(right, 111);
  EXPECT_GE(top, 9);
  EXPECT_LE(bottom, 81);
  // One side of the fit is filled to its margins.
  EXPECT_TRUE((left <= 11 && right >= 109) || (top <= 11 && bottom >= 79));
}

TEST(ModelPreviewTest, TwoCanvasesShowTheChosenLinesLoneNodesAndLighterLayersAtTheSharedScale) {
  TKorvDataBase db;
  db.Create();
  Frame(db);
  TSwapBool lines, nodes;
  lines.Create();
  nodes.Create();
  for (int32_t l = 1; l <= 3; ++l) lines.Add(l == 2);  // the beam only
  for (int32_t n = 1; n <= 4; ++n) nodes.Add(n != 1);
  TPreviewParams p = Params({0, 0, 120, 90});
  p.LineFlags = &lines;
  p.NodeFlags = &nodes;
  TPreviewState state;
  BuildPreview(db, state, p);
  TBitmap first(120, 90), second(120, 90);
  first.Canvas().Brush.Color = kFill;
  second.Canvas().Brush.Color = kFill;
  // Seen from above the frame alone would fit its width (25 a metre); the
  // three views share the tighter fit of its height.
  DrawPreview2(db, state, first.Canvas(), second.Canvas(), "XZ");
  first.SaveToPng(PictureName("two-first"));
  second.SaveToPng(PictureName("two-second"));
  EXPECT_DOUBLE_EQ(state.Params.Scale, 70.0 / 3);
  EXPECT_EQ(first.Pixel(60, 10), kLine);  // the beam
  EXPECT_EQ(second.Pixel(60, 10), kSecond);
  EXPECT_EQ(first.Pixel(13, 45), kFill);  // the columns are not chosen
  // Node 4 (at the foot of the right column) is flagged and no drawn line
  // uses it: three pixels, one on the second canvas; node 1 is not flagged.
  for (auto [x, y] : {std::pair{106, 80}, {107, 80}, {107, 81}}) EXPECT_EQ(first.Pixel(x, y), kLine) << x << "," << y;
  EXPECT_EQ(second.Pixel(106, 80), kSecond);
  EXPECT_EQ(second.Pixel(107, 80), kFill);
  EXPECT_EQ(first.Pixel(14, 81), kFill);
  DrawPreview2(db, state, first.Canvas(), second.Canvas(), "XY");
  EXPECT_DOUBLE_EQ(state.Params.Scale, 70.0 / 3);

  // Background layers: their own colour, lighter on the second canvas; a
  // hidden layer adds nothing, not even to the extents.
  TKorvDataBase bg;
  bg.Create();
  TGeomList& background = bg.Background();
  const int32_t shown = background.AddLayer(1, "Grid", 0x00A000, 0, 0, 1);
  const int32_t hidden = background.AddLayer(2, "Hidden", 0x0000A0, 0, 0, 1);
  TGeomLineRec line{{shown, -1, -1, -1.0f}, {0, 0, 0}, {4, 0, 0}};
  background.Lines().AppendRecord(&line);
  TGeomPointRec point{{shown, -1, -1, -1.0f}, {2, 2, 0}};
  background.Points().AppendRecord(&point);
  TGeomLineRec far{{hidden, -1, -1, -1.0f}, {0, 10, 0}, {40, 10, 0}};
  background.Lines().AppendRecord(&far);
  TSwapBool layers;
  layers.Create();
  layers.Add(true);
  layers.Add(false);
  TPreviewParams q = Params({0, 0, 120, 90});
  q.Background = 1;
  q.LayerFlags = &layers;
  TPreviewState bgState;
  BuildPreview(bg, bgState, q);
  EXPECT_EQ(bgState.AutomaticView, "XY");
  first.Canvas().Brush.Color = kFill;
  DrawPreview2(bg, bgState, first.Canvas(), second.Canvas(), "XY");
  first.SaveToPng(PictureName("background-first"));
  // 25 a metre: the line along y = 0 at row 70, the point a 3 x 3 square at (60, 20).
  EXPECT_EQ(first.Pixel(60, 70), TColor(0x00A000));
  EXPECT_EQ(second.Pixel(60, 70), LightenColor(0x00A000, 50));
  for (int32_t y = 19; y <= 21; ++y)
    for (int32_t x = 59; x <= 61; ++x) EXPECT_EQ(first.Pixel(x, y), TColor(0x00A000)) << x << "," << y;
  for (int32_t y = 0; y < 90; ++y)
    for (int32_t x = 0; x < 120; ++x) ASSERT_NE(first.Pixel(x, y), TColor(0x0000A0)) << x << "," << y;
}
