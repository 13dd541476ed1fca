// Protects the governing surface forces of both variants: every governing
// minimum and maximum of a force equals the extreme over all combinations
// the design code's rules form (found by enumerating every choice of
// cases), the rebuild gives it back (the Dutch permanent-only minimum the one
// exception), every derived value is the one chosen among the rebuilt
// combinations of its forces, and reads outside give zeros and false.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/SwapMngr.h"
#include "model/core/ModelRecords.h"
#include "results/store/GoverningRules.h"
#include "results/store/MertFeluletIgeObj.h"
#include "results/store/ResultSets.h"
#include "results/store/tests/SurfaceResultsFixture.h"

namespace {

constexpr int32_t kGovPlateCases = 6;

// Three groups: permanent (cases 1, 2; gamma2 apart from gammaF, so that
// the Dutch rebuild of a permanent-only minimum shows), variable (3, 4),
// accidental (5, 6). Two plate quadrilaterals and a plate triangle.
void BuildGoverningPlate(TKorvDataBase& db, uint8_t code, uint8_t setting) {
  db.Create();
  surffix::AddPlates(db, 3, 2, 1);
  // With 1.2 as the fifth factor (Psi2) against 1.35 as the first, a permanent value of 3 adds 3.6
  // to the Dutch maximum of the permanent cases alone, but 4.05 under the general rule.
  beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.2, 1.0}});
  beamfix::AddGroup(db, "Q", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
  beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
  const char* names[6] = {"G1", "G2", "Q1", "Q2", "A1", "A2"};
  for (int32_t c = 1; c <= kGovPlateCases; ++c) beamfix::SetCase(db, c, names[c - 1], uint8_t((c + 1) / 2));
  db.ModelSettings.DesignCode = code;
  db.ModelSettings.Reserved1096 = setting;
  // The expected values are built from the forces exactly as written for each single surface, so
  // the mode is set explicitly and not left to a default.
  db.ModelSettings.SmoothingMode = 0;
}

// Keeps both ends of all offered values. A caller that enumerates for one side reads only that
// end, because the permanent factors were chosen for it.
struct TSurfaceBrute {
  double Min = std::numeric_limits<double>::infinity();
  double Max = -std::numeric_limits<double>::infinity();
  void Offer(double v) {
    Min = std::min(Min, v);
    Max = std::max(Max, v);
  }
};

using TCaseValue = std::function<double(int32_t)>;

// Sums over every choice of the accompanying groups (each: away or a case).
std::vector<double> SurfaceAccompany(double base, const std::vector<std::pair<const TGovGroup*, double>>& groups,
                                     const TCaseValue& v) {
  // For a base of 10 and one group with factor 0.5 and case values 4 and -6 the result is 10, 12
  // and 7: the group away, then each case in turn. Two cases of the same group never act together.
  std::vector<double> sums{base};
  for (const auto& [g, f] : groups) {
    std::vector<double> next = sums;
    for (double s : sums)
      for (int32_t c : g->Cases) next.push_back(s + f * v(c));
    sums = next;
  }
  return sums;
}

// Every combination the design rules form (variant 0) for one value; the
// permanent cases all act with the factor their sign asks.
TSurfaceBrute PlateDesignBrute(const TGoverningModel& m, const TCaseValue& v, bool minimum) {
  TSurfaceBrute b;
  double perm = 0, chr = 0, dutch = 0;
  for (const TGovGroup& g : m.Groups) {
    if (g.Kind != gkPermanent) continue;
    for (int32_t c : g.Cases) {
      const double x = v(c);
      // The partial factor follows the sign of each case and the side sought: values that worsen
      // the extreme take GammaF, relieving ones GammaA. This is why the function must be run once
      // per side.
      perm += (minimum ? (x < 0 ? g.GammaF : g.GammaA) : (x < 0 ? g.GammaA : g.GammaF)) * x;
      chr += x;
      dutch += (x < 0 ? g.GammaA : g.Psi2) * x;
    }
  }
  // Applies to the permanent cases standing alone in a Dutch maximum. Minima and combinations with
  // a leading case use perm under this code too.
  const double permOnly = m.Dutch && !minimum ? dutch : perm;
  if (!m.HasVariable) {
    b.Offer(permOnly);
    return b;
  }
  const auto& G = m.Groups;
  if (m.Rules == TRuleSet::HungarianDutch) {
    for (const TGovGroup& t : G) {
      if (t.Cases.empty() || t.Kind == gkPermanent) continue;
      // Accompanying groups with their factors, rebuilt for each leading group because the leader
      // itself is left out and an accidental leader admits companion groups alone.
      std::vector<std::pair<const TGovGroup*, double>> acc;
      for (const TGovGroup& u : G)
        if (&u != &t && !u.Cases.empty() && u.Kind == gkVariable && (t.Kind != gkAccidental || u.Companion))
          acc.push_back({&u, m.Dutch ? u.GammaF * u.Alpha : u.GammaF * u.Mu * u.Alpha});
      for (int32_t a : t.Cases)
        for (double s : SurfaceAccompany(perm + t.GammaF * (m.Dutch ? t.Psi1 : t.Mu) * v(a), acc, v)) b.Offer(s);
    }
    // Offered on its own, since every sum above includes a leading case and the permanent sum
    // governs where all of them relieve the value.
    b.Offer(permOnly);
  } else if (m.Rules == TRuleSet::Romanian) {
    // One variable group: its case or none, with the full partial factor.
    for (const TGovGroup& u : G) {
      if (u.Cases.empty() || u.Kind != gkVariable) continue;
      b.Offer(perm);
      // Taking one group at a time is enough because the plate model has a single variable group,
      // and the reduction for a single short-term case is 1.0. A model with more variable groups
      // would need the recursive walk used for the beam forces.
      for (int32_t c : u.Cases) b.Offer(perm + u.GammaF * v(c));
    }
    for (const TGovGroup& t : G) {
      if (t.Cases.empty() || t.Kind != gkAccidental) continue;
      std::vector<std::pair<const TGovGroup*, double>> acc;
      for (const TGovGroup& u : G)
        if (!u.Cases.empty() && u.Kind == gkVariable && u.Companion) acc.push_back({&u, u.LongTerm ? 1.0 : u.Alpha});
      // The accidental case enters at full value on the unfactored permanent sum, unlike the
      // general rules further down, which keep perm under an accidental case.
      for (int32_t a : t.Cases)
        for (double s : SurfaceAccompany(chr + v(a), acc, v)) b.Offer(s);
    }
  } else {
    for (const TGovGroup& t : G) {
      if (t.Cases.empty() || t.Kind == gkPermanent) continue;
      if (t.Kind == gkAccidental) {
        std::vector<const TGovGroup*> comp;
        for (const TGovGroup& u : G)
          if (!u.Cases.empty() && u.Kind == gkVariable && u.Companion) comp.push_back(&u);
        for (int32_t a : t.Cases) {
          // The accidental case is added without GammaF. It is offered alone first, so that a
          // model without companion groups still has its accidental combinations.
          const double base = perm + v(a);
          b.Offer(base);
          for (const TGovGroup* u : comp) {
            std::vector<std::pair<const TGovGroup*, double>> acc{{u, u->Psi1}};
            // The remaining companions follow with Psi2 while u has Psi1. In the plate model Q is
            // the only companion, so this adds nothing there and the sums are the base and one per
            // case of Q.
            for (const TGovGroup* w : comp)
              if (w != u) acc.push_back({w, w->Psi2});
            for (double s : SurfaceAccompany(base, acc, v)) b.Offer(s);
          }
        }
        continue;
      }
      // There is no separate seismic rule as in the beam enumeration, because the model this is
      // run on has no seismic group. A test that adds one must bring the rule along.
      std::vector<std::pair<const TGovGroup*, double>> acc;
      for (const TGovGroup& u : G)
        if (&u != &t && !u.Cases.empty() && u.Kind == gkVariable) acc.push_back({&u, u.GammaF * u.Alpha});
      for (int32_t a : t.Cases)
        for (double s : SurfaceAccompany(perm + t.GammaF * v(a), acc, v)) b.Offer(s);
    }
    b.Offer(permOnly);
  }
  return b;
}

// The same without partial factors (variant 1): the characteristic
// permanent sum throughout; under the other codes only variable groups lead,
// with the factors of the serviceability setting.
TSurfaceBrute PlateServiceBrute(const TGoverningModel& m, const TCaseValue& v) {
  // No side has to be passed in: without partial factors nothing depends on the sign of a value,
  // so one enumeration yields both the minimum and the maximum.
  TSurfaceBrute b;
  double chr = 0;
  for (const TGovGroup& g : m.Groups)
    if (g.Kind == gkPermanent)
      for (int32_t c : g.Cases) chr += v(c);
  // The permanent sum is a combination of its own and at the same time the whole answer for a
  // model without variable cases.
  b.Offer(chr);
  if (!m.HasVariable) return b;
  for (const TGovGroup& t : m.Groups) {
    if (t.Cases.empty() || t.Kind == gkPermanent) continue;
    // Here a single variable case joins the permanent sum at its full value. Accidental groups
    // form no combination in this variant under these rules.
    if (m.Rules == TRuleSet::Romanian) {
      if (t.Kind == gkVariable)
        for (int32_t c : t.Cases) b.Offer(chr + v(c));
      continue;
    }
    // An accidental group does not lead here under the general rules, whereas the Hungarian and
    // Dutch rules below still let it lead.
    if (m.Rules == TRuleSet::Other && t.Kind != gkVariable) continue;
    double lead;
    std::vector<std::pair<const TGovGroup*, double>> acc;
    for (const TGovGroup& u : m.Groups) {
      if (&u == &t || u.Cases.empty() || u.Kind != gkVariable) continue;
      if (m.Rules == TRuleSet::HungarianDutch) {
        if (t.Kind == gkAccidental && !u.Companion) continue;
        // Same factors as in the design variant with GammaF taken out: Alpha under the Dutch code,
        // Alpha times Mu under the Hungarian one.
        acc.push_back({&u, m.Dutch ? u.Alpha : u.Alpha * u.Mu});
      } else {
        // The setting decides both sides of the combination. Setting 1 pairs a leading factor of
        // 1.0 with Alpha, setting 2 pairs Psi1 with Psi2, and setting 3 uses Psi2 for leading and
        // accompanying cases alike.
        acc.push_back({&u, m.Setting == 1 ? u.Alpha : u.Psi2});
      }
    }
    if (m.Rules == TRuleSet::HungarianDutch) lead = m.Dutch ? t.Psi1 : t.Mu;
    else lead = m.Setting == 1 ? 1.0 : m.Setting == 2 ? t.Psi1 : t.Psi2;
    // The leading case is always present in these sums; the combination without it was offered at
    // the start.
    for (int32_t a : t.Cases)
      for (double s : SurfaceAccompany(chr + lead * v(a), acc, v)) b.Offer(s);
  }
  return b;
}

bool SurfaceClose(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b)); }

// The setting changes the expected values only in the variant without partial factors and only
// under the general rules, which is why code 2 is run with settings 1, 2 and 3 and the other codes
// with 1.
struct TGovPlateParam {
  uint8_t Code, Setting;
};

class GoverningSurfaceForcesTest : public ::testing::TestWithParam<TGovPlateParam> {
 protected:
  // The results are written from the surfaces already in the database, so the model must be built
  // first. Prepare then builds both variants, 44 the one with partial factors and 45 the one
  // without. A failed assertion here keeps the test body from running.
  void SetUp() override {
    BuildGoverningPlate(db, GetParam().Code, GetParam().Setting);
    results.Create();
    surffix::WriteSurfaceForces(results, db, kGovPlateCases);
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(results);
    ASSERT_TRUE(set->Prepare({44, 45}));
    ASSERT_TRUE(model.Load(db));
  }
  // The number of result points follows from the corner count, so a triangle uses fewer of the
  // kSurfacePoints places in a record than a quadrilateral.
  int32_t Points(int32_t s) const { return SurfacePointCount(TDBFeluletObj::CornersOf(db.Surfaces().Surface(s))); }
  TKorvDataBase db;
  TPackedFile results;
  // Declared after the database and the file, and therefore destroyed before them.
  std::unique_ptr<TStatikaIEredmObj> set;
  TGoverningModel model;
};

}  // namespace

TEST_P(GoverningSurfaceForcesTest, ForcesEqualTheEnumeratedCombinationsAndTheRebuildGivesThemBack) {
  const uint8_t code = GetParam().Code;
  const int32_t S = int32_t(db.Surfaces().Count());
  // Pins the mesh to two quadrilaterals and one triangle. Without the triangle the branch for
  // points an element does not use might never run.
  ASSERT_EQ(S, 3);
  for (uint8_t variant = 0; variant < 2; ++variant) {
    TMertFeluletIgeObj& gov = *set->GoverningSurfaceForces[variant];
    ASSERT_FALSE(gov.Empty());
    int dutchOnly = 0;
    for (int32_t s = 1; s <= S; ++s) {
      TFelIgeRec stored[2];
      TFelIgeKombRec comb[2];
      for (int side = 1; side <= 2; ++side) {
        // One record holds all points and forces of a surface for one side, so both sides are read
        // once here and then indexed from 0 by side, point and force.
        ASSERT_TRUE(gov.GetForces(side, s, stored[side - 1]));
        ASSERT_TRUE(gov.GetCombinationRecord(side, s, comb[side - 1]));
      }
      for (int32_t p = 1; p <= kSurfacePoints; ++p)
        for (int32_t k = 1; k <= kSurfaceForceValues; ++k) {
          if (p > Points(s)) {
            // Points the element does not use stay zero.
            EXPECT_EQ(stored[0].p[p - 1].v[k - 1], 0.0f);
            EXPECT_EQ(stored[1].p[p - 1].v[k - 1], 0.0f);
            continue;
          }
          // The value of one case at a fixed surface, point and force; the enumerations need
          // nothing else from the results.
          auto v = [&](int32_t c) { return double(surffix::Force(c, s, p, k)); };
          // The design variant is enumerated once per side because of its sign-dependent factors.
          // For the other variant both calls return the same pair of extremes.
          const TSurfaceBrute lo = variant == 0 ? PlateDesignBrute(model, v, true) : PlateServiceBrute(model, v);
          const TSurfaceBrute hi = variant == 0 ? PlateDesignBrute(model, v, false) : PlateServiceBrute(model, v);
          for (int side = 1; side <= 2; ++side) {
            const float value = stored[side - 1].p[p - 1].v[k - 1];
            const double expected = side == 1 ? lo.Min : hi.Max;
            EXPECT_TRUE(SurfaceClose(value, expected)) << "code " << int(code) << " variant " << int(variant)
                                                       << " surface " << s << " point " << p << " force " << k
                                                       << " side " << side << ": " << value << " vs " << expected;
            TSurfaceNodeRec rebuilt;
            std::string text;
            gov.Explain(s, k, rebuilt, text, side, p);
            float got[kSurfaceForceValues];
            // The forces are a structure with named members, copied into an array so that the
            // force number k can index them. This relies on the kSurfaceForceValues floats lying
            // one after another in the order of their numbers.
            std::memcpy(got, &rebuilt.forces, sizeof got);
            // Everything after this line concerns rebuilds that miss the stored value, of which
            // just one kind is accepted.
            if (SurfaceClose(got[k - 1], value)) continue;
            // The Dutch permanent-only minimum is rebuilt with gamma2.
            const int32_t e = SurfaceEntry(p, k);
            // All conditions must hold together: Dutch code, design variant, minimum, and no
            // leading case in either field. For a permanent value of -2 the stored minimum has
            // -2.7 where the rebuild has -2.4.
            EXPECT_TRUE(code == 4 && variant == 0 && side == 1 && comb[0].Leading[e] == 0 && comb[0].Leading2[e] == 0)
                << "code " << int(code) << " variant " << int(variant) << " " << text << ": " << got[k - 1] << " vs "
                << value;
            ++dutchOnly;
          }
        }
    }
    // The number of accepted exceptions is written to the test report and not asserted, as it
    // depends on the fixture's forces.
    RecordProperty("dutch_minima_v" + std::to_string(variant), dutchOnly);
  }
}

TEST_P(GoverningSurfaceForcesTest, DerivedValuesAreChosenAmongTheRebuiltCombinationsOfTheirForces) {
  // The first and last force number, counted from 1, whose combinations compete for one derived
  // value.
  struct TAmong {
    int32_t first, last;
  };
  // vR; n1, n2, alphaN; m1, m2, alphaM; nxD, nyD; mxD, myD.
  const TAmong among[11] = {{7, 8}, {1, 3}, {1, 3}, {1, 3}, {4, 6}, {4, 6}, {4, 6}, {1, 3}, {1, 3}, {4, 6}, {4, 6}};
  for (uint8_t variant = 0; variant < 2; ++variant) {
    TMertFeluletIgeObj& gov = *set->GoverningSurfaceForces[variant];
    int exchanged = 0;
    for (int32_t s = 1; s <= 3; ++s) {
      TFelIgeDerivRec stored[2];
      TFelIgeKombRec comb[2];
      for (int side = 1; side <= 2; ++side) {
        ASSERT_TRUE(gov.GetDerivedForces(side, s, stored[side - 1]));
        ASSERT_TRUE(gov.GetCombinationRecord(side, s, comb[side - 1]));
      }
      for (int32_t p = 1; p <= Points(s); ++p) {
        // Explain returns the whole set of forces and derived values of a combination. All are
        // collected per side and force first, because the choice below compares the same derived
        // value across several of them.
        TSurfaceNodeRec rebuilt[2][kSurfaceForceValues];
        std::string text;
        for (int side = 1; side <= 2; ++side)
          for (int32_t k = 1; k <= kSurfaceForceValues; ++k) gov.Explain(s, k, rebuilt[side - 1][k - 1], text, side, p);
        for (int d = 0; d < 11; ++d) {
          // Both searches start from the first force of the range and move on only for a strictly
          // better value, so the lower force number wins a tie. The stored choice has to break
          // ties the same way, or the comparison of entries below would fail.
          int32_t kmin = among[d].first, kmax = among[d].first;
          for (int32_t k = among[d].first + 1; k <= among[d].last; ++k) {
            if (rebuilt[0][k - 1].extra.v[d] < rebuilt[0][kmin - 1].extra.v[d]) kmin = k;
            if (rebuilt[1][k - 1].extra.v[d] > rebuilt[1][kmax - 1].extra.v[d]) kmax = k;
          }
          int sideMin = 1, sideMax = 2;
          // The two candidates come from different sets of combinations, so the one found among
          // the minima can be the larger. With 5 from the minima and 3 from the maxima, 3 is
          // stored as the minimum and 5 as the maximum, and side and force number must be swapped
          // along with the values.
          if (rebuilt[0][kmin - 1].extra.v[d] > rebuilt[1][kmax - 1].extra.v[d]) {
            std::swap(kmin, kmax);
            std::swap(sideMin, sideMax);
            ++exchanged;
          }
          const float lo = stored[0].p[p - 1].v[d], hi = stored[1].p[p - 1].v[d];
          // Compared for exact equality, with no tolerance: the stored value must be the very
          // float that the rebuild of the chosen force produces. In the message the derived values
          // are numbered from 9, after the eight forces.
          EXPECT_EQ(lo, rebuilt[sideMin - 1][kmin - 1].extra.v[d]) << "surface " << s << " point " << p << " value " << d + 9;
          EXPECT_EQ(hi, rebuilt[sideMax - 1][kmax - 1].extra.v[d]) << "surface " << s << " point " << p << " value " << d + 9;
          EXPECT_LE(lo, hi);
          // The entry of the derived value is the chosen force's.
          const int32_t target = SurfaceEntry(p, kSurfaceForceValues + 1 + d);
          const int32_t fromMin = SurfaceEntry(p, kmin), fromMax = SurfaceEntry(p, kmax);
          // After an exchange the entry of the minimum is copied from the record of the maxima, so
          // the source record is picked by sideMin and not fixed to the first one.
          EXPECT_EQ(comb[0].Leading[target], comb[sideMin - 1].Leading[fromMin]);
          EXPECT_EQ(comb[1].Leading[target], comb[sideMax - 1].Leading[fromMax]);
          // An equal leading case alone would not reveal a different accompanying case, so the
          // member sets are compared byte by byte as well.
          EXPECT_EQ(std::memcmp(&comb[0].Members[target], &comb[sideMin - 1].Members[fromMin], 13), 0);
          EXPECT_EQ(std::memcmp(&comb[1].Members[target], &comb[sideMax - 1].Members[fromMax], 13), 0);
          // Without partial factors no factor hangs on a sign: the rebuild
          // of a derived value's own entry gives it back.
          if (variant == 1 && sideMin == 1) {
            TSurfaceNodeRec r;
            gov.Explain(s, kSurfaceForceValues + 1 + d, r, text, 1, p);
            EXPECT_TRUE(SurfaceClose(r.extra.v[d], lo)) << text << ": " << r.extra.v[d] << " vs " << lo;
            gov.Explain(s, kSurfaceForceValues + 1 + d, r, text, 2, p);
            EXPECT_TRUE(SurfaceClose(r.extra.v[d], hi)) << text << ": " << r.extra.v[d] << " vs " << hi;
          }
        }
      }
    }
    // The data exchange some derived minima and maxima.
    EXPECT_GT(exchanged, 0);
    RecordProperty("exchanged_v" + std::to_string(variant), exchanged);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, GoverningSurfaceForcesTest,
                         ::testing::Values(TGovPlateParam{0, 1}, TGovPlateParam{1, 1}, TGovPlateParam{2, 1},
                                           TGovPlateParam{2, 2}, TGovPlateParam{2, 3}, TGovPlateParam{4, 1}));

// Reads outside the stores, before a build and after the change notice,
// give zeros and false; a rebuild outside gives zeros and no label.
TEST(GoverningSurfaceReadsTest, OutsideTheStoresZerosAndFalse) {
  TKorvDataBase db;
  BuildGoverningPlate(db, 2, 1);
  TPackedFile results;
  results.Create();
  surffix::WriteSurfaceForces(results, db, kGovPlateCases);
  TStatikaIEredmObj set(db);
  set.Open(results);
  TMertFeluletIgeObj& gov = *set.GoverningSurfaceForces[0];
  auto checkEmpty = [&](int32_t extreme, int32_t surface, int32_t component, int32_t point, const char* what) {
    TFelIgeRec f;
    TFelIgeDerivRec d;
    TFelIgeKombRec c;
    // Every byte is set to 0xff, which reads as NaN in a float and never equals 0. The zeros
    // checked below can therefore only have been written by the call itself.
    std::memset(&f, 0xff, sizeof f);
    std::memset(&c, 0xff, sizeof c);
    // The getters take just the side and the surface. A wrong component or point leaves their
    // arguments valid, so for those rows only the rebuild is checked.
    const bool inside = extreme >= 1 && extreme <= 2 && surface >= 1 && surface <= 3;
    if (!inside || gov.Empty()) {
      EXPECT_FALSE(gov.GetForces(extreme, surface, f)) << what;
      EXPECT_FALSE(gov.GetDerivedForces(extreme, surface, d)) << what;
      EXPECT_FALSE(gov.GetCombinationRecord(extreme, surface, c)) << what;
      EXPECT_EQ(f.p[0].v[0], 0.0f) << what;
      EXPECT_EQ(c.Leading[0], 0) << what;
    }
    TSurfaceNodeRec r;
    std::memset(&r, 0xff, sizeof r);
    // A non-empty text beforehand, so that a rebuild which merely left it alone would be noticed.
    std::string text = "x";
    gov.Explain(surface, component, r, text, extreme, point);
    EXPECT_EQ(text, "") << what;
    EXPECT_EQ(r.forces.nx, 0.0f) << what;
    EXPECT_EQ(r.extra.v[10], 0.0f) << what;
  };
  checkEmpty(1, 1, 1, 1, "before the build");
  // Only the design variant is asked for, and the other must stay empty: each variant is built on
  // its own request.
  ASSERT_TRUE(set.Prepare({44}));
  ASSERT_FALSE(gov.Empty());
  EXPECT_TRUE(set.GoverningSurfaceForces[1]->Empty());
  struct TOutside {
    int32_t extreme, surface, component, point;
  };
  // Each row puts one argument just outside its range and leaves the rest valid. Component 20, for
  // example, is the first number after 8 forces and 11 derived values.
  for (const TOutside o : {TOutside{0, 1, 1, 1}, TOutside{3, 1, 1, 1}, TOutside{1, 0, 1, 1}, TOutside{1, 4, 1, 1},
                           TOutside{1, 1, 0, 1}, TOutside{1, 1, 20, 1}, TOutside{1, 1, 1, 0}, TOutside{1, 1, 1, 10}})
    checkEmpty(o.extreme, o.surface, o.component, o.point, "outside");
  TFelIgeRec f;
  // The last side and the last surface are still inside, which shows the refusals above do not
  // come from a limit set too low.
  EXPECT_TRUE(gov.GetForces(2, 3, f));
  // Dropping the per-case forces must drop the governing results too, as those were computed from
  // them and would otherwise outlive their source.
  set.ClearSurfaceForces();
  EXPECT_TRUE(gov.Empty());
  checkEmpty(1, 1, 1, 1, "after the change notice");
  // Built again so that the next call has something to clear; otherwise the check after it would
  // pass on the stores emptied before.
  ASSERT_TRUE(set.Prepare({44}));
  set.ClearGoverning();
  checkEmpty(1, 1, 1, 1, "after clearing the governing results");
}

// Labels: the Hungarian leading case leads also when accidental; the
// quasi-permanent service combination has no leading part; the design
// composition rebuilt with the factors of kind 1 keeps its cases.
TEST(GoverningSurfaceLabelsTest, LeadingPartsAndFactorsOfTheOtherKind) {
  struct TRow {
    // The variant selects which stored composition is read, and the factor kind selects the
    // factors it is rebuilt with. Kind 0 includes the partial factors and kind 1 leaves them out,
    // so the two need not match.
    uint8_t code, setting, variant, factorKind;
    bool leadingPart;  // "{" in the label when the entry has a leading case
  };
  for (const TRow row : {TRow{0, 1, 0, 0, true}, TRow{2, 3, 1, 1, false}, TRow{2, 1, 1, 1, true},
                         TRow{0, 1, 0, 1, true}, TRow{4, 1, 0, 1, true}}) {
    TKorvDataBase db;
    BuildGoverningPlate(db, row.code, row.setting);
    TPackedFile results;
    results.Create();
    surffix::WriteSurfaceForces(results, db, kGovPlateCases);
    TStatikaIEredmObj set(db);
    set.Open(results);
    ASSERT_TRUE(set.Prepare({44, 45}));
    TMertFeluletIgeObj& gov = *set.GoverningSurfaceForces[row.variant];
    TGoverningModel m;
    ASSERT_TRUE(m.Load(db));
    int withLead = 0;
    for (int32_t side = 1; side <= 2; ++side)
      for (int32_t k = 1; k <= kSurfaceForceValues; ++k) {
        TFelIgeKombRec comb;
        ASSERT_TRUE(gov.GetCombinationRecord(side, 1, comb));
        const int32_t lead = comb.Leading[SurfaceEntry(1, k)];
        TSurfaceNodeRec r;
        std::string text;
        // Besides the text and the values this fills Members(), from which the factor of the
        // leading case is read below.
        gov.ExplainAs(row.factorKind, 1, k, r, text, side, 1);
        // Entries governed by the permanent sum have no leading case to look at. The count at the
        // end makes sure that not all entries were passed over this way.
        if (lead == 0) continue;
        ++withLead;
        EXPECT_EQ(text.find('<'), std::string::npos) << text;
        // The leading case is a member of the rebuild, with the kind's factor.
        const TGovGroup* g = m.GroupOf(lead);
        ASSERT_NE(g, nullptr);
        // Stays 0 when the leading case is missing from the members, which then fails against any
        // expected factor other than 0.
        double f = 0;
        for (const TAutoKombItem& it : gov.Members())
          if (it.Case == lead) f = it.Factor;
        double expected;
        // Under codes 0 and 4 the leading factor comes from the group alone, times GammaF for kind
        // 0. Under code 2 both rows use the service variant, so the setting picks 1.0, Psi1 or
        // Psi2 and no partial factor enters.
        if (row.code == 0 || row.code == 4) {
          expected = row.code == 4 ? g->Psi1 : g->Mu;
          if (row.factorKind == 0) expected *= g->GammaF;
        } else {
          expected = row.setting == 1 ? 1.0 : row.setting == 2 ? g->Psi1 : g->Psi2;
        }
        EXPECT_DOUBLE_EQ(f, expected) << text;
        // A factor of 0 leaves its case out of the label.
        EXPECT_EQ(text.find('{') != std::string::npos, row.leadingPart && expected != 0) << text;
        // Permanent members take 1.0 without partial factors.
        if (row.factorKind == 1)
          for (const TAutoKombItem& it : gov.Members())
            if (const TGovGroup* pg = m.GroupOf(it.Case); pg && pg->Kind == gkPermanent) {
              EXPECT_EQ(Val(it.Factor), 1.0) << text;
            }
      }
    EXPECT_GT(withLead, 0) << int(row.code);
  }
}

// A model whose groups are all permanent: the minimum and maximum are the
// permanent sums, members all permanent cases; under the Dutch code the
// stored minimum uses gammaF and its rebuild gamma2.
TEST(GoverningSurfacePermanentTest, PermanentSumsAndTheDutchMinimumRebuild) {
  for (const uint8_t code : {uint8_t(2), uint8_t(4)}) {
    TKorvDataBase db;
    db.Create();
    surffix::AddPlates(db, 2, 2);
    beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.2, 1.0}});
    beamfix::SetCase(db, 1, "G1", 1);
    beamfix::SetCase(db, 2, "G2", 1);
    db.ModelSettings.DesignCode = code;
    db.ModelSettings.SmoothingMode = 0;
    TPackedFile results;
    results.Create();
    // nx: -2 and 3 in the two cases.
    surffix::WriteSurfaceForces(results, db, 2, [](int32_t r, int32_t, int32_t, int32_t k) {
      // The opposite signs matter: one case worsens each extreme while the other relieves it, so
      // both permanent factors are exercised on either side.
      return k == 1 ? (r == 1 ? -2.0f : 3.0f) : 0.0f;
    });
    TStatikaIEredmObj set(db);
    set.Open(results);
    ASSERT_TRUE(set.Prepare({44, 45}));
    TFelIgeRec lo, hi;
    TMertFeluletIgeObj& design = *set.GoverningSurfaceForces[0];
    ASSERT_TRUE(design.GetForces(1, 1, lo));
    ASSERT_TRUE(design.GetForces(2, 1, hi));
    // The minimum is -2.7 + 3 = 0.3 under both codes, because the relieving 3 keeps its factor of
    // 1.0. Index 4 is the point numbered 5 in the Explain calls.
    EXPECT_FLOAT_EQ(lo.p[4].v[0], -2 * 1.35f + 3);
    // The negative value now relieves and counts once. That gives -2 + 3.6 = 1.6 under the Dutch
    // code and -2 + 4.05 = 2.05 under the other.
    EXPECT_FLOAT_EQ(hi.p[4].v[0], code == 4 ? -2 + 3 * 1.2f : -2 + 3 * 1.35f);
    TSurfaceNodeRec r;
    std::string text;
    design.Explain(1, 1, r, text, 1, 5);
    // Under the Dutch code the rebuild gives -2.4 + 3 = 0.6 against a stored 0.3; under the other
    // code both are 0.3.
    EXPECT_FLOAT_EQ(r.forces.nx, code == 4 ? -2 * 1.2f + 3 : lo.p[4].v[0]) << text;
    design.Explain(1, 1, r, text, 2, 5);
    EXPECT_FLOAT_EQ(r.forces.nx, hi.p[4].v[0]) << text;
    TFelIgeKombRec comb;
    ASSERT_TRUE(design.GetCombinationRecord(1, 1, comb));
    // Both permanent cases are members of the minimum, including the one that relieves it: the
    // sign changes the factor, never the membership.
    EXPECT_TRUE(InMemberSet(comb.Members[SurfaceEntry(5, 1)], 1));
    EXPECT_TRUE(InMemberSet(comb.Members[SurfaceEntry(5, 1)], 2));
    EXPECT_EQ(comb.Leading[SurfaceEntry(5, 1)], 0);
    TMertFeluletIgeObj& service = *set.GoverningSurfaceForces[1];
    ASSERT_TRUE(service.GetForces(1, 1, lo));
    ASSERT_TRUE(service.GetForces(2, 1, hi));
    // Without partial factors the sum is -2 + 3 = 1, so the minimum and the maximum are the same
    // combination.
    EXPECT_FLOAT_EQ(lo.p[4].v[0], 1);
    EXPECT_FLOAT_EQ(hi.p[4].v[0], 1);
    service.Explain(1, 1, r, text, 1, 5);
    EXPECT_EQ(text, "[G1+G2]");
  }
}

// The result file seeds of the surface objects (the fuzz harness's frame
// has the two side plates): KORVAN_RESULT_SEEDS=<folder> writes them.
TEST(SurfaceResultFileSeeds, WrittenOnRequest) {
  const char* to = std::getenv("KORVAN_RESULT_SEEDS");
  // In a run without the variable the test is reported as skipped and writes nothing.
  if (!to) GTEST_SKIP() << "KORVAN_RESULT_SEEDS not set";
  TKorvDataBase db;
  db.Create();
  beamfix::AddBeams(db, 1);
  surffix::AddSidePlates(db);
  for (const uint8_t code : {uint8_t(0), uint8_t(2), uint8_t(4)}) {
    TPackedFile f;
    f.Create();
    surffix::WriteSurfaceForces(f, db, kGovPlateCases, surffix::Force, true);
    std::string bytes(size_t(f.Count()), '\0');
    // Positions in the packed file are counted from 1, so this copies its entire content into the
    // buffer sized just above.
    f.GetRange(1, f.Count(), bytes.data());
    std::ofstream out(std::string(to) + "/plates-code" + std::to_string(code) + ".kve", std::ios::binary);
    // One byte with the design code shifted left by two goes ahead of the file content: 0, 8 and
    // 16 for the codes 0, 2 and 4. A plain reader of result files would have to skip it.
    out.put(char(code << 2));
    out << bytes;
  }
}

// Past their share of the memory budget the governing stores (and the
// per-case view they read) page to disk; the records are the same as those
// built in memory.
TEST(GoverningSurfacePagingTest, PagedStoresHoldWhatTheStoresInMemoryHold) {
  TKorvDataBase db;
  db.Create();
  // A mesh much larger than in the other tests, so that the records outgrow the small budget set
  // further down.
  surffix::AddPlates(db, 24, 20, 3);
  beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.2, 1.0}});
  beamfix::AddGroup(db, "Q", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
  beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
  for (int32_t c = 1; c <= kGovPlateCases; ++c) beamfix::SetCase(db, c, "C" + std::to_string(c), uint8_t((c + 1) / 2));
  db.ModelSettings.DesignCode = 2;
  db.ModelSettings.SmoothingMode = 0;
  TPackedFile results;
  results.Create();
  surffix::WriteSurfaceForces(results, db, kGovPlateCases);
  const int32_t S = int32_t(db.Surfaces().Count());
  TStatikaIEredmObj set(db);
  set.Open(results);
  ASSERT_TRUE(set.Prepare({44, 45}));
  struct TAll {
    std::vector<TFelIgeRec> forces;
    std::vector<TFelIgeDerivRec> derived;
    std::vector<TFelIgeKombRec> combinations;
  };
  // Copies all records out, minima of every surface first and then the maxima, so equal positions
  // in two collections always mean the same side and surface.
  auto collect = [&](int variant) {
    TAll all;
    const TMertFeluletIgeObj& g = *set.GoverningSurfaceForces[size_t(variant)];
    for (int32_t side = 1; side <= 2; ++side)
      for (int32_t s = 1; s <= S; ++s) {
        all.forces.emplace_back();
        all.derived.emplace_back();
        all.combinations.emplace_back();
        EXPECT_TRUE(g.GetForces(side, s, all.forces.back()));
        EXPECT_TRUE(g.GetDerivedForces(side, s, all.derived.back()));
        EXPECT_TRUE(g.GetCombinationRecord(side, s, all.combinations.back()));
      }
    return all;
  };
  // Has to be taken before the stores are cleared, because the paged build takes the place of the
  // one in memory.
  const TAll inMemory[2] = {collect(0), collect(1)};
  EXPECT_FALSE(set.GoverningSurfaceForces[0]->Paged());
  TSwapMngr& manager = SwapMngr();
  const int64_t budget = manager.Budget();
  // 2 << 20 is 2,097,152. The manager is shared, so the previous budget is remembered above and
  // has to be put back.
  manager.SetBudget(2 << 20);
  // Forces a real rebuild: with the stores still filled, Prepare would have no reason to build
  // again under the small budget.
  set.ClearSurfaceForces();
  const bool built = set.Prepare({44, 45});
  // The budget is restored before the result is asserted. A failing ASSERT leaves the test at
  // once, and later tests would then run with the small budget.
  manager.SetBudget(budget);
  ASSERT_TRUE(built);
  // The per-case forces the build reads page too.
  EXPECT_TRUE(set.SurfaceForces->ForcesPaged());
  for (int variant = 0; variant < 2; ++variant) {
    EXPECT_TRUE(set.GoverningSurfaceForces[size_t(variant)]->Paged());
    const TAll paged = collect(variant);
    const TAll& mem = inMemory[variant];
    ASSERT_EQ(paged.forces.size(), mem.forces.size());
    for (size_t i = 0; i < mem.forces.size(); ++i) {
      // A byte comparison is stricter than comparing numbers: even 0.0 against -0.0 would count as
      // a difference, so paging must give back exactly what was stored.
      EXPECT_EQ(std::memcmp(&paged.forces[i], &mem.forces[i], sizeof(TFelIgeRec)), 0) << "record " << i + 1;
      EXPECT_EQ(std::memcmp(&paged.derived[i], &mem.derived[i], sizeof(TFelIgeDerivRec)), 0) << "record " << i + 1;
      EXPECT_EQ(std::memcmp(&paged.combinations[i], &mem.combinations[i], sizeof(TFelIgeKombRec)), 0)
          << "record " << i + 1;
    }
  }
}

// More load cases than a member set holds: nothing is built, the model
// says so once, and reads give zeros and false.
TEST(GoverningSurfaceCapacityTest, MoreCasesThanAMemberSetBuildNothingAndSaySoOnce) {
  OpenProgramTexts();
  TKorvDataBase db;
  BuildGoverningPlate(db, 2, 1);
  // Only the model gains this case and the results keep their six, so it is the model's case
  // number that exceeds the member set.
  beamfix::SetCase(db, kMemberSetCases + 1, "Last", 2);
  TPackedFile results;
  results.Create();
  surffix::WriteSurfaceForces(results, db, kGovPlateCases);
  int32_t posted = 0;
  db.OnPostError = [&](TKorvDataBase*, int32_t code, int32_t, int32_t, const std::string&) { posted = code; };
  TStatikaIEredmObj set(db);
  set.Open(results);
  // True here does not mean that governing results exist; the failed build shows in the posted
  // code, in BuildFailed and in BuildError.
  EXPECT_TRUE(set.Prepare({44}));
  EXPECT_EQ(posted, 13100);
  TMertFeluletIgeObj& gov = *set.GoverningSurfaceForces[0];
  EXPECT_TRUE(gov.BuildFailed());
  EXPECT_FALSE(gov.BuildError().empty());
  TFelIgeRec f;
  EXPECT_FALSE(gov.GetForces(1, 1, f));
  // Reset so that a repeated message would be seen. The failure is remembered, and a second
  // request must stay silent.
  posted = 0;
  EXPECT_TRUE(set.Prepare({44}));
  EXPECT_EQ(posted, 0);
  TSurfaceNodeRec r;
  std::string text;
  gov.Explain(1, 1, r, text, 1, 1);
  // With nothing built there is no combination to name, so the label stays empty even for valid
  // arguments.
  EXPECT_EQ(text, "");
}
