// The verdict on a concentrated load on an element from corners read once
// (HoldsPointLoad) is the one the point test of the geometry library and the
// loads' IsValidSurfaceLoad give together, and ContainsPoint agrees with
// that point test, for loads in, on the edges and corners of, just off and
// away from flat and warped quadrilaterals and triangles of every kind, with
// forces and moments near the angles at which an element stops taking them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <vector>

#include "ModelFixture.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/VectorGeom.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

struct TElementShape {
  const char* what;
  std::vector<TVector3> corners;
};

// Warped ones lie off the plane of their first three corners, so that a
// normal from other corners than the one of GetNormal turns the verdicts.
const TElementShape kShapes[] = {
    {"flat square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
    {"warped quadrilateral", {{0, 0, 0}, {2, 0, 0.01}, {2, 1, 0}, {0, 1, 0.01}}},
    {"warped tilted quadrilateral", {{0, 0, 0}, {1, 0, 1}, {1.02, 2, 1.5}, {0, 2, 0.5}}},
    {"tilted flat quadrilateral", {{0, 0, 0}, {1, 0, 1}, {1, 2, 1.5}, {0, 2, 0.5}}},
    {"flat triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
    {"tilted triangle", {{1, 1, 1}, {2, 1, 2}, {1, 3, 1.5}}},
    {"triangle away from the origin", {{10, 10, 5}, {12, 10, 5.5}, {11, 12, 4}}},
};

// Whether element s holds point pt, worked out through the geometry
// library's own functions on corners read one by one.
bool HoldsPointByLibrary(TKorvDataBase& db, int32_t s, const TVector3& pt) {
  const TSurfaceRec& r = db.Surfaces().Surface(s);
  const int n = TDBFeluletObj::CornersOf(r);
  if (n < 3) return false;
  TVector3 p[4];
  for (int k = 0; k < 4; ++k) db.Nodes().GetCoord(r.Corners[k], p[k]);
  if (!IsPointInTrianglePlane(p[0], p[1], p[2], pt)) return false;
  TVector3 u[4];
  for (int k = 0; k < n; ++k) {
    const TVector3 d{p[k].x - pt.x, p[k].y - pt.y, p[k].z - pt.z};
    if (!std::isfinite(d.x * d.x + d.y * d.y + d.z * d.z) || !UnitVecFromTo(pt, p[k], u[k])) return false;
  }
  double sum = 0;
  for (int k = 0; k < n; ++k) sum += ArcCosTol(VecDot(u[k], u[(k + 1) % n]));
  return std::fabs(sum - 2 * std::numbers::pi) <= 1e-5;
}

TVector3 Plus(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Times(double s, const TVector3& a) { return {s * a.x, s * a.y, s * a.z}; }

// Points in, on and around an element of the corners.
std::vector<TVector3> PointsAround(const std::vector<TVector3>& p, const TVector3& normal) {
  const size_t n = p.size();
  TVector3 centre{};
  for (const TVector3& q : p) centre = Plus(centre, Times(1.0 / double(n), q));
  std::vector<TVector3> points{centre};
  for (const double off : {1e-9, 1e-4, 0.005, 0.2}) points.push_back(Plus(centre, Times(off, normal)));
  for (size_t k = 0; k < n; ++k) {
    const TVector3& a = p[k];
    const TVector3& b = p[(k + 1) % n];
    points.push_back(a);                                      // a corner
    points.push_back(Plus(Times(0.5, a), Times(0.5, b)));     // an edge's middle
    points.push_back(Plus(Times(0.999, a), Times(0.001, centre)));  // just inside a corner
    for (const double t : {1e-7, 1e-3, 0.1}) {
      const TVector3 mid = Plus(Times(0.5, a), Times(0.5, b));
      points.push_back(Plus(mid, Times(t, Plus(mid, Times(-1, centre)))));   // just outside an edge
      points.push_back(Plus(mid, Times(-t, Plus(mid, Times(-1, centre)))));  // just inside it
    }
    points.push_back(Plus(a, Times(3, Plus(a, Times(-1, centre)))));  // far off
  }
  return points;
}

struct TAction {
  TVector3 force, moment;
  uint8_t mode;
  int32_t reference;
};

// Forces and moments along, across and near the angles of the element's
// normal n and in-plane directions t at which the rules change: a sine or
// cosine of 1e-6, a cosine of 0.01.
std::vector<TAction> ActionsFor(const TVector3& n, const TVector3 (&plane)[2]) {
  std::vector<TAction> actions;
  const TVector3 none{};
  for (const TVector3& t : plane) {
    for (const double tilt : {0.0, 0.5e-6, 2e-6, 0.008, 0.012, 0.5}) {
      const TVector3 nearNormal = Plus(n, Times(tilt, t)), nearPlane = Plus(t, Times(tilt, n));
      for (const uint8_t mode : {uint8_t(0), uint8_t(1)}) {
        actions.push_back({nearNormal, none, mode, 0});
        actions.push_back({nearPlane, none, mode, 0});
        actions.push_back({none, nearNormal, mode, 0});
        actions.push_back({none, nearPlane, mode, 0});
        actions.push_back({nearPlane, nearNormal, mode, 0});
      }
      actions.push_back({{1, 0, 0}, nearPlane, 2, 1});
      actions.push_back({{1, 0, 0}, nearNormal, 2, 1});
    }
  }
  actions.push_back({none, none, 0, 0});
  actions.push_back({{1, 0, 0}, none, 2, 2});
  actions.push_back({{1, 0, 0}, {0, 0, 1}, 2, 0});
  return actions;
}

TEST(PointLoadVerdictTest, CornersReadOnceGiveTheVerdictOfThePointAndTheRulesApart) {
  TKorvDataBase db;
  db.Create();
  fixture::AddLoadCases(db, 1);
  // Reference 1 a direction, 2 a point.
  TReferenceRec direction{}, point{};
  direction.Kind = 1;
  direction.P2 = {0.3, 0.4, 0.8};
  point.Kind = 0;
  point.P1 = {5, -3, 2};
  db.References().AddReference(direction);
  db.References().AddReference(point);
  TDBFeluletObj& surfaces = db.Surfaces();
  for (const uint8_t kind : {ekPlain, ekPlaneStress, ekPlaneStrain, ekPlate, ekShell})
    for (const TElementShape& shape : kShapes) {
      std::vector<int32_t> corners;
      for (const TVector3& p : shape.corners) corners.push_back(int32_t(db.Nodes().AddNode(p, 0, true, 0)));
      fixture::AddSurface(db, corners, {}, kind, 1, 0.2f);
    }
  int held = 0, inButUnfit = 0, out = 0;
  for (int32_t s = 1; s <= int32_t(surfaces.Count()); ++s) {
    const TElementShape& shape = kShapes[size_t(s - 1) % std::size(kShapes)];
    SCOPED_TRACE(testing::Message() << shape.what << ", kind " << int(surfaces.Surface(s).Kind));
    // In the plane: along the first edge and across it.
    TVector3 n, plane[2];
    surfaces.GetNormal(s, n);
    plane[0] = Plus(shape.corners[1], Times(-1, shape.corners[0]));
    VecNormalize(plane[0]);
    VecCross(n, plane[0], plane[1]);
    for (const TVector3& at : PointsAround(shape.corners, n))
      for (const TAction& a : ActionsFor(n, plane)) {
        TTeherRec r = fixture::MakeLoad(1, s, 33);
        const TVector3 parts[2] = {a.force, a.moment};
        for (int g = 0; g < 2; ++g) {
          SetLoadSingle(r, 9 + 12 * g, float(parts[g].x));
          SetLoadSingle(r, 13 + 12 * g, float(parts[g].y));
          SetLoadSingle(r, 17 + 12 * g, float(parts[g].z));
        }
        SetLoadPoint(r, 33, at);
        SetLoadInt(r, 57, a.reference);
        SetLoadByte(r, 61, a.mode);
        const bool in = HoldsPointByLibrary(db, s, at);
        ASSERT_EQ(surfaces.ContainsPoint(s, at), in) << "at " << at.x << ", " << at.y << ", " << at.z;
        const bool apart = in && db.Loads().IsValidSurfaceLoad(r);
        const bool once = surfaces.HoldsPointLoad(reinterpret_cast<const uint8_t*>(&r));
        ASSERT_EQ(once, apart) << "at " << at.x << ", " << at.y << ", " << at.z << "; mode " << int(a.mode)
                               << ", force " << a.force.x << ", " << a.force.y << ", " << a.force.z
                               << ", moment " << a.moment.x << ", " << a.moment.y << ", " << a.moment.z;
        held += apart;
        inButUnfit += in && !apart;
        out += !in;
      }
  }
  // Every outcome is met many times over.
  EXPECT_GT(held, 1000);
  EXPECT_GT(inButUnfit, 1000);
  EXPECT_GT(out, 1000);
}

// Worked by hand on the unit square of a plate: a force across the plate at
// its centre stays, one in its plane does not, nor one beside the square.
TEST(PointLoadVerdictTest, APlateTakesAForceAcrossItInsideIt) {
  TKorvDataBase db;
  db.Create();
  fixture::AddLoadCases(db, 1);
  std::vector<int32_t> corners;
  for (const TVector3& p : kShapes[0].corners) corners.push_back(int32_t(db.Nodes().AddNode(p, 0, true, 0)));
  fixture::AddSurface(db, corners, {}, ekPlate, 1, 0.2f);
  struct TCase {
    TVector3 at, force;
    bool holds;
  };
  const TCase cases[] = {
      {{0.5, 0.5, 0}, {0, 0, -1}, true},
      {{0.2, 0.9, 0}, {0.3, 0, 2}, true},
      {{0.5, 0.5, 0}, {1, 0, 0}, false},
      {{1.5, 0.5, 0}, {0, 0, -1}, false},
      {{0.5, 0.5, 0.5}, {0, 0, -1}, false},
  };
  for (const TCase& c : cases) {
    TTeherRec r = fixture::MakeLoad(1, 1, 33);
    SetLoadSingle(r, 9, float(c.force.x));
    SetLoadSingle(r, 13, float(c.force.y));
    SetLoadSingle(r, 17, float(c.force.z));
    SetLoadPoint(r, 33, c.at);
    EXPECT_EQ(db.Surfaces().HoldsPointLoad(reinterpret_cast<const uint8_t*>(&r)), c.holds)
        << c.at.x << ", " << c.at.y << ", " << c.at.z;
  }
}

}  // namespace
