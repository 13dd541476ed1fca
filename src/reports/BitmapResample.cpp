#include "reports/BitmapResample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The source pixels that make one target pixel along one axis: for target
// index t, entries first[t] .. first[t + 1] - 1 of index and weight.
struct TResampleContributors {
  std::vector<int32_t> first;
  std::vector<int32_t> index;
  std::vector<float> weight;
};

// A source index outside the picture is mirrored back into it; the last
// guard keeps an index inside whatever the filter's reach.
int32_t ResampleMirror(int32_t j, int32_t size) {
  if (j < 0) j = -j;
  else if (j >= size) j = 2 * size - 1 - j;
  return std::clamp(j, 0, size - 1);
}

// The contributors of every target index for a source of srcSize and a
// target of dstSize pixels along one axis.
TResampleContributors ResampleContributorsOf(int32_t srcSize, int32_t dstSize) {
  // The end pixels of source and target meet; one pixel alone (either side)
  // scales by the sizes.
  const float scale = srcSize > 1 && dstSize > 1 ? float(dstSize - 1) / float(srcSize - 1)
                                                 : float(dstSize) / float(srcSize);
  TResampleContributors c;
  c.first.reserve(size_t(dstSize) + 1);
  const bool enlarging = scale >= 1.0f;
  const float width = enlarging ? 1.0f : 1.0f / scale;
  const size_t room = enlarging ? 3 : size_t(2.0f * width + 1.0f);
  c.index.reserve(size_t(dstSize) * room);
  c.weight.reserve(size_t(dstSize) * room);
  for (int32_t i = 0; i < dstSize; ++i) {
    c.first.push_back(int32_t(c.index.size()));
    const float centre = float(i) / scale;
    const int32_t from = int32_t(std::floor(centre - width));
    const int32_t to = int32_t(std::ceil(centre + width));
    for (int32_t j = from; j <= to; ++j) {
      const float w = enlarging ? HermiteWeight(centre - float(j)) : HermiteWeight((centre - float(j)) / width) / width;
      if (w == 0.0f) continue;
      c.index.push_back(ResampleMirror(j, srcSize));
      c.weight.push_back(w);
    }
  }
  c.first.push_back(int32_t(c.index.size()));
  return c;
}

// A weighted sum as a colour channel: 0 below 0, 255 above 255, else the
// nearest integer (ties to even).
uint32_t ResampleChannel(float sum) {
  if (!(sum > 0.0f)) return 0;
  if (sum > 255.0f) return 255;
  return uint32_t(std::nearbyint(sum));
}

constexpr int kResampleChannels = 3;

// One row of the horizontal pass: the source row's pixels (0xFFRRGGBB) to
// the work row's channel bytes (blue, green, red per target pixel).
void ResampleRow(const uint32_t* src, const TResampleContributors& c, int32_t dstWidth, uint8_t* work) {
  for (int32_t i = 0; i < dstWidth; ++i) {
    float b = 0.0f, g = 0.0f, r = 0.0f;
    for (int32_t k = c.first[size_t(i)]; k < c.first[size_t(i) + 1]; ++k) {
      const uint32_t p = src[c.index[size_t(k)]];
      const float w = c.weight[size_t(k)];
      b += w * float(p & 0xFFu);
      g += w * float((p >> 8) & 0xFFu);
      r += w * float((p >> 16) & 0xFFu);
    }
    uint8_t* out = work + size_t(i) * kResampleChannels;
    out[0] = uint8_t(ResampleChannel(b));
    out[1] = uint8_t(ResampleChannel(g));
    out[2] = uint8_t(ResampleChannel(r));
  }
}

}  // namespace

float HermiteWeight(float t) {
  const float a = std::fabs(t);
  if (a < 1.0f) return (2.0f * a - 3.0f) * a * a + 1.0f;
  return 0.0f;
}

void StretchBitmap(TBitmap& source, TBitmap& target) {
  source.SetPixelFormat(TPixelFormat::pf24bit);
  const int32_t sw = source.Width(), sh = source.Height();
  const int32_t dw = target.Width(), dh = target.Height();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  target.SetPixelFormat(TPixelFormat::pf24bit);

  // Horizontal pass: every source row into the work picture of dw x sh.
  const size_t workStride = size_t(dw) * kResampleChannels;
  std::vector<uint8_t> work(workStride * size_t(sh));
  {
    const TResampleContributors columns = ResampleContributorsOf(sw, dw);
    for (int32_t y = 0; y < sh; ++y) ResampleRow(source.ScanLine(y), columns, dw, work.data() + size_t(y) * workStride);
  }

  // Vertical pass: each target row sums its contributing work rows, a whole
  // row at a time.
  const TResampleContributors rows = ResampleContributorsOf(sh, dh);
  std::vector<float> sums(workStride);
  for (int32_t y = 0; y < dh; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (int32_t k = rows.first[size_t(y)]; k < rows.first[size_t(y) + 1]; ++k) {
      const uint8_t* in = work.data() + size_t(rows.index[size_t(k)]) * workStride;
      const float w = rows.weight[size_t(k)];
      float* s = sums.data();
      for (size_t x = 0; x < workStride; ++x) s[x] += w * float(in[x]);
    }
    uint32_t* out = target.ScanLine(y);
    for (int32_t x = 0; x < dw; ++x) {
      const float* s = sums.data() + size_t(x) * kResampleChannels;
      out[x] = 0xFF000000u | ResampleChannel(s[0]) | (ResampleChannel(s[1]) << 8) | (ResampleChannel(s[2]) << 16);
    }
  }
}

void StretchDrawBitmap(TCanvas& canvas, const TRect& rect, TBitmap& bitmap) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  TBitmap scaled(rect.Width(), rect.Height());
  StretchBitmap(bitmap, scaled);
  const uint32_t mode = canvas.CopyMode;
  canvas.CopyMode = cmSrcCopy;
  canvas.CopyRect(rect, scaled.Canvas(), Rect(0, 0, rect.Width(), rect.Height()));
  canvas.CopyMode = mode;
}
