// The regular grids of the subdivision tools: the grid points of a triangle
// (N rows) and of a quadrilateral (N1 x N2 cells, bilinear), the lines each
// of the four patterns makes between them, and the shape checks that decide
// whether a clicked point may close the region.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

// The four patterns: 0 triangle of triangles, 1 triangle of parallelograms,
// 2 quadrilateral of cells cut into two triangles, 3 quadrilateral of cells.
enum TSubdivisionPattern : uint8_t { spTriTriangles = 0, spTriQuads = 1, spQuadTriangles = 2, spQuadQuads = 3 };

constexpr int32_t kMinSubdivisionCount = 1, kMaxSubdivisionCount = 200;
// A count from the settings or a dialog brought into 1..200.
int32_t ClampSubdivisionCount(int32_t n);

// A grid line between two grid points (0-based grid indexes); inner lines
// lie inside the region, the others on its sides.
struct TGridLine {
  int32_t A = 0, B = 0;
  bool Inner = false;
};

// Triangle A, B, C with count N: (N + 1)(N + 2) / 2 points, i = 0..N outer,
// j = 0..N - i inner; point (i, j) = (i/N) A + (j/N) B + ((N - i - j)/N) C.
int32_t TriangleGridIndex(int32_t n, int32_t i, int32_t j);
std::vector<TVector3> TriangleGridPoints(const TVector3& a, const TVector3& b, const TVector3& c, int32_t n);
// Pattern 0 (with the diagonals) or 1 (without), in creation order.
std::vector<TGridLine> TriangleGridLines(int32_t n, bool diagonals);
// Whether grid point k of a triangle grid is one of the three corners.
bool IsTriangleGridCorner(int32_t n, int32_t k);

// Quadrilateral c1..c4 with counts N1, N2: (N1 + 1)(N2 + 1) points, index
// j (N1 + 1) + i; c1 at (0, 0), c2 at (N1, 0), c3 at (N1, N2), c4 at (0, N2).
TVector3 BilinearPoint(const TVector3 c[4], double u, double v);
std::vector<TVector3> QuadGridPoints(const TVector3 c[4], int32_t n1, int32_t n2);
// Pattern 2 (diagonals) or 3; with firstDiagonalLonger (|c3 - c1| >=
// |c4 - c2|) each cell is cut from (i + 1, j) to (i, j + 1), else from
// (i, j) to (i + 1, j + 1).
std::vector<TGridLine> QuadGridLines(int32_t n1, int32_t n2, bool diagonals, bool firstDiagonalLonger);
bool IsQuadGridCorner(int32_t n1, int32_t n2, int32_t k);
int64_t SubdivisionLineCount(uint8_t pattern, int32_t n1, int32_t n2);

// Results of the shape check: 0 the point may be taken, 1 on a given corner,
// 2 on the line of two corners, 3 an angle at or below its limit, 4 an angle
// at or above 150 degrees, 6 no convex quadrilateral in any order.
enum TShapeResult : uint8_t { srOk = 0, srOnCorner = 1, srCollinear = 2, srSharp = 3, srBlunt = 4, srNotConvex = 6 };

struct TShapeCheck {
  uint8_t Result = srOk;
  int32_t Angle = 0;   // the offending angle in whole degrees
  int32_t Limit = 0;   // its limit in whole degrees
  int32_t Corner = 0;  // 1..4, the corner the question names
  int32_t Order = 0;   // corner order of a quadrilateral: 0 P1-P2-P3-S, 1 P1-P2-S-P3, 2 P1-S-P2-P3
  bool Coplanar = true;
  bool DiagonalFlag = false;  // not coplanar: |P3 - P1| >= |S - P2|
};

// An angle in radians as whole degrees, truncated toward zero, a value less
// than 1e-10 short of a whole number giving that number.
int32_t WholeDegrees(double radians);
// given: the corners clicked so far (count of them), s the cursor point.
TShapeCheck CheckTriangleShape(const TVector3* given, int32_t count, const TVector3& s, double tol);
TShapeCheck CheckQuadShape(const TVector3* given, int32_t count, const TVector3& s, double tol, uint8_t pattern);
// The corner number of click position p (1..4) in a corner order.
int32_t QuadCornerNumber(int32_t order, int32_t position);
// c1..c4 of a corner order from the clicks P1, P2, P3, P4.
void OrderQuadCorners(int32_t order, const TVector3 clicks[4], TVector3 c[4]);
