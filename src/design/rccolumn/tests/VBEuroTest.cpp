// The interaction calculator: its level spacing, its closed-form points
// (pure compression, pure tension), the symmetry of a square section, the
// scaling of compression steel in mode 1, inputs beyond the old fixed
// capacities, the refusals, and the same output on any number of threads
// and through the files as in memory.
#include "design/rccolumn/VBEuro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <thread>

#include "design/rccolumn/ColumnExchangeError.h"
#include "design/rccolumn/ColumnTexts.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "solver/WorkerPool.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(VBEuro, LevelSpacingByHand) {
  // l = |Nmin| / 100, e = Trunc(log10 l), r = 10^e, t = l / r; dN by t; then
  // i1 = Trunc(Nmin / dN), +1 when 0.999 Nmin > i1 dN; i2 = Trunc(Nmax / dN),
  // -1 when 0.999 Nmax < i2 dN.
  const struct {
    double Nmin, Nmax, dN;
    int64_t i1, i2;
  } cases[] = {
      // l = 35000, r = 1e4, t = 3.5 -> 5r; -3.5e6 / 5e4 = -70, 0.999 Nmin = -3496500 > -3.5e6 -> -69;
      // 1e6 / 5e4 = 20, 999000 < 1e6 -> 19.
      {-3.5e6, 1e6, 50000, -69, 19},
      // l = 15000, t = 1.5 -> 2r = 20000; -75 -> -74; 1e6 / 2e4 = 50 -> 49.
      {-1.5e6, 1e6, 20000, -74, 49},
      // l = 22000, t = 2.2 -> 2.5r = 25000; -88 -> -87; Nmax 0 -> 0, 0 < 0 is false -> 0.
      {-2.2e6, 0, 25000, -87, 0},
      // l = 8000, r = 1000, t = 8 -> 10r = 10000; -80 -> -79; 12345 / 1e4 -> 1, 12332.7 >= 1e4 -> 1.
      {-8e5, 12345, 10000, -79, 1},
      // l = 2000, t = 2 (not below 2) -> 2.5r = 2500; -80 -> -79;
      // 2513274.1 / 2500 = 1005.3 -> 1005, 2510760.8 < 2512500 -> 1004.
      {-2e5, 2513274.1229, 2500, -79, 1004},
      // l = 0.5: log10 = -0.30 -> 0, r = 1, t = 0.5 -> 2; -25 -> -24.
      {-50, 0, 2, -24, 0},
  };
  for (const auto& c : cases) {
    const TColumnLevelBounds b = ColumnLevelBounds(c.Nmin, c.Nmax);
    EXPECT_DOUBLE_EQ(b.dN, c.dN) << c.Nmin;
    EXPECT_EQ(b.i1, c.i1) << c.Nmin;
    EXPECT_EQ(b.i2, c.i2) << c.Nmin;
  }
  EXPECT_THROW(ColumnLevelBounds(0, 1e6), EColumnExchangeError);
  EXPECT_THROW(ColumnLevelBounds(-std::numeric_limits<double>::infinity(), 0), EColumnExchangeError);
}

// 400 x 400 mm about its centre, four Φ25 at 50 mm from the faces; parabola-
// rectangle concrete fcd = 17 N/mm² (eps 2 and 3.5 ‰), steel 435 N/mm² with
// E = 200000 (epsy = 0.002175), ultimate 10 ‰.
TColumnCalcInput SquareColumn() {
  TColumnCalcInput in;
  in.Contour = {{-200, -200}, {200, -200}, {200, 200}, {-200, 200}};
  for (const auto& [x, y] : {std::pair{-150.0, -150.0}, {150.0, -150.0}, {150.0, 150.0}, {-150.0, 150.0}})
    in.Bars.push_back({25, x, y, 2});
  in.SweepMode = 2;
  in.ConcreteLaw = kConcreteParabola;
  in.fc = -17;
  in.eps1 = -0.002;
  in.epsu = -0.0035;
  in.SteelLaw = kSteelElasticPlastic;
  in.fy = 435;
  in.epsy = 0.002175;
  in.ft = 435;
  in.epsus = 0.01;
  return in;
}

TEST(VBEuro, SquareColumnClosedFormPoints) {
  TVBEuro calc;
  TColumnCalcOutput out;
  calc.Run(SquareColumn(), out);
  // Ac = 400 x 400 = 160000 mm²; As = 4 x π x 12.5² = 1963.495 mm².
  EXPECT_NEAR(calc.Ac(), 160000, 1e-6);
  EXPECT_NEAR(calc.Asc(), 1963.4954, 1e-4);
  EXPECT_NEAR(calc.Ast(), 1963.4954, 1e-4);
  // Level 0, the uniform strain 4/7 x 3.5 ‰ = 2 ‰: concrete at fcd,
  // 17 x 160000 = 2720000 N; steel 2 ‰ x 200000 = 400 N/mm², 785398.2 N.
  ASSERT_GE(out.Levels.size(), 3u);
  EXPECT_NEAR(out.Levels.front().N, -3505398.2, 0.5);
  EXPECT_NEAR(calc.Nmin(), -3505398.2, 0.5);
  // Pure tension: every bar at 435 N/mm²: 1963.495 x 435 = 854120.5 N, no moment.
  EXPECT_NEAR(out.Levels.back().N, 854120.5, 0.5);
  EXPECT_NEAR(out.Levels.back().Points[7].Sy, 0, 1e-3);
  // |Nmin| / 100 = 35054: step 50000, i1 = Trunc(-70.1) = -70, and
  // 0.999 x Nmin = -3501893 is not above -3500000: -70 stays;
  // 854120.5 / 50000 -> 17, 853266 >= 850000: 17 stays.
  EXPECT_EQ(calc.Bounds().dN, 50000);
  EXPECT_EQ(calc.Bounds().i1, -70);
  EXPECT_EQ(calc.Bounds().i2, 17);
  ASSERT_EQ(out.Levels.size(), size_t(17 + 70 + 3));
  EXPECT_EQ(out.Levels[1].N, -70 * 50000.0);
  EXPECT_EQ(out.Levels[70 + 1].N, 0.0);
  for (const TColumnLevel& level : out.Levels) ASSERT_EQ(level.Points.size(), 72u);
  EXPECT_EQ(out.Levels[1].Points[1].Angle, 5.0);
  EXPECT_EQ(out.Levels[1].Points[71].Angle, 355.0);
}

TEST(VBEuro, SquareColumnIsSymmetric) {
  TVBEuro calc;
  TColumnCalcOutput out;
  calc.Run(SquareColumn(), out);
  double scale = 0;
  for (const TColumnLevel& level : out.Levels) scale = std::max(scale, std::fabs(level.Points[0].Sy));
  ASSERT_GT(scale, 1e8);  // about 2e8 N·mm near the balanced point
  // Direction 0 bends about the section's x axis only; direction 90° (index
  // 18) is the same section turned a quarter.
  for (size_t l = 1; l + 1 < out.Levels.size(); ++l) {
    const TColumnLevel& level = out.Levels[l];
    EXPECT_NEAR(level.Points[0].Sx, 0, 1e-9 * scale) << l;
    EXPECT_NEAR(std::fabs(level.Points[18].Sx), std::fabs(level.Points[0].Sy), 1e-9 * scale) << l;
    // At 180° the top fibre may be lifted by a ten-thousandth of a strip
    // (the lift that keeps strip lines off the corners), at 0° not.
    EXPECT_NEAR(std::fabs(level.Points[36].Sy), std::fabs(level.Points[0].Sy), 1e-5 * scale) << l;
  }
  // The first and the last level hold one point in every direction.
  for (const TColumnLevel* level : {&out.Levels.front(), &out.Levels.back()})
    for (const TColumnContourPoint& p : level->Points) {
      EXPECT_EQ(p.Sy, level->Points[0].Sy);
      EXPECT_EQ(p.Sx, level->Points[0].Sx);
    }
}

TEST(VBEuro, ModeOneScalesCompressionSteelToTheConcrete) {
  // 100 x 100 mm, rectangle law fc = -10: Nc = -100000 N. Four Φ40 at ft =
  // 500: 4 x π x 20² x 500 = 2513274 N, beyond the concrete, so in mode 1
  // the steel counts as much as the concrete: Nmin = 2 Nc = -200000 N.
  TColumnCalcInput in;
  in.Contour = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  for (const auto& [x, y] : {std::pair{20.0, 20.0}, {80.0, 20.0}, {80.0, 80.0}, {20.0, 80.0}})
    in.Bars.push_back({40, x, y, 2});
  in.SweepMode = 1;
  in.ConcreteLaw = kConcreteRectangle;
  in.fc = -10;
  in.eps1 = -0.002;
  in.epsu = -0.0035;
  in.fy = in.ft = 500;
  in.epsy = 0.0025;
  in.epsus = 0.01;
  TVBEuro calc;
  calc.KeepDumps = true;
  TColumnCalcOutput out;
  calc.Run(in, out);
  EXPECT_NEAR(calc.Nmin(), -200000, 1e-6);
  // Plane 0 has every fibre at epsu: concrete -100000 N and the bars scaled
  // by 100000 / 2513274 to exactly -100000 N.
  EXPECT_NEAR(out.Levels.front().N, -200000, 1e-6);
  // Nmax = 2513274.1 N, step 2500 (see LevelSpacingByHand): i1 = -79, i2 =
  // 1004, so 1086 levels, far more than 301.
  EXPECT_EQ(calc.Bounds().i1, -79);
  EXPECT_EQ(calc.Bounds().i2, 1004);
  ASSERT_EQ(out.Levels.size(), 1086u);
  EXPECT_NEAR(out.Levels.back().N, 2513274.1229, 1e-3);
  // No plane has the compressed bars carry more than the compressed
  // concrete: N never falls below 2 Nc. The strips of directions 0° and 90°
  // cover the square exactly; the others' strips give its area to about
  // 1e-4.
  for (size_t a = 0; a < calc.Dumps().size(); ++a)
    for (const TColumnPlaneSums& p : calc.Dumps()[a].Planes)
      ASSERT_GE(p.N, a % 18 == 0 ? -200000 - 1e-6 : -200000 * (1 + 1e-4)) << a;
  for (const TColumnLevel& level : out.Levels)
    for (const TColumnContourPoint& p : level.Points) ASSERT_TRUE(std::isfinite(p.Sy) && std::isfinite(p.Sx));
}

TColumnCalcInput Outline(std::vector<TColumnCalcPoint> contour, TColumnCalcBar bar) {
  TColumnCalcInput in = SquareColumn();
  in.Contour = std::move(contour);
  in.Bars = {bar};
  return in;
}

TEST(VBEuro, StripAreasOfGapsAndCombs) {
  // Two 100 x 100 squares 200 mm apart, written as an outline and a second
  // polygon after a repeat of the first point: the strip lines of the gap
  // meet only the joining edge, there and back, and add nothing.
  // Ac = 2 x 10000 mm².
  const TColumnCalcInput gap = Outline({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {0, 0},
                                        {0, 300}, {100, 300}, {100, 400}, {0, 400}, {0, 300}},
                                       {20, 50, 50, 2});
  // A comb: a 1000 x 120 back with twenty teeth of 20 x 180 (the back's
  // edge on a strip boundary: 100 strips of 3 mm); a strip line through the
  // teeth meets 40 edges. Ac = 120000 + 20 x 3600 = 192000 mm².
  std::vector<TColumnCalcPoint> comb = {{0, 0}, {1000, 0}, {1000, 120}};
  for (int i = 19; i >= 0; --i) {
    const double x0 = 15 + 50.0 * i, x1 = x0 + 20;
    comb.insert(comb.end(), {{x1, 120}, {x1, 300}, {x0, 300}, {x0, 120}});
  }
  comb.push_back({0, 120});
  const struct {
    const char* name;
    TColumnCalcInput in;
    double area;
  } cases[] = {{"gap", gap, 20000}, {"comb", Outline(comb, {20, 500, 50, 2}), 192000}};
  for (const auto& c : cases) {
    TVBEuro calc;
    TColumnCalcOutput out;
    calc.Run(c.in, out);
    EXPECT_NEAR(calc.Ac(), c.area, 1e-6 * c.area) << c.name;
    // Pure compression: 17 N/mm² on the concrete plus the bar.
    EXPECT_NEAR(out.Levels.front().N, -17 * c.area - 400 * kPi * 100, 1e-6 * 17 * c.area) << c.name;
  }
}

TEST(VBEuro, InputsBeyondTheOldCapacitiesAreSizedFromTheInput) {
  TColumnCalcInput in = SquareColumn();
  in.Directions = 400;  // more than 360
  in.Strips = 300;      // more than 201
  in.Steps = 160;       // 322 planes, more than 301
  in.ConcreteLaw = kConcreteTable;
  for (int i = 0; i <= 120; ++i) {  // parabola-rectangle by 121 points
    const double e = -0.0035 + 0.0035 * i / 120;
    const double r = 1 - e / -0.002;
    in.ConcreteTable.push_back({e <= -0.002 ? -17 : -17 * (1 - r * r), e});
  }
  in.SteelLaw = kSteelTable;
  for (int i = 0; i <= 150; ++i) {  // elastic-plastic by 151 points
    const double e = -0.01 + 0.02 * i / 150;
    in.SteelTable.push_back({std::clamp(e * 200000, -435.0, 435.0), e});
  }
  TVBEuro calc;
  TColumnCalcOutput out;
  calc.Run(in, out);
  // The first level by hand: the uniform 2 ‰ falls between the table's
  // points 51 (-2.0125 ‰, -17) and 52 (-1.98333 ‰, -17 x (1 - 0.0083333²) =
  // -16.998819) at 0.428571 of the way: -16.999494 N/mm² x 160000 =
  // -2719919.0 N; steel point 60 is -2 ‰ itself: -400 x 1963.495 =
  // -785398.2 N; together -3505317.2 N.
  EXPECT_NEAR(out.Levels.front().N, -3505317.2, 0.5);
  for (const TColumnLevel& level : out.Levels) {
    ASSERT_EQ(level.Points.size(), 400u);
    for (const TColumnContourPoint& p : level.Points) ASSERT_TRUE(std::isfinite(p.Sy) && std::isfinite(p.Sx));
  }
}

TEST(VBEuro, UnusableSectionsAreRefused) {
  TProgramTextsOpen texts;
  TColumnCalcInput noBar = SquareColumn();
  noBar.Bars.clear();
  const TColumnCalcInput line = Outline({{0, 0}, {100, 0}, {200, 0}}, {20, 50, 0, 2});
  TColumnCalcInput noCompression = SquareColumn();
  noCompression.ConcreteLaw = kConcreteTable;
  noCompression.ConcreteTable = {{0, -0.0035}, {0, 0}};
  for (TColumnCalcBar& b : noCompression.Bars) b.k = 1;
  // 1 mm² of concrete at 1 N/mm² against a Φ1000 bar in tension only:
  // step 0.02 N up to 3.9e8 N, some 2e10 levels.
  TColumnCalcInput tooManyLevels = Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1000, 0.5, 0.5, 1});
  tooManyLevels.fc = -1;
  // The same against a bar of 100 km: 3.9e18 N in steps of 0.02 N, beyond
  // any whole number a level could be counted in.
  TColumnCalcInput beyondCounting = tooManyLevels;
  beyondCounting.Bars[0].d = 1e8;
  TColumnCalcInput tooMuchWork = SquareColumn();
  tooMuchWork.Directions = kColumnMaxDirections;
  tooMuchWork.Strips = kColumnMaxStrips;
  tooMuchWork.Steps = kColumnMaxSteps;
  const TColumnCalcInput barAbove = Outline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {20, 50, 500, 2});
  const struct {
    const char* name;
    const TColumnCalcInput* in;
    int32_t textId;
  } cases[] = {{"no bar", &noBar, kTextColumnNoBar},
               {"outline on a line", &line, kTextColumnNoArea},
               {"no compression", &noCompression, kTextColumnNoCompression},
               {"too many levels", &tooManyLevels, kTextColumnTooManyLevels},
               {"levels beyond counting", &beyondCounting, kTextColumnTooManyLevels},
               {"too much work", &tooMuchWork, kTextColumnTooMuchWork},
               {"bar above the section", &barAbove, kTextColumnNoBarBelowTop}};
  for (const auto& c : cases) {
    TVBEuro calc;
    TColumnCalcOutput out;
    out.Levels.resize(1);
    try {
      calc.Run(*c.in, out);
      ADD_FAILURE() << c.name;
    } catch (const EColumnExchangeError& e) {
      const std::string reason = ProgramText(c.textId);
      ASSERT_FALSE(reason.empty());
      EXPECT_EQ(std::string(e.what()).rfind(reason.substr(0, reason.find('%')), 0), 0u) << c.name << ": " << e.what();
    }
    EXPECT_TRUE(out.Levels.empty()) << c.name;
  }
}

TEST(VBEuro, ProgressAfterEveryDirectionOnTheCallingThread) {
  TColumnCalcInput in = SquareColumn();
  in.Directions = 12;
  TMyVBEuro calc;
  std::vector<double> fractions;
  bool elsewhere = false;
  const std::thread::id caller = std::this_thread::get_id();
  calc.OnProgress = [&](double f) {
    fractions.push_back(f);
    elsewhere |= std::this_thread::get_id() != caller;
  };
  TColumnCalcOutput out;
  calc.Run(in, out);
  ASSERT_EQ(fractions.size(), 12u);
  for (size_t a = 0; a < 12; ++a) EXPECT_DOUBLE_EQ(fractions[a], double(a + 1) / 12);
  EXPECT_FALSE(elsewhere);
}

// Restores the solver's thread settings.
struct TThreadsGuard {
  int32_t count = solver::ForcedThreadCount;
  bool sharing = solver::ForcedSharing;
  ~TThreadsGuard() {
    solver::ForcedThreadCount = count;
    solver::ForcedSharing = sharing;
  }
};

TEST(VBEuro, OutputIsTheSameOnAnyNumberOfThreads) {
  TThreadsGuard guard;
  TColumnCalcInput in = SquareColumn();
  in.Bars.push_back({16, 0, -150, 2});  // no symmetry to hide an exchanged direction
  std::string texts[3];
  const int32_t threads[3] = {1, 3, 8};
  for (int i = 0; i < 3; ++i) {
    solver::ForcedThreadCount = threads[i];
    solver::ForcedSharing = threads[i] > 1;
    TVBEuro calc;
    TColumnCalcOutput out;
    calc.Run(in, out);
    texts[i] = ColumnOutputText(out);
  }
  EXPECT_EQ(texts[1], texts[0]);
  EXPECT_EQ(texts[2], texts[0]);
}

TEST(VBEuro, FileRunWritesWhatTheMemoryRunComputes) {
  ScratchFolder folder;
  const std::string input = folder.File("euc_in.tmp"), dump = folder.File("euc_tmp.tmp"),
                    output = folder.File("euc_out.tmp");
  const TColumnCalcInput in = SquareColumn();
  WriteColumnExchangeFile(input, ColumnInputText(in));
  TMyVBEuro calc(input, dump, output);
  calc.Run();
  TVBEuro memory;
  TColumnCalcOutput out;
  memory.Run(in, out);
  EXPECT_EQ(folder.Read("euc_out.tmp"), ColumnOutputText(out));
  EXPECT_EQ(ColumnOutputText(ReadColumnOutput(output)), folder.Read("euc_out.tmp"));
  // The dump holds the last direction: 355°, planes 0 .. 201.
  const std::string last = folder.Read("euc_tmp.tmp");
  EXPECT_EQ(last.rfind("fi= 3.55000000000000E+0002\r\n", 0), 0u);
  EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1 + 202);
}

TEST(VBEuro, RefusedFileLeavesNoOutput) {
  TProgramTextsOpen texts;
  ScratchFolder folder;
  const std::string input = folder.File("euc_in.tmp"), output = folder.File("euc_out.tmp");
  folder.Write("euc_out.tmp", "1\r\n 1.0E+0000 0\r\n");  // an earlier run's
  folder.Write("euc_in.tmp", "4\r\n0 0\r\n400 0\r\n400 400\r\n0 400\r\n0\r\n");
  TVBEuro calc(input, std::string(), output);
  try {
    calc.Run();
    ADD_FAILURE();
  } catch (const EColumnExchangeError& e) {
    EXPECT_EQ(e.Line, 6);
    EXPECT_EQ(std::string(e.what()).rfind(input + ", line 6: ", 0), 0u) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(output));
}

// Breaking the run off from the progress (the progress dialog's Cancel)
// leaves neither an output file nor a half surface.
TEST(VBEuro, AbortFromTheProgressLeavesNoOutput) {
  ScratchFolder folder;
  const std::string input = folder.File("euc_in.tmp"), output = folder.File("euc_out.tmp");
  WriteColumnExchangeFile(input, ColumnInputText(SquareColumn()));
  TMyVBEuro calc(input, folder.File("euc_tmp.tmp"), output);
  int calls = 0;
  calc.OnProgress = [&](double fraction) {
    ++calls;
    if (fraction >= 0.5) throw EAbort("broken off");
  };
  EXPECT_THROW(calc.Run(), EAbort);
  EXPECT_EQ(calls, 36);
  EXPECT_FALSE(std::filesystem::exists(output));
  TColumnCalcOutput out;
  calls = 0;
  EXPECT_THROW(calc.Run(SquareColumn(), out), EAbort);
  EXPECT_TRUE(out.Levels.empty());
}

}  // namespace
