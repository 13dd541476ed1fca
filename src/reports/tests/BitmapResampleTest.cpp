// Hermite resampling of raster pictures: the filter, constant pictures,
// hand-worked sums of a reduction, clamping, one-pixel pictures on either
// side, and drawing onto a canvas.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "reports/BitmapResample.h"

namespace {

uint32_t BitmapResampleRgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// Fills the bitmap row by row from 0xRRGGBB values.
void BitmapResampleFill(TBitmap& bmp, const std::vector<uint32_t>& pixels) {
  size_t k = 0;
  for (int32_t y = 0; y < bmp.Height(); ++y)
    for (int32_t x = 0; x < bmp.Width(); ++x) bmp.ScanLine(y)[x] = 0xFF000000u | pixels[k++];
}

std::vector<uint32_t> BitmapResamplePixels(const TBitmap& bmp) {
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < bmp.Height(); ++y)
    for (int32_t x = 0; x < bmp.Width(); ++x) out.push_back(bmp.ScanLine(y)[x] & 0xFFFFFFu);
  return out;
}

TEST(BitmapResample, HermiteWeight) {
  const struct {
    float t, w;
  } cases[] = {{0.0f, 1.0f},  {0.5f, 0.5f},      {-0.5f, 0.5f}, {0.25f, 0.84375f}, {-0.75f, 0.15625f},
               {1.0f, 0.0f},  {-1.0f, 0.0f},     {1.5f, 0.0f},  {-7.0f, 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(HermiteWeight(c.t), c.w) << c.t;
}

// Scalings whose weights add to one keep a single colour: enlargements,
// the same size, and halving (2n - 1 pixels to n, the end pixels meeting).
TEST(BitmapResample, ConstantPictureStaysConstant) {
  const struct {
    int32_t sw, sh, dw, dh;
  } cases[] = {{1, 1, 10, 10}, {7, 5, 7, 5}, {3, 2, 17, 9}, {9, 5, 5, 3}, {5, 9, 13, 5}, {1, 4, 6, 7}};
  const uint32_t colour = 0x4A90C3;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    TBitmap src(c.sw, c.sh), dst(c.dw, c.dh);
    BitmapResampleFill(src, std::vector<uint32_t>(size_t(c.sw * c.sh), colour));
    StretchBitmap(src, dst);
    ASSERT_EQ(dst.Width(), c.dw);
    ASSERT_EQ(dst.Height(), c.dh);
    EXPECT_EQ(BitmapResamplePixels(dst), std::vector<uint32_t>(size_t(c.dw * c.dh), colour));
  }
}

// An image scaled to its own size: every centre falls on a pixel.
TEST(BitmapResample, SameSizeIsUnchanged) {
  TBitmap src(4, 3), dst(4, 3);
  const std::vector<uint32_t> pattern = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF,
                                         0x010203, 0x808080, 0xFEDCBA, 0x7F7F7F, 0x00FFFF, 0xAB00CD};
  BitmapResampleFill(src, pattern);
  StretchBitmap(src, dst);
  EXPECT_EQ(BitmapResamplePixels(dst), pattern);
}

// Five pixels to three: scale 2/4, filter width 2, centres 0, 2, 4; the
// weights H(d/2)/2 are 1/4, 1/2, 1/4 at distances 1, 0, 1. An index below 0
// is mirrored to -j, one past the end to 2*5-1-j:
//   out0 = p1/4 + p0/2 + p1/4, out1 = p1/4 + p2/2 + p3/4, out2 = p3/4 + p4/2 + p4/4.
// Red: 0 40 80 200 100 -> 20, 100, 125. Green: 0 41 0 202 100 -> 20.5, 60.75,
// 125.5, rounded to even 20, 61, 126. Blue: constant 9.
TEST(BitmapResample, HalvingSumsTheHandWorkedWeightsInBothPasses) {
  const std::vector<uint32_t> red = {0, 40, 80, 200, 100}, green = {0, 41, 0, 202, 100};
  std::vector<uint32_t> line;
  for (size_t i = 0; i < 5; ++i) line.push_back(BitmapResampleRgb(red[i], green[i], 9) & 0xFFFFFFu);
  const std::vector<uint32_t> expected = {BitmapResampleRgb(20, 20, 9) & 0xFFFFFFu, BitmapResampleRgb(100, 61, 9) & 0xFFFFFFu,
                                          BitmapResampleRgb(125, 126, 9) & 0xFFFFFFu};
  {
    SCOPED_TRACE("a row: the horizontal pass");
    TBitmap src(5, 1), dst(3, 1);
    BitmapResampleFill(src, line);
    StretchBitmap(src, dst);
    EXPECT_EQ(BitmapResamplePixels(dst), expected);
  }
  {
    SCOPED_TRACE("a column: the vertical pass");
    TBitmap src(1, 5), dst(1, 3);
    BitmapResampleFill(src, line);
    StretchBitmap(src, dst);
    EXPECT_EQ(BitmapResamplePixels(dst), expected);
  }
}

// Five pixels to four: scale 3/4, width 4/3. Centres 0 and 4 weigh
// 0.1171875 + 0.75 + 0.1171875 = 0.984375, centres 4/3 and 8/3 weigh
// 0.6328125 + 0.375 = 1.0078125. White: 251.02 -> 251, 257 -> stored as 255.
TEST(BitmapResample, SumsAbove255AreStoredAs255) {
  TBitmap src(5, 1), dst(4, 1);
  BitmapResampleFill(src, std::vector<uint32_t>(5, 0xFFFFFF));
  StretchBitmap(src, dst);
  EXPECT_EQ(BitmapResamplePixels(dst), (std::vector<uint32_t>{0xFBFBFB, 0xFFFFFF, 0xFFFFFF, 0xFBFBFB}));
}

// One target pixel from five: the width scales by the sizes (1/5), the
// weights H(d/5)/5 are 0.2, 0.1792, 0.1296, 0.0704, 0.0208 at distances 0-4,
// the left side mirrored: out = 0.2 p0 + 0.3584 p1 + 0.2592 p2 + 0.1408 p3 + 0.0416 p4.
// Red 250 0 0 0 0 -> 50; green 0 0 0 0 250 -> 10.4 -> 10; blue 0 100 0 0 0 -> 35.84 -> 36.
TEST(BitmapResample, OnePixelTargetAveragesTheSource) {
  TBitmap src(5, 1), dst(1, 1);
  BitmapResampleFill(src, {0xFA0000, 0x000064, 0x000000, 0x000000, 0x00FA00});
  StretchBitmap(src, dst);
  EXPECT_EQ(BitmapResamplePixels(dst), (std::vector<uint32_t>{0x320A24}));
}

TEST(BitmapResample, EmptySourceLeavesTheTargetAndTheSourceTurns24Bit) {
  TBitmap empty, dst(3, 2);
  BitmapResampleFill(dst, std::vector<uint32_t>(6, 0x112233));
  StretchBitmap(empty, dst);
  EXPECT_EQ(BitmapResamplePixels(dst), std::vector<uint32_t>(6, 0x112233));

  TBitmap src(2, 2);
  src.SetPixelFormat(TPixelFormat::pf8bit);
  BitmapResampleFill(src, std::vector<uint32_t>(4, 0x102030));
  StretchBitmap(src, dst);
  EXPECT_EQ(src.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(dst.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(BitmapResamplePixels(dst), std::vector<uint32_t>(6, 0x102030));
}

// Drawn at the rectangle's corner as a plain copy, whatever the canvas's copy
// mode, which it keeps; the rest of the canvas is untouched.
TEST(BitmapResample, StretchDrawCopiesTheResampledPictureIntoTheRectangle) {
  TBitmap page(8, 6);
  BitmapResampleFill(page, std::vector<uint32_t>(48, 0xFFFFFF));
  TBitmap picture(2, 2);
  BitmapResampleFill(picture, std::vector<uint32_t>(4, 0x3366CC));
  page.Canvas().CopyMode = cmSrcInvert;
  StretchDrawBitmap(page.Canvas(), Rect(2, 1, 7, 4), picture);
  EXPECT_EQ(page.Canvas().CopyMode, cmSrcInvert);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 7 && y >= 1 && y < 4;
      EXPECT_EQ(page.ScanLine(y)[x] & 0xFFFFFFu, inside ? 0x3366CCu : 0xFFFFFFu) << x << "," << y;
    }
  StretchDrawBitmap(page.Canvas(), Rect(5, 5, 5, 9), picture);  // no area: nothing drawn
  EXPECT_EQ(page.ScanLine(5)[5] & 0xFFFFFFu, 0xFFFFFFu);
}

}  // namespace
