// Beam section displacements read back: their resultants, their envelopes
// compared in the global and in the bars' own axes, and their governing
// combinations, each rebuilt to give its stored extreme back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/settings/StringTable.h"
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
