// Geometry of architectural objects: vertices in model coordinates,
// thickness and extents in the polygons' local systems, section shapes and
// names.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/arch/ArchModell.h"

// Answers shape questions about an object from the flat polygon, vertex and opening stores. The
// size queries get their polygon through GetPolygon, which checks both numbers, and test its
// vertex run before they index the store. Thickness is measured between the two halves of a vertex
// run, section size from the extents in local X and Y, and the object's kind picks which of the
// two is used. A bad object number gives zeros or an empty list.
TVector3 ArchVertexToWorld(const TArchPolygonRec& p, const TArchVertexRec& v) {
  // Copied out: the records are packed.
  double m[9], o[3];
  std::memcpy(m, p.Matrix, sizeof m);
  std::memcpy(o, p.Origin, sizeof o);
  const double x = v.X, y = v.Y, z = v.Z;
  // The matrix holds the local axes one after another: X in m[0..2], Y in m[3..5], Z in m[6..8].
  // With X axis (0, 1, 0) and origin (5, 5, 0), local (2, 0, 0) becomes (5, 7, 0).
  return {x * m[0] + y * m[3] + z * m[6] + o[0], x * m[1] + y * m[4] + z * m[7] + o[1],
          x * m[2] + y * m[5] + z * m[8] + o[2]};
}

int32_t TArchModell::GetPolygonCount(int32_t object) const {
  return object >= 1 && object <= GetObjectCount() ? objects_[size_t(object - 1)].PolygonCount : 0;
}

// The record is zeroed first, so callers that ignore the result, such as GetSectionShape, read a
// polygon without vertices on failure.
bool TArchModell::GetPolygon(int32_t object, int32_t polygon, TArchPolygonRec& r) const {
  r = TArchPolygonRec{};
  if (polygon < 1 || polygon > GetPolygonCount(object)) return false;
  // Both numbers count from 1: with FirstPolygon 5, polygon 3 is at index 6.
  const size_t k = size_t(objects_[size_t(object - 1)].FirstPolygon - 1 + polygon - 1);
  if (k >= polygons_.size()) return false;
  r = polygons_[k];
  return true;
}

void TArchModell::GetPolygonVertices(int32_t object, int32_t polygon, TVector3A& points) const {
  points.clear();
  TArchPolygonRec p;
  // A run that does not fit gives an empty list, not a shortened one: FirstVertex 9 with 4
  // vertices needs a store of at least 12.
  if (!GetPolygon(object, polygon, p) || p.VertexCount <= 0 || p.FirstVertex < 1 ||
      size_t(p.FirstVertex - 1 + p.VertexCount) > vertices_.size())
    return;
  points.reserve(size_t(p.VertexCount));
  for (int32_t k = 0; k < p.VertexCount; ++k) {
    const TArchVertexRec& v = vertices_[size_t(p.FirstVertex - 1 + k)];
    points.push_back({v.X, v.Y, v.Z});
  }
}

void TArchModell::GetPolygonWorldVertices(int32_t object, int32_t polygon, TVector3A& points) const {
  points.clear();
  TArchPolygonRec p;
  if (!GetPolygon(object, polygon, p) || p.VertexCount <= 0 || p.FirstVertex < 1 ||
      size_t(p.FirstVertex - 1 + p.VertexCount) > vertices_.size())
    return;
  points.reserve(size_t(p.VertexCount));
  for (int32_t k = 0; k < p.VertexCount; ++k) points.push_back(ArchVertexToWorld(p, vertices_[size_t(p.FirstVertex - 1 + k)]));
}

// Polygon 0 takes in the whole object, another number only that polygon. Openings are measured
// along with the outline they belong to.
void TArchModell::GetThicknessRange(int32_t object, double& minimum, int32_t polygon, double& maximum) const {
  minimum = maximum = 0;
  const int32_t count = GetPolygonCount(object);
  for (int32_t q = 1; q <= count; ++q) {
    if (polygon != 0 && q != polygon) continue;
    TArchPolygonRec p;
    if (!GetPolygon(object, q, p) || p.VertexCount <= 1 || p.FirstVertex < 1 ||
        size_t(p.FirstVertex - 1 + p.VertexCount) > vertices_.size())
      continue;
    // The run is two rings of equal length, so vertex i faces vertex n + i: of 8 vertices, 0 faces
    // 4. An odd last vertex is left out.
    const int32_t n = p.VertexCount / 2;
    const TArchVertexRec* v = &vertices_[size_t(p.FirstVertex - 1)];
    if (q == 1) minimum = maximum = std::fabs(v[0].Z - v[n].Z);
    auto widen = [&](const TArchVertexRec* ring, int32_t m) {
      for (int32_t i = 0; i < m; ++i) {
        const double d = std::fabs(ring[i].Z - ring[m + i].Z);
        minimum = std::min(minimum, d);
        maximum = std::max(maximum, d);
      }
    };
    widen(v, n);
    for (int32_t h = 0; h < p.OpeningCount; ++h) {
      const size_t k = size_t(p.FirstOpening - 1 + h);
      // The openings lie one after another, so once one is past the store the later ones are too.
      if (p.FirstOpening < 1 || k >= openings_.size()) break;
      const TArchOpeningRec& op = openings_[k];
      if (op.VertexCount <= 1 || op.FirstVertex < 1 || size_t(op.FirstVertex - 1 + op.VertexCount) > openingVertices_.size())
        continue;
      widen(&openingVertices_[size_t(op.FirstVertex - 1)], op.VertexCount / 2);
    }
  }
}

// Kinds 1 to 3 are measured between their two faces, kinds 4 to 6 by the smaller side of the
// section; other kinds give 0.
double TArchModell::GetObjectMinThickness(int32_t object) const {
  const uint16_t kind = GetObjectType(object);
  double a = 0, b = 0;
  if (kind >= 1 && kind <= 3) GetThicknessRange(object, a, 0, b);
  else if (kind >= 4 && kind <= 6) GetSectionSizeSorted(object, a, b);
  return a;
}

double TArchModell::GetObjectMaxThickness(int32_t object) const {
  const uint16_t kind = GetObjectType(object);
  double a = 0, b = 0;
  if (kind >= 1 && kind <= 3) GetThicknessRange(object, a, 0, b);
  else if (kind >= 4 && kind <= 6) GetSectionSizeSorted(object, a, b);
  return b;
}

// Unlike GetObjectMaxThickness this gives 0 for kinds 4 to 6 instead of a section side.
double TArchModell::GetSurfaceThickness(int32_t object) const {
  const uint16_t kind = GetObjectType(object);
  double a = 0, b = 0;
  if (kind >= 1 && kind <= 3) GetThicknessRange(object, a, 0, b);
  return b;
}

// Coordinates of the polygons are merged as stored, without applying Origin or Matrix.
void TArchModell::GetLocalExtents(int32_t object, double& width, double& depth) const {
  width = depth = 0;
  bool started = false;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  const int32_t count = GetPolygonCount(object);
  for (int32_t q = 1; q <= count; ++q) {
    TArchPolygonRec p;
    if (!GetPolygon(object, q, p) || p.VertexCount <= 1 || p.FirstVertex < 1 ||
        size_t(p.FirstVertex - 1 + p.VertexCount) > vertices_.size())
      continue;
    const TArchVertexRec* v = &vertices_[size_t(p.FirstVertex - 1)];
    // The box starts at a real vertex; starting from 0 would stretch it to the local origin.
    if (!started) {
      x0 = x1 = v[0].X;
      y0 = y1 = v[0].Y;
      started = true;
    }
    for (int32_t i = 0; i < 2 * (p.VertexCount / 2); ++i) {
      // Copies: the vertex records are packed.
      const double x = v[i].X, y = v[i].Y;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  width = x1 - x0;
  depth = y1 - y0;
}

double TArchModell::GetLocalWidth(int32_t object) const {
  double w, d;
  GetLocalExtents(object, w, d);
  return w;
}

double TArchModell::GetLocalDepth(int32_t object) const {
  double w, d;
  GetLocalExtents(object, w, d);
  return d;
}

void TArchModell::GetSectionSizeSorted(int32_t object, double& smaller, double& larger) const {
  double w, d;
  GetLocalExtents(object, w, d);
  smaller = std::min(w, d);
  larger = std::max(w, d);
}

// Circular needs sides within one percent of the depth and more than 20 vertices, counting both
// rings. Sides 0.302 and 0.300 with 24 vertices pass, since 0.002 is below 0.003; a square with 8
// vertices stays rectangular.
int32_t TArchModell::GetSectionShape(int32_t object) const {
  const uint16_t kind = GetObjectType(object);
  if (kind == akColumn || kind == 6) {
    double w, d;
    GetLocalExtents(object, w, d);
    TArchPolygonRec p;
    GetPolygon(object, 1, p);
    if (std::fabs(w - d) <= 0.01 * d && p.VertexCount > 20) return kArchShapeCircular;
  }
  return kArchShapeRectangular;
}

// Width 0.3 and depth 0.45 with factor 100 give "ACH_30x45"; a circular section of that width
// gives "ACH_30".
std::string TArchModell::SectionName(bool circular, double width, double depth, double unitFactor) {
  // nearbyint rounds halves to even in the default rounding mode.
  const long w = std::lround(std::nearbyint(width * unitFactor));
  const long d = std::lround(std::nearbyint(depth * unitFactor));
  std::string name = "ACH_" + std::to_string(w);
  if (!circular) name += "x" + std::to_string(d);
  return name;
}

// An object without a valid fill has one layer as thick as the object, so that thickness comes
// back.
double TArchModell::GetThickestLayer(int32_t object) const {
  TArchRetegV layers;
  GetObjectLayers(object, layers);
  double thickest = 0;
  for (const TArchReteg& l : layers) thickest = std::max(thickest, double(l.Thickness));
  return thickest;
}

double TArchModell::GetObjectSize(int32_t object) const {
  switch (GetObjectType(object)) {
    case akWall: return GetWallHeight(object, 0);
    case akSlab: return GetSurfaceThickness(object);
    case akColumn: return GetMemberLength(object);
    // This is the extent in local Y, which may be the smaller side; GetSectionSizeSorted would
    // lose that distinction.
    case akBeam: return GetLocalDepth(object);
    default: return 0;
  }
}

// A polygon that is not found gives nine zeros, not an identity matrix.
void TArchModell::GetPolygonMatrix(int32_t object, int32_t polygon, double (&matrix)[9]) const {
  TArchPolygonRec p;
  GetPolygon(object, polygon, p);
  std::memcpy(matrix, p.Matrix, sizeof matrix);
}
