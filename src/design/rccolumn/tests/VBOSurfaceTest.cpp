// The three-dimensional interaction surface of a result panel: the scene
// mapping, the directions the meridians use (also for direction counts that
// are not a multiple of 12), the quads between shown levels (none without
// results or with one level), the wireframe, the axes with their arrow
// heads and the force-row points with their symbol and label records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnExchange.h"
#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/SwapVRIge.h"
#include "design/rccolumn/VBOSurface.h"
#include "loads/data/DBSzabvanyObj.h"

namespace {

// A surface of the given levels (N in kN), each with n directions whose
// moments (kNm) are My = r cos a, Mz = r sin a with r = 10 + level index;
// written as the calculator writes it (N, N·mm, the second sum negated).
std::string VsSurfaceText(const std::vector<double>& levelsN, int32_t n) {
  TColumnCalcOutput out;
  for (size_t i = 0; i < levelsN.size(); ++i) {
    TColumnLevel l;
    l.N = levelsN[i] * 1e3;
    const double r = 10.0 + double(i);
    for (int32_t k = 0; k < n; ++k) {
      const double a = 360.0 * k / n, rad = a * M_PI / 180;
      l.Points.push_back({a, r * std::cos(rad) * 1e6, -r * std::sin(rad) * 1e6});
    }
    out.Levels.push_back(std::move(l));
  }
  return ColumnOutputText(out);
}

// A driver with the surface read and one panel entry showing `shown`.
struct TVsFixture {
  TVsFixture(const std::vector<double>& levelsN, int32_t n, const std::vector<int32_t>& shown) {
    EXPECT_TRUE(Driver.ReadOutputText(VsSurfaceText(levelsN, n))) << Driver.Error();
    View = Driver.AddPanel();
    for (int32_t l : shown) Driver.SetLevelShown(View, l, true);
    Source.Driver = &Driver;
    Source.View = View;
    Source.ResultsValid = true;
  }
  TEUCinoutdrw Driver;
  int32_t View = -1;
  TVBOSurfaceSource Source;
};

void VsExpectPoint(const TVector3& p, double x, double y, double z, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-6) << what;
  EXPECT_NEAR(p.y, y, 1e-6) << what;
  EXPECT_NEAR(p.z, z, 1e-6) << what;
}

// A design code whose every check gives the row's two ends as its points.
class TVsEndsCode : public TDBSzabvanyObj {
 public:
  explicit TVsEndsCode(int32_t last = 1) : TDBSzabvanyObj(nullptr, 5) { lastColumnPoint_ = last; }
  void ColumnCheckForces(const TColumnForceRec& f, int32_t, float list[27]) const override {
    std::fill(list, list + 27, 0.0f);
    const float p[6] = {f.N, f.M1a, f.M1b, f.N, f.M2a, f.M2b};
    std::copy(p, p + 6, list);
  }
};

TColumnForceRow VsRow(int32_t element, float N, float Mya, float Mza, float Myf, float Mzf, uint8_t r1, uint8_t r2,
                    uint8_t r3) {
  TColumnForceRow r;
  std::memset(&r, 0, sizeof r);
  r.Element = element;
  r.Check.N = N;
  r.Check.Mya = Mya;
  r.Check.Mza = Mza;
  r.Check.Myf = Myf;
  r.Check.Mzf = Mzf;
  r.Check.Result1 = r1;
  r.Check.Result2 = r2;
  r.Check.Result3 = r3;
  return r;
}

}  // namespace

TEST(VBOSurface, ScenePointTakesTheMomentsTenTimesAndNDownwards) {
  // x = 10 H1 Mz = 10 * 2 * 3 = 60; y = 10 H1 My = 10 * 2 * 5 = 100;
  // z = -V1 N = -0.5 * (-400) = 200.
  VsExpectPoint(VBOScenePoint(-400, 5, 3, 2, 0.5), 60, 100, 200, "scene point");
}

TEST(VBOSurface, MeridianDirections) {
  struct Case {
    int32_t n;
    std::vector<int32_t> dirs;
  } cases[] = {
      // 72 div 12 = 6: 1, 7, ..., 67 (12 meridians; 13 points with the repeat).
      {72, {1, 7, 13, 19, 25, 31, 37, 43, 49, 55, 61, 67}},
      // 30 div 12 = 2: the last used is 29, the largest 1 + 2i not above 30.
      {30, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29}},
      // 25 div 12 = 2: 1 + 2i up to 25 itself.
      {25, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25}},
      // Fewer than 12 directions: n div 12 is 0; every direction is used.
      {4, {1, 2, 3, 4}},
      {0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(VBOMeridianDirections(c.n), c.dirs) << "n = " << c.n;
}

TEST(VBOSurface, QuadCounts) {
  struct Case {
    const char* what;
    int32_t n;
    std::vector<int32_t> shown;
    bool valid;
    int32_t quads;
  } cases[] = {
      // (c - 1)(m - 1) with m = n div d + 1 points a level.
      {"three levels, 72 directions: 2 x 12", 72, {0, 2, 4}, true, 24},
      {"all five levels, 30 directions: 4 x 15", 30, {0, 1, 2, 3, 4}, true, 60},
      {"one level gives no quads", 72, {2}, true, 0},
      {"no level shown", 72, {}, true, 0},
      {"no quads without valid results", 72, {0, 1, 2, 3, 4}, false, 0},
  };
  for (const Case& c : cases) {
    TVsFixture f({-400, -300, -200, -100, 0}, c.n, c.shown);
    f.Source.ResultsValid = c.valid;
    TVBOSurfaceQuads quads(3);  // emptied by the build
    EXPECT_EQ(VBOBuildSurfaceQuads(f.Source, quads), c.quads) << c.what;
    EXPECT_EQ(int32_t(quads.size()), c.quads) << c.what;
  }
}

TEST(VBOSurface, QuadVerticesRunAlongTheLowerLevelThenBackAlongTheUpper) {
  // Four directions at 0, 90, 180, 270 degrees; level 0 (N = -400 kN) has
  // r = 10 kNm, level 1 (N = -300) r = 11. H1 = 1, V1 = 0.1.
  TVsFixture f({-400, -300}, 4, {0, 1});
  f.Source.V1 = 0.1;
  TVBOSurfaceQuads quads;
  ASSERT_EQ(VBOBuildSurfaceQuads(f.Source, quads), 4);
  // Quad 1: level 0 dir 1 (My 10, Mz 0) -> (0, 100, 40); level 0 dir 2
  // (My 0, Mz 10) -> (100, 0, 40); level 1 dir 2 -> (110, 0, 30); level 1 dir 1
  // -> (0, 110, 30).
  VsExpectPoint(quads[0].V[0], 0, 100, 40, "quad 1 corner 1");
  VsExpectPoint(quads[0].V[1], 100, 0, 40, "quad 1 corner 2");
  VsExpectPoint(quads[0].V[2], 110, 0, 30, "quad 1 corner 3");
  VsExpectPoint(quads[0].V[3], 0, 110, 30, "quad 1 corner 4");
  // The last quad closes on direction 1: level 0 dir 4 (My 0, Mz -10) to dir 1.
  VsExpectPoint(quads[3].V[0], -100, 0, 40, "last quad corner 1");
  VsExpectPoint(quads[3].V[1], 0, 100, 40, "last quad closes on direction 1");
}

TEST(VBOSurface, WireframeContoursCloseAndMeridiansRunThroughTheShownLevels) {
  // 30 directions, levels 1 and 3 shown: two contours of 31 points, then 15
  // meridians (directions 1, 3, ..., 29) of 2 points each.
  TVsFixture f({-400, -300, -200, -100}, 30, {1, 3});
  f.Source.ResultsValid = false;  // the wireframe does not wait for results
  TVBOPolylines lines;
  VBOBuildWireframe(f.Source, lines);
  ASSERT_EQ(lines.Count(), 2 + 15);
  EXPECT_EQ(lines.Length(0), 31);
  EXPECT_EQ(lines.Length(1), 31);
  EXPECT_EQ(lines.Line(0)[0], lines.Line(0)[30]) << "the contour closes on direction 1";
  for (int32_t i = 2; i < lines.Count(); ++i) EXPECT_EQ(lines.Length(i), 2) << "meridian " << i;
  // The last meridian is direction 29 (336 degrees) of level 1 (r = 11,
  // N = -300): My = 11 cos 336, Mz = 11 sin 336.
  const double a = 336 * M_PI / 180;
  VsExpectPoint(lines.Line(16)[0], 10 * 11 * std::sin(a), 10 * 11 * std::cos(a), 300, "last meridian");

  // One shown level: its contour and meridians of a single point.
  TVsFixture one({-400, -300}, 72, {0});
  VBOBuildWireframe(one.Source, lines);
  ASSERT_EQ(lines.Count(), 1 + 12);
  EXPECT_EQ(lines.Length(0), 73);
}

TEST(VBOSurface, AxesReachBeyondTheBoxWithAnArrowAtThePositiveEnd) {
  // Box (-3, -2, -50) .. (4, 5, 10): e = 0.1 * max(3, 2, 50, 4, 5, 10) = 5.
  const TVBOSceneAxes axes = VBOBuildSceneAxes({-3, -2, -50}, {4, 5, 10});
  EXPECT_DOUBLE_EQ(axes.E, 5);
  VsExpectPoint(axes.Axis[0].From, -8, 0, 0, "x from");
  VsExpectPoint(axes.Axis[0].To, 9, 0, 0, "x to");
  VsExpectPoint(axes.Axis[1].From, 0, -7, 0, "y from");
  VsExpectPoint(axes.Axis[2].To, 0, 0, 15, "z to");
  VsExpectPoint(axes.Axis[2].ArrowFrom, 0, 0, 5, "z arrow from max - e");
  // The x arrow runs from -1 to 9 (L = 10): its tip at 9, its base at
  // 9 - L/4 = 6.5, the corners L/16 = 0.625 off the axis, two across y and
  // two across z, each opposite another.
  const TVBOArrowHead& h = axes.Axis[0].Head;
  VsExpectPoint(h.Tip, 9, 0, 0, "tip");
  int32_t acrossY = 0, acrossZ = 0;
  for (const TVector3& c : h.Base) {
    EXPECT_NEAR(c.x, 6.5, 1e-12);
    EXPECT_NEAR(std::hypot(c.y, c.z), 0.625, 1e-12);
    acrossY += std::abs(std::abs(c.y) - 0.625) < 1e-12;
    acrossZ += std::abs(std::abs(c.z) - 0.625) < 1e-12;
  }
  EXPECT_EQ(acrossY, 2);
  EXPECT_EQ(acrossZ, 2);
  VsExpectPoint({h.Base[0].x, h.Base[0].y + h.Base[2].y, h.Base[0].z + h.Base[2].z}, 6.5, 0, 0, "corners 1, 3 opposite");

  // An empty box (no results): everything at the origin, nothing undefined.
  const TVBOSceneAxes none = VBOBuildSceneAxes({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(none.E, 0);
  for (const TVector3& c : none.Axis[1].Head.Base) EXPECT_TRUE(std::isfinite(c.x + c.y + c.z));
}

TEST(VBOSurface, ForceRowsGiveSymbolsAndLabels) {
  TVsFixture f({-400, -300}, 72, {0, 1});
  TSwapVRIge rows;
  // Element 1: N = -350, ends (My, Mz) = (20, 5) and (-10, 2); variant 1
  // holds, 2 fails, 3 holds. A separator, then a row whose text is empty.
  rows.Add(VsRow(1, -350, 20, 5, -10, 2, 1, 0, 1), "LC1");
  rows.Add(VsRow(kRowSeparator, 0, 0, 0, 0, 0, 0, 0, 0), "");
  rows.Add(VsRow(2, -100, 1, 1, 1, 1, 0, 0, 0), "LC2");
  TVsEndsCode code;
  f.Source.Rows = &rows;
  f.Source.Code = &code;
  f.Source.ForceText = [](double N) { return N == -100 ? std::string() : std::to_string(int(N)); };
  f.Driver.SetShowForceSymbols(f.View, true);
  f.Driver.SetShowForceNLabels(f.View, true);

  TVBOForcePoints out;
  VBOBuildForcePoints(f.Source, out);
  // Two rows of three checks of two points each.
  ASSERT_EQ(out.Checks.size(), 6u);
  EXPECT_EQ(out.Symbols.size(), 12u);
  EXPECT_EQ(out.Checks[0].Verdict, 1);
  EXPECT_EQ(out.Checks[1].Verdict, 0);
  EXPECT_EQ(out.Checks[2].Verdict, 1);
  // End a of the first row: x = 10 * 5 = 50, y = 10 * 20 = 200, z = 350;
  // end f: (20, -100, 350).
  VsExpectPoint(out.Points[0], 50, 200, 350, "end a");
  VsExpectPoint(out.Points[1], 20, -100, 350, "end f");
  EXPECT_EQ(out.Symbols[3].Verdict, 0) << "the second check's points fail";
  // Labels: one per check of the first row only (the last row's text is empty).
  ASSERT_EQ(out.Labels.size(), 3u);
  EXPECT_EQ(out.Labels[1].Text, "-350");
  EXPECT_EQ(out.Labels[1].Verdict, 0);
  VsExpectPoint(out.Labels[2].P, 50, 200, 350, "label at the first point");

  // Labels off: symbols only.
  f.Driver.SetShowForceNLabels(f.View, false);
  VBOBuildForcePoints(f.Source, out);
  EXPECT_EQ(out.Symbols.size(), 12u);
  EXPECT_TRUE(out.Labels.empty());
  // Force points off, or no valid results: nothing, the records emptied.
  f.Driver.SetShowForceSymbols(f.View, false);
  VBOBuildForcePoints(f.Source, out);
  EXPECT_TRUE(out.Symbols.empty());
  f.Driver.SetShowForceSymbols(f.View, true);
  f.Source.ResultsValid = false;
  VBOBuildForcePoints(f.Source, out);
  EXPECT_TRUE(out.Points.empty() && out.Symbols.empty() && out.Labels.empty());
}
