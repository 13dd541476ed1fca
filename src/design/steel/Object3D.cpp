#include "design/steel/Object3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/geometry/PolygonGeom.h"
#include "foundation/geometry/Triangulation.h"

namespace joint {

namespace {

constexpr double kParallelLimit = 1e-12;

double Dot3(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TVector3 MatTimes(const TMatrix3& m, const TVector3& v) {
  TVector3 r;
  MatVecMul(m, v, r);
  return r;
}

void BoxOver(const TVector3A& pts, size_t n, TVector3& lo, TVector3& hi, bool& any) {
  for (size_t i = 0; i < n && i < pts.size(); ++i) {
    const TVector3& p = pts[i];
    if (!any) {
      lo = hi = p;
      any = true;
      continue;
    }
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
}

TVector2A RectProfile(const std::array<double, 4>& r) {
  return {{r[0], r[1]}, {r[0] + r[2], r[1]}, {r[0] + r[2], r[1] + r[3]}, {r[0], r[1] + r[3]}};
}

}  // namespace

// ---- creation ------------------------------------------------------------------------

void TObject3D::Reset() {
  *this = TObject3D();
}

void TObject3D::CreatePrism(int32_t key, int32_t user1, int32_t user2, bool buildNow,
                            const TPlacement3D& placement, const TVector2A& top, const TVector2A& bottom) {
  Reset();
  Key = key, User1 = user1, User2 = user2;
  if (top.size() != bottom.size()) {
    Status = o3ProfileCounts;
    return;
  }
  TopProfile = top;
  BottomProfile = bottom;
  PointCount = int32_t(top.size());
  EdgeFlags.assign(top.size(), true);
  Placement = placement;
  if (PointCount > 0 && buildNow) Build();
}

void TObject3D::CreateCylinder(int32_t key, int32_t user1, int32_t user2, const TPlacement3D& placement,
                               int32_t sides, double radius, double centreY, double centreZ, bool sideEdges) {
  TVector2A ring;
  for (int32_t i = 0; i < sides; ++i) {
    const double a = i * 2 * std::numbers::pi / sides;
    ring.push_back({centreY + radius * std::cos(a), centreZ + radius * std::sin(a)});
  }
  CreatePrism(key, user1, user2, false, placement, ring, ring);
  SegmentCount = sides;
  DrawSideEdges = sideEdges;
  if (PointCount > 0) Build();
}

void TObject3D::CreateISection(int32_t key, int32_t user1, int32_t user2, const TPlacement3D& placement,
                               double l2, double w2, double r2, double l1, double w1, double r1, double t2,
                               double hw, double t1) {
  // The flanges move sideways so that the two web centres line up.
  const double u = l1 + w1 / 2, v = l2 + w2 / 2;
  const double a = u > v ? u - v : 0.0;
  const double b = u > v ? 0.0 : v - u;
  const TVector2A outline = {
      {b, 0},
      {b + l1 + w1 + r1, 0},
      {b + l1 + w1 + r1, t1},
      {b + l1 + w1, t1},
      {a + l2 + w2, t1 + hw},
      {a + l2 + w2 + r2, t1 + hw},
      {a + l2 + w2 + r2, t1 + hw + t2},
      {a, t1 + hw + t2},
      {a, t1 + hw},
      {a + l2, t1 + hw},
      {b + l1, t1},
      {b, t1},
  };
  CreatePrism(key, user1, user2, true, placement, outline, outline);
}

void TObject3D::CreateBox(int32_t key, int32_t user1, int32_t user2, const TPlacement3D& placement, double y0,
                          double z0, double width, double height) {
  const TVector2A r = RectProfile({y0, z0, width, height});
  CreatePrism(key, user1, user2, true, placement, r, r);
}

void TObject3D::CreateFrustum(int32_t key, int32_t user1, int32_t user2, const TPlacement3D& placement,
                              const std::array<double, 4>& bottom, const std::array<double, 4>& top) {
  CreatePrism(key, user1, user2, true, placement, RectProfile(top), RectProfile(bottom));
}

void TObject3D::CreateFace(int32_t key, int32_t user1, int32_t user2, const TPlacement3D& placement,
                           const TVector3A& points) {
  Reset();
  Key = key, User1 = user1, User2 = user2;
  SingleFace = Face3D = true;
  GivenPoints = points;
  PointCount = int32_t(points.size());
  EdgeFlags.assign(points.size(), true);
  Placement = placement;
  Placement.Origin = ZeroVector;
  Placement.Rotation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Placement.StartNormal = Placement.EndNormal = ZeroVector;
  Placement.Length = 0;
  if (points.empty()) {
    Status = o3EmptyFace;
    return;
  }
  Build();
}

void TObject3D::CreateSegments(int32_t key, int32_t user1, int32_t user2, const TVector3A& points) {
  Reset();
  Key = key, User1 = user1, User2 = user2;
  IsSegments = true;
  GivenPoints = points;
  Build();
}

void TObject3D::CreateSegment(int32_t key, int32_t user1, int32_t user2, const TVector3& a, const TVector3& b) {
  CreateSegments(key, user1, user2, {a, b});
}

// ---- build -----------------------------------------------------------------------------

void TObject3D::ViewTransform(TVector3& p) const {
  TVector3 q{p.x - ViewCentre.x, p.y - ViewCentre.y, p.z - ViewCentre.z};
  q = MatTimes(ViewRotation, q);
  p = {q.x + ViewCentre.x + ShiftVector.x, q.y + ViewCentre.y + ShiftVector.y,
       q.z + ViewCentre.z + ShiftVector.z};
}

void TObject3D::FinishBuild() {
  const size_t n = size_t(PointCount);
  BottomPoints.push_back(BottomPoints[0]);
  TopPoints.push_back(TopPoints[0]);
  NeedsRebuild = false;
  BottomConvex = IsPolygonConvex3D(BottomPoints, PointCount);
  TopConvex = IsPolygonConvex3D(TopPoints, PointCount);
  BottomTriangles.clear();
  TopTriangles.clear();
  if (!BottomConvex) TriangulatePolygon(BottomPoints, {}, BottomTriangles);
  if (!TopConvex) TriangulatePolygon(TopPoints, {}, TopTriangles);
  bool any = false;
  BoxOver(BottomPoints, n, MinCorner, MaxCorner, any);
  if (!SingleFace) BoxOver(TopPoints, n, MinCorner, MaxCorner, any);
  BoxCentre = {(MinCorner.x + MaxCorner.x) / 2, (MinCorner.y + MaxCorner.y) / 2, (MinCorner.z + MaxCorner.z) / 2};
}

void TObject3D::Build() {
  if (IsSegments) {
    TopPoints = GivenPoints;
    for (TVector3& p : TopPoints) ViewTransform(p);
    bool any = false;
    BoxOver(TopPoints, TopPoints.size(), MinCorner, MaxCorner, any);
    BoxCentre = {(MinCorner.x + MaxCorner.x) / 2, (MinCorner.y + MaxCorner.y) / 2,
                 (MinCorner.z + MaxCorner.z) / 2};
    return;
  }
  if (Status != o3Built || PointCount <= 0) return;
  if (Face3D) {
    BottomPoints = GivenPoints;
    for (TVector3& p : BottomPoints) ViewTransform(p);
    TopPoints = BottomPoints;
    FinishBuild();
    return;
  }
  const size_t n = size_t(PointCount);
  BottomPoints.assign(n, ZeroVector);
  TopPoints.assign(n, ZeroVector);
  const TVector3& n1 = Placement.StartNormal;
  const TVector3& n2 = Placement.EndNormal;
  const double len = Placement.Length;
  for (size_t i = 0; i < n; ++i) {
    const TVector3 a{0, BottomProfile[i].x, BottomProfile[i].y};
    const TVector3 dir{len, TopProfile[i].x - a.y, TopProfile[i].y - a.z};
    const double d1 = Dot3(n1, dir), d2 = Dot3(n2, dir);
    if (std::abs(d1) < kParallelLimit) {
      Status = o3EdgeOnStart;
      return;
    }
    if (std::abs(d2) < kParallelLimit) {
      Status = o3EdgeOnEnd;
      return;
    }
    const double s1 = -Dot3(n1, a) / d1;
    const double s2 = Dot3(n2, TVector3{len - a.x, -a.y, -a.z}) / d2;
    TVector3 bottom{a.x + s1 * dir.x, a.y + s1 * dir.y, a.z + s1 * dir.z};
    TVector3 top{a.x + s2 * dir.x, a.y + s2 * dir.y, a.z + s2 * dir.z};
    for (TVector3* p : {&bottom, &top}) {
      TVector3 q = MatTimes(Placement.Rotation, *p);
      *p = {q.x + Placement.Origin.x, q.y + Placement.Origin.y, q.z + Placement.Origin.z};
      ViewTransform(*p);
    }
    BottomPoints[i] = bottom;
    TopPoints[i] = top;
  }
  FinishBuild();
}

void TObject3D::Shift(const TVector3& v) {
  ShiftVector = {ShiftVector.x + v.x, ShiftVector.y + v.y, ShiftVector.z + v.z};
  Build();
}

void TObject3D::SetViewRotation(double cx, double cy, double cz, const TMatrix3& m) {
  ViewCentre = {cx, cy, cz};
  ViewRotation = m;
  Build();
}

// ---- drawing ---------------------------------------------------------------------------

void TObject3D::Draw(TSolidCanvas& device, int32_t mode, bool facesOff) {
  if (!Visible) return;
  if (NeedsRebuild) Build();
  const bool edges = mode == kDrawEdges || mode == kDrawEdges2;
  if (IsSegments) {
    if (edges)
      for (size_t i = 0; i + 1 < TopPoints.size(); i += 2) device.Line3D(TopPoints[i], TopPoints[i + 1]);
    return;
  }
  if (Status != o3Built || PointCount <= 0 || BottomPoints.size() != size_t(PointCount) + 1) return;
  const bool flat = SingleFace || Face3D;
  auto face = [&](const TVector3A& pts, bool convex, const TTriangList& tris) {
    if (convex) {
      device.Polygon3D(PointCount + 1, pts.data());
      return;
    }
    for (const TTriangle& t : tris) device.Polygon3D(3, t.p);
  };
  if (mode == kDrawFaces && !facesOff) {
    face(BottomPoints, BottomConvex, BottomTriangles);
    if (!flat) {
      face(TopPoints, TopConvex, TopTriangles);
      for (size_t i = 0; i < size_t(PointCount); ++i) {
        const TVector3 quad[4] = {BottomPoints[i], TopPoints[i], TopPoints[i + 1], BottomPoints[i + 1]};
        device.Polygon3D(4, quad);
      }
    }
  }
  if (edges && DrawEdges) {
    if (DrawBottomOutline) device.Polyline3D(PointCount + 1, BottomPoints.data());
    if (!flat) {
      if (DrawTopOutline) device.Polyline3D(PointCount + 1, TopPoints.data());
      if (DrawSideEdges)
        for (size_t i = 0; i < size_t(PointCount); ++i)
          if (EdgeFlags[i]) device.Line3D(BottomPoints[i], TopPoints[i]);
    }
  }
}

// ---- list ------------------------------------------------------------------------------

void TObject3DList::Create(int32_t growthStep, TVisibilityCallback callback) {
  GrowthStep = std::max(growthStep, 1);
  Visibility = std::move(callback);
  Items.clear();
  Count = 0;
  Capacity = GrowthStep;
}

TObject3D& TObject3DList::Grow() {
  if (Count >= Capacity) Capacity += GrowthStep;
  Items.push_back(std::make_unique<TObject3D>());
  ++Count;
  return *Items.back();
}

int32_t TObject3DList::AddCylinder(int32_t key, const TPlacement3D& placement, int32_t sides, double radius,
                                   double centreY, double centreZ, bool sideEdges) {
  Grow().CreateCylinder(key, 0, 0, placement, sides, radius, centreY, centreZ, sideEdges);
  return Count - 1;
}

int32_t TObject3DList::AddISection(int32_t key, const TPlacement3D& placement, double l2, double w2, double r2,
                                   double l1, double w1, double r1, double t2, double hw, double t1) {
  Grow().CreateISection(key, 0, 0, placement, l2, w2, r2, l1, w1, r1, t2, hw, t1);
  return Count - 1;
}

int32_t TObject3DList::AddSegment(int32_t key, const TVector3& a, const TVector3& b) {
  Grow().CreateSegment(key, 0, 0, a, b);
  return Count - 1;
}

int32_t TObject3DList::AddSegments(int32_t key, const TVector3A& points) {
  Grow().CreateSegments(key, 0, 0, points);
  return Count - 1;
}

int32_t TObject3DList::AddFace(int32_t key, const TPlacement3D& placement, const TVector3A& points) {
  Grow().CreateFace(key, 0, 0, placement, points);
  return Count - 1;
}

int32_t TObject3DList::AddBox(int32_t key, const TPlacement3D& placement, double y0, double z0, double width,
                              double height) {
  Grow().CreateBox(key, 0, 0, placement, y0, z0, width, height);
  return Count - 1;
}

int32_t TObject3DList::AddFrustum(int32_t key, const TPlacement3D& placement, const std::array<double, 4>& bottom,
                                  const std::array<double, 4>& top) {
  Grow().CreateFrustum(key, 0, 0, placement, bottom, top);
  return Count - 1;
}

void TObject3DList::Clear() {
  while (!Items.empty()) Items.pop_back();  // last to first
  Count = 0;
}

void TObject3DList::Reset() {
  Clear();
  Items.shrink_to_fit();
  Capacity = 0;
}

void TObject3DList::Draw(TSolidCanvas& device, int32_t mode, bool facesOff) {
  for (int32_t i = 0; i < Count; ++i) {
    TObject3D& s = *Items[size_t(i)];
    bool show = true;
    if (Visibility) Visibility(s.Key, show);
    if (show) s.Draw(device, mode, facesOff);
  }
}

void TObject3DList::ShiftAll(const TVector3& v) {
  for (auto& s : Items) s->Shift(v);
}

// A solid whose build failed has no box: counting its zero corners would
// pull the view's fit towards the origin.
TVector3 TObject3DList::MinCorner() const {
  bool any = false;
  TVector3 r = ZeroVector;
  for (const auto& s : Items) {
    if (s->Status != o3Built) continue;
    r = !any ? s->MinCorner
             : TVector3{std::min(r.x, s->MinCorner.x), std::min(r.y, s->MinCorner.y), std::min(r.z, s->MinCorner.z)};
    any = true;
  }
  return r;
}

TVector3 TObject3DList::MaxCorner() const {
  bool any = false;
  TVector3 r = ZeroVector;
  for (const auto& s : Items) {
    if (s->Status != o3Built) continue;
    r = !any ? s->MaxCorner
             : TVector3{std::max(r.x, s->MaxCorner.x), std::max(r.y, s->MaxCorner.y), std::max(r.z, s->MaxCorner.z)};
    any = true;
  }
  return r;
}

TVector3 TObject3DList::Centre() const {
  const TVector3 a = MinCorner(), b = MaxCorner();
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

void TObject3DList::SetVisibleByKey(int32_t key, bool visible) {
  for (auto& s : Items)
    if (s->Key == key) s->Visible = visible;
}

}  // namespace joint
