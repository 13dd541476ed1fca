#include "loads/data/DomainLineSplit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "foundation/geometry/PolygonGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/domains/DBRegioObj.h"
#include "model/stores/DBErrorList.h"
#include "model/stores/KvTyp01.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

using namespace line_piece;

constexpr double kSameEnds = 1e-10;    // per coordinate: two pieces with the same ends
constexpr double kNeighbourGap = 1e-5;  // an uncovered piece touches its covered neighbour

// Rows: local x, local y, normal.
using TRows = std::array<TVector3, 3>;

TVector3 ToLocal(const TRows& m, const TVector3& p) { return {VecDot(m[0], p), VecDot(m[1], p), VecDot(m[2], p)}; }

bool Finite(const TVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool SameEnds(const TTeherRec& a, const TTeherRec& b) {
  const TVector3 a1 = LoadPoint(a, kStart), a2 = LoadPoint(a, kEnd);
  const TVector3 b1 = LoadPoint(b, kStart), b2 = LoadPoint(b, kEnd);
  return (SamePointTol(a1, b1, kSameEnds) && SamePointTol(a2, b2, kSameEnds)) ||
         (SamePointTol(a1, b2, kSameEnds) && SamePointTol(a2, b1, kSameEnds));
}

// One candidate region, in its own plane axes: its outline and the contours
// cut out of it (holes, domains lying inside it), each closed (last point =
// first). Built on first use and kept for the whole polyline.
struct TRegion {
  uint8_t Kind = 0;  // the piece kind: 32 domain, 34 surface element
  int32_t Index = 0;
  bool Built = false;
  TRows Axes{};
  TVector3A Outline;
  std::vector<TVector3A> Cuts;
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
};

void BuildRegion(TKorvDataBase& db, TRegion& g) {
  g.Built = true;
  TVector3A global;
  auto local = [&](const TVector3A& pts, TVector3A& out) {
    out.clear();
    out.reserve(pts.size() + 1);
    for (const TVector3& p : pts) out.push_back(ToLocal(g.Axes, p));
    if (!out.empty() && !SamePoint(out.front(), out.back())) out.push_back(out.front());
  };
  if (g.Kind == kDomainLinePiece) {
    TDBRegioObj& domains = db.Domains();
    TMatrix3 m;
    domains.GetLocalSystem(g.Index, m);
    for (int r = 0; r < 3; ++r) g.Axes[size_t(r)] = {m[size_t(3 * r)], m[size_t(3 * r + 1)], m[size_t(3 * r + 2)]};
    domains.GetContourPoints(g.Index, 0, global, 0);
    local(global, g.Outline);
    for (int64_t h = 1; h <= domains.HoleCount(g.Index); ++h) {
      domains.GetContourPoints(g.Index, h, global, 0);
      g.Cuts.emplace_back();
      local(global, g.Cuts.back());
    }
    // Domains that lie inside this one carry their own stretches; their
    // outlines are taken into this domain's axes.
    std::vector<int32_t> inner;
    domains.GetRelatedDomains(g.Index, 1, inner);
    for (int32_t d : inner) {
      domains.GetContourPoints(d, 0, global, 0);
      g.Cuts.emplace_back();
      local(global, g.Cuts.back());
    }
  } else {
    const TDBFeluletObj& surfaces = db.Surfaces();
    TLocalSystem m;
    surfaces.GetLocalSystem(g.Index, m);
    g.Axes = {m[0], m[1], m[2]};
    if (IsZeroVec(g.Axes[2])) {  // an element without a type has no axes of its own: plane axes from its normal
      TVector3 z;
      if (!surfaces.GetNormal(g.Index, z)) return;
      TVector3 x;
      UnitCross(z, std::fabs(z.z) < 0.9 ? ZUnitVector : XUnitVector, x);
      TVector3 y;
      VecCross(z, x, y);
      g.Axes = {x, y, z};
    }
    const int n = TDBFeluletObj::CornersOf(surfaces.Surface(g.Index));
    global.resize(size_t(n));
    for (int c = 0; c < n; ++c) surfaces.GetCornerPoint(g.Index, c + 1, global[size_t(c)]);
    local(global, g.Outline);
  }
  if (g.Outline.size() < 4) {  // fewer than three corners: covers nothing
    g.Outline.clear();
    return;
  }
  g.MinX = g.MaxX = g.Outline[0].x;
  g.MinY = g.MaxY = g.Outline[0].y;
  for (const TVector3& p : g.Outline) {
    g.MinX = std::min(g.MinX, p.x);
    g.MaxX = std::max(g.MaxX, p.x);
    g.MinY = std::min(g.MinY, p.y);
    g.MaxY = std::max(g.MaxY, p.y);
  }
}

bool RegionHolds(const TRegion& g, const TVector3& q, double tol) {
  if (!IsPointInOrOnPolygonXY(g.Outline, int32_t(g.Outline.size()) - 1, q, tol)) return false;
  for (const TVector3A& cut : g.Cuts)
    if (cut.size() >= 4 && IsPointStrictlyInPolygonXY(cut, int32_t(cut.size()) - 1, q, tol)) return false;
  return true;
}

// Parameters on p -> q (plan coordinates) where the segment meets the edges
// of the loop: crossings, and the ends of collinear overlaps.
void AddCrossings(const TVector3A& loop, const TVector3& p, const TVector3& q, double tol, std::vector<double>& ts) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double len = std::hypot(dx, dy);
  if (len <= 0) return;
  for (size_t k = 0; k + 1 < loop.size(); ++k) {
    const TVector3& a = loop[k];
    const TVector3& b = loop[k + 1];
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double elen = std::hypot(ex, ey);
    if (elen <= 0) continue;
    const double den = dx * ey - dy * ex;
    const double apx = a.x - p.x, apy = a.y - p.y;
    if (std::fabs(den) > 1e-12 * len * elen) {
      const double t = (apx * ey - apy * ex) / den;
      const double u = (apx * dy - apy * dx) / den;
      const double tt = tol / len, tu = tol / elen;
      if (t >= -tt && t <= 1 + tt && u >= -tu && u <= 1 + tu) ts.push_back(t);
    } else if (std::fabs(apx * dy - apy * dx) / len <= tol) {
      ts.push_back((apx * dx + apy * dy) / (len * len));
      ts.push_back(((b.x - p.x) * dx + (b.y - p.y) * dy) / (len * len));
    }
  }
}

// The stretches [t0, t1] of p -> q that lie inside the region, joined where
// they follow each other.
void ClipSegment(const TRegion& g, const TVector3& P, const TVector3& Q, double tol,
                 std::vector<std::pair<double, double>>& out) {
  out.clear();
  const TVector3 p = ToLocal(g.Axes, P), q = ToLocal(g.Axes, Q);
  const double len = std::hypot(q.x - p.x, q.y - p.y);
  if (len <= tol) return;
  // Quick tests: the boxes must meet, and the outline must not lie wholly on
  // one side of the line through the segment.
  if (std::max(p.x, q.x) < g.MinX - tol || std::min(p.x, q.x) > g.MaxX + tol || std::max(p.y, q.y) < g.MinY - tol ||
      std::min(p.y, q.y) > g.MaxY + tol)
    return;
  const int32_t first = PointSide2D(p, q, g.Outline[0]);
  bool straddles = first == 0;
  for (size_t k = 1; k < g.Outline.size() && !straddles; ++k)
    straddles = first * PointSide2D(p, q, g.Outline[k]) < 1;
  if (!straddles) return;
  std::vector<double> ts{0.0, 1.0};
  AddCrossings(g.Outline, p, q, tol, ts);
  for (const TVector3A& cut : g.Cuts) AddCrossings(cut, p, q, tol, ts);
  for (double& t : ts) t = std::clamp(t, 0.0, 1.0);
  std::sort(ts.begin(), ts.end());
  const double step = tol / len;
  std::vector<double> cuts;
  for (double t : ts)
    if (cuts.empty() || t - cuts.back() > step) cuts.push_back(t);
  if (cuts.back() < 1.0) cuts.back() = 1.0;
  for (size_t k = 0; k + 1 < cuts.size(); ++k) {
    const double m = 0.5 * (cuts[k] + cuts[k + 1]);
    const TVector3 mid{p.x + (q.x - p.x) * m, p.y + (q.y - p.y) * m, 0};
    if (!RegionHolds(g, mid, tol)) continue;
    if (!out.empty() && std::fabs(out.back().second - cuts[k]) <= 0) out.back().second = cuts[k + 1];
    else out.emplace_back(cuts[k], cuts[k + 1]);
  }
}

float Lerp(float s, float e, double t) { return float(s + (e - s) * t); }

// One output record with what the trimming needs besides the record.
struct TOutPiece {
  TTeherRec Rec;
  int32_t Segment;  // 1-based, of the polyline as given
  double T0, T1;    // position of A and B on the segment, 0..1
};

void SetValues(TTeherRec& r, const TTeherRec& templ, double t0, double t1) {
  for (int c = 0; c < 4; ++c) {
    const int at = kValues + 8 * c;
    const float s = LoadSingle(templ, at), e = LoadSingle(templ, at + 4);
    SetLoadSingle(r, at, Lerp(s, e, t0));
    SetLoadSingle(r, at + 4, Lerp(s, e, t1));
  }
}

}  // namespace

struct TLineSplitRegionCache::TImpl {
  std::unordered_map<int64_t, TRegion> Regions;  // by kind << 32 | index
};
TLineSplitRegionCache::TLineSplitRegionCache() : impl_(std::make_unique<TImpl>()) {}
TLineSplitRegionCache::~TLineSplitRegionCache() = default;

bool SplitDomainLineLoad(TKorvDataBase& db, const std::vector<TVector3>& points, const std::vector<int32_t>& domains,
                         const std::vector<int32_t>& surfaces, const TTeherRec& templ, TDBErrorList* errors,
                         bool commit, bool regenerate, TLineSplitResult* result, TLineSplitRegionCache* cache) {
  if (result) *result = TLineSplitResult{};
  auto refuse = [&](int32_t text) {
    if (errors) errors->AddText(kLineSplitError, ProgramText(text));
    return false;
  };
  for (const TVector3& p : points)
    if (!Finite(p)) return refuse(kTextLineSplitBadPoints);
  for (int at = kValues; at < kValues + 32; at += 4)
    if (!std::isfinite(LoadSingle(templ, at))) return refuse(kTextLineSplitBadValues);
  const double tol = db.ModelTolerance();
  TDBTeherObj& loads = db.Loads();
  TPoliListObj& polygons = loads.Polygons();
  const int32_t polygon = int32_t(polygons.Count() + 1);

  // The candidates in list order; built regions come from the cache when one is given.
  TLineSplitRegionCache::TImpl* shared = cache ? &cache->Impl() : nullptr;
  std::vector<TRegion> own;
  std::vector<TRegion*> regions;
  own.reserve(shared ? 0 : domains.size() + surfaces.size());
  regions.reserve(domains.size() + surfaces.size());
  auto candidate = [&](uint8_t kind, int32_t index) {
    if (shared) {
      TRegion& g = shared->Regions[(int64_t(kind) << 32) | uint32_t(index)];
      g.Kind = kind;
      g.Index = index;
      regions.push_back(&g);
      return;
    }
    own.emplace_back();
    own.back().Kind = kind;
    own.back().Index = index;
  };
  for (int32_t d : domains)
    if (d >= 1 && d <= db.Domains().Count()) candidate(kDomainLinePiece, d);
  for (int32_t s : surfaces)
    if (s >= 1 && s <= db.Surfaces().Count()) candidate(kSurfaceLinePiece, s);
  if (!shared)
    for (TRegion& g : own) regions.push_back(&g);

  const size_t n = points.size();
  std::vector<double> before(n, 0.0);  // arc length up to vertex k
  for (size_t k = 1; k < n; ++k) before[k] = before[k - 1] + PointDistance(points[k - 1], points[k]);
  const double L = n > 0 ? before[n - 1] : 0.0;
  if (n < 2 || L <= tol) return refuse(kTextLineSplitNoLength);

  bool verdict = true, covered = false;
  std::vector<TOutPiece> out;
  std::vector<std::pair<double, double>> stretches;
  std::vector<TOutPiece> accepted, rejected;
  std::string message;
  for (size_t k = 0; k + 1 < n; ++k) {
    const TVector3& P = points[k];
    const TVector3& Q = points[k + 1];
    const double segLen = PointDistance(P, Q);
    if (segLen <= tol) continue;  // a repeated vertex holds no piece
    const int32_t segment = int32_t(k + 1);
    accepted.clear();
    rejected.clear();
    for (TRegion* region : regions) {
      TRegion& g = *region;
      // Once a piece of the segment was rejected, later regions change nothing.
      if (!rejected.empty()) break;
      if (!g.Built) BuildRegion(db, g);
      if (g.Outline.empty()) continue;
      ClipSegment(g, P, Q, tol, stretches);
      for (const auto& [a, b] : stretches) {
        TOutPiece piece{TTeherRec{}, segment, a, b};
        TTeherRec& r = piece.Rec;
        r.Case = templ.Case;
        r.Entity = g.Index;
        r.Kind = g.Kind;
        SetLoadByte(r, kDirection, LoadByte(templ, kDirection));
        SetLoadInt(r, kPolygon, polygon);
        SetLoadInt(r, kSegment, segment);
        TVector3 A, B;
        VecLerp(P, Q, A, a);
        VecLerp(P, Q, B, b);
        SetLoadPoint(r, kStart, A);
        SetLoadPoint(r, kEnd, B);
        const double t0 = (before[k] + a * segLen) / L, t1 = (before[k] + b * segLen) / L;
        SetLoadSingle(r, kStartPos, float(t0));
        SetLoadSingle(r, kEndPos, float(t1));
        SetValues(r, templ, t0, t1);
        message.clear();
        if (loads.ValidateSurfaceLoad(r, message)) {
          accepted.push_back(piece);
        } else {
          rejected.push_back(piece);
          if (errors) errors->AddText(kLineSplitError, message);
        }
      }
    }
    // Of pieces with the same two ends the last stays.
    for (size_t i = 0; i < accepted.size();) {
      bool later = false;
      for (size_t j = i + 1; j < accepted.size() && !later; ++j) later = SameEnds(accepted[i].Rec, accepted[j].Rec);
      if (later) accepted.erase(accepted.begin() + std::ptrdiff_t(i));
      else ++i;
    }
    bool result = !accepted.empty();
    for (const TOutPiece& r : rejected) {
      bool twin = false;
      for (const TOutPiece& a : accepted) twin = twin || SameEnds(r.Rec, a.Rec);
      result = result && twin;
    }
    verdict = verdict && result;
    // The stretches no accepted piece covers. A regeneration keeps what the
    // regions still accept even where another region refuses a stretch:
    // dropping the segment would lose loads the geometry still carries.
    std::vector<std::pair<double, double>> free{{0.0, 1.0}};
    if (result || regenerate) {
      std::sort(accepted.begin(), accepted.end(), [](const TOutPiece& x, const TOutPiece& y) { return x.T0 < y.T0; });
      for (const TOutPiece& a : accepted) {
        out.push_back(a);
        covered = true;
        std::vector<std::pair<double, double>> next;
        for (const auto& [u, v] : free) {
          if (a.T1 <= u || a.T0 >= v) {
            next.emplace_back(u, v);
            continue;
          }
          if (a.T0 > u) next.emplace_back(u, a.T0);
          if (a.T1 < v) next.emplace_back(a.T1, v);
        }
        free.swap(next);
      }
    }
    for (const auto& [u, v] : free) {
      if ((v - u) * segLen <= tol) continue;
      TOutPiece piece{TTeherRec{}, segment, u, v};
      TTeherRec& r = piece.Rec;
      r.Case = templ.Case;
      r.Kind = kUncoveredLinePiece;
      SetLoadInt(r, kPolygon, polygon);
      SetLoadInt(r, kSegment, segment);
      TVector3 A, B;
      VecLerp(P, Q, A, u);
      VecLerp(P, Q, B, v);
      SetLoadPoint(r, kStart, A);
      SetLoadPoint(r, kEnd, B);
      SetLoadSingle(r, kStartPos, float((before[k] + u * segLen) / L));
      SetLoadSingle(r, kEndPos, float((before[k] + v * segLen) / L));
      out.push_back(piece);
    }
  }
  // Pieces of each segment in their order along it.
  std::stable_sort(out.begin(), out.end(), [](const TOutPiece& x, const TOutPiece& y) {
    return x.Segment != y.Segment ? x.Segment < y.Segment : x.T0 < y.T0;
  });

  if (regenerate && covered) verdict = true;
  if (commit && !covered) {
    if (errors) errors->AddText(kLineSplitError, kOnlyUncoveredText);
    verdict = false;
  }
  if (!commit || !verdict) {
    if (result && !commit)
      for (const TOutPiece& p : out) result->Pieces.push_back(p.Rec);
    return verdict;
  }

  // Trim the uncovered stretches at both ends and measure the pieces on the
  // trimmed polyline.
  const TOutPiece* firstCovered = nullptr;
  const TOutPiece* lastCovered = nullptr;
  for (const TOutPiece& p : out)
    if (p.Rec.Kind != kUncoveredLinePiece) {
      if (!firstCovered) firstCovered = &p;
      lastCovered = &p;
    }
  const int32_t j = firstCovered->Segment, h = lastCovered->Segment;
  const double firstT = firstCovered->T0, lastT = lastCovered->T1;
  const TVector3 S = LoadPoint(firstCovered->Rec, kStart), E = LoadPoint(lastCovered->Rec, kEnd);
  TTeherRec head = templ;
  for (int c = 0; c < 4; ++c) {
    SetLoadSingle(head, kValues + 8 * c, LoadSingle(firstCovered->Rec, kValues + 8 * c));
    SetLoadSingle(head, kValues + 8 * c + 4, LoadSingle(lastCovered->Rec, kValues + 8 * c + 4));
  }
  TVector3 normal = ZeroVector;
  if (firstCovered->Rec.Kind == kDomainLinePiece) db.Domains().GetNormal(firstCovered->Rec.Entity, normal);
  else db.Surfaces().GetNormal(firstCovered->Rec.Entity, normal);

  std::vector<TOutPiece> kept;
  kept.reserve(out.size());
  for (const TOutPiece& p : out) {
    if (p.Rec.Kind == kUncoveredLinePiece &&
        (p.Segment < j || p.Segment > h || (p.Segment == j && p.T1 <= firstT) || (p.Segment == h && p.T0 >= lastT)))
      continue;
    kept.push_back(p);
  }
  // The trimmed polyline: S, the vertices between, E.
  std::vector<TVector3> vertices;
  vertices.push_back(S);
  for (int32_t k = j; k < h; ++k) vertices.push_back(points[size_t(k)]);
  vertices.push_back(E);
  std::vector<double> C(vertices.size(), 0.0);
  for (size_t k = 1; k < vertices.size(); ++k) C[k] = C[k - 1] + PointDistance(vertices[k - 1], vertices[k]);
  const double L2 = C.back();
  for (TOutPiece& p : kept) {
    const size_t s = size_t(p.Segment - j);  // the segment's start in the trimmed polyline
    const double c = C[s];
    const double t0 = L2 > 0 ? (c + PointDistance(LoadPoint(p.Rec, kStart), vertices[s])) / L2 : 0.0;
    const double t1 = L2 > 0 ? (c + PointDistance(LoadPoint(p.Rec, kEnd), vertices[s])) / L2 : 0.0;
    SetLoadSingle(p.Rec, kStartPos, float(t0));
    SetLoadSingle(p.Rec, kEndPos, float(t1));
  }
  for (TOutPiece& p : kept) {
    if (p.Rec.Kind != kUncoveredLinePiece) continue;
    const TVector3 A = LoadPoint(p.Rec, kStart), B = LoadPoint(p.Rec, kEnd);
    SetLoadInt(p.Rec, kPrevEntity, 0);
    SetLoadInt(p.Rec, kNextEntity, 0);
    for (const TOutPiece& o : kept)
      if (o.Rec.Kind != kUncoveredLinePiece && (o.Segment == p.Segment || o.Segment == p.Segment - 1) &&
          SamePointTol(LoadPoint(o.Rec, kEnd), A, kNeighbourGap)) {
        SetLoadByte(p.Rec, kPrevKind, o.Rec.Kind);
        SetLoadInt(p.Rec, kPrevEntity, o.Rec.Entity);
        break;
      }
    for (const TOutPiece& o : kept)
      if (o.Rec.Kind != kUncoveredLinePiece && (o.Segment == p.Segment || o.Segment == p.Segment + 1) &&
          SamePointTol(LoadPoint(o.Rec, kStart), B, kNeighbourGap)) {
        SetLoadByte(p.Rec, kNextKind, o.Rec.Kind);
        SetLoadInt(p.Rec, kNextEntity, o.Rec.Entity);
        break;
      }
  }
  for (TOutPiece& p : kept) SetLoadInt(p.Rec, kSegment, p.Segment - j + 1);

  TPoliListRec entry{};
  std::memcpy(entry.Load, &head, sizeof(head));
  entry.Normal = normal;
  const int64_t made = polygons.Add(&entry);
  polygons.AddSubItems(made, int64_t(vertices.size()), vertices.data());
  for (const TOutPiece& p : kept) {
    loads.AddLoad(p.Rec);
    if (result) result->Pieces.push_back(p.Rec);
  }
  if (result) result->Polygon = int32_t(made);
  return true;
}
