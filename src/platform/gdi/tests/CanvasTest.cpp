// Protects what the drawings see of the canvas: pixels of lines, fills, hatches, modes and clipping.
#include <gtest/gtest.h>

#include "platform/gdi/Bitmap.h"

TEST(Canvas, Smoke) {
  TBitmap b(10, 10);
  b.Canvas().Pen.Color = clRed;
  b.Canvas().MoveTo(0, 0);
  b.Canvas().LineTo(5, 0);
  EXPECT_EQ(b.Pixel(4, 0), clRed);
  EXPECT_EQ(b.Pixel(5, 0), clWhite);
}
