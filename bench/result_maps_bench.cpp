// Colour bands of surface elements compiled into an OpenGL display list
// through the model drawing on the OpenGL paint device: 10^5 and 10^6
// quadrilaterals of a plate, each cut into eight triangles and those into the
// bands of a scale of 15 levels; then one frame drawn from the list.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/settings/ColorSchemes.h"
#include "graphics/devices/DevGl.h"
#include "graphics/devices/GlPanel.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeResults.h"
#include "platform/vcl/Application.h"

namespace {

constexpr int kW = 1920, kH = 1080;

void OpenGlBandLists(benchmark::State& state) {
  const int n = int(std::lround(std::sqrt(double(state.range(0)))));
  EnsureApplication();
  ApplyColorScheme(0, 0);
  auto panel = std::make_unique<TGlPanel>(nullptr);
  panel->SetBounds(0, 0, kW, kH);
  panel->SetColor(clWhite);
  panel->SetBox({0, 0, 0}, {100, 100, 1});
  panel->FitToBox();
  panel->MakeCurrent();
  TGlPaintDevice device;
  device.Create(panel->Canvas(), panel->Bitmap(), panel->Context());
  panel->ReleaseCurrent();

  TResultFakeView view;
  view.displayKind = 3;
  view.results = TFakeResults(-7, 1, 15);
  TStdDrawing d(&device, nullptr, 0);
  d.View = &view;
  const double h = 100.0 / n;
  auto field = [&](double x, double y) { return float(7 * std::sin(x / 13) * std::cos(y / 17)); };
  for (auto _ : state) {
    panel->MakeCurrent();
    glNewList(1, GL_COMPILE);
    device.BeginPaint();
    d.Parts = kPartFaces;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const TVector3 c[4] = {{i * h, j * h, 0}, {(i + 1) * h, j * h, 0}, {(i + 1) * h, (j + 1) * h, 0},
                               {i * h, (j + 1) * h, 0}};
        std::array<float, 9> values{};
        for (int k = 0; k < 4; ++k) {
          const TVector3 a = c[k], b = c[(k + 1) % 4];
          const TVector3 m{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
          d.WorldPts[size_t(2 * k + 1)] = a;
          d.WorldPts[size_t(2 * k + 2)] = m;
          values[size_t(2 * k)] = field(a.x, a.y);
          values[size_t(2 * k + 1)] = field(m.x, m.y);
        }
        d.WorldPts[9] = {(i + 0.5) * h, (j + 0.5) * h, 0};
        values[8] = field(d.WorldPts[9].x, d.WorldPts[9].y);
        d.ScreenPts = d.WorldPts;
        d.CornerCount = 8;
        d.CurSurface[0] = 4;
        d.DrawSurfaceMap(values, 0, 1);
      }
    device.EndPaint();
    glEndList();
    panel->ReleaseCurrent();
  }
  panel->OnDrawGLlist = [](TGlPanel*, TGLPanelStatusSet req, TGLPanelStatusSet&) {
    if (req & kGLListSolid) glCallList(1);
  };
  panel->InvalidateView();
  panel->PaintGL();
  panel->MakeCurrent();
  glDeleteLists(1, 1);
  panel->ReleaseCurrent();
  state.counters["elements"] = double(n) * n;
}
BENCHMARK(OpenGlBandLists)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
