// Beam results along the bars: where the sections lie, the internal forces
// and displacements between the ends, and what a whole static run stores
// for beams and supports, held against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/BeamSectionDisplacements.h"
#include "analysis/BeamSectionForces.h"
#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "analysis/SzamFeld.h"
#include "analysis/SzamModel.h"
#include "analysis/WorkStores.h"
#include "analysis/tests/FrameModels.h"
#include "analysis/tests/ModelRunTest.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedField.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/LocalFrame.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/KvEredmFile.h"
#include "solver/IOFile.h"
#include "solver/tests/SolverTestSupport.h"

namespace {

// --- Section positions ---

TEST(BeamSectionPositionTest, AnInsertionKeepsTheListAscendingAndApart) {
  struct Case {
    const char* what;
    std::vector<float> before;
    double v;
    std::vector<float> after;
  };
  const Case cases[] = {
      {"in order", {0, 2}, 1, {0, 1, 2}},
      {"negative as 0, already there", {0, 2}, -3, {0, 2}},
      {"within the tolerance above", {0, 2}, 2.000005, {0, 2}},
      {"within the tolerance below", {0, 2}, 1.999995, {0, 2}},
      {"just outside the tolerance", {0, 2}, 2.0001, {0, 2, 2.0001f}},
      {"close to the one below its place", {0, 1, 2}, 1.000005, {0, 1, 2}},
      {"not a number as 0", {1}, std::nan(""), {0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<float> list = c.before;
    bool cut = false;
    TSzamElokObj::AddSectionPosition(list, cut, c.v);
    EXPECT_EQ(list, c.after) << c.what;
    EXPECT_FALSE(cut) << c.what;
  }
}

TEST(BeamSectionPositionTest, AFullListKeepsItsFirstPositionsAndSaysSo) {
  std::vector<float> list;
  bool cut = false;
  for (int i = 0; i < kMaxBeamSections + 5; ++i) TSzamElokObj::AddSectionPosition(list, cut, 100 - i);
  ASSERT_EQ(int32_t(list.size()), kMaxBeamSections);
  EXPECT_TRUE(cut);
  // The first 80 offered (100 down to 21), in ascending order.
  EXPECT_EQ(list.front(), 21.0f);
  EXPECT_EQ(list.back(), 100.0f);
  // A value already there is no overflow.
  cut = false;
  TSzamElokObj::AddSectionPosition(list, cut, 50);
  EXPECT_FALSE(cut);
}

// --- Forces between the ends ---

std::vector<TBeamPoint> BeamListOf(std::vector<double> positions, std::array<double, 6> first,
                                   std::array<double, 6> last) {
  auto work = BeamWorkingList(positions, first, last);
  BeamSectionsWithoutLoads(work, positions.back());
  return work;
}

TEST(BeamSectionForcesTest, WithoutLoadsForcesAreTheSecondEndsAndMomentsStraight) {
  const auto work = BeamListOf({0, 1, 4}, {1, 2, 3, 4, 10, -20}, {5, 6, 7, 8, 30, 20});
  ASSERT_EQ(work.size(), 5u);
  EXPECT_DOUBLE_EQ(work[1].x, 0.5);
  EXPECT_DOUBLE_EQ(work[3].x, 2.5);
  // The ends keep the solver's values.
  EXPECT_EQ(work[0].F, (std::array<double, 6>{1, 2, 3, 4, 10, -20}));
  EXPECT_EQ(work[4].F, (std::array<double, 6>{5, 6, 7, 8, 30, 20}));
  for (size_t i = 1; i < 4; ++i) {
    for (size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(work[i].F[k], work[4].F[k]);
    EXPECT_DOUBLE_EQ(work[i].F[4], 10 + work[i].x * 5);
    EXPECT_DOUBLE_EQ(work[i].F[5], -20 + work[i].x * 10);
  }
}

// A simply supported span of 4 under a point load P (local z) at 1: the
// moment under it is P a b / L, the shear jumps there, and a section just
// at the load counts as lying before it.
TEST(BeamSectionForcesTest, APointLoadGivesTheSimpleSpansMomentAndItsShearJump) {
  const double P = -8, L = 4, a = 1;
  // Internal end forces of that span: shear P a / L at the second end.
  auto work = BeamListOf({0, 1, 2, 4}, {0, 0, 0, 0, 0, 0}, {0, 0, P * a / L, 0, 0, 0});
  BeamPointLoadEffect(work, {0, 0, P, 0, 0, 0}, a, L, TBeamBed{});
  const TBeamPoint& under = work[2];
  ASSERT_DOUBLE_EQ(under.x, a);
  EXPECT_NEAR(std::fabs(under.F[4]), std::fabs(P) * a * (L - a) / L, 1e-12);
  EXPECT_DOUBLE_EQ(under.F[2], P * a / L + P);  // at the load: before it
  EXPECT_DOUBLE_EQ(work[3].F[2], P * a / L);    // beyond it
}

TEST(BeamSectionForcesTest, AUniformLoadGivesTheParabola) {
  const double q = 3, L = 6;
  std::vector<double> at;
  for (int i = 0; i <= 10; ++i) at.push_back(L * i / 10);
  auto work = BeamListOf(at, {0, 0, 0, 0, 0, 0}, {0, -q * L / 2, 0, 0, 0, 0});
  BeamSpanLoadEffect(work, {0, q, 0}, {0, q, 0}, 0, L, L, TBeamBed{});
  for (size_t i = 1; i + 1 < work.size(); ++i) {
    const double x = work[i].x;
    EXPECT_NEAR(std::fabs(work[i].F[5]), q * x * (L - x) / 2, 1e-9) << x;
    EXPECT_NEAR(work[i].F[1], -q * L / 2 + q * (L - x), 1e-9) << x;
  }
}

// What no load may turn into an invalid number: a bar whose last section
// lies at 0, a trapezoid whose ends cancel, loads on bedded directions.
TEST(BeamSectionForcesTest, DegenerateBarsAndLoadsGiveFiniteForces) {
  struct Case {
    const char* what;
    std::vector<double> at;
    std::array<double, 3> q1, q2;
    double x1, x2;
    TBeamBed bed;
  };
  const Case cases[] = {
      {"last section at 0", {0, 0, 0}, {1, 2, 3}, {1, 2, 3}, 0, 0, {}},
      {"q1 = -q2", {0, 1, 2, 3, 4}, {0, 5, -5}, {0, -5, 5}, 0, 4, {}},
      {"q1 = -q2 on a part", {0, 1, 2, 3, 4}, {0, 2, 2}, {0, -2, -2}, 1, 3, {}},
      {"empty stretch", {0, 1, 2}, {1, 1, 1}, {1, 1, 1}, 1, 1, {}},
      {"bedded", {0, 1, 2}, {1, 1, 1}, {1, 1, 1}, 0, 2, {1e3, 1e3, 1e3}},
  };
  for (const Case& c : cases) {
    auto work = BeamListOf(c.at, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 7, 8});
    BeamBedShears(work, c.bed);
    BeamSpanLoadEffect(work, c.q1, c.q2, c.x1, c.x2, c.at.back(), c.bed);
    BeamPointLoadEffect(work, {1, 1, 1, 1, 1, 1}, 0, c.at.back(), c.bed);
    for (const TBeamPoint& p : work)
      for (const double v : p.F) EXPECT_TRUE(std::isfinite(v)) << c.what;
  }
}

// A load whose ends cancel has no resultant but still turns the bar: on a
// simple span the moment is antisymmetric, q1 L^2 sqrt(3) / 108 at its
// peaks and 0 in the middle, like that of the solver's end forces.
TEST(BeamSectionForcesTest, ALoadWhoseEndsCancelStillBends) {
  const double q = 6, L = 4;
  std::vector<double> at;
  for (int i = 0; i <= 8; ++i) at.push_back(L * i / 8);
  // Simple span: the end shear is the couple q L / 6 over the span.
  auto work = BeamListOf(at, {0, 0, 0, 0, 0, 0}, {0, 0, -q * L / 6 + q * L / 6, 0, 0, 0});
  BeamSpanLoadEffect(work, {0, 0, q}, {0, 0, -q}, 0, L, L, TBeamBed{});
  EXPECT_NEAR(work[8].F[4], 0, 1e-12);  // the middle
  for (size_t i = 1; i + 1 < work.size(); ++i) {
    const double x = work[i].x, t = x / L;
    // Static moment of the antisymmetric load on a simple span.
    const double expected = q * L * L / 6 * t * (1 - t) * (1 - 2 * t);
    EXPECT_NEAR(std::fabs(work[i].F[4]), std::fabs(expected), 1e-9) << x;
  }
}

TEST(BeamSectionForcesTest, ABedInYTakesTheMeanShearAndNoLoadInY) {
  auto work = BeamWorkingList({0, 1, 2}, {0, 4, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0});
  const TBeamBed bed{0, 500, 0};
  BeamBedShears(work, bed);
  BeamSectionsWithoutLoads(work, 2);
  const auto before = work;
  BeamSpanLoadEffect(work, {0, 7, 0}, {0, 7, 0}, 0, 2, 2, bed);
  for (size_t i = 0; i < work.size(); ++i) {
    EXPECT_DOUBLE_EQ(work[i].F[1], 3);
    EXPECT_EQ(work[i].F, before[i].F);
  }
}

// --- Displacements between the ends ---

TEST(BeamSectionDisplacementsTest, CompliancesOfMissingStiffnessAreZero) {
  struct Case {
    double E, nu;
    std::array<double, 6> p;
  };
  for (const Case& c : {Case{0, 0.3, {1, 1, 1, 1, 1, 1}}, Case{2e8, 0.3, {0, 0, 0, 0, 0, 0}},
                        Case{2e8, -1, {1, 1, 1, 1, 1, 1}}}) {
    const auto s = BeamCompliances(c.E, c.nu, c.p);
    for (const double v : s) EXPECT_TRUE(std::isfinite(v)) << c.E << " " << c.nu;
  }
  EXPECT_DOUBLE_EQ(BeamCompliances(2, 0, {4, 0, 0, 0, 0, 0})[0], 1.0 / 8);
}

// Temperature, axial force and length change with a depth, stiffness or
// length of 0: numbers, never an invalid one.
TEST(BeamSectionDisplacementsTest, LoadStrainsOfDegenerateBarsAreFinite) {
  struct Case {
    const char* what;
    TBeamLoadTerms t;
    double sAxial, h, d, L;
  };
  const Case cases[] = {
      {"no depth, no load", {}, 1e-6, 0, 0, 2},
      {"no depth, temperature", {10, 30, 20, true, 0, 0}, 1e-6, 0, 0, 2},
      {"no stiffness", {0, 0, 0, false, 5, 0}, 0, 0.2, 0.1, 2},
      {"no length", {0, 0, 0, false, 0, 0.01}, 1e-6, 0.2, 0.1, 0},
  };
  for (const Case& c : cases) {
    TBeamDeformation d;
    BeamLoadStrains(c.t, 1.2e-5, c.sAxial, c.h, c.d, c.L, d);
    EXPECT_TRUE(std::isfinite(d.e) && std::isfinite(d.ky) && std::isfinite(d.kz)) << c.what;
  }
  // A difference across axis 'Y' bends in the x-y plane only.
  TBeamDeformation d;
  BeamLoadStrains({0, 20, 10, true, 0, 0}, 1e-5, 0, 0.5, 0.25, 2, d);
  EXPECT_DOUBLE_EQ(d.kz, 10 * 1e-5 / 0.5);
  EXPECT_DOUBLE_EQ(d.ky, 0);
  EXPECT_DOUBLE_EQ(d.e, 1e-5 * 15);
}

// A bar whose sections all lie at 0 has no length to turn its bending
// lines over: the displacements stay numbers, whatever its ends hold.
TEST(BeamSectionDisplacementsTest, ABarWithoutLengthGivesFiniteDisplacements) {
  for (const bool held : {false, true}) {
    auto work = BeamListOf({0, 0, 0}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6});
    TBeamDeformation d;
    d.s = BeamCompliances(2e8, 0.3, {0.01, 0, 0, 1e-5, 1e-5, 1e-5});
    d.FixedEnd.fill(held);
    d.dA = {1, 2, 3, 4, 5, 6};
    d.dB = {6, 5, 4, 3, 2, 1};
    d.Nonlinear = true;
    for (const auto& r : BeamSectionDisplacements(work, d))
      for (const double v : r) EXPECT_TRUE(std::isfinite(v)) << held;
  }
}

// A cantilever fixed at its start under a tip force: the tip deflection
// P L^3 / (3 E I) and rotation P L^2 / (2 E I), both from the integration
// alone (the end node is left free).
TEST(BeamSectionDisplacementsTest, ACantileverBendsAsTheBeamTheoryHasIt) {
  const double P = -2, L = 3, EI = 1000;
  std::vector<double> at;
  for (int i = 0; i <= 10; ++i) at.push_back(L * i / 10);
  // Internal forces: Vz = P all along, My = -P (L - x).
  auto work = BeamListOf(at, {0, 0, P, 0, -P * L, 0}, {0, 0, P, 0, 0, 0});
  TBeamDeformation d;
  d.s = BeamCompliances(1, 0, {0, 0, 0, 0, EI, EI});
  d.FixedStart.fill(true);
  const auto D = BeamSectionDisplacements(work, d);
  ASSERT_EQ(D.size(), at.size());
  EXPECT_NEAR(std::fabs(D.back()[2]), std::fabs(P) * L * L * L / (3 * EI), 1e-9);
  EXPECT_NEAR(std::fabs(D.back()[4]), std::fabs(P) * L * L / (2 * EI), 1e-9);
  // Bent the way the force pushes.
  EXPECT_GT(D.back()[2] * P, 0.0);
  EXPECT_EQ(D.front(), (std::array<double, 6>{}));
}

// A bedded direction's bending line ends on both nodes whatever the
// straight moment line integrates to, turns with the nodes where both ends
// hold the rotation, and stays smooth: its slope is the stored rotation
// (phiz for uy, -phiy for uz).
TEST(BeamSectionDisplacementsTest, ABeddedDirectionMeetsBothNodes) {
  const double L = 2;
  std::vector<double> at;
  for (int i = 0; i <= 40; ++i) at.push_back(L * i / 40);
  struct Case {
    const char* name;
    size_t u, phi;
    double slopeSign;
    bool startTurns, endTurns;
  };
  const Case cases[] = {
      {"y held", 1, 5, 1, false, false},   {"z held", 2, 4, -1, false, false},
      {"y start pinned", 1, 5, 1, true, false}, {"z end pinned", 2, 4, -1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto work = BeamListOf(at, {0, 3, -4, 0, 5, -6}, {0, 1, 2, 0, -7, 8});
    TBeamDeformation d;
    d.s = BeamCompliances(1, 0, {0, 0, 0, 0, 1e3, 1e3});
    d.FixedStart.fill(true);
    d.FixedEnd.fill(true);
    d.FixedStart[c.phi] = !c.startTurns;
    d.FixedEnd[c.phi] = !c.endTurns;
    d.dA = {0, 0.01, -0.02, 0, 0.003, -0.004};
    d.dB = {0, -0.03, 0.015, 0, -0.002, 0.005};
    (c.u == 1 ? d.BedY : d.BedZ) = true;
    const auto D = BeamSectionDisplacements(work, d);
    EXPECT_NEAR(D.front()[c.u], d.dA[c.u], 1e-12);
    EXPECT_NEAR(D.back()[c.u], d.dB[c.u], 1e-12);
    if (!c.startTurns && !c.endTurns) {
      EXPECT_NEAR(D.front()[c.phi], d.dA[c.phi], 1e-12);
      EXPECT_NEAR(D.back()[c.phi], d.dB[c.phi], 1e-12);
    }
    const double dx = at[1] - at[0];
    for (size_t m = 1; m + 1 < D.size(); ++m)
      EXPECT_NEAR((D[m + 1][c.u] - D[m - 1][c.u]) / (2 * dx), c.slopeSign * D[m][c.phi], 1e-4) << m;
  }
}

TEST(BeamSectionDisplacementsTest, AnInfluenceLineDislocationShiftsTheRestOfTheBar) {
  std::vector<double> at = {0, 1, 2, 3};
  auto work = BeamListOf(at, {}, {});
  TBeamDeformation d;
  d.FixedStart.fill(true);
  d.Section = 2, d.Component = 6, d.Value = 0.01;
  const auto D = BeamSectionDisplacements(work, d);
  EXPECT_DOUBLE_EQ(D[0][5], 0);
  for (size_t m = 1; m < 4; ++m) {
    EXPECT_DOUBLE_EQ(D[m][5], 0.01) << m;
    EXPECT_NEAR(D[m][1], (at[m] - 1) * 0.01, 1e-15) << m;
  }
}

// --- Whole runs ---

constexpr int kBeamRecordBytes = 28;

// Section s (from 1) of beam b in result r: x, then six components.
std::array<float, 7> BeamSectionRecord(const TPackedFile& file, uint16_t dataBlock, int32_t beams, int32_t r,
                                       int32_t b, int32_t s) {
  uint8_t entry[5] = {};
  EXPECT_TRUE(file.ReadBlockPart(rblk::kBeamIndex, ((r - 1) * beams + b - 1) * 5 + 1, 5, entry));
  int32_t first = 0;
  std::memcpy(&first, entry, 4);
  std::array<float, 7> rec{};
  EXPECT_TRUE(file.ReadBlockPart(dataBlock, (first + s - 2) * kBeamRecordBytes + 1, kBeamRecordBytes, rec.data()));
  return rec;
}

int32_t BeamSectionCount(const TPackedFile& file, int32_t beams, int32_t r, int32_t b) {
  uint8_t entry[5] = {};
  EXPECT_TRUE(file.ReadBlockPart(rblk::kBeamIndex, ((r - 1) * beams + b - 1) * 5 + 1, 5, entry));
  return entry[4];
}

std::array<float, 6> BeamSupportForce(const TPackedFile& file, int32_t supports, int32_t r, int32_t s) {
  uint8_t entry[5] = {};
  EXPECT_TRUE(file.ReadBlockPart(rblk::kSupportIndex, ((r - 1) * supports + s - 1) * 5 + 1, 5, entry));
  int32_t first = 0;
  std::memcpy(&first, entry, 4);
  std::array<float, 6> rec{};
  EXPECT_TRUE(file.ReadBlockPart(rblk::kSupportForces, (first - 1) * 24 + 1, 24, rec.data()));
  return rec;
}

class BeamResultRoadTest : public ModelRunMessagesTest {
 protected:
  void TearDown() override {
    ModelRunMessagesTest::TearDown();
    CreateCalcWindow = nullptr;
  }
  void Run() {
    ASSERT_TRUE(db.Save(folder.File("beams.kvs"), false));
    bool started = false;
    TSzamParamRec params{};
    ASSERT_TRUE(RunAnalysis(db, 0, started, params)) << RunMessage();
  }
  const TPackedFile& Results() { return *db.ResultFile(); }
  // A displacement of the model node in result r, in the axes of line.
  std::array<double, 6> NodeInBarAxes(int32_t r, int32_t node, int64_t line) {
    const int32_t nodes = int32_t(db.Nodes().Count());
    std::array<float, 6> g{};
    EXPECT_TRUE(Results().ReadBlockPart(rblk::kNodeDisplacements, ((r - 1) * nodes + node - 1) * 24 + 1, 24, g.data()));
    TLocalFrame m;
    db.Lines().GetLocalSystem(line, m);
    std::array<double, 6> l{};
    for (size_t i = 0; i < 3; ++i) {
      l[i] = m[i].x * g[0] + m[i].y * g[1] + m[i].z * g[2];
      l[3 + i] = m[i].x * g[3] + m[i].y * g[4] + m[i].z * g[5];
    }
    return l;
  }
  // Each beam's first and last sections lie on its end nodes.
  void ExpectSectionsOnTheirNodes(int32_t cases) {
    const int32_t beams = int32_t(db.Lines().Count());
    for (int32_t r = 1; r <= cases; ++r)
      for (int32_t b = 1; b <= beams; ++b) {
        const TLineNodeRec& ends = db.Lines().Line(b);
        const int32_t n = BeamSectionCount(Results(), beams, r, b);
        const auto a = NodeInBarAxes(r, ends.N1, b), e = NodeInBarAxes(r, ends.N2, b);
        const auto first = BeamSectionRecord(Results(), rblk::kBeamDisplacements, beams, r, b, 1);
        const auto last = BeamSectionRecord(Results(), rblk::kBeamDisplacements, beams, r, b, n);
        double scale = 1e-12;
        for (size_t k = 0; k < 6; ++k) scale = std::max({scale, std::fabs(a[k]), std::fabs(e[k])});
        for (size_t k = 0; k < 6; ++k) {
          EXPECT_NEAR(first[k + 1], a[k], 1e-5 * scale) << r << " " << b << " " << k;
          EXPECT_NEAR(last[k + 1], e[k], 2e-3 * scale) << r << " " << b << " " << k;
        }
      }
  }
  // Per case the supports carry the applied loads, forces and moments
  // about the origin: a support force is what the structure puts on its
  // support (supports in global axes).
  void ExpectReactionsBalance(int32_t cases) {
    const int32_t supports = int32_t(db.Supports().Count());
    for (int32_t r = 1; r <= cases; ++r) {
      double applied[12] = {};
      ASSERT_TRUE(Results().ReadBlockPart(rblk::kEquilibrium, (r - 1) * 96 + 1, 96, applied));
      double sum[6] = {};
      double scale = 1;
      for (int32_t s = 1; s <= supports; ++s) {
        const auto f = BeamSupportForce(Results(), supports, r, s);
        const TVector3 p = db.Nodes().Coord(Val(db.Supports().Support(s).Node));
        for (size_t k = 0; k < 6; ++k) sum[k] += f[k];
        sum[3] += p.y * f[2] - p.z * f[1];
        sum[4] += p.z * f[0] - p.x * f[2];
        sum[5] += p.x * f[1] - p.y * f[0];
      }
      for (int k = 0; k < 6; ++k) scale = std::max(scale, std::fabs(applied[k]));
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(sum[k], applied[k], 1e-4 * scale) << r << " " << k;
    }
  }

  ScratchFolder folder;
};

// Case 1 a tip force P, case 2 a uniform load q: at the fixed end the
// moment is P L and q L^2 / 2, the shear P and q L; along the first bar
// the moment falls as P (L - x) and q (L - x)^2 / 2.
TEST_F(BeamResultRoadTest, ACantileversFixedEndCarriesPLAndQL2Over2) {
  BuildCantilever(db, kDofAll);
  Run();
  const double L = kCantileverLength, P = kCantileverTip, q = kCantileverUniform;
  // Beam 1 is line 1, from the fixed node at x = 0 to x = 1.
  ASSERT_EQ(BeamSectionCount(Results(), 3, 1, 1), 11);
  // The bar's local axes need not be the global ones: shear and moment by
  // their magnitudes across the section.
  auto shear = [](const std::array<float, 7>& rec) { return std::hypot(rec[2], rec[3]); };
  auto moment = [](const std::array<float, 7>& rec) { return std::hypot(rec[5], rec[6]); };
  struct Case {
    int32_t r;
    double (*moment)(double x);
    double (*shear)(double x);
  };
  const Case cases[] = {
      {1, [](double x) { return kCantileverTip * (kCantileverLength - x); }, [](double) { return kCantileverTip; }},
      {2, [](double x) { return kCantileverUniform * (kCantileverLength - x) * (kCantileverLength - x) / 2; },
       [](double x) { return kCantileverUniform * (kCantileverLength - x); }},
  };
  const double reference[] = {0, std::fabs(P * L), std::fabs(q * L * L / 2)};
  for (const Case& c : cases) {
    const double tolerance = 1e-4 * reference[c.r];
    const auto fixed = BeamSectionRecord(Results(), rblk::kBeamForces, 3, c.r, 1, 1);
    EXPECT_FLOAT_EQ(fixed[0], 0.0f);
    EXPECT_NEAR(moment(fixed), reference[c.r], tolerance) << c.r;
    EXPECT_NEAR(shear(fixed), std::fabs(c.shear(0)), tolerance) << c.r;
    for (int32_t s = 2; s <= 11; ++s) {
      const auto rec = BeamSectionRecord(Results(), rblk::kBeamForces, 3, c.r, 1, s);
      EXPECT_NEAR(moment(rec), std::fabs(c.moment(rec[0])), tolerance) << c.r << " " << s;
      EXPECT_NEAR(shear(rec), std::fabs(c.shear(rec[0])), tolerance) << c.r << " " << s;
    }
  }
  ExpectSectionsOnTheirNodes(2);
  // The tip deflection of the tip force, P L^3 / (3 E I), on the last bar.
  const auto tip = BeamSectionRecord(Results(), rblk::kBeamDisplacements, 3, 1, 3, 11);
  EXPECT_NEAR(std::hypot(tip[2], tip[3]), std::fabs(P) * L * L * L / (3 * kCantileverE * kCantileverI), 1e-6);
}


// A portal in the x-z plane on feet held in translation (hinged about y,
// the plane's normal), columns of moment of inertia ic, girder ig, under a
// uniform girder load q (case 1) and a horizontal force at the top of its
// first column (case 2).
void BuildHingedPortal(TKorvDataBase& db, double h, double span, double ic, double ig, double q, double H) {
  const TVector3 at[] = {{0, 0, 0}, {0, 0, h}, {span, 0, h}, {span, 0, 0}};
  for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = kCantileverE;
  m.Poisson = 0.3;
  db.Materials().AddMaterial(m);
  for (const double I : {ic, ig}) {
    TSzelvenyRec s{};
    s.Name.Set(I == ic ? "column" : "girder");
    s.A = 1, s.It = 1e-3, s.Iy = s.Iz = I, s.Width = s.Height = 0.2;
    db.Sections().AddSection(s);
  }
  fixture::AddLoadCases(db, 2);
  const int32_t sections[] = {1, 2, 1};
  for (int k = 0; k < 3; ++k) {
    const int64_t l = fixture::AddLine(db, k + 1, k + 2, lkBeam, 1);
    TLineAttrRec a{};
    db.Lines().GetAttr(l, a);
    a.Section = sections[k];
    db.Lines().PutAttr(l, a);
  }
  for (const int32_t foot : {1, 4}) {
    TSupportRec r{};
    r.Node = foot;
    for (double& k : r.Stiffness) k = 1e12;
    r.Stiffness[4] = 0;
    db.Supports().AddSupport(r);
  }
  TTeherRec w = fixture::MakeLoad(1, 2, 4);
  SetLoadSingle(w, 17, float(-q));
  SetLoadSingle(w, 41, float(-q));
  SetLoadByte(w, 57, 'G');
  SetLoadSingle(w, 58, 0);
  SetLoadSingle(w, 62, float(span));
  db.Loads().Append(&w);
  TTeherRec push = fixture::MakeLoad(2, 2, 1);
  SetLoadSingle(push, 9, float(H));
  db.Loads().Append(&push);
}

// The two-hinged portal's thrust under a girder load: q L^2 / (4 h (2 k +
// 3)) with k = I_girder h / (I_column L); its feet share the load.
TEST_F(BeamResultRoadTest, AHingedPortalPushesItsFeetApartByTheClosedFormThrust) {
  const double h = 4, L = 6, ic = 8e-6, ig = 2.4e-5, q = 5;
  BuildHingedPortal(db, h, L, ic, ig, q, 10);
  Run();
  const double k = ig * h / (ic * L);
  const double thrust = q * L * L / (4 * h * (2 * k + 3));
  for (int32_t s = 1; s <= 2; ++s) {
    const auto f = BeamSupportForce(Results(), 2, 1, s);
    EXPECT_NEAR(std::fabs(f[0]), thrust, 2e-3 * thrust) << s;
    EXPECT_NEAR(std::fabs(f[2]), q * L / 2, 1e-4 * q * L) << s;
    // Hinged: no moment about the plane's normal.
    EXPECT_NEAR(f[4], 0, 1e-6) << s;
  }
  // The columns' moment at the knee is the thrust times the height.
  const int32_t n = BeamSectionCount(Results(), 3, 1, 1);
  const auto knee = BeamSectionRecord(Results(), rblk::kBeamForces, 3, 1, 1, n);
  EXPECT_NEAR(std::hypot(knee[5], knee[6]), thrust * h, 2e-3 * thrust * h);
  ExpectReactionsBalance(2);
  ExpectSectionsOnTheirNodes(2);
}

// The bars' own weight (case 3): the solver's fixed-end moment w L^2 / 2
// and, between the ends, the parabola the weight draws, so that the load
// terms pull the way gravity does.
TEST_F(BeamResultRoadTest, ACantileversOwnWeightBendsItAsTheSolverHasIt) {
  BuildCantilever(db, kDofAll);
  fixture::AddLoadCases(db, 3);
  for (int32_t line = 1; line <= 3; ++line) {
    TTeherRec weight = fixture::MakeLoad(3, line, 9);
    SetLoadSingle(weight, 9, 1.0f);
    db.Loads().Append(&weight);
  }
  Run();
  const double L = kCantileverLength, w = 7850 * 0.01 * db.Gravity.Acceleration / 1000;
  auto moment = [](const std::array<float, 7>& rec) { return std::hypot(rec[5], rec[6]); };
  const auto fixed = BeamSectionRecord(Results(), rblk::kBeamForces, 3, 3, 1, 1);
  EXPECT_NEAR(moment(fixed), w * L * L / 2, 1e-3 * w * L * L);
  for (int32_t b = 1; b <= 3; ++b)
    for (int32_t s = 2; s < 11; ++s) {
      const auto rec = BeamSectionRecord(Results(), rblk::kBeamForces, 3, 3, b, s);
      // Distance from the free end: the bars run from x = 0, 1 and 2.
      const double x = (b - 1) + rec[0];
      EXPECT_NEAR(moment(rec), w * (L - x) * (L - x) / 2, 1e-3 * w * L * L) << b << " " << s;
    }
}

// A point load on a bar that runs against its stored nodes: its sections
// are measured from the bar's own first end, and the moment from the load
// to the fixed end is P (a - x) there (case 3).
TEST_F(BeamResultRoadTest, APointLoadOnAReversedBarActsWhereItWasPut) {
  BuildCantilever(db, kDofAll);
  fixture::AddLoadCases(db, 3);
  TLineAttrRec a{};
  db.Lines().GetAttr(1, a);
  a.Direction = 2;
  db.Lines().PutAttr(1, a);
  const double P = -8, at = 0.25;  // from the stored first node, at x = 0
  TTeherRec point = fixture::MakeLoad(3, 1, 3);
  SetLoadSingle(point, 17, float(P));
  SetLoadSingle(point, 33, float(at));
  SetLoadByte(point, 37, 'G');
  db.Loads().Append(&point);
  Run();
  const int32_t n = BeamSectionCount(Results(), 3, 3, 1);
  bool either = false;
  for (int32_t s = 1; s <= n; ++s) {
    const auto rec = BeamSectionRecord(Results(), rblk::kBeamForces, 3, 3, 1, s);
    const double x = 1 - rec[0];  // the bar starts at x = 1
    either = either || std::fabs(rec[0] - (1 - at - 0.0001)) < 1e-6;
    EXPECT_NEAR(std::hypot(rec[5], rec[6]), std::fabs(P) * std::max(0.0, at - x), 1e-4) << s << " " << rec[0];
  }
  EXPECT_TRUE(either);  // a section just before the load
}

// Fixed feet and a girder far stiffer than the columns: a horizontal force
// H at the top bends each column about an inflection at mid-height, base
// moments H h / 4.
TEST_F(BeamResultRoadTest, AStiffGirderPortalsBaseMomentsAreHhOver4) {
  const double h = 3, L = 5, H = 12;
  BuildStiffGirderPortal(db, h, L, 8e-6);
  fixture::AddLoadCases(db, 1);
  TTeherRec push = fixture::MakeLoad(1, 2, 1);
  SetLoadSingle(push, 9, float(H));
  db.Loads().Append(&push);
  Run();
  for (int32_t s = 1; s <= 2; ++s) {
    const auto f = BeamSupportForce(Results(), 2, 1, s);
    EXPECT_NEAR(std::fabs(f[4]), H * h / 4, 2e-3 * H * h / 4) << s;
    EXPECT_NEAR(std::fabs(f[0]), H / 2, 2e-3 * H / 2) << s;
  }
  for (const int32_t column : {1, 3}) {
    const int32_t n = BeamSectionCount(Results(), 3, 1, column);
    for (const int32_t s : {1, n}) {
      const auto rec = BeamSectionRecord(Results(), rblk::kBeamForces, 3, 1, column, s);
      EXPECT_NEAR(std::hypot(rec[5], rec[6]), H * h / 4, 2e-3 * H * h / 4) << column << " " << s;
    }
    // The inflection at mid-height (the sixth of eleven sections).
    const auto middle = BeamSectionRecord(Results(), rblk::kBeamForces, 3, 1, column, 6);
    EXPECT_NEAR(middle[0], h / 2, 1e-6);
    EXPECT_NEAR(std::hypot(middle[5], middle[6]), 0, 2e-3 * H * h / 4) << column;
  }
  ExpectReactionsBalance(1);
  ExpectSectionsOnTheirNodes(1);
}

// A bar along x on a bed of modulus k across it, of beams of length h (every
// other one stored from its second node), loaded at its free first end by P
// in global z and long enough to count as semi-infinite. A single long
// element is far from the bed's curve, but its sections still have to run
// from node to node; a fine mesh also follows the closed form
// w = 2 P beta / k e^(-beta x) cos(beta x).
TEST_F(BeamResultRoadTest, ABeddedBarsSectionsRunFromNodeToNodeAlongTheBedsCurve) {
  constexpr double E = 2.1e8, I = 8e-6, k = 1e4, P = -10, length = 8;
  const double beta = std::pow(k / (4 * E * I), 0.25);
  struct Case {
    const char* name;
    int32_t elements;
    bool closedForm;
  };
  for (const Case& c : {Case{"one element", 1, false}, Case{"eight elements", 8, true}}) {
    SCOPED_TRACE(c.name);
    db.Create();
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = E;
    m.Poisson = 0.3;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("bar");
    s.A = 0.01, s.It = 2e-5, s.Iy = I, s.Iz = I, s.Width = s.Height = 0.1;
    db.Sections().AddSection(s);
    const double h = length / c.elements;
    for (int32_t i = 0; i <= c.elements; ++i) db.Nodes().AddNode({h * i, 0, 0}, 0, false, 0);
    db.Nodes().PutDofMask(1, 0x09);
    fixture::AddLoadCases(db, 1);
    for (int32_t i = 1; i <= c.elements; ++i) {
      const bool turned = i % 2 == 0;
      const int64_t l = fixture::AddLine(db, turned ? i + 1 : i, turned ? i : i + 1, lkBeam, 1);
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      a.Section = 1;
      a.Beam.Bed[1] = a.Beam.Bed[2] = float(k);
      db.Lines().PutAttr(l, a);
    }
    TTeherRec tip = fixture::MakeLoad(1, 1, 1);
    SetLoadSingle(tip, 17, float(P));
    db.Loads().Append(&tip);
    Run();
    ExpectSectionsOnTheirNodes(1);
    if (!c.closedForm) continue;
    const double w0 = 2 * P * beta / k;
    for (int32_t b = 1; b <= c.elements; ++b) {
      TLocalFrame frame;
      db.Lines().GetLocalSystem(b, frame);
      const double start = db.Nodes().Coord(db.Lines().Line(b).N1).x;
      const double dir = db.Nodes().Coord(db.Lines().Line(b).N2).x > start ? 1 : -1;
      const int32_t n = BeamSectionCount(Results(), c.elements, 1, b);
      for (int32_t sec = 1; sec <= n; ++sec) {
        const auto rec = BeamSectionRecord(Results(), rblk::kBeamDisplacements, c.elements, 1, b, sec);
        const double x = start + dir * rec[0];
        const double w = w0 * std::exp(-beta * x) * std::cos(beta * x);
        EXPECT_NEAR(rec[3], frame[2].z * w, 0.03 * std::fabs(w0)) << b << " " << sec << " x " << x;
      }
    }
  }
}

// The sections a run gives a beam: the tenth points, both sides of a point
// load, the limits of a partial load; a beam offered more than a list
// holds is named in the window's list.
TEST_F(BeamResultRoadTest, TheWriterPlacesSectionsAtTenthPointsAndLoadPoints) {
  for (int k = 0; k < 3; ++k) db.Nodes().AddNode({6.0 * k, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({0, 0, 8}, 0, false, 0);
  fixture::AddLoadCases(db, 1);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = kCantileverE;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.Iy = s.Iz = s.It = 1e-5, s.Width = s.Height = 0.1;
  db.Sections().AddSection(s);
  const int64_t a = fixture::AddLine(db, 1, 2, lkBeam, 1), b = fixture::AddLine(db, 1, 4, lkBeam, 1),
                c = fixture::AddLine(db, 2, 3, lkBeam, 1);
  for (const int64_t l : {a, b, c}) {
    TLineAttrRec at{};
    db.Lines().GetAttr(l, at);
    at.Section = 1;
    db.Lines().PutAttr(l, at);
  }
  TTeherRec point = fixture::MakeLoad(1, int32_t(a), 3);
  SetLoadSingle(point, 17, -1);
  SetLoadSingle(point, 33, 3);
  db.Loads().Append(&point);
  TTeherRec part = fixture::MakeLoad(1, int32_t(b), 4);
  SetLoadSingle(part, 9, 1);
  SetLoadSingle(part, 33, 1);
  SetLoadSingle(part, 58, -0.25f);
  SetLoadSingle(part, 62, -0.5f);
  db.Loads().Append(&part);
  // Forty point loads on the third beam: 80 positions besides its own.
  for (int i = 1; i <= 40; ++i) {
    TTeherRec p = fixture::MakeLoad(1, int32_t(c), 3);
    SetLoadSingle(p, 17, -1);
    SetLoadSingle(p, 33, float(0.07 * i + 0.03));
    db.Loads().Append(&p);
  }
  ASSERT_TRUE(db.Save(folder.File("sections.kvs"), false));
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  w.FillModelCopies();
  {
    TSzamElokObj p(w);
    p.Open();
    ASSERT_TRUE(p.Run());
  }
  ASSERT_EQ(w.BeamLines, (std::vector<int32_t>{0, int32_t(a), int32_t(b), int32_t(c)}));
  std::vector<float> expected = {0, 0.6f, 1.2f, 1.8f, 2.4f, 2.9999f, 3, 3.0001f, 3.6f, 4.2f, 4.8f, 5.4f, 6};
  ASSERT_EQ(w.BeamPositions[1].size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(w.BeamPositions[1][i], expected[i], 1e-6) << i;
  const auto& partial = w.BeamPositions[2];
  EXPECT_TRUE(std::count(partial.begin(), partial.end(), 2.0f) == 1 && std::count(partial.begin(), partial.end(), 4.0f) == 1);
  EXPECT_EQ(partial.size(), 12u);  // 4.0 is a tenth point of the 8 m bar, 2.0 is not
  EXPECT_EQ(w.BeamSectionsCut[1] + w.BeamSectionsCut[2], 0);
  EXPECT_EQ(int32_t(w.BeamPositions[3].size()), kMaxBeamSections);
  EXPECT_EQ(w.BeamSectionsCut[3], 1);
  ASSERT_EQ(w.ListLines().size(), 1u);
  EXPECT_EQ(w.ListLines()[0], FormatTextArgs(ProgramText(13150), {std::to_string(c)}));
}

// --- Second-order passes, from made-up hand-overs ---

// A pass of a second-order run on the stiff-girder portal: one increment
// with the convergence measure given, node displacements growing along x,
// end forces of the bars.
void StoreSecondOrderPass(TKorvDataBase& db, double convergence, TSzamParamRec& stored) {
  TSzamParamRec params{};
  params.Type = 1;
  TCalcWindow w(db, params);
  w.OpenWorkStores();
  w.SetBeamCount(3);
  TCalcWorkStores& work = *w.Work;
  for (int32_t n = 1; n <= work.NodeCount; ++n) {
    const TVector3 p = db.Nodes().Coord(n);
    const std::array<float, 6> d{float(0.001 * p.z), 0, float(-0.0005 * p.x), 0, 0.0002f, 0};
    work.NodeDisplacements.Append(d.data());
  }
  for (int b = 1; b <= 3; ++b) {
    const std::array<float, 12> f{1, 2, 3, 0, 4, 5, 1, 2, 3, 0, -4, -5};
    work.BeamForces.Append(f.data());
  }
  uint8_t increment[kIncrementBytes] = {};
  const double factor = 1;
  std::memcpy(increment + 8, &factor, 8);
  std::memcpy(increment + 24, &convergence, 8);
  work.Increments.Append(increment);
  const std::array<float, 6> reaction{1, 2, 3, 4, 5, 6};
  for (int s = 1; s <= 2; ++s) {
    uint8_t header[5] = {};
    work.SupportForces.AddSubItem(work.SupportForces.Add(header), reaction.data());
  }
  TSzamFeldObj processing(w);
  processing.StoreBeamResults();
  processing.StoreSupportForces();
  stored = w.RunParams();
}

class BeamSecondOrderTest : public BeamResultRoadTest {
 protected:
  void SetUp() override {
    BeamResultRoadTest::SetUp();
    BuildStiffGirderPortal(db, 3, 5, 8e-6);
    ASSERT_TRUE(db.Save(folder.File("second.kvs"), false));
    ASSERT_TRUE(db.ReopenForWrite());
  }
  int32_t FirstOf(uint16_t indexBlock, int32_t entry) {
    uint8_t e[5] = {};
    EXPECT_TRUE(Results().ReadBlockPart(indexBlock, (entry - 1) * 5 + 1, 5, e));
    int32_t first = 0;
    std::memcpy(&first, e, 4);
    return first;
  }
};

// Two passes in a row: the second's index entries point behind the first's
// records, for the beams and for the supports.
TEST_F(BeamSecondOrderTest, ASecondPassIsAppendedBehindTheFirst) {
  TSzamParamRec params{};
  StoreSecondOrderPass(db, 0.0001, params);
  const int32_t beamRecords = Results().GetBlockSize(rblk::kBeamForcesII) / 28;
  const int32_t supportRecords = Results().GetBlockSize(rblk::kSupportForcesII) / 24;
  EXPECT_EQ(beamRecords, 6);  // each bar's two ends
  EXPECT_EQ(supportRecords, 2);
  StoreSecondOrderPass(db, 0.0001, params);
  EXPECT_EQ(Results().GetBlockSize(rblk::kBeamIndexII), 6 * 5);
  EXPECT_EQ(Results().GetBlockSize(rblk::kBeamForcesII), 2 * beamRecords * 28);
  EXPECT_EQ(Results().GetBlockSize(rblk::kBeamDisplacementsII), 2 * beamRecords * 28);
  for (int32_t b = 1; b <= 3; ++b) EXPECT_EQ(FirstOf(rblk::kBeamIndexII, 3 + b), FirstOf(rblk::kBeamIndexII, b) + beamRecords);
  for (int32_t s = 1; s <= 2; ++s)
    EXPECT_EQ(FirstOf(rblk::kSupportIndexII, 2 + s), FirstOf(rblk::kSupportIndexII, s) + supportRecords);
  // The linear blocks are untouched.
  EXPECT_EQ(Results().GetBlockSize(rblk::kBeamIndex), 0);
  EXPECT_EQ(Results().GetBlockSize(rblk::kSupportIndex), 0);
}

// An increment that did not converge well enough: every bending line
// becomes the chord between its nodes, and the pass says so in byte 62 of
// its parameters.
TEST_F(BeamSecondOrderTest, ABadlyConvergedPassShowsChordsBetweenTheNodes) {
  TSzamParamRec params{};
  StoreSecondOrderPass(db, 0.01, params);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&params)[62], 1);
  for (int32_t b = 1; b <= 3; ++b) {
    const TLineNodeRec& ends = db.Lines().Line(b);
    TLocalFrame m;
    db.Lines().GetLocalSystem(b, m);
    auto local = [&](int32_t node) {
      const TVector3 p = db.Nodes().Coord(node);
      const double g[6] = {0.001 * p.z, 0, -0.0005 * p.x, 0, 0.0002, 0};
      std::array<double, 6> l{};
      for (size_t i = 0; i < 3; ++i) {
        l[i] = m[i].x * g[0] + m[i].y * g[1] + m[i].z * g[2];
        l[3 + i] = m[i].x * g[3] + m[i].y * g[4] + m[i].z * g[5];
      }
      return l;
    };
    const auto a = local(ends.N1), e = local(ends.N2);
    const double L = db.Lines().GetLength(b);
    for (int32_t s = 1; s <= 2; ++s) {
      std::array<float, 7> rec{};
      ASSERT_TRUE(Results().ReadBlockPart(rblk::kBeamDisplacementsII, (FirstOf(rblk::kBeamIndexII, b) + s - 2) * 28 + 1,
                                          28, rec.data()));
      for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(rec[k + 1], a[k] + rec[0] / L * (e[k] - a[k]), 1e-7) << b << " " << s;
    }
  }
}

// --- Line supports ---

// A support along an edge reports per unit length; along an edge of no
// length there is none to divide by, and its records stay zero.
TEST(LineSupportForceTest, AnEdgeOfNoLengthKeepsFiniteForces) {
  OpenProgramTexts();
  for (const double length : {3.0, 0.0}) {
    TKorvDataBase db;
    db.Create();
    db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
    db.Nodes().AddNode({length, 0, 0}, 0, false, 0);
    fixture::AddLine(db, 1, 2, lkPlain);
    TSupportRec s{};
    s.Node = 1;
    s.Kind = skLineGlobal;
    s.Ref = 1;
    for (double& k : s.Stiffness) k = 1000;
    db.Supports().AddSupport(s);
    TSzamParamRec params{};
    TCalcWindow w(db, params);
    w.OpenWorkStores();
    w.Calc.SpringOrigins = {TSpringOriginRec{soSupport, 1, 1}, TSpringOriginRec{soSupport, 1, 2},
                            TSpringOriginRec{soSupport, 1, 3}};
    w.Calc.SupportLoads.assign(2, {});
    TSzamModel model(w, "unused");
    model.CaseCount = 1;
    // [spring][end][case][6]: end 1 carries 6 in every component.
    std::vector<double> v;
    for (int spring = 0; spring < 3; ++spring)
      for (int end = 1; end <= 2; ++end)
        for (int k = 0; k < 6; ++k) v.push_back(end == 1 ? 6.0 : 0.0);
    model.SpringResults(v.data());
    TByteIndexFile& store = w.Work->SupportForces;
    ASSERT_EQ(store.GetSubCount(1), 3) << length;
    for (int p = 1; p <= 3; ++p) {
      std::array<float, 6> r{};
      ASSERT_TRUE(store.GetSubItem(1, p, r.data()));
      for (const float x : r) EXPECT_TRUE(std::isfinite(x)) << length << " " << p;
      // Per unit length: the ends stand for a sixth of the edge each, the
      // middle for four sixths.
      const float expected = length > 0 ? float(-6.0 / ((p == 2 ? 4 : 1) * length / 6)) : 0.0f;
      EXPECT_FLOAT_EQ(r[0], expected) << length << " " << p;
    }
  }
}

// --- The solver's own values ---

// Records what the solver hands over for beams and springs.
class BeamRecordingModel : public solver::test::RecordingModel {
 public:
  void BeamResults(const double* v) override { beams.assign(v, v + size_t(12) * CaseCount * beamCount); }
  void SpringResults(const double* v) override { springs.assign(v, v + size_t(12) * CaseCount * springCount); }
  int32_t beamCount = 0, springCount = 0;
  std::vector<double> beams, springs;
};

// The stored ends of every beam are the solver's end forces (the first end
// turned round) and every support's force its spring's turned round, as
// singles.
TEST_F(BeamResultRoadTest, StoredEndsAndReactionsAreTheSolversOwn) {
  const double h = 4, L = 6;
  BuildHingedPortal(db, h, L, 8e-6, 2.4e-5, 5, 10);
  Run();
  const int32_t cases = 2;
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  w.FillModelCopies();
  {
    TSzamElokObj p(w);
    p.Open();
    ASSERT_TRUE(p.Run());
  }
  BeamRecordingModel model;
  model.beamCount = w.BeamCount();
  model.springCount = int32_t(w.Calc.SpringOrigins.size());
  model.Create(w.WorkBase);
  model.Run();
  ASSERT_EQ(solver::ErrorMessage.Code, 0);
  ASSERT_FALSE(model.beams.empty());
  const int32_t C = model.CaseCount;
  auto end = [&](const std::vector<double>& v, int32_t e, int32_t which, int32_t c) {
    return &v[size_t(((int64_t(e - 1) * 2 + (which - 1)) * C + (c - 1)) * 6)];
  };
  for (int32_t c = 1; c <= cases; ++c)
    for (int32_t b = 1; b <= 3; ++b) {
      const int32_t e = w.Calc.BeamMap[size_t(b)];
      const int32_t n = BeamSectionCount(Results(), 3, c, b);
      const auto first = BeamSectionRecord(Results(), rblk::kBeamForces, 3, c, b, 1);
      const auto last = BeamSectionRecord(Results(), rblk::kBeamForces, 3, c, b, n);
      for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(first[size_t(k + 1)], float(-end(model.beams, e, 1, c)[k])) << c << " " << b << " " << k;
        EXPECT_EQ(last[size_t(k + 1)], float(end(model.beams, e, 2, c)[k])) << c << " " << b << " " << k;
      }
    }
  int32_t checked = 0;
  for (size_t i = 0; i < w.Calc.SpringOrigins.size(); ++i) {
    const TSpringOriginRec& o = w.Calc.SpringOrigins[i];
    if (o.Kind != soSupport) continue;
    for (int32_t c = 1; c <= cases; ++c) {
      const auto f = BeamSupportForce(Results(), 2, c, o.Entity);
      for (int k = 0; k < 6; ++k) EXPECT_EQ(f[size_t(k)], float(-end(model.springs, int32_t(i) + 1, 1, c)[k]));
      ++checked;
    }
  }
  EXPECT_EQ(checked, 2 * cases);
}

// Spring and gap forces go to the result file as the solver gave them: a
// linear run replaces its blocks, second-order passes append to theirs.
TEST_F(BeamSecondOrderTest, SpringAndGapForcesAreStoredAsGiven) {
  const std::array<float, 12> springs{1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6};
  const std::array<float, 3> gaps{7, 0, -7};
  for (int32_t id = 62; id <= 68; ++id) db.ModelSettings.ResultScales[id - 1] = 2;
  for (const uint8_t type : {0, 0, 1, 1}) {
    TSzamParamRec params{};
    params.Type = type;
    TCalcWindow w(db, params);
    w.OpenWorkStores();
    w.Work->SpringForces.Append(springs.data());
    w.Work->SpringForces.Append(springs.data() + 6);
    for (const float g : gaps) w.Work->GapForces.Append(&g);
    TSzamFeldObj processing(w);
    processing.StoreSpringForces();
    processing.StoreGapForces();
    EXPECT_TRUE(w.ModelSettingsChanged);
  }
  std::array<float, 12> stored{};
  ASSERT_EQ(Results().GetBlockSize(rblk::kSpringForces), 48);
  ASSERT_TRUE(Results().ReadBlock(rblk::kSpringForces, stored.data(), 48));
  EXPECT_EQ(stored, springs);
  std::array<float, 3> storedGaps{};
  ASSERT_EQ(Results().GetBlockSize(rblk::kContactForces), 12);
  ASSERT_TRUE(Results().ReadBlock(rblk::kContactForces, storedGaps.data(), 12));
  EXPECT_EQ(storedGaps, gaps);
  EXPECT_EQ(Results().GetBlockSize(rblk::kSpringForcesII), 2 * 48);
  EXPECT_EQ(Results().GetBlockSize(rblk::kContactForcesII), 2 * 12);
  for (int32_t id = 62; id <= 68; ++id) EXPECT_EQ(Val(db.ModelSettings.ResultScales[id - 1]), 0.0f) << id;
}

// A bedded surface element's centre reaction comes from its corners and
// edge middles as the element interpolates them; an element without bed or
// of kind 0 keeps its record; bar and rib beds are stored as given.
TEST(BedReactionStoreTest, SurfaceBedCentresFollowTheirCornersAndMiddles) {
  OpenProgramTexts();
  ScratchFolder folder;
  TKorvDataBase db;
  db.Create();
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{1, 0, 0}, TVector3{1, 1, 0}, TVector3{0, 1, 0}})
    db.Nodes().AddNode(p, 0, false, 0);
  for (int k = 1; k <= 4; ++k) fixture::AddLine(db, k, k % 4 + 1, lkPlain);
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = 3e7;
  m.Poisson = 0.2;
  db.Materials().AddMaterial(m);
  struct Element {
    std::vector<int32_t> corners, edges;
    uint8_t kind;
    bool bed;
  };
  const Element elements[] = {{{1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate, true},
                              {{1, 2, 3}, {1, 2, 1}, ekPlate, true},
                              {{1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate, false},
                              {{1, 2, 3, 4}, {1, 2, 3, 4}, ekPlain, true}};
  for (const Element& e : elements) {
    const int64_t s = fixture::AddSurface(db, e.corners, e.edges, e.kind, 1, 0.2f);
    TSurfaceRec r = db.Surfaces().Surface(s);
    const float bed[3] = {0, 0, e.bed ? 1000.0f : 0.0f};
    std::memcpy(r.Foundation, bed, sizeof bed);
    db.Surfaces().PutSurface(s, r);
  }
  ASSERT_TRUE(db.Save(folder.File("beds.kvs"), false));
  ASSERT_TRUE(db.ReopenForWrite());
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  w.OpenWorkStores();
  // Point p, component c: 10 p + c; the centre's own value 99.
  std::array<float, 27> v{};
  for (int p = 1; p <= 9; ++p)
    for (int c = 0; c < 3; ++c) v[size_t(3 * (p - 1) + c)] = p == 9 ? 99.0f : float(10 * p + c);
  for (int s = 0; s < 4; ++s) w.Work->SurfaceBedForces.Append(v.data());
  const std::array<float, 6> bar{1, 2, 3, 4, 5, 6};
  w.Work->BeamBedForces.Append(bar.data());
  w.Work->RibBedForces.Append(v.data());
  TSzamFeldObj processing(w);
  processing.StoreSurfaceBedReactions();
  processing.StoreBarBedReactions();
  processing.StoreRibBedReactions();
  const TPackedFile& f = *db.ResultFile();
  ASSERT_EQ(f.GetBlockSize(rblk::kSurfaceBeds), 4 * 108);
  std::array<float, 27> got{};
  for (int c = 0; c < 3; ++c) {
    ASSERT_TRUE(f.ReadBlockPart(rblk::kSurfaceBeds, 1, 108, got.data()));
    // Corners at the odd points, edge middles at the even ones.
    double corners = 0, middles = 0;
    for (int p = 1; p <= 4; ++p) corners += 10 * (2 * p - 1) + c, middles += 10 * (2 * p) + c;
    EXPECT_FLOAT_EQ(got[size_t(24 + c)], float(-0.25 * corners + 0.5 * middles)) << c;
    ASSERT_TRUE(f.ReadBlockPart(rblk::kSurfaceBeds, 109, 108, got.data()));
    corners = middles = 0;
    for (int p = 1; p <= 3; ++p) corners += 10 * (2 * p - 1) + c, middles += 10 * (2 * p) + c;
    EXPECT_NEAR(got[size_t(18 + c)], -corners / 9 + 4 * middles / 9, 1e-4) << c;
    for (const int32_t unchanged : {3, 4}) {
      ASSERT_TRUE(f.ReadBlockPart(rblk::kSurfaceBeds, (unchanged - 1) * 108 + 1, 108, got.data()));
      EXPECT_EQ(got, v) << unchanged;
    }
  }
  EXPECT_EQ(f.GetBlockSize(rblk::kBeamBeds), 24);
  EXPECT_EQ(f.GetBlockSize(rblk::kRibBeds), 36);
}

// The solver reported the supports in the first case only: the stored
// index still holds every support of every result, the missing ones zero,
// so that a result's entries lie where readers look for them.
TEST_F(BeamSecondOrderTest, SupportsTheSolverLeftOutOfACaseStoreZeros) {
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  w.OpenWorkStores();
  const std::array<float, 6> d{};
  for (int r = 1; r <= 2; ++r)
    for (int32_t n = 1; n <= w.Work->NodeCount; ++n) w.Work->NodeDisplacements.Append(d.data());
  const std::array<float, 6> reaction{1, 2, 3, 4, 5, 6};
  for (int s = 1; s <= 2; ++s) {
    uint8_t header[5] = {};
    w.Work->SupportForces.AddSubItem(w.Work->SupportForces.Add(header), reaction.data());
  }
  TSzamFeldObj(w).StoreSupportForces();
  ASSERT_EQ(Results().GetBlockSize(rblk::kSupportIndex), 4 * 5);
  ASSERT_EQ(Results().GetBlockSize(rblk::kSupportForces), 4 * 24);
  for (int32_t s = 1; s <= 2; ++s) {
    EXPECT_EQ(BeamSupportForce(Results(), 2, 1, s), reaction);
    EXPECT_EQ(BeamSupportForce(Results(), 2, 2, s), d);
  }
}

}  // namespace
