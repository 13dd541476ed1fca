// Concentrated and line loads on domains and surface elements laid down onto
// the elements that carry them, as element-local point loads, for the
// analysis.
#include <algorithm>
#include <cmath>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr TVector3 kAxes[3] = {XUnitVector, YUnitVector, ZUnitVector};

TVector3 Vector(const TTeherRec& r, int offset) {
  return {LoadSingle(r, offset), LoadSingle(r, offset + 4), LoadSingle(r, offset + 8)};
}

void SetVector(TTeherRec& r, int offset, const TVector3& v) {
  SetLoadSingle(r, offset, float(v.x));
  SetLoadSingle(r, offset + 4, float(v.y));
  SetLoadSingle(r, offset + 8, float(v.z));
}

TVector3 ToLocal(const TLocalSystem& m, const TVector3& v) {
  return {VecDot(m[0], v), VecDot(m[1], v), VecDot(m[2], v)};
}

void CornerPoints(const TKorvDataBase& db, const TSurfaceRec& s, std::vector<TVector3>& p) {
  const int n = TDBFeluletObj::CornersOf(s);
  p.clear();
  for (int k = 0; k < n; ++k) {
    const int32_t c = s.Corners[k];
    p.push_back(c >= 1 && c <= db.Nodes().Count() ? db.Nodes().Coord(c) : ZeroVector);
  }
}

// Distance of p from the segment a-b.
double SegmentDistance(const TVector3& p, const TVector3& a, const TVector3& b) {
  TVector3 ab, ap;
  VecFromTo(a, b, ab);
  VecFromTo(a, p, ap);
  const double l2 = VecDot(ab, ab);
  double t = l2 > 0 ? VecDot(ap, ab) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  TVector3 q;
  VecScaleAdd(ab, a, q, t);
  return PointDistance(p, q);
}

}  // namespace

int32_t TDBTeherObj::ElementAtPoint(int32_t domain, const TVector3& p) const {
  TDBRegioObj& domains = db_->Domains();
  const TDBFeluletObj& surfaces = db_->Surfaces();
  if (domain < 1 || domain > domains.Count()) return 0;
  const double tol = std::max(db_->ModelTolerance(), 1e-9);
  std::vector<TVector3> corners;
  for (TChainFile* chain : {&domains.GetSurfaceChain(), &domains.GetCoveredSurfaceChain()}) {
    if (domain > chain->Count()) continue;
    std::vector<int32_t> members;
    chain->First(domain);
    for (int32_t s = 0; chain->NextPayload(&s) != 0;) members.push_back(s);
    for (int32_t s : members) {
      if (s < 1 || s > surfaces.Count()) continue;
      if (surfaces.ContainsPoint(s, p)) return s;
      // On a corner or an edge the angle test cannot decide.
      CornerPoints(*db_, surfaces.Surface(s), corners);
      TVector3 normal;
      if (!surfaces.GetNormal(s, normal) || corners.empty()) continue;
      TVector3 d;
      VecFromTo(corners[0], p, d);
      if (std::fabs(VecDot(d, normal)) > tol * std::max(1.0, VecLength(normal))) continue;
      for (size_t k = 0; k < corners.size(); ++k)
        if (SegmentDistance(p, corners[k], corners[(k + 1) % corners.size()]) <= tol) return s;
    }
  }
  return 0;
}

void TDBTeherObj::PointLoadToElement(TTeherRec& r) const {
  const TDBFeluletObj& surfaces = db_->Surfaces();
  if (r.Entity < 1 || r.Entity > surfaces.Count()) return;
  TLocalSystem m;
  surfaces.GetLocalSystem(r.Entity, m);
  const TVector3 point = LoadPoint(r, 33);
  const uint8_t mode = LoadByte(r, 61);
  if (mode == 0) {
    SetVector(r, 9, ToLocal(m, Vector(r, 9)));
    SetVector(r, 21, ToLocal(m, Vector(r, 21)));
  } else if (mode == 2) {
    TVector3 d = ZeroVector;
    TReferenceRec ref;
    if (db_->References().GetReference(LoadInt(r, 57), ref)) {
      if (ref.Kind == 0) VecFromTo(point, ref.P1, d);
      else d = ref.P2;
      const double len = VecLength(d);
      if (len > 0) VecScale(d, d, 1 / len);
    }
    TVector3 f, mo;
    VecScale(d, f, LoadSingle(r, 9));
    VecScale(d, mo, LoadSingle(r, 21));
    SetVector(r, 9, ToLocal(m, f));
    SetVector(r, 21, ToLocal(m, mo));
  }
  SetLoadByte(r, 61, 1);
  const int32_t first = surfaces.Surface(r.Entity).Corners[0];
  const TVector3 origin = first >= 1 && first <= db_->Nodes().Count() ? db_->Nodes().Coord(first) : ZeroVector;
  TVector3 rel;
  VecFromTo(origin, point, rel);
  SetLoadPoint(r, 33, ToLocal(m, rel));
}

void TDBTeherObj::AppendPiecePointLoads(const TTeherRec& piece, int32_t element, const TVector3& P, const TVector3& Q,
                                        const float (&start)[4], const float (&end)[4], TSwapFile& store) const {
  const TDBFeluletObj& surfaces = db_->Surfaces();
  if (element < 1 || element > surfaces.Count()) return;
  TLocalSystem m;
  surfaces.GetLocalSystem(element, m);
  TVector3 normal;
  surfaces.GetNormal(element, normal);
  TVector3 along;
  VecFromTo(P, Q, along);
  const double length = VecLength(along);
  if (length <= 0) return;
  TVector3 plane;
  VecAdd(P, normal, plane);
  TMatrix3 frame;
  FrameFromPoints(P, Q, plane, frame);
  const TLocalFrame own = FrameOfMatrix(frame);
  const uint8_t mode = LoadByte(piece, 41);
  const double cuts[4] = {0, 0.25, 0.75, 1};
  for (int s = 0; s < 3; ++s) {
    const double t0 = cuts[s], t1 = cuts[s + 1], len = (t1 - t0) * length;
    for (int c = 0; c < 4; ++c) {
      const double a = start[c] + (end[c] - start[c]) * t0, b = start[c] + (end[c] - start[c]) * t1;
      if (a == 0 && b == 0) continue;
      const double resultant = len * (a + b) / 2;
      // The centroid of the trapezoid along the stretch.
      const double at = std::fabs(a + b) > 0 ? len * (a + 2 * b) / (3 * (a + b)) : len / 2;
      TVector3 point;
      VecScaleAdd(along, P, point, t0 + at / length);
      TVector3 v;
      if (c == 3) VecScale(own[0], v, resultant);
      else if (mode == 1) VecScale(own[size_t(c)], v, resultant);
      else VecScale(kAxes[c], v, resultant * (mode == 2 ? SineToDirection(kAxes[c], P, Q) : 1.0));
      TTeherRec r{};
      r.Case = piece.Case;
      r.Entity = element;
      r.Kind = 33;
      SetVector(r, c == 3 ? 21 : 9, ToLocal(m, v));
      SetLoadPoint(r, 33, point);
      SetLoadByte(r, 61, 1);
      SetLoadInt(r, 62, LoadInt(piece, 42));
      SetLoadInt(r, 66, LoadInt(piece, 46));
      store.Append(&r);
    }
  }
}

void TDBTeherObj::CutDomainLineLoad(const TTeherRec& r, TSwapFile& store) const {
  TDBRegioObj& domains = db_->Domains();
  const TDBFeluletObj& surfaces = db_->Surfaces();
  if (r.Entity < 1 || r.Entity > domains.Count() || r.Entity > domains.GetSurfaceChain().Count()) return;
  const TVector3 P = LoadPoint(r, 50), Q = LoadPoint(r, 74);
  float start[4], end[4];
  for (int c = 0; c < 4; ++c) start[c] = LoadSingle(r, 9 + 8 * c), end[c] = LoadSingle(r, 13 + 8 * c);
  TChainFile& chain = domains.GetSurfaceChain();
  std::vector<int32_t> members;
  chain.First(r.Entity);
  for (int32_t s = 0; chain.NextPayload(&s) != 0;) members.push_back(s);
  std::vector<TVector3> corners;
  for (int32_t s : members) {
    if (s < 1 || s > surfaces.Count()) continue;
    TLocalSystem m;
    surfaces.GetLocalSystem(s, m);
    CornerPoints(*db_, surfaces.Surface(s), corners);
    if (corners.size() < 3) continue;
    // In the element's plane: the segment clipped by the convex outline.
    auto plane = [&](const TVector3& g) {
      TVector3 d;
      VecFromTo(corners[0], g, d);
      return TVector2{VecDot(m[0], d), VecDot(m[1], d)};
    };
    std::vector<TVector2> poly;
    for (const TVector3& c : corners) poly.push_back(plane(c));
    double area = 0;
    for (size_t k = 0; k < poly.size(); ++k) area += Vec2Cross(poly[k], poly[(k + 1) % poly.size()]);
    const double orient = area >= 0 ? 1 : -1;
    const TVector2 p = plane(P), q = plane(Q);
    TVector2 dir;
    Vec2FromTo(p, q, dir);
    double t0 = 0, t1 = 1;
    const double tol = std::max(db_->ModelTolerance(), 1e-9);
    bool outside = false;
    for (size_t k = 0; k < poly.size() && !outside; ++k) {
      TVector2 e, w;
      Vec2FromTo(poly[k], poly[(k + 1) % poly.size()], e);
      Vec2FromTo(poly[k], p, w);
      const double el = Vec2Length(e);
      if (el <= 0) continue;
      // Inside is on the left of a counter-clockwise edge; a segment along
      // the edge counts as inside, cuts are exact.
      const double num = orient * Vec2Cross(e, w) / el;
      const double den = orient * Vec2Cross(e, dir) / el;
      if (std::fabs(den) <= 1e-12 * std::max(1.0, Vec2Length(dir))) {
        if (num < -tol) outside = true;
        continue;
      }
      const double t = -num / den;
      if (den > 0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
      if (t0 > t1) outside = true;
    }
    if (outside || (t1 - t0) * PointDistance(P, Q) <= tol) continue;
    TVector3 a, b, along;
    VecFromTo(P, Q, along);
    VecScaleAdd(along, P, a, t0);
    VecScaleAdd(along, P, b, t1);
    float s0[4], s1[4];
    for (int c = 0; c < 4; ++c) {
      s0[c] = float(start[c] + (end[c] - start[c]) * t0);
      s1[c] = float(start[c] + (end[c] - start[c]) * t1);
    }
    AppendPiecePointLoads(r, s, a, b, s0, s1, store);
  }
}

void TDBTeherObj::DistributeSurfaceLoads(TSwapFile& store) const {
  const int64_t n = store.Count();
  TTeherRec r;
  for (int64_t i = 1; i <= n; ++i) {
    if (!store.Get(i, &r)) continue;
    switch (r.Kind) {
      case 31: {
        const int32_t element = ElementAtPoint(r.Entity, LoadPoint(r, 33));
        if (element == 0) break;  // outside every element: left as it is
        r.Kind = 33;
        r.Entity = element;
        SetLoadInt(r, 62, -1);
        PointLoadToElement(r);
        store.Put(i, &r);
        break;
      }
      case 33:
        SetLoadInt(r, 62, -1);
        PointLoadToElement(r);
        store.Put(i, &r);
        break;
      case 34: {
        SetLoadInt(r, 42, -1);
        store.Put(i, &r);
        float start[4], end[4];
        for (int c = 0; c < 4; ++c) start[c] = LoadSingle(r, 9 + 8 * c), end[c] = LoadSingle(r, 13 + 8 * c);
        AppendPiecePointLoads(r, r.Entity, LoadPoint(r, 50), LoadPoint(r, 74), start, end, store);
        break;
      }
      case 32: CutDomainLineLoad(r, store); break;
      default: break;
    }
  }
  // A piece on an edge that two elements share came twice: the later one stays.
  const int64_t m = store.Count();
  std::vector<TTeherRec> added(size_t(m - n));
  for (int64_t j = n + 1; j <= m; ++j) store.Get(j, &added[size_t(j - n - 1)]);
  std::vector<uint8_t> gone(added.size(), 0);
  for (size_t a = 0; a < added.size(); ++a) {
    const TTeherRec& x = added[a];
    const TVector3 px = LoadPoint(x, 33);
    for (size_t b = a + 1; b < added.size() && !gone[a]; ++b) {
      const TTeherRec& y = added[b];
      if (y.Kind != 33 || LoadInt(x, 62) == -1 || LoadInt(x, 62) != LoadInt(y, 62) || LoadInt(x, 66) != LoadInt(y, 66))
        continue;
      const TVector3 py = LoadPoint(y, 33);
      if (std::fabs(px.x - py.x) > 1e-10 || std::fabs(px.y - py.y) > 1e-10 || std::fabs(px.z - py.z) > 1e-10) continue;
      bool same = true;
      for (int k = 0; k < 6 && same; ++k) same = std::fabs(LoadSingle(x, 9 + 4 * k) - LoadSingle(y, 9 + 4 * k)) <= 1e-4;
      if (same) gone[a] = 1;
    }
  }
  for (size_t a = 0; a < added.size(); ++a)
    if (!gone[a]) PointLoadToElement(added[a]);
  store.TruncateAt(n + 1);
  for (size_t a = 0; a < added.size(); ++a)
    if (!gone[a]) store.Append(&added[a]);
}
