// Derived data of the domains, built on first use and dropped when the
// model says it is stale: the surface elements of each domain and those
// lying on it, the plane list, the relations between coplanar domains, the
// hole polygons and the triangulation.
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/PolygonBands.h"
#include "foundation/geometry/PolygonGeom.h"
#include "foundation/geometry/Triangulation.h"
#include "model/core/KonturKereso.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/domains/FinderEdges.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"

namespace {

TVector3 Transform(const TMatrix3& m, const TVector3& p) {
  TVector3 out;
  MatVecMul(m, p, out);
  return out;
}

// The elements of no domain tried on worker threads: pieces and threads.
constexpr int64_t kLoosePiece = 4096;
constexpr int32_t kLooseThreads = 8;

bool Inside(int32_t relation) {
  return relation == prBWithinATouching || relation == prCoincident || relation == prBInsideA;
}

}  // namespace

// --- Surface chains ---

bool TDBRegioObj::CoversPoint(const TVector3& p, const TMatrix3& m, double z, const TPolygonBandsXY& outline,
                              const std::vector<TPolygonBandsXY>& holes) const {
  const double tol = database_->ModelTolerance();
  const TVector3 q = Transform(m, p);
  if (std::fabs(q.z - z) > tol) return false;
  if (!outline.InOrOn(q, tol)) return false;
  for (const TPolygonBandsXY& h : holes)
    if (h.StrictlyIn(q, tol)) return false;
  return true;
}

namespace {

// Where each domain can cover a point: the box of its outline in model
// coordinates, grown well beyond what the covering test allows, in the cells
// of a grid. A domain whose system is not orthonormal (its boxes would not
// bound the test) or whose box spans many cells is tried everywhere. Asked
// for a point, it gives in ascending order every domain the covering test
// could accept there.
class TDomainReach {
 public:
  void Build(const TDBRegioObj& domains, double tol) {
    const int64_t n = domains.Count();
    boxes_.assign(size_t(n) + 1, TBox{});
    std::vector<int32_t> boxed;
    TVector3A outline;
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int64_t d = 1; d <= n; ++d) {
      TMatrix3 m;
      domains.GetLocalOutline(d, outline, m);
      if (m == TMatrix3{}) continue;  // the test never accepts it
      if (outline.size() < 3) continue;
      if (!Orthonormal(m)) {
        everywhere_.push_back(int32_t(d));
        continue;
      }
      // Every point the test accepts lies in the outline's box in the
      // domain's system; its corners, back in model coordinates through the
      // transpose, bound them there.
      TBox local;
      for (const TVector3& q : outline) {
        const double v[3] = {q.x, q.y, q.z};
        for (int k = 0; k < 3; ++k) local.lo[k] = std::min(local.lo[k], v[k]), local.hi[k] = std::max(local.hi[k], v[k]);
      }
      TBox& b = boxes_[size_t(d)];
      double size = 0;
      for (int corner = 0; corner < 8; ++corner) {
        const double q[3] = {(corner & 1) ? local.hi[0] : local.lo[0], (corner & 2) ? local.hi[1] : local.lo[1],
                             (corner & 4) ? local.hi[2] : local.lo[2]};
        for (int k = 0; k < 3; ++k) {
          const double w = m[k] * q[0] + m[3 + k] * q[1] + m[6 + k] * q[2];
          b.lo[k] = std::min(b.lo[k], w);
          b.hi[k] = std::max(b.hi[k], w);
          size = std::max(size, std::fabs(w));
        }
      }
      const double grow = 4 * tol + 1e-6 * size + 1e-9;
      for (int k = 0; k < 3; ++k) {
        b.lo[k] -= grow;
        b.hi[k] += grow;
        lo[k] = std::min(lo[k], b.lo[k]);
        hi[k] = std::max(hi[k], b.hi[k]);
      }
      b.used = true;
      boxed.push_back(int32_t(d));
    }
    if (boxed.empty()) return;
    // About one cell per domain, axes that the boxes hardly span taking one.
    const double target = double(boxed.size());
    double extent[3];
    for (int k = 0; k < 3; ++k) extent[k] = std::max(hi[k] - lo[k], 1e-12);
    bool flat[3] = {false, false, false};
    double h = 0;
    for (int round = 0; round < 3; ++round) {
      double volume = 1;
      int axes = 0;
      for (int k = 0; k < 3; ++k)
        if (!flat[k]) volume *= extent[k], ++axes;
      if (axes == 0) break;
      h = std::pow(volume / target, 1.0 / axes);
      for (int k = 0; k < 3; ++k)
        if (extent[k] < h) flat[k] = true;
    }
    for (int k = 0; k < 3; ++k) {
      origin_[k] = lo[k];
      const double cells = flat[k] || !(h > 0) ? 1.0 : std::ceil(extent[k] / h);
      cells_[k] = int64_t(std::clamp(cells, 1.0, 4096.0));
      step_[k] = extent[k] / double(cells_[k]);
    }
    const int64_t total = cells_[0] * cells_[1] * cells_[2];
    first_.assign(size_t(total) + 1, 0);
    // Counted first, then placed: one array for every cell's list.
    std::vector<int32_t> wide;
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<int64_t> fill;
      if (pass == 1) {
        for (size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
        members_.assign(size_t(first_.back()), 0);
        fill.assign(first_.begin(), first_.end() - 1);
      }
      for (const int32_t d : boxed) {
        const TBox& b = boxes_[size_t(d)];
        int64_t from[3], to[3], span = 1;
        for (int k = 0; k < 3; ++k) {
          from[k] = Cell(b.lo[k], k);
          to[k] = Cell(b.hi[k], k);
          span *= to[k] - from[k] + 1;
        }
        if (span > 64) {
          if (pass == 0) wide.push_back(d);
          continue;
        }
        for (int64_t i = from[0]; i <= to[0]; ++i)
          for (int64_t j = from[1]; j <= to[1]; ++j)
            for (int64_t k = from[2]; k <= to[2]; ++k) {
              const size_t c = size_t((i * cells_[1] + j) * cells_[2] + k);
              if (pass == 0) ++first_[c + 1];
              else members_[size_t(fill[c]++)] = d;
            }
      }
    }
    everywhere_.insert(everywhere_.end(), wide.begin(), wide.end());
    std::sort(everywhere_.begin(), everywhere_.end());
  }

  void Candidates(const TVector3& p, std::vector<int32_t>& out) const {
    out.clear();
    const double at[3] = {p.x, p.y, p.z};
    const int32_t* cellFirst = nullptr;
    const int32_t* cellLast = nullptr;
    if (!first_.empty()) {
      bool inside = true;
      int64_t c[3];
      for (int k = 0; k < 3; ++k) {
        if (!(at[k] >= origin_[k] && at[k] <= origin_[k] + step_[k] * double(cells_[k]))) inside = false;
        c[k] = Cell(at[k], k);
      }
      if (inside) {
        const size_t cell = size_t((c[0] * cells_[1] + c[1]) * cells_[2] + c[2]);
        cellFirst = members_.data() + first_[cell];
        cellLast = members_.data() + first_[cell + 1];
      }
    }
    auto within = [&](int32_t d) {
      const TBox& b = boxes_[size_t(d)];
      for (int k = 0; k < 3; ++k)
        if (!(at[k] >= b.lo[k] && at[k] <= b.hi[k])) return false;
      return true;
    };
    // Both runs ascend: merged, the domains come in the order the test tries them.
    size_t e = 0;
    while (cellFirst != cellLast || e < everywhere_.size()) {
      const bool fromCell = cellFirst != cellLast && (e == everywhere_.size() || *cellFirst < everywhere_[e]);
      const int32_t d = fromCell ? *cellFirst++ : everywhere_[e++];
      if (!boxes_[size_t(d)].used || within(d)) out.push_back(d);
    }
  }

 private:
  struct TBox {
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool used = false;
  };
  static bool Orthonormal(const TMatrix3& m) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const double dot = m[3 * i] * m[3 * j] + m[3 * i + 1] * m[3 * j + 1] + m[3 * i + 2] * m[3 * j + 2];
        if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > 1e-9) return false;
      }
    return true;
  }
  int64_t Cell(double v, int k) const {
    const double c = std::floor((v - origin_[k]) / step_[k]);
    return int64_t(std::clamp(c, 0.0, double(cells_[k] - 1)));
  }

  std::vector<TBox> boxes_;
  std::vector<int32_t> everywhere_;
  std::vector<int64_t> first_;
  std::vector<int32_t> members_;
  double origin_[3] = {0, 0, 0}, step_[3] = {1, 1, 1};
  int64_t cells_[3] = {1, 1, 1};
};

}  // namespace

void TDBRegioObj::BuildSurfaceChains() {
  const int64_t n = Count();
  surfaceChain_.Clear();
  coveredChain_.Clear();
  if (n > 0) {
    surfaceChain_.ZeroRange(1, n);
    coveredChain_.ZeroRange(1, n);
  }
  const TDBFeluletObj& surfaces = database_->Surfaces();
  // Each domain's outline and hole polygons in its own system, taken once.
  // Every surface asks its domain about five points: the polygons are put
  // into bands once, so that each test looks at the edges near the point.
  struct TLocal {
    TMatrix3 m;
    bool valid = false;
    bool built = false;
    double z = 0;
    TPolygonBandsXY outline;
    std::vector<TPolygonBandsXY> holes;
  };
  std::vector<TLocal> local(size_t(n) + 1);
  auto prepare = [&](int64_t d) -> TLocal& {
    TLocal& l = local[size_t(d)];
    if (l.built) return l;
    l.built = true;
    TVector3A outline;
    GetLocalOutline(d, outline, l.m);
    l.valid = l.m != TMatrix3{};
    if (!l.valid) return l;
    if (outline.size() < 3) {
      l.valid = false;
      return l;
    }
    l.z = outline.front().z;
    l.outline.Build(outline, int32_t(outline.size()) - 1);
    // Holes of fewer than three points hold nothing.
    auto addHole = [&l](const TVector3A& h) {
      if (h.size() < 3) return;
      l.holes.emplace_back();
      l.holes.back().Build(h, int32_t(h.size()) - 1);
    };
    TVector3A h;
    for (int64_t k = 1; k <= HoleCount(d); ++k) {
      GetLocalContourPoints(d, k, h, true);
      addHole(h);
    }
    TVector3 nd, ni;
    GetNormal(d, nd);
    for (const TDomainRelation& r : Relations(d)) {
      if (r.Kind != 0) continue;
      GetLocalContourPoints(r.Domain, 0, h, false);
      GetNormal(r.Domain, ni);
      if (VecDot(nd, ni) > 0) ReverseVectorArray(h);
      addHole(h);
    }
    return l;
  };
  TDomainReach reach;
  bool reachBuilt = false;
  std::vector<int32_t> candidates;
  TVector3 p[4], centre;
  // The elements a domain's mesh made join its chain in runs, each written
  // in one step where it is long beside the domains (element by element,
  // the appends cost more than the rest of the pass). A run is written
  // before anything else is asked, so that whatever reads the chain
  // meanwhile finds it as the appends one by one leave it.
  std::vector<int32_t> runHeads, runSurfaces;
  runHeads.reserve(size_t(surfaces.Count()));
  runSurfaces.reserve(size_t(surfaces.Count()));
  auto writeRun = [&] {
    if (int64_t(runHeads.size()) >= n / 8 + 64) {
      surfaceChain_.AppendEach(runHeads, runSurfaces);
    } else {
      for (size_t k = 0; k < runHeads.size(); ++k) surfaceChain_.Append(runHeads[k], &runSurfaces[k]);
    }
    runHeads.clear();
    runSurfaces.clear();
  };
  // A table held whole in memory has its elements' domains read in pieces
  // on worker threads; when every element names one of the table, that is
  // the whole pass but for the one run written below.
  const int32_t count = int32_t(surfaces.Count());
  constexpr int32_t kPiece = 16384;
  if (count >= 2 * kPiece && surfaces.InMemory()) {
    runHeads.resize(size_t(count));
    runSurfaces.resize(size_t(count));
    const int64_t pieces = (int64_t(count) + kPiece - 1) / kPiece;
    std::vector<uint8_t> others(size_t(pieces), 0);
    solver::ParallelFor(
        pieces,
        [&](int64_t piece) {
          const int32_t first = int32_t(piece * kPiece) + 1, last = std::min(count, first + kPiece - 1);
          for (int32_t s = first; s <= last; ++s) {
            const int32_t d = surfaces.Surface(s).Domain;
            runHeads[size_t(s - 1)] = d >= 1 && d <= n ? d : 0;
            runSurfaces[size_t(s - 1)] = s;
            if (runHeads[size_t(s - 1)] == 0) others[size_t(piece)] = 1;
          }
        },
        8);
    if (std::find(others.begin(), others.end(), 1) == others.end()) {
      writeRun();
      return;
    }
    runHeads.clear();
    runSurfaces.clear();
  }
  // An element of no domain: its corners and their centre.
  const TDBCspObj& nodes = database_->Nodes();
  auto cornersOf = [&](const TSurfaceRec& r, TVector3 (&at)[4], TVector3& centre) {
    const int corners = TDBFeluletObj::CornersOf(r);
    centre = TVector3{};
    for (int k = 0; k < corners; ++k) {
      nodes.GetCoord(r.Corners[k], at[k]);
      centre = {centre.x + at[k].x / corners, centre.y + at[k].y / corners, centre.z + at[k].z / corners};
    }
    return corners;
  };
  // Whether the prepared domain l covers the centre and every corner.
  auto covers = [&](const TLocal& l, const TVector3 (&at)[4], int corners, const TVector3& centre) {
    if (!l.valid || !CoversPoint(centre, l.m, l.z, l.outline, l.holes)) return false;
    for (int k = 0; k < corners; ++k)
      if (!CoversPoint(at[k], l.m, l.z, l.outline, l.holes)) return false;
    return true;
  };
  // On a large table held in memory, the elements of no domain are tried
  // on worker threads: first each one's candidates are gathered, and every
  // domain named is prepared here, in ascending order (the preparation
  // builds the domain's caches); then each element finds the first
  // candidate that covers it, reading the prepared domains only. The chains
  // are then written here in element order, as the pass in turn writes them.
  TCoordRec point;
  const bool looseOnWorkers = count >= 2 * kLoosePiece && surfaces.InMemory() && nodes.InMemory() &&
                              (nodes.Count() == 0 || nodes.ReadRunInPlace(1, 1, &point));
  std::vector<int32_t> coveredBy;
  if (looseOnWorkers) {
    const int64_t pieces = (int64_t(count) + kLoosePiece - 1) / kLoosePiece;
    auto firstOf = [](int64_t piece) { return int32_t(piece * kLoosePiece) + 1; };
    auto lastOf = [&](int64_t piece) { return int32_t(std::min<int64_t>(count, (piece + 1) * kLoosePiece)); };
    auto loose = [&](const TSurfaceRec& r) { return !(r.Domain >= 1 && r.Domain <= n); };
    std::vector<std::exception_ptr> failures(static_cast<size_t>(pieces));
    auto rethrow = [&] {
      for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    };
    bool anyLoose = false;
    for (int32_t s = 1; s <= count && !anyLoose; ++s) anyLoose = loose(surfaces.Surface(s));
    if (anyLoose) {
      reach.Build(*this, database_->ModelTolerance());
      reachBuilt = true;
      std::vector<std::vector<int32_t>> asked(static_cast<size_t>(pieces));
      solver::ParallelFor(
          pieces,
          [&](int64_t piece) {
            try {
              std::vector<int32_t> found;
              std::vector<int32_t>& mine = asked[size_t(piece)];
              TVector3 at[4], centre;
              for (int32_t s = firstOf(piece); s <= lastOf(piece); ++s) {
                const TSurfaceRec& r = surfaces.Surface(s);
                if (!loose(r)) continue;
                cornersOf(r, at, centre);
                reach.Candidates(centre, found);
                mine.insert(mine.end(), found.begin(), found.end());
              }
              std::sort(mine.begin(), mine.end());
              mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
            } catch (...) {
              failures[size_t(piece)] = std::current_exception();
            }
          },
          kLooseThreads);
      rethrow();
      std::vector<int32_t> domains;
      for (std::vector<int32_t>& mine : asked) {
        domains.insert(domains.end(), mine.begin(), mine.end());
        std::vector<int32_t>().swap(mine);
      }
      std::sort(domains.begin(), domains.end());
      domains.erase(std::unique(domains.begin(), domains.end()), domains.end());
      for (const int32_t d : domains) prepare(d);
      coveredBy.assign(size_t(count) + 1, 0);
      solver::ParallelFor(
          pieces,
          [&](int64_t piece) {
            try {
              std::vector<int32_t> found;
              TVector3 at[4], centre;
              for (int32_t s = firstOf(piece); s <= lastOf(piece); ++s) {
                const TSurfaceRec& r = surfaces.Surface(s);
                if (!loose(r)) continue;
                const int corners = cornersOf(r, at, centre);
                reach.Candidates(centre, found);
                for (const int32_t d : found)
                  if (covers(local[size_t(d)], at, corners, centre)) {
                    coveredBy[size_t(s)] = d;
                    break;
                  }
              }
            } catch (...) {
              failures[size_t(piece)] = std::current_exception();
            }
          },
          kLooseThreads);
      rethrow();
    }
  }
  for (int32_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    if (r.Domain >= 1 && r.Domain <= n) {
      runHeads.push_back(int32_t(r.Domain));  // by value: the record's fields are byte-aligned
      runSurfaces.push_back(s);
      continue;
    }
    writeRun();
    if (looseOnWorkers) {
      if (const int32_t d = coveredBy[size_t(s)]; d > 0) coveredChain_.Append(d, &s);
      continue;
    }
    const int corners = cornersOf(r, p, centre);
    if (!reachBuilt) {
      reach.Build(*this, database_->ModelTolerance());
      reachBuilt = true;
    }
    reach.Candidates(centre, candidates);
    for (const int32_t d : candidates)
      if (covers(prepare(d), p, corners, centre)) {
        coveredChain_.Append(d, &s);
        break;
      }
  }
  writeRun();
}

TChainFile& TDBRegioObj::GetSurfaceChain() {
  if (surfaceChain_.Count() != Count()) BuildSurfaceChains();
  return surfaceChain_;
}

TChainFile& TDBRegioObj::GetCoveredSurfaceChain() {
  if (coveredChain_.Count() != Count()) BuildSurfaceChains();
  return coveredChain_;
}

void TDBRegioObj::ClearSurfaceChains() {
  surfaceChain_.Clear();
  coveredChain_.Clear();
}

namespace {

std::vector<int32_t> ChainOf(TChainFile& chain, int64_t d) {
  std::vector<int32_t> v;
  if (d < 1 || d > chain.Count()) return v;
  chain.First(d);
  for (int32_t s = 0; chain.NextPayload(&s) != 0;) v.push_back(s);
  return v;
}

}  // namespace

std::vector<int32_t> TDBRegioObj::SurfacesOf(int64_t d) { return ChainOf(GetSurfaceChain(), d); }

bool TDBRegioObj::HasSurfaces(int64_t d) { return d >= 1 && d <= Count() && GetSurfaceChain().GetChainCount(d) > 0; }

bool TDBRegioObj::AllSurfacesSelected(int64_t d) {
  const std::vector<int32_t> members = ChainOf(GetSurfaceChain(), d);
  if (members.empty()) return false;
  for (int32_t s : members)
    if (!database_->Surfaces().HasFlag(s, kFlagsSelected)) return false;
  return true;
}

void TDBRegioObj::SelectSurfaces(int64_t d, bool on) {
  for (int32_t s : ChainOf(GetSurfaceChain(), d)) database_->Surfaces().SetFlag(s, kFlagsSelected, on);
}

void TDBRegioObj::SyncSelection() {
  for (int64_t d = 1; d <= Count(); ++d) {
    if (flags_.HasFlag(d, kFlagsSelected)) SelectSurfaces(d, true);
    else flags_.SetFlagState(d, kFlagsSelected, AllSurfacesSelected(d));
  }
}

int64_t TDBRegioObj::FindCoveringDomain(int64_t surface) {
  TChainFile& chain = GetCoveredSurfaceChain();
  for (int64_t d = 1; d <= Count(); ++d)
    for (int32_t s : ChainOf(chain, d))
      if (s == surface) return d;
  return 0;
}

// --- Plane list ---

void TDBRegioObj::BuildPlaneList() {
  planeList_.Clear();
  for (int64_t d = 1; d <= Count(); ++d) {
    TVector3 p, n;
    GetFirstPoint(d, p);
    GetNormal(d, n);
    int64_t found = 0;
    TSikRec r;
    for (int64_t i = 1; i <= planeList_.Count() && found == 0; ++i) {
      planeList_.GetItem(i, &r);
      TVector3 c;
      VecCross(n, r.Normal, c);
      if (VecLength(c) <= 1e-10 && IsPointInPlane(r.Normal, r.Point, p)) found = i;
    }
    if (found == 0) {
      r = TSikRec{0, 0, n, p};
      found = planeList_.Add(&r);
      planeList_.SetEntry(found, planeList_.SubItemTotal() + 1, 0);
    }
    const int32_t domain = int32_t(d);
    planeList_.AddSubItem(found, &domain);
  }
}

TSikList& TDBRegioObj::GetPlaneList() {
  if (planeList_.SubItemTotal() != Count() || (Count() > 0 && planeList_.Count() == 0)) BuildPlaneList();
  return planeList_;
}

void TDBRegioObj::ClearPlaneList() { planeList_.Clear(); }

void TDBRegioObj::GetDomainsInPlane(const TVector3& point, const TVector3& normal, std::vector<int32_t>& domains) {
  TSikList& list = GetPlaneList();
  const int64_t i = list.FindPlane(normal, point);
  if (i < 1) return;
  std::vector<int32_t> run(size_t(list.GetSubCount(i)));
  if (!run.empty()) list.GetSubItems(i, run.data());
  domains.insert(domains.end(), run.begin(), run.end());
}

// --- Per-domain caches ---

TDBRegioObj::TOutlineScope::TOutlineScope(TDBRegioObj& domains) : domains_(domains) { ++domains_.outlineScopes_; }

TDBRegioObj::TOutlineScope::~TOutlineScope() {
  if (--domains_.outlineScopes_ == 0) {
    domains_.keptOutlines_ = {};
    domains_.keptBoxes_ = {};
    domains_.keptGrid_ = {};
  }
}

TDBRegioObj::TKeptOutline* TDBRegioObj::Kept(int64_t d) {
  if (outlineScopes_ <= 0 || d < 1 || d > Count()) return nullptr;
  if (keptOutlines_.size() != size_t(Count())) keptOutlines_.assign(size_t(Count()), {});
  return &keptOutlines_[size_t(d - 1)];
}

TVector3 TDBRegioObj::NormalOf(int64_t d) {
  TKeptOutline* k = Kept(d);
  if (k && k->normalRead) return k->normal;
  TVector3 n;
  GetNormal(d, n);
  if (k) k->normal = n, k->normalRead = true;
  return n;
}

const TVector3A& TDBRegioObj::OutlineOf(int64_t d, TVector3A& buffer) {
  TKeptOutline* k = Kept(d);
  if (!k) {
    GetContourPoints(d, 0, buffer, 0);
    return buffer;
  }
  if (!k->pointsRead) {
    GetContourPoints(d, 0, k->points, 0);
    k->pointsRead = true;
  }
  return k->points;
}

const std::vector<TDBRegioObj::TKeptBox>* TDBRegioObj::KeptBoxes() {
  if (outlineScopes_ <= 0) return nullptr;
  const TKeptBox unread{{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, false};
  if (keptBoxes_.size() != size_t(Count())) {
    keptBoxes_.assign(size_t(Count()), unread);
    keptBoxesRead_ = 0;
    keptGrid_.Reset();
  }
  TVector3A buffer;
  // Each call of a pass that relates every domain asks for all boxes: only
  // those from the first unread one on are looked at.
  for (int64_t d = int64_t(keptBoxesRead_) + 1; d <= Count(); ++d) {
    TKeptBox& b = keptBoxes_[size_t(d - 1)];
    if (b.read) continue;
    b = unread;
    for (const TVector3& p : OutlineOf(d, buffer))
      for (int k = 0; k < 3; ++k) {
        b.lo[k] = std::min(b.lo[k], p[k]);
        b.hi[k] = std::max(b.hi[k], p[k]);
      }
    b.read = true;
    keptGrid_.Changed(d);
  }
  keptBoxesRead_ = keptBoxes_.size();
  // Boxes read again join every query of the grid; when many have, it is
  // built anew on the next need.
  if (keptGrid_.Built() && (keptGrid_.Count() != Count() || keptGrid_.ChangedCount() > 64 + keptBoxes_.size() / 16))
    keptGrid_.Reset();
  return &keptBoxes_;
}

TDomainBoxGrid& TDBRegioObj::KeptGrid() {
  if (!keptGrid_.Built()) {
    std::vector<TBox3> boxes(keptBoxes_.size());
    for (size_t k = 0; k < boxes.size(); ++k) {
      const TKeptBox& b = keptBoxes_[k];
      boxes[k] = TBox3{{b.lo[0], b.lo[1], b.lo[2]}, {b.hi[0], b.hi[1], b.hi[2]}};
    }
    keptGrid_.Build(boxes);
  }
  return keptGrid_;
}

TDBRegioObj::TKeptSet TDBRegioObj::TakeKept() {
  TKeptSet kept{std::move(keptOutlines_), std::move(keptBoxes_), std::move(keptGrid_)};
  keptOutlines_.clear();
  keptBoxes_.clear();
  keptGrid_.Reset();
  return kept;
}

void TDBRegioObj::GiveBackKeptAfterAdding(TKeptSet&& kept) {
  if (outlineScopes_ <= 0) return;
  const size_t n = size_t(Count());
  // Outlines read meanwhile are read from the same model.
  if (!keptOutlines_.empty() || !keptBoxes_.empty()) return;
  if (kept.outlines.size() + 1 == n) {
    kept.outlines.emplace_back();
    keptOutlines_ = std::move(kept.outlines);
  }
  if (kept.boxes.size() + 1 == n) {
    kept.boxes.push_back(TKeptBox{{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, false});
    keptBoxes_ = std::move(kept.boxes);
    keptGrid_ = std::move(kept.grid);
    keptBoxesRead_ = std::min(keptBoxesRead_, n - 1);
  }
}

void TDBRegioObj::InvalidateCaches(int64_t d) {
  const int64_t n = Count();
  if (d < 0 || d > n) return;
  if (d == 0 || int64_t(cacheValid_.size()) != n) {
    cachedDomains_.clear();
    cachedReach_.clear();
  }
  if (d == 0) keptOutlines_.clear();
  else if (size_t(d) <= keptOutlines_.size()) keptOutlines_[size_t(d - 1)] = {};
  // Rebuilt from the outlines on the next need.
  if (d == 0 || keptBoxes_.size() != size_t(n)) {
    keptBoxes_.clear();
    keptGrid_.Reset();
  } else {
    keptBoxes_[size_t(d - 1)].read = false;
    keptBoxesRead_ = std::min(keptBoxesRead_, size_t(d - 1));
  }
  if (int64_t(cacheValid_.size()) != n) {
    cacheValid_.assign(size_t(n), 0);
    triangles_.assign(size_t(n), {});
    relations_.assign(size_t(n), {});
    holePolygons_.assign(size_t(n), {});
  }
  if (d != 0 || anyCached_)
    for (int64_t k = d == 0 ? 1 : d; k <= (d == 0 ? n : d); ++k) {
      triangles_[size_t(k - 1)].clear();
      relations_[size_t(k - 1)].clear();
      holePolygons_[size_t(k - 1)].clear();
      cacheValid_[size_t(k - 1)] = 0;
    }
  if (d == 0) anyCached_ = false;
  planeList_.Clear();
}

void TDBRegioObj::NoteCacheBuilt(int64_t d) {
  if (cachedReach_.size() != cacheValid_.size())
    cachedReach_.resize(cacheValid_.size(), TKeptBox{{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, false});
  TKeptBox& reach = cachedReach_[size_t(d - 1)];
  const bool listed = reach.read;
  reach = TKeptBox{{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, true};
  TVector3A buffer;
  for (const TVector3& p : OutlineOf(d, buffer))
    for (int k = 0; k < 3; ++k) {
      reach.lo[k] = std::min(reach.lo[k], p[k]);
      reach.hi[k] = std::max(reach.hi[k], p[k]);
    }
  // Wider than any comparison allows (the relations grow a box by twice the
  // larger of the tolerance and two thousandths of its diagonal): a domain
  // outside it is neither inside d nor over any part of it.
  double diagonal = 0;
  for (int k = 0; k < 3; ++k)
    if (reach.hi[k] > reach.lo[k]) diagonal += (reach.hi[k] - reach.lo[k]) * (reach.hi[k] - reach.lo[k]);
  const double grow = 4 * std::max(database_->ModelTolerance(), 0.0) + 0.01 * std::sqrt(diagonal) + 1e-6;
  for (int k = 0; k < 3; ++k) reach.lo[k] -= grow, reach.hi[k] += grow;
  // Without an outline, or far out of range: met by every domain.
  if (!(reach.lo[0] <= reach.hi[0]) || !std::isfinite(grow))
    for (int k = 0; k < 3; ++k) reach.lo[k] = -HUGE_VAL, reach.hi[k] = HUGE_VAL;
  if (!listed) cachedDomains_.push_back(int32_t(d));
}

void TDBRegioObj::InvalidateCachesAfterAdding(int64_t d) {
  const int64_t n = Count();
  const size_t before = size_t(n - 1);
  if (d != n || cacheValid_.size() != before || triangles_.size() != before || relations_.size() != before ||
      holePolygons_.size() != before) {
    InvalidateCaches(0);
    return;
  }
  cacheValid_.push_back(0);
  triangles_.emplace_back();
  relations_.emplace_back();
  holePolygons_.emplace_back();
  planeList_.Clear();
  if (cachedDomains_.empty()) return;
  TVector3A points;
  GetContourPoints(d, 0, points, 0);
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const TVector3& p : points)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  // A domain without points to place it could be anywhere.
  const bool everywhere = !(lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2]);
  size_t kept = 0;
  for (const int32_t a : cachedDomains_) {
    if (size_t(a) > before || size_t(a) > cachedReach_.size()) continue;
    TKeptBox& reach = cachedReach_[size_t(a - 1)];
    const bool meets = everywhere || !(lo[0] > reach.hi[0] || hi[0] < reach.lo[0] || lo[1] > reach.hi[1] ||
                                       hi[1] < reach.lo[1] || lo[2] > reach.hi[2] || hi[2] < reach.lo[2]);
    if (meets && cacheValid_[size_t(a - 1)] != 0) {
      triangles_[size_t(a - 1)].clear();
      relations_[size_t(a - 1)].clear();
      holePolygons_[size_t(a - 1)].clear();
      cacheValid_[size_t(a - 1)] = 0;
    }
    // Listed while some cache of it stands.
    if (cacheValid_[size_t(a - 1)] != 0) cachedDomains_[kept++] = a;
    else reach.read = false;
  }
  cachedDomains_.resize(kept);
}

void TDBRegioObj::EnsureCaches(int64_t d, uint8_t masks) {
  if (int64_t(cacheValid_.size()) != Count()) InvalidateCaches(0);
  if (d < 1 || d > Count()) return;
  const uint8_t have = cacheValid_[size_t(d - 1)];
  if ((masks & 7) != 0) anyCached_ = true;
  if (have == 0 && (masks & 7) != 0) NoteCacheBuilt(d);
  if ((masks & 2) && !(have & 2)) BuildRelations(d);
  if ((masks & 4) && !(cacheValid_[size_t(d - 1)] & 4)) BuildHolePolygons(d);
  if ((masks & 1) && !(cacheValid_[size_t(d - 1)] & 1)) BuildTriangles(d);
}

std::vector<TDomainRelation> TDBRegioObj::Relations(int64_t d) const {
  if (d < 1 || d > Count()) return {};
  const_cast<TDBRegioObj*>(this)->EnsureCaches(d, 2);
  return relations_[size_t(d - 1)];
}

void TDBRegioObj::BuildRelations(int64_t a) {
  std::vector<TDomainRelation> list;
  const double tol = database_->ModelTolerance();
  const std::vector<TKeptBox>* boxes = KeptBoxes();  // first: it reads and keeps every outline
  const TVector3 na = NormalOf(a);
  TVector3A bufferA, bufferB, hole;
  const TVector3A& outlineA = OutlineOf(a, bufferA);
  // The outline's box in the comparison's plane: a domain whose box lies clearly apart is
  // not inside, and most of a large model is skipped without the full comparison.
  TMatrix3 frame;
  FrameFromNormal(na, frame);
  auto planeBox = [&](const TVector3A& pts, double (&box)[4]) {
    box[0] = box[2] = HUGE_VAL, box[1] = box[3] = -HUGE_VAL;
    for (const TVector3& p : pts) {
      const TVector3 d{p.x - outlineA[0].x, p.y - outlineA[0].y, p.z - outlineA[0].z};
      const double x = frame[0] * d.x + frame[1] * d.y + frame[2] * d.z;
      const double y = frame[3] * d.x + frame[4] * d.y + frame[5] * d.z;
      box[0] = std::min(box[0], x), box[1] = std::max(box[1], x);
      box[2] = std::min(box[2], y), box[3] = std::max(box[3], y);
    }
  };
  double boxA[4] = {0, 0, 0, 0};
  const bool prefilter = !outlineA.empty() && frame != TMatrix3{};
  if (prefilter) planeBox(outlineA, boxA);
  const double gap = std::max(tol, 1e-9 * (boxA[1] - boxA[0] + boxA[3] - boxA[2]));
  // With the boxes kept, most domains are passed over on their world box alone: one inside A
  // lies within A's box grown by what the comparison allows off A's plane (a thousandth of
  // A's diagonal in its plane, less than two thousandths of its world box's) and off its outline.
  TKeptBox reach{};
  if (boxes) {
    reach = (*boxes)[size_t(a - 1)];
    double diagonal = 0;
    for (int k = 0; k < 3; ++k) diagonal += reach.hi[k] > reach.lo[k] ? (reach.hi[k] - reach.lo[k]) * (reach.hi[k] - reach.lo[k]) : 0;
    const double grow = 2 * std::max(tol, 0.002 * std::sqrt(diagonal)) + gap;
    for (int k = 0; k < 3; ++k) reach.lo[k] -= grow, reach.hi[k] += grow;
  }
  // Inside an outline scope the grid of the kept boxes gives the domains
  // that can meet the reach, in the order of the search through all.
  std::vector<int32_t> near;
  if (boxes) KeptGrid().Query(TBox3{{reach.lo[0], reach.lo[1], reach.lo[2]}, {reach.hi[0], reach.hi[1], reach.hi[2]}}, near);
  const int64_t candidates = boxes ? int64_t(near.size()) : Count();
  for (int64_t k = 0; k < candidates; ++k) {
    const int64_t b = boxes ? near[size_t(k)] : k + 1;
    if (b == a) continue;
    if (boxes) {
      const TKeptBox& other = (*boxes)[size_t(b - 1)];
      if (other.lo[0] > reach.hi[0] || other.hi[0] < reach.lo[0] || other.lo[1] > reach.hi[1] ||
          other.hi[1] < reach.lo[1] || other.lo[2] > reach.hi[2] || other.hi[2] < reach.lo[2])
        continue;
    }
    if (std::fabs(VecDot(na, NormalOf(b))) < Cos5Deg) continue;
    const TVector3A& outlineB = OutlineOf(b, bufferB);
    if (prefilter && !outlineB.empty()) {
      double boxB[4];
      planeBox(outlineB, boxB);
      if (boxB[0] > boxA[1] + gap || boxB[1] < boxA[0] - gap || boxB[2] > boxA[3] + gap || boxB[3] < boxA[2] - gap)
        continue;
    }
    if (!Inside(PolygonRelation(outlineA, outlineB, na, tol))) continue;
    uint8_t kind = 0;
    for (int64_t h = 1; h <= HoleCount(a) && kind == 0; ++h) {
      GetContourPoints(a, h, hole, 0);
      if (Inside(PolygonRelation(hole, outlineB, na, tol))) kind = 1;
    }
    list.push_back({int32_t(b), kind});
  }
  for (size_t k = 0; k < list.size(); ++k) {
    if (list[k].Kind != 0) continue;
    const TVector3A& outer = OutlineOf(list[k].Domain, bufferA);
    for (size_t m = 0; m < list.size(); ++m) {
      if (m == k || list[m].Kind != 0) continue;
      if (Inside(PolygonRelation(outer, OutlineOf(list[m].Domain, bufferB), na, tol))) list[m].Kind = 2;
    }
  }
  relations_[size_t(a - 1)] = std::move(list);
  cacheValid_[size_t(a - 1)] |= 2;
}

void TDBRegioObj::BuildHolePolygons(int64_t a) {
  TPoliXYList& list = holePolygons_[size_t(a - 1)];
  list.clear();
  TVector3A points;
  for (int64_t h = 1; h <= HoleCount(a); ++h) {
    GetContourPoints(a, h, points, 0);
    list.push_back(points);
  }
  TVector3 na, ni;
  GetNormal(a, na);
  for (const TDomainRelation& r : Relations(a)) {
    if (r.Kind != 0) continue;
    GetContourPoints(r.Domain, 0, points, 0);
    GetNormal(r.Domain, ni);
    if (VecDot(na, ni) > 0) ReverseVectorArray(points);
    list.push_back(points);
  }
  TPoliXYList covered;
  GetCoveredContours(a, covered);
  list.insert(list.end(), covered.begin(), covered.end());
  cacheValid_[size_t(a - 1)] |= 4;
}

void TDBRegioObj::BuildTriangles(int64_t a) {
  TVector3A outline;
  GetCornerPoints(a, 0, outline, 0);
  TPoliXYList holes;
  GetHolePolygons(a, true, holes);
  InsertTouchingPoints(outline, holes);
  TTriangList& triangles = triangles_[size_t(a - 1)];
  triangles.clear();
  TriangulatePolygon(outline, holes, triangles);
  cacheValid_[size_t(a - 1)] |= 1;
}

void TDBRegioObj::GetTriangles(int64_t d, TTriangList& triangles) {
  triangles.clear();
  if (d < 1 || d > Count()) return;
  EnsureCaches(d, 1);
  triangles = triangles_[size_t(d - 1)];
}

void TDBRegioObj::GetRelatedDomains(int64_t d, uint8_t kinds, std::vector<int32_t>& related) {
  related.clear();
  for (const TDomainRelation& r : Relations(d))
    if (r.Kind < 8 && ((kinds >> r.Kind) & 1)) related.push_back(r.Domain);
}

void TDBRegioObj::GetInnerDomainsExcept(int64_t d, const std::vector<int32_t>& except, std::vector<int32_t>& inner) {
  inner.clear();
  for (const TDomainRelation& r : Relations(d))
    if (r.Kind <= 2 && std::find(except.begin(), except.end(), r.Domain) == except.end()) inner.push_back(r.Domain);
}

void TDBRegioObj::SelectInnerDomains(int64_t d) {
  for (const TDomainRelation& r : Relations(d))
    if (r.Kind <= 2) flags_.SetFlags(r.Domain, kFlagsSelected);
}

void TDBRegioObj::GetHolePolygons(int64_t d, bool cornersOnly, TPoliXYList& polygons) {
  polygons.clear();
  if (d < 1 || d > Count()) return;
  EnsureCaches(d, 4);
  polygons = holePolygons_[size_t(d - 1)];
  if (!cornersOnly) return;
  for (TVector3A& p : polygons) {
    TVector3A corners;
    for (size_t k = 0; k < p.size(); ++k) {
      if (k > 0 && k + 1 < p.size() && ArePointsCollinear(corners.back(), p[k], p[k + 1])) continue;
      corners.push_back(p[k]);
    }
    p.swap(corners);
  }
}

void FinderEdgesToLineDirections(const TVonalObj& lines, TRegioPoliDataA& edges) {
  for (TRegioPoliData& edge : edges) {
    if (edge.Line < 1 || edge.Line > lines.Count()) continue;
    const TLineNodeRec& line = lines.Line(edge.Line);
    if (line.N1 > line.N2) edge.Direction = uint8_t(3 - edge.Direction);
  }
}

void TDBRegioObj::GetCoveredContours(int64_t d, TPoliXYList& polygons) {
  const std::vector<int32_t> covered = ChainOf(GetCoveredSurfaceChain(), d);
  if (covered.empty()) return;
  // The finder runs over the elements' edges alone: its work follows them,
  // not the model, and no selection of the model changes.
  std::vector<int32_t> edgeLines;
  for (int32_t s : covered) {
    const TSurfaceRec& r = database_->Surfaces().Surface(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k) {
      const int32_t edge = r.Edges[k];  // a packed field, read by value
      edgeLines.push_back(edge);
    }
  }
  TKonturKereso finder(*database_, std::move(edgeLines));
  std::unique_ptr<TLongIndexFile> store = finder.FindContours();
  TVector3 n;
  GetNormal(d, n);
  for (int64_t e = 1; store && e <= store->Count(); ++e) {
    TContourEntry entry;
    store->GetItem(e, &entry);
    TRegioPoliDataA edges(size_t(store->GetSubCount(e)));
    if (edges.empty()) continue;
    store->GetSubItems(e, edges.data());
    // An element edge drawn from its higher-numbered node would otherwise
    // leave the polygon open.
    FinderEdgesToLineDirections(database_->Lines(), edges);
    TVector3A points;
    GetOutlinePoints(edges, nullptr, points);
    if (VecDot(entry.Normal, n) > 0) ReverseVectorArray(points);
    polygons.push_back(points);
  }
}

void TDBRegioObj::InsertTouchingPoints(TVector3A& outline, const TPoliXYList& polygons) {
  for (const TVector3A& polygon : polygons)
    for (size_t k = 0; k + 1 < polygon.size(); ++k) {
      const TVector3& p = polygon[k];
      for (size_t e = 0; e + 1 < outline.size(); ++e) {
        const TVector3 a = outline[e], b = outline[e + 1];
        if (SamePoint(a, p) || SamePoint(b, p)) continue;
        if (ArePointsCollinear(a, b, p) && IsPointOnSegment(a, b, p, 0.0001)) {
          outline.insert(outline.begin() + std::ptrdiff_t(e + 1), p);
          break;
        }
      }
    }
}

void TDBRegioObj::MarkContour(int64_t d) {
  if (d < 1 || d > Count()) return;
  TDBVonalObj& lines = database_->Lines();
  TDBCspObj& nodes = database_->Nodes();
  TRegioPoliDataA edges;
  for (int64_t c = 0; c <= HoleCount(d); ++c) {
    GetOutline(d, c, edges);
    for (const TRegioPoliData& e : edges) {
      if (e.Line < 1 || e.Line > lines.Count()) continue;
      lines.SetFlag(e.Line, kFlagsMarked, true);
      const TLineNodeRec& r = lines.Line(e.Line);
      nodes.SetFlag(r.N1, kFlagsMarked, true);
      nodes.SetFlag(r.N2, kFlagsMarked, true);
    }
  }
}
