// The bars of a column section on a paint device: where, how large, filled
// or outlined, and in which colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "design/rccolumn/VBOKmtList.h"
#include "graphics/devices/DevStd.h"

namespace {

struct TBarFigure {
  bool filled;
  double x, y, r;
  TColor brush, pen;
};

class TBarLogDevice : public TPaintDevice {
 public:
  std::vector<TBarFigure> figures;
  TBarLogDevice() { TPaintDevice::Create(200, 100, 96, 96, 1, 1e-9, false, true, false); }
  void GetCharWidths(uint32_t, double& a, double& b, double& c) override { a = 0; b = 6; c = 0; }
  void Circle(int32_t, double x, double y, double r, double) override {
    figures.push_back({false, x, y, r, Brush.Color, Pen.Color});
  }
  void Disk(int32_t, double x, double y, double r, double) override {
    figures.push_back({true, x, y, r, Brush.Color, Pen.Color});
  }
};

TEST(ColumnBarDrawingTest, BarsAreCirclesOfTheirDiameterAtTheOrigin) {
  TVBOKmtList list(nullptr);
  TColumnSectionRec r{};
  r.Name.Set("A");
  list.PutSection(1, r);
  list.AddBar(1, TColumnBarRec{0.1f, -0.2f, 20});
  list.AddBar(1, TColumnBarRec{-0.1f, 0.2f, 32});
  list.SetBarFlag(2, kBarSelected, true);
  // Default colours without settings: bars black, selected bars red.
  const TColor black = 0x000000, red = 0x0000FF;

  struct Case {
    const char* name;
    int32_t n, flags;
    std::vector<TBarFigure> expected;
  };
  // Radius d / 2000 m: 20 mm gives 0.010 m, 32 mm 0.016 m; origin (1, 2).
  const Case cases[] = {
      {"outlines", 0, 0, {{false, 1.1, 1.8, 0.010, black, black}, {false, 0.9, 2.2, 0.016, black, black}}},
      {"filled", 0, kBarDrawFilled, {{true, 1.1, 1.8, 0.010, black, black}, {true, 0.9, 2.2, 0.016, black, black}}},
      {"selection shown", 0, kBarDrawFilled | kBarDrawSelection,
       {{true, 1.1, 1.8, 0.010, black, black}, {true, 0.9, 2.2, 0.016, red, red}}},
      {"second bar only", 2, kBarDrawSelection, {{false, 0.9, 2.2, 0.016, red, red}}},
  };
  for (const Case& c : cases) {
    TBarLogDevice d;
    list.DrawBars(d, 1, 1.0, 2.0, c.n, 1, c.flags);
    ASSERT_EQ(d.figures.size(), c.expected.size()) << c.name;
    for (size_t k = 0; k < c.expected.size(); ++k) {
      const TBarFigure& e = c.expected[k];
      const TBarFigure& g = d.figures[k];
      EXPECT_EQ(g.filled, e.filled) << c.name << " " << k;
      EXPECT_NEAR(g.x, e.x, 1e-6) << c.name << " " << k;
      EXPECT_NEAR(g.y, e.y, 1e-6) << c.name << " " << k;
      EXPECT_NEAR(g.r, e.r, 1e-9) << c.name << " " << k;
      EXPECT_EQ(g.brush, e.brush) << c.name << " " << k;
      EXPECT_EQ(g.pen, e.pen) << c.name << " " << k;
    }
  }
  // A section that is not there draws nothing.
  TBarLogDevice d;
  list.DrawBars(d, 2, 0, 0, 0, 1, kBarDrawFilled);
  EXPECT_TRUE(d.figures.empty());
}

}  // namespace
