#include "results/store/MertFeluletIgeObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/stores/SwapMngr.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/GoverningRules.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"
#include "solver/WorkerPool.h"

namespace {

// Progress phase codes of the model database (not text ids).
constexpr int32_t kPhaseDesign = 11033, kPhaseService = 11032;
constexpr int32_t kRequestForces = 42;
// Bytes of one page of a store that goes to disk.
constexpr int64_t kPageBytes = 1 << 20;
// Surfaces whose per-case records are read at a time.
constexpr int64_t kChunkBytes = 32 << 20;

enum TPart : uint8_t { ptPermanent, ptAccidental, ptLeading, ptAccompanying };

struct TMember {
  int32_t Case;
  double Factor;
  TPart Part;
  bool Set;  // replaces the part's text instead of joining it
};

// The factors of one combination entry, in the order the cases join it; a
// seismic case met where the seismic rule applies is held back and joins
// last (only the last such case counts).
struct TFactorList {
  std::vector<TMember> Members;
  TMember Seismic{};
  bool HasSeismic = false;
  void Clear() {
    Members.clear();
    HasSeismic = false;
  }
};

double BySign(double unfavourable, double favourable, double value, int32_t side) {
  return (side == 1 ? value < 0 : value > 0) ? unfavourable : favourable;
}

// The group of every load case (index 0 and cases of no group: none), read
// once per build instead of once per case and rebuild.
struct TCaseGroups {
  explicit TCaseGroups(const TGoverningModel& m) : Of(size_t(m.CaseCount) + 1, nullptr) {
    for (int32_t c = 1; c <= m.CaseCount; ++c) Of[size_t(c)] = m.GroupOf(c);
  }
  std::vector<const TGovGroup*> Of;
};

// The cases a combination entry names (members and leading cases) in
// ascending order; the rules look at no other case.
template <class Visit>
void ForNamedCases(const TGoverningModel& m, int32_t lead, int32_t lead2, const TCaseSet13& members, Visit&& visit) {
  uint64_t word[2] = {0, 0};
  std::memcpy(&word[0], members.data(), 8);
  std::memcpy(&word[1], members.data() + 8, members.size() - 8);
  for (const int32_t c : {lead, lead2})
    if (c >= 1 && c <= kMemberSetCases) word[(c - 1) >> 6] |= uint64_t(1) << ((c - 1) & 63);
  for (int w = 0; w < 2; ++w)
    for (uint64_t bits = word[w]; bits != 0; bits &= bits - 1) {
      const int32_t c = w * 64 + __builtin_ctzll(bits) + 1;
      if (c > m.CaseCount) return;
      visit(c);
    }
}

// The factors that rebuild one combination. kind 0: with partial factors,
// 1: without. value(c) is the value of case c that decides factors by sign.
template <class Value>
void RebuildFactors(const TGoverningModel& m, const TCaseGroups& groups, uint8_t kind, int32_t lead, int32_t lead2,
                    const TCaseSet13& members, int32_t side, Value&& value, TFactorList& out) {
  out.Clear();
  auto take = [&](int32_t c, double f, TPart part, bool set, bool seismicTest) {
    if (seismicTest && c >= 1 && c < int32_t(m.CaseType.size()) && m.CaseType[size_t(c)] == 2) {
      out.Seismic = TMember{c, f, part, set};
      out.HasSeismic = true;
      return;
    }
    out.Members.push_back(TMember{c, f, part, set});
  };
  if (m.Rules == TRuleSet::HungarianDutch) {
    ForNamedCases(m, lead, lead2, members, [&](int32_t c) {
      const TGovGroup* g = groups.Of[size_t(c)];
      if (!g) return;
      if (c == lead) {
        // The leading case leads, also when its group is accidental.
        const double f = kind == 0 ? g->GammaF * (m.Dutch ? g->Psi1 : g->Mu) : (m.Dutch ? g->Psi1 : g->Mu);
        take(c, f, ptLeading, true, true);
      } else if (InMemberSet(members, c)) {
        if (g->Kind == gkPermanent) {
          double f = 1.0;
          if (kind == 0) f = BySign(m.Dutch && lead == 0 ? g->Psi2 : g->GammaF, g->GammaA, value(c), side);
          take(c, f, ptPermanent, false, false);
        } else {
          double f = m.Dutch ? g->Alpha : g->Alpha * g->Mu;
          if (kind == 0) f *= g->GammaF;
          take(c, f, ptAccompanying, false, false);
        }
      }
    });
  } else if (m.Rules == TRuleSet::Romanian) {
    bool accidental = false;
    int32_t n = 0;
    ForNamedCases(m, lead, lead2, members, [&](int32_t c) {
      const TGovGroup* g = groups.Of[size_t(c)];
      if (!g || !InMemberSet(members, c)) return;
      if (g->Kind == gkAccidental) accidental = true;
      if (g->Kind == gkVariable && !g->LongTerm) ++n;
    });
    ForNamedCases(m, lead, lead2, members, [&](int32_t c) {
      const TGovGroup* g = groups.Of[size_t(c)];
      if (!g || !InMemberSet(members, c)) return;
      if (g->Kind == gkPermanent) {
        const double f = kind != 0 || accidental ? 1.0 : BySign(g->GammaF, g->GammaA, value(c), side);
        take(c, f, ptPermanent, false, true);
      } else if (g->Kind == gkVariable) {
        double f;
        if (g->LongTerm) f = kind != 0 || accidental ? 1.0 : g->GammaF;
        else if (accidental) f = g->Alpha;
        else f = (kind == 0 ? g->GammaF : 1.0) * SimultaneityFactor(n);
        take(c, f, ptAccompanying, false, true);
      } else {
        take(c, 1.0, ptAccompanying, false, true);
      }
    });
  } else if (kind == 0) {
    const TGovGroup* lg = m.GroupOf(lead2 ? lead2 : lead);
    const uint8_t situation = lg ? lg->Kind : uint8_t(gkVariable);
    ForNamedCases(m, lead, lead2, members, [&](int32_t c) {
      const TGovGroup* g = groups.Of[size_t(c)];
      if (!g) return;
      if (c == lead || c == lead2) {
        if (g->Kind == gkAccidental) take(c, 1.0, ptAccidental, true, true);
        else if (g->Kind == gkSeismic) take(c, g->GammaF, ptAccidental, true, true);
        else take(c, situation == gkAccidental ? g->Psi1 : g->GammaF, ptLeading, true, true);
      } else if (InMemberSet(members, c)) {
        if (g->Kind == gkPermanent) {
          const double f = situation == gkSeismic ? 1.0 : BySign(g->GammaF, g->GammaA, value(c), side);
          take(c, f, ptPermanent, false, false);
        } else {
          take(c, situation == gkVariable ? g->GammaF * g->Alpha : g->Psi2, ptAccompanying, false, false);
        }
      }
    });
  } else {
    // The serviceability combination of the model's settings: only the
    // leading case is looked at.
    ForNamedCases(m, lead, lead2, members, [&](int32_t c) {
      const TGovGroup* g = groups.Of[size_t(c)];
      if (!g) return;
      if (c == lead) {
        if (m.Setting == 1) take(c, 1.0, ptLeading, true, true);
        else if (m.Setting == 2) take(c, g->Psi1, ptLeading, true, true);
        else take(c, g->Psi2, ptAccompanying, false, true);
      } else if (InMemberSet(members, c)) {
        if (g->Kind == gkPermanent) take(c, 1.0, ptPermanent, false, false);
        else take(c, m.Setting == 1 ? g->Alpha : g->Psi2, ptAccompanying, false, false);
      }
    });
  }
}

// The point the factors give: each member adds factor x its forces; the
// held-back seismic case adds the governing force (component 1..8) with
// its sign and every other by magnitude with the sign of the sum so far.
template <class Forces>
void SumForces(const TFactorList& l, int32_t component, Forces&& forces, double (&sum)[kSurfaceForceValues]) {
  for (double& s : sum) s = 0;
  for (const TMember& mb : l.Members) {
    const float* v = forces(mb.Case);
    for (int k = 0; k < kSurfaceForceValues; ++k) sum[k] += mb.Factor * v[k];
  }
  if (!l.HasSeismic) return;
  const double f = l.Seismic.Factor;
  const float* v = forces(l.Seismic.Case);
  for (int k = 0; k < kSurfaceForceValues; ++k) {
    if (k == component - 1) sum[k] += f * v[k];
    else sum[k] += sum[k] >= 0 ? f * std::fabs(v[k]) : -f * std::fabs(v[k]);
  }
}

// The four-part label of the factors.
std::string FactorLabel(const TGoverningModel& m, const TFactorList& l) {
  std::string parts[4];
  auto add = [&](const TMember& mb) {
    const std::string name = mb.Case >= 1 && mb.Case < int32_t(m.CaseNames.size()) ? m.CaseNames[size_t(mb.Case)] : "";
    const std::string term = MemberText(name, mb.Factor);
    std::string& part = parts[mb.Part];
    if (mb.Set) {
      part = term;
    } else if (!term.empty()) {
      if (!part.empty()) part += "+";
      part += term;
    }
  };
  for (const TMember& mb : l.Members) add(mb);
  if (l.HasSeismic) add(l.Seismic);
  return GoverningLabel(parts[ptPermanent], parts[ptAccidental], parts[ptLeading], parts[ptAccompanying]);
}

void ToForceRec(const double (&sum)[kSurfaceForceValues], TSurfaceForceRec& f) {
  float v[kSurfaceForceValues];
  for (int k = 0; k < kSurfaceForceValues; ++k) v[k] = float(sum[k]);
  std::memcpy(&f, v, sizeof f);
}

// Derived values: which forces' combinations each one is chosen among.
struct TDerivedChoice {
  int32_t First, Last;  // force components, from 1
};
constexpr TDerivedChoice kDerivedAmong[11] = {{7, 8}, {1, 3}, {1, 3}, {1, 3}, {4, 6}, {4, 6},
                                              {4, 6}, {1, 3}, {1, 3}, {4, 6}, {4, 6}};
// In the order of the derived record: vR, n1, n2, alphaN, m1, m2, alphaM,
// nxD, nyD, mxD, myD.
static_assert(sizeof(TSurfaceNodeExtra) == sizeof(TFelIgeDerivPont));

std::unique_ptr<TSwapFile> GoverningStore(int32_t recordBytes, int64_t records) {
  auto s = std::make_unique<TSwapFile>();
  // Pages small enough that the share holds a few: the build writes the
  // minima and the maxima of a run in two places at once.
  const double share = double(TMertFeluletIgeObj::kMemoryShare) / 100.0 * double(SwapMngr().Budget());
  const int64_t bytes = std::min<int64_t>(kPageBytes, int64_t(share / 4));
  const int64_t page = std::clamp<int64_t>(bytes / recordBytes, 1, std::max<int64_t>(records, 1));
  const int64_t pages = std::max<int64_t>((records + page - 1) / page, 1);
  s->CreateSwapped(recordBytes, int32_t(page), int32_t(std::min<int64_t>(pages, INT32_MAX)),
                   TMertFeluletIgeObj::kMemoryShare);
  return s;
}

// The governing minima [0] and maxima [1] of one surface.
struct TSurfaceGoverning {
  TFelIgeRec Forces[2];
  TFelIgeDerivRec Derived[2];
  TFelIgeKombRec Comb[2];
};

// Governs the forces of one surface at its points with the variant's rules,
// then its derived values among the rebuilt combinations of the forces.
// caseRecords[c]: the record of load case c.
void GovernSurface(const TGoverningModel& m, const TCaseGroups& groups, uint8_t variant, const TKorvDataBase& db,
                   int32_t points, const float* const* caseRecords, TSurfaceGoverning& out) {
  auto caseRec = [caseRecords](int32_t c) -> const TFelIgeRec& {
    return *reinterpret_cast<const TFelIgeRec*>(caseRecords[c]);
  };
  out = TSurfaceGoverning{};
  TFelIgeRec& mn = out.Forces[0];
  TFelIgeRec& mx = out.Forces[1];
  TFelIgeKombRec& cmn = out.Comb[0];
  TFelIgeKombRec& cmx = out.Comb[1];
  auto entry = [](TFelIgeKombRec& r, int32_t p, int32_t k, uint8_t lead, uint8_t lead2, const TCaseSet13& set) {
    const int32_t e = SurfaceEntry(p, k);
    r.Leading[e] = lead;
    r.Leading2[e] = lead2;
    r.Members[e] = set;
  };
  std::vector<TGoverningValues<kSurfaceForceValues>> governed;
  BuildGoverningSurface(m, points, caseRecords, kSurfaceForceValues, variant != 0, governed);
  for (int32_t p = 1; p <= points; ++p)
    for (int k = 0; k < kSurfaceForceValues; ++k) {
      const TGoverningValues<kSurfaceForceValues>& g = governed[size_t(p - 1)];
      mn.p[p - 1].v[k] = float(g.Min[k]);
      mx.p[p - 1].v[k] = float(g.Max[k]);
      entry(cmn, p, k + 1, g.MinLead[k], g.MinLead2[k], g.MinSet[k]);
      entry(cmx, p, k + 1, g.MaxLead[k], g.MaxLead2[k], g.MaxSet[k]);
    }
  // Derived values: the combination of each force rebuilt at the point,
  // each derived value chosen among the rebuilt points of its forces.
  TFactorList factors;
  factors.Members.reserve(size_t(m.CaseCount) + 1);
  for (int32_t p = 1; p <= points; ++p) {
    // Each derived value hangs on one part of a point (membrane forces,
    // moments or shears), so the rebuilt points of forces 1, 4, 7, of
    // 2, 5, 8 and of 3, 6 are derived together, each part from its own
    // force's combination.
    float rebuiltForces[2][kSurfaceForceValues][kSurfaceForceValues];
    for (int side = 1; side <= 2; ++side) {
      const TFelIgeKombRec& comb = side == 1 ? cmn : cmx;
      for (int32_t k = 1; k <= kSurfaceForceValues; ++k) {
        const int32_t e = SurfaceEntry(p, k);
        RebuildFactors(m, groups, variant, comb.Leading[e], comb.Leading2[e], comb.Members[e], side,
                       [&](int32_t c) { return double(caseRec(c).p[p - 1].v[k - 1]); }, factors);
        double sum[kSurfaceForceValues];
        SumForces(factors, k, [&](int32_t c) { return caseRec(c).p[p - 1].v; }, sum);
        for (int j = 0; j < kSurfaceForceValues; ++j) rebuiltForces[side - 1][k - 1][j] = float(sum[j]);
      }
    }
    TSurfaceNodeRec together[2][3];
    for (int side = 0; side < 2; ++side)
      for (int j = 0; j < 3; ++j) {
        const float(&n)[kSurfaceForceValues] = rebuiltForces[side][j];
        const float(&mm)[kSurfaceForceValues] = rebuiltForces[side][3 + j];
        const float(&v)[kSurfaceForceValues] = rebuiltForces[side][6 + std::min(j, 1)];
        const float point[kSurfaceForceValues] = {n[0], n[1], n[2], mm[3], mm[4], mm[5], v[6], v[7]};
        TSurfaceForceRec f;
        std::memcpy(&f, point, sizeof f);
        db.SurfaceDerivedForces(f, together[side][j]);
      }
    // The derived value d of the rebuilt point of force k.
    auto derivedOf = [&](int side, int32_t k, int d) {
      const int j = k <= 3 ? k - 1 : k <= 6 ? k - 4 : k - 7;
      return together[side][j].extra.v[d];
    };
    for (int d = 0; d < 11; ++d) {
      const TDerivedChoice among = kDerivedAmong[d];
      int32_t kmin = among.First, kmax = among.First;
      for (int32_t k = among.First + 1; k <= among.Last; ++k) {
        if (derivedOf(0, k, d) < derivedOf(0, kmin, d)) kmin = k;
        if (derivedOf(1, k, d) > derivedOf(1, kmax, d)) kmax = k;
      }
      const TFelIgeKombRec* smin = &cmn;
      const TFelIgeKombRec* smax = &cmx;
      float vmin = derivedOf(0, kmin, d), vmax = derivedOf(1, kmax, d);
      if (vmin > vmax) {
        std::swap(vmin, vmax);
        std::swap(smin, smax);
        std::swap(kmin, kmax);
      }
      out.Derived[0].p[p - 1].v[d] = vmin;
      out.Derived[1].p[p - 1].v[d] = vmax;
      const int32_t emin = SurfaceEntry(p, kmin), emax = SurfaceEntry(p, kmax);
      const int32_t target = kSurfaceForceValues + 1 + d;
      const uint8_t l1 = smin->Leading[emin], l2 = smin->Leading2[emin];
      const TCaseSet13 s1 = smin->Members[emin];
      const uint8_t h1 = smax->Leading[emax], h2 = smax->Leading2[emax];
      const TCaseSet13 s2 = smax->Members[emax];
      entry(cmn, p, target, l1, l2, s1);
      entry(cmx, p, target, h1, h2, s2);
    }
  }
}

}  // namespace

TMertFeluletIgeObj::TMertFeluletIgeObj(TKorvDataBase& db, uint8_t variant, TStatikaIEredmObj& set,
                                       TFeluletIgeObj& perCase, int32_t surfaceCount)
    : TBurkFeluletIgeObj(db, set, perCase, surfaceCount), set_(set), perCase_(perCase), variant_(variant ? 1 : 0) {}

TMertFeluletIgeObj::~TMertFeluletIgeObj() = default;

void TMertFeluletIgeObj::Clear() {
  TBurkFeluletIgeObj::Clear();
  combinations_.reset();
  model_.reset();
  buildError_.clear();
  failed_ = false;
}

const TGoverningModel& TMertFeluletIgeObj::Model() {
  if (!model_) {
    model_ = std::make_shared<TGoverningModel>();
    model_->Load(db_);
  }
  return *model_;
}

bool TMertFeluletIgeObj::Paged() const { return combinations_ && !combinations_->InMemory(); }

bool TMertFeluletIgeObj::GetCombinationRecord(int32_t extreme, int32_t surface, TFelIgeKombRec& r) const {
  if (combinations_ && extreme >= 1 && extreme <= 2 && surface >= 1 && surface <= count_ &&
      combinations_->Get(int64_t(extreme - 1) * count_ + surface, &r))
    return true;
  std::memset(&r, 0, sizeof r);
  return false;
}

bool TMertFeluletIgeObj::Build() {
  db_.ProcessChanges({kRequestForces});
  Clear();
  const int64_t records = 2 * int64_t(count_);
  forces_ = GoverningStore(int32_t(sizeof(TFelIgeRec)), records);
  derived_ = GoverningStore(int32_t(sizeof(TFelIgeDerivRec)), records);
  combinations_ = GoverningStore(int32_t(sizeof(TFelIgeKombRec)), records);
  if (count_ <= 0 || !perCase_.Opened() || perCase_.SurfaceCount() != count_) return true;
  const TGoverningModel& m = Model();
  if (!m.Valid) {
    buildError_ = m.Error;
    failed_ = true;
    return false;
  }
  TProgressRange progress(db_, variant_ == 0 ? kPhaseDesign : kPhaseService, count_);

  const int32_t C = m.CaseCount;
  const TCaseGroups groups(m);
  const TDBFeluletObj& surfaces = db_.Surfaces();
  // The per-case records of a run of surfaces, case by case, so that a
  // paged per-case store reads each of its pages once per run.
  const double share = double(kMemoryShare) / 100.0 * double(SwapMngr().Budget());
  const int64_t chunkBytes = std::min<int64_t>(kChunkBytes, int64_t(share / 4));
  const int64_t chunk = std::clamp<int64_t>(chunkBytes / (int64_t(sizeof(TFelIgeRec)) * std::max(C, 1)), 1, count_);
  std::vector<TFelIgeRec> cases(size_t(chunk) * size_t(C + 1));
  std::vector<TSurfaceGoverning> out(static_cast<size_t>(chunk));
  std::vector<int32_t> points(static_cast<size_t>(chunk));
  std::vector<TFelIgeRec> forcesRun(static_cast<size_t>(chunk));
  std::vector<TFelIgeDerivRec> derivedRun(static_cast<size_t>(chunk));
  std::vector<TFelIgeKombRec> combRun(static_cast<size_t>(chunk));
  for (int32_t first = 1; first <= count_; first += int32_t(chunk)) {
    const int32_t n = int32_t(std::min<int64_t>(chunk, int64_t(count_) - first + 1));
    for (int32_t c = 1; c <= C; ++c) perCase_.GetForcesRun(c, first, n, &cases[size_t(c) * size_t(chunk)]);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t s = first + i;
      points[size_t(i)] = s <= surfaces.Count() ? SurfacePointCount(TDBFeluletObj::CornersOf(surfaces.Surface(s))) : 0;
    }
    // Each surface on its own: the workers share the run's surfaces out and
    // the stores are written in order afterwards.
    solver::ParallelFor(n, [&](int64_t i) {
      if (points[size_t(i)] <= 0) {
        out[size_t(i)] = TSurfaceGoverning{};
        return;
      }
      std::vector<const float*> records(size_t(C) + 1, nullptr);
      for (int32_t c = 1; c <= C; ++c) records[size_t(c)] = cases[size_t(c) * size_t(chunk) + size_t(i)].p[0].v;
      GovernSurface(m, groups, variant_, db_, points[size_t(i)], records.data(), out[size_t(i)]);
    });
    // Each half of each store as one run; by the end every record of both
    // halves is written, so nothing is zeroed ahead of them.
    for (int side = 0; side < 2; ++side) {
      const int64_t at = int64_t(side) * count_ + first;
      for (int32_t i = 0; i < n; ++i) forcesRun[size_t(i)] = out[size_t(i)].Forces[side];
      forces_->PutRange(at, n, forcesRun.data());
      for (int32_t i = 0; i < n; ++i) derivedRun[size_t(i)] = out[size_t(i)].Derived[side];
      derived_->PutRange(at, n, derivedRun.data());
      for (int32_t i = 0; i < n; ++i) combRun[size_t(i)] = out[size_t(i)].Comb[side];
      combinations_->PutRange(at, n, combRun.data());
    }
    for (int32_t i = 0; i < n; ++i) db_.ProgressStep();
  }
  return true;
}

void TMertFeluletIgeObj::ExplainAs(uint8_t factorKind, int32_t surface, int32_t component, TSurfaceNodeRec& record,
                                   std::string& text, int32_t extremeKind, int32_t point) {
  record = TSurfaceNodeRec{};
  text.clear();
  members_.clear();
  InitResultBlock(set_.ResultCount(), descriptor_);
  descriptor_.ExtremeKind = extremeKind;
  descriptor_.Component = component;
  TFelIgeKombRec comb;
  if (component < 1 || component > kSurfaceValues || point < 1 || point > kSurfacePoints ||
      !GetCombinationRecord(extremeKind, surface, comb))
    return;
  const TGoverningModel& m = Model();
  if (!m.Valid) return;
  std::vector<TFelIgeRec> cases(size_t(m.CaseCount + 1));
  std::vector<bool> read(size_t(m.CaseCount + 1), false);
  auto caseRec = [&](int32_t c) -> const TFelIgeRec& {
    if (c >= 1 && c <= m.CaseCount && !read[size_t(c)]) {
      perCase_.GetForces(c, surface, cases[size_t(c)]);
      read[size_t(c)] = true;
    }
    return cases[size_t(c >= 1 && c <= m.CaseCount ? c : 0)];
  };
  // The case's own value of the component decides factors by sign; for a
  // derived value, the case's derived value.
  auto value = [&](int32_t c) {
    const TFelIgePont& pt = caseRec(c).p[point - 1];
    if (component <= kSurfaceForceValues) return double(pt.v[component - 1]);
    TSurfaceForceRec f;
    std::memcpy(&f, pt.v, sizeof f);
    TSurfaceNodeRec d;
    db_.SurfaceDerivedForces(f, d);
    return double(d.extra.v[component - kSurfaceForceValues - 1]);
  };
  const int32_t e = SurfaceEntry(point, component);
  TFactorList factors;
  const TCaseGroups groups(m);
  RebuildFactors(m, groups, factorKind ? 1 : 0, comb.Leading[e], comb.Leading2[e], comb.Members[e], extremeKind, value,
                 factors);
  double sum[kSurfaceForceValues];
  SumForces(factors, component, [&](int32_t c) { return caseRec(c).p[point - 1].v; }, sum);
  TSurfaceForceRec f;
  ToForceRec(sum, f);
  db_.SurfaceDerivedForces(f, record);
  auto note = [&](const TMember& mb) {
    if (mb.Case >= 1 && mb.Case <= int32_t(descriptor_.Factors.size()))
      descriptor_.Factors[size_t(mb.Case - 1)] = float(mb.Factor);
    members_.push_back(TAutoKombItem{mb.Case, mb.Factor});
  };
  for (const TMember& mb : factors.Members) note(mb);
  if (factors.HasSeismic) note(factors.Seismic);
  text = FactorLabel(m, factors);
  descriptor_.Text = text;
}

void TMertFeluletIgeObj::Explain(int32_t surface, int32_t component, TSurfaceNodeRec& record, std::string& text,
                                 int32_t extremeKind, int32_t point) {
  ExplainAs(variant_, surface, component, record, text, extremeKind, point);
}

void TMertFeluletIgeObj::GetCombination(int32_t surface, int32_t component, int32_t point, int32_t extremeKind,
                                        TEredmBlokkV& d) {
  TSurfaceNodeRec record;
  std::string text;
  Explain(surface, component, record, text, extremeKind, point);
  CopyResultBlock(descriptor_, d);
}
