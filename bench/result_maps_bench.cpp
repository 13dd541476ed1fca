// Colour bands of surface elements compiled into an OpenGL display list
// through the model drawing on the OpenGL paint device, as a view makes its
// lists (the polygons kept in the device's vertex arrays; beside it, as it was
// made before, the whole of it compiled by OpenGL into the list): 10^5 and 10^6
// quadrilaterals of a plate, each cut into eight triangles and those into the
// bands of a scale of 15 levels; then the first frame drawn from the list,
// timed with it: a list may be quick to make only by leaving work to its first
// call. Beside it, as a yardstick, Gmsh printing the same triangles and values as a
// post-processing view (filled bands or iso-lines) to a full-HD PNG on a
// virtual display: the whole run of the program, reading its text file included.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

#include "foundation/settings/ColorSchemes.h"
#include "graphics/devices/DevGl.h"
#include "graphics/devices/GlPanel.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeResults.h"
#include "platform/gdi/Bitmap.h"
#include "platform/system/SysProcess.h"
#include "platform/vcl/Application.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// Arguments: elements; 1 kept by the device, 0 compiled by OpenGL; 1 the
// list made once before the timed one, as a view makes it again for another
// component or case (into memory its former list gave back), 0 the first.
void OpenGlBandLists(benchmark::State& state) {
  const int n = int(std::lround(std::sqrt(double(state.range(0)))));
  const bool kept = state.range(1) != 0;
  int64_t untimed = state.range(2) != 0 ? 1 : 0;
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
  // The values come from the results, not from arithmetic in the timed loop:
  // the field on the grid of corners and side midpoints, and at the centres.
  const int side = 2 * n + 1;
  std::vector<float> grid(size_t(side) * side), centres(size_t(n) * n);
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) grid[size_t(i) * side + j] = float(7 * std::sin(i * h / 2 / 13) * std::cos(j * h / 2 / 17));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      centres[size_t(i) * n + j] = float(7 * std::sin((i + 0.5) * h / 13) * std::cos((j + 0.5) * h / 17));
  // Corners and side midpoints of quadrilateral (i, j) in half steps, in drawing order.
  const int half[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  panel->OnDrawGLlist = [&device](TGlPanel*, TGLPanelStatusSet req, TGLPanelStatusSet&) {
    if (req & kGLListSolid) device.CallList(1);
  };
  double listMs = 0, frameMs = 0;
  auto makeList = [&] {
    panel->MakeCurrent();
    if (kept) device.NewList(1);
    else glNewList(1, GL_COMPILE);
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
        }
        for (int k = 0; k < 8; ++k) values[size_t(k)] = grid[size_t(2 * i + half[k][0]) * side + size_t(2 * j + half[k][1])];
        d.WorldPts[9] = {(i + 0.5) * h, (j + 0.5) * h, 0};
        values[8] = centres[size_t(i) * n + j];
        d.ScreenPts = d.WorldPts;
        d.CornerCount = 8;
        d.CurSurface[0] = 4;
        d.DrawSurfaceMap(values, 0, 1);
      }
    device.EndPaint();
    if (kept) device.EndList();
    else glEndList();
    panel->ReleaseCurrent();
  };
  for (; untimed > 0; --untimed) {
    makeList();
    panel->InvalidateView();
    panel->PaintGL();
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    makeList();
    const auto made = std::chrono::steady_clock::now();
    panel->InvalidateView();
    panel->PaintGL();
    listMs += std::chrono::duration<double, std::milli>(made - start).count();
    frameMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - made).count();
  }
  // The batches of the list held, the last one made.
  const size_t batches = device.KeptBatchCount();
  // The last frame's pixels (FNV-1a over their words, 32 bits so that the counter holds it exactly): a change
  // of how the list is made must leave the picture as it was.
  uint32_t frameHash = 2166136261u;
  const TBitmap& frame = *panel->Bitmap();
  for (int32_t y = 0; y < frame.Height(); ++y) {
    const uint32_t* row = frame.ScanLine(y);
    for (int32_t x = 0; x < frame.Width(); ++x) frameHash = (frameHash ^ row[x]) * 16777619u;
  }
  panel->MakeCurrent();
  device.DeleteList(1);
  panel->ReleaseCurrent();
  state.counters["elements"] = double(n) * n;
  state.counters["batches"] = double(batches);
  state.counters["frame_hash"] = double(frameHash);
  // The two parts of the time: making the list, and the first frame drawn from it.
  state.counters["list_ms"] = listMs / double(state.iterations());
  state.counters["frame_ms"] = frameMs / double(state.iterations());
}
BENCHMARK(OpenGlBandLists)
    ->ArgNames({"elements", "kept", "again"})
    ->Args({100000, 0, 0})
    ->Args({100000, 1, 0})
    ->Args({100000, 1, 1})
    ->Args({1000000, 0, 0})
    ->Args({1000000, 1, 0})
    ->Args({1000000, 1, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same plate's triangles with their values as a Gmsh view; the folder it was written to.
std::filesystem::path WriteGmshPlate(int n) {
  const auto dir = std::filesystem::temp_directory_path() / ("korvan-maps-" + std::to_string(sys::ProcessId()));
  std::filesystem::create_directories(dir);
  std::FILE* f = std::fopen((dir / "plate.pos").c_str(), "w");
  if (!f) return {};
  const double h = 100.0 / n;
  auto field = [&](double x, double y) { return 7 * std::sin(x / 13) * std::cos(y / 17); };
  std::fprintf(f, "View \"plate\" {\n");
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double cx[4] = {i * h, (i + 1) * h, (i + 1) * h, i * h}, cy[4] = {j * h, j * h, (j + 1) * h, (j + 1) * h};
      double px[8], py[8];
      for (int k = 0; k < 4; ++k) {
        px[2 * k] = cx[k], py[2 * k] = cy[k];
        px[2 * k + 1] = (cx[k] + cx[(k + 1) % 4]) / 2, py[2 * k + 1] = (cy[k] + cy[(k + 1) % 4]) / 2;
      }
      const double mx = (i + 0.5) * h, my = (j + 0.5) * h;
      for (int k = 0; k < 8; ++k) {
        const int e = (k + 1) % 8;
        std::fprintf(f, "ST(%g,%g,0,%g,%g,0,%g,%g,0){%g,%g,%g};\n", mx, my, px[k], py[k], px[e], py[e], field(mx, my),
                     field(px[k], py[k]), field(px[e], py[e]));
      }
    }
  std::fprintf(f, "};\n");
  std::fclose(f);
  for (const char* kind : {"bands", "iso"}) {
    std::ofstream geo(dir / (std::string(kind) + ".geo"));
    geo << "General.GraphicsWidth = 1920;\nGeneral.GraphicsHeight = 1080;\nMerge \"" << (dir / "plate.pos").string()
        << "\";\nView[0].IntervalsType = " << (kind[0] == 'b' ? 3 : 1) << ";\nView[0].NbIso = 15;\nPrint \""
        << (dir / (std::string(kind) + ".png")).string() << "\";\nExit;\n";
  }
  return dir;
}

// Argument: elements; 1 filled bands, 0 iso-lines.
void GmshPlateYardstick(benchmark::State& state) {
  const int n = int(std::lround(std::sqrt(double(state.range(0)))));
  const auto dir = WriteGmshPlate(n);
  const std::string geo = (dir / (state.range(1) ? "bands.geo" : "iso.geo")).string();
  for (auto _ : state) {
    const int code = sys::RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", "gmsh", geo});
    if (code != 0) {
      state.SkipWithError("gmsh or xvfb-run did not run");
      break;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  state.counters["triangles"] = 8.0 * n * n;
}
BENCHMARK(GmshPlateYardstick)
    ->ArgNames({"elements", "bands"})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
