// The modal cases of a seismic load case: their forces follow the mode
// shapes, the masses and the code's spectrum on the horizontal axes the
// gravity leaves; a refusal says so and leaves no modal case behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/SeismicBlock.h"
#include "loads/data/SeismicResults.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "results/store/KvEredmFile.h"

namespace {

TEST(SeismicSpectrumTest, TheResponseFactorFollowsTheCodesSpectrum) {
  struct TRow {
    int32_t code;
    double tc, t, beta;
  };
  const double never = 1 / 0.0;  // the period of a mode without frequency
  for (const TRow& r : std::vector<TRow>{{0, 0, 0.2, 3.0},
                                         {0, 0, 2.0, 0.6},
                                         {0, 0, 0.5, 2.0},
                                         {0, 0, never, 0.6},
                                         {1, 0.6, 0.5, 2.5},
                                         {1, 0.6, 1.1, 2.0},
                                         {1, 0.6, 2.5, 1.0},
                                         {1, 0.6, never, 1.0},
                                         {2, 0.6, 0.5, 0.0}})
    EXPECT_NEAR(TDBTeherEsetObj::SpectrumFactorOfCode(r.code, r.tc, r.t), r.beta, 1e-12) << r.code << " " << r.t;
}

TEST(SeismicSpectrumTest, AModalCaseIsNamedAfterItsSeismicCase) {
  struct TRow {
    const char* base;
    int32_t number;
    const char* name;
  };
  for (const TRow& r : std::vector<TRow>{{"EQ+", 1, "EQ01"},
                                         {"EQ-", 12, "EQ12"},
                                         {"EQ", 3, "EQ03"},
                                         {"ABCDEFGHIJKLMNOP", 12, "ABCDEFGHIJKLM12"},
                                         {"ABCDEFGHIJKLMN+", 7, "ABCDEFGHIJKLM07"}})
    EXPECT_EQ(TDBTeherEsetObj::ModalCaseName(r.base, r.number), r.name) << r.base;
}

// A model of nodes along x with a seismic pair EQ+ / EQ- (cases 2, 3) whose
// block names vibration entry 5 of the first-order set; the entry's modes,
// masses and shapes are written straight into the result file, after an
// entry of two modes of another key.
class ModalSeismicCasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    ShowErrorProc = [](const std::string& text) { Shown() = text; };
    AskYesNoProc = [](const std::string& text, int32_t) {
      Shown() = text;
      return Answer();
    };
    Shown().clear();
    Answer() = true;
    db.Create();
  }
  void TearDown() override {
    ShowErrorProc = nullptr;
    AskYesNoProc = nullptr;
    // Tests that run later expect no text tables unless they open them.
    CloseTextTables();
  }
  static std::string& Shown() {
    static std::string s;
    return s;
  }
  static bool& Answer() {
    static bool a = true;
    return a;
  }

  // code first: a change of code drops the seismic cases.
  void Build(int32_t code, int32_t nodes, const std::vector<double>& frequencies, const std::vector<std::array<float, 3>>& nodeMasses,
             const std::vector<std::vector<std::array<float, 3>>>& shapes) {
    db.SetDesignCode(uint8_t(code));
    for (int32_t k = 0; k < nodes; ++k) db.Nodes().AddNode({double(k), 2.0 * k, 0.5 * k}, 0, false, 0);
    for (const char* name : {"EQ+", "EQ-"}) {
      TTeherEsetRec c{};
      TDBTeherEsetObj::SetCaseName(c, name);
      c.Type = ctSeismic;
      block[seismic::kResultSet] = 1;
      seismic::SetFloat(block, seismic::kOne, 1);
      seismic::SetInt(block, seismic::kVibrationCase, 5);
      seismic::SetInt(block, seismic::kModeCount, int32_t(frequencies.size()));
      std::memcpy(c.TypeData, block, sizeof block);
      db.LoadCases().AddCase(c);
    }
    TPackedFile& f = *db.ResultFile();
    int16_t entries[22] = {};
    entries[0] = 9, entries[2] = 2;                                          // key 9, two modes
    entries[11] = 5, entries[13] = int16_t(frequencies.size());              // key 5
    f.WriteBlock(rblk::kVibrationIEntries, entries, 44);
    std::vector<uint8_t> modes(size_t(2 + frequencies.size()) * 50, 0);
    for (size_t i = 0; i < frequencies.size(); ++i) std::memcpy(&modes[(2 + i) * 50], &frequencies[i], 8);
    f.WriteBlock(rblk::kVibrationIModes, modes.data(), int32_t(modes.size()));
    std::vector<double> masses(size_t(2 * nodes) * 3, 0.0);  // the other entry's first
    for (int32_t k = 0; k < nodes; ++k)
      for (int a = 0; a < 3; ++a) masses[size_t(nodes + k) * 3 + size_t(a)] = nodeMasses[size_t(k)][size_t(a)];
    f.WriteBlock(rblk::kVibrationIMasses, masses.data(), int32_t(masses.size() * 8));
    std::vector<float> u(size_t(2 + shapes.size()) * size_t(nodes) * 6, 7.0f);
    for (size_t m = 0; m < shapes.size(); ++m)
      for (int32_t k = 0; k < nodes; ++k)
        for (int a = 0; a < 6; ++a)
          u[((2 + m) * size_t(nodes) + size_t(k)) * 6 + size_t(a)] = a < 3 ? shapes[m][size_t(k)][size_t(a)] : 9.0f;
    f.WriteBlock(rblk::kVibrationIShapes, u.data(), int32_t(u.size() * 4));
  }
  void SetCoefficients(std::initializer_list<float> values) {
    int at = seismic::kCoefficients;
    for (const float v : values) seismic::SetFloat(block, at, v), at += 4;
    for (int m = 1; m <= seismic::kMaxModes; ++m) seismic::SetBeta(block, m, 1.5f);
    for (int64_t c = 2; c <= 3; ++c) {
      TTeherEsetRec r;
      db.LoadCases().GetLoadCase(c, r);
      std::memcpy(r.TypeData, block, sizeof block);
      db.LoadCases().Put(c, &r);
    }
  }
  // Force component a of the nodal load on node n of case c (0 none).
  float Force(int32_t c, int32_t n, int a) {
    for (int64_t i = 1; i <= db.Loads().Count(); ++i) {
      TTeherRec r;
      db.Loads().GetLoad(i, r);
      if (r.Case == c && r.Entity == n && r.Kind == 1) return LoadSingle(r, 9 + 4 * a);
    }
    return std::nanf("");
  }

  TKorvDataBase db;
  uint8_t block[seismic::kBlockBytes] = {};
};

TEST_F(ModalSeismicCasesTest, TheForcesActOnTheHorizontalAxesTheGravityLeaves) {
  struct TRow {
    int axis;  // signed axis of the gravity
    int a, b;  // the force components that carry the load
  };
  for (const TRow& row : std::vector<TRow>{{-3, 0, 1}, {2, 2, 0}, {-1, 1, 2}}) {
    SCOPED_TRACE(row.axis);
    db.Create();
    // One node of unit masses moving equally along every axis.
    Build(0, 1, {2.0}, {{{1000, 1000, 1000}}}, {{{{1, 1, 1}}}});
    SetCoefficients({1, 1, 1, 1});
    db.SetVerticalDirection(row.axis);
    ASSERT_TRUE(db.LoadCases().GenerateModalSeismicCases()) << Shown();
    ASSERT_EQ(db.LoadCases().Count(), 4);
    for (int a = 0; a < 3; ++a) {
      const bool loaded = a == row.a || a == row.b;
      // beta 1.5, G = 1 / sqrt(2) of two equal unit components, g, mass 1000 kg: in kN.
      const double expected = loaded ? 1.5 * std::sqrt(0.5) * db.Gravity.Acceleration * 0.001 * 1000 : 0;
      EXPECT_NEAR(Force(4, 1, a), expected, 1e-4 * std::max(1.0, expected)) << a;
    }
  }
}

TEST_F(ModalSeismicCasesTest, EachModeMakesACaseWithALoadOnEveryNodeAndAMassRecord) {
  // Three nodes; mode 3 moves vertically only (no horizontal mass moves).
  Build(0, 3, {1.0, 2.0, 4.0}, {{{100, 200, 50}}, {{100, 200, 50}}, {{100, 200, 50}}},
        {{{{1, 0, 0}}, {{2, 0, 0}}, {{3, 0, 0}}}, {{{0, 1, 0}}, {{0, -1, 0}}, {{0, 2, 0}}}, {{{0, 0, 1}}, {{0, 0, 1}}, {{0, 0, 1}}}});
  SetCoefficients({1, 2, 1, 0.25f});
  db.SetVerticalDirection(-3);
  // Modal cases made before are replaced.
  ASSERT_TRUE(db.LoadCases().GenerateModalSeismicCases()) << Shown();
  ASSERT_TRUE(db.LoadCases().GenerateModalSeismicCases()) << Shown();
  ASSERT_EQ(db.LoadCases().Count(), 6);
  for (int32_t m = 1; m <= 3; ++m) {
    TTeherEsetRec r;
    db.LoadCases().GetLoadCase(3 + m, r);
    EXPECT_EQ(db.LoadCases().CaseName(3 + m), "EQ0" + std::to_string(m));
    EXPECT_EQ(r.Type, ctModalSeismic);
    EXPECT_EQ(Val(r.LoadCount), 3);
    EXPECT_EQ(std::memcmp(r.TypeData, block, sizeof block), 0);
  }
  EXPECT_EQ(db.Loads().Count(), 9);
  EXPECT_EQ(db.LoadCases().ModalCaseCount(), 3);
  // The loads mode by mode, node by node: zeroed nodal records with only
  // their case, node and forces, no flag set.
  for (int64_t i = 1; i <= 9; ++i) {
    TTeherRec r;
    ASSERT_TRUE(db.Loads().GetLoad(i, r));
    TTeherRec expected{};
    expected.Case = int32_t(4 + (i - 1) / 3);
    expected.Entity = int32_t((i - 1) % 3 + 1);
    expected.Kind = 1;
    for (int a = 0; a < 3; ++a) SetLoadSingle(expected, 9 + 4 * a, LoadSingle(r, 9 + 4 * a));
    EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0) << i;
    EXPECT_FALSE(db.Loads().HasFlag(i, 0xFFFF)) << i;
  }
  // Mode 1 along x: G = sum(m u) / sum(m u^2) = 600 / 1400; force = K u m.
  const double k = 1 * 2 * 1 * 0.25 * 1.5 * (600.0 / 1400) * db.Gravity.Acceleration * 0.001;
  for (int32_t n = 1; n <= 3; ++n) {
    EXPECT_NEAR(Force(4, n, 0), k * n * 100, 1e-5) << n;
    EXPECT_EQ(Force(4, n, 1), 0.0f);
  }
  // The vertical mode loads nothing.
  for (int32_t n = 1; n <= 3; ++n)
    for (int a = 0; a < 6; ++a) EXPECT_EQ(Force(6, n, a), 0.0f);
  // Effective mass ratios: mode 1 carries (600)^2 / (300 * 1400) of x.
  TModalCaseRec ratio;
  db.LoadCases().GetModalRecord(4, ratio);
  EXPECT_NEAR(ratio.Values[0], 600.0 * 600 / (300 * 1400), 1e-6);
  EXPECT_EQ(ratio.Values[1], 0.0f);
  EXPECT_EQ(ratio.Values[2], 0.0f);
  db.LoadCases().GetModalRecord(5, ratio);
  EXPECT_NEAR(ratio.Values[1], 400.0 * 400 / (600 * 1200), 1e-6);
  db.LoadCases().GetModalRecord(6, ratio);
  EXPECT_EQ(ratio.Values[2], 0.0f);  // the vertical axis has none
  // The start of a run deletes none of them: every record stays with its case.
  db.LoadCases().DeleteUnassignedModalCases();
  EXPECT_EQ(db.LoadCases().ModalCaseCount(), 3);
  db.LoadCases().GetModalRecord(4, ratio);
  EXPECT_NEAR(ratio.Values[0], 600.0 * 600 / (300 * 1400), 1e-6);
  // Once their seismic data are cleared, the cases and the records go.
  for (int64_t c = 4; c <= 6; ++c) {
    TTeherEsetRec r;
    db.LoadCases().GetLoadCase(c, r);
    seismic::SetInt(r.TypeData, seismic::kVibrationCase, -1);
    db.LoadCases().Put(c, &r);
  }
  db.LoadCases().DeleteUnassignedModalCases();
  EXPECT_EQ(db.LoadCases().ModalCaseCount(), 0);
  EXPECT_EQ(db.Loads().Count(), 0);
}

TEST_F(ModalSeismicCasesTest, ARefusalSaysSoAndLeavesNoModalCase) {
  struct TRow {
    const char* what;
    int32_t code;
    std::function<void(TKorvDataBase&)> spoil;
    std::string message;  // part of what is shown
  };
  const std::vector<TRow> rows = {
      {"entry gone", 0, [](TKorvDataBase& db) { db.ResultFile()->DeleteBlock(rblk::kVibrationIEntries); },
       FormatTextArgs(ProgramText(13501), {"EQ+"})},
      {"masses missing", 0, [](TKorvDataBase& db) { db.ResultFile()->DeleteBlock(rblk::kVibrationIMasses); },
       ProgramText(2791)},
      {"question answered no", 1, [](TKorvDataBase&) { Answer() = false; }, ProgramText(13503)},
      {"frequency 0", 0,
       [](TKorvDataBase& db) {
         db.ResultFile()->WriteBlock(rblk::kVibrationIModes, std::vector<uint8_t>(200, 0).data(), 200);
       },
       FormatTextArgs(ProgramText(13505), {"1"})},
      {"more modes than the block holds", 0,
       [](TKorvDataBase& db) {
         TTeherEsetRec r;
         db.LoadCases().GetLoadCase(2, r);
         seismic::SetInt(r.TypeData, seismic::kModeCount, 101);
         db.LoadCases().Put(2, &r);
       },
       FormatTextArgs(ProgramText(13502), {"101", "100"})},
      {"Romanian without a wave speed", 1,
       [](TKorvDataBase& db) {
         TTeherEsetRec r;
         db.LoadCases().GetLoadCase(2, r);
         seismic::SetFloat(r.TypeData, seismic::kVe, 0);
         db.LoadCases().Put(2, &r);
       },
       FormatTextArgs(ProgramText(13506), {"1"})},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    db.Create();
    Shown().clear();
    Answer() = true;
    Build(row.code, 2, {2.0, 3.0}, {{{10, 10, 10}}, {{10, 10, 10}}}, {{{{1, 0, 0}}, {{2, 0, 0}}}, {{{0, 1, 0}}, {{0, 1, 0}}}});
    // Romanian: alpha, K_s, psi, T_c, then V_e and L_c large enough to ask.
    SetCoefficients({1, 0.2f, 0.25f, 0.6f});
    seismic::SetFloat(block, seismic::kVe, 10);
    seismic::SetFloat(block, seismic::kLc, 30);
    for (int64_t c = 2; c <= 3; ++c) {
      TTeherEsetRec r;
      db.LoadCases().GetLoadCase(c, r);
      std::memcpy(r.TypeData, block, sizeof block);
      db.LoadCases().Put(c, &r);
    }
    ASSERT_TRUE(db.LoadCases().GenerateModalSeismicCases()) << Shown();
    ASSERT_EQ(db.LoadCases().ModalCaseCount(), 2);
    row.spoil(db);
    Shown().clear();
    EXPECT_FALSE(db.LoadCases().GenerateModalSeismicCases());
    EXPECT_NE(Shown().find(row.message), std::string::npos) << Shown();
    EXPECT_NE(Shown().find(ProgramText(13503)), std::string::npos) << Shown();
    EXPECT_EQ(Shown().rfind(ProgramText(kTextErrorTitle) + "|", 0), 0u) << Shown();
    EXPECT_EQ(db.LoadCases().ModalCaseCount(), 0);
    EXPECT_EQ(db.LoadCases().Count(), 3);
    EXPECT_EQ(db.Loads().Count(), 0);
    for (int64_t i = 1; i <= db.Loads().Count(); ++i) {
      TTeherRec r;
      db.Loads().GetLoad(i, r);
      for (int a = 0; a < 6; ++a) EXPECT_TRUE(std::isfinite(LoadSingle(r, 9 + 4 * a)));
    }
  }
}

TEST_F(ModalSeismicCasesTest, TheRomanianQuestionAnsweredYesGoesOnWithFiniteLoads) {
  Build(1, 2, {2.0, 3.0}, {{{10, 10, 10}}, {{10, 10, 10}}}, {{{{1, 0, 0}}, {{2, 1, 0}}}, {{{0, 1, 0}}, {{0, 1, 0}}}});
  SetCoefficients({1, 0.2f, 0.25f, 0.6f});
  seismic::SetFloat(block, seismic::kVe, 10);
  seismic::SetFloat(block, seismic::kLc, 30);
  for (int64_t c = 2; c <= 3; ++c) {
    TTeherEsetRec r;
    db.LoadCases().GetLoadCase(c, r);
    std::memcpy(r.TypeData, block, sizeof block);
    db.LoadCases().Put(c, &r);
  }
  db.SetVerticalDirection(-3);
  ASSERT_TRUE(db.LoadCases().GenerateModalSeismicCases()) << Shown();
  EXPECT_NE(Shown().find(ProgramText(2789)), std::string::npos);
  EXPECT_EQ(db.LoadCases().ModalCaseCount(), 2);
  // The torsional term adds to the plain translation's factor.
  EXPECT_GT(std::fabs(Force(4, 2, 0)), 0.0f);
  for (int64_t i = 1; i <= db.Loads().Count(); ++i) {
    TTeherRec r;
    db.Loads().GetLoad(i, r);
    for (int a = 0; a < 6; ++a) EXPECT_TRUE(std::isfinite(LoadSingle(r, 9 + 4 * a)));
  }
}

TEST_F(ModalSeismicCasesTest, ThePeriodsComeFromTheFirstSeismicCasesModes) {
  Build(0, 1, {2.0, 0.0, 4.0}, {{{1, 1, 1}}}, {{{{1, 0, 0}}}, {{{0, 1, 0}}}, {{{1, 1, 0}}}});
  float periods[100];
  ASSERT_TRUE(db.LoadCases().GetSeismicModePeriods(periods));
  EXPECT_FLOAT_EQ(periods[0], 0.5f);
  EXPECT_EQ(periods[1], 0.0f);  // no frequency, no period
  EXPECT_FLOAT_EQ(periods[2], 0.25f);
  EXPECT_EQ(periods[3], 0.0f);
  // A block that claims more modes than its set holds reads no further.
  TTeherEsetRec r;
  db.LoadCases().GetLoadCase(2, r);
  seismic::SetInt(r.TypeData, seismic::kModeCount, 100);
  db.LoadCases().Put(2, &r);
  ASSERT_TRUE(db.LoadCases().GetSeismicModePeriods(periods));
  EXPECT_EQ(periods[3], 0.0f);
  db.ResultFile()->DeleteBlock(rblk::kVibrationIEntries);
  EXPECT_FALSE(db.LoadCases().GetSeismicModePeriods(periods));
}

}  // namespace
