// Protects the governing beam forces: every governing minimum and maximum
// equals the extreme over all combinations that the design code's rules form
// (found here by enumerating every choice of cases), the rebuilt combination
// gives the stored extreme back, and a model whose cases a member set cannot
// hold builds nothing and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/settings/StringTable.h"
#include "model/core/ModelRecords.h"
#include "results/store/GoverningRules.h"
#include "results/store/ResultSets.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

constexpr int32_t kGovBeams = 3;
// Sections per beam, indexed by beam number minus one. They add up to 1 + 3 + 4 = 8, which the
// count of checked values at the end of the enumeration test relies on.
const std::vector<int32_t> kGovSections = {1, 3, 4};

// Three groups: permanent (cases 1, 2), variable (3, 4), accidental (5, 6).
void BuildGroupModel(TKorvDataBase& db, uint8_t code, uint8_t setting = 1) {
  db.Create();
  beamfix::AddBeams(db, kGovBeams);
  // The fifth factor (Psi2) equals the first (GammaF) here, so the Dutch permanent sum comes to
  // the same value as the general one and a rebuild under that code needs no exception.
  beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.35, 1.0}});
  beamfix::AddGroup(db, "Q", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
  beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
  const char* names[6] = {"G1", "G2", "Q1", "Q2", "A1", "A2"};
  // Two consecutive cases share a group through integer division: cases 1 and 2 give 1, cases 3
  // and 4 give 2, cases 5 and 6 give 3.
  for (int32_t c = 1; c <= 6; ++c) beamfix::SetCase(db, c, names[c - 1], uint8_t((c + 1) / 2));
  db.ModelSettings.DesignCode = code;
  db.ModelSettings.Reserved1096 = setting;
}

// Starts at the infinities so that the first offered value sets both ends. If nothing were
// offered, the infinities would remain and the comparison with a stored extreme would fail.
struct TBrute {
  double Min = std::numeric_limits<double>::infinity();
  double Max = -std::numeric_limits<double>::infinity();
  void Offer(double v) {
    Min = std::min(Min, v);
    Max = std::max(Max, v);
  }
};

// Every combination the rules form for one value function v(case): each
// acting group takes any one of its cases (an accompanying group may also
// stay away), the permanent cases all act with the factor their sign asks.
TBrute BruteForce(const TGoverningModel& m, const std::function<double(int32_t)>& v, bool minimum) {
  TBrute b;
  // Three permanent sums are gathered in one pass: perm with partial factors chosen by sign, chr
  // without factors, and dutch for the Dutch maximum of the permanent cases alone.
  double perm = 0, chr = 0, dutch = 0;
  for (const TGovGroup& g : m.Groups) {
    if (g.Kind != gkPermanent) continue;
    for (int32_t c : g.Cases) {
      const double x = v(c);
      // A value that pushes towards the wanted extreme takes GammaF and one that relieves it takes
      // GammaA. With 1.35 and 1.0, a value of -2 counts as -2.7 in a minimum and as -2 in a
      // maximum. The choice is made per case, not per group.
      perm += (minimum ? (x < 0 ? g.GammaF : g.GammaA) : (x < 0 ? g.GammaA : g.GammaF)) * x;
      chr += x;
      dutch += (x < 0 ? g.GammaA : g.Psi2) * x;
    }
  }
  // Sums over every choice of the accompanying groups (each: away or a case).
  auto accompany = [&](double base, const std::vector<std::pair<const TGovGroup*, double>>& groups) {
    // The list starts with the base alone. Each group keeps the existing sums (group away) and
    // appends one sum per case, so a group of two cases triples the list.
    std::vector<double> sums{base};
    for (const auto& [g, f] : groups) {
      std::vector<double> next = sums;
      for (double s : sums)
        for (int32_t c : g->Cases) next.push_back(s + f * v(c));
      sums = next;
    }
    return sums;
  };
  // The Dutch sum replaces perm just where the permanent cases stand alone in a maximum;
  // combinations with a leading case still start from perm.
  const double permOnly = m.Dutch && !minimum ? dutch : perm;
  if (!m.HasVariable) {
    b.Offer(permOnly);
    return b;
  }
  const auto& G = m.Groups;
  if (m.Rules == TRuleSet::HungarianDutch) {
    for (const TGovGroup& t : G) {
      if (t.Cases.empty() || t.Kind == gkPermanent) continue;
      std::vector<std::pair<const TGovGroup*, double>> acc;
      // A leading accidental group admits companion groups alone beside it, while any other
      // leading group is joined by every other variable group that has cases.
      for (const TGovGroup& u : G)
        if (&u != &t && !u.Cases.empty() && u.Kind == gkVariable && (t.Kind != gkAccidental || u.Companion))
          acc.push_back({&u, m.Dutch ? u.GammaF * u.Alpha : u.GammaF * u.Mu * u.Alpha});
      for (int32_t a : t.Cases)
        for (double s : accompany(perm + t.GammaF * (m.Dutch ? t.Psi1 : t.Mu) * v(a), acc)) b.Offer(s);
    }
    // Each combination above contains a leading case, so the permanent sum has to be offered
    // separately. It governs when every leading case would only relieve the value.
    b.Offer(permOnly);
  } else if (m.Rules == TRuleSet::Romanian) {
    // The fundamental combination: every variable group away or one case,
    // short-term ones reduced by the factor of their number.
    std::vector<const TGovGroup*> vars;
    for (const TGovGroup& u : G)
      if (!u.Cases.empty() && u.Kind == gkVariable) vars.push_back(&u);
    std::function<void(size_t, double, int32_t, std::vector<double>&)> walk;
    std::vector<std::pair<double, int32_t>> picks;  // (value x gammaF, short-term)
    // Walks the variable groups one by one, leaving each away or taking one of its cases. The sum
    // is formed only when all groups are decided, because the reduction depends on how many
    // short-term cases were picked in total and cannot be applied on the way down.
    std::function<void(size_t)> rec = [&](size_t i) {
      if (i == vars.size()) {
        int32_t n = 0;
        for (auto& p : picks) n += p.second;
        double s = perm;
        // With three short-term picks each of them is multiplied by 0.9, with a single one by 1.0.
        // Long-term picks carry a count of 0, so they neither raise the number nor get reduced.
        for (auto& p : picks) s += p.first * (p.second ? SimultaneityFactor(n) : 1.0);
        b.Offer(s);
        return;
      }
      rec(i + 1);
      for (int32_t c : vars[i]->Cases) {
        picks.push_back({vars[i]->GammaF * v(c), vars[i]->LongTerm ? 0 : 1});
        rec(i + 1);
        // Takes the case back off the stack, so that the next case of the same group replaces it
        // instead of acting together with it.
        picks.pop_back();
      }
    };
    rec(0);
    // Accidental combinations use the permanent sum without partial factors and the accidental
    // case at its full value. Companion groups join with Alpha, or with 1.0 when they are
    // long-term.
    for (const TGovGroup& t : G) {
      if (t.Cases.empty() || t.Kind != gkAccidental) continue;
      std::vector<std::pair<const TGovGroup*, double>> acc;
      for (const TGovGroup& u : G)
        if (!u.Cases.empty() && u.Kind == gkVariable && u.Companion) acc.push_back({&u, u.LongTerm ? 1.0 : u.Alpha});
      for (int32_t a : t.Cases)
        for (double s : accompany(chr + v(a), acc)) b.Offer(s);
    }
  } else {
    for (const TGovGroup& t : G) {
      if (t.Cases.empty() || t.Kind == gkPermanent) continue;
      if (t.Kind == gkAccidental) {
        std::vector<const TGovGroup*> comp;
        for (const TGovGroup& u : G)
          if (!u.Cases.empty() && u.Kind == gkVariable && u.Companion) comp.push_back(&u);
        for (int32_t a : t.Cases) {
          const double base = perm + v(a);
          b.Offer(base);
          // Each companion group takes a turn as the main one with Psi1 while the others follow
          // with Psi2. The base is offered beforehand because this loop offers nothing when there
          // is no companion group.
          for (const TGovGroup* u : comp) {
            std::vector<std::pair<const TGovGroup*, double>> acc{{u, u->Psi1}};
            for (const TGovGroup* w : comp)
              if (w != u) acc.push_back({w, w->Psi2});
            for (double s : accompany(base, acc)) b.Offer(s);
          }
        }
        continue;
      }
      // A seismic leader changes three things at once: the permanent cases lose their partial
      // factors, only companion groups may join, and those join with Psi2 instead of GammaF times
      // Alpha.
      const bool seismic = t.Kind == gkSeismic;
      std::vector<std::pair<const TGovGroup*, double>> acc;
      for (const TGovGroup& u : G)
        if (&u != &t && !u.Cases.empty() && u.Kind == gkVariable && (!seismic || u.Companion))
          acc.push_back({&u, seismic ? u.Psi2 : u.GammaF * u.Alpha});
      for (int32_t a : t.Cases)
        for (double s : accompany((seismic ? chr : perm) + t.GammaF * v(a), acc)) b.Offer(s);
    }
    b.Offer(permOnly);
  }
  return b;
}

// The tolerance is relative above 1 and absolute below it: an expected 500 allows 0.05, an
// expected 0.01 allows 0.0001. The stored values are floats, the enumeration works in doubles.
bool Close(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b)); }

// A test body has to call Open first, since set is null until then. As set is declared last it is
// destroyed first, ahead of the result file and the database it was given.
class GoverningBeamForcesTest : public ::testing::TestWithParam<uint8_t> {
 protected:
  void Open(uint8_t code) {
    BuildGroupModel(db, code);
    results.Create();
    beamfix::WriteBeamForces(results, kGovBeams, 6, kGovSections);
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(results);
  }
  TKorvDataBase db;
  TPackedFile results;
  std::unique_ptr<TStatikaIEredmObj> set;
};

}  // namespace

TEST_P(GoverningBeamForcesTest, ExtremesEqualTheEnumeratedCombinationsAndExplainGivesThemBack) {
  Open(GetParam());
  TMertRudIgeObj& gov = *set->GoverningBeamForces;
  ASSERT_TRUE(gov.Build()) << gov.BuildError();
  TGoverningModel m;
  ASSERT_TRUE(m.Load(db));
  int checked = 0;
  for (int32_t b = 1; b <= kGovBeams; ++b) {
    // The sections must all be present before they are read, or the record arithmetic below would
    // reach into the next beam.
    ASSERT_EQ(gov.GetSectionCount(b), kGovSections[size_t(b - 1)]);
    for (int32_t s = 1; s <= kGovSections[size_t(b - 1)]; ++s)
      for (int32_t k = 1; k <= 6; ++k) {
        auto v = [&](int32_t c) { return double(beamfix::Value(c, b, s, k)); };
        const TBrute brute = BruteForce(m, v, true);
        // A second enumeration is needed because the permanent factors depend on the side sought.
        // Only Min of the first run and Max of the second are meaningful as expected values.
        const TBrute bruteMax = BruteForce(m, v, false);
        for (int32_t side = 1; side <= 2; ++side) {
          TResultIndexRec e;
          ASSERT_TRUE(gov.GetIndexEntry(side, b, e));
          TRudIgeRec stored;
          // The index entry gives the record of the beam's first section, and the sections follow
          // one another, so section s lies s - 1 records further on.
          ASSERT_TRUE(gov.GetRecord(int64_t(e.First) + s - 1, stored));
          const double expected = side == 1 ? brute.Min : bruteMax.Max;
          EXPECT_TRUE(Close(stored.v[k - 1], expected))
              << "code " << int(GetParam()) << " beam " << b << " section " << s << " component " << k << " side "
              << side << ": " << stored.v[k - 1] << " vs " << expected;
          std::string text;
          TRudIgeRec rebuilt;
          // Explain has to run before Combine below: Descriptor() takes no arguments and hands out
          // the combination that was explained last.
          gov.Explain(b, k, s, side, text, rebuilt);
          EXPECT_TRUE(Close(rebuilt.v[k - 1], stored.v[k - 1]))
              << "code " << int(GetParam()) << " " << text << ": " << rebuilt.v[k - 1] << " vs " << stored.v[k - 1];
          // The section position is not a superposed value, so it must come back exactly and not
          // just within the tolerance.
          EXPECT_EQ(rebuilt.x, stored.x);
          // The descriptor combines to the same component.
          TRudIgeRec combined;
          set->BeamForces->Combine(gov.Descriptor(), b, s, combined);
          EXPECT_TRUE(Close(combined.v[k - 1], stored.v[k - 1])) << text;
          ++checked;
        }
      }
  }
  // Two sides, six components and eight sections make 96 comparisons. The count catches a loop
  // that silently runs too short.
  EXPECT_EQ(checked, 2 * 6 * 8);
}

INSTANTIATE_TEST_SUITE_P(Codes, GoverningBeamForcesTest, ::testing::Values(uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(4)));

// Combine superposes a seismic leading case linearly; Explain adds it by the
// seismic rule (the other components by magnitude with the sign of the sum
// so far). The governing component agrees; the concurrent ones may not.
TEST(GoverningSeismicTest, CombineAndExplainAgreeOnTheGoverningComponentOnly) {
  TKorvDataBase db;
  BuildGroupModel(db, 2);
  beamfix::AddGroup(db, "E", {gkSeismic, false, {1.0, 0, 0, 0, 0, 1.0}});
  // The seismic group is the fourth one added, so case 7 is assigned to group 4, and the result
  // file below is written with seven cases instead of six.
  beamfix::SetCase(db, 7, "E1", 4, 2);
  // The variable group acts in seismic combinations too.
  TPackedFile results;
  results.Create();
  beamfix::WriteBeamForces(results, kGovBeams, 7, kGovSections);
  TStatikaIEredmObj set(db);
  set.Open(results);
  TMertRudIgeObj& gov = *set.GoverningBeamForces;
  ASSERT_TRUE(gov.Build());
  int seismic = 0, differing = 0;
  double largest = 0;
  for (int32_t b = 1; b <= kGovBeams; ++b)
    for (int32_t s = 1; s <= kGovSections[size_t(b - 1)]; ++s)
      for (int32_t k = 1; k <= 6; ++k)
        for (int32_t side = 1; side <= 2; ++side) {
          std::string text;
          TRudIgeRec explained, combined;
          gov.Explain(b, k, s, side, text, explained);
          // The label tells which extremes are governed by the seismic case; the others are not
          // part of this comparison.
          if (text.find("E1") == std::string::npos) continue;
          ++seismic;
          set.BeamForces->Combine(gov.Descriptor(), b, s, combined);
          EXPECT_TRUE(Close(combined.v[k - 1], explained.v[k - 1])) << text;
          double d = 0;
          // The largest absolute difference over all six components. The governing one has already
          // been found equal within the tolerance, so a larger value comes from a concurrent
          // component.
          for (int j = 0; j < 6; ++j) d = std::max(d, double(std::fabs(combined.v[j] - explained.v[j])));
          if (d > 1e-3) ++differing;
          largest = std::max(largest, d);
        }
  // Both counters must be above zero: without a seismic extreme the comparison inside the loop
  // would never have run, and without a difference the two ways of adding the case could not be
  // told apart.
  EXPECT_GT(seismic, 0);
  EXPECT_GT(differing, 0);
  RecordProperty("seismic_combinations", seismic);
  RecordProperty("differing_records", differing);
  RecordProperty("largest_difference", std::to_string(largest));
  std::cout << "seismic governing combinations " << seismic << ", concurrent values differing in " << differing
            << ", largest difference " << largest << "\n";
}

TEST(GoverningCapacityTest, MoreCasesThanAMemberSetHoldsBuildNothingAndSaySo) {
  OpenProgramTexts();
  TKorvDataBase db;
  BuildGroupModel(db, 2);
  // The results still hold six cases. It is the case number in the model, one past what a member
  // set can hold, that stops the build, and this number is passed on with the error.
  beamfix::SetCase(db, kMemberSetCases + 1, "Last", 2);
  TPackedFile results;
  results.Create();
  beamfix::WriteBeamForces(results, kGovBeams, 6, kGovSections);
  int32_t posted = 0;
  std::string said;
  db.OnPostError = [&](TKorvDataBase*, int32_t code, int32_t a, int32_t, const std::string& text) {
    posted = code;
    EXPECT_EQ(a, kMemberSetCases + 1);
    said = text;
  };
  TStatikaIEredmObj set(db);
  set.Open(results);
  // Prepare returns true although the governing stores stay empty. The failure is told through the
  // posted error and BuildError, so a caller must not read the return value as proof that
  // governing results exist.
  EXPECT_TRUE(set.Prepare({31, 38}));
  EXPECT_EQ(posted, 13100);
  EXPECT_FALSE(said.empty());
  EXPECT_TRUE(set.GoverningBeamForces->Empty());
  EXPECT_FALSE(set.GoverningBeamForces->BuildError().empty());
  EXPECT_TRUE(set.GoverningDisplacements[deNodes]->Empty());
  // Asked again, it says so once only until the results change.
  posted = 0;
  EXPECT_TRUE(set.Prepare({31, 38}));
  EXPECT_EQ(posted, 0);
  std::string text;
  TRudIgeRec r;
  set.GoverningBeamForces->Explain(1, 1, 1, 1, text, r);
  EXPECT_EQ(text, "");
}

TEST(GoverningLabelTest, FourPartsThreeDigitsAndNamesAsArguments) {
  struct TRow {
    std::string permanent, accidental, leading, accompanying, label;
  };
  // Each part has brackets of its own: square for permanent, angle for accidental, curly for
  // leading, round for accompanying. Empty parts vanish with their brackets, but the round part
  // keeps its space in front even when it stands alone.
  for (const TRow& row : std::vector<TRow>{
           {"G1+G2", "", "", "", "[G1+G2]"},
           {"", "", "Q1", "", "{Q1}"},
           {"", "", "", "0.7*Q2", " (0.7*Q2)"},
           {"1.35*G1", "A1", "0.5*Q1", "0.3*Q2", "[1.35*G1] <A1> {0.5*Q1} (0.3*Q2)"},
           {"", "E1", "", "", "<E1>"},
       })
    EXPECT_EQ(GoverningLabel(row.permanent, row.accidental, row.leading, row.accompanying), row.label);
  struct TTerm {
    std::string name;
    double factor;
    std::string text;
  };
  // A factor of 1 leaves the bare name and a factor of 0 gives no text at all. Others are cut to
  // three digits without trailing zeros: 1.2345 becomes 1.23 and 1.5 stays 1.5.
  for (const TTerm& t : std::vector<TTerm>{{"Q1", 1.0, "Q1"},
                                           {"Q1", 0.0, ""},
                                           {"Q1", 1.35, "1.35*Q1"},
                                           {"Q1", 1.2345, "1.23*Q1"},
                                           {"Q1", 0.7 * 1.5, "1.05*Q1"},
                                           {"50%s snow %d", 1.5, "1.5*50%s snow %d"}})
    EXPECT_EQ(MemberText(t.name, t.factor), t.text) << t.name;
  EXPECT_EQ(SimultaneityFactor(0), 0);
  EXPECT_EQ(SimultaneityFactor(1), 1.0);
  EXPECT_EQ(SimultaneityFactor(3), 0.9);
  EXPECT_EQ(SimultaneityFactor(4), 0.8);
}

// A case name with "%" reaches the label as it stands.
TEST(GoverningLabelTest, CaseNamesWithPercentStayText) {
  TKorvDataBase db;
  BuildGroupModel(db, 2);
  // In a printf-style format %s and %n would each consume an argument, and %n would write through
  // it, so the name may only ever be passed as an argument.
  beamfix::SetCase(db, 1, "G %s%n", 1);
  beamfix::SetCase(db, 2, "G %d", 1);
  TPackedFile results;
  results.Create();
  beamfix::WriteBeamForces(results, kGovBeams, 6, kGovSections);
  TStatikaIEredmObj set(db);
  set.Open(results);
  ASSERT_TRUE(set.GoverningBeamForces->Build());
  std::string text;
  TRudIgeRec r;
  // The permanent cases act in every combination, so case 1 must appear in this label whichever
  // variable case leads.
  set.GoverningBeamForces->Explain(1, 1, 1, 2, text, r);
  EXPECT_NE(text.find("G %s%n"), std::string::npos) << text;
}

// Equal values keep the earlier case as the group's extreme, and a
// component no variable case worsens governs with the permanent sum alone.
TEST(GoverningTiesTest, TheEarlierCaseLeadsAndThePermanentSumStandsAlone) {
  TKorvDataBase db;
  db.Create();
  beamfix::AddBeams(db, 1);
  beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.0, 1.0}});
  beamfix::AddGroup(db, "Q", {gkVariable, false, {1.5, 0, 0.7, 0.5, 0.3, 1.0}});
  beamfix::SetCase(db, 1, "G1", 1);
  beamfix::SetCase(db, 2, "Q1", 2);
  beamfix::SetCase(db, 3, "Q2", 2);
  db.ModelSettings.DesignCode = 2;
  TPackedFile results;
  results.Create();
  // Component 1: G 2, both Q cases 4; component 2: G -2, Q cases 1 and 3.
  beamfix::WriteBeamForces(results, 1, 3, {2}, [](int32_t r, int32_t, int32_t, int32_t k) {
    // Both variable cases give 4, so only the tie rule decides between them. The maximum is 1.35 *
    // 2 + 1.5 * 4 = 8.7 with either.
    if (k == 1) return r == 1 ? 2.0f : 4.0f;
    if (k == 2) return r == 1 ? -2.0f : r == 2 ? 1.0f : 3.0f;
    return 0.0f;
  });
  TStatikaIEredmObj set(db);
  set.Open(results);
  TMertRudIgeObj& gov = *set.GoverningBeamForces;
  ASSERT_TRUE(gov.Build());
  std::string text;
  TRudIgeRec r;
  gov.Explain(1, 1, 1, 2, text, r);
  EXPECT_EQ(text, "[1.35*G1] {1.5*Q1}");
  EXPECT_FLOAT_EQ(r.v[0], 1.35f * 2 + 1.5f * 4);
  TGoverningCombRec comb;
  // Minima of all sections come first, then the maxima. With one beam of two sections the minima
  // are records 1 and 2, so the maximum of section 1 is record 3.
  ASSERT_TRUE(gov.GetCombinationRecord(2 + 1, comb));  // maximum of section 1
  EXPECT_EQ(comb.Leading[0], 2);
  // The minimum of component 2: no Q case is negative, the permanent sum wins.
  gov.Explain(1, 2, 1, 1, text, r);
  EXPECT_EQ(text, "[1.35*G1]");
  // The permanent case gives -2 * 1.35 = -2.7. Adding the smaller variable case would raise it by
  // 1.5 to -1.2, so no leading case is taken and Leading holds 0.
  EXPECT_FLOAT_EQ(r.v[1], -2.7f);
  ASSERT_TRUE(gov.GetCombinationRecord(1, comb));
  EXPECT_EQ(comb.Leading[1], 0);
  // Leading and Members are indexed from 0 by component, while the cases inside a member set are
  // numbered from 1.
  EXPECT_TRUE(InMemberSet(comb.Members[1], 1));
  EXPECT_FALSE(InMemberSet(comb.Members[1], 2));
}
