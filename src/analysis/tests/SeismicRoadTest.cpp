// Seismic load cases through the whole road: a vibration run, the modal
// cases made from its modes, a linear run that combines their results into
// the seismic case and its negated twin by the design code's rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/SzamFeld.h"
#include "analysis/tests/FrameModels.h"
#include "analysis/tests/ModelRunTest.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/SeismicBlock.h"
#include "model/core/ModelRecords.h"
#include "model/tests/ModelFixture.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SeismicCombination.h"
#include "sections/SzelvenyRec.h"

namespace seismic_road {

constexpr double kPi = 3.14159265358979323846;
constexpr double kE = kCantileverE, kI = kCantileverI, kHeight = 4;

class SeismicRoadTest : public ModelRunMessagesTest {
 protected:
  // A massless column of eight beams along z, fixed at its foot, moving in
  // the x-z plane only; masses (kg) on the given nodes.
  void BuildColumn(uint8_t code, const std::vector<std::pair<int32_t, double>>& masses) {
    db.SetDesignCode(code);
    for (int k = 0; k <= 8; ++k) db.Nodes().AddNode({0, 0, kHeight * k / 8}, 0, false, 0);
    db.Nodes().PutDofMask(1, kDofAll);
    // Held: y, rotations about x and z.
    for (int k = 2; k <= 9; ++k) db.Nodes().PutDofMask(k, 0x02 | 0x08 | 0x20);
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = kE;
    m.Poisson = 0.3;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("bar");
    s.A = 0.01, s.It = 2e-5, s.Iy = kI, s.Iz = kI, s.Width = s.Height = 0.1;
    db.Sections().AddSection(s);
    for (int k = 1; k <= 8; ++k) {
      const int64_t l = fixture::AddLine(db, k, k + 1, lkBeam, 1);
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Section = 1;
      db.Lines().PutAttr(l, attr);
    }
    // Lateral masses in x; every free node also carries an axial mass, so
    // that the eigensolver has enough degrees of freedom with mass to
    // iterate on. The axial modes lie far above the lateral ones and move
    // nothing sideways.
    for (int k = 2; k <= 9; ++k) {
      TTomegRec r{};
      r.Node = k;
      r.Mass[2] = 1000;
      for (const auto& [node, mass] : masses)
        if (node == k) r.Mass[0] = float(mass);
      db.Masses().AddMass(r);
    }
  }
  // The first-order vibration run of the masses: its modes.
  void Vibrate(int32_t modes) {
    ASSERT_TRUE(db.Save(folder.File("column.kvs"), false));
    TSzamParamRec p{};
    p.Type = 2;
    uint8_t* b = reinterpret_cast<uint8_t*>(&p);
    std::memcpy(b + 9, &modes, 4);
    const int32_t method = 1, iterations = 40;
    std::memcpy(b + 31, &method, 4);
    std::memcpy(b + 5, &iterations, 4);
    const double tolerance = 1e-10;
    std::memcpy(b + 13, &tolerance, 8);
    std::memcpy(b + 21, &tolerance, 8);
    ASSERT_TRUE(db.ReopenForWrite());
    TCalcWindow w(db, p);
    const bool ok = w.Execute();
    db.ReopenCurrent();
    ASSERT_TRUE(ok) << RunMessage();
  }
  double Frequency(int32_t mode) {
    double f = 0;
    db.ResultFile()->ReadBlockPart(rblk::kVibrationIModes, (mode - 1) * rblk::kVibrationModeBytes + 1, 8, &f);
    return f;
  }
  // The pair EQ+ / EQ- after case 1 on the modes of the first vibration
  // entry, with the betas of the code's spectrum.
  void AddSeismicPair(int32_t modes, std::initializer_list<float> coefficients) {
    uint8_t block[seismic::kBlockBytes] = {};
    seismic::SetFloat(block, seismic::kOne, 1);
    block[seismic::kResultSet] = 1;
    seismic::SetInt(block, seismic::kVibrationCase, 1);
    seismic::SetInt(block, seismic::kModeCount, modes);
    int at = seismic::kCoefficients;
    for (const float v : coefficients) seismic::SetFloat(block, at, v), at += 4;
    const double tc = seismic::Float(block, seismic::kCoefficients + 12);
    for (int32_t i = 1; i <= modes; ++i)
      seismic::SetBeta(block, i, float(db.LoadCases().SpectrumFactor(tc, 1 / Frequency(i))));
    for (const char* name : {"EQ+", "EQ-"}) {
      TTeherEsetRec c{};
      TDBTeherEsetObj::SetCaseName(c, name);
      c.Type = ctSeismic;
      std::memcpy(c.TypeData, block, sizeof block);
      db.LoadCases().AddCase(c);
    }
  }
  // Saved with the vibration results: the modes are read again.
  void RunLinear() {
    ASSERT_TRUE(db.Save(folder.File("column.kvs"), true));
    TSzamParamRec p{};
    ASSERT_TRUE(db.ReopenForWrite());
    TCalcWindow w(db, p);
    const bool ok = w.Execute();
    db.ReopenCurrent();
    ASSERT_TRUE(ok) << RunMessage();
  }
  float NodalForce(int32_t c, int32_t node, int a) {
    for (int64_t i = 1; i <= db.Loads().Count(); ++i) {
      TTeherRec r;
      db.Loads().GetLoad(i, r);
      if (r.Case == c && r.Entity == node) return LoadSingle(r, 9 + 4 * a);
    }
    return std::nanf("");
  }
  // The singles of a whole result block, split into the results' parts.
  std::vector<std::vector<float>> Results(uint16_t block) {
    const int32_t n = db.ResultFile()->GetBlockSize(block) / 4;
    std::vector<float> all(size_t(std::max(n, 0)));
    if (n > 0) db.ResultFile()->ReadBlock(block, all.data(), n * 4);
    const int32_t results = int32_t(db.LoadCases().Count());
    std::vector<std::vector<float>> parts(size_t(results) + 1);
    const size_t each = all.size() / size_t(results);
    for (int32_t r = 1; r <= results; ++r)
      parts[size_t(r)].assign(all.begin() + long((r - 1) * each), all.begin() + long(r * each));
    return parts;
  }

  ScratchFolder folder;
};

TEST_F(SeismicRoadTest, ASingleModeGivesTheClosedFormLoadAndTheModalResultsAbsoluteValue) {
  constexpr double m = 2.0;  // tonnes on the top
  BuildColumn(seismic::kCodeHungarian, {{9, m * 1000}});
  Vibrate(1);
  const double omega = std::sqrt(3 * kE * kI / (m * kHeight * kHeight * kHeight));
  const double period = 2 * kPi / omega;
  ASSERT_NEAR(1 / Frequency(1), period, period * 1e-3);
  AddSeismicPair(1, {1.2f, 1.1f, 1.0f, 0.25f});
  ASSERT_TRUE(db.LoadCases().GenerateModalSeismicCases()) << RunMessage();
  ASSERT_EQ(db.LoadCases().Count(), 4);
  EXPECT_EQ(db.LoadCases().CaseName(4), "EQ01");
  // k_g k_s k_t psi beta m g, beta = 1 / T within its limits; the mass in kg, the force in kN.
  const double beta = std::clamp(1 / period, 0.6, 3.0);
  const double expected = 1.2 * 1.1 * 1.0 * 0.25 * beta * m * 1000 * db.Gravity.Acceleration * 0.001;
  EXPECT_NEAR(std::fabs(NodalForce(4, 9, 0)), expected, expected * 2e-3);
  for (int node = 1; node <= 8; ++node) EXPECT_EQ(NodalForce(4, node, 0), 0.0f) << node;
  for (int a = 1; a < 6; ++a) EXPECT_EQ(NodalForce(4, 9, a), 0.0f) << a;

  RunLinear();
  // Node displacements, beam forces and section displacements: case 2 holds
  // the absolute values of the modal case 4, case 3 their negation.
  for (const uint16_t block : {rblk::kNodeDisplacements, rblk::kBeamForces, rblk::kBeamDisplacements}) {
    SCOPED_TRACE(block);
    const auto r = Results(block);
    ASSERT_FALSE(r[4].empty());
    const bool sections = block != rblk::kNodeDisplacements;
    double largest = 0;
    for (size_t k = 0; k < r[4].size(); ++k) {
      if (sections && k % 7 == 0) {  // the section's position stays
        EXPECT_EQ(r[2][k], r[4][k]);
        EXPECT_EQ(r[3][k], r[4][k]);
        continue;
      }
      EXPECT_NEAR(std::fabs(r[2][k]), std::fabs(r[4][k]), 1e-6 * std::max(1.0f, std::fabs(r[4][k]))) << k;
      if (!sections) {
        EXPECT_GE(r[2][k], 0.0f) << k;
      }
      EXPECT_EQ(r[3][k], -r[2][k]) << k;
      largest = std::max(largest, double(std::fabs(r[4][k])));
    }
    EXPECT_GT(largest, 0.0);
  }
  // Tip displacement: F / k of the cantilever.
  const auto d = Results(rblk::kNodeDisplacements);
  const double tip = expected * kHeight * kHeight * kHeight / (3 * kE * kI);
  EXPECT_NEAR(d[2][8 * 6], tip, tip * 1e-3);
}

class SeismicRuleRoadTest : public SeismicRoadTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(SeismicRuleRoadTest, TwoModesCombineByTheCodesRule) {
  const uint8_t code = GetParam();
  BuildColumn(code, {{5, 1000}, {9, 1000}});
  Vibrate(2);
  const double f[2] = {Frequency(1), Frequency(2)};
  ASSERT_GT(f[1], f[0] * 1.5);
  if (code == seismic::kCodeHungarian) AddSeismicPair(2, {1, 1, 1, 0.25f});
  else AddSeismicPair(2, {1, 0.2f, 0.25f, 0.6f, 400, 30});  // with V_e and L_c
  ASSERT_TRUE(db.LoadCases().GenerateModalSeismicCases()) << RunMessage();
  ASSERT_EQ(db.LoadCases().Count(), 5);
  RunLinear();
  {
    // The processing reads the modes' frequencies of the case's entry.
    TSzamParamRec p{};
    TCalcWindow w(db, p);
    w.ModeTotal = 2;
    w.FirstModalCase = 4;
    const std::vector<TSeismicCaseModes> cases = TSzamFeldObj(w).SeismicCases();
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_EQ(cases[0].Frequencies, (std::vector<double>{f[0], f[1]}));
  }
  const auto r = Results(rblk::kNodeDisplacements);
  int checked = 0;
  for (size_t k = 0; k < r[4].size(); ++k) {
    const double a = r[4][k], b = r[5][k];
    // Hungarian: the mean of the square sum and the largest square;
    // Romanian: modes this far apart form groups of one.
    const double expected = code == seismic::kCodeHungarian
                                ? std::sqrt(0.5 * (a * a + b * b) + 0.5 * std::max(a * a, b * b))
                                : std::sqrt(a * a + b * b);
    EXPECT_NEAR(r[2][k], expected, 1e-6 * std::max(1.0, expected)) << k;
    EXPECT_EQ(r[3][k], -r[2][k]) << k;
    if (std::fabs(a) > 1e-9 && std::fabs(b) > 1e-9) ++checked;
  }
  EXPECT_GT(checked, 4);
}

INSTANTIATE_TEST_SUITE_P(Codes, SeismicRuleRoadTest,
                         ::testing::Values(uint8_t(seismic::kCodeHungarian), uint8_t(seismic::kCodeRomanian)));

// Two seismic cases of 3 and 4 modes: the first takes the mode cases from
// the first one on, the second the four after them.
TEST_F(SeismicRoadTest, EachSeismicCaseTakesItsOwnRunOfModeCases) {
  fixture::AddLoadCases(db, 1);
  for (const int32_t modes : {3, 4})
    for (int twin = 0; twin < 2; ++twin) {
      TTeherEsetRec c{};
      TDBTeherEsetObj::SetCaseName(c, "S" + std::to_string(modes) + std::to_string(twin));
      c.Type = ctSeismic;
      seismic::SetInt(c.TypeData, seismic::kModeCount, modes);
      db.LoadCases().AddCase(c);
    }
  for (int k = 1; k <= 7; ++k) {
    TTeherEsetRec c{};
    TDBTeherEsetObj::SetCaseName(c, "M" + std::to_string(k));
    c.Type = ctModalSeismic;
    db.LoadCases().AddCase(c);
  }
  TSzamParamRec p{};
  TCalcWindow w(db, p);
  w.ModeTotal = 7;
  w.FirstModalCase = 6;
  TSzamFeldObj processing(w);
  const std::vector<TSeismicCaseModes> cases = processing.SeismicCases();
  ASSERT_EQ(cases.size(), 2u);
  EXPECT_EQ(cases[0].Result, 2);
  EXPECT_EQ(cases[0].FirstMode, 6);
  EXPECT_EQ(cases[0].Frequencies.size(), 3u);
  EXPECT_EQ(cases[1].Result, 4);
  EXPECT_EQ(cases[1].FirstMode, 9);
  EXPECT_EQ(cases[1].Frequencies.size(), 4u);
  // Other runs combine nothing.
  TSzamParamRec vibration{};
  vibration.Type = 2;
  TCalcWindow other(db, vibration);
  other.ModeTotal = 7;
  other.FirstModalCase = 6;
  EXPECT_TRUE(TSzamFeldObj(other).SeismicCases().empty());
}

}  // namespace seismic_road
