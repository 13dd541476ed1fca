// The final click of the column section editor's bar tools on a 1 m square:
//   BM_ArcLayout100        a full circle of 100 bars of 12 mm, radius 0.3 m:
//                          the division, the checks (each other, the section's
//                          bars, the concrete), the undo step and the bars added
//   BM_MoveSelected500     500 selected bars of 12 mm (25 x 20 at 40 mm) moved by
//                          10 mm and back: images, checks ignoring the moving
//                          bars, the undo step, the images added and the sources
//                          deleted
//   BM_MoveImagesOnly500   the images and their checks alone (what the cursor
//                          does at every mouse move)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnBarGeometry.h"
#include "design/rccolumn/VBOBarEdit.h"
#include "design/rccolumn/VBOBarLayout.h"
#include "design/rccolumn/VBOBarSelection.h"
#include "design/rccolumn/VBOBarTransform.h"
#include "design/rccolumn/VBOEllSession.h"

namespace rccolumn_editor_tools_bench {

struct TSquare {
  TSquare() {
    s.Sections.AddRectangle(0, true, 1.0, 1.0);
    s.Data.CrossSectionIndex = 1;
    s.Data.BuildPickPolygons(0.001);
    TColumnSectionRec r{};
    r.FirstBar = 1;
    r.CrossSection = 1;
    s.Columns.PutSection(1, r);
  }
  TVBOEllSession s{nullptr};
  TColumnBarGeometry geometry{s.Data};
  TVBOBarEditTarget target{geometry, s.Columns, nullptr, &s.Data.ResultsValid};
};

void BM_ArcLayout100(benchmark::State& state) {
  TSquare q;
  int64_t added = 0;
  for (auto _ : state) {
    q.s.Columns.ClearBars(1);
    const TVBOArcLayout arc = ComputeArcPoints({0, 0}, {0.3, 0}, {0.3, 0}, 99, 12, false, 1);
    if (CheckNewBars(q.geometry, arc.Bars, false) != 0) state.SkipWithError("the layout was refused");
    ChangeSectionBars(q.s, "layout", [&](TVBOKmtList&) { added = AddLayoutBars(q.target, arc.Bars, "layout"); });
  }
  if (added != 100) state.SkipWithError("not 100 bars");
}
BENCHMARK(BM_ArcLayout100)->Unit(benchmark::kMicrosecond);

void FiveHundredSelected(TSquare& q) {
  for (int32_t i = 0; i < 25; ++i)
    for (int32_t j = 0; j < 20; ++j)
      q.s.Columns.AddBar(1, TColumnBarRec{float(-0.48 + 0.04 * i), float(-0.38 + 0.04 * j), 12});
  q.s.Columns.SelectAll(true);
}

void BM_MoveSelected500(benchmark::State& state) {
  TSquare q;
  FiveHundredSelected(q);
  std::vector<TColumnBarRec> images;
  double step = 0.01;
  for (auto _ : state) {
    q.s.Columns.SelectAll(true);
    const std::vector<TColumnBarRec> source = SelectedBarsOf(q.s.Columns, 1);
    ComputeTranslated(source, 1, {0, 0}, {step, step}, images);
    if (CheckNewBars(q.geometry, images, true) != 0) state.SkipWithError("the move was refused");
    ChangeSectionBars(q.s, "move", [&](TVBOKmtList&) { PlaceImages(q.target, source, images, false, "move"); });
    step = -step;
  }
  if (q.s.Columns.BarCount(1) != 500) state.SkipWithError("not 500 bars");
}
BENCHMARK(BM_MoveSelected500)->Unit(benchmark::kMicrosecond);

void BM_MoveImagesOnly500(benchmark::State& state) {
  TSquare q;
  FiveHundredSelected(q);
  const std::vector<TColumnBarRec> source = SelectedBarsOf(q.s.Columns, 1);
  std::vector<TColumnBarRec> images;
  for (auto _ : state) {
    ComputeTranslated(source, 1, {0, 0}, {0.01, 0.01}, images);
    benchmark::DoNotOptimize(CheckNewBars(q.geometry, images, true));
  }
}
BENCHMARK(BM_MoveImagesOnly500)->Unit(benchmark::kMicrosecond);

}  // namespace rccolumn_editor_tools_bench
