/*
 * Turns short boundary edges into a local limit on element size. Build keeps those edges and files
 * them in a grid; SizeAt takes the lowest size that the edges within reach allow, capped at the
 * element size. A new Build replaces the edges and reach SizeAt relies on.
 */
#include "mesher/MeshSizeField.h"

#include <algorithm>
#include <cmath>

using namespace TopoMath;

namespace {

double SegmentDistance(TTopoPoint a, TTopoPoint b, TTopoPoint p) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

}  // namespace

void TMeshSizeField::Build(const std::vector<std::pair<TTopoPoint, TTopoPoint>>& segments, double elementSize) {
  fEdges.clear();
  fElementSize = elementSize;
  fReach = 0;
  // Written negated so that NaN also stops here, leaving no edges.
  if (!(elementSize > 0)) return;
  double longest = 0;
  for (const auto& [a, b] : segments) {
    const double length = Distance(a, b);
    if (length > 0 && length < kShortShare * elementSize) {
      fEdges.push_back({a, b, length});
      longest = std::max(longest, length);
    }
  }
  if (fEdges.empty()) return;
  // Past (size - length) / growth from an edge the size is the element size.
  fReach = elementSize / kGrowth + longest;
  fGrid.SetCell(fReach);
  fGrid.Reserve(fEdges.size());
  for (size_t i = 0; i < fEdges.size(); ++i) {
    const TEdge& e = fEdges[i];
    // Filed by midpoint only, up to half a length farther away than the edge's nearest point; the
    // longest length in fReach covers that.
    fGrid.Insert(static_cast<int32_t>(i), {(e.a.X + e.b.X) / 2, (e.a.Y + e.b.Y) / 2});
  }
}

double TMeshSizeField::SizeAt(TTopoPoint place) const {
  double size = fElementSize;
  if (fEdges.empty()) return size;
  fGrid.Visit({place.X - fReach, place.Y - fReach}, {place.X + fReach, place.Y + fReach}, [&](int32_t i) {
    const TEdge& e = fEdges[static_cast<size_t>(i)];
    // With size 10, an edge of length 1 at distance 10 gives 1 + 0.3 * 10 = 4.
    const double lower = e.length + kGrowth * SegmentDistance(e.a, e.b, place);
    if (lower < size) size = lower;
    return true;
  });
  return size;
}
