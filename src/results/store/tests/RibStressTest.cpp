// Rib stresses: the bending formula at each node's stress points, sections
// that cannot give a stress, the envelope's own stress points, a change of
// sections that empties every rib stress, and governing stresses with their
// rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

using TRibSectionSpec = beamfix::TSectionSpec;

TSzelvenyRec RibSection(const TRibSectionSpec& c) {
  const float yz[9][2] = {{0, 0}, {0.1f, 0.3f}, {-0.1f, 0.3f}, {0.1f, -0.2f}, {-0.1f, -0.2f},
                          {0, 0.3f}, {0, -0.2f}, {0.4f, 0.05f}, {-0.4f, 0.05f}};
  TSzelvenyRec s = beamfix::SectionWithStressPoints(c, yz);
  s.Name.Set("rib");
  return s;
}

float RibStressForce(int32_t r, int32_t rib, int32_t node, int32_t c) { return beamfix::Value(r, rib, node, c) * 10; }

// Ribs in a row along x on their own sections, with the force block of
// `results` results (no plates beside them: the stored forces are the
// T-section's).
struct TRibStressModel : beamfix::TResultModel {
  TRibStressModel(const std::vector<TRibSectionSpec>& sections, int32_t cases) {
    db.Create();
    fixture::AddLoadCases(db, cases);
    const int32_t n = int32_t(sections.size());
    for (int32_t i = 0; i <= n; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t s = db.Sections().AddSection(RibSection(sections[size_t(i)]));
      const int64_t l = fixture::AddLine(db, i + 1, i + 2, lkRib, 1);
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      a.Section = s;
      db.Lines().PutAttr(l, a);
    }
    file.Create();
    ribs = n;
  }
  void Write(int32_t results, const std::function<float(int32_t, int32_t, int32_t, int32_t)>& f = RibStressForce) {
    std::vector<float> forces;
    std::vector<int32_t> index;
    for (int32_t r = 1; r <= results; ++r) {
      for (int32_t k = 1; k <= ribs; ++k)
        for (int32_t node = 1; node <= 3; ++node)
          for (int32_t c = 1; c <= 6; ++c) forces.push_back(f(r, k, node, c));
      index.push_back(r);
      index.push_back(1);
    }
    file.WriteBlock(rblk::kRibForces, forces.data(), int32_t(forces.size() * 4));
    file.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size() * 4));
  }
  int32_t ribs = 0;
};

}  // namespace

TEST(RibStressFormula, EachNodesStressPointsFollowTheBendingFormula) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<TRibSectionSpec> cases = {
      {"principal axes", 0.12, 0.08, 0.1, 4e-3, 1e-3, 0, 9},
      {"product moment", 0.12, 0.08, 0.1, 4e-3, 1e-3, 5e-4, 5},
      {"no shear areas", 0.2, 0, 0, 2e-3, 2e-3, 0, 3},
      {"more than nine points", 0.12, 0, 0, 4e-3, 1e-3, 0, 12},
      {"no points", 0.12, 0.1, 0.1, 4e-3, 1e-3, 0, 0},
      {"zero area", 0, 0, 0, 4e-3, 1e-3, 0, 9},
      {"NaN area", nan, 0, 0, 4e-3, 1e-3, 0, 9},
      {"Iy Iz equal to Iyz squared", 0.12, 0, 0, 1e-3, 1e-3, 1e-3, 9},
      {"NaN second moment", 0.12, 0, 0, nan, 1e-3, 0, 9},
  };
  TRibStressModel m(cases, 2);
  m.Write(2);
  TStatikaIEredmObj& set = m.Open();
  ASSERT_TRUE(set.Prepare({39}));
  const TBordaFeszObj& s = *set.RibStresses;
  ASSERT_EQ(s.ResultCount(), 2);
  for (int32_t rib = 1; rib <= int32_t(cases.size()); ++rib) {
    const TRibSectionSpec& c = cases[size_t(rib - 1)];
    SCOPED_TRACE(c.what);
    const TSzelvenyRec sec = RibSection(c);
    const double D = c.Iy * c.Iz - c.Iyz * c.Iyz;
    const bool usable = std::isfinite(c.A) && c.A != 0 && std::isfinite(D) && D != 0;
    const int n = usable ? std::min(c.points, 9) : 0;
    for (int32_t r = 1; r <= 2; ++r) {
      TBordaFeszRec rec;
      ASSERT_TRUE(s.GetStress(r, rib, rec));
      EXPECT_EQ(int(rec.PointCount), n);
      for (int32_t node = 0; node < 3; ++node) {
        auto F = [&](int k) { return double(RibStressForce(r, rib, node + 1, k)); };
        const double N = F(1), Vy = F(2), Vz = F(3), My = F(5), Mz = F(6);
        double lo = 1e300, hi = -1e300;
        int loAt = 0, hiAt = 0;
        for (int i = 0; i < 9; ++i) {
          const double y = sec.StressPoints[i].y, z = sec.StressPoints[i].z;
          const double expected =
              i < n ? N / c.A + (My * c.Iz + Mz * c.Iyz) * z / D - (Mz * c.Iy + My * c.Iyz) * y / D : 0.0;
          EXPECT_NEAR(rec.v[node][i], expected, 1e-3 * std::max(1.0, std::fabs(expected))) << node << " " << i;
          if (i < n && expected > hi + 1e-9) hi = expected, hiAt = i + 1;
          if (i < n && expected < lo - 1e-9) lo = expected, loAt = i + 1;
        }
        EXPECT_EQ(int(rec.MinPoint[node]), loAt) << node;
        EXPECT_EQ(int(rec.MaxPoint[node]), hiAt) << node;
        const double tauY = usable ? Vy / (c.Ay != 0 ? c.Ay : c.A) : 0;
        const double tauZ = usable ? Vz / (c.Az != 0 ? c.Az : c.A) : 0;
        EXPECT_NEAR(rec.v[node][9], tauY, 1e-3 * std::max(1.0, std::fabs(tauY)));
        EXPECT_NEAR(rec.v[node][10], tauZ, 1e-3 * std::max(1.0, std::fabs(tauZ)));
        for (int k = 0; k < kRibStressSlots; ++k) EXPECT_TRUE(std::isfinite(rec.v[node][k]));
      }
    }
  }
  // Forces no section can turn into a stress (a damaged block: not a
  // number, the largest single) give 0 there, never an infinity.
  {
    const float nanForce = std::numeric_limits<float>::quiet_NaN(), huge = std::numeric_limits<float>::max();
    TRibStressModel d({cases[0]}, 1);
    d.Write(1, [&](int32_t, int32_t, int32_t node, int32_t c) {
      return node == 1 ? (c == 1 ? nanForce : 1.0f) : node == 2 ? (c == 5 ? huge : 1.0f) : (c == 2 ? -huge : 1.0f);
    });
    TStatikaIEredmObj& damaged = d.Open();
    ASSERT_TRUE(damaged.Prepare({39}));
    TBordaFeszRec rec;
    ASSERT_TRUE(damaged.RibStresses->GetStress(1, 1, rec));
    for (int node = 0; node < 3; ++node)
      for (int k = 0; k < kRibStressSlots; ++k) EXPECT_TRUE(std::isfinite(rec.v[node][k])) << node << " " << k;
    EXPECT_EQ(Val(rec.v[0][0]), 0.0f);  // N / A of a force that is no number
    EXPECT_EQ(Val(rec.v[1][1]), 0.0f);  // the largest moment over the section modulus
    EXPECT_EQ(Val(rec.v[2][9]), 0.0f);  // the largest shear force over the shear area
    EXPECT_NE(Val(rec.v[2][0]), 0.0f);  // a node's other stresses stand
  }
  // Outside the store: zeros and false.
  const struct {
    int32_t result, rib;
  } outside[] = {{0, 1}, {3, 1}, {1, 0}, {1, int32_t(cases.size()) + 1}};
  for (const auto& o : outside) {
    TBordaFeszRec rec;
    std::memset(&rec, 0x5a, sizeof rec);
    EXPECT_FALSE(s.GetStress(o.result, o.rib, rec));
    EXPECT_EQ(rec.PointCount, 0);
    EXPECT_EQ(Val(rec.v[1][3]), 0.0f);
  }
  // Equal stresses everywhere: the first point is both the smallest and the
  // largest.
  TBordaFeszRec equal{};
  equal.PointCount = 4;
  for (int node = 0; node < 3; ++node)
    for (int i = 0; i < 4; ++i) equal.v[node][i] = 7;
  FindRibStressPoints(equal);
  for (int node = 0; node < 3; ++node) {
    EXPECT_EQ(equal.MinPoint[node], 1);
    EXPECT_EQ(equal.MaxPoint[node], 1);
  }
}

// The envelope names the stress points of its own extremes, which may come
// from different results, and the result behind every value.
TEST(RibStressEnvelope, StressPointsAndSourcesAreThoseOfTheEnvelopesOwnValues) {
  TRibStressModel m({{"rib", 0.12, 0.08, 0.1, 4e-3, 1e-3, 0, 5}}, 3);
  // Result 1: a large axial force; result 2 a large moment My; result 3
  // small.
  auto f = [](int32_t r, int32_t, int32_t node, int32_t c) {
    const float N[4] = {0, 50, 1, 2}, My[4] = {0, 0, 30, -1};
    return c == 1 ? N[r] * float(node) : c == 5 ? My[r] : c == 3 ? float(r) : 0.0f;
  };
  m.Write(3, f);
  TStatikaIEredmObj& set = m.Open();
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  for (int32_t r = 1; r <= 3; ++r) flags->SetValue(r, true);
  ASSERT_TRUE(set.Prepare({40}));
  ASSERT_FALSE(set.RibStresses->Empty());
  TBordaFeszRec per[4];
  for (int32_t r = 1; r <= 3; ++r) ASSERT_TRUE(set.RibStresses->GetStress(r, 1, per[r]));
  for (int32_t kind = 1; kind <= 2; ++kind) {
    TBordaFeszRec e;
    TBordaFeszSourceRec src;
    ASSERT_TRUE(set.RibStressEnvelope->GetStress(kind, 1, e));
    ASSERT_TRUE(set.RibStressEnvelope->GetSource(kind, 1, src));
    EXPECT_EQ(e.PointCount, 5);
    for (int node = 0; node < 3; ++node) {
      for (int s = 0; s < kRibStressSlots; ++s) {
        if (s >= 5 && s < 9) {
          EXPECT_EQ(Val(e.v[node][s]), 0.0f);
          continue;
        }
        int32_t at = 1;
        for (int32_t r = 2; r <= 3; ++r)
          if (kind == 1 ? per[r].v[node][s] < per[at].v[node][s] : per[r].v[node][s] > per[at].v[node][s]) at = r;
        EXPECT_EQ(Val(e.v[node][s]), Val(per[at].v[node][s])) << kind << " " << node << " " << s;
        EXPECT_EQ(Val(src.Result[node][s]), at) << kind << " " << node << " " << s;
      }
      TBordaFeszRec own = e;
      FindRibStressPoints(own);
      EXPECT_EQ(e.MinPoint[node], own.MinPoint[node]);
      EXPECT_EQ(e.MaxPoint[node], own.MaxPoint[node]);
    }
  }
  // The largest stress of the maximum envelope at the top fibre comes from
  // the moment of result 2, its point at the bottom fibre from the axial
  // force of result 1: two results behind one record.
  TBordaFeszSourceRec src;
  set.RibStressEnvelope->GetSource(2, 1, src);
  EXPECT_EQ(Val(src.Result[0][1]), 2);  // point 2 at z = 0.3
  EXPECT_EQ(Val(src.Result[0][3]), 1);  // point 4 at z = -0.2
}

// A change of sections empties the rib stresses of every kind; the next
// request works them out again from the unchanged forces.
TEST(RibStressEnvelope, ClearingStressesRebuildsThemFromTheUnchangedForces) {
  TRibStressModel m({{"rib", 0.1, 0.1, 0.1, 4e-3, 1e-3, 0, 1}}, 2);
  m.Write(2);
  TStatikaIEredmObj& set = m.Open();
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  for (int32_t r = 1; r <= flags->Count(); ++r) flags->SetValue(r, true);
  ASSERT_TRUE(set.Prepare({39, 40, 41}));
  TBordaFeszRec before;
  ASSERT_TRUE(set.RibStresses->GetStress(1, 1, before));
  EXPECT_FALSE(set.RibStressEnvelope->Empty());
  EXPECT_FALSE(set.GoverningRibStresses->Empty());
  TSzelvenyRec s{};
  ASSERT_TRUE(m.db.Sections().GetSection(1, s));
  s.A = 0.2;
  m.db.Sections().PutSection(1, s);
  set.ClearStresses();
  EXPECT_TRUE(set.RibStresses->Empty());
  EXPECT_TRUE(set.RibStressEnvelope->Empty());
  EXPECT_TRUE(set.GoverningRibStresses->Empty());
  EXPECT_TRUE(set.RibForces->Loaded());
  ASSERT_TRUE(set.Prepare({39}));
  TBordaFeszRec after;
  ASSERT_TRUE(set.RibStresses->GetStress(1, 1, after));
  // Point 1 lies at the centroid: N / A only.
  EXPECT_NEAR(after.v[2][0], before.v[2][0] / 2, 1e-4 * std::fabs(before.v[2][0]));
}

// Governing stresses: each value the best of the combinations of its own
// per-result values; the rebuild of id 37-41 picks the value of the
// governing record's own stress points and gives its whole record.
TEST(RibStressGoverning, GoverningValuesAndTheirRebuild) {
  TRibStressModel m({{"rib", 0.12, 0.08, 0, 4e-3, 1e-3, 2e-4, 6}, {"bare", 0.1, 0, 0, 1e-3, 1e-3, 0, 0}}, 4);
  const int64_t permanent = beamfix::AddGroup(m.db, "G", {gkPermanent, false, {1.35, 1.0, 1, 1, 1, 1}});
  const int64_t snow = beamfix::AddGroup(m.db, "S", {gkVariable, false, {1.5, 0, 0.7, 0.5, 0.3, 1}});
  const int64_t wind = beamfix::AddGroup(m.db, "W", {gkVariable, false, {1.5, 0, 0.7, 0.5, 0.3, 1}});
  m.db.ModelSettings.DesignCode = 2;
  beamfix::SetCase(m.db, 1, "G1", uint8_t(permanent));
  beamfix::SetCase(m.db, 2, "G2", uint8_t(permanent));
  beamfix::SetCase(m.db, 3, "S1", uint8_t(snow));
  beamfix::SetCase(m.db, 4, "W1", uint8_t(wind));
  m.Write(4);
  TStatikaIEredmObj& set = m.Open();
  ASSERT_TRUE(set.Prepare({41}));
  TMertBordaFeszObj& g = *set.GoverningRibStresses;
  ASSERT_FALSE(g.Empty());
  for (int32_t rib = 1; rib <= 2; ++rib) {
    TBordaFeszRec per[5];
    for (int32_t r = 1; r <= 4; ++r) set.RibStresses->GetStress(r, rib, per[r]);
    TBordaFeszRec lo, hi;
    ASSERT_TRUE(g.GetStress(1, rib, lo));
    ASSERT_TRUE(g.GetStress(2, rib, hi));
    EXPECT_EQ(lo.PointCount, per[1].PointCount);
    for (int node = 0; node < 3; ++node)
      for (int s = 0; s < kRibStressSlots; ++s) {
        auto v = [&](int32_t r) { return double(per[r].v[node][s]); };
        double a = 0, b = 0;
        for (int32_t r = 1; r <= 2; ++r) {
          a += v(r) < 0 ? 1.35 * v(r) : v(r);
          b += v(r) > 0 ? 1.35 * v(r) : v(r);
        }
        double bestLo = a, bestHi = b;
        for (int32_t lead = 3; lead <= 4; ++lead) {
          const int32_t other = 7 - lead;
          bestLo = std::min(bestLo, a + std::min(0.0, 1.5 * v(lead)) + std::min(0.0, 1.05 * v(other)));
          bestHi = std::max(bestHi, b + std::max(0.0, 1.5 * v(lead)) + std::max(0.0, 1.05 * v(other)));
        }
        const double tol = 1e-4 * std::max(1.0, std::fabs(bestHi) + std::fabs(bestLo));
        EXPECT_NEAR(lo.v[node][s], bestLo, tol) << rib << " " << node << " " << s;
        EXPECT_NEAR(hi.v[node][s], bestHi, tol) << rib << " " << node << " " << s;
      }
    for (int32_t kind = 1; kind <= 2; ++kind) {
      const TBordaFeszRec& gov = kind == 1 ? lo : hi;
      for (int32_t node = 1; node <= 3; ++node)
        for (int32_t id = 37; id <= 41; ++id) {
          std::string text;
          TBordaFeszRec record;
          g.Explain(rib, id, node, kind, text, record);
          const int32_t point = id == 37 ? gov.MinPoint[node - 1]
                                : id == 38 ? gov.MaxPoint[node - 1]
                                : id == 39 ? (kind == 1 ? gov.MinPoint[node - 1] : gov.MaxPoint[node - 1])
                                : id == 40 ? 10 : 11;
          if (point == 0) {
            // A section without stress points has nothing to rebuild there.
            EXPECT_TRUE(text.empty()) << rib << " " << id;
            continue;
          }
          EXPECT_FALSE(text.empty()) << rib << " " << id;
          EXPECT_EQ(record.PointCount, gov.PointCount);
          const double want = gov.v[node - 1][point - 1];
          EXPECT_NEAR(record.v[node - 1][point - 1], want, 1e-4 * std::max(1.0, std::fabs(want)))
              << rib << " " << kind << " " << node << " " << id;
          TBordaFeszRec own = record;
          FindRibStressPoints(own);
          EXPECT_EQ(own.MinPoint[0], record.MinPoint[0]);
          EXPECT_EQ(own.MaxPoint[2], record.MaxPoint[2]);
        }
    }
  }
  // Outside: nothing.
  std::string text = "x";
  TBordaFeszRec record;
  g.Explain(1, 36, 1, 1, text, record);
  EXPECT_TRUE(text.empty());
  g.Explain(1, 37, 4, 1, text, record);
  EXPECT_TRUE(text.empty());
  g.Explain(1, 37, 1, 3, text, record);
  EXPECT_TRUE(text.empty());
}
