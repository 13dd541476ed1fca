#include "reports/BitmapResample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The three channels and the unused fourth of a pixel as one 4-lane value
// (blue, green, red, alpha: the byte order of a 0xAARRGGBB word in memory),
// so that a pixel is summed in one step.
typedef float TResampleLanes __attribute__((vector_size(16)));
#if defined(__SSE2__)
TResampleLanes ResampleLanesOf(uint32_t pixel) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(int(pixel));
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

// The sums as a pixel: each channel 0 below 0 (or not a number), 255 above
// 255, else rounded to the nearest integer, ties to even (the processor's
// rounding).
uint32_t ResamplePixelOf(TResampleLanes sum) {
  const __m128 clamped = _mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  const __m128i words = _mm_cvtps_epi32(clamped);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), words);
  return 0xFF000000u | uint32_t(_mm_cvtsi128_si32(bytes));
}
#else
typedef uint8_t TResampleBytes __attribute__((vector_size(4)));

TResampleLanes ResampleLanesOf(uint32_t pixel) {
  TResampleBytes bytes;
  std::memcpy(&bytes, &pixel, sizeof bytes);
  return __builtin_convertvector(bytes, TResampleLanes);
}

// A weighted sum as a colour channel: 0 below 0, 255 above 255, else the
// nearest integer, ties to even (adding and taking away 1.5 x 2^23 leaves
// the sum rounded in the float's own rounding).
uint32_t ResampleChannel(float sum) {
  if (!(sum > 0.0f)) return 0;
  if (sum > 255.0f) return 255;
  constexpr float kResampleRoundShift = 12582912.0f;
  const float shifted = sum + kResampleRoundShift;
  return uint32_t(shifted - kResampleRoundShift);
}

uint32_t ResamplePixelOf(TResampleLanes sum) {
  return 0xFF000000u | ResampleChannel(sum[0]) | (ResampleChannel(sum[1]) << 8) | (ResampleChannel(sum[2]) << 16);
}
#endif

// Rows summed side by side in the horizontal pass (four sums below).
constexpr int32_t kResampleRowBlock = 4;

// A block of rows of the horizontal pass at once (rows past the picture's
// last repeat it): the source rows' pixels to the work rows' pixels. The
// rows share the contributor lists, and their sums run side by side.
void ResampleRowBlock(const uint32_t* const (&src)[kResampleRowBlock], int32_t srcWidth, const TResampleContributors& c,
                      int32_t dstWidth, TResampleLanes* lanes, uint32_t* const (&work)[kResampleRowBlock]) {
  // The block's pixels side by side: lanes[x * block + r] is pixel x of row r.
  const uint32_t *src0 = src[0], *src1 = src[1], *src2 = src[2], *src3 = src[3];
  for (int32_t x = 0; x < srcWidth; ++x) {
    TResampleLanes* l = lanes + x * kResampleRowBlock;
    l[0] = ResampleLanesOf(src0[x]);
    l[1] = ResampleLanesOf(src1[x]);
    l[2] = ResampleLanesOf(src2[x]);
    l[3] = ResampleLanesOf(src3[x]);
  }
  const int32_t* index = c.index.data();
  const float* weight = c.weight.data();
  const int32_t* first = c.first.data();
  for (int32_t i = 0; i < dstWidth; ++i) {
    // Four named sums stay in registers.
    TResampleLanes sum0 = {0.0f, 0.0f, 0.0f, 0.0f}, sum1 = sum0, sum2 = sum0, sum3 = sum0;
    const int32_t end = first[i + 1];
    for (int32_t k = first[i]; k < end; ++k) {
      const float w = weight[k];
      const TResampleLanes* p = lanes + index[k] * kResampleRowBlock;
      sum0 += w * p[0];
      sum1 += w * p[1];
      sum2 += w * p[2];
      sum3 += w * p[3];
    }
    work[0][i] = ResamplePixelOf(sum0);
    work[1][i] = ResamplePixelOf(sum1);
    work[2][i] = ResamplePixelOf(sum2);
    work[3][i] = ResamplePixelOf(sum3);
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
  std::vector<uint32_t> work(size_t(dw) * size_t(sh));
  {
    const TResampleContributors columns = ResampleContributorsOf(sw, dw);
    std::vector<TResampleLanes> lanes(kResampleRowBlock * static_cast<size_t>(sw));
    for (int32_t y = 0; y < sh; y += kResampleRowBlock) {
      const uint32_t* src[kResampleRowBlock];
      uint32_t* out[kResampleRowBlock];
      for (int32_t r = 0; r < kResampleRowBlock; ++r) {
        const int32_t row = std::min(y + r, sh - 1);
        src[r] = source.ScanLine(row);
        out[r] = work.data() + size_t(row) * size_t(dw);
      }
      ResampleRowBlock(src, sw, columns, dw, lanes.data(), out);
    }
  }

  // Vertical pass: each target pixel sums its column over the contributing
  // work rows.
  const TResampleContributors rows = ResampleContributorsOf(sh, dh);
  std::vector<const uint32_t*> in;
  for (int32_t y = 0; y < dh; ++y) {
    const int32_t from = rows.first[size_t(y)], count = rows.first[size_t(y) + 1] - from;
    in.clear();
    for (int32_t k = 0; k < count; ++k) in.push_back(work.data() + size_t(rows.index[size_t(from + k)]) * size_t(dw));
    const float* weight = rows.weight.data() + from;
    const uint32_t* const* inRows = in.data();
    uint32_t* out = target.ScanLine(y);
    for (int32_t x = 0; x < dw; ++x) {
      TResampleLanes sum = {0.0f, 0.0f, 0.0f, 0.0f};
      for (int32_t k = 0; k < count; ++k) sum += weight[k] * ResampleLanesOf(inRows[k][x]);
      out[x] = ResamplePixelOf(sum);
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
