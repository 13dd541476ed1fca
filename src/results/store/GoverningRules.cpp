/*
 * Finds, for each point and component, the smallest and largest value that the load cases can
 * combine to under the design code's rules, and later rebuilds one such extreme as factors,
 * members and a label. TGoverningModel::Load turns the database into groups and rule flags. The
 * Build functions reduce each group to its extremes per point, try the groups in turn as leading
 * one, and keep the best candidate per component. They store only case numbers, so the Explain
 * functions derive the factors again from the same model; a rule changed on one side has to be
 * changed on the other.
 */
#include "results/store/GoverningRules.h"

#include <cmath>
#include <cstring>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"

namespace {

constexpr int32_t kTextTooManyCases = 13100;

// The extremes of one load group at one point, and the cases giving them.
template <int N>
struct TGroupExtreme {
  // Each component has its own extremes, so Min[0] and Min[1] may come from different cases. A
  // group without cases keeps zeros and case number 0, which adds nothing as an unfavourable
  // action.
  double Min[N], Max[N];
  int32_t MinCase[N], MaxCase[N];
};

// A candidate combination of one point: values and what they are made of.
template <int N>
using TCandidate = TGoverningValues<N>;

// The two bases are separate because the same permanent load carries different partial factors in
// the minimum and in the maximum. All leads start at 0, meaning no leading case, and the permanent
// cases are members from the outset.
template <int N>
void StartCandidate(TCandidate<N>& c, const double (&minBase)[N], const double (&maxBase)[N], const TCaseSet13& perm) {
  for (int k = 0; k < N; ++k) {
    c.Min[k] = minBase[k];
    c.Max[k] = maxBase[k];
    c.MinLead[k] = c.MaxLead[k] = c.MinLead2[k] = c.MaxLead2[k] = 0;
    c.MinSet[k] = c.MaxSet[k] = perm;
  }
}

// Adds a group's unfavourable extremes: a negative minimum to the minimum, a
// positive maximum to the maximum; its case joins the member set.
template <int N>
void AddUnfavourable(TCandidate<N>& c, const TGroupExtreme<N>& e, const double (&fMin)[N], const double (&fMax)[N]) {
  for (int k = 0; k < N; ++k) {
    // Only what worsens the result is taken: with a factor of 1.5 a minimum of -8 adds -12, while
    // a minimum of +3 is left out because it would relieve the combination. The case is recorded
    // under the same condition, so the sets name just the cases that really contributed.
    if (e.Min[k] < 0 && fMin[k] != 0) {
      c.Min[k] += fMin[k] * e.Min[k];
      AddToMemberSet(c.MinSet[k], e.MinCase[k]);
    }
    if (e.Max[k] > 0 && fMax[k] != 0) {
      c.Max[k] += fMax[k] * e.Max[k];
      AddToMemberSet(c.MaxSet[k], e.MaxCase[k]);
    }
  }
}

// Spreads one factor over all components and both sides, for rules where the factor does not
// depend on how many groups act.
template <int N>
void AddUnfavourable(TCandidate<N>& c, const TGroupExtreme<N>& e, double f) {
  double all[N];
  for (double& a : all) a = f;
  AddUnfavourable(c, e, all, all);
}

// The best so far per component; strict comparisons keep the earlier.
template <int N>
struct TBest {
  // Until the first merge C holds zeros, which are no real result. Comparing against them would
  // hide a point whose minimum is positive, so the first candidate is copied whole.
  bool Taken = false;
  TCandidate<N> C{};
  void Merge(const TCandidate<N>& c) {
    if (!Taken) {
      C = c;
      Taken = true;
      return;
    }
    // Minimum and maximum of each component are replaced independently, together with their leads
    // and member set. C can therefore mix several candidates, and only the value and the record of
    // the same component and side belong together.
    for (int k = 0; k < N; ++k) {
      if (c.Min[k] < C.Min[k]) {
        C.Min[k] = c.Min[k];
        C.MinLead[k] = c.MinLead[k];
        C.MinLead2[k] = c.MinLead2[k];
        C.MinSet[k] = c.MinSet[k];
      }
      if (c.Max[k] > C.Max[k]) {
        C.Max[k] = c.Max[k];
        C.MaxLead[k] = c.MaxLead[k];
        C.MaxLead2[k] = c.MaxLead2[k];
        C.MaxSet[k] = c.MaxSet[k];
      }
    }
  }
  // A permanent-only combination competes per component.
  void Permanent(const double (&minSum)[N], const double (&maxSum)[N], const TCaseSet13& perm) {
    // Needed because a leading group is added even when it relieves. With a permanent minimum of
    // -10 and a leading minimum of +4 the candidate gives -6, and the comparison here brings back
    // -10 with no lead. Call it only after a Merge, since it compares with C as it stands.
    for (int k = 0; k < N; ++k) {
      if (minSum[k] < C.Min[k]) {
        C.Min[k] = minSum[k];
        C.MinLead[k] = C.MinLead2[k] = 0;
        C.MinSet[k] = perm;
      }
      if (maxSum[k] > C.Max[k]) {
        C.Max[k] = maxSum[k];
        C.MaxLead[k] = C.MaxLead2[k] = 0;
        C.MaxSet[k] = perm;
      }
    }
  }
};

// Leads are kept in one byte per component, with 0 for none. A case number outside 1 to 255 is
// stored as 0 rather than wrapped to the number of another case.
uint8_t CaseByte(int32_t c) { return c >= 1 && c <= 255 ? uint8_t(c) : 0; }

// Group extremes of every point, and the permanent sums through add().
template <int N, class Read, class AddPermanent>
void GroupExtremes(const TGoverningModel& m, int32_t points, const Read& read, std::vector<TGroupExtreme<N>>& ext,
                   AddPermanent addPermanent) {
  const size_t P = size_t(points);
  // The table is laid out group by group: the extremes of zero-based group g at one-based point p
  // are at g * P + p - 1. With 10 points, group 2 and point 3 give index 22.
  ext.assign(m.Groups.size() * P, TGroupExtreme<N>{});
  float v[N];
  for (size_t g = 0; g < m.Groups.size(); ++g) {
    const TGovGroup& group = m.Groups[g];
    bool first = true;
    for (int32_t c : group.Cases) {
      for (int32_t p = 1; p <= points; ++p) {
        read(c, p, v);
        TGroupExtreme<N>& e = ext[g * P + size_t(p - 1)];
        for (int k = 0; k < N; ++k) {
          // The first case of the group seeds both extremes; starting from zero would invent an
          // extreme of 0 for a group whose values are all positive. Later cases must be strictly
          // beyond, so on a tie the earlier case stays.
          if (first) {
            e.Min[k] = e.Max[k] = v[k];
            e.MinCase[k] = e.MaxCase[k] = c;
          } else if (v[k] < e.Min[k]) {
            e.Min[k] = v[k];
            e.MinCase[k] = c;
          } else if (v[k] > e.Max[k]) {
            e.Max[k] = v[k];
            e.MaxCase[k] = c;
          }
        }
        // Called for every permanent case, since permanent loads act together and are summed. From
        // the other groups a combination takes one case per component and side, which is why only
        // their extremes are kept.
        if (group.Kind == gkPermanent) addPermanent(group, p, v);
      }
      // Cleared after all points of the first case have been read, because every point has its own
      // extremes to seed.
      first = false;
    }
  }
}

// Accidental and seismic groups may lead too, whereas IsVariable below admits only the groups that
// can accompany. Both reject empty groups, whose extremes have no case behind them.
bool Leads(const TGovGroup& g) { return !g.Cases.empty() && g.Kind != gkPermanent; }
bool IsVariable(const TGovGroup& g) { return !g.Cases.empty() && g.Kind == gkVariable; }

// The leading case is recorded here and not in the member set, so the Explain functions can tell
// it from the accompanying ones. The second slot takes the accidental or seismic action where a
// variable lead may stand beside it.
template <int N>
void SetLeading(TCandidate<N>& c, const TGroupExtreme<N>& e, bool second) {
  for (int k = 0; k < N; ++k) {
    (second ? c.MinLead2 : c.MinLead)[k] = CaseByte(e.MinCase[k]);
    (second ? c.MaxLead2 : c.MaxLead)[k] = CaseByte(e.MaxCase[k]);
  }
}

// Adds the extremes with their sign, favourable or not: a leading group is present in its
// combination even when it relieves. The caller records the case separately.
template <int N>
void AddLeading(TCandidate<N>& c, const TGroupExtreme<N>& e, double f) {
  for (int k = 0; k < N; ++k) {
    c.Min[k] += f * e.Min[k];
    c.Max[k] += f * e.Max[k];
  }
}

// Sums are kept in double until here and narrowed once. The leads are copied as six bytes, one per
// component.
void WriteOut(const TCandidate<6>& c, TGoverningPoint& o) {
  for (int k = 0; k < 6; ++k) {
    o.Min[k] = float(c.Min[k]);
    o.Max[k] = float(c.Max[k]);
  }
  std::memcpy(o.MinComb.Leading, c.MinLead, 6);
  std::memcpy(o.MaxComb.Leading, c.MaxLead, 6);
  std::memcpy(o.MinComb.Leading2, c.MinLead2, 6);
  std::memcpy(o.MaxComb.Leading2, c.MaxLead2, 6);
  for (int k = 0; k < 6; ++k) {
    o.MinComb.Members[k] = c.MinSet[k];
    o.MaxComb.Members[k] = c.MaxSet[k];
  }
}

// Displacement records have one lead per component; GovernDisplacements fills only the first slot,
// so nothing is lost by leaving out the second.
void WriteOut(const TCandidate<6>& c, TGoverningDispPoint& o) {
  for (int k = 0; k < 6; ++k) {
    o.Min[k] = float(c.Min[k]);
    o.Max[k] = float(c.Max[k]);
  }
  std::memcpy(o.MinComb.Leading, c.MinLead, 6);
  std::memcpy(o.MaxComb.Leading, c.MaxLead, 6);
  for (int k = 0; k < 6; ++k) {
    o.MinComb.Members[k] = c.MinSet[k];
    o.MaxComb.Members[k] = c.MaxSet[k];
  }
}

// Short-term variable groups with an unfavourable extreme, per component.
template <int N>
void CountShortTerm(const TGoverningModel& m, const std::vector<TGroupExtreme<N>>& ext, size_t P, size_t p,
                    int32_t (&nMin)[N], int32_t (&nMax)[N]) {
  // Counts groups, not cases, and separately per component and side, because a group may worsen
  // one component and relieve another. The counts select the simultaneity factor in ShortLongTerm.
  for (int k = 0; k < N; ++k) nMin[k] = nMax[k] = 0;
  for (size_t g = 0; g < m.Groups.size(); ++g) {
    if (!IsVariable(m.Groups[g]) || m.Groups[g].LongTerm) continue;
    const TGroupExtreme<N>& e = ext[g * P + p];
    for (int k = 0; k < N; ++k) {
      if (e.Min[k] < 0) ++nMin[k];
      if (e.Max[k] > 0) ++nMax[k];
    }
  }
}

// The fundamental combination of the short- and long-term rules; factor is
// the partial factor (forces) or 1 (displacements).
template <int N>
void ShortLongTerm(const TGoverningModel& m, const std::vector<TGroupExtreme<N>>& ext, size_t P, size_t p, bool partial,
                   TCandidate<N>& c) {
  int32_t nMin[N], nMax[N];
  CountShortTerm(m, ext, P, p, nMin, nMax);
  for (size_t g = 0; g < m.Groups.size(); ++g) {
    const TGovGroup& u = m.Groups[g];
    if (!IsVariable(u)) continue;
    const double gamma = partial ? u.GammaF : 1.0;
    double fMin[N], fMax[N];
    for (int k = 0; k < N; ++k) {
      // Long-term groups keep the full factor, while short-term ones are reduced by how many act
      // at once. With a partial factor of 1.2 and three unfavourable short-term groups, each gets
      // 1.2 * 0.9 = 1.08. A count of 0 gives factor 0, which AddUnfavourable skips.
      fMin[k] = u.LongTerm ? gamma : gamma * SimultaneityFactor(nMin[k]);
      fMax[k] = u.LongTerm ? gamma : gamma * SimultaneityFactor(nMax[k]);
    }
    AddUnfavourable(c, ext[g * P + p], fMin, fMax);
  }
}

}  // namespace

bool TGoverningModel::Load(TKorvDataBase& db) {
  *this = TGoverningModel{};
  const int64_t cases = db.LoadCases().Count();
  // Checked before anything is sized, as the member sets cannot hold a higher case number. On this
  // return the model is empty apart from Error, and Valid is not set to true.
  if (cases > kMemberSetCases) {
    Error = FormatTextArgs(ProgramText(kTextTooManyCases), {std::to_string(cases), std::to_string(kMemberSetCases)});
    return false;
  }
  CaseCount = int32_t(cases);
  const int64_t groups = db.LoadGroups().Count();
  Groups.resize(size_t(groups));
  // Groups are read before the cases, because the case loop needs each group's Kind to set the
  // HasVariable and HasAccidental flags.
  for (int64_t g = 1; g <= groups; ++g) {
    TTeherCsoportRec r{};
    db.LoadGroups().GetGroup(g, r);
    TGovGroup& G = Groups[size_t(g - 1)];
    G.Kind = r.Kind;
    G.Companion = r.Simultaneous != 0;
    const auto factor = [&r](int i) {
      double f;
      // The doubles start at byte 15 of the record, which is not a multiple of 8, so they are
      // copied out instead of being read through a double pointer. Values that are not finite
      // become 0, which keeps them from spreading through every sum.
      std::memcpy(&f, reinterpret_cast<const uint8_t*>(&r) + 15 + 8 * i, 8);
      return std::isfinite(f) ? f : 0.0;
    };
    G.GammaF = factor(0);
    G.GammaA = factor(1);
    G.Alpha = factor(2);
    G.Psi1 = factor(3);
    G.Psi2 = factor(4);
    G.Mu = factor(5);
    G.LongTerm = reinterpret_cast<const uint8_t*>(&r)[39] != 0;
  }
  // One entry more than there are cases, so the one-based case number is the index. Group 0 marks
  // a case without a valid group; such a case enters no combination.
  CaseGroup.assign(size_t(CaseCount + 1), 0);
  CaseType.assign(size_t(CaseCount + 1), 0);
  CaseNames.assign(size_t(CaseCount + 1), std::string());
  for (int32_t c = 1; c <= CaseCount; ++c) {
    TTeherEsetRec r{};
    db.LoadCases().GetLoadCase(c, r);
    CaseType[size_t(c)] = r.Type;
    CaseNames[size_t(c)] = db.LoadCases().CaseName(c);
    if (r.Group >= 1 && r.Group <= groups) {
      CaseGroup[size_t(c)] = r.Group;
      TGovGroup& G = Groups[size_t(r.Group - 1)];
      // Cases are visited in rising order, so each group's list is sorted, and the tie rule of
      // GroupExtremes favours the lowest case number.
      G.Cases.push_back(c);
      // True for any non-permanent group that has a case, accidental and seismic ones included,
      // not just for the variable kind.
      if (G.Kind != gkPermanent) HasVariable = true;
      if (G.Kind == gkAccidental) HasAccidental = true;
    }
  }
  Code = db.GetDesignCode();
  Setting = db.ModelSettings.Reserved1096;
  // Codes 0 and 4 share one rule set and differ through the Dutch flag, which selects other
  // factors within it.
  Rules = Code == 0 || Code == 4 ? TRuleSet::HungarianDutch : Code == 1 ? TRuleSet::Romanian : TRuleSet::Other;
  Dutch = Code == 4;
  Valid = true;
  return true;
}

const TGoverningModel& TGoverningModelCache::Get(TKorvDataBase& db) {
  // Reloads when the database object or its change serial differs from the last call. A failed
  // load is cached too, so callers have to look at Valid or Error. The returned reference is to
  // the cache's own model, whose contents the next reload replaces.
  if (!loaded_ || db_ != &db || serial_ != db.ChangeSerial()) {
    model_.Load(db);
    ++loads_;
    db_ = &db;
    serial_ = db.ChangeSerial();
    loaded_ = true;
  }
  return model_;
}

const TGovGroup* TGoverningModel::GroupOf(int32_t c) const {
  // Slot 0 is a placeholder, so case 0, used for no lead, gives null just like a case past the end
  // or one without a group.
  if (c < 1 || c >= int32_t(CaseGroup.size())) return nullptr;
  const int32_t g = CaseGroup[size_t(c)];
  return g >= 1 && g <= int32_t(Groups.size()) ? &Groups[size_t(g - 1)] : nullptr;
}

TCaseSet13 TGoverningModel::PermanentSet() const {
  TCaseSet13 s{};
  for (const TGovGroup& g : Groups)
    if (g.Kind == gkPermanent)
      for (int32_t c : g.Cases) AddToMemberSet(s, c);
  return s;
}

namespace {

template <int N, class Read>
void GovernForces(const TGoverningModel& m, int32_t points, const Read& read, std::vector<TCandidate<N>>& out) {
  // The output always has one entry per point, and none for a count of zero or less.
  out.assign(size_t(points > 0 ? points : 0), TCandidate<N>{});
  if (points <= 0) return;
  const size_t P = size_t(points);
  // Minimum and maximum permanent sums by partial factors, the
  // characteristic sum and the sum of the permanent-only Dutch combination.
  std::vector<std::array<double, N>> minPerm(P), maxPerm(P), charPerm(P), dutchPerm(P);
  std::vector<TGroupExtreme<N>> ext;
  GroupExtremes<N>(m, points, read, ext, [&](const TGovGroup& g, int32_t p, const float (&v)[N]) {
    const size_t i = size_t(p - 1);
    for (int k = 0; k < N; ++k) {
      const double x = v[k];
      // A value that worsens the side gets GammaF, one that relieves it GammaA. With GammaF 1.35
      // and GammaA 1.0, a value of -10 adds -13.5 to the minimum sum and -10 to the maximum sum;
      // +10 adds 10 and 13.5.
      minPerm[i][size_t(k)] += (x < 0 ? g.GammaF : g.GammaA) * x;
      maxPerm[i][size_t(k)] += (x < 0 ? g.GammaA : g.GammaF) * x;
      charPerm[i][size_t(k)] += x;
      if (m.Dutch) dutchPerm[i][size_t(k)] += (x < 0 ? g.GammaA : g.Psi2) * x;
    }
  });
  const TCaseSet13 perm = m.PermanentSet();
  const size_t G = m.Groups.size();
  for (size_t p = 0; p < P; ++p) {
    double mn[N], mx[N], ch[N], du[N];
    for (int k = 0; k < N; ++k) {
      mn[k] = minPerm[p][size_t(k)];
      mx[k] = maxPerm[p][size_t(k)];
      ch[k] = charPerm[p][size_t(k)];
      // Outside the Dutch rules du equals mx, so the permanent-only combinations below can pass du
      // without a further branch.
      du[k] = m.Dutch ? dutchPerm[p][size_t(k)] : mx[k];
    }
    TBest<N> best;
    TCandidate<N> c;
    if (!m.HasVariable) {
      StartCandidate(c, mn, du, perm);
      out[p] = c;
      continue;
    }
    if (m.Rules == TRuleSet::HungarianDutch) {
      for (size_t t = 0; t < G; ++t) {
        const TGovGroup& T = m.Groups[t];
        if (!Leads(T)) continue;
        StartCandidate(c, mn, mx, perm);
        // The leading factor is reduced by Psi1 under the Dutch rules and by Mu otherwise. The
        // group's case goes into the lead and stays out of the member set.
        AddLeading(c, ext[t * P + p], T.GammaF * (m.Dutch ? T.Psi1 : T.Mu));
        SetLeading(c, ext[t * P + p], false);
        for (size_t u = 0; u < G; ++u) {
          const TGovGroup& U = m.Groups[u];
          // Beside an accidental lead only groups marked as companions may act; beside other leads
          // every variable group may.
          if (u == t || !IsVariable(U) || (T.Kind == gkAccidental && !U.Companion)) continue;
          const double g = m.Dutch ? U.GammaF * U.Alpha : U.GammaF * U.Mu * U.Alpha;
          if (g == 0) continue;
          AddUnfavourable(c, ext[u * P + p], g);
        }
        best.Merge(c);
      }
    } else if (m.Rules == TRuleSet::Romanian) {
      // All groups act together without a leading one, so the leads stay 0 and every contributing
      // case is found in the member set.
      StartCandidate(c, mn, mx, perm);
      ShortLongTerm(m, ext, P, p, true, c);
      best.Merge(c);
      if (m.HasAccidental) {
        for (size_t t = 0; t < G; ++t) {
          const TGovGroup& T = m.Groups[t];
          if (T.Cases.empty() || T.Kind != gkAccidental) continue;
          // The accidental combination starts from the unfactored permanent sums. The accidental
          // case joins the members instead of becoming a lead, and ExplainForces recognises the
          // situation by finding it there.
          StartCandidate(c, ch, ch, perm);
          const TGroupExtreme<N>& e = ext[t * P + p];
          for (int k = 0; k < N; ++k) {
            c.Min[k] += e.Min[k];
            c.Max[k] += e.Max[k];
            AddToMemberSet(c.MinSet[k], e.MinCase[k]);
            AddToMemberSet(c.MaxSet[k], e.MaxCase[k]);
          }
          for (size_t u = 0; u < G; ++u) {
            const TGovGroup& U = m.Groups[u];
            if (!IsVariable(U) || !U.Companion) continue;
            // Long-term companions act in full, short-term ones reduced by Alpha. The simultaneity
            // factor plays no part in this combination.
            AddUnfavourable(c, ext[u * P + p], U.LongTerm ? 1.0 : U.Alpha);
          }
          best.Merge(c);
        }
      }
    } else {
      for (size_t t = 0; t < G; ++t) {
        const TGovGroup& T = m.Groups[t];
        if (!Leads(T)) continue;
        const TGroupExtreme<N>& e = ext[t * P + p];
        const double f = T.Kind == gkAccidental ? 1.0 : T.GammaF;
        TCandidate<N> base;
        // A seismic situation uses permanent loads without partial factors; variable and
        // accidental ones use the factored minimum and maximum sums.
        if (T.Kind == gkSeismic) StartCandidate(base, ch, ch, perm);
        else StartCandidate(base, mn, mx, perm);
        AddLeading(base, e, f);
        // A variable lead goes into the first slot, an accidental or seismic one into the second.
        // ExplainForces reads the design situation from that, looking at the second slot first.
        SetLeading(base, e, T.Kind != gkVariable);
        if (T.Kind != gkAccidental) {
          c = base;
          for (size_t u = 0; u < G; ++u) {
            const TGovGroup& U = m.Groups[u];
            if (u == t || !IsVariable(U) || (T.Kind == gkSeismic && !U.Companion)) continue;
            // Companions of a seismic lead take Psi2 alone, those of a variable lead GammaF *
            // Alpha: with 1.5 and 0.7 that is 1.05.
            const double g = T.Kind == gkSeismic ? U.Psi2 : U.GammaF * U.Alpha;
            if (g == 0) continue;
            AddUnfavourable(c, ext[u * P + p], g);
          }
          best.Merge(c);
          continue;
        }
        c = base;
        // An accidental action has one main companion at Psi1 and the others at Psi2. Which one is
        // worst is not known beforehand, so each companion group has its turn as the main one,
        // starting again from base.
        for (size_t u = 0; u < G; ++u) {
          const TGovGroup& U = m.Groups[u];
          if (IsVariable(U) && U.Companion) {
            c = base;
            const TGroupExtreme<N>& eu = ext[u * P + p];
            for (int k = 0; k < N; ++k) {
              if (eu.Min[k] < 0 && U.Psi1 != 0) {
                c.Min[k] += U.Psi1 * eu.Min[k];
                // The main companion fills the first lead slot beside the accidental case in the
                // second, but only for components it worsens. Elsewhere the slot stays 0.
                c.MinLead[k] = CaseByte(eu.MinCase[k]);
              }
              if (eu.Max[k] > 0 && U.Psi1 != 0) {
                c.Max[k] += U.Psi1 * eu.Max[k];
                c.MaxLead[k] = CaseByte(eu.MaxCase[k]);
              }
            }
            for (size_t v = 0; v < G; ++v) {
              const TGovGroup& V = m.Groups[v];
              if (v == u || !IsVariable(V) || !V.Companion || V.Psi2 == 0) continue;
              AddUnfavourable(c, ext[v * P + p], V.Psi2);
            }
          }
          // Runs for every group, also those that are not companions. Then c is still base or the
          // preceding candidate; the former lets the accidental action compete alone, the latter
          // changes nothing because comparisons are strict.
          best.Merge(c);
        }
      }
    }
    if (!best.Taken) {
      StartCandidate(best.C, mn, du, perm);
      best.Taken = true;
    } else if (m.Rules != TRuleSet::Romanian) {
      best.Permanent(mn, du, perm);
    }
    out[p] = best.C;
  }
}

template <int N, class Read>
void GovernDisplacements(const TGoverningModel& m, int32_t points, const Read& read, bool variableLeads,
                         std::vector<TCandidate<N>>& out) {
  out.assign(size_t(points > 0 ? points : 0), TCandidate<N>{});
  if (points <= 0) return;
  const size_t P = size_t(points);
  // Displacements take permanent loads without partial factors, so one sum serves as base for both
  // the minimum and the maximum.
  std::vector<std::array<double, N>> sum(P);
  std::vector<TGroupExtreme<N>> ext;
  GroupExtremes<N>(m, points, read, ext, [&](const TGovGroup&, int32_t p, const float (&v)[N]) {
    for (int k = 0; k < N; ++k) sum[size_t(p - 1)][size_t(k)] += v[k];
  });
  const TCaseSet13 perm = m.PermanentSet();
  const size_t G = m.Groups.size();
  for (size_t p = 0; p < P; ++p) {
    double ch[N];
    for (int k = 0; k < N; ++k) ch[k] = sum[p][size_t(k)];
    TBest<N> best;
    TCandidate<N> c;
    if (!m.HasVariable) {
      StartCandidate(c, ch, ch, perm);
      out[p] = c;
      continue;
    }
    if (m.Rules == TRuleSet::Romanian) {
      StartCandidate(c, ch, ch, perm);
      ShortLongTerm(m, ext, P, p, false, c);
      out[p] = c;
      continue;
    }
    for (size_t t = 0; t < G; ++t) {
      const TGovGroup& T = m.Groups[t];
      // With variableLeads set, accidental and seismic groups cannot lead under the Other rules;
      // the remaining rule sets ignore the flag.
      if (!Leads(T) || (variableLeads && m.Rules == TRuleSet::Other && T.Kind != gkVariable)) continue;
      double f;
      if (m.Rules == TRuleSet::HungarianDutch) f = m.Dutch ? T.Psi1 : T.Mu;
      else f = m.Setting == 1 ? 1.0 : m.Setting == 2 ? T.Psi1 : T.Psi2;
      StartCandidate(c, ch, ch, perm);
      AddLeading(c, ext[t * P + p], f);
      SetLeading(c, ext[t * P + p], false);
      for (size_t u = 0; u < G; ++u) {
        const TGovGroup& U = m.Groups[u];
        if (u == t || !IsVariable(U)) continue;
        double g;
        if (m.Rules == TRuleSet::HungarianDutch) {
          if (T.Kind == gkAccidental && !U.Companion) continue;
          g = m.Dutch ? U.Alpha : U.Alpha * U.Mu;
        } else {
          g = m.Setting == 1 ? U.Alpha : U.Psi2;
        }
        if (g == 0) continue;
        AddUnfavourable(c, ext[u * P + p], g);
      }
      best.Merge(c);
    }
    // Happens when variableLeads has ruled out every group, for example with accidental groups
    // only. The permanent sum is then the result on both sides.
    if (!best.Taken) {
      StartCandidate(best.C, ch, ch, perm);
      best.Taken = true;
    } else {
      best.Permanent(ch, ch, perm);
    }
    out[p] = best.C;
  }
}

// The values of every point of one element from a reader of six.
struct TReadSix {
  const TPointReader& Read;
  void operator()(int32_t c, int32_t p, float (&v)[6]) const { Read(c, p, v); }
};

// The surface records of the cases: each point's eight values in a row.
struct TReadRecords {
  const float* const* Records;
  int32_t Stride;
  void operator()(int32_t c, int32_t p, float (&v)[8]) const {
    // The case number indexes the pointer table directly, so its first used entry is 1, while
    // points are shifted to start at 0. Stride counts floats, not bytes. As v is a reference to an
    // array, sizeof covers all eight values.
    std::memcpy(v, Records[c] + size_t(p - 1) * size_t(Stride), sizeof v);
  }
};

}  // namespace

void BuildGoverningForces(const TGoverningModel& m, int32_t points, const TPointReader& read,
                          std::vector<TGoverningPoint>& out) {
  std::vector<TCandidate<6>> c;
  GovernForces<6>(m, points, TReadSix{read}, c);
  out.resize(c.size());
  for (size_t i = 0; i < c.size(); ++i) WriteOut(c[i], out[i]);
}

void BuildGoverningDisplacements(const TGoverningModel& m, int32_t points, const TPointReader& read,
                                 std::vector<TGoverningDispPoint>& out, bool variableLeads) {
  std::vector<TCandidate<6>> c;
  GovernDisplacements<6>(m, points, TReadSix{read}, variableLeads, c);
  out.resize(c.size());
  for (size_t i = 0; i < c.size(); ++i) WriteOut(c[i], out[i]);
}

void BuildGoverningSurface(const TGoverningModel& m, int32_t points, const float* const* caseRecords,
                           int32_t pointStride, bool service, std::vector<TGoverningValues<8>>& out) {
  const TReadRecords read{caseRecords, pointStride};
  // Service results go through the displacement rules, without partial factors and with variable
  // leads only under the Other rules.
  if (service) GovernDisplacements<8>(m, points, read, true, out);
  else GovernForces<8>(m, points, read, out);
}

namespace {

// The rebuild's running state: factors, members, the four label parts and
// the concurrent values.
struct TRebuild {
  TRebuild(const TGoverningModel& m, const TCaseReader& read, TExplained& out) : M(m), Read(read), Out(out) {}
  const TGoverningModel& M;
  const TCaseReader& Read;
  TExplained& Out;
  double Sum[6] = {};
  std::string Permanent, Accidental, Leading, Accompanying;
  int32_t SeismicCase = 0;
  double SeismicFactor = 0;
  // Points at one of the four label strings of this same object, so a rebuild with a case still
  // waiting must not be copied.
  std::string* SeismicPart = nullptr;
  bool SeismicSet = false;

  void Add(int32_t c, double f) {
    // Factors starts with case 1 at index 0. A case beyond its size gets no factor there but still
    // counts in Members and in the sums.
    if (c >= 1 && c <= int32_t(Out.Descriptor.Factors.size())) Out.Descriptor.Factors[size_t(c - 1)] = float(f);
    Out.Members.push_back(TAutoKombItem{c, f});
    float v[6];
    Read(c, v);
    for (int k = 0; k < 6; ++k) Sum[k] += f * v[k];
  }
  std::string Term(int32_t c, double f) const {
    return MemberText(c >= 1 && c < int32_t(M.CaseNames.size()) ? M.CaseNames[size_t(c)] : std::string(), f);
  }
  static void Append(std::string& part, const std::string& term) {
    if (term.empty()) return;
    if (!part.empty()) part += "+";
    part += term;
  }
  // A case with factor f into a part (set: replaces the part).
  void Take(int32_t c, double f, std::string& part, bool set, bool seismicTest) {
    // A case of type 2 is put aside, since the signs Finish gives it depend on the sums of all
    // other cases. Nothing of it is added or written to the label until then.
    if (seismicTest && c >= 1 && c < int32_t(M.CaseType.size()) && M.CaseType[size_t(c)] == 2) {
      SeismicCase = c;
      SeismicFactor = f;
      SeismicPart = &part;
      SeismicSet = set;
      return;
    }
    Add(c, f);
    if (set) part = Term(c, f);
    else Append(part, Term(c, f));
  }
  // The remembered seismic case: the governing component with its sign,
  // the others by magnitude with the sign of the sum so far.
  void Finish(int32_t component) {
    if (SeismicCase > 0) {
      const int32_t c = SeismicCase;
      const double f = SeismicFactor;
      if (c <= int32_t(Out.Descriptor.Factors.size())) Out.Descriptor.Factors[size_t(c - 1)] = float(f);
      Out.Members.push_back(TAutoKombItem{c, f});
      float v[6];
      Read(c, v);
      for (int k = 0; k < 6; ++k) {
        if (k == component - 1) Sum[k] += f * v[k];
        else Sum[k] += Sum[k] >= 0 ? f * std::fabs(v[k]) : -f * std::fabs(v[k]);
      }
      if (SeismicSet) *SeismicPart = Term(c, f);
      else Append(*SeismicPart, Term(c, f));
    }
    for (int k = 0; k < 6; ++k) Out.v[k] = float(Sum[k]);
  }
};

// The factor chosen by sign: unfavourable for a negative value of a
// minimum or a positive one of a maximum.
double BySign(double unfavourable, double favourable, float value, int32_t side) {
  // Side 1 is the minimum, any other the maximum. A value of 0 takes the favourable factor, which
  // makes no difference to the sum.
  return (side == 1 ? value < 0 : value > 0) ? unfavourable : favourable;
}

void StartExplain(TExplained& out, int32_t side, int32_t component, int32_t resultCount) {
  // Clears the result before the caller checks its arguments, so an invalid side or component
  // gives an empty explanation instead of the previous one.
  out = TExplained{};
  InitResultBlock(resultCount > 0 ? resultCount : 0, out.Descriptor);
  out.Descriptor.ExtremeKind = side;
  out.Descriptor.Component = component;
}

}  // namespace

void ExplainForces(const TGoverningModel& m, const TGoverningCombRec& comb, int32_t side, int32_t component,
                   int32_t resultCount, const TCaseReader& read, TExplained& out) {
  StartExplain(out, side, component, resultCount);
  if (component < 1 || component > 6 || side < 1 || side > 2) return;
  const int k = component - 1;
  const int32_t lead = comb.Leading[k], lead2 = comb.Leading2[k];
  const TCaseSet13& members = comb.Members[k];
  TRebuild b{m, read, out};
  // The component's value of case c, for the factors chosen by sign.
  auto valueOf = [&](int32_t c) {
    float v[6];
    read(c, v);
    return v[k];
  };
  if (m.Rules == TRuleSet::HungarianDutch) {
    for (int32_t c = 1; c <= m.CaseCount; ++c) {
      const TGovGroup* g = m.GroupOf(c);
      if (!g) continue;
      // The lead is tested before the member set because the Build step does not enter it there.
      if (c == lead) {
        const double f = g->GammaF * (m.Dutch ? g->Psi1 : g->Mu);
        b.Take(c, f, g->Kind == gkAccidental ? b.Accidental : b.Leading, true, true);
      } else if (InMemberSet(members, c)) {
        if (g->Kind == gkPermanent) {
          const double unfav = m.Dutch && lead == 0 ? g->Psi2 : g->GammaF;
          b.Take(c, BySign(unfav, g->GammaA, valueOf(c), side), b.Permanent, false, false);
        } else {
          const double f = m.Dutch ? g->Alpha * g->GammaF : g->Alpha * g->GammaF * g->Mu;
          b.Take(c, f, b.Accompanying, false, false);
        }
      }
    }
  } else if (m.Rules == TRuleSet::Romanian) {
    // A first pass over the members is needed, as both the accidental situation and the number of
    // short-term cases affect factors from the first case on.
    bool accidental = false;
    int32_t n = 0;
    for (int32_t c = 1; c <= m.CaseCount; ++c) {
      const TGovGroup* g = m.GroupOf(c);
      if (!g || !InMemberSet(members, c)) continue;
      if (g->Kind == gkAccidental) accidental = true;
      // Counting cases matches the count of groups in CountShortTerm, because a group contributes
      // at most one case to a component's side.
      if (g->Kind == gkVariable && !g->LongTerm) ++n;
    }
    for (int32_t c = 1; c <= m.CaseCount; ++c) {
      const TGovGroup* g = m.GroupOf(c);
      if (!g || !InMemberSet(members, c)) continue;
      if (g->Kind == gkPermanent) {
        const double f = accidental ? 1.0 : BySign(g->GammaF, g->GammaA, valueOf(c), side);
        b.Take(c, f, b.Permanent, false, true);
      } else if (g->Kind == gkVariable) {
        double f;
        if (g->LongTerm) f = accidental ? 1.0 : g->GammaF;
        else f = accidental ? g->Alpha : g->GammaF * SimultaneityFactor(n);
        b.Take(c, f, b.Accompanying, false, true);
      } else {
        b.Take(c, 1.0, b.Accompanying, false, true);
      }
    }
  } else {
    const TGovGroup* lg = m.GroupOf(lead2 ? lead2 : lead);
    // Without any lead the situation counts as variable, so permanent cases still get their
    // factors by sign.
    const uint8_t situation = lg ? lg->Kind : uint8_t(gkVariable);
    for (int32_t c = 1; c <= m.CaseCount; ++c) {
      const TGovGroup* g = m.GroupOf(c);
      if (!g) continue;
      if (c == lead || c == lead2) {
        // A variable lead takes Psi1 when it is the main companion of an accidental action and
        // GammaF when it leads alone. Accidental and seismic leads share the same label part.
        if (g->Kind == gkAccidental) b.Take(c, 1.0, b.Accidental, true, true);
        else if (g->Kind == gkSeismic) b.Take(c, g->GammaF, b.Accidental, true, true);
        else b.Take(c, situation == gkAccidental ? g->Psi1 : g->GammaF, b.Leading, true, true);
      } else if (InMemberSet(members, c)) {
        if (g->Kind == gkPermanent) {
          const double f = situation == gkSeismic ? 1.0 : BySign(g->GammaF, g->GammaA, valueOf(c), side);
          b.Take(c, f, b.Permanent, false, false);
        } else {
          b.Take(c, situation == gkVariable ? g->GammaF * g->Alpha : g->Psi2, b.Accompanying, false, false);
        }
      }
    }
  }
  // Has to come after all Take calls: it settles the waiting case, whose sign follows the sums,
  // and copies the totals to the result. The label is built afterwards because that case may still
  // change a part.
  b.Finish(component);
  out.Text = GoverningLabel(b.Permanent, b.Accidental, b.Leading, b.Accompanying);
  out.Descriptor.Text = out.Text;
}

void ExplainDisplacements(const TGoverningModel& m, const TGoverningDispCombRec& comb, int32_t side,
                          int32_t component, int32_t resultCount, const TCaseReader& read, TExplained& out) {
  StartExplain(out, side, component, resultCount);
  if (component < 1 || component > 6 || side < 1 || side > 2) return;
  const int k = component - 1;
  const int32_t lead = comb.Leading[k];
  const TCaseSet13& members = comb.Members[k];
  TRebuild b{m, read, out};
  const bool romanian = m.Rules == TRuleSet::Romanian;
  // Counted in advance, since each short-term member's factor depends on how many there are
  // altogether.
  int32_t n = 0;
  if (romanian)
    for (int32_t c = 1; c <= m.CaseCount; ++c) {
      const TGovGroup* g = m.GroupOf(c);
      if (g && InMemberSet(members, c) && g->Kind == gkVariable && !g->LongTerm) ++n;
    }
  for (int32_t c = 1; c <= m.CaseCount; ++c) {
    const TGovGroup* g = m.GroupOf(c);
    if (!g) continue;
    if (romanian) {
      if (!InMemberSet(members, c)) continue;
      if (g->Kind == gkPermanent) b.Take(c, 1.0, b.Permanent, false, true);
      else if (g->Kind == gkVariable && g->LongTerm) b.Take(c, 1.0, b.Accompanying, false, true);
      else b.Take(c, SimultaneityFactor(n), b.Accompanying, false, true);
      continue;
    }
    if (c == lead) {
      if (m.Rules == TRuleSet::HungarianDutch) b.Take(c, m.Dutch ? g->Psi1 : g->Mu, b.Leading, true, true);
      else if (m.Setting == 1) b.Take(c, 1.0, b.Leading, true, true);
      else if (m.Setting == 2) b.Take(c, g->Psi1, b.Leading, true, true);
      else b.Take(c, g->Psi2, b.Accompanying, false, true);
    } else if (InMemberSet(members, c)) {
      if (g->Kind == gkPermanent) b.Take(c, 1.0, b.Permanent, false, false);
      else if (m.Rules == TRuleSet::HungarianDutch)
        b.Take(c, m.Dutch ? g->Alpha : g->Alpha * g->Mu, b.Accompanying, false, false);
      else b.Take(c, m.Setting == 1 ? g->Alpha : g->Psi2, b.Accompanying, false, false);
    }
  }
  b.Finish(component);
  out.Text = GoverningLabel(b.Permanent, std::string(), b.Leading, b.Accompanying);
  out.Descriptor.Text = out.Text;
}

// Steps with the number of short-term actions: 1 gives 1.0, 2 and 3 give 0.9, 4 or more give 0.8.
// Used by both the Build and the Explain paths, which keeps their factors equal.
double SimultaneityFactor(int32_t n) {
  if (n <= 0) return 0;
  if (n == 1) return 1.0;
  if (n <= 3) return 0.9;
  return 0.8;
}

std::string MemberText(const std::string& name, double factor) { return FactorPrefix(name, factor); }

std::string GoverningLabel(const std::string& permanent, const std::string& accidental, const std::string& leading,
                           const std::string& accompanying) {
  std::string text;
  // Each part has its own brackets and empty parts vanish, so G, Q1 and Q2 as permanent, leading
  // and accompanying give "[G] {Q1} (Q2)". The accompanying part keeps its leading space even when
  // it stands alone.
  if (!permanent.empty()) text += "[" + permanent + "]";
  if (!accidental.empty()) text += (text.empty() ? "<" : " <") + accidental + ">";
  if (!leading.empty()) text += (text.empty() ? "{" : " {") + leading + "}";
  if (!accompanying.empty()) text += " (" + accompanying + ")";
  return text;
}
