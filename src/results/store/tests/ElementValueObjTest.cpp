// Spring and gap forces and the bed reactions of beams and ribs read back:
// their record numbering among the lines of their kind, reads outside the
// store, damaged blocks, the envelope's strict extremes, and governing
// values that agree with the beam forces' governing build on the same
// numbers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/StringTable.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/ElementValueObj.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"

using namespace rblk;

namespace {

// Lines in the order beam, spring, truss, spring, gap, rib, beam, gap.
void AddMixedLines(TKorvDataBase& db) {
  const int64_t first = db.Nodes().Count() + 1;
  for (int32_t i = 0; i <= 8; ++i) db.Nodes().AddNode({double(i), 1, 0}, 0, true, 0);
  const uint8_t kinds[8] = {lkBeam, lkSpring, lkTruss, lkSpring, lkGap, lkRib, lkBeam, lkGap};
  for (int32_t i = 0; i < 8; ++i) fixture::AddLine(db, int32_t(first + i), int32_t(first + i + 1), kinds[i]);
}

// Value n (1..values) of element e in result r: distinct and signed.
float ElementValueOf(int32_t r, int32_t e, int32_t n) { return float(r * 100 + e * 10 + n) * (n % 2 ? 1.0f : -1.0f); }

void WriteElementValues(TPackedFile& f, uint16_t block, int32_t results, int32_t elements, int32_t values,
                        const std::function<float(int32_t, int32_t, int32_t)>& value = ElementValueOf) {
  std::vector<float> v;
  for (int32_t r = 1; r <= results; ++r)
    for (int32_t e = 1; e <= elements; ++e)
      for (int32_t n = 1; n <= values; ++n) v.push_back(value(r, e, n));
  f.DeleteBlock(block);
  f.WriteBlock(block, v.data(), int32_t(v.size() * sizeof(float)));
}

void WriteResultIndex(TPackedFile& f, int32_t results) {
  std::vector<int32_t> index;
  for (int32_t r = 1; r <= results; ++r) index.insert(index.end(), {r, 1});
  f.DeleteBlock(kResultIndex);
  f.WriteBlock(kResultIndex, index.data(), int32_t(index.size() * sizeof(int32_t)));
}

class ElementValueReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    AddMixedLines(db);
    fixture::AddLoadCases(db, 3);
    results.Create();
    WriteResultIndex(results, 3);
  }
  void WriteAll() {
    WriteElementValues(results, kSpringForces, 3, 2, 6);
    WriteElementValues(results, kContactForces, 3, 2, 1);
    WriteElementValues(results, kBeamBeds, 3, 2, 6);
    WriteElementValues(results, kRibBeds, 3, 1, 9);
  }
  TKorvDataBase db;
  TPackedFile results;
};

}  // namespace

// Each kind's elements are numbered among the lines of that kind: the
// second spring's record of result 3 is record (3 - 1) x 2 + 2 = 6.
TEST_F(ElementValueReadTest, RecordsAreNumberedByResultAndElementOfTheirKind) {
  WriteAll();
  TStatikaIEredmObj set(db);
  set.Open(results);
  ASSERT_TRUE(set.SpringForces && set.ContactForces && set.BeamBedReactions && set.RibBedReactions);
  EXPECT_EQ(set.SpringForces->ElementCount(), 2);
  EXPECT_EQ(set.SpringForces->ResultCount(), 3);
  TRugoIgeRec s;
  ASSERT_TRUE(set.SpringForces->GetValues(3, 2, s));
  TRugoIgeRec direct;
  ASSERT_TRUE(set.SpringForces->Get(6, &direct));
  for (int32_t k = 0; k < 6; ++k) {
    EXPECT_EQ(s.v[k], ElementValueOf(3, 2, k + 1));
    EXPECT_EQ(direct.v[k], s.v[k]);
  }
  TKontaktIgeRec g;
  ASSERT_TRUE(set.ContactForces->GetValues(2, 2, g));
  EXPECT_EQ(g.v[0], ElementValueOf(2, 2, 1));
  TRudAgyReaRec b;
  ASSERT_TRUE(set.BeamBedReactions->GetValues(2, 2, b));
  EXPECT_EQ(b.v[4], ElementValueOf(2, 2, 5));  // component 2 at the beam's end
  TBordaAgyReaRec rib;
  ASSERT_TRUE(set.RibBedReactions->GetValues(3, 1, rib));
  EXPECT_EQ(rib.v[5], ElementValueOf(3, 1, 6));  // component 3 at the rib's middle
  // Outside: false and zeros, in every family.
  struct TOutside {
    int32_t result, element;
  };
  for (const TOutside o : {TOutside{0, 1}, TOutside{4, 1}, TOutside{1, 0}, TOutside{1, 3}, TOutside{-1, -1}}) {
    s.v[0] = 99;
    g.v[0] = 99;
    rib.v[8] = 99;
    EXPECT_FALSE(set.SpringForces->GetValues(o.result, o.element, s)) << o.result << " " << o.element;
    EXPECT_FALSE(set.ContactForces->GetValues(o.result, o.element, g));
    EXPECT_FALSE(set.RibBedReactions->GetValues(o.result, o.element + (o.element > 1 ? -1 : 0), rib));
    EXPECT_EQ(s.v[0], 0.0f);
    EXPECT_EQ(g.v[0], 0.0f);
    EXPECT_EQ(rib.v[8], 0.0f);
  }
}

// A block cut inside a record or holding no whole results reads as empty,
// and so does an absent one; nothing is built from it.
TEST_F(ElementValueReadTest, DamagedOrAbsentBlocksReadAsEmpty) {
  struct TCase {
    const char* what;
    int32_t bytes;  // of the spring block; -1 absent
  };
  for (const TCase c : {TCase{"absent", -1}, TCase{"cut record", 3 * 2 * 24 - 4}, TCase{"half result", 24},
                        TCase{"empty", 0}}) {
    SCOPED_TRACE(c.what);
    results.DeleteBlock(kSpringForces);
    if (c.bytes >= 0) {
      std::vector<uint8_t> bytes(size_t(c.bytes), 1);
      results.WriteBlock(kSpringForces, bytes.data(), c.bytes);
    }
    TStatikaIEredmObj set(db);
    set.Open(results);
    TTeherKapcsObj* flags = set.GetEnvelopeFlags();
    ASSERT_NE(flags, nullptr);
    for (int32_t r = 1; r <= 3; ++r) flags->SetValue(r, true);
    EXPECT_EQ(set.SpringForces->ResultCount(), 0);
    TRugoIgeRec s;
    EXPECT_FALSE(set.SpringForces->GetValues(1, 1, s));
    EXPECT_TRUE(set.Prepare({53, 54}));
    EXPECT_TRUE(set.SpringForceEnvelope->Empty());
    EXPECT_TRUE(set.GoverningSpringForces->Empty());
  }
}

// Minima and maxima per value over the included results only; on equal
// values the earlier result stays the source; only extreme kinds 1 and 2.
TEST_F(ElementValueReadTest, TheEnvelopesTakeStrictExtremesOfTheIncludedResults) {
  // Result 2 is largest everywhere, result 3 smallest, but result 3 is left
  // out; the second gap and the rib's value 4 are the same in every result.
  auto value = [](int32_t r, int32_t e, int32_t n) {
    if (e == 2 && n == 1) return 5.0f;
    if (n == 4) return -2.0f;
    return float(r == 2 ? 10 : r == 3 ? -50 : 1) * float(e * 10 + n);
  };
  WriteElementValues(results, kSpringForces, 3, 2, 6, value);
  WriteElementValues(results, kContactForces, 3, 2, 1, value);
  WriteElementValues(results, kRibBeds, 3, 1, 9, value);
  TStatikaIEredmObj set(db);
  set.Open(results);
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  flags->SetValue(1, true);
  flags->SetValue(2, true);
  flags->SetValue(3, false);
  ASSERT_TRUE(set.Prepare({50, 53, 56}));
  // Springs: minimum from result 1, maximum from result 2, component 4 tied.
  const TBurkRugoIgeObj& springs = *set.SpringForceEnvelope;
  ASSERT_EQ(springs.Count(), 4);
  TRugoIgeRec lo, hi;
  TBurkRugoIgeObj::TSourceRec loSrc, hiSrc;
  ASSERT_TRUE(springs.GetValues(1, 2, lo));
  ASSERT_TRUE(springs.GetValues(2, 2, hi));
  ASSERT_TRUE(springs.GetSource(1, 2, loSrc));
  ASSERT_TRUE(springs.GetSource(2, 2, hiSrc));
  EXPECT_EQ(lo.v[1], 22.0f);
  EXPECT_EQ(hi.v[1], 220.0f);
  EXPECT_EQ(loSrc.Result[1], 1);
  EXPECT_EQ(hiSrc.Result[1], 2);
  EXPECT_EQ(lo.v[3], -2.0f);
  EXPECT_EQ(hi.v[3], -2.0f);
  EXPECT_EQ(loSrc.Result[3], 1);
  EXPECT_EQ(hiSrc.Result[3], 1);
  // Gaps: the second gap is 5 in every result, sourced to result 1.
  const TBurkKontaktIgeObj& gaps = *set.ContactForceEnvelope;
  TKontaktIgeRec g;
  TBurkKontaktIgeObj::TSourceRec gSrc;
  for (int32_t kind = 1; kind <= 2; ++kind) {
    ASSERT_TRUE(gaps.GetValues(kind, 2, g));
    ASSERT_TRUE(gaps.GetSource(kind, 2, gSrc));
    EXPECT_EQ(g.v[0], 5.0f);
    EXPECT_EQ(gSrc.Result[0], 1);
  }
  ASSERT_TRUE(gaps.GetValues(1, 1, g));
  EXPECT_EQ(g.v[0], 11.0f);
  // Ribs: all nine values, the middle ones included.
  const TBurkBordaAgyReaObj& ribs = *set.RibBedEnvelope;
  TBordaAgyReaRec rlo, rhi;
  ASSERT_TRUE(ribs.GetValues(1, 1, rlo));
  ASSERT_TRUE(ribs.GetValues(2, 1, rhi));
  for (int32_t n = 1; n <= 9; ++n) {
    EXPECT_EQ(rlo.v[n - 1], n == 4 ? -2.0f : float(10 + n)) << n;
    EXPECT_EQ(rhi.v[n - 1], n == 4 ? -2.0f : float(10 * (10 + n))) << n;
  }
  // Beams without a bed block: no records, nothing built.
  EXPECT_TRUE(set.BeamBedEnvelope->Empty());
  // Only extreme kinds 1 and 2.
  EXPECT_FALSE(springs.GetValues(3, 1, lo));
  EXPECT_FALSE(springs.GetSource(3, 1, loSrc));
  EXPECT_FALSE(springs.GetSource(0, 1, loSrc));
  // The change notice empties them.
  set.ClearEnvelopes();
  EXPECT_TRUE(springs.Empty());
  EXPECT_TRUE(gaps.Empty());
  EXPECT_TRUE(ribs.Empty());
}

// The second-order set has envelopes of every kind but no governing objects.
TEST_F(ElementValueReadTest, TheSecondOrderSetHasNoGoverningObjects) {
  TStatikaIIEredmObj set(db);
  set.Open(results);
  EXPECT_TRUE(set.SpringForceEnvelope && set.ContactForceEnvelope && set.BeamBedEnvelope && set.RibBedEnvelope);
  EXPECT_FALSE(set.GoverningSpringForces || set.GoverningContactForces || set.GoverningBeamBeds ||
               set.GoverningRibBeds);
}

namespace {

// Two beams, two springs, two gaps and one rib under three groups; every
// element's values are those of one beam's single section, so the governing
// builds must agree with the beam forces'.
void BuildValueGroupModel(TKorvDataBase& db, uint8_t code) {
  db.Create();
  beamfix::AddBeams(db, 2);
  beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.35, 1.0}});
  beamfix::AddGroup(db, "Q", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
  beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
  const char* names[6] = {"G1", "G2", "Q1", "Q2", "A1", "A2"};
  for (int32_t c = 1; c <= 6; ++c) beamfix::SetCase(db, c, names[c - 1], uint8_t((c + 1) / 2));
  db.ModelSettings.DesignCode = code;
  const int64_t first = db.Nodes().Count() + 1;
  for (int32_t i = 0; i <= 5; ++i) db.Nodes().AddNode({double(i), 2, 0}, 0, true, 0);
  const uint8_t kinds[5] = {lkSpring, lkGap, lkRib, lkSpring, lkGap};
  for (int32_t i = 0; i < 5; ++i) fixture::AddLine(db, int32_t(first + i), int32_t(first + i + 1), kinds[i]);
}

// Rib value n is beam 1's component n, values 7..9 beam 2's components 1..3.
float RibValueFromBeams(int32_t r, int32_t n) {
  return n <= 6 ? beamfix::Value(r, 1, 1, n) : beamfix::Value(r, 2, 1, n - 6);
}

}  // namespace

TEST(ElementValueGoverningTest, GoverningValuesAgreeWithTheBeamForcesOfTheSameNumbers) {
  for (const uint8_t code : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(4)}) {
    SCOPED_TRACE(int(code));
    TKorvDataBase db;
    BuildValueGroupModel(db, code);
    TPackedFile results;
    results.Create();
    beamfix::WriteBeamForces(results, 2, 6, {1, 1});
    auto beamValue = [](int32_t r, int32_t e, int32_t n) { return beamfix::Value(r, e, 1, n); };
    WriteElementValues(results, kSpringForces, 6, 2, 6, beamValue);
    WriteElementValues(results, kContactForces, 6, 2, 1, beamValue);
    WriteElementValues(results, kBeamBeds, 6, 2, 6, beamValue);
    WriteElementValues(results, kRibBeds, 6, 1, 9,
                       [](int32_t r, int32_t, int32_t n) { return RibValueFromBeams(r, n); });
    TStatikaIEredmObj set(db);
    set.Open(results);
    ASSERT_TRUE(set.Prepare({38, 51, 54, 57}));
    const TMertRudIgeObj& beams = *set.GoverningBeamForces;
    ASSERT_FALSE(beams.Empty());
    // Beam b's governing record and combination at its one section.
    auto beamGoverning = [&](int32_t kind, int32_t b, TRudIgeRec& r, TGoverningCombRec& c) {
      TResultIndexRec e;
      ASSERT_TRUE(beams.GetIndexEntry(kind, b, e));
      ASSERT_TRUE(beams.GetRecord(e.First, r));
      ASSERT_TRUE(beams.GetCombinationRecord(e.First, c));
    };
    for (int32_t kind = 1; kind <= 2; ++kind)
      for (int32_t b = 1; b <= 2; ++b) {
        TRudIgeRec want;
        TGoverningCombRec wantComb;
        beamGoverning(kind, b, want, wantComb);
        TRugoIgeRec spring, bed;
        TMertRugoIgeObj::TCombRec springComb;
        ASSERT_TRUE(set.GoverningSpringForces->GetValues(kind, b, spring));
        ASSERT_TRUE(set.GoverningSpringForces->GetCombination(kind, b, springComb));
        ASSERT_TRUE(set.GoverningBeamBeds->GetValues(kind, b, bed));
        TKontaktIgeRec gap;
        ASSERT_TRUE(set.GoverningContactForces->GetValues(kind, b, gap));
        for (int32_t k = 0; k < 6; ++k) {
          EXPECT_EQ(spring.v[k], want.v[k]) << kind << " " << b << " " << k;
          EXPECT_EQ(bed.v[k], want.v[k]);
        }
        EXPECT_EQ(std::memcmp(&springComb[0], &wantComb, sizeof wantComb), 0);
        EXPECT_EQ(gap.v[0], want.v[0]);
        TBordaAgyReaRec rib;
        ASSERT_TRUE(set.GoverningRibBeds->GetValues(kind, 1, rib));
        for (int32_t n = 1; n <= 9; ++n) {
          const int32_t beam = n <= 6 ? 1 : 2, k = n <= 6 ? n : n - 6;
          TRudIgeRec w;
          TGoverningCombRec wc;
          beamGoverning(kind, beam, w, wc);
          EXPECT_EQ(rib.v[n - 1], w.v[k - 1]) << "rib value " << n;
        }
        // The rebuilt combination gives the stored value and its label.
        for (int32_t k = 1; k <= 6; ++k) {
          std::string text;
          TRugoIgeRec out;
          // The springs stand on lines 3 and 6.
          set.GoverningSpringForces->Explain(b == 1 ? 3 : 6, k, kind, text, out);
          EXPECT_FALSE(text.empty());
          EXPECT_NEAR(out.v[k - 1], spring.v[k - 1], 1e-3 * (1 + std::fabs(spring.v[k - 1]))) << k;
        }
      }
    // Outside: zeros and false.
    TRugoIgeRec none;
    EXPECT_FALSE(set.GoverningSpringForces->GetValues(3, 1, none));
    std::string text = "x";
    TRugoIgeRec out;
    // A line of another kind, a value or an extreme kind outside.
    for (const std::array<int32_t, 3> a : {std::array<int32_t, 3>{1, 1, 1}, {4, 1, 1}, {3, 7, 1}, {3, 0, 1},
                                           {3, 1, 3}, {8, 1, 1}}) {
      text = "x";
      set.GoverningSpringForces->Explain(a[0], a[1], a[2], text, out);
      EXPECT_TRUE(text.empty()) << a[0] << " " << a[1] << " " << a[2];
    }
    set.ClearGoverning();
    EXPECT_TRUE(set.GoverningSpringForces->Empty());
    EXPECT_TRUE(set.GoverningRibBeds->Empty());
  }
}
