// The column check driver: the interaction surface of a section against hand
// calculations, reading the calculator's output (extremes, curves, shown and
// current levels, damaged files), containment in the level band, the row
// check and the panels, and the private exchange folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnExchange.h"
#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/ColumnInputBuilder.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/VBEuro.h"
#include "design/rccolumn/tests/ColumnCheckFixture.h"
#include "foundation/geometry/PolygonGeom.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "loads/data/DesignCodeTable.h"
#include "model/stores/DBErrorList.h"
#include "sections/tests/SectionFixture.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A synthetic surface: levels at the given N (N), each a circle of the given
// radius (N·mm) over D directions about the origin.
std::string CircleSurface(const std::vector<std::pair<double, double>>& levels, int32_t D = 72) {
  TColumnCalcOutput out;
  for (const auto& [N, r] : levels) {
    TColumnLevel level;
    level.N = N;
    for (int32_t k = 0; k < D; ++k) {
      const double a = 360.0 * k / D;
      level.Points.push_back({a, r * std::cos(a * M_PI / 180), r * std::sin(a * M_PI / 180)});
    }
    out.Levels.push_back(std::move(level));
  }
  return ColumnOutputText(out);
}

// ---- Hand calculations --------------------------------------------------------

// 400 x 400 mm, 4 bars of 25 mm at 50 mm from the faces (centres at +-150 mm).
// As = 4 x pi x 25² / 4 = 1963.50 mm², one face 981.75 mm²; gross concrete
// area Ac = 160 000 mm² (the strips integrate the whole outline; the bars do
// not displace concrete). Bending about the section's y axis: d = 350 mm,
// d' = 50 mm, lever arm of each bar face to the centroid 150 mm.
struct THandCase {
  const char* name;
  uint8_t code;
  colfix::TConcreteValues concrete;
  colfix::TSteelValues steel;
  double compression;  // kN, pure compression
  double tension;      // kN, pure tension
  double Nbal, Mbal;   // kN, kNm: balanced point (compression N as a positive number)
  double Mpure;        // kNm: pure bending
};

const THandCase kHandCases[] = {
    // Eurocode, parabola-rectangle, fcd = 20 N/mm², fyd = 434.78 N/mm²,
    // Es = 200 000 N/mm², eps_yd = 2.1739 per mille, eps_cu2 = 3.5 per mille.
    // Pure compression at eps_c2 = 2 per mille: fcd x Ac = 20 x 160 000
    //   = 3 200 000 N; the steel at 2 per mille: 200 000 x 0.002 = 400 N/mm²
    //   x 1963.50 = 785 398 N; together 3 985.40 kN.
    // Pure tension: As x fyd = 1963.50 x 434.78 = 853 694 N = 853.69 kN.
    // Balanced: x = 3.5 / (3.5 + 2.1739) x 350 = 215.90 mm;
    //   C = 0.8095 x 20 x 400 x 215.90 = 1 398 171 N; top bars at
    //   3.5 x 165.90 / 215.90 = 2.689 per mille > eps_yd: both faces at fyd
    //   and their forces cancel; N = 1 398.17 kN compression;
    //   M = C x (200 - 0.416 x 215.90) + 2 x 981.75 x 434.78 x 150
    //     = 1 398 171 x 110.185 + 128 054 028 = 282.11 kNm.
    // Pure bending: 0.8095 x 20 x 400 x + 981.75 x 200 000 x 0.0035 (x - 50) / x
    //   = 981.75 x 434.78 gives 6476 x² + 260 418 x - 34 361 255 = 0,
    //   x = 55.462 mm (bottom bars at 3.5 x 294.54 / 55.46 = 18.6 per mille
    //   < eps_ud = 45 per mille; top bars at 0.345 per mille, 68.93 N/mm²);
    //   M = 6476 x 55.462 x (200 - 0.416 x 55.462) + 981.75 x 68.93 x 150
    //     + 981.75 x 434.78 x 150 = 137.73 kNm.
    {"Eurocode", 2, colfix::EurocodeConcrete(), colfix::EurocodeSteel(), 3985.40, 853.69, 1398.17, 282.11,
     137.73},
    // Hungarian rectangle law: fc = 14 N/mm² from 0.7 to 3.5 per mille (block
    // depth 0.8 x), fy = 350 N/mm², eps_y = 1.75 per mille; the uniform
    // compression plane is at 3.5 per mille, where the bars have yielded.
    // Pure compression: 14 x 160 000 + 1963.50 x 350 = 2 927.22 kN.
    // Pure tension: 1963.50 x 350 = 687.22 kN.
    // Balanced: x = 3.5 / (3.5 + 1.75) x 350 = 233.33 mm; C = 14 x 400 x
    //   0.8 x 233.33 = 1 045 333 N; top bars 2.75 per mille: yielded, the
    //   faces cancel; N = 1 045.33 kN; M = C x (200 - 0.4 x 233.33)
    //   + 1963.50 x 350 x 150 = 111.50 + 103.08 = 214.59 kNm.
    // Pure bending: 4480 x + 981.75 x 700 (x - 50) / x = 981.75 x 350:
    //   4480 x² + 343 612.5 x - 34 361 250 = 0, x = 57.257 mm (the top bars lie
    //   below the block, at 0.444 per mille, 88.72 N/mm²);
    //   M = 4480 x 57.257 x (200 - 0.4 x 57.257) + 981.75 x 88.72 x 150
    //     + 981.75 x 350 x 150 = 110.03 kNm.
    {"Hungarian", 0, colfix::HungarianConcrete(), colfix::HungarianSteel(), 2927.22, 687.22, 1045.33, 214.59,
     110.03},
};

class ColumnDriverHand : public ::testing::TestWithParam<THandCase> {
 protected:
  ShippedTexts texts;
};

TEST_P(ColumnDriverHand, SurfaceMeetsTheClosedFormPoints) {
  const THandCase& c = GetParam();
  colfix::TColumnModel m(c.code);
  m.sections.AddRectangle(0, true, 0.4, 0.4);
  m.Column(m.AddConcrete(c.concrete), m.AddSteel(c.steel), colfix::CornerBars(0.15f, 25));
  TEUCinoutdrw drv;
  drv.Prepare(&m.db, &m.sections, &m.columns, c.code, 1);
  ASSERT_TRUE(drv.Run()) << drv.Error();
  ASSERT_TRUE(drv.OutputRead()) << drv.Error();
  const int32_t L = drv.LevelCount();
  ASSERT_GT(L, 10);
  EXPECT_EQ(drv.DirectionCount(), 72);
  // The direction dump is left holding the last direction's 202 planes.
  const std::string dump = ReadFile(drv.DumpPath());
  EXPECT_EQ(dump.substr(0, 3 + 23), "fi=" + ColumnWideReal(355.0));
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 203);

  // Level 0 is pure compression, the last level pure tension, the same
  // point in every direction.
  EXPECT_NEAR(-drv.LevelN(0), c.compression, 0.01 * c.compression);
  EXPECT_NEAR(drv.LevelN(L - 1), c.tension, 0.01 * c.tension);
  EXPECT_DOUBLE_EQ(drv.Nmin(), drv.LevelN(0));
  EXPECT_DOUBLE_EQ(drv.Nmax(), drv.LevelN(L - 1));

  // The capacities within 1 %: 0.99 of the moment is inside, 1.01 outside;
  // by the square's symmetry in both axes and both senses.
  struct TPoint {
    double N, M;
  };
  for (const TPoint p : {TPoint{-c.Nbal, c.Mbal}, TPoint{0, c.Mpure}}) {
    for (const double s : {1.0, -1.0}) {
      SCOPED_TRACE(testing::Message() << c.name << " N " << p.N << " M " << s * p.M);
      EXPECT_TRUE(drv.IsInside(p.N, s * 0.99 * p.M, 0));
      EXPECT_FALSE(drv.IsInside(p.N, s * 1.01 * p.M, 0));
      EXPECT_TRUE(drv.IsInside(p.N, 0, s * 0.99 * p.M));
      EXPECT_FALSE(drv.IsInside(p.N, 0, s * 1.01 * p.M));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Laws, ColumnDriverHand, ::testing::ValuesIn(kHandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A circle of 400 mm with 8 bars: at every level the contour is nearly a
// circle, and rows just inside and outside it in any direction get their
// verdicts.
TEST(ColumnDriver, CircleGivesOneContourInEveryDirection) {
  ShippedTexts texts;
  colfix::TColumnModel m(2);
  m.sections.AddCircle(0, false, 0, true, 0.4);
  m.Column(m.AddConcrete(colfix::EurocodeConcrete()), m.AddSteel(colfix::EurocodeSteel()),
           colfix::RingBars(8, 0.15f, 20));
  std::vector<double> fractions;
  TEUCinoutdrw drv([&](double f) { fractions.push_back(f); });
  drv.Prepare(&m.db, &m.sections, &m.columns, 2, 1);
  ASSERT_TRUE(drv.Run());
  ASSERT_TRUE(drv.OutputRead()) << drv.Error();
  // Progress: the calculator's 72 directions up to 1, then the reading's levels.
  ASSERT_GE(fractions.size(), size_t(72 + drv.LevelCount()));
  EXPECT_DOUBLE_EQ(fractions[71], 1.0);
  for (const double f : fractions) EXPECT_TRUE(f >= 0 && f <= 1) << f;
  const int32_t D = drv.DirectionCount();
  ASSERT_EQ(D, 72);
  // Every level holds one point per direction; away from the tips of the
  // surface (where the contours shrink to a point) each is round within 5 %
  // (8 bars and a 45-sided outline make it slightly polygonal).
  std::vector<double> rmin(size_t(drv.LevelCount()), 1e300), rmax(size_t(drv.LevelCount()), 0);
  double largest = 0;
  for (int32_t l = 1; l <= drv.LevelCount(); ++l) {
    ASSERT_EQ(drv.Surface()[size_t(l - 1)].Points.size(), size_t(D));
    for (int32_t d = 1; d <= D; ++d) {
      double My, Mz, N;
      drv.GetLevelPoint(d, l, My, Mz, N);
      const double r = std::hypot(My, Mz);
      rmin[size_t(l - 1)] = std::min(rmin[size_t(l - 1)], r);
      rmax[size_t(l - 1)] = std::max(rmax[size_t(l - 1)], r);
    }
    largest = std::max(largest, rmax[size_t(l - 1)]);
  }
  int32_t checked = 0;
  for (size_t l = 0; l < rmax.size(); ++l) {
    if (rmax[l] < 0.25 * largest) continue;
    EXPECT_LT(rmax[l] - rmin[l], 0.05 * rmax[l]) << "level " << l;
    ++checked;
  }
  EXPECT_GT(checked, drv.LevelCount() / 2);
  // Rows at 0.99 and 1.01 of the contour, halfway between two directions.
  const int32_t l = drv.LevelCount() / 2;
  for (int32_t d = 1; d <= D; d += 7) {
    double My1, Mz1, N, My2, Mz2;
    drv.GetLevelPoint(d, l, My1, Mz1, N);
    drv.GetLevelPoint(d % D + 1, l, My2, Mz2, N);
    const double My = (My1 + My2) / 2, Mz = (Mz1 + Mz2) / 2;
    EXPECT_TRUE(drv.IsInside(N, 0.99 * My, 0.99 * Mz)) << d;
    EXPECT_FALSE(drv.IsInside(N, 1.01 * My, 1.01 * Mz)) << d;
  }
}

// The surface read back from the files is the calculator's own, converted:
// N / 1000, My = Sy / 10^6, Mz = -Sx / 10^6 (the wide reals keep 15 digits).
TEST(ColumnDriver, FilesCarryTheCalculatedSurfaceWhole) {
  ShippedTexts texts;
  colfix::TColumnModel m(2);
  m.sections.AddRectangle(0, true, 0.4, 0.6);
  m.Column(m.AddConcrete(colfix::EurocodeConcrete()), m.AddSteel(colfix::EurocodeSteel()),
           {{-0.25f, -0.15f, 25}, {0.25f, -0.15f, 20}, {0.1f, 0.15f, 16}});
  TColumnCalcInput in;
  ASSERT_TRUE(BuildColumnInput(m.db, m.sections, m.columns, 1, 2, in));
  TVBEuro calc;
  TColumnCalcOutput direct;
  calc.Run(in, direct);
  TEUCinoutdrw drv;
  drv.Prepare(&m.db, &m.sections, &m.columns, 2, 1);
  ASSERT_TRUE(drv.Run());
  ASSERT_TRUE(drv.OutputRead()) << drv.Error();
  ASSERT_EQ(size_t(drv.LevelCount()), direct.Levels.size());
  auto near = [](double a, double b, double scale) { return std::abs(a - b) <= 1e-12 * scale; };
  const double nScale = std::abs(direct.Levels.front().N) / 1000, mScale = drv.MyMax() - drv.MyMin();
  for (size_t l = 0; l < direct.Levels.size(); ++l) {
    const TColumnLevel& d = direct.Levels[l];
    const TSzeletRec& r = drv.Surface()[l];
    ASSERT_TRUE(near(r.N, d.N / 1000, nScale)) << l;
    ASSERT_EQ(r.Points.size(), d.Points.size());
    for (size_t k = 0; k < d.Points.size(); ++k) {
      ASSERT_DOUBLE_EQ(r.Points[k].Angle, d.Points[k].Angle);
      ASSERT_TRUE(near(r.Points[k].My, d.Points[k].Sy / 1e6, mScale)) << l << " " << k;
      ASSERT_TRUE(near(r.Points[k].Mz, -d.Points[k].Sx / 1e6, mScale)) << l << " " << k;
    }
  }
}

// ---- Reading the output -----------------------------------------------------------

class ColumnDriverRead : public ::testing::Test {
 protected:
  TEUCinoutdrw drv;
};

TEST_F(ColumnDriverRead, NoLevelsLeaveNoSurface) {
  EXPECT_FALSE(drv.ReadOutputText("0\r\n"));
  EXPECT_EQ(drv.LevelCount(), 0);
  EXPECT_TRUE(drv.Surface().empty());
  EXPECT_FALSE(drv.OutputRead());
  EXPECT_FALSE(drv.IsInside(0, 0, 0));
}

TEST_F(ColumnDriverRead, ExtremesLabelPointsAndCurves) {
  // Levels -3000, -2000, 0 and 500 kN; radii 50, 200, 150 kNm and 0.
  ASSERT_TRUE(drv.ReadOutputText(CircleSurface({{-3e6, 5e7}, {-2e6, 2e8}, {0, 1.5e8}, {5e5, 0}})));
  EXPECT_EQ(drv.LevelCount(), 4);
  EXPECT_EQ(drv.DirectionCount(), 72);
  EXPECT_DOUBLE_EQ(drv.Nmin(), -3000);
  EXPECT_DOUBLE_EQ(drv.Nmax(), 500);
  EXPECT_NEAR(drv.MyMax(), 200, 1e-9);
  EXPECT_NEAR(drv.MyMin(), -200, 1e-9);
  EXPECT_NEAR(drv.MzMax(), 200, 1e-9);
  EXPECT_NEAR(drv.MzMin(), -200, 1e-9);
  // Mz is the negated third field: the point of 90 degrees has Sx = r, so Mz = -r.
  double My, Mz, N;
  drv.GetLevelPoint(19, 2, My, Mz, N);
  EXPECT_NEAR(My, 0, 1e-9);
  EXPECT_NEAR(Mz, -200, 1e-9);
  EXPECT_DOUBLE_EQ(N, -2000);
  // Label points where the extremes were first reached (level 2).
  EXPECT_EQ(drv.LabelPoint(lpMyMax).N, -2000);
  EXPECT_NEAR(drv.LabelPoint(lpMyMax).My, 200, 1e-9);
  EXPECT_NEAR(drv.LabelPoint(lpMzMin).Mz, -200, 1e-9);
  // Mean points of the most compressive and the most tensile level.
  EXPECT_EQ(drv.LabelPoint(lpCompressive).N, -3000);
  EXPECT_NEAR(drv.LabelPoint(lpCompressive).My, 0, 1e-9);
  EXPECT_EQ(drv.LabelPoint(lpTensile).N, 500);
  // Eccentricities |e| = r / |N|: largest at N = 0? N = 0 gives none; at
  // -2000 kN: 200 / 2000 = 0.1 m.
  EXPECT_NEAR(drv.EzMax(), 0.1, 1e-12);
  EXPECT_NEAR(drv.EyMin(), -0.1, 1e-12);
  // Curves: up the levels with direction 0, down with 180 (N-My); 90 and
  // 270 for N-Mz.
  const TNMmetszetLista& ny = drv.CurveNMy();
  ASSERT_EQ(ny.size(), 8u);
  EXPECT_DOUBLE_EQ(ny[1].N, -2000);
  EXPECT_NEAR(ny[1].M, 200, 1e-9);
  EXPECT_DOUBLE_EQ(ny[6].N, -2000);
  EXPECT_NEAR(ny[6].M, -200, 1e-9);
  const TNMmetszetLista& nz = drv.CurveNMz();
  EXPECT_NEAR(nz[2].M, -150, 1e-9);
  EXPECT_NEAR(nz[5].M, 150, 1e-9);
}

// With the units the program sets up at start-up the file's N and N·mm come
// in as kN and kNm, as without them.
TEST_F(ColumnDriverRead, ProgramUnitsConvertTheFile) {
  const bool ownUnits = !GetQuantityObject(30);
  TUnitSystem saved = CurrentUnits;
  if (ownUnits) {
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
  }
  const bool read = drv.ReadOutputText(CircleSurface({{-3e6, 5e7}, {-2e6, 2e8}, {5e5, 0}}));
  if (ownUnits) {
    FreeQuantityObjects();
    CurrentUnits = saved;
  }
  ASSERT_TRUE(read);
  EXPECT_NEAR(drv.LevelN(0), -3000, 1e-9);
  EXPECT_NEAR(drv.MyMax(), 200, 1e-9);
}

TEST_F(ColumnDriverRead, CommaDecimalSeparatorIsRead) {
  const std::string text =
      "2\r\n-1.00000000000000E+0006 2\r\n   0,0   5.00000000000000E+0007  0.00000000000000E+0000\r\n"
      " 180,0  -5.00000000000000E+0007  0.00000000000000E+0000\r\n 1.00000000000000E+0005 2\r\n"
      "   0,0   0.00000000000000E+0000  0.00000000000000E+0000\r\n"
      " 180,0   0.00000000000000E+0000  0.00000000000000E+0000\r\n";
  ASSERT_TRUE(drv.ReadOutputText(text)) << drv.Error();
  EXPECT_DOUBLE_EQ(drv.Surface()[0].Points[1].Angle, 180.0);
  EXPECT_DOUBLE_EQ(drv.LevelN(0), -1000);
}

// A damaged file is refused with its name and line, and keeps no half surface.
TEST_F(ColumnDriverRead, DamagedOutputIsRefusedWhole) {
  drv.AddPanel();
  ASSERT_TRUE(drv.ReadOutputText(CircleSurface({{-2e6, 1e8}, {0, 1e8}, {1e6, 0}})));
  const std::string good = CircleSurface({{-2e6, 1.5e7}, {0, 1.5e7}, {1e6, 0}}, 4);
  struct TDamage {
    const char* name;
    std::string text;
  };
  std::string nan = good;
  nan.replace(nan.find("E+0007"), 6, "E+99999");
  const TDamage cases[] = {
      {"count beyond the lines", "5\r\n" + good.substr(good.find('\n') + 1)},
      {"negative count", "-3\r\n"},
      {"huge count", "2147483647\r\n"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"not finite", nan},
      {"letters", "3\r\nabc 4\r\n"},
  };
  for (const TDamage& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(drv.ReadOutputText(c.text, "/tmp/x/euc_out.tmp"));
    EXPECT_NE(drv.Error().find("euc_out.tmp"), std::string::npos) << drv.Error();
    EXPECT_EQ(drv.LevelCount(), 0);
    EXPECT_TRUE(drv.Surface().empty());
    EXPECT_TRUE(drv.CurveNMy().empty());
    EXPECT_FALSE(drv.OutputRead());
    EXPECT_TRUE(drv.GetShownLevels(0).empty());
    EXPECT_FALSE(drv.IsInside(-1000, 0, 0));
  }
}

TEST_F(ColumnDriverRead, EccentricityAt315DegreesIsPoint63) {
  ASSERT_TRUE(drv.ReadOutputText(CircleSurface({{-2e6, 1e8}, {-1e6, 2e8}, {1e6, 0}})));
  double ey, ez, N, ey2, ez2, N2;
  drv.GetEccentricityAtAngle(2, ey, ez, N, 315);
  drv.GetEccentricityPoint(64, 2, ey2, ez2, N2);  // 1-based direction 64 = point 63
  EXPECT_DOUBLE_EQ(ey, ey2);
  EXPECT_DOUBLE_EQ(ez, ez2);
  // 315 degrees: Sy = r cos 315, Sx = r sin 315; My = Sy, Mz = -Sx;
  // ez = My / N = 200 x 0.7071 / -1000, ey = -Mz / N = Sx / N.
  EXPECT_NEAR(ez, 200 * std::cos(M_PI / 4) / -1000, 1e-9);
  EXPECT_NEAR(ey, -200 * std::sin(M_PI / 4) / -1000, 1e-9);
  // Outside the levels, or an angle that rounds to direction 72: zeros.
  drv.GetEccentricityAtAngle(9, ey, ez, N, 315);
  EXPECT_EQ(N, 0);
  drv.GetEccentricityAtAngle(2, ey, ez, N, 359);
  EXPECT_EQ(N, 0);
  // Before a read: zeros.
  TEUCinoutdrw empty;
  empty.GetEccentricityAtAngle(1, ey, ez, N, 0);
  EXPECT_EQ(N, 0);
}

// 101 levels: levels 0, 10, 20, ... with a negative N are shown in every
// panel; the level whose N is exactly 0 becomes every panel's current level.
TEST_F(ColumnDriverRead, ShownAndCurrentLevels) {
  const int32_t a = drv.AddPanel(), b = drv.AddPanel();
  drv.SetCurrentLevel(a, 5);
  drv.SetCurrentLevel(b, 7);
  std::vector<std::pair<double, double>> levels;
  for (int32_t i = 0; i <= 100; ++i) levels.push_back({(i - 60) * 1000.0, 1e7});
  ASSERT_TRUE(drv.ReadOutputText(CircleSurface(levels, 8)));
  for (const int32_t p : {a, b}) {
    ASSERT_EQ(drv.GetShownLevels(p).size(), 101u);
    for (int32_t i = 0; i <= 100; ++i)
      EXPECT_EQ(drv.GetLevelShown(p, i), i % 10 == 0 && i < 60) << "panel " << p << " level " << i;
    EXPECT_EQ(drv.GetCurrentLevel(p), 61);
  }
  // Without a level of N = 0 the current level stays; fewer than 10 levels
  // show every compressed level.
  drv.SetCurrentLevel(a, 3);
  ASSERT_TRUE(drv.ReadOutputText(CircleSurface({{-3e6, 1e7}, {-1e6, 1e7}, {1e6, 0}}, 8)));
  EXPECT_EQ(drv.GetCurrentLevel(a), 3);
  EXPECT_EQ(drv.GetShownLevels(a), (std::vector<uint8_t>{1, 1, 0}));
}

// ---- Containment ----------------------------------------------------------------

class ColumnDriverInside : public ::testing::Test {
 protected:
  void SetUp() override {
    // Levels -3000, -2000, -1000 and 500 kN with radii 100, 200, 150 and 0 kNm.
    ASSERT_TRUE(drv.ReadOutputText(CircleSurface({{-3e6, 1e8}, {-2e6, 2e8}, {-1e6, 1.5e8}, {5e5, 0}})));
  }
  TEUCinoutdrw drv;
};

TEST_F(ColumnDriverInside, Cases) {
  // The contour of a band is interpolated: at -2500 kN the radius is 150 kNm
  // (between the 72-gon's edge and its vertices).
  const double edge = 150 * std::cos(M_PI / 72);  // the 72-gon's inner radius at 150
  struct TCase {
    const char* name;
    double N, My, Mz;
    bool inside;
  };
  const TCase cases[] = {
      {"N at Nmin: the contour of levels 0-1", -3000, 99, 0, true},
      {"N at Nmin, beyond level 0's radius", -3000, 101, 0, false},
      {"below Nmin", -3000.001, 0, 0, false},
      {"above Nmax", 500.001, 0, 0, false},
      {"My beyond My max", -2000, 200.0001, 0, false},
      {"Mz beyond Mz min", -2000, 0, -200.0001, false},
      {"interpolated band, inside", -2500, 149.9, 0, true},
      {"interpolated band, outside", -2500, 150.1, 0, false},
      {"on a vertex of the interpolated contour", -2500, 150, 0, true},
      {"on an edge midpoint", -2500, edge * std::cos(M_PI / 72), edge * std::sin(M_PI / 72), true},
      {"just outside an edge midpoint", -2500, (edge + 1e-3) * std::cos(M_PI / 72),
       (edge + 1e-3) * std::sin(M_PI / 72), false},
      {"on level N, vertex", -1000, 0, 150, true},
      {"upper band, inside (radius 50)", 0, 30, 30, true},
      {"upper band, outside", 0, 40, 40, false},
  };
  for (const TCase& c : cases) EXPECT_EQ(drv.IsInside(c.N, c.My, c.Mz), c.inside) << c.name;
}

// The band is found by halves; the answers are those of a scan of every band
// with the geometry library's polygon test.
TEST_F(ColumnDriverInside, SameAnswersAsTheLinearScanWithThePolygonTest) {
  auto reference = [&](double N, double My, double Mz) {
    if (N < drv.Nmin() || N > drv.Nmax() || My < drv.MyMin() || My > drv.MyMax() || Mz < drv.MzMin() ||
        Mz > drv.MzMax())
      return false;
    for (int32_t i = 0; i + 1 < drv.LevelCount(); ++i) {
      const TSzeletRec& a = drv.Surface()[size_t(i)];
      const TSzeletRec& b = drv.Surface()[size_t(i + 1)];
      if (!(a.N <= N && N <= b.N)) continue;
      const double t = (N - a.N) / (b.N - a.N);
      TVector3A poly;
      for (size_t k = 0; k < a.Points.size(); ++k)
        poly.push_back({a.Points[k].My + (b.Points[k].My - a.Points[k].My) * t,
                        a.Points[k].Mz + (b.Points[k].Mz - a.Points[k].Mz) * t, 0});
      poly.push_back(poly.front());
      return IsPointInOrOnPolygonXY(poly, int32_t(poly.size()) - 1, {My, Mz, 0}, 1e-5);
    }
    return false;
  };
  std::mt19937 gen(115);
  std::uniform_real_distribution<double> n(-3100, 600), m(-220, 220);
  int32_t inside = 0;
  for (int32_t k = 0; k < 20000; ++k) {
    const double N = n(gen), My = m(gen), Mz = m(gen);
    const bool got = drv.IsInside(N, My, Mz);
    ASSERT_EQ(got, reference(N, My, Mz)) << N << " " << My << " " << Mz;
    inside += got;
  }
  EXPECT_GT(inside, 1000);  // both answers were exercised
}

TEST_F(ColumnDriverInside, LevelBands) {
  struct TCase {
    int32_t level;
    float N;
    bool in;
  };
  const TCase cases[] = {
      {-1, -2000, false}, {4, 0, false},      // outside the levels
      {0, -2500, true},   {0, -2000, true},   {0, -1999, false},  // first: up to N(1)
      {1, -3000, true},   {1, -1000, true},   {1, -999, false},   {1, -3001, false},
      {3, -1000, true},   {3, 400, true},     {3, -1001, false},  // last: from N(2)
  };
  for (const TCase& c : cases) EXPECT_EQ(drv.IsInLevelBand(c.level, c.N), c.in) << c.level << " " << c.N;
  TEUCinoutdrw one;
  ASSERT_TRUE(one.ReadOutputText(CircleSurface({{-1e6, 0}})));
  EXPECT_FALSE(one.IsInLevelBand(0, -1000));  // a single level has no band
}

// Levels that do not rise (a hand-made file) are scanned band by band.
TEST(ColumnDriver, LevelsOutOfOrderAreScanned) {
  TEUCinoutdrw drv;
  ASSERT_TRUE(drv.ReadOutputText(CircleSurface({{-1e6, 1e8}, {-3e6, 1e8}, {-2e6, 1e8}, {1e6, 0}})));
  EXPECT_TRUE(drv.IsInside(-2500, 50, 0));   // band 1-2: radius 100
  // Band 2-3 holds -1500 kN: t = 500 / 3000, radius 100 x 5 / 6 = 83.3.
  EXPECT_TRUE(drv.IsInside(-1500, 80, 0));
  EXPECT_FALSE(drv.IsInside(-1500, 90, 0));
}

// ---- Design-force rows -------------------------------------------------------------

TEST(ColumnDriver, RowVerdictsGoToTheirBytes) {
  // Eurocode: five points per variant; with zero code values they all lie at
  // (N, My f, Mz f) for variant 1, (N, 0, 0) for variant 2 and (N, My a,
  // Mz a) for variant 3.
  colfix::TColumnModel m(2);
  TEUCinoutdrw drv;
  drv.Prepare(&m.db, nullptr, nullptr, 2, 1);
  ASSERT_TRUE(drv.ReadOutputText(CircleSurface({{-3e6, 1e8}, {-2e6, 2e8}, {-1e6, 1.5e8}, {5e5, 0}})));
  struct TCase {
    float N, Mya, Myf, Mza, Mzf;
    uint8_t r1, r2, r3;
  };
  const TCase cases[] = {
      {-2000, 150, 10, 0, 0, 1, 1, 1},   // all inside
      {-2000, 150, 250, 0, 0, 0, 1, 1},  // end f outside: variant 1
      {-2000, 250, 10, 0, 0, 1, 1, 0},   // end a outside: variant 3
      {-2000, 10, 10, 0, 199, 1, 1, 1},
      {-4000, 0, 0, 0, 0, 0, 0, 0},      // beyond pure compression
  };
  for (const TCase& c : cases) {
    TColumnCheckPart part{};
    part.N = c.N;
    part.Mya = c.Mya;
    part.Myf = c.Myf;
    part.Mza = c.Mza;
    part.Mzf = c.Mzf;
    part.Result1 = part.Result2 = part.Result3 = 7;
    EXPECT_TRUE(drv.CheckForceRow(part));
    EXPECT_EQ(part.Result1, c.r1) << c.N << " " << c.Mya << " " << c.Myf;
    EXPECT_EQ(part.Result2, c.r2);
    EXPECT_EQ(part.Result3, c.r3);
  }
}

// ---- Panels ---------------------------------------------------------------------------

TEST(ColumnDriver, PanelEntries) {
  TEUCinoutdrw drv;
  EXPECT_EQ(drv.PanelCount(), 0);
  // A missing panel answers the defaults, and its setters do nothing.
  EXPECT_TRUE(drv.GetShowBars(3));
  EXPECT_FALSE(drv.GetShowForceNLabels(3));
  EXPECT_EQ(drv.GetCurrentLevel(3), 1);
  EXPECT_TRUE(drv.GetShownLevels(3).empty());
  drv.SetShowBars(3, false);
  EXPECT_TRUE(drv.GetShowBars(3));

  ASSERT_TRUE(drv.ReadOutputText(CircleSurface({{-3e6, 1e8}, {-2e6, 2e8}, {5e5, 0}})));
  const int32_t a = drv.AddPanel();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(drv.GetShownLevels(a), (std::vector<uint8_t>{0, 0, 0}));  // a new panel shows none
  EXPECT_TRUE(drv.GetShowLevelLabels(a));
  EXPECT_TRUE(drv.GetShowForceSymbols(a));
  EXPECT_TRUE(drv.GetShowBarLabels(a));
  EXPECT_TRUE(drv.GetShowCornerPoints(a));
  EXPECT_FALSE(drv.GetShowForceNLabels(a));
  EXPECT_EQ(drv.GetListTop(a), 0);

  drv.SetLevelShown(a, 1, true);
  drv.SetShowBars(a, false);
  drv.SetShowForceNLabels(a, true);
  drv.SetListTop(a, 2);
  drv.SetCurrentLevel(a, 3);
  const int32_t b = drv.AddPanel();
  drv.CopyPanel(a, b);
  EXPECT_EQ(drv.GetShownLevels(b), (std::vector<uint8_t>{0, 1, 0}));
  EXPECT_FALSE(drv.GetShowBars(b));
  EXPECT_TRUE(drv.GetShowForceNLabels(b));
  EXPECT_EQ(drv.GetListTop(b), 2);
  EXPECT_EQ(drv.GetCurrentLevel(b), 3);
  drv.CopyPanel(a, 5);  // a missing target: nothing
  EXPECT_EQ(drv.PanelCount(), 2);

  // A new check starts every entry afresh; the entries stay.
  drv.Prepare(nullptr, nullptr, nullptr, 2, 1);
  EXPECT_EQ(drv.PanelCount(), 2);
  EXPECT_TRUE(drv.GetShowBars(b));
  EXPECT_TRUE(drv.GetShownLevels(b).empty());
  EXPECT_EQ(drv.LevelCount(), 0);
}

// ---- The exchange folder --------------------------------------------------------------

TEST(ColumnDriver, ExchangeFolderIsPrivateAndGoesWithTheDriver) {
  std::string folder;
  {
    TEUCinoutdrw a, b;
    folder = a.Folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(a.Folder(), b.Folder());  // no two drivers share a file
    const auto status = std::filesystem::symlink_status(folder);
    EXPECT_EQ(status.type(), std::filesystem::file_type::directory);
    EXPECT_EQ(status.permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    EXPECT_EQ(a.InputPath(), folder + "euc_in.tmp");
    EXPECT_EQ(a.OutputPath(), folder + "euc_out.tmp");
    std::ofstream(a.OutputPath()) << "0\r\n";
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder)));
}

TEST(ColumnDriver, InputIsNeverWrittenThroughALink) {
  ShippedTexts texts;
  colfix::TColumnModel m(2);
  m.sections.AddRectangle(0, true, 0.4, 0.4);
  m.Column(m.AddConcrete(colfix::EurocodeConcrete()), m.AddSteel(colfix::EurocodeSteel()),
           colfix::CornerBars(0.15f, 25));
  TEUCinoutdrw drv;
  const std::string victim = drv.Folder() + "victim";
  std::ofstream(victim) << "keep";
  std::filesystem::create_symlink(victim, drv.InputPath());
  drv.Prepare(&m.db, &m.sections, &m.columns, 2, 1);
  ASSERT_TRUE(drv.WriteInput());
  EXPECT_EQ(ReadFile(victim), "keep");
  EXPECT_EQ(std::filesystem::symlink_status(drv.InputPath()).type(), std::filesystem::file_type::regular);
}

// An input the calculator refuses (a concrete that takes no compression: the
// Romanian working-condition factor 0) is written, but gives no surface and a
// message for the caller in the error list.
TEST(ColumnDriver, RefusedCalculationLeavesAMessageAndNoSurface) {
  ShippedTexts texts;
  colfix::TColumnModel m(1);
  m.sections.AddRectangle(0, true, 0.4, 0.4);
  colfix::TConcreteValues c = colfix::HungarianConcrete();
  c.standard = MaterialCodeNumber(1);
  colfix::TSteelValues st = colfix::HungarianSteel();
  st.standard = MaterialCodeNumber(1);
  m.Column(m.AddConcrete(c), m.AddSteel(st), colfix::CornerBars(0.15f, 25));
  TColumnParamBlock p{};
  m.columns.GetParams(1, p);
  p.ConcreteFactor = 0;
  m.columns.SetParams(1, p);
  TEUCinoutdrw drv;
  drv.Prepare(&m.db, &m.sections, &m.columns, 1, 1);
  EXPECT_TRUE(drv.Run());  // the input was written
  EXPECT_FALSE(drv.OutputRead());
  EXPECT_EQ(drv.LevelCount(), 0);
  EXPECT_FALSE(drv.Error().empty());
  ASSERT_EQ(m.db.Errors().Count(), 1);
  TErrorRec r;
  m.db.Errors().GetError(1, r);
  EXPECT_EQ(r.Text, drv.Error());
  EXPECT_FALSE(drv.IsInside(-100, 0, 0));
}

// A calculation that fails keeps the error for the caller and no surface.
TEST(ColumnDriver, DamagedOutputFileAfterARunReachesTheCaller) {
  TEUCinoutdrw drv;
  std::ofstream(drv.OutputPath(), std::ios::binary) << "3\r\n-1.0E+0006 72\r\n";
  EXPECT_FALSE(drv.ReadOutput());
  EXPECT_NE(drv.Error().find("euc_out.tmp"), std::string::npos) << drv.Error();
  EXPECT_EQ(drv.LevelCount(), 0);
}

}  // namespace
