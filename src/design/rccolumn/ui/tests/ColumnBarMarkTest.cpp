// The bar mark's radius in pixels: the larger of the two axes' lengths of
// half the diameter on the section panel's device.
#include <gtest/gtest.h>

#include "design/rccolumn/ui/ColumnBarMark.h"
#include "graphics/devices/DevStd.h"

namespace {

class TMarkDevice : public TPaintDevice {
 public:
  TMarkDevice() { TPaintDevice::Create(200, 100, 96, 96, 1, 1e-9, false, true, false); }
  void GetCharWidths(uint32_t, double& a, double& b, double& c) override { a = 0; b = 6; c = 0; }
};

TEST(ColumnBarMark, RadiusInPixelsOfHalfTheDiameter) {
  TMarkDevice d;
  // 1 m x 0.5 m on 200 x 100 pixels: 200 pixels a metre along both axes.
  d.SetWindow(0, 0, 1, 0.5);
  struct Case {
    double diameter;
    int32_t pixels;
  } cases[] = {{50, 5}, {20, 2}, {100, 10}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(BarRadiusPixels(d, c.diameter), c.pixels) << c.diameter;
}

}  // namespace
