// Protects what a view gives its result drawings: the band, level and colour of its colour
// scale, the surface value records by layer and element (never past the buffer), the raise
// scale of a relief, and "no record" from design modules that are not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/core/ModelRecords.h"
#include "model/tests/ModelFixture.h"
#include "ui/views/tests/LoneViewFixture.h"

class ViewDrawingResults : public TLoneViewTest {};

TEST_F(ViewDrawingResults, ColourScaleOfTheDisplayState) {
  TViewPanel& v = *view;
  v.ColourCount = 3;
  v.ScaleMode = 2;
  v.Levels[1] = 0, v.Levels[2] = 10, v.Levels[3] = 20;
  v.Colours[0] = 0, v.Colours[1] = 7, v.Colours[2] = 99, v.Colours[3] = -4;
  const TDrawingResults* r = v.DrawResults();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->LevelIndex(15), 2);
  EXPECT_EQ(r->LevelIndex(std::nan("")), 0);
  EXPECT_EQ(r->Level(2), 10);
  EXPECT_EQ(r->Level(99), v.Levels[30]);
  EXPECT_EQ(r->BandColour(1), 7);
  EXPECT_EQ(r->BandColour(2), 30) << "a palette index past the table is kept inside it";
  EXPECT_EQ(r->BandColour(3), 0);
  EXPECT_EQ(r->ColourOf(5), 7);
}

TEST_F(ViewDrawingResults, SurfaceValuesByLayerAndElement) {
  fixture::BuildGrid(db, 3, 2, false);  // two quadrilaterals
  ASSERT_EQ(db.Surfaces().Count(), 2);
  for (int32_t k = 1; k <= 4; ++k) {  // two layers of two elements
    TFelRajzRec rec{};
    for (int32_t i = 0; i < 9; ++i) rec.Values[i] = float(10 * k + i);
    view->SurfaceValues.Append(&rec);
  }
  const TDrawingResults* r = view->DrawResults();
  std::array<float, 9> values{};
  ASSERT_TRUE(r->SurfaceValues(2, 1, values));
  EXPECT_EQ(values[0], 40);
  EXPECT_EQ(values[8], 48);
  ASSERT_TRUE(r->SurfaceValues(1, 0, values));
  EXPECT_EQ(values[3], 13);
  for (auto [surface, layer] : {std::pair{3, 0}, std::pair{0, 0}, std::pair{1, 2}, std::pair{1, -1}}) {
    EXPECT_FALSE(r->SurfaceValues(surface, layer, values)) << surface << " " << layer;
    EXPECT_EQ(values[0], 0);
  }
  EXPECT_EQ(r->ReinforcementStatus(1, 1, 1), 0);
  EXPECT_FALSE(r->HasReinforcementParams(1));
  EXPECT_FALSE(r->HasCrackWidth(1, 114));
}

TEST_F(ViewDrawingResults, RaiseScaleIsTheComponentFactorTimesTheModelsBaseScale) {
  view->StoreScaleFactor(18, 2.0f);
  db.ModelSettings.ResultScales[17] = 0.25f;
  EXPECT_DOUBLE_EQ(view->DrawResults()->RaiseScale(18), 0.5);
  db.ModelSettings.ResultScales[17] = 0;  // not computed yet: the factor alone
  EXPECT_DOUBLE_EQ(view->DrawResults()->RaiseScale(18), 2.0);
}

namespace {
// Keeps the filled pieces of a map.
class TViewMapDevice : public TRecordingDevice {
 public:
  std::vector<std::vector<TVector3>> fills;
  void PolygonPlane(int32_t n, const TVector3* p, int32_t, int32_t) override { fills.emplace_back(p, p + n); }
};
double ViewMapArea(const std::vector<TVector3>& p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i) s += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  return std::abs(s) / 2;
}
}  // namespace

// Through the view's own scale (equal steps, whose band test snaps a value just below a level
// up to it, and given levels) the bands of any triangle tile it.
TEST_F(ViewDrawingResults, BandsOfRandomTrianglesTileThemOnTheViewsScale) {
  TViewPanel& v = *view;
  v.ColourCount = 12;
  for (int32_t i = 1; i <= 12; ++i) v.Levels[size_t(i)] = float(-3 + 0.5 * (i - 1));
  v.LevelStep = 0.5;
  for (int32_t b = 0; b <= 12; ++b) v.Colours[size_t(b)] = b;
  TViewMapDevice dev;
  TStdDrawing d(&dev, nullptr, 0);
  d.View = view;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-4.5, 4.5), coord(-10, 10);
  for (uint8_t mode : {uint8_t(3), uint8_t(2)}) {
    v.ScaleMode = mode;
    for (int k = 0; k < 300; ++k) {
      TVector3 p[3];
      double w[3];
      for (int j = 0; j < 3; ++j) {
        p[j] = {coord(random), coord(random), 0};
        // Every third value lies on a level or a hair below it.
        w[j] = k % 3 == 0 ? v.Levels[size_t(1 + k % 12)] - (j == 1 ? 1e-12 : 0) : value(random);
      }
      dev.fills.clear();
      d.BandTriangle(3, p[0], w[0], p[1], w[1], p[2], w[2]);
      const double whole = ViewMapArea({p[0], p[1], p[2]});
      double sum = 0;
      for (const auto& f : dev.fills) sum += ViewMapArea(f);
      EXPECT_NEAR(sum, whole, 1e-9 * std::max(whole, 1e-300)) << int(mode) << " " << k;
      const int32_t hi = std::max({v.LevelIndex(w[0]), v.LevelIndex(w[1]), v.LevelIndex(w[2])});
      const int32_t lo = std::min({v.LevelIndex(w[0]), v.LevelIndex(w[1]), v.LevelIndex(w[2])});
      EXPECT_LE(int32_t(dev.fills.size()), hi - lo + 1);
    }
  }
}
