// The surface result drawing on the moments of a simply supported plate computed by the
// analysis: its bands tile every element, the middle of the plate takes the colour of its largest moment, and
// the largest value label reads the plate's centre moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/SzamElokObj.h"
#include "analysis/tests/SlabModels.h"
#include "display/DrawFelIge.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "graphics/drawing/tests/FakeResults.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SmoothedCorners.h"

namespace {

// Fills and texts of one drawing.
class TPlateMapDevice : public TRecordingDevice {
 public:
  struct TFill {
    std::vector<TVector3> pts;
    TColor colour;
  };
  std::vector<TFill> fills;
  std::vector<std::string> texts;
  void PolygonPlane(int32_t n, const TVector3* p, int32_t xc, int32_t yc) override {
    TRecordingDevice::PolygonPlane(n, p, xc, yc);
    fills.push_back({std::vector<TVector3>(p, p + n), Brush.Color});
  }
  void TextOut(const std::string& t, double x, double y, double angle) override {
    TRecordingDevice::TextOut(t, x, y, angle);
    texts.push_back(t);
  }
};

double PlateFillArea(const std::vector<TVector3>& p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i) s += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  return std::abs(s) / 2;
}

}  // namespace

TEST(SurfaceResultPlate, AnAnalysedPlatesMomentsAreBandedAndItsCentreMomentLabelled) {
  OpenProgramTexts();
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  ApplyColorScheme(0, 0);
  constexpr int32_t n = 8;
  constexpr double a = 10, q = -10;
  TKorvDataBase db;
  db.Create();
  const TSlabGrid g = BuildSquareSlab(db, n, a, 0.1f, ekPlate, false);
  HoldSlabEdges(db, g);
  fixture::AddLoadCases(db, 1);
  LoadSlabUniformly(db, g, 1, float(q));
  ScratchFolder folder;
  ASSERT_TRUE(db.Save(folder.File("plate.kvs"), false));
  bool started = false;
  TSzamParamRec params{};
  ASSERT_TRUE(RunAnalysis(db, 0, started, params));
  AskYesNoProc = nullptr;
  const int32_t count = int32_t(db.Surfaces().Count());
  std::vector<std::array<float, 72>> forces(static_cast<size_t>(count));
  // The smoothed copy whole, whichever way it is kept.
  const std::vector<float> whole = ReadSmoothedSurfaceForces(*db.ResultFile(), SmoothedCornerCounts(db.Surfaces()), count);
  ASSERT_EQ(whole.size(), size_t(count) * 72);
  std::memcpy(forces.data(), whole.data(), whole.size() * sizeof(float));

  // mx (the fourth force at each of the nine result points) in the view's buffer.
  TResultFakeView view(&db);
  view.displayKind = 3;
  view.switches[28] = true;
  // Levels -54, -48, ..., 0: the plate sags, its centre moment 0.0479 q a^2 = -47.9 inside the scale.
  view.results = TFakeResults(-54, 6, 10);
  view.results.component = 21;
  double largest = 0, lowest = 0;
  for (int32_t s = 1; s <= count; ++s) {
    std::array<float, 9> v{};
    for (int32_t p = 0; p < 9; ++p) v[size_t(p)] = forces[size_t(s - 1)][size_t(8 * p + 3)];
    view.results.surfaceValues[s] = v;
    for (float x : v) largest = std::max(largest, double(std::abs(x))), lowest = std::min(lowest, double(x));
  }
  const double centre = 0.0479 * std::abs(q) * a * a;
  EXPECT_NEAR(largest / centre, 1, 0.03);

  TPlateMapDevice dev;
  TDrawFelIge d(&dev, nullptr);
  d.View = &view;
  d.Parts = kPartFaces | kPartLabels | kPartGeometry;
  const double h = a / n;
  std::vector<double> labels;
  for (int32_t s = 1; s <= count; ++s) {
    dev.fills.clear();
    dev.texts.clear();
    d.DrawSurface(s, false, false);
    double area = 0;
    for (const auto& f : dev.fills) area += PlateFillArea(f.pts);
    EXPECT_NEAR(area, h * h, 1e-9 * h * h) << s;
    for (const std::string& t : dev.texts) labels.push_back(std::stod(t));
  }
  // Each element labels its value of largest magnitude; the largest of all is the centre moment.
  double top = 0;
  for (double l : labels) top = std::max(top, std::abs(l));
  EXPECT_NEAR(top / centre, 1, 0.03);
  EXPECT_EQ(int32_t(labels.size()), count);
  const int32_t c = g.surfaces[size_t((n / 2) * n + n / 2)];
  dev.fills.clear();
  d.DrawSurface(c, false, false);
  bool extremeColour = false;
  const int32_t band = view.results.LevelIndex(lowest);
  // A band of the scale, not the one below its lowest level.
  EXPECT_GE(band, 1);
  for (const auto& f : dev.fills) extremeColour |= f.colour == ScaleColor(view.results.BandColour(band));
  EXPECT_TRUE(extremeColour);
}
