// The nonlinear, vibration and buckling runs from the records their dialogs
// write to the stored results, held against closed forms: a simply
// supported beam's first frequency, lowered by an axial compression in a
// second-order run; a sway portal with a rigid girder buckling at the Euler
// load of each column; a cantilever bent by an end moment into a circle
// under a rotation control at its tip.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/RunParamRecords.h"
#include "analysis/tests/ModelRunTest.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/KvEredmFile.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr double kRunE = 2.1e8, kRunI = 8e-6, kRunArea = 0.01, kRunDensity = 7850;
constexpr double kRunPi = std::numbers::pi;

class RunParamsRoad : public ModelRunMessagesTest {
 protected:
  void TearDown() override {
    AnalysisParamsDialog = nullptr;
    ModelRunMessagesTest::TearDown();
  }
  void Save() { ASSERT_TRUE(db.Save(folder.File("road.kvs"), false)); }
  // The run of kind from the main window, the dialog answering with record.
  void Run(uint8_t kind, const TSzamParamRec& record) {
    static TSzamParamRec given;
    given = record;
    AnalysisParamsDialog = [](TKorvDataBase& d, TSzamParamRec& p) {
      p = given;
      d.AnalysisParams().StoreParams(p);
      return true;
    };
    bool started = false;
    TSzamParamRec params{};
    ASSERT_TRUE(RunAnalysis(db, kind, started, params)) << RunMessage();
    ASSERT_TRUE(started);
    EXPECT_EQ(params.Type, record.Type);
  }
  int32_t AddSection(double area, double inertia, double torsion) {
    TSzelvenyRec s{};
    s.Name.Set("s" + std::to_string(db.Sections().Count() + 1));
    s.A = area, s.It = torsion, s.Iy = inertia, s.Iz = inertia, s.Width = s.Height = 0.1;
    return int32_t(db.Sections().AddSection(s));
  }
  void AddMaterial() {
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = kRunE;
    m.Poisson = 0.3;
    m.Density = kRunDensity;
    db.Materials().AddMaterial(m);
  }
  void AddBeam(int32_t a, int32_t b, int32_t section) {
    const int64_t l = fixture::AddLine(db, a, b, lkBeam, 1);
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    attr.Section = section;
    db.Lines().PutAttr(l, attr);
  }
  // A nodal load of case 1: six components from offset 9.
  void AddNodeLoad(int32_t node, int component, double value) {
    TTeherRec f = fixture::MakeLoad(1, node, 1);
    SetLoadSingle(f, 9 + 4 * component, float(value));
    db.Loads().AddLoad(f);
  }
  double FirstFrequency(uint16_t modes) const {
    double f = 0;
    EXPECT_TRUE(db.ResultFile()->ReadBlockPart(modes, 1, 8, &f));
    return f;
  }
  // The six displacements of node in the last stored increment of the nonlinear run.
  std::array<float, 6> LastIncrement(int32_t node) const {
    const TPackedFile& f = *db.ResultFile();
    const int32_t nodes = int32_t(db.Nodes().Count());
    const int32_t records = f.GetBlockSize(rblk::kNodeDisplacementsII) / 24;
    std::array<float, 6> r{};
    EXPECT_GE(records, nodes);
    EXPECT_TRUE(f.ReadBlockPart(rblk::kNodeDisplacementsII, (records - nodes + node - 1) * 24 + 1, 24, r.data()));
    return r;
  }

  ScratchFolder folder;
};

}  // namespace

TEST_F(RunParamsRoad, ACompressedSimpleBeamVibratesBelowItsFirstFrequencyByTheEulerRatio) {
  constexpr double L = 4;
  constexpr int n = 8;
  for (int k = 0; k <= n; ++k) db.Nodes().AddNode({L * k / n, 0, 0}, 0, false, 0);
  db.Nodes().PutDofMask(1, kDofTranslations | 0x08);
  db.Nodes().PutDofMask(n + 1, 0x02 | 0x04 | 0x08);  // free to slide along the bar
  AddMaterial();
  const int32_t bar = AddSection(kRunArea, kRunI, 2e-5);
  for (int k = 1; k <= n; ++k) AddBeam(k, k + 1, bar);
  const double Pcr = kRunPi * kRunPi * kRunE * kRunI / (L * L), P = 0.5 * Pcr;
  fixture::AddLoadCases(db, 1);
  AddNodeLoad(n + 1, 0, -P);
  Save();

  // First order, masses only, the elements' own masses.
  TVibrationChoice c;
  c.FirstEntry = true;
  c.Modes = 3;
  c.Iterations = 40;
  TSzamParamRec first{};
  FillVibrationRecord(c, 0, first);
  Run(atVibration1, first);
  const double f0 = FirstFrequency(rblk::kVibrationIModes);
  const double closed = kRunPi / (2 * L * L) * std::sqrt(kRunE * kRunI / (kRunDensity / 1000 * kRunArea));
  EXPECT_NEAR(f0, closed, 0.01 * closed);

  // Second order under the compression of case 1: w^2 = w0^2 (1 - P / Pcr).
  c.SecondOrder = true;
  TSzamParamRec second{};
  FillVibrationRecord(c, 1, second);
  Run(atVibration1, second);
  const double f = FirstFrequency(rblk::kVibrationIIModes);
  EXPECT_NEAR(f / f0, std::sqrt(1 - P / Pcr), 0.01) << f << " " << f0;
  // Both sets were stored for the dialog, each under its order and case.
  EXPECT_GT(db.AnalysisParams().FindParams(atVibration1, 0), 0);
  EXPECT_GT(db.AnalysisParams().FindParams(atVibration2, 1), 0);
}

TEST_F(RunParamsRoad, ASwayPortalWithARigidGirderBucklesAtTheEulerLoadOfEachColumn) {
  constexpr double h = 4, b = 5, P = 10;
  constexpr int n = 8;
  for (const double x : {0.0, b})
    for (int k = 0; k <= n; ++k) db.Nodes().AddNode({x, 0, h * k / n}, 0, false, 0);
  AddMaterial();
  const int32_t column = AddSection(kRunArea, kRunI, 2e-5);
  const int32_t girder = AddSection(1.0, 1e-2, 1e-2);
  for (int k = 1; k <= n; ++k) {
    AddBeam(k, k + 1, column);
    AddBeam(n + 1 + k, n + 2 + k, column);
  }
  for (int k = 0; k < 4; ++k) db.Nodes().AddNode({b * (k + 1) / 5, 0, h}, 0, false, 0);
  const int32_t top1 = n + 1, top2 = 2 * n + 2;
  int32_t previous = top1;
  for (int k = 0; k < 4; ++k) {
    AddBeam(previous, 2 * n + 3 + k, girder);
    previous = 2 * n + 3 + k;
  }
  AddBeam(previous, top2, girder);
  // A plane frame: held out of its plane, fixed at the feet.
  for (int32_t node = 1; node <= int32_t(db.Nodes().Count()); ++node) db.Nodes().PutDofMask(node, 0x02 | 0x08 | 0x20);
  db.Nodes().PutDofMask(1, kDofAll);
  db.Nodes().PutDofMask(n + 2, kDofAll);
  fixture::AddLoadCases(db, 1);
  AddNodeLoad(top1, 2, -P);
  AddNodeLoad(top2, 2, -P);
  Save();

  TBucklingValues v;
  v.Modes = 2;
  TSzamParamRec params{};
  FillBucklingRecord(v, 1, params);
  Run(atBuckling, params);
  const TPackedFile& results = *db.ResultFile();
  ASSERT_EQ(results.GetBlockRecordCount(rblk::kBucklingModes, rblk::kBucklingModeBytes), 2);
  double factor = 0;
  results.ReadBlockPart(rblk::kBucklingModes, 1, 8, &factor);
  // Fixed at the foot, held against turning at the top, free to sway.
  const double expected = kRunPi * kRunPi * kRunE * kRunI / (h * h) / P;
  EXPECT_NEAR(factor, expected, 0.01 * expected);
}

TEST_F(RunParamsRoad, ACantileverUnderAnEndMomentBendsIntoACircleUnderRotationControl) {
  constexpr double L = 2;
  constexpr int n = 16;
  for (int k = 0; k <= n; ++k) db.Nodes().AddNode({L * k / n, 0, 0}, 0, false, 0);
  db.Nodes().PutDofMask(1, kDofAll);
  AddMaterial();
  const int32_t bar = AddSection(kRunArea, kRunI, 2e-5);
  for (int k = 1; k <= n; ++k) AddBeam(k, k + 1, bar);
  fixture::AddLoadCases(db, 1);
  const int32_t tip = n + 1;
  AddNodeLoad(tip, 4, 1.0);  // a unit moment about y
  Save();

  // A quarter circle: the tip turned by ML/EI = pi/2 about y.
  const double theta = kRunPi / 2;
  TNonlinearValues v;
  v.CaseId = 1;
  v.DisplacementControl = true;
  v.Node = tip;
  v.Direction = 5;
  v.Value = theta;
  v.Increments = 10;
  v.Iterations = 40;
  v.UpdateInterval = 1;
  v.Geometric = true;
  v.LastIncrementOnly = false;
  TSzamParamRec params{};
  FillNonlinearRecord(v, false, params);
  Run(atNonlinearStatic, params);

  const std::array<float, 6> u = LastIncrement(tip);
  const double R = L / theta;  // EI / M at the final moment
  EXPECT_NEAR(std::fabs(u[4]), theta, 1e-3 * theta);
  EXPECT_NEAR(L + u[0], R * std::sin(theta), 5e-3 * R);
  EXPECT_NEAR(std::fabs(u[2]), R * (1 - std::cos(theta)), 5e-3 * R);
  // The middle node lies on the same circle.
  const std::array<float, 6> mid = LastIncrement(n / 2 + 1);
  const double half = theta / 2;
  EXPECT_NEAR(L / 2 + mid[0], R * std::sin(half), 5e-3 * R);
  EXPECT_NEAR(std::fabs(mid[2]), R * (1 - std::cos(half)), 5e-3 * R);
}
