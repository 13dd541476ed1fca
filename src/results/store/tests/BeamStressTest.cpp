// Beam stresses: each stress point's normal stress against the bending
// formula worked by hand, sections that cannot give a stress, the envelope
// over the included results, and governing stresses that agree with the
// governing build of the same numbers read as spring forces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "results/store/ResultSets.h"
#include "results/store/RudFeszObj.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

using TStressSectionSpec = beamfix::TSectionSpec;

// All nine coordinate pairs are filled whatever c.points says; the count alone decides how many
// are in use. Point 1 is the origin, 2 to 5 are the corners of a 0.1 by 0.2 rectangle and 6 to 9
// the middles of its sides, so a section of three points has the origin and the two corners at z =
// 0.1.
TSzelvenyRec StressSection(const TStressSectionSpec& c) {
  const float yz[9][2] = {{0, 0}, {0.05f, 0.1f}, {-0.05f, 0.1f}, {0.05f, -0.1f}, {-0.05f, -0.1f},
                          {0, 0.1f}, {0, -0.1f}, {0.05f, 0}, {-0.05f, 0}};
  return beamfix::SectionWithStressPoints(c, yz);
}

// The normal stress at (y, z), worked out the long way: principal bending
// for Iyz = 0, else the general formula.
double HandStress(const TStressSectionSpec& c, const TRudIgeRec& f, double y, double z) {
  const double N = f.v[0], My = f.v[4], Mz = f.v[5];
  // With N = 100, My = 30, Mz = -5 and the "principal axes" section, point 2 at (0.05, 0.1) gets
  // 10000 + 15000 + 5000 = 30000.
  if (c.Iyz == 0) return N / c.A + My * z / c.Iy - Mz * y / c.Iz;
  // D divides both bending terms, so this must not be reached with Iy Iz equal to Iyz squared; the
  // formula test calls it only for sections it counts as usable.
  const double D = c.Iy * c.Iz - c.Iyz * c.Iyz;
  return N / c.A + (My * c.Iz + Mz * c.Iyz) * z / D - (Mz * c.Iy + My * c.Iyz) * y / D;
}

}  // namespace

TEST(BeamStressFormulaTest, StressPointsFollowTheBendingFormulaAndBadSectionsGiveZeros) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TStressSectionSpec cases[] = {
      {"principal axes", 0.01, 0, 0.004, 2e-4, 5e-5, 0, 9},
      {"product moment", 0.01, 0.006, 0, 2e-4, 5e-5, 3e-5, 5},
      {"three points", 0.02, 0, 0, 1e-4, 1e-4, 0, 3},
      {"more than nine points", 0.01, 0, 0, 2e-4, 5e-5, 0, 12},
      {"no points", 0.01, 0, 0, 2e-4, 5e-5, 0, 0},
      {"zero area", 0, 0, 0, 2e-4, 5e-5, 0, 9},
      {"NaN area", nan, 0, 0, 2e-4, 5e-5, 0, 9},
      {"Iy Iz equal to Iyz squared", 0.01, 0, 0, 1e-4, 1e-4, 1e-4, 9},
  };
  TRudIgeRec f{};
  f.x = 0.25f;
  const float forces[6] = {100, 10, 20, 7, 30, -5};
  std::memcpy(f.v, forces, sizeof forces);
  for (const TStressSectionSpec& c : cases) {
    SCOPED_TRACE(c.what);
    const TSzelvenyRec s = StressSection(c);
    const TRudFeszRec r = BeamSectionStresses(s, f);
    const float x = r.x;
    EXPECT_EQ(x, 0.25f);
    // A NaN area fails the comparison with 0 just as a zero area does, and the last case fails on
    // 1e-8 - 1e-8 = 0.
    const bool usable = c.A > 0 && (c.Iy * c.Iz - c.Iyz * c.Iyz) != 0;
    // Twelve declared points are cut to the nine slots there are; an unusable section reports no
    // points however many it declares.
    const int n = usable ? std::min(c.points, 9) : 0;
    EXPECT_EQ(int(r.PointCount), n);
    for (int i = 1; i <= 9; ++i) {
      const float got = StressSlot(r, i);
      if (i > n) {
        EXPECT_EQ(got, 0.0f) << i;
        continue;
      }
      const TStressPoint p = s.StressPoints[i - 1];
      // The relative part covers float rounding of large stresses, about 0.03 at 30000; the
      // absolute part keeps the check meaningful where the hand value is near 0.
      EXPECT_NEAR(got, HandStress(c, f, p.y, p.z), 1e-6 * std::fabs(HandStress(c, f, p.y, p.z)) + 1e-3) << i;
    }
    const float tauY = r.TauY, tauZ = r.TauZ;
    // A shear area of 0 falls back to the whole area: "principal axes" gives tau y = 10 / 0.01 =
    // 1000 but tau z = 20 / 0.004 = 5000. The section without points is still usable, so its shear
    // stresses are not zero.
    EXPECT_FLOAT_EQ(tauY, usable ? float(10 / (c.Ay > 0 ? c.Ay : c.A)) : 0.0f);
    EXPECT_FLOAT_EQ(tauZ, usable ? float(20 / (c.Az > 0 ? c.Az : c.A)) : 0.0f);
    EXPECT_TRUE(std::isfinite(tauY) && std::isfinite(tauZ));
    // Points are numbered from 1, so 0 stands for no extreme point.
    if (n == 0) {
      EXPECT_EQ(int(r.MinPoint), 0);
      EXPECT_EQ(int(r.MaxPoint), 0);
    }
  }
}

TEST(BeamStressFormulaTest, TheFirstOfEqualStressesIsTheExtremePoint) {
  struct TPointCase {
    std::vector<float> stresses;
    int minPoint, maxPoint;
  };
  for (const TPointCase& c : {TPointCase{{3, 1, 1, 5, 5}, 2, 4}, TPointCase{{2, 2, 2}, 1, 1},
                              TPointCase{{4}, 1, 1}, TPointCase{{-1, 3, -1, 3}, 1, 2}}) {
    TRudFeszRec r{};
    // The slots past this count stay 0 and must not take part: in 3, 1, 1, 5, 5 a zero from slot 6
    // would otherwise beat the minimum 1 at point 2.
    r.PointCount = uint8_t(c.stresses.size());
    for (size_t i = 0; i < c.stresses.size(); ++i) SetStressSlot(r, int32_t(i + 1), c.stresses[i]);
    FindStressPoints(r);
    EXPECT_EQ(int(r.MinPoint), c.minPoint);
    EXPECT_EQ(int(r.MaxPoint), c.maxPoint);
  }
}

namespace {

// Two beams of one section with three stress points under three groups
// and six cases, one section per beam.
class BeamStressSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    beamfix::AddBeams(db, 2);
    beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.35, 1.0}});
    beamfix::AddGroup(db, "Q", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
    beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
    const char* names[6] = {"G1", "G2", "Q1", "Q2", "A1", "A2"};
    // Cases go to the groups in pairs, in the order the groups were added: 1 and 2 to G, 3 and 4
    // to Q, 5 and 6 to A.
    for (int32_t c = 1; c <= 6; ++c) beamfix::SetCase(db, c, names[c - 1], uint8_t((c + 1) / 2));
    const int32_t section = db.Sections().AddSection(StressSection(kSpec));
    for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
      TLineAttrRec a;
      // The attributes are read first and written back whole, so only the section changes.
      db.Lines().GetAttr(i, a);
      a.Section = section;
      db.Lines().PutAttr(i, a);
    }
    results.Create();
    beamfix::WriteBeamForces(results, 2, 6, {1, 1});
  }
  // Ay is 0 and Az is not, so tau y is taken over A and tau z over Az.
  const TStressSectionSpec kSpec{"three points", 0.01, 0, 0.004, 2e-4, 5e-5, 0, 3};
  TKorvDataBase db;
  TPackedFile results;
};

}  // namespace

TEST_F(BeamStressSetTest, PerCaseStressesComeFromTheForcesAtTheForcesRecordNumbers) {
  TStatikaIEredmObj set(db);
  set.Open(results);
  ASSERT_TRUE(set.Prepare({39}));
  // This reference is used again after the stresses are cleared and rebuilt, so the set has to
  // empty this store in place rather than replace it.
  const TRudFeszObj& st = *set.BeamStresses;
  ASSERT_FALSE(st.Empty());
  const TSzelvenyRec s = StressSection(kSpec);
  for (int32_t r = 1; r <= 6; ++r)
    for (int32_t b = 1; b <= 2; ++b) {
      TRudIgeRec f;
      ASSERT_TRUE(set.BeamForces->GetForce(r, b, f, 1));
      TRudFeszRec out;
      ASSERT_TRUE(st.GetStress(r, b, 1, out));
      for (int32_t i = 1; i <= 3; ++i) {
        const TStressPoint p = s.StressPoints[i - 1];
        // The fixture's forces lie between -10 and 10, which bounds a stress by 1000 + 5000 +
        // 10000 = 16000; floats of that size are about 0.001 apart, well inside the tolerance.
        EXPECT_NEAR(StressSlot(out, i), HandStress(kSpec, f, p.y, p.z), 1e-2) << r << " " << b << " " << i;
      }
      EXPECT_EQ(StressSlot(out, 4), 0.0f);
    }
  TRudFeszRec none;
  // One step past the six results, then the two beams, then the single section.
  EXPECT_FALSE(st.GetStress(7, 1, 1, none));
  EXPECT_FALSE(st.GetStress(1, 3, 1, none));
  EXPECT_FALSE(st.GetStress(1, 1, 2, none));
  // A section change empties the stresses; the next request works them out again.
  set.ClearBeamStresses();
  EXPECT_TRUE(st.Empty());
  EXPECT_TRUE(set.Prepare({39}));
  EXPECT_FALSE(st.Empty());
}

TEST_F(BeamStressSetTest, TheEnvelopeTakesStrictExtremesOfTheValidSlots) {
  TStatikaIEredmObj set(db);
  set.Open(results);
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  // The flags are set before the request because the envelope is built from the results included
  // at that moment.
  for (int32_t r = 1; r <= 6; ++r) flags->SetValue(r, r != 4);
  // Only the envelope is asked for, yet the per-case stresses are read below, so this request must
  // build them too.
  ASSERT_TRUE(set.Prepare({40}));
  const TBurkRudFeszObj& env = *set.BeamStressEnvelope;
  ASSERT_FALSE(env.Empty());
  for (int32_t b = 1; b <= 2; ++b)
    for (int32_t kind = 1; kind <= 2; ++kind) {
      TRudFeszRec got;
      ASSERT_TRUE(env.GetStress(kind, b, 1, got));
      TResultIndexRec e;
      ASSERT_TRUE(env.GetIndexEntry(kind, b, e));
      TRudFeszSourceRec src;
      // Sources are read by record number. With one section per beam, the entry's first record is
      // the one GetStress returned.
      ASSERT_TRUE(env.GetSource(e.First, src));
      for (int32_t slot = 1; slot <= kStressSlots; ++slot) {
        // The section has three points, so slots 4 to 9 hold no stress; 10 and 11 are tau y and
        // tau z.
        if (slot >= 4 && slot <= 9) {
          EXPECT_EQ(StressSlot(got, slot), 0.0f);
          continue;
        }
        float best = 0;
        int32_t from = 0;
        for (int32_t r = 1; r <= 6; ++r) {
          if (r == 4) continue;
          TRudFeszRec one;
          set.BeamStresses->GetStress(r, b, 1, one);
          const float v = StressSlot(one, slot);
          // The first included result is taken whatever its value, since positive stresses would
          // never fall below the starting 0. After that only a strictly better value replaces it:
          // 5, 3, 3 from results 1, 2, 3 gives the minimum 3 from result 2.
          if (from == 0 || (kind == 1 ? v < best : v > best)) {
            best = v;
            from = r;
          }
        }
        EXPECT_EQ(StressSlot(got, slot), best) << b << " " << kind << " " << slot;
        const int32_t source = src.Result[slot - 1];
        EXPECT_EQ(source, from);
      }
      // The extreme points are found again from the envelope's own slots, which may come from
      // different results, and must match those stored.
      FindStressPoints(got);
      TRudFeszRec stored;
      env.GetStress(kind, b, 1, stored);
      EXPECT_EQ(int(stored.MinPoint), int(got.MinPoint));
      EXPECT_EQ(int(stored.MaxPoint), int(got.MaxPoint));
    }
}

// The governing stresses of slots 1..6 equal the governing values of the
// same per-case numbers stored as a spring's six forces.
TEST_F(BeamStressSetTest, GoverningStressesAgreeWithTheGoverningBuildOfTheSameNumbers) {
  for (const uint8_t code : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(4)}) {
    SCOPED_TRACE(int(code));
    db.ModelSettings.DesignCode = code;
    std::vector<float> springs;
    {
      // The probe lives only in this block, so it is gone before the file it was opened on is
      // changed.
      TStatikaIEredmObj probe(db);
      probe.Open(results);
      ASSERT_TRUE(probe.Prepare({39}));
      for (int32_t r = 1; r <= 6; ++r) {
        TRudFeszRec one;
        probe.BeamStresses->GetStress(r, 1, 1, one);
        // A spring has six components and five slots are compared, so slot 1 is repeated to fill
        // the sixth. Six results of one spring make 36 floats.
        for (int32_t slot : {1, 2, 3, 10, 11, 1}) springs.push_back(StressSlot(one, slot));
      }
    }
    const int64_t first = db.Nodes().Count() + 1;
    // The model outlives the passes of the loop, so the spring is added in the first pass only,
    // between nodes 4 and 5. A second spring would no longer fit a block written for one.
    if (db.Lines().Count() == 2) {
      db.Nodes().AddNode({0, 5, 0}, 0, true, 0);
      db.Nodes().AddNode({1, 5, 0}, 0, true, 0);
      fixture::AddLine(db, int32_t(first), int32_t(first + 1), lkSpring);
    }
    results.DeleteBlock(rblk::kSpringForces);
    results.WriteBlock(rblk::kSpringForces, springs.data(), int32_t(springs.size() * sizeof(float)));
    // A new set is opened after the block is written, so that it reads this pass's spring forces.
    TStatikaIEredmObj set(db);
    set.Open(results);
    ASSERT_TRUE(set.Prepare({41, 54}));
    TMertRudFeszObj& gov = *set.GoverningBeamStresses;
    ASSERT_FALSE(gov.Empty());
    for (int32_t kind = 1; kind <= 2; ++kind) {
      TRudFeszRec got;
      ASSERT_TRUE(gov.GetStress(kind, 1, 1, got));
      TRugoIgeRec want;
      ASSERT_TRUE(set.GoverningSpringForces->GetValues(kind, 1, want));
      const int32_t slots[5] = {1, 2, 3, 10, 11};
      // The slot number and the component differ from the fourth on: slot 10 is compared with v[3]
      // and slot 11 with v[4].
      for (int32_t k = 0; k < 5; ++k) EXPECT_NEAR(StressSlot(got, slots[k]), want.v[k], 1e-3) << slots[k];
      for (int32_t slot = 4; slot <= 9; ++slot) EXPECT_EQ(StressSlot(got, slot), 0.0f);
      EXPECT_EQ(int(got.PointCount), 3);
      // The rebuild of the minimum point's, tau y's and tau z's governing
      // combination gives the stored value back.
      for (const int32_t id : {37, 40, 41}) {
        std::string text;
        TRudFeszRec out;
        gov.GetStress(kind, 1, 1, got);
        gov.Explain(1, id, 1, kind, text, out);
        // A point's number is also its slot. The minimum point is used for both kinds, so the
        // maximum record is rebuilt at its own smallest stress.
        const int32_t slot = id == 40 ? 10 : id == 41 ? 11 : got.MinPoint;
        EXPECT_FALSE(text.empty()) << id;
        // The tolerance grows with the value: 50.01 for a stored 5000, 0.01 for a stored 0.
        EXPECT_NEAR(StressSlot(out, slot), StressSlot(got, slot), 1e-2 * (1 + std::fabs(StressSlot(got, slot)))) << id;
      }
    }
  }
}

// The model's requests build the stresses of its result file's sets; a
// change of section properties empties them with their envelope and
// governing values, and leaves the forces.
TEST(BeamStressModelTest, ASectionChangeEmptiesTheStressesAndKeepsTheForces) {
  TKorvDataBase db;
  db.Create();
  beamfix::AddTwoBeamsOfTwoCases(db);
  const int32_t section = db.Sections().AddSection(StressSection({"s", 0.01, 0, 0, 2e-4, 5e-5, 0, 3}));
  for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
    TLineAttrRec a;
    db.Lines().GetAttr(i, a);
    a.Section = section;
    db.Lines().PutAttr(i, a);
  }
  // Two and three sections make five records per result, so section 3 of beam 2 in result 2, read
  // at the end, is the last of ten.
  beamfix::WriteBeamForces(*db.ResultFile(), 2, 2, {2, 3});
  db.CreateResultSets();
  TStatikaIEredmObj& s = *db.ResultSets()->StatikaI;
  TTeherKapcsObj* flags = s.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  for (int32_t r = 1; r <= 2; ++r) flags->SetValue(r, true);
  ASSERT_TRUE(db.ProcessChanges({37, 39, 40, 41}));
  EXPECT_FALSE(s.BeamStresses->Empty());
  EXPECT_FALSE(s.BeamStressEnvelope->Empty());
  EXPECT_FALSE(s.GoverningBeamStresses->Empty());
  db.Changed({ckSectionProperties});
  EXPECT_TRUE(s.BeamStresses->Empty());
  EXPECT_TRUE(s.BeamStressEnvelope->Empty());
  EXPECT_TRUE(s.GoverningBeamStresses->Empty());
  // Forces do not depend on the section properties here, so their envelope survives the notice.
  EXPECT_FALSE(s.BeamForceEnvelope->Empty());
  TRudIgeRec f;
  EXPECT_TRUE(s.BeamForces->GetForce(2, 2, f, 3));
  // The sets stay usable after the notice: asking for the stresses alone fills them again.
  ASSERT_TRUE(db.ProcessChanges({39}));
  EXPECT_FALSE(s.BeamStresses->Empty());
}
