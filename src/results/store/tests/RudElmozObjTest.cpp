// Beam section displacements read back: their resultants, their envelopes
// compared in the global and in the bars' own axes, and their governing
// combinations, each rebuilt to give its stored extreme back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "foundation/settings/StringTable.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/ModelRecords.h"
#include "results/store/ResultSets.h"
#include "results/store/RudElmozObj.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

constexpr int32_t kBarResults = 6;
const std::vector<int32_t> kBarSections = {3, 4};

// Two beams: one along the global x axis, one slanting in plan and up, so
// that its axes differ from the global ones. Six cases in a permanent, a
// variable and an accidental group.
void BuildBarModel(TKorvDataBase& db, TPackedFile& results, uint8_t code = 2) {
  db.Create();
  db.Nodes().AddNode({0, 0, 0}, 0, true, 0);
  db.Nodes().AddNode({4, 0, 0}, 0, true, 0);
  db.Nodes().AddNode({7, 2, 1.5}, 0, true, 0);
  fixture::AddLine(db, 1, 2, lkBeam);
  fixture::AddLine(db, 2, 3, lkBeam);
  beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.35, 1.0}});
  beamfix::AddGroup(db, "Q", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
  beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
  for (int32_t c = 1; c <= kBarResults; ++c) beamfix::SetCase(db, c, "C" + std::to_string(c), uint8_t((c + 1) / 2));
  db.ModelSettings.DesignCode = code;
  results.Create();
  beamfix::WriteBeamForces(results, 2, kBarResults, kBarSections);
  // The displacements take the forces' layout, with values of their own.
  beamfix::WriteBeamForces(results, 2, kBarResults, kBarSections, [](int32_t r, int32_t b, int32_t s, int32_t k) {
    return beamfix::Value(r + 50, b, s, k) / 100;
  });
  std::vector<uint8_t> data(size_t(results.GetBlockSize(rblk::kBeamForces)));
  results.ReadBlock(rblk::kBeamForces, data.data(), int32_t(data.size()));
  results.WriteBlock(rblk::kBeamDisplacements, data.data(), int32_t(data.size()));
  beamfix::WriteBeamForces(results, 2, kBarResults, kBarSections);
}

TBarDisplacementValues StoredBar(const TRudIgeObj& o, int32_t result, int32_t beam, int32_t section) {
  TRudIgeRec r;
  EXPECT_TRUE(o.GetForce(result, beam, r, section));
  TBarDisplacementValues v;
  std::copy(r.v, r.v + 6, v.begin());
  return v;
}

}  // namespace

TEST(BarDisplacementTest, ResultantsAreTheLengthsOfTranslationsAndRotations) {
  TKorvDataBase db;
  TPackedFile results;
  BuildBarModel(db, results);
  TStatikaIEredmObj set(db);
  set.Open(results);
  ASSERT_TRUE(set.BarDisplacements);
  ASSERT_TRUE(set.Prepare({29}));
  const TRudElmozObj& d = *set.BarDisplacements;
  ASSERT_NE(d.Resultants(), nullptr);
  EXPECT_EQ(d.Resultants()->Count(), d.SubItemTotal());
  for (int64_t n = 1; n <= d.SubItemTotal(); n += 5) {
    TRudIgeRec r;
    d.GetRecord(n, r);
    TRudEredoElmozdulasRec m;
    ASSERT_TRUE(d.Resultants()->GetRecord(n, m));
    EXPECT_FLOAT_EQ(m.Translation, float(std::sqrt(double(r.v[0]) * r.v[0] + double(r.v[1]) * r.v[1] + double(r.v[2]) * r.v[2])));
    EXPECT_FLOAT_EQ(m.Rotation, float(std::sqrt(double(r.v[3]) * r.v[3] + double(r.v[4]) * r.v[4] + double(r.v[5]) * r.v[5])));
  }
  TRudEredoElmozdulasRec none{1, 1};
  EXPECT_FALSE(d.Resultants()->GetRecord(d.SubItemTotal() + 1, none));
  EXPECT_EQ(none.Translation, 0.0f);
}

// Each envelope holds per component the extreme of its own axes over the
// included results, the earlier result on ties, stored in the bar's axes;
// a bar whose axes are the global ones gets the same envelope twice.
TEST(BarDisplacementTest, EnvelopesCompareInTheirOwnAxesAndStoreBarAxes) {
  TKorvDataBase db;
  TPackedFile results;
  BuildBarModel(db, results);
  TStatikaIEredmObj set(db);
  set.Open(results);
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  for (int32_t r = 1; r <= kBarResults; ++r) flags->SetValue(r, r != 4);
  ASSERT_TRUE(set.Prepare({30}));
  const std::vector<TLocalFrame> frames = BeamFrames(db);
  ASSERT_EQ(frames.size(), 2u);
  const TRudElmozObj& perCase = *set.BarDisplacements;
  for (int g = 0; g < 2; ++g) {
    const bool global = g == 0;
    const TBurkRudElmozObj& env = *set.BarDisplacementEnvelopes[size_t(g)];
    ASSERT_FALSE(env.Empty());
    for (int32_t b = 1; b <= 2; ++b)
      for (int32_t s = 1; s <= kBarSections[size_t(b - 1)]; ++s)
        for (const int32_t kind : {1, 2}) {
          TRudIgeRec stored;
          ASSERT_TRUE(env.GetForce(kind, b, stored, s));
          TResultIndexRec e;
          env.GetIndexEntry(kind, b, e);
          TEnvelopeSourceRec source;
          ASSERT_TRUE(env.GetSource(e.First + s - 1, source));
          TBarDisplacementValues v;
          std::copy(stored.v, stored.v + 6, v.begin());
          if (global) v = BarToGlobal(frames[size_t(b - 1)], v);
          for (size_t k = 0; k < 6; ++k) {
            float best = kind == 1 ? 1e30f : -1e30f;
            int16_t from = 0;
            for (int32_t r = 1; r <= kBarResults; ++r) {
              if (r == 4) continue;
              TBarDisplacementValues x = StoredBar(perCase, r, b, s);
              if (global) x = BarToGlobal(frames[size_t(b - 1)], x);
              if (kind == 1 ? x[k] < best : x[k] > best) best = x[k], from = int16_t(r);
            }
            EXPECT_NEAR(v[k], best, 1e-5 * (1 + std::fabs(best))) << g << " " << b << " " << s << " " << kind << " " << k;
            EXPECT_EQ(source.Result[k], from) << g << " " << b << " " << s << " " << kind << " " << k;
          }
        }
  }
  // The slanting bar: the two envelopes differ, each being the extremes of
  // its own axes.
  int differences = 0;
  for (int32_t s = 1; s <= kBarSections[1]; ++s) {
    TRudIgeRec a, b;
    set.BarDisplacementEnvelopes[0]->GetForce(2, 2, a, s);
    set.BarDisplacementEnvelopes[1]->GetForce(2, 2, b, s);
    for (int k = 0; k < 6; ++k) differences += std::fabs(a.v[k] - b.v[k]) > 1e-4f ? 1 : 0;
  }
  EXPECT_GT(differences, 0);
  // The first bar lies along the global x axis: both envelopes alike.
  for (int32_t s = 1; s <= kBarSections[0]; ++s) {
    TRudIgeRec a, b;
    set.BarDisplacementEnvelopes[0]->GetForce(2, 1, a, s);
    set.BarDisplacementEnvelopes[1]->GetForce(2, 1, b, s);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(a.v[k], b.v[k], 1e-6) << s << " " << k;
  }
}

// Every governing extreme, in either axes, comes back from the rebuilt
// combination's concurrent values.
TEST(BarDisplacementTest, GoverningDisplacementsAreRebuiltFromTheirCombinations) {
  OpenProgramTexts();
  for (const uint8_t code : {0, 1, 2, 4}) {
    TKorvDataBase db;
    TPackedFile results;
    BuildBarModel(db, results, code);
    TStatikaIEredmObj set(db);
    set.Open(results);
    ASSERT_TRUE(set.Prepare({31})) << int(code);
    const std::vector<TLocalFrame> frames = BeamFrames(db);
    for (int g = 0; g < 2; ++g) {
      TMertRudElmozObj& gov = *set.GoverningBarDisplacements[size_t(g)];
      ASSERT_FALSE(gov.Empty()) << int(code);
      EXPECT_EQ(gov.Global(), g == 0);
      for (int32_t line = 1; line <= 2; ++line)
        for (int32_t s = 1; s <= kBarSections[size_t(line - 1)]; ++s)
          for (const int32_t kind : {1, 2}) {
            TRudIgeRec stored;
            ASSERT_TRUE(gov.GetForce(kind, line, stored, s));
            TBarDisplacementValues v;
            std::copy(stored.v, stored.v + 6, v.begin());
            if (g == 0) v = BarToGlobal(frames[size_t(line - 1)], v);
            for (int32_t k = 1; k <= 6; ++k) {
              std::string text;
              TBarDisplacementValues again;
              gov.Explain(line, s, k, kind, text, again);
              EXPECT_NEAR(again[size_t(k - 1)], v[size_t(k - 1)], 1e-4 * (1 + std::fabs(v[size_t(k - 1)])))
                  << int(code) << " " << g << " " << line << " " << s << " " << kind << " " << k << " " << text;
            }
          }
      std::string text = "x";
      TBarDisplacementValues none;
      gov.Explain(3, 1, 1, 1, text, none);
      EXPECT_TRUE(text.empty());
      gov.Explain(1, 9, 1, 1, text, none);
      gov.Explain(1, 1, 1, 3, text, none);
      EXPECT_EQ(none[0], 0.0f);
    }
  }
}

namespace {

// A second-order set of case 1 (result 1) and its governing entry of case
// -4 (results 2 and 3: the minima and maxima its analysis found); block
// 578 names critical combination 1 for component 1 of every record.
void BuildSecondOrderBars(TKorvDataBase& db, TPackedFile& results, bool governingEntry) {
  BuildBarModel(db, results);
  db.CriticalCombinations().AddList(1, 1, false, {{1, 1.35}});
  beamfix::WriteBeamForces(results, 2, 3, kBarSections);
  for (const auto& [from, to] : {std::pair{rblk::kBeamIndex, rblk::kBeamIndexII},
                                 std::pair{rblk::kBeamForces, rblk::kBeamForcesII},
                                 std::pair{rblk::kBeamForces, rblk::kBeamDisplacementsII}}) {
    std::vector<uint8_t> b(size_t(results.GetBlockSize(from)));
    results.ReadBlock(from, b.data(), int32_t(b.size()));
    results.WriteBlock(to, b.data(), int32_t(b.size()));
  }
  for (const uint16_t id : {rblk::kBeamIndex, rblk::kBeamForces, rblk::kBeamDisplacements, rblk::kResultIndex})
    results.DeleteBlock(id);
  const int32_t index[4] = {1, 1, 2, 2};
  results.WriteBlock(rblk::kResultIndexII, index, governingEntry ? 16 : 8);
  std::vector<uint8_t> params(2 * 129, 0);
  const int32_t ids[2] = {1, -4};
  std::memcpy(&params[1], &ids[0], 4);
  std::memcpy(&params[129 + 1], &ids[1], 4);
  results.WriteBlock(rblk::kNonlinearParams, params.data(), governingEntry ? 258 : 129);
  std::vector<uint8_t> steps(3 * 57, 0);
  results.WriteBlock(rblk::kStepsII, steps.data(), int32_t(steps.size()));
  const int32_t S = kBarSections[0] + kBarSections[1];
  std::vector<int32_t> numbers(size_t(2 * S * 6), 0);
  for (int32_t i = 0; i < 2 * S; ++i) numbers[size_t(i * 6)] = 1;
  results.WriteBlock(rblk::kGoverningBeamsII, numbers.data(), int32_t(numbers.size() * 4));
}

}  // namespace

// The second-order set shows the governing displacements its analysis
// found and names their critical combination; without a governing entry
// it shows nothing.
TEST(BarDisplacementTest, TheSecondOrderSetShowsItsAnalysissGoverningResults) {
  TKorvDataBase db;
  TPackedFile results;
  BuildSecondOrderBars(db, results, true);
  TStatikaIIEredmObj set(db);
  set.Open(results);
  ASSERT_EQ(set.ResultCount(), 3);
  ASSERT_TRUE(set.Prepare({34}));
  const std::vector<TLocalFrame> frames = BeamFrames(db);
  for (int g = 0; g < 2; ++g) {
    TMertRudElmozObj& gov = *set.GoverningBarDisplacements[size_t(g)];
    for (int32_t line = 1; line <= 2; ++line)
      for (int32_t s = 1; s <= kBarSections[size_t(line - 1)]; ++s)
        for (const int32_t kind : {1, 2}) {
          TRudIgeRec stored;
          ASSERT_TRUE(gov.GetForce(kind, line, stored, s));
          const TBarDisplacementValues found = StoredBar(*set.BarDisplacements, 1 + kind, line, s);
          for (size_t k = 0; k < 6; ++k) EXPECT_EQ(stored.v[k], found[k]);
          std::string text;
          TBarDisplacementValues record;
          gov.Explain(line, s, 1, kind, text, record);
          const TBarDisplacementValues expected = g == 0 ? BarToGlobal(frames[size_t(line - 1)], found) : found;
          for (size_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(record[k], expected[k]) << g << " " << line << " " << s;
          // No governing combination for component 2: nothing.
          gov.Explain(line, s, 2, kind, text, record);
          EXPECT_TRUE(text.empty());
          EXPECT_EQ(record[0], 0.0f);
        }
  }

  TKorvDataBase db2;
  TPackedFile results2;
  BuildSecondOrderBars(db2, results2, false);
  TStatikaIIEredmObj none(db2);
  none.Open(results2);
  ASSERT_TRUE(none.Prepare({34}));
  EXPECT_TRUE(none.GoverningBarDisplacements[1]->Empty());
  std::string text;
  TBarDisplacementValues record;
  none.GoverningBarDisplacements[1]->Explain(1, 1, 1, 1, text, record);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(record[0], 0.0f);
}

// Displacements cut short of what the shared index claims read as none:
// no envelope, no governing values, zeros everywhere.
TEST(BarDisplacementTest, ACutDisplacementBlockReadsAsEmpty) {
  TKorvDataBase db;
  TPackedFile results;
  BuildBarModel(db, results);
  for (const int32_t cut : {28, 3}) {
    std::vector<uint8_t> b(size_t(results.GetBlockSize(rblk::kBeamForces)));
    results.ReadBlock(rblk::kBeamForces, b.data(), int32_t(b.size()));
    results.WriteBlock(rblk::kBeamDisplacements, b.data(), int32_t(b.size()) - cut);
    TStatikaIEredmObj set(db);
    set.Open(results);
    EXPECT_EQ(set.BarDisplacements->ResultCount(), 0) << cut;
    ASSERT_TRUE(set.Prepare({29, 30, 31})) << cut;
    for (auto& e : set.BarDisplacementEnvelopes) EXPECT_TRUE(e->Empty()) << cut;
    for (auto& g : set.GoverningBarDisplacements) {
      EXPECT_TRUE(g->Empty()) << cut;
      std::string text;
      TBarDisplacementValues record{1, 1, 1, 1, 1, 1};
      g->Explain(1, 1, 1, 1, text, record);
      EXPECT_EQ(record[0], 0.0f);
    }
    TRudIgeRec r;
    EXPECT_FALSE(set.BarDisplacements->GetForce(1, 1, r, 1));
  }
}
