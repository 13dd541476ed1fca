// A photograph-sized picture (4000 x 3000) reduced to 1000 x 750 for a report
// thumbnail or print preview: the Hermite resampler, and as the anchor in the
// same run the toolkit's own smooth scaling of the same picture.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/gdi/Bitmap.h"
#include "reports/BitmapResample.h"

namespace {

constexpr int32_t kResampleBenchSrcW = 4000, kResampleBenchSrcH = 3000;
constexpr int32_t kResampleBenchDstW = 1000, kResampleBenchDstH = 750;

// Gradients with a fine checker over them, so that every pass has detail to sum.
void ResampleBenchPaint(TBitmap& bmp) {
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    uint32_t* row = bmp.ScanLine(y);
    for (int32_t x = 0; x < bmp.Width(); ++x) {
      const uint32_t r = uint32_t(x * 255 / bmp.Width());
      const uint32_t g = uint32_t(y * 255 / bmp.Height());
      const uint32_t b = ((x / 3 + y / 3) & 1) ? 230u : 20u;
      row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
}

void BM_ReportsHermiteResample(benchmark::State& state) {
  TBitmap src(kResampleBenchSrcW, kResampleBenchSrcH), dst(kResampleBenchDstW, kResampleBenchDstH);
  ResampleBenchPaint(src);
  for (auto _ : state) {
    StretchBitmap(src, dst);
    benchmark::DoNotOptimize(dst.ScanLine(0));
  }
}
BENCHMARK(BM_ReportsHermiteResample)->Unit(benchmark::kMillisecond);

void BM_ReportsToolkitSmoothScale(benchmark::State& state) {
  TBitmap src(kResampleBenchSrcW, kResampleBenchSrcH), dst(kResampleBenchDstW, kResampleBenchDstH);
  ResampleBenchPaint(src);
  for (auto _ : state) {
    SmoothScaleBitmap(src, dst);
    benchmark::DoNotOptimize(dst.ScanLine(0));
  }
}
BENCHMARK(BM_ReportsToolkitSmoothScale)->Unit(benchmark::kMillisecond);

}  // namespace
