#include "foundation/geometry/Triangulation.h"

#include <GL/glu.h>

#include <cmath>
#include <deque>

static_assert(sizeof(TVector3) == 3 * sizeof(GLdouble), "a point must be three packed doubles");

namespace {

// The work lists of one triangulation, handed to the callbacks as the polygon
// data so that nothing is shared between calls.
struct TessWork {
  GLenum type = 0;
  TVector3A run;                // vertices of the current primitive
  TTriangList triangles;        // collected so far
  std::deque<TVector3> combined;  // points made at crossings; a deque keeps their addresses
};

void GLAPIENTRY OnBegin(GLenum type, void* data) {
  auto* w = static_cast<TessWork*>(data);
  w->type = type;
  w->run.clear();
}

void GLAPIENTRY OnVertex(void* vertex, void* data) {
  static_cast<TessWork*>(data)->run.push_back(*static_cast<const TVector3*>(vertex));
}

void GLAPIENTRY OnEnd(void* data) {
  auto* w = static_cast<TessWork*>(data);
  const TVector3A& v = w->run;
  const size_t n = v.size();
  switch (w->type) {
    case GL_TRIANGLES:
      for (size_t k = 0; k + 2 < n; k += 3) w->triangles.push_back({{v[k], v[k + 1], v[k + 2]}});
      break;
    case GL_TRIANGLE_STRIP:
      for (size_t k = 0; k + 2 < n; ++k) {
        if (k % 2 == 0)
          w->triangles.push_back({{v[k], v[k + 1], v[k + 2]}});
        else
          w->triangles.push_back({{v[k + 1], v[k], v[k + 2]}});
      }
      break;
    case GL_TRIANGLE_FAN:
      for (size_t k = 0; k + 2 < n; ++k) w->triangles.push_back({{v[0], v[k + 1], v[k + 2]}});
      break;
    default:
      break;
  }
  w->run.clear();
}

void GLAPIENTRY OnCombine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4],
                          void** out, void* data) {
  auto* w = static_cast<TessWork*>(data);
  w->combined.push_back({coords[0], coords[1], coords[2]});
  *out = &w->combined.back();
}

void GLAPIENTRY OnError(GLenum /*error*/, void* /*data*/) {
  // Ignored: the triangles reported before the error are the result.
}

void PassContour(GLUtesselator* tess, const TVector3A& points) {
  size_t n = points.size();
  if (n > 1 && SameBytes(&points.front(), &points.back(), sizeof(TVector3))) --n;
  gluTessBeginContour(tess);
  for (size_t i = 0; i < n; ++i) {
    // The tessellator reads the location and hands the data back; it writes neither.
    auto* p = const_cast<TVector3*>(&points[i]);
    gluTessVertex(tess, &p->x, p);
  }
  gluTessEndContour(tess);
}

bool HasNaN(const TVector3A& points) {
  for (const TVector3& p : points)
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) return true;
  return false;
}

}  // namespace

void TriangulatePolygon(const TVector3A& outer, const TPoliXYList& holes, TTriangList& triangles) {
  triangles.clear();
  if (outer.size() < 3) return;
  // The tessellator clamps huge coordinates but crashes on a not-a-number (as a
  // damaged model can hold); such a region has no triangles.
  if (HasNaN(outer)) return;
  for (const TVector3A& hole : holes)
    if (HasNaN(hole)) return;
  GLUtesselator* tess = gluNewTess();
  if (tess == nullptr) return;
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&OnEnd));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
  TessWork work;
  // A region of n points and h holes gives n + 2h - 2 triangles when simple.
  size_t expected = outer.size() + 2 * holes.size();
  for (const TVector3A& hole : holes) expected += hole.size();
  work.triangles.reserve(expected);
  gluTessBeginPolygon(tess, &work);
  PassContour(tess, outer);
  for (const TVector3A& hole : holes) PassContour(tess, hole);
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  triangles = std::move(work.triangles);
}
