// The built library as the program reaches it: the Dutch code's binding
// loads it by name from a folder with the loader and the concrete
// libraries, designs a strip point, checks given bars and reads the
// moment-curvature lines; without the basics library beside it the
// initialisation is refused with the loader's message, and nothing crashes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "loads/data/RcplateBinding.h"

namespace {

const std::string kBindingBound = std::string(KORVAN_TEST_LIBS) + "bound";
const std::string kBindingWithoutBasics = std::string(KORVAN_TEST_LIBS) + "no-qxbet318";

// The strip of the design tests in the program's units: h = 0.2 m, B 25
// (25 000 kN/m²), FeB 500 HK, Ø12 with its axis 31 mm from either face.
TRcplatePoint BindingStrip() {
  TRcplatePoint p;
  p.Thickness = 0.2;
  p.Strength = 25000;
  p.Second = 2.0;
  p.Aggregate = 16;
  p.Steel = "FeB 500 HK";
  for (TRcplateFacePoint& f : p.Faces) f.Crack = 1;
  for (TRcplateLayer& l : p.Layers) l = {0.031, 0.012};
  return p;
}

TVasItemRec BindingBars(float diameter, float spacing, float axis) {
  TVasItemRec e{};
  e.Diameter = diameter;
  e.Spacing = spacing;
  e.Distance = axis;
  return e;
}

TEST(RdPlateBinding, ProgramDesignsChecksAndReadsDiagramsThroughTheLibrary) {
  TRcplateBinding binding;
  std::string message;
  ASSERT_EQ(binding.Prepare(kBindingBound, message), 0) << message;
  ASSERT_TRUE(binding.Ready());

  // 30 kNm/m on the first face: 424.4 mm²/m by the closed formula (the
  // binding's slack of 1.0001 on distances moves d by 0.0025 mm), at
  // π/4·12²·1000/424.4 = 266.5 mm; the other face needs none.
  const TRcplatePoint point = BindingStrip();
  const double actions[4] = {30, 0, 0, 0};
  TSurfaceDesignResult result{};
  int32_t error = -1;
  EXPECT_EQ(binding.DesignPoint(point, actions, 1, 0, result, error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(result.Part2[0], 424.4e-6, 0.06e-6);
  EXPECT_NEAR(result.Part2[1], 0.2665, 0.0002);
  EXPECT_GT(result.Part2[2], 0.0f);  // the minimum cover
  EXPECT_EQ(result.Part1[0], 0.0f);

  // Ø12 at 150 given on the first face: Mu = 51.69 kNm/m by 8.1.1 (the
  // check tests' hand value), and a crack-check moment for 20 kNm/m.
  TRcplatePoint checked = BindingStrip();
  checked.Moments[0] = 30;
  checked.Moments[1] = 20;
  const TBarDistribution dists[4] = {{}, {}, {}, {BindingBars(0.012f, 0.15f, 0.031f)}};
  int32_t status = -1;
  double widths[4] = {};
  EXPECT_EQ(binding.CrackWidths(checked, false, status, widths, dists), 1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(widths[2], 51.69, 0.05);
  EXPECT_GT(widths[0], 20.0);

  TMKappaLine lines[2];
  const TBarDistribution both[4] = {
      {}, {}, {BindingBars(0.010f, 0.2f, 0.030f)}, {BindingBars(0.012f, 0.15f, 0.031f)}};
  ASSERT_EQ(binding.MKappa(checked, false, both, lines), 0);
  for (const TMKappaLine& line : lines) {
    ASSERT_GE(line.size(), 6u);
    for (size_t i = 2; i < line.size(); i += 2) {
      EXPECT_GE(line[i], line[i - 2]) << i;
      EXPECT_GE(line[i + 1], line[i - 1]) << i;
    }
  }
}

TEST(RdPlateBindingDeathTest, WithoutTheBasicsLibraryTheInitialisationIsRefused) {
  // In a process of its own: the loader of the other folder must not be
  // the one already loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int32_t code = 0;
        std::string message;
        {
          TRcplateBinding binding;
          code = binding.Prepare(kBindingWithoutBasics, message);
          if (binding.Ready()) code = -1;
        }
        // Past the test program's own end-of-run checks.
        std::_Exit(code == 10005 && message == "RCPLATE.DLL" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "Unable to load:QXBET318.DLL");
}

}  // namespace
