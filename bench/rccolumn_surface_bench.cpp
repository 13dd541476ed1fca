// The interaction surface of a result panel in three dimensions: 72
// directions x 140 levels, every level shown, 40 design-force rows. Its
// geometry (quads and wireframe), the four display lists built from it, and
// a frame of a turned view rendered from the lists at 1280 x 800.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "design/rccolumn/ColumnExchange.h"
#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/SwapVRIge.h"
#include "design/rccolumn/VBOPanelState.h"
#include "design/rccolumn/VBOSurface.h"
#include "design/rccolumn/ui/VBOSurfaceView.h"
#include "graphics/devices/DevGl.h"
#include "graphics/devices/GlPanel.h"
#include "loads/data/DBSzabvanyObj.h"
#include "platform/gl/GlContext.h"
#include "platform/vcl/Application.h"

namespace {

// Neighbouring directions lie 360 / 72 = 5 degrees apart, so the surface has 72 x 140 = 10080
// points.
constexpr int32_t kSurfDirections = 72, kSurfLevels = 140, kSurfRows = 40;
constexpr int kSurfW = 1280, kSurfH = 800;

// A round surface from -6000 kN to 1500 kN peaking at 400 kNm.
std::string SurfOutput() {
  TColumnCalcOutput out;
  for (int32_t k = 0; k < kSurfLevels; ++k) {
    // Dividing by kSurfLevels - 1 puts the last level exactly on the upper end: k = 0 gives -6000
    // and k = 139 gives 1500.
    const double n = -6000 + 7500.0 * k / (kSurfLevels - 1);
    // t runs from -1 at -6000 through 0 at -2400 to 1 at 1500; the two divisors are the unequal
    // distances from the peak to the ends. At n = -4200, t = -0.5 and the moment is 400 * (1 -
    // 0.25) = 300.
    const double t = (n + 2400) / (n < -2400 ? 3600 : 3900);
    // The end levels are set to exactly zero, so rounding in t cannot leave a small ring where the
    // surface must close in a point.
    const double m = (k == 0 || k == kSurfLevels - 1) ? 0 : std::max(0.0, 400 * (1 - t * t));
    TColumnLevel l;
    l.N = n * 1e3;
    for (int32_t j = 0; j < kSurfDirections; ++j) {
      const double a = j * 360.0 / kSurfDirections, r = a * M_PI / 180;
      // The factor 0.8 makes each level an ellipse, and the minus sign turns the second moment
      // against the angle: at 90 degrees and m = 400 it is -320e6.
      l.Points.push_back({a, m * std::cos(r) * 1e6, -0.8 * m * std::sin(r) * 1e6});
    }
    out.Levels.push_back(std::move(l));
  }
  return ColumnOutputText(out);
}

class TSurfEndsCode : public TDBSzabvanyObj {
 public:
  TSurfEndsCode() : TDBSzabvanyObj(nullptr, 5) { lastColumnPoint_ = 1; }
  void ColumnCheckForces(const TColumnForceRec& f, int32_t, float list[27]) const override {
    // The whole list is cleared first because only its first six entries are filled below.
    std::fill(list, list + 27, 0.0f);
    const float p[6] = {f.N, f.M1a, f.M1b, f.N, f.M2a, f.M2b};
    std::copy(p, p + 6, list);
  }
};

// The source keeps pointers to the driver, rows and code of this same object, so a scene must stay
// where it was constructed.
struct TSurfScene {
  TEUCinoutdrw driver;
  TSwapVRIge rows;
  TSurfEndsCode code;
  int32_t view = -1;
  TVBOSurfaceSource source;
  TVector3 lo, hi;
  TSurfScene() {
    // The output is read before the level loop and the range queries below, which take their
    // values from the driver.
    driver.ReadOutputText(SurfOutput());
    view = driver.AddPanel();
    for (int32_t l = 0; l < driver.LevelCount(); ++l) driver.SetLevelShown(view, l, true);
    driver.SetShowForceSymbols(view, true);
    driver.SetShowForceNLabels(view, true);
    for (int32_t r = 0; r < kSurfRows; ++r) {
      TColumnForceRow row;
      // Fields not assigned below stay zero in each row.
      std::memset(&row, 0, sizeof row);
      row.Element = r + 1;
      row.Check.N = float(-5000 + 120 * r);
      row.Check.Mya = float(10 * r);
      row.Check.Mza = float(-5 * r);
      row.Check.Myf = float(-8 * r);
      row.Check.Mzf = float(3 * r);
      // Every third row, starting with row 0, gets 0 and the others 1, so both values occur among
      // the rows.
      row.Check.Result1 = row.Check.Result2 = row.Check.Result3 = uint8_t(r % 3 != 0);
      rows.Add(row, "LC");
    }
    source.Driver = &driver;
    source.View = view;
    source.ResultsValid = true;
    source.Rows = &rows;
    source.Code = &code;
    source.ForceText = [](double N) { return std::to_string(N); };
    TVBORanges r{driver.Nmin(), driver.Nmax(), driver.MyMin(), driver.MyMax(), driver.MzMin(), driver.MzMax()};
    VBOSceneBox(r, 1, 0.5, lo, hi);
    // The same 0.5 was passed to VBOSceneBox above; change both together.
    source.V1 = 0.5;
  }
};

// A plain OpenGL panel with the surface view on it, as a result panel has.
struct TSurfPanel {
  // Members are destroyed in reverse order, so the view goes before the device, panel and scene
  // that its host refers to. The callbacks capture this, so the object must not be moved.
  TSurfScene scene;
  std::unique_ptr<TGlPanel> panel;
  TGlPaintDevice device;
  std::unique_ptr<TVBOSurfaceView> view;
  explicit TSurfPanel(TGLShading shading) {
    EnsureApplication();
    panel = std::make_unique<TGlPanel>(nullptr);
    panel->SetBounds(0, 0, kSurfW, kSurfH);
    panel->SetColor(clWhite);
    panel->SetShading(shading);
    panel->SetBox(scene.lo, scene.hi);
    panel->SetGLAlfa(40);
    panel->SetGLGamma(310);
    panel->FitToBox();
    // The device is created from the panel's context while that context is current.
    panel->MakeCurrent();
    device.Create(panel->Canvas(), panel->Bitmap(), panel->Context());
    panel->ReleaseCurrent();
    TVBOSurfaceHost host;
    host.Source = [this] { return scene.source; };
    host.SceneBox = [this](TVector3& lo, TVector3& hi) {
      lo = scene.lo;
      hi = scene.hi;
    };
    host.Active = [] { return true; };
    host.Panel = panel.get();
    host.ListDevice = [this] { return &device; };
    // OpenGL reserves display list name 0, hence the shift by one.
    host.ListId = [](int32_t k) { return uint32_t(k + 1); };
    view = std::make_unique<TVBOSurfaceView>(host);
    panel->OnBuildGLlist = [this](TGlPanel*, TGLPanelStatusSet req, TGLPanelStatusSet& pending) {
      view->BuildGLLists(req, pending);
    };
    panel->OnDrawGLlist = [this](TGlPanel*, TGLPanelStatusSet req, TGLPanelStatusSet& pending) {
      view->DrawGLLists(req, pending);
    };
  }
};

void SurfaceGeometry(benchmark::State& state) {
  TSurfScene s;
  TVBOSurfaceQuads quads;
  TVBOPolylines lines;
  for (auto _ : state) {
    VBOBuildSurfaceQuads(s.source, quads);
    VBOBuildWireframe(s.source, lines);
    benchmark::DoNotOptimize(quads.data());
    benchmark::DoNotOptimize(lines.Points.data());
  }
  state.counters["quads"] = double(quads.size());
}
BENCHMARK(SurfaceGeometry)->Unit(benchmark::kMillisecond);

// All four lists (axes, wireframe, filled surface, outline) built anew.
void SurfaceDisplayLists(benchmark::State& state) {
  TSurfPanel p(shSolidEdges);
  // BuildGLLists is called directly here, not through a paint, so the context is held current for
  // the whole loop.
  p.panel->MakeCurrent();
  for (auto _ : state) {
    // The set is filled again in each pass because the build receives it as its pending set and
    // may change it.
    TGLPanelStatusSet pending = kGLListSolid | kGLListWire | kGLListEdges;
    p.view->BuildGLLists(pending, pending);
    // Waits until OpenGL has carried out the commands, so their execution falls within the
    // measured time.
    glFinish();
  }
  p.panel->ReleaseCurrent();
}
BENCHMARK(SurfaceDisplayLists)->Unit(benchmark::kMillisecond)->UseRealTime();

// A turned frame rendered from the lists and read back (argument: shading).
void SurfaceTurnedFrame(benchmark::State& state) {
  TSurfPanel p(TGLShading(state.range(0)));
  p.panel->InvalidateAll();
  // One paint before the loop keeps the first building of the lists out of the measured frames.
  p.panel->PaintGL();
  double a = 40;
  for (auto _ : state) {
    // Each frame gets a new angle, starting one past the 40 set in the constructor.
    p.panel->SetGLAlfa(a += 1);
    p.panel->PaintGL();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SurfaceTurnedFrame)->Arg(shWireFrame)->Arg(shHiddenLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
