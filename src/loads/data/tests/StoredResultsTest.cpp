// Deleting and changing cases and combinations removes exactly their stored results, renumbers the others, and refuses a damaged result file without losing the model.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/SeismicBlock.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "results/store/KvEredmFile.h"

using namespace rblk;

namespace {

template <typename T>
void Set(std::vector<uint8_t>& b, size_t at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

template <typename T>
T Get(const std::vector<uint8_t>& b, size_t at) {
  T v{};
  if (at + sizeof v <= b.size()) std::memcpy(&v, &b[at], sizeof v);
  return v;
}

std::vector<uint8_t> Block(const TPackedFile& f, uint16_t id) {
  std::vector<uint8_t> b(size_t(std::max<int64_t>(f.GetBlockSize(id), 0)));
  if (!b.empty()) f.ReadBlock(id, b.data(), int32_t(b.size()));
  return b;
}

void Put(TPackedFile& f, uint16_t id, const std::vector<uint8_t>& b) { f.WriteBlock(id, b.data(), int32_t(b.size())); }

std::vector<uint8_t> Whole(const TPackedFile& f) {
  std::vector<uint8_t> b(size_t(f.Count()));
  if (!b.empty()) f.GetRange(1, f.Count(), b.data());
  return b;
}

// The ids stored for the entries of a block.
std::vector<int32_t> Ids(const TPackedFile& f, uint16_t id, int32_t bytes, int32_t offset, int32_t idBytes) {
  const auto b = Block(f, id);
  std::vector<int32_t> ids;
  for (size_t at = 0; at + size_t(bytes) <= b.size(); at += size_t(bytes))
    ids.push_back(idBytes == 2 ? Get<int16_t>(b, at + size_t(offset)) : Get<int32_t>(b, at + size_t(offset)));
  return ids;
}

// Five cases, combination 1 = 1.0 x case 1 + 1.5 x case 2 and combination
// 2 = 1.0 x case 4, with results stored for all of them: linear results of
// the cases and combinations (two nodes), nonlinear entries of cases 2 and 4
// and of combinations 6 and 7, first-order vibration entries of cases 3 and
// 5 (keys 1 and 2), a buckling entry of case 2.
class StoredResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    for (int k = 2; k <= 5; ++k) {
      TTeherEsetRec c{};
      TDBTeherEsetObj::SetCaseName(c, "C" + std::to_string(k));
      db.LoadCases().AddCase(c);
    }
    TTeherKombRec r{};
    r.Factors[0] = 1.0;
    r.Factors[1] = 1.5;
    db.Combinations().AddCombination(r, ctUser);
    r = TTeherKombRec{};
    r.Factors[3] = 1.0;
    db.Combinations().AddCombination(r, ctUser);
    db.LoadCases().ResetMap();
    db.Combinations().ResetMap();

    results.Create();
    std::vector<uint8_t> index(7 * 8);
    std::vector<float> disp;
    for (int32_t c = 1; c <= 7; ++c) {
      Set<int32_t>(index, size_t(c - 1) * 8, c);
      Set<int32_t>(index, size_t(c - 1) * 8 + 4, 1);
      for (int e = 1; e <= 2; ++e)
        for (int k = 0; k < 6; ++k) disp.push_back(c <= 5 ? float(c * 10 + e) : -1.0f);
    }
    Put(results, kResultIndex, index);
    results.WriteBlock(kNodeDisplacements, disp.data(), int32_t(disp.size() * 4));

    const std::vector<int32_t> nonlinear = {2, 4, 6, 7};
    std::vector<uint8_t> nlIndex(nonlinear.size() * 8), params(nonlinear.size() * kParamBytes, 0), steps;
    for (size_t k = 0; k < nonlinear.size(); ++k) {
      Set<int32_t>(nlIndex, k * 8, int32_t(k + 1));
      Set<int32_t>(nlIndex, k * 8 + 4, 1);
      Set<int32_t>(params, k * kParamBytes + kParamCaseId, nonlinear[k]);
      steps.insert(steps.end(), size_t(kStepBytes), uint8_t(nonlinear[k]));
    }
    Put(results, kResultIndexII, nlIndex);
    Put(results, kNonlinearParams, params);
    Put(results, kStepsII, steps);

    std::vector<uint8_t> vib(2 * 22, 0);
    Set<int16_t>(vib, 0, 1);
    Set<int16_t>(vib, 2, 3);
    Set<int16_t>(vib, 4, 1);
    Set<int16_t>(vib, 22, 2);
    Set<int16_t>(vib, 24, 5);
    Set<int16_t>(vib, 26, 1);
    Put(results, kVibrationIEntries, vib);
    Put(results, kVibrationIModes, std::vector<uint8_t>(2 * 50, 1));
    Put(results, kVibrationIParams, std::vector<uint8_t>(2 * kParamBytes, 0));

    std::vector<uint8_t> buckling(8, 0);
    Set<int32_t>(buckling, 0, 1);
    Set<int32_t>(buckling, 4, 2);
    Put(results, kBucklingEntries, buckling);
    Put(results, kBucklingModes, std::vector<uint8_t>(44, 1));
  }
  std::vector<int32_t> Nonlinear() const { return Ids(results, kNonlinearParams, kParamBytes, kParamCaseId, 4); }
  std::vector<int32_t> Vibration() const { return Ids(results, kVibrationIEntries, 22, 2, 2); }
  std::vector<int32_t> Buckling() const { return Ids(results, kBucklingEntries, 8, 4, 4); }

  TKorvDataBase db;
  TPackedFile results;
};

}  // namespace

TEST_F(StoredResultsTest, DeletingACaseRemovesExactlyItsResults) {
  db.LoadCases().DeleteCase(2);
  const auto before = Whole(results);
  EXPECT_TRUE(db.LoadCases().TrimCaseResults(results, false, true));
  EXPECT_EQ(Whole(results), before);

  EXPECT_TRUE(db.LoadCases().TrimCaseResults(results, true, false));
  // Case 2 goes; case 4 is now 3, the combinations' ids move with N = 4.
  EXPECT_EQ(Nonlinear(), (std::vector<int32_t>{3, 5, 6}));
  const auto steps = Block(results, kStepsII);
  EXPECT_EQ(steps.size(), size_t(3 * kStepBytes));
  EXPECT_EQ(steps[0], 4);  // the results of the entries stay with them
  EXPECT_EQ(Vibration(), (std::vector<int32_t>{2, 4}));
  EXPECT_TRUE(Buckling().empty());
  EXPECT_EQ(results.GetBlockSize(kBucklingModes), 0);
  EXPECT_EQ(int32_t{db.LoadCases().MapEntry(2).Current}, 2);  // map reset

  // Combination 1 used case 2: its nonlinear entry is stale. Combination 2
  // only had its factor moved down with case 4: it combines the same loads
  // and keeps its entry under its new id.
  bool changed = false;
  EXPECT_TRUE(db.Combinations().TrimCombinationResults(results, true, changed, false));
  EXPECT_TRUE(changed);
  EXPECT_EQ(Nonlinear(), (std::vector<int32_t>{3, 6}));
  EXPECT_FALSE(db.LoadCases().TrimCaseResults(results, false, false));
}

TEST_F(StoredResultsTest, ChangedCasesLoseTheirResultsAndTestOnlyKeepsThem) {
  db.LoadCases().MarkCaseChanged(3);
  EXPECT_TRUE(db.LoadCases().TrimCaseResults(results, false, true));
  EXPECT_EQ(Vibration(), (std::vector<int32_t>{3, 5}));
  EXPECT_TRUE(db.LoadCases().TrimCaseResults(results, false, false));
  EXPECT_EQ(Vibration(), (std::vector<int32_t>{5}));
  EXPECT_EQ(Nonlinear(), (std::vector<int32_t>{2, 4, 6, 7}));
  EXPECT_EQ(Buckling(), (std::vector<int32_t>{2}));
}

TEST_F(StoredResultsTest, CombinationResultsAreMadeAnewFromTheCaseResults) {
  // Combination 1 goes: the stored results of both are replaced by those of
  // the one left, the deleted one's nonlinear entry goes and the other's
  // follows its combination.
  db.Combinations().DeleteCombination(1);
  bool changed = false;
  EXPECT_TRUE(db.Combinations().TrimCombinationResults(results, false, changed, true));
  EXPECT_FALSE(changed);
  EXPECT_EQ(Block(results, kResultIndex).size(), 7u * 8);
  EXPECT_TRUE(db.Combinations().TrimCombinationResults(results, true, changed, false));
  EXPECT_TRUE(changed);
  EXPECT_EQ(Ids(results, kResultIndex, 8, 0, 4), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  std::vector<float> d(size_t(results.GetBlockSize(kNodeDisplacements) / 4));
  results.ReadBlock(kNodeDisplacements, d.data(), int32_t(d.size() * 4));
  ASSERT_EQ(d.size(), 6u * 2 * 6);
  EXPECT_FLOAT_EQ(d[5 * 12], 41);
  EXPECT_FLOAT_EQ(d[5 * 12 + 6], 42);
  EXPECT_EQ(Nonlinear(), (std::vector<int32_t>{2, 4, 6}));
  EXPECT_EQ(Block(results, kStepsII).back(), 7);  // the entry stored for the old combination 2
}

TEST_F(StoredResultsTest, SeismicCasesWhoseVibrationResultsAreGoneLoseTheirReference) {
  struct TRow {
    int32_t key;
    bool cleared;
  };
  // The last row clears the linear results the others need.
  for (const TRow& row : std::vector<TRow>{{2, false}, {-1, false}, {7, true}}) {
    TTeherEsetRec c;
    db.LoadCases().GetLoadCase(4, c);
    c.Type = ctSeismic;
    c.LoadCount = 1;
    c.TypeData[0] = 9;
    // The block as the seismic dialog fills it: the key at record byte 27,
    // the coefficients behind it.
    c.TypeData[seismic::kResultSet] = 1;
    seismic::SetInt(c.TypeData, seismic::kVibrationCase, row.key);
    seismic::SetFloat(c.TypeData, seismic::kCoefficients + 12, 0.6f);
    seismic::SetFloat(c.TypeData, seismic::kVe, 400.0f);
    db.LoadCases().Put(4, &c);
    EXPECT_EQ(db.LoadCases().ClearStaleSeismicReferences(results, true), row.cleared) << row.key;
    EXPECT_TRUE(HasLinearStaticResults(results));
    EXPECT_EQ(db.LoadCases().ClearStaleSeismicReferences(results, false), row.cleared) << row.key;
    EXPECT_EQ(HasLinearStaticResults(results), !row.cleared) << row.key;
    db.LoadCases().GetLoadCase(4, c);
    EXPECT_EQ(seismic::Int(c.TypeData, seismic::kVibrationCase), row.cleared ? -1 : row.key);
    EXPECT_EQ(c.TypeData[0], row.cleared ? 0 : 9);
    EXPECT_EQ(c.Type, ctSeismic);
  }
}

TEST_F(StoredResultsTest, ADamagedResultFileIsRefusedAndTheModelKept) {
  db.LoadCases().DeleteCase(2);
  const std::vector<void (*)(TPackedFile&)> damages = {
      [](TPackedFile& f) { f.AppendBytes(kNodeDisplacements, "x", 1); },
      [](TPackedFile& f) { f.AppendBytes(kStepsII, "xy", 2); },
      [](TPackedFile& f) { f.AppendBytes(kVibrationIEntries, "x", 1); },
  };
  for (auto damage : damages) {
    TPackedFile f;
    f.Create();
    f.Assign(results);
    damage(f);
    const int64_t combinations = db.Combinations().Count();
    bool changed = false;
    try {
      db.LoadCases().TrimCaseResults(f, false, false);
      db.Combinations().TrimCombinationResults(f, true, changed, false);
      ADD_FAILURE() << "a damaged result file was trimmed";
    } catch (const EResultFileDamaged& e) {
      EXPECT_NE(std::string(e.what()).find("Result file: block"), std::string::npos);
    }
    EXPECT_EQ(db.Combinations().Count(), combinations);
    EXPECT_EQ(db.LoadCases().Count(), 4);
    EXPECT_EQ(db.Combinations().MapEntry(1).Changed, 1);  // the map waits for a trim that succeeds
  }
}
