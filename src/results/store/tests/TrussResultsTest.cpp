// Truss axial forces read in place, their stresses over each truss's own
// section area, the envelopes' strict extremes and sources, and the
// governing values checked against the beam force machinery they share.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/StringTable.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/RacsIgeObj.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

// Block 356 (and 340) of `results` results for `trusses` trusses.
void WriteTrussBlock(TPackedFile& f, int32_t trusses, int32_t results,
                     const std::function<float(int32_t r, int32_t t)>& value) {
  std::vector<float> data;
  std::vector<int32_t> index;
  for (int32_t r = 1; r <= results; ++r) {
    for (int32_t t = 1; t <= trusses; ++t) data.push_back(value(r, t));
    index.push_back(r);
    index.push_back(1);
  }
  f.WriteBlock(rblk::kTrussForces, data.data(), int32_t(data.size() * sizeof(float)));
  f.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size() * sizeof(int32_t)));
}

int32_t AddTrussSection(TKorvDataBase& db, double area) {
  TSzelvenyRec s{};
  s.Name.Set("truss");
  s.A = area;
  return db.Sections().AddSection(s);
}

// Lines 1 and 3 are trusses 1 and 2, line 2 a beam between them; line 4
// truss 3. Sections: truss 1 area 0.01, truss 2 area 0.02, truss 3 area 0.
struct TTrussModel {
  explicit TTrussModel(int32_t cases) {
    db.Create();
    for (int32_t i = 0; i < 5; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    const uint8_t kinds[4] = {lkTruss, lkBeam, lkTruss, lkTruss};
    const int32_t sections[4] = {AddTrussSection(db, 0.01), AddTrussSection(db, 0.02), 2, AddTrussSection(db, 0)};
    for (int32_t i = 0; i < 4; ++i) {
      const int64_t l = fixture::AddLine(db, i + 1, i + 2, kinds[i], 1);
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Section = kinds[i] == lkTruss ? sections[i] : 1;
      db.Lines().PutAttr(l, attr);
    }
    fixture::AddLoadCases(db, cases);
    results.Create();
  }
  void Open() {
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(results);
  }
  TKorvDataBase db;
  TPackedFile results;
  std::unique_ptr<TStatikaIEredmObj> set;
};

float TrussTableValue(int32_t r, int32_t t) { return float(10 * t + r) * (r % 2 ? 1.0f : -1.0f); }

}  // namespace

TEST(TrussResultsTest, ForcesReadInPlaceAndStressesDivideByEachTrusssOwnArea) {
  TTrussModel m(3);
  WriteTrussBlock(m.results, 3, 3, TrussTableValue);
  m.Open();
  const TRacsIgeObj& f = *m.set->TrussForces;
  ASSERT_EQ(f.TrussCount(), 3);
  ASSERT_EQ(f.ResultCount(), 3);
  ASSERT_TRUE(m.set->Prepare({39}));
  const TRacsFeszObj& s = *m.set->TrussStresses;
  struct Read {
    int32_t result, truss;
    float force, stress;
  };
  const Read reads[] = {
      {1, 1, 11, 1100},  {2, 1, -12, -1200}, {3, 2, 23, 1150}, {2, 2, -22, -1100},
      {1, 3, 31, 0},     // a section without area gives no stress
      {0, 1, 0, 0},      {4, 1, 0, 0},       {1, 0, 0, 0},     {1, 4, 0, 0},
  };
  for (const Read& r : reads) {
    EXPECT_FLOAT_EQ(f.GetForce(r.result, r.truss), r.force) << r.result << " " << r.truss;
    EXPECT_FLOAT_EQ(s.GetStress(r.result, r.truss), r.stress) << r.result << " " << r.truss;
  }
  for (int32_t r = 1; r <= 3; ++r)
    for (int32_t t = 1; t <= 3; ++t) EXPECT_TRUE(std::isfinite(s.GetStress(r, t)));

  // Combine: the factors' sum, nothing for all-zero factors.
  TEredmBlokkV d;
  InitResultBlock(3, d);
  EXPECT_EQ(f.Combine(d, 2), 0.0f);
  d.Factors = {1.5f, 0, -2};
  EXPECT_FLOAT_EQ(f.Combine(d, 2), 1.5f * 21 - 2 * 23);
  d.Factors = {1, 1, 1, 1, 1};  // past the results: nothing added
  EXPECT_FLOAT_EQ(f.Combine(d, 1), 11 - 12 + 13);
}

// A force that no stress can hold (a damaged block) gives a stress of 0,
// never an infinity or no number.
TEST(TrussResultsTest, ForcesBeyondAStressGiveNoStress) {
  TTrussModel m(1);
  const float values[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::quiet_NaN(), -5};
  WriteTrussBlock(m.results, 3, 1, [&](int32_t, int32_t t) { return values[t - 1]; });
  m.Open();
  ASSERT_TRUE(m.set->Prepare({39}));
  EXPECT_EQ(m.set->TrussStresses->GetStress(1, 1), 0.0f);
  EXPECT_EQ(m.set->TrussStresses->GetStress(1, 2), 0.0f);
  EXPECT_EQ(m.set->TrussStresses->GetStress(1, 3), 0.0f);  // its section has no area
}

// A block that is not whole results of the model's trusses reads as empty
// and builds empty stresses, envelopes and governing values.
TEST(TrussResultsTest, ADamagedBlockReadsAsEmpty) {
  struct Damage {
    const char* what;
    int32_t bytes;  // the block's length
  };
  const Damage damages[] = {{"cut inside a record", 3 * 3 * 4 - 2}, {"not whole results", 3 * 3 * 4 - 4},
                            {"empty", 0}};
  for (const Damage& d : damages) {
    TTrussModel m(3);
    WriteTrussBlock(m.results, 3, 3, TrussTableValue);
    std::vector<uint8_t> bytes(size_t(3 * 3 * 4));
    m.results.ReadBlockPart(rblk::kTrussForces, 1, int32_t(bytes.size()), bytes.data());
    m.results.DeleteBlock(rblk::kTrussForces);
    if (d.bytes > 0) m.results.WriteBlock(rblk::kTrussForces, bytes.data(), d.bytes);
    m.Open();
    TTeherKapcsObj* flags = m.set->GetEnvelopeFlags();
    ASSERT_NE(flags, nullptr);
    for (int32_t r = 1; r <= flags->Count(); ++r) flags->SetValue(r, true);
    EXPECT_EQ(m.set->TrussForces->ResultCount(), 0) << d.what;
    EXPECT_EQ(m.set->TrussForces->GetForce(1, 1), 0.0f) << d.what;
    EXPECT_TRUE(m.set->Prepare({36, 37, 38, 39, 40, 41})) << d.what;
    EXPECT_TRUE(m.set->TrussStresses->Empty()) << d.what;
    EXPECT_TRUE(m.set->TrussForceEnvelope->Empty()) << d.what;
    EXPECT_TRUE(m.set->TrussStressEnvelope->Empty()) << d.what;
    EXPECT_TRUE(m.set->GoverningTrussForces->Empty()) << d.what;
    EXPECT_TRUE(m.set->GoverningTrussStresses->Empty()) << d.what;
    std::string text = "x";
    float value = 1;
    m.set->GoverningTrussForces->Explain(1, 1, text, value);
    EXPECT_TRUE(text.empty()) << d.what;
    EXPECT_EQ(value, 0.0f) << d.what;
  }
}

// Strict extremes over the included results: a tie names the earlier
// result; the stress envelope names its results in one byte.
TEST(TrussResultsTest, EnvelopesTakeStrictExtremesOfTheIncludedResults) {
  TTrussModel m(4);
  // Truss 1: 5, 5, -3, 7; truss 2: 2, 2, 2, 2; truss 3: -1, 4, 4, -1.
  const float table[4][3] = {{5, 2, -1}, {5, 2, 4}, {-3, 2, 4}, {7, 2, -1}};
  WriteTrussBlock(m.results, 3, 4, [&](int32_t r, int32_t t) { return table[r - 1][t - 1]; });
  m.Open();
  TTeherKapcsObj* flags = m.set->GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  ASSERT_EQ(flags->Count(), 4);
  for (int32_t r = 1; r <= 3; ++r) flags->SetValue(r, true);
  flags->SetValue(4, false);  // left out: its 7 does not count
  ASSERT_TRUE(m.set->Prepare({37, 40}));
  const TBurkRacsIgeObj& e = *m.set->TrussForceEnvelope;
  const TBurkRacsFeszObj& es = *m.set->TrussStressEnvelope;
  struct Row {
    int32_t kind, truss;
    float value;
    int32_t source;
  };
  const Row rows[] = {{1, 1, -3, 3}, {2, 1, 5, 1}, {1, 2, 2, 1}, {2, 2, 2, 1}, {1, 3, -1, 1}, {2, 3, 4, 2}};
  for (const Row& r : rows) {
    EXPECT_EQ(e.GetForce(r.kind, r.truss), r.value) << r.kind << " " << r.truss;
    EXPECT_EQ(e.GetSource(r.kind, r.truss), r.source) << r.kind << " " << r.truss;
    EXPECT_EQ(es.GetSource(r.kind, r.truss), r.truss == 3 ? 1 : r.source) << r.kind << " " << r.truss;
  }
  // Truss 3 has no area: its stresses are all 0, the first result names both.
  EXPECT_FLOAT_EQ(es.GetStress(1, 1), -3 / 0.01f);
  EXPECT_FLOAT_EQ(es.GetStress(2, 2), 2 / 0.02f);
  EXPECT_EQ(es.GetStress(2, 3), 0.0f);
  for (const int32_t kind : {0, 3})
    for (const int32_t t : {0, 1, 4}) {
      EXPECT_EQ(e.GetSource(kind, t), 0);
      EXPECT_EQ(es.GetSource(kind, t), 0);
    }
  // Cleared by the model's change notice, built again on the next request.
  m.set->ClearEnvelopes();
  EXPECT_TRUE(e.Empty());
  flags->SetValue(4, true);
  ASSERT_TRUE(m.set->Prepare({37}));
  EXPECT_EQ(e.GetForce(2, 1), 7.0f);
  EXPECT_EQ(e.GetSource(2, 1), 4);
}

// The stress envelope's source keeps results 1 to 255; the force
// envelope's any result an int16 holds.
TEST(TrussResultsTest, EnvelopeSourcesNameLateResults) {
  TTrussModel m(300);
  WriteTrussBlock(m.results, 3, 300, [](int32_t r, int32_t) { return r == 255 || r == 300 ? float(r) : 0.0f; });
  m.Open();
  TTeherKapcsObj* flags = m.set->GetEnvelopeFlags();
  ASSERT_EQ(flags->Count(), 300);
  for (int32_t r = 1; r <= 300; ++r) flags->SetValue(r, r <= 255);
  ASSERT_TRUE(m.set->Prepare({37, 40}));
  EXPECT_EQ(m.set->TrussForceEnvelope->GetSource(2, 1), 255);
  EXPECT_EQ(m.set->TrussStressEnvelope->GetSource(2, 1), 255);
  m.set->ClearEnvelopes();
  flags->SetValue(300, true);
  ASSERT_TRUE(m.set->Prepare({37, 40}));
  EXPECT_EQ(m.set->TrussForceEnvelope->GetSource(2, 1), 300);
  // Past one byte the stress envelope keeps its value but names no result,
  // never another one.
  EXPECT_FLOAT_EQ(m.set->TrussStressEnvelope->GetStress(2, 1), 300 / 0.01f);
  EXPECT_EQ(m.set->TrussStressEnvelope->GetSource(2, 1), 0);
}

namespace {

// Groups as the beam governing tests use them: permanent (cases 1, 2),
// variable (3, 4), accidental (5, 6); three beams of one section and three
// trusses whose forces are the beams' first component.
class GoverningTrussTest : public ::testing::TestWithParam<uint8_t> {
 protected:
  void SetUp() override {
    db.Create();
    beamfix::AddBeams(db, 3);
    const int32_t section = AddTrussSection(db, 0.5);
    for (int32_t t = 1; t <= 3; ++t) {
      const int64_t l = fixture::AddLine(db, t, t + 1, lkTruss, 1);
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Section = section;
      db.Lines().PutAttr(l, attr);
    }
    beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.35, 1.0}});
    beamfix::AddGroup(db, "Q", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
    beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
    const char* names[6] = {"G1", "G2", "Q1", "Q2", "A1", "A2"};
    for (int32_t c = 1; c <= 6; ++c) beamfix::SetCase(db, c, names[c - 1], uint8_t((c + 1) / 2));
    db.ModelSettings.DesignCode = GetParam();
    results.Create();
    beamfix::WriteBeamForces(results, 3, 6, {1, 1, 1});
    WriteTrussBlock(results, 3, 6, [](int32_t r, int32_t t) { return beamfix::Value(r, t, 1, 1); });
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(results);
  }
  TKorvDataBase db;
  TPackedFile results;
  std::unique_ptr<TStatikaIEredmObj> set;
};

bool TrussClose(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b)); }

}  // namespace

TEST_P(GoverningTrussTest, ExtremesEqualTheBeamsFirstComponentAndExplainGivesThemBack) {
  ASSERT_TRUE(set->Prepare({38, 41}));
  TMertRacsIgeObj& gov = *set->GoverningTrussForces;
  TMertRacsFeszObj& govS = *set->GoverningTrussStresses;
  const TMertRudIgeObj& beams = *set->GoverningBeamForces;
  ASSERT_FALSE(gov.Empty());
  ASSERT_FALSE(govS.Empty());
  for (int32_t t = 1; t <= 3; ++t) {
    const int64_t line = 3 + t;
    for (int32_t side = 1; side <= 2; ++side) {
      TResultIndexRec e;
      ASSERT_TRUE(beams.GetIndexEntry(side, t, e));
      TRudIgeRec beam;
      ASSERT_TRUE(beams.GetRecord(e.First, beam));
      const float stored = gov.GetForce(side, t);
      EXPECT_TRUE(TrussClose(stored, beam.v[0])) << int(GetParam()) << " " << t << " " << side;
      TTrussCombRec c;
      ASSERT_TRUE(gov.GetCombinationRecord(side, t, c));
      std::string text;
      float value = 0;
      gov.Explain(line, side, text, value);
      EXPECT_FALSE(text.empty());
      EXPECT_TRUE(TrussClose(value, stored)) << text << ": " << value << " vs " << stored;
      // The working descriptor combines to the same force.
      TEredmBlokkV d;
      gov.GetCombination(line, side, d);
      EXPECT_EQ(d.ExtremeKind, side);
      EXPECT_EQ(d.Component, 1);
      EXPECT_TRUE(TrussClose(set->TrussForces->Combine(d, t), stored)) << text;
      // Stresses: the same combinations over the area.
      EXPECT_TRUE(TrussClose(govS.GetStress(side, t), stored / 0.5)) << t << " " << side;
      std::string stressText;
      govS.Explain(line, side, stressText, value);
      EXPECT_TRUE(TrussClose(value, stored / 0.5)) << stressText;
    }
  }
  // Not a truss, or out of range: nothing.
  std::string text = "x";
  float value = 1;
  gov.Explain(1, 1, text, value);  // line 1 is a beam
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(value, 0.0f);
  gov.Explain(4, 3, text, value);
  EXPECT_TRUE(text.empty());
  TTrussCombRec c;
  EXPECT_FALSE(gov.GetCombinationRecord(1, 4, c));
  // Emptied by the change notice of combinations.
  set->ClearGoverning();
  EXPECT_TRUE(gov.Empty());
  EXPECT_TRUE(govS.Empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, GoverningTrussTest, ::testing::Values(uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(4)));

TEST(GoverningTrussCapacityTest, MoreCasesThanAMemberSetHoldsBuildNothingAndSaySo) {
  OpenProgramTexts();
  TTrussModel m(kMemberSetCases + 1);
  WriteTrussBlock(m.results, 3, kMemberSetCases + 1, TrussTableValue);
  m.Open();
  EXPECT_TRUE(m.set->Prepare({38, 41}));
  EXPECT_TRUE(m.set->GoverningTrussForces->Empty());
  EXPECT_TRUE(m.set->GoverningTrussForces->BuildFailed());
  EXPECT_TRUE(m.set->GoverningTrussStresses->BuildFailed());
  EXPECT_NE(m.set->GoverningTrussForces->BuildError().find(std::to_string(kMemberSetCases + 1)), std::string::npos);
}
