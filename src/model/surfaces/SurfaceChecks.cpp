// Surfaces checked after geometry changes, their loads checked against
// their element kinds, and the references that give their local axes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/PolygonGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/surfaces/SurfacePointIndex.h"
#include "solver/WorkerPool.h"

namespace {

constexpr int32_t kTextCheckingSurfaces = 158;
constexpr int32_t kTextPropertiesClearedTitle = 2764;
constexpr int32_t kTextPropertiesClearedCount = 2765;
constexpr int32_t kTextSurfacesDeletedTitle = 2766;
constexpr int32_t kTextSurfacesDeletedCount = 2767;
constexpr int32_t kTextCheckingSurfaceLoads = 2768;
constexpr int32_t kTextLoadsDeletedTitle = 53800;
constexpr int32_t kTextSurfaceLoadsDeletedCount = 53801;

// cos 1°: a normal this close to a global axis counts as along it.
constexpr double kAxisCosLimit = 0.9998476951563912;

// The load record fields this table reads.
constexpr size_t kLoadSize = 117;
constexpr size_t kLoadCase = 0, kLoadEntity = 4, kLoadKind = 8, kLoadValues = 9;
constexpr size_t kLoadSystem = 57, kLoadSystemRef = 58;
constexpr size_t kEdgeSystem = 105, kEdgeFlag = 109, kEdgeThird = 113;
constexpr size_t kPointAt = 33, kPolygonAt = 42, kSegmentStart = 50, kSegmentEnd = 74;
constexpr uint8_t kLocal = 'L';

enum TCheckState : uint8_t { csGood = 0, csInvalid = 1, csBadReference = 2, csReversed = 3 };
// What JudgeSurface adds to the state: the surface was turned (its state may
// still become a bad reference after), a membrane or plate was made a shell.
constexpr uint8_t kStateMask = 0x03, kJudgedTurned = 0x10, kJudgedMadeShell = 0x20;

template <class T>
T Read(const uint8_t* rec, size_t at) {
  T v;
  std::memcpy(&v, rec + at, sizeof v);
  return v;
}
template <class T>
void Write(uint8_t* rec, size_t at, T v) {
  std::memcpy(rec + at, &v, sizeof v);
}

uint8_t* Bytes(TTeherRec& r) { return reinterpret_cast<uint8_t*>(&r); }
const TTeherRec& Record(const uint8_t* rec) { return *reinterpret_cast<const TTeherRec*>(rec); }

TVector3 ReadPoint(const uint8_t* rec, size_t at) {
  return {Read<double>(rec, at), Read<double>(rec, at + 8), Read<double>(rec, at + 16)};
}

// Kind 16: component c (0..2) of corner k (0..3).
size_t CornerValue(int c, int k) { return kLoadValues + size_t(16 * c + 4 * k); }
// Kind 17: the start of the value pair of component c (0..2) on edge e (0..3).
size_t EdgePair(int c, int e) { return kLoadValues + size_t(32 * c + 8 * e); }

void SwapRange(uint8_t* rec, size_t a, size_t b, size_t n) {
  uint8_t t[8];
  for (size_t done = 0; done < n; done += 8) {
    const size_t m = std::min<size_t>(8, n - done);
    std::memcpy(t, rec + a + done, m);
    std::memmove(rec + a + done, rec + b + done, m);
    std::memcpy(rec + b + done, t, m);
  }
}

void SwapEdgeSlots(uint8_t* rec, int e, int f) {
  for (int c = 0; c < 3; ++c) SwapRange(rec, EdgePair(c, e), EdgePair(c, f), 8);
  for (const size_t at : {kEdgeSystem, kEdgeFlag, kEdgeThird}) std::swap(rec[at + size_t(e)], rec[at + size_t(f)]);
}

bool PairZero(const uint8_t* rec, int c, int e) {
  return Read<float>(rec, EdgePair(c, e)) == 0 && Read<float>(rec, EdgePair(c, e) + 4) == 0;
}
void ZeroPair(uint8_t* rec, int c, int e) { std::memset(rec + EdgePair(c, e), 0, 8); }

std::string CountMessage(int32_t title, int32_t count, int64_t n) {
  char number[32];
  std::snprintf(number, sizeof number, "%lld", static_cast<long long>(n));
  std::string body = ProgramText(count);
  const size_t at = body.find("%d");
  if (at != std::string::npos) body.replace(at, 2, number);
  else body += number;
  return ProgramText(title) + "|" + body;
}

// The loads the check of surface loads asks about: those of its kinds and
// those of no case.
bool AskedBySurfaceCheck(const uint8_t* load, int64_t cases) {
  const uint8_t kind = load[kLoadKind];
  const int32_t loadCase = Read<int32_t>(load, kLoadCase);
  return (kind >= 15 && kind <= 19) || kind == 33 || kind == 34 || loadCase < 1 || loadCase > cases;
}

// The loads on elements that the check of surface loads keeps as they stand
// (one of kinds 15 to 19 that its element's kind takes as it is; a
// concentrated load whose point lies in its element and that is valid
// there), judged on worker threads before that check, which then passes
// them by: their verdict reads only the load itself and the element, node
// and reference tables, which the check does not change.
struct TKeptSurfaceLoads {
  // Bit i - 1 for load i: kept as it stands; empty: none judged. (A piece
  // of work covers whole words, so that no two threads write one.)
  std::vector<uint64_t> kept;
  bool Has(int64_t i) const {
    return i >= 1 && size_t(i - 1) / 64 < kept.size() && (kept[size_t(i - 1) / 64] >> ((i - 1) % 64)) & 1;
  }
  bool allAsked = false;      // every load the check asks about is among them
};

// Nothing is judged when a table is not held whole in memory, where a read
// may move a page and so cannot be shared by threads.
TKeptSurfaceLoads SurfaceLoadsKeptAsTheyStand(const TDBFeluletObj& surfaces, int64_t cases) {
  TKorvDataBase& db = surfaces.Database();
  const TDBTeherObj& loads = db.Loads();
  const int64_t n = loads.Count();
  TKeptSurfaceLoads result;
  TTeherRec probe;
  TCoordRec point;
  TReferenceRec reference;
  if (n == 0 || loads.RecordSize() != int32_t(kLoadSize) || !loads.ReadRunInPlace(1, 1, &probe) ||
      !db.Nodes().InMemory() || (db.Nodes().Count() > 0 && !db.Nodes().ReadRunInPlace(1, 1, &point)))
    return result;
  // A reference table read once here has its page current, so that the
  // threads' reads find it there and move nothing.
  const TDBReferenciaObj& references = db.References();
  if (references.Count() > 0 &&
      (!references.ReadRunInPlace(1, 1, &reference) || !references.GetReference(1, reference)))
    return result;
  const uint8_t* const table = loads.PageMemory();
  std::vector<uint64_t>& kept = result.kept;
  kept.assign(size_t(n + 63) / 64, 0);
  constexpr int64_t kPieceLoads = 8192, kThreads = 0;
  static_assert(kPieceLoads % 64 == 0, "a piece covers whole words of the bits");
  const int64_t pieces = (n + kPieceLoads - 1) / kPieceLoads;
  std::vector<std::exception_ptr> failures(static_cast<size_t>(pieces));
  std::vector<uint8_t> someLeft(static_cast<size_t>(pieces), 0);  // an asked load not kept
  // The loads name their elements in no order, in tables far larger than
  // the caches: the element of a load a few ahead and, nearer, the corner
  // points of another are fetched while this one is judged.
  constexpr int64_t kElementAhead = 32, kCornersAhead = 16;
  const TDBCspObj& nodes = db.Nodes();
  auto elementOf = [&](int64_t i) -> const TSurfaceRec* {
    const uint8_t* load = table + size_t(i - 1) * kLoadSize;
    const int32_t s = Read<int32_t>(load, kLoadEntity);
    return load[kLoadKind] == 33 && s >= 1 && s <= surfaces.Count() ? &surfaces.Surface(s) : nullptr;
  };
  solver::ParallelFor(
      pieces,
      [&](int64_t piece) {
        try {
          uint8_t judged[kLoadSize];
          const int64_t last = std::min(n, (piece + 1) * kPieceLoads);
          for (int64_t i = piece * kPieceLoads + 1; i <= last; ++i) {
            if (i + kElementAhead <= n)
              if (const TSurfaceRec* e = elementOf(i + kElementAhead)) {
                // A record spans two cache lines more often than not: the
                // kind lies past the corners.
                __builtin_prefetch(e);
                __builtin_prefetch(&e->Kind);
              }
            if (i + kCornersAhead <= n)
              if (const TSurfaceRec* e = elementOf(i + kCornersAhead))
                for (int k = 0; k < TDBFeluletObj::CornersOf(*e); ++k)
                  if (e->Corners[k] >= 1 && e->Corners[k] <= nodes.Count())
                    __builtin_prefetch(&nodes.Coord(e->Corners[k]));
            const uint8_t* load = table + size_t(i - 1) * kLoadSize;
            if (!AskedBySurfaceCheck(load, cases)) continue;
            bool stays = false;
            const uint8_t kind = load[kLoadKind];
            if (kind == 33 || (kind >= 15 && kind <= 19)) {
              // The check keeps a load of kinds 15 to 19 as its rules leave it.
              std::memcpy(judged, load, kLoadSize);
              stays = surfaces.CheckSurfaceLoad(judged, cases) == TDBFeluletObj::lvKeep &&
                      std::memcmp(judged, load, kLoadSize) == 0 &&
                      (kind != 33 || surfaces.HoldsPointLoad(load));
            }
            if (stays) kept[size_t(i - 1) / 64] |= uint64_t(1) << ((i - 1) % 64);
            else someLeft[size_t(piece)] = 1;
          }
        } catch (...) {
          failures[size_t(piece)] = std::current_exception();
        }
      },
      kThreads);
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  result.allAsked = std::find(someLeft.begin(), someLeft.end(), 1) == someLeft.end();
  return result;
}

}  // namespace

// --- Searches ---

void TDBFeluletObj::FindInPlane(const TVector3& normal, const TVector3& point, bool all, bool withDomain,
                                std::vector<int32_t>& list) const {
  for (int64_t i = 1; i <= Count(); ++i) {
    const TSurfaceRec& r = Surface(i);
    if (!withDomain && r.Domain != 0) continue;
    TVector3 n, c1;
    GetNormal(i, n);
    if (!AreVectorsParallel(n, normal)) continue;
    GetCornerPoint(i, 1, c1);
    if (!IsPointInPlane(n, c1, point)) continue;
    if (!all && database_->Domains().FindCoveringDomain(i) != 0) continue;
    list.push_back(int32_t(i));
  }
}

int64_t TDBFeluletObj::FindSurfaceForPointLoad(const uint8_t* load, const TSurfacePointIndex* index) const {
  const TVector3 p = ReadPoint(load, kPointAt);
  uint8_t moved[kLoadSize];
  std::memcpy(moved, load, kLoadSize);
  auto accepts = [&](int64_t i) {
    if (Surface(i).Domain != 0 || !ContainsPoint(i, p)) return false;
    Write<int32_t>(moved, kLoadEntity, int32_t(i));
    return database_->Loads().IsValidSurfaceLoad(Record(moved));
  };
  if (index) {
    std::vector<int32_t> candidates;
    index->Candidates(p, candidates);
    for (const int32_t i : candidates)
      if (i <= Count() && accepts(i)) return i;
    return 0;
  }
  for (int64_t i = 1; i <= Count(); ++i)
    if (accepts(i)) return i;
  return 0;
}

int32_t TDBFeluletObj::ComponentCode(int64_t i, uint8_t kind, int32_t index) const {
  const TSurfaceRec& r = Surface(i);
  switch (kind) {
    case pmNode: {
      const int32_t k = IndexOfCorner(i, index);
      return k > 0 ? 2 * k - 1 : 0;
    }
    case pmLine: {
      const int32_t k = IndexOfEdge(i, index);
      return k > 0 ? 2 * k : 0;
    }
    case pmSurface:
      return index == i ? 2 * CornersOf(r) + 1 : 0;
    default:
      return 0;
  }
}

// --- References of the local axes ---

namespace {

struct TSurfaceFrame {
  TVector3 c1, c2, m;
  double span;  // the longest side of c1, c2, m
};

}  // namespace

static TSurfaceFrame FrameFrom(const TVector3& c1, const TVector3& c2, const TVector3& m) {
  TSurfaceFrame f{c1, c2, m, 0};
  f.span = std::max({PointDistance(f.c1, f.c2), PointDistance(f.c2, f.m), PointDistance(f.c1, f.m)});
  return f;
}

static TSurfaceFrame FrameOf(const TDBFeluletObj& s, int64_t i) {
  TVector3 c1, c2, m;
  s.GetCornerPoint(i, 1, c1);
  s.GetCornerPoint(i, 2, c2);
  s.GetCentre(i, m);
  return FrameFrom(c1, c2, m);
}

// Whether reference rr can give the local x axis of the surface of frame f.
static bool AcceptsXReference(const TSurfaceFrame& f, const TReferenceRec& rr, double tol) {
  auto inPlane = [&](const TVector3& p) { return IsPointInTrianglePlane(f.c1, f.c2, f.m, p); };
  TVector3 q;
  switch (rr.Kind & 0x7F) {
    case 0:
      return inPlane(rr.P1) && !SamePoint(rr.P1, f.m);
    case 1:
      VecScaleAdd(f.c1, rr.P2, q, f.span);
      return inPlane(q);
    case 2: {
      VecAdd(f.m, rr.P2, q);
      if (inPlane(q)) return true;
      TVector3 end, hit;
      VecAdd(rr.P1, rr.P2, end);
      return LineTrianglePlaneIntersection(f.c1, f.c2, f.m, rr.P1, end, hit) && PointDistance(hit, f.m) >= tol;
    }
    case 3:
      return !AreTrianglePlanesParallel(rr.P1, rr.P2, rr.P3, f.c1, f.c2, f.m);
    default:
      return false;
  }
}

bool TDBFeluletObj::CheckXReference(int64_t i, int32_t ref, uint8_t kinds) const {
  if (ref < 1) return true;
  TReferenceRec rr;
  if (!database_->References().GetReference(ref, rr)) return false;
  const double tol = database_->ModelTolerance();
  auto accepts = [&](int64_t s) { return AcceptsXReference(FrameOf(*this, s), rr, tol); };
  if (i > 0) return accepts(i);
  for (int64_t s = 1; s <= Count(); ++s) {
    const uint8_t k = Surface(s).Kind;
    if (flags_.HasFlag(s, kFlagsSelected) && k < 8 && (kinds >> k) & 1 && !accepts(s)) return false;
  }
  return true;
}

bool TDBFeluletObj::CheckZReference(int64_t i, int32_t ref, uint8_t kinds) const {
  if (ref < 1) return true;
  TReferenceRec rr;
  if (!database_->References().GetReference(ref, rr)) return false;
  auto accepts = [&](int64_t s) {
    const TSurfaceFrame f = FrameOf(*this, s);
    TVector3 q;
    switch (rr.Kind & 0x7F) {
      case 0:
        return !IsPointInTrianglePlane(f.c1, f.c2, f.m, rr.P1);
      case 1:
        VecScaleAdd(f.c1, rr.P2, q, f.span);
        return !IsPointInTrianglePlane(f.c1, f.c2, f.m, q);
      default:
        return false;
    }
  };
  if (i > 0) return accepts(i);
  for (int64_t s = 1; s <= Count(); ++s) {
    const uint8_t k = Surface(s).Kind;
    if (flags_.HasFlag(s, kFlagsSelected) && k < 8 && (kinds >> k) & 1 && !accepts(s)) return false;
  }
  return true;
}

// --- Checks ---

namespace {

// The surface check's geometry in line, a surface at a time: the same
// operations in the same order as the geometry helpers they stand for
// (named at each), so that every verdict is theirs to the bit.
namespace judged_geometry {

inline TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline TVector3 CrossOf(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double DotOf(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// VecNormalize: a left as it is where it has no length.
inline bool ToUnit(TVector3& a) {
  const double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  if (!(l > GeomTolerance)) return false;
  a = {a.x / l, a.y / l, a.z / l};
  return true;
}
// CentreOf: the corners summed from zero in turn, then scaled by the
// reciprocal of their count.
inline TVector3 CentreOfCorners(const TVector3 (&p)[4], int corners) {
  TVector3 c{};
  if (corners == 0) return c;
  for (int k = 0; k < corners; ++k) c = {c.x + p[k].x, c.y + p[k].y, c.z + p[k].z};
  const double s = 1.0 / corners;
  return {s * c.x, s * c.y, s * c.z};
}
// PointDistance.
inline double DistanceOf(const TVector3& a, const TVector3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
// MaxDouble.
inline double Larger(double a, double b) { return a > b ? a : b; }
// ArePointsCollinear(p, q, r), u the unit vector from p to q and uOk
// whether it has a length.
inline bool CollinearFrom(const TVector3& p, const TVector3& u, bool uOk, const TVector3& r) {
  TVector3 v = Minus(r, p);
  if (!uOk || !ToUnit(v)) return true;
  return std::fabs(DotOf(u, v)) >= CollinearCosLimit;
}
// IsPolygonConvex3D(q, 4) over a quadrilateral closed by a copy of its
// first corner (q[4]).
inline bool ConvexClosedQuad(const TVector3* q) {
  constexpr int kNext[4][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
  TVector3 last = ZeroVector;
  for (int i = 0; i < 4; ++i) {
    const TVector3& p = q[i];
    TVector3 n = CrossOf(Minus(q[kNext[i][0]], p), Minus(q[kNext[i][1]], p));
    if (!ToUnit(n)) continue;
    if (DotOf(n, last) < 0) return false;
    last = n;
  }
  return true;
}

}  // namespace judged_geometry

}  // namespace

void TDBFeluletObj::ReverseLoad(uint8_t* load, int corners) {
  const uint8_t kind = load[kLoadKind];
  if (kind == 16) {
    const int k = corners == 4 ? 3 : 2;
    for (int c = 0; c < 3; ++c) SwapRange(load, CornerValue(c, 1), CornerValue(c, k), 4);
  } else if (kind == 17) {
    if (corners == 4) {
      SwapEdgeSlots(load, 0, 3);
      SwapEdgeSlots(load, 1, 2);
    } else {
      SwapEdgeSlots(load, 0, 2);
    }
    // Each edge now runs the other way.
    for (int e = 0; e < 4; ++e)
      for (int c = 0; c < 3; ++c) SwapRange(load, EdgePair(c, e), EdgePair(c, e) + 4, 4);
  }
}

uint8_t TDBFeluletObj::JudgeSurface(TSurfaceRec& r) const {
  const TDBVonalObj& lines = database_->Lines();
  const int corners = CornersOf(r);
  uint8_t st = csGood, found = 0;
  for (int k = 0; k < corners; ++k) {
    const int32_t e = r.Edges[k];
    if (e >= 1 && e <= lines.Count() && (lines.GetKind(e) == lkTruss || lines.GetKind(e) == lkBeam)) st = csInvalid;
  }
  using namespace judged_geometry;
  // The corners are read once for the centre, normal and z reference below,
  // straight from the node records where they are held whole (as
  // CornerPoints reads them: the zero point for a number no node has).
  TVector3 p[4];
  const TDBCspObj& nodes = *nodes_;
  const int64_t nodeCount = nodes.Count();
  const auto* points = nodes.InMemory() ? reinterpret_cast<const TCoordRec*>(nodes.PageMemory()) : nullptr;
  for (int k = 0; k < 4; ++k) {
    const int32_t c = r.Corners[k];
    if (points && c >= 1 && c <= nodeCount) p[k] = points[c - 1];
    else nodes.GetCoord(c, p[k]);
  }
  const TVector3 m = CentreOfCorners(p, corners);
  // The normal as NormalOf gives it (the cross product itself where that
  // has no length), and the plane through the first two corners and the
  // centre as PlaneFrom3Points gives it (none there), found once for the
  // corners' plane tests and the turn below.
  TVector3 normal = CrossOf(Minus(p[1], p[0]), Minus(m, p[0]));
  TVector3 pn{};
  double d = 0;
  if (ToUnit(normal)) {
    pn = normal;
    d = -DotOf(normal, p[0]);
  }
  // The unit vector of the first side, for the tests of collinear corners.
  TVector3 side = Minus(p[1], p[0]);
  const bool sideOk = ToUnit(side);
  if (corners == 4) {
    // IsPointInTrianglePlane(p[0], p[1], m, s).
    const double longest = Larger(Larger(DistanceOf(p[0], p[1]), DistanceOf(p[1], m)), DistanceOf(m, p[0]));
    auto inPlane = [&](const TVector3& s) { return std::fabs(DotOf(pn, s) + d) <= 0.01 * longest; };
    if (!inPlane(p[2]) || !inPlane(p[3])) st = csInvalid;
    // Closed by a copy of its first corner, so that every turn is seen.
    const TVector3 closed[5] = {p[0], p[1], p[2], p[3], p[0]};
    if (!ConvexClosedQuad(closed) ||
        (CollinearFrom(p[0], side, sideOk, p[2]) && CollinearFrom(p[0], side, sideOk, p[3])))
      st = csInvalid;
  } else if (CollinearFrom(p[0], side, sideOk, p[2])) {
    st = csInvalid;
  }
  if (r.Kind >= ekPlaneStress && r.Kind <= ekPlate && std::fabs(normal.x) < kAxisCosLimit &&
      std::fabs(normal.y) < kAxisCosLimit && std::fabs(normal.z) < kAxisCosLimit) {
    r.Kind = ekShell;
    found |= kJudgedMadeShell;
  }
  if (st == csGood && r.Kind != ekPlain) {
    TVector3 zRef;
    if (r.ZReference == 0 && std::fabs(normal.z) > 0.017) {
      // LocalZRefPointOf for an element without a reference whose normal
      // leaves the horizontal plane (DefaultNormalOf turns it up and makes
      // it a unit vector), here in line.
      TVector3 n = normal;
      if (n.z < 0) n = {-n.x, -n.y, -n.z};
      ToUnit(n);
      zRef = {p[0].x + n.x, p[0].y + n.y, p[0].z + n.z};
    } else {
      LocalZRefPointOf(r, p[0], normal, m, zRef);
    }
    const TVector3 moved{p[0].x + normal.x, p[0].y + normal.y, p[0].z + normal.z};
    const double f = DotOf(pn, zRef) + d;
    const double g = DotOf(pn, moved) + d;
    // SignTol.
    auto sign = [](double x) { return std::fabs(x) < GeomTolerance ? 0 : x > 0 ? 1 : -1; };
    if (std::fabs(f) <= 1e-8) {
      st = csBadReference;
    } else if (sign(f) != sign(g)) {
      // By value: the record's fields are byte-aligned.
      auto swapCorners = [&r](int a, int b) {
        const int32_t t = r.Corners[a];
        r.Corners[a] = r.Corners[b];
        r.Corners[b] = t;
      };
      auto swapEdges = [&r](int a, int b) {
        const int32_t t = r.Edges[a];
        r.Edges[a] = r.Edges[b];
        r.Edges[b] = t;
      };
      if (corners == 4) {
        swapCorners(1, 3);
        swapEdges(0, 3);
        swapEdges(1, 2);
      } else {
        swapCorners(1, 2);
        swapEdges(0, 2);
      }
      st = csReversed;
      found |= kJudgedTurned;
    }
  }
  if ((st == csGood || st == csReversed) && r.Kind != ekPlain && r.XReference > 0) {
    // The reference is judged on the turned surface, from its corners as
    // GetCornerPoint and GetCentre read them.
    TReferenceRec rr;
    if (!database_->References().GetReference(r.XReference, rr)) {
      st = csBadReference;
    } else {
      TVector3 q[4], c1{}, c2{}, centre{};
      CornerPoints(r, q);
      if (corners >= 1) c1 = q[0];
      if (corners >= 2) c2 = q[1];
      if (corners > 0) CentreOf(q, corners, centre);
      if (!AcceptsXReference(FrameFrom(c1, c2, centre), rr, database_->ModelTolerance())) st = csBadReference;
    }
  }
  if (r.Kind == ekPlaneStress || r.Kind == ekPlaneStrain) r.Foundation[2] = 0;
  else if (r.Kind == ekPlate) r.Foundation[0] = r.Foundation[1] = 0;
  return uint8_t(st | found);
}

namespace {

// Whether the surfaces may be judged on worker threads: every table the
// judgement reads is held whole in memory, where a read moves no page and
// so may be shared. A reference table read once here has its page current.
bool SurfacesJudgedOnThreads(TDBFeluletObj& surfaces) {
  TKorvDataBase& db = surfaces.Database();
  TFlagsObj& lineFlags = db.Lines().Flags();
  const TDBReferenciaObj& references = db.References();
  uint16_t word;
  TCoordRec point;
  TReferenceRec reference;
  return surfaces.InMemory() && db.Nodes().InMemory() && db.Nodes().ReadRunInPlace(1, 1, &point) &&
         lineFlags.InMemory() && (db.Lines().Count() == 0 || lineFlags.ReadRunInPlace(1, 1, &word)) &&
         (references.Count() == 0 ||
          (references.ReadRunInPlace(1, 1, &reference) && references.GetReference(1, reference)));
}

}  // namespace

void TDBFeluletObj::CheckSurfaces() {
  TKorvDataBase& db = *database_;
  db.ProcessChanges({ckLineElements});
  const int64_t n = Count();
  std::vector<uint8_t> state(size_t(n) + 1, csGood);
  int64_t invalid = 0, badReference = 0;
  bool reversed = false, kindsChanged = false;
  db.ProgressBegin(kTextCheckingSurfaces, double(n));
  // The surfaces are judged in pieces, a round of pieces at a time: on
  // worker threads where the tables allow it, each surface on its own
  // record. What a round found is then stored here in record order, as one
  // pass over the surfaces stores it; a failure stops the pass where that
  // pass would have stopped.
  struct TPiece {
    std::vector<std::pair<int64_t, TSurfaceRec>> changed;  // the records the check rewrites, in order
    int64_t failedAt = 0;
    std::exception_ptr failure;
  };
  constexpr int64_t kPieceSurfaces = 4096, kRoundPieces = 64;
  constexpr int32_t kThreads = 8;
  std::vector<TPiece> found;
  try {
    // Every record is stored again, as through SurfaceRef.
    if (n > 0) elementIndexCount_ = -1;
    for (int64_t first = 1; first <= n; first += kPieceSurfaces * kRoundPieces) {
      const int64_t last = std::min(n, first + kPieceSurfaces * kRoundPieces - 1);
      const int64_t pieces = (last - first + kPieceSurfaces) / kPieceSurfaces;
      found.assign(size_t(pieces), TPiece{});
      auto judge = [&](int64_t piece) {
        TPiece& out = found[size_t(piece)];
        const int64_t to = std::min(last, first + (piece + 1) * kPieceSurfaces - 1);
        for (int64_t i = first + piece * kPieceSurfaces; i <= to; ++i) {
          try {
            TSurfaceRec r = Surface(i);
            state[size_t(i)] = JudgeSurface(r);
            if (std::memcmp(&r, &Surface(i), sizeof r) != 0) out.changed.emplace_back(i, r);
          } catch (...) {
            out.failedAt = i;
            out.failure = std::current_exception();
            return;
          }
        }
      };
      if (pieces > 1 && SurfacesJudgedOnThreads(*this)) {
        solver::ParallelFor(pieces, judge, kThreads);
      } else {
        for (int64_t piece = 0; piece < pieces; ++piece) {
          judge(piece);
          if (found[size_t(piece)].failure) break;
        }
      }
      for (int64_t piece = 0; piece < pieces; ++piece) {
        const TPiece& got = found[size_t(piece)];
        auto next = got.changed.begin();
        const int64_t to = std::min(last, first + (piece + 1) * kPieceSurfaces - 1);
        for (int64_t i = first + piece * kPieceSurfaces; i <= to; ++i) {
          db.ProgressStep();
          if (got.failure && i == got.failedAt) std::rethrow_exception(got.failure);
          uint8_t& st = state[size_t(i)];
          reversed |= (st & kJudgedTurned) != 0;
          kindsChanged |= (st & kJudgedMadeShell) != 0;
          st &= kStateMask;
          if (next != got.changed.end() && next->first == i) surfaces_[size_t(i - 1)] = (next++)->second;
          invalid += st == csInvalid;
          badReference += st == csBadReference;
        }
      }
    }
  } catch (...) {
    db.ProgressEnd();
    throw;
  }
  db.ProgressEnd();
  if (reversed) {
    db.Changed(kModelChanged);
    db.Loads().DeleteMarkedByRecordOfKinds(nullptr, [&](int64_t, TTeherRec& load, void*) {
      const int32_t s = load.Entity;
      if ((load.Kind == 16 || load.Kind == 17) && s >= 1 && s <= n && state[size_t(s)] == csReversed)
        ReverseLoad(Bytes(load), CornersOf(Surface(s)));
      return false;
    }, LoadKinds({16, 17}));
  }
  // A membrane or plate turned shell is counted anew.
  if (kindsChanged) db.Changed(TDBChangeSet{ckSurfaceElements} | kModelChanged);
  auto selectState = [&](uint8_t which) {
    flags_.SelectAll(false);
    for (int64_t i = 1; i <= n; ++i)
      if (state[size_t(i)] == which) flags_.SetFlags(i, kFlagsSelected);
  };
  if (badReference > 0) {
    selectState(csBadReference);
    ClearElementProperties(0);
    selectState(csBadReference);
    ShowWarning(CountMessage(kTextPropertiesClearedTitle, kTextPropertiesClearedCount, badReference), 0);
  }
  if (invalid > 0) {
    selectState(csInvalid);
    DeleteSurfaces(0, true, false, true);
    ShowWarning(CountMessage(kTextSurfacesDeletedTitle, kTextSurfacesDeletedCount, invalid), 0);
  }
}

bool TDBFeluletObj::HoldsPointLoad(const uint8_t* load) const {
  const TSurfaceRec& r = Surface(Read<int32_t>(load, kLoadEntity));
  const int n = CornersOf(r);
  if (n < 3) return false;
  TVector3 p[4], c, normal;
  CornerPoints(r, p);
  if (!CornersHoldPoint(p, n, ReadPoint(load, kPointAt))) return false;
  CentreOf(p, n, c);
  NormalOf(p, c, normal);
  return database_->Loads().IsValidSurfaceLoad(Record(load), normal);
}

TDBFeluletObj::TLoadVerdict TDBFeluletObj::CheckSurfaceLoad(uint8_t* load, int64_t caseCount) const {
  const int32_t loadCase = Read<int32_t>(load, kLoadCase);
  if (loadCase < 1 || loadCase > caseCount) return lvRemove;
  const uint8_t kind = load[kLoadKind];
  if (!((kind >= 15 && kind <= 19) || kind == 33 || kind == 34)) return lvKeep;
  const int32_t s = Read<int32_t>(load, kLoadEntity);
  if (s < 1 || s > Count()) return lvRemove;
  const uint8_t k = Surface(s).Kind;
  const bool membrane = k == ekPlaneStress || k == ekPlaneStrain;
  if (k == ekShell && kind != 33 && kind != 34) return lvKeep;
  switch (kind) {
    case 16: {
      if (load[kLoadSystem] != kLocal || load[kLoadSystemRef] != 0 || !(membrane || k == ekPlate)) return lvRemove;
      auto allZero = [&](int c) {
        for (int j = 0; j < 4; ++j)
          if (Read<float>(load, CornerValue(c, j)) != 0) return false;
        return true;
      };
      auto zero = [&](int c) {
        for (int j = 0; j < 4; ++j) Write<float>(load, CornerValue(c, j), 0);
      };
      if (membrane) {
        if (allZero(0) && allZero(1)) return lvRemove;
        zero(2);
      } else {
        if (allZero(2)) return lvRemove;
        zero(0);
        zero(1);
      }
      return lvKeep;
    }
    case 17: {
      bool anyLoaded = false;
      for (int e = 0; e < 4; ++e) {
        if (load[kEdgeFlag + size_t(e)] == 0) continue;
        bool loaded = false;
        if (load[kEdgeSystem + size_t(e)] == kLocal) {
          if (membrane) {
            ZeroPair(load, 2, e);
            loaded = !(PairZero(load, 0, e) && PairZero(load, 1, e));
          } else if (k == ekPlate) {
            ZeroPair(load, 0, e);
            ZeroPair(load, 1, e);
            loaded = !PairZero(load, 2, e);
          } else {
            loaded = true;  // a plain surface's edge keeps its load as it stands
          }
        }
        if (!loaded) load[kEdgeFlag + size_t(e)] = 0;
        anyLoaded |= loaded;
      }
      return anyLoaded ? lvKeep : lvRemove;
    }
    case 18: {
      const float a = Read<float>(load, 9), b = Read<float>(load, 13), c = Read<float>(load, 17);
      if (membrane) return b == c && a != b ? lvKeep : lvRemove;
      if (k == ekPlate) return a == 0 && b != c ? lvKeep : lvRemove;
      return lvKeep;
    }
    default:
      return lvKeep;
  }
}

void TDBFeluletObj::CheckSurfaceLoads() {
  TKorvDataBase& db = *database_;
  TDBTeherObj& loads = db.Loads();
  const int64_t cases = db.LoadCaseCount();
  db.ProgressBegin(kTextCheckingSurfaceLoads, 0);
  // Built for the first point load that has to move; the surfaces stay as
  // they are while their loads are checked.
  std::unique_ptr<TSurfacePointIndex> index;
  // The loads lie in the order they were made, their elements anywhere in
  // a table far larger than the caches: the element of a load a few ahead
  // and, nearer, the corner points of another are fetched while this one
  // is checked, so that their misses overlap. (The table stays as it is
  // while the deletion asks.) The loads off surfaces are passed over
  // without a call, so that a few calls ahead lie further on in the table.
  constexpr int64_t kElementAhead = 32, kCornersAhead = 16;
  TDBCspObj& nodes = *nodes_;
  const TKeptSurfaceLoads judged = SurfaceLoadsKeptAsTheyStand(*this, cases);
  int64_t deleted = 0;
  auto keptAsItStands = [&](int64_t i) { return judged.Has(i); };
  auto surfaceAhead = [&](int64_t i) -> const TSurfaceRec* {
    if (keptAsItStands(i)) return nullptr;
    const uint8_t* a = loads.GetRecordPtr(i);
    if (!a) return nullptr;
    const uint8_t kind = a[kLoadKind];
    const int32_t s = Read<int32_t>(a, kLoadEntity);
    if (!((kind >= 15 && kind <= 19) || kind == 33 || kind == 34) || s < 1 || s > Count()) return nullptr;
    return &Surface(s);
  };
  try {
    // When every load the pass would ask about stays as it stands, the pass
    // would change nothing.
    if (judged.allAsked) {
      db.ProgressEnd();
      return;
    }
    // CheckSurfaceLoad keeps every load off a surface whose case exists as it is.
    constexpr TLoadKinds kOnSurface = LoadKinds({15, 16, 17, 18, 19, 33, 34});
    auto check = [&](int64_t i, TTeherRec& r, void*) {
      if (keptAsItStands(i)) return false;
      if (const TSurfaceRec* e = surfaceAhead(i + kElementAhead)) __builtin_prefetch(e);
      if (const TSurfaceRec* e = surfaceAhead(i + kCornersAhead))
        for (int k = 0; k < CornersOf(*e); ++k) __builtin_prefetch(nodes.GetRecordPtr(e->Corners[k]));
      uint8_t* load = Bytes(r);
      const uint8_t kind = load[kLoadKind];
      if (CheckSurfaceLoad(load, cases) == lvRemove) return true;
      if (kind != 33 && kind != 34) return false;
      const int32_t s = Read<int32_t>(load, kLoadEntity);
      auto inOrOn = [&](const TVector3& p) {
        std::vector<int32_t> edges;
        return ContainsPoint(s, p) || FindEdgesAtPoint(p, s, edges);
      };
      if (kind == 34) {
        // A polygon already dropped stays dropped: the table ignores a second drop.
        if (!inOrOn(ReadPoint(load, kSegmentStart)) || !inOrOn(ReadPoint(load, kSegmentEnd)) ||
            !loads.IsValidSurfaceLoad(r))
          loads.RemovePolygonRef(Read<int32_t>(load, kPolygonAt));
        return false;
      }
      if (inOrOn(ReadPoint(load, kPointAt)) && loads.IsValidSurfaceLoad(r)) return false;
      if (const int64_t d = db.Domains().FindDomainForPointLoad(r); d > 0) {
        Write<int32_t>(load, kLoadEntity, int32_t(d));
        load[kLoadKind] = 31;
        return false;
      }
      if (!index) index = std::make_unique<TSurfacePointIndex>(*this);
      if (const int64_t t = FindSurfaceForPointLoad(load, index.get()); t > 0) {
        Write<int32_t>(load, kLoadEntity, int32_t(t));
        return false;
      }
      return true;
    };
    if (judged.kept.empty()) {
      deleted = loads.DeleteMarkedOfKinds(nullptr, check, kOnSurface);
    } else {
      // The loads kept as they stand are not even copied for the check.
      std::vector<uint8_t> left(size_t(loads.Count()) + 1, 0);
      for (int64_t i = 1; i <= loads.Count(); ++i) left[size_t(i)] = !keptAsItStands(i);
      deleted = loads.DeleteMarkedOfKindsOnly(left, check, kOnSurface);
    }
  } catch (...) {
    db.ProgressEnd();
    throw;
  }
  db.ProgressEnd();
  // A load the engineer placed never goes unsaid.
  if (deleted > 0) ShowWarning(CountMessage(kTextLoadsDeletedTitle, kTextSurfaceLoadsDeletedCount, deleted), 0);
}

// --- Counts, parts and load chains ---

int64_t TDBFeluletObj::SelectedSupportedCountAsIs() const {
  int64_t count = 0;
  const int64_t n = std::min(Count(), foundationNumbers_.Count());
  for (int64_t i = 1; i <= n; ++i)
    if (foundationNumbers_.GetValue(i) > 0 && flags_.HasFlag(i, kFlagsSelected)) ++count;
  return count;
}

int64_t TDBFeluletObj::SelectedSupportedCount() {
  database_->ProcessChanges({ckSupports});
  return SelectedSupportedCountAsIs();
}

int64_t TDBFeluletObj::SupportedCount() {
  database_->ProcessChanges({ckSupports});
  return foundationCount_;
}

void TDBFeluletObj::ReplaceInParts(int32_t old, const int32_t* surfaces, int32_t surfaceCount,
                                   const int32_t* lines, int32_t lineCount) {
  TDBReszletObj& parts = database_->Parts();
  for (int64_t p = 1; p <= parts.Count(); ++p) {
    TReszletAdatA members;
    parts.GetMembers(p, members);
    const bool holds = std::any_of(members.begin(), members.end(), [old](const TReszletAdat& m) {
      return m.Kind == pmSurface && m.Index == old;
    });
    if (!holds) continue;
    if (surfaceCount > 0) parts.AddMembers(p, surfaceCount, surfaces, pmSurface);
    if (lineCount > 0) parts.AddMembers(p, lineCount, lines, pmLine);
  }
}

std::unique_ptr<TChainFile> TDBFeluletObj::BuildLoadChain(int32_t loadCase, uint64_t kinds) {
  return database_->Loads().EntityLoadChain(loadCase, kinds, Count());
}
