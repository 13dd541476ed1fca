// The frames of an animation at 1280 x 800: kept in the frame store (one
// byte per pixel) and written as an AVI file of 100 frames, beside ffmpeg
// muxing the same raw 8-bit frames into AVI in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/AnimationFrames.h"
#include "platform/gdi/AviWriter.h"
#include "platform/gdi/Bitmap.h"

namespace {

constexpr int32_t kW = 1280, kH = 800, kFrames = 100;

std::string BenchFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("korvan_anim_bench_" + std::to_string(::getpid()) + name)).string();
}

// Colour bands that move with the frame, as a result animation's.
void PaintBands(TBitmap& b, int32_t k) {
  TCanvas& c = b.Canvas();
  for (int32_t band = 0; band < 16; ++band) {
    c.Brush.Color = RGB(uint8_t(band * 16), uint8_t(255 - band * 12), uint8_t((band * 40 + k * 3) & 0xFF));
    c.FillRect({band * kW / 16, 0, (band + 1) * kW / 16, kH});
  }
  c.Pen.Color = clBlack;
  c.MoveTo(0, k * 7 % kH);
  c.LineTo(kW, kH - k * 7 % kH);
}

struct TFrames {
  std::unique_ptr<TPictureRecorder> recorder;
  TFrames() {
    recorder = std::make_unique<TPictureRecorder>(kFrames, kH, kW, TPalette8::Halftone().Colors());
    for (int32_t i = 1; i <= kFrames; ++i) {
      PaintBands(recorder->WorkBitmap(), i);
      recorder->StoreFrame(i);
    }
  }
};

TFrames& Frames() {
  static TFrames f;
  return f;
}

void FrameStore(benchmark::State& state) {
  TPictureRecorder r(kFrames, kH, kW, TPalette8::Halftone().Colors());
  PaintBands(r.WorkBitmap(), 1);
  for (auto _ : state)
    for (int32_t i = 1; i <= kFrames; ++i) r.StoreFrame(i);
  state.counters["bytes_per_pixel_frame"] = double(r.StoredBytes()) / (double(kW) * kH * kFrames);
}
BENCHMARK(FrameStore)->Iterations(1)->Unit(benchmark::kMillisecond);

void AviWriter100Frames(benchmark::State& state) {
  TFrames& f = Frames();
  const std::string file = BenchFile(".avi");
  for (auto _ : state) {
    TAviWriter w;
    w.FrameWidth = kW;
    w.FrameHeight = kH;
    w.FrameDuration = 40;
    w.FrameCount = kFrames;
    w.FileName = file;
    w.Palette = &f.recorder->Palette();
    w.OnGetFrame = [&](TObject*, int32_t k) -> const TBitmap* { return &f.recorder->GetFrame(k); };
    w.Write();
  }
  state.counters["MB"] = double(std::filesystem::file_size(file)) / 1e6;
  std::filesystem::remove(file);
}
BENCHMARK(AviWriter100Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

// ffmpeg muxing the same 8-bit frames (as raw grey bytes, read from a file)
// into an uncompressed AVI: the process started, read, written.
void FfmpegMux100Frames(benchmark::State& state) {
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) {
    state.SkipWithError("ffmpeg is not installed");
    return;
  }
  TFrames& f = Frames();
  const std::string raw = BenchFile(".raw"), out = BenchFile("-ffmpeg.avi");
  {
    std::ofstream o(raw, std::ios::binary);
    std::vector<uint8_t> q(size_t(kW) * kH);
    for (int32_t i = 1; i <= kFrames; ++i) {
      f.recorder->Palette().Quantise(f.recorder->GetFrame(i), kW, kH, q.data(), kW, false);
      o.write(reinterpret_cast<const char*>(q.data()), std::streamsize(q.size()));
    }
  }
  const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt gray -s " + std::to_string(kW) + "x" +
                              std::to_string(kH) + " -r 25 -i '" + raw + "' -c:v copy -f avi '" + out + "'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
  std::filesystem::remove(raw);
  std::filesystem::remove(out);
}
BENCHMARK(FfmpegMux100Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
