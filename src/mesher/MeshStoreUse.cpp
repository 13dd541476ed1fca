// What the triangles of a mesher store use, looked at as its compaction
// looks at them.
#include "mesher/MeshStoreUse.h"

#include <algorithm>
#include <cmath>

#include "mesher/TopoGrid.h"
#include "mesher/TopoMath.h"

using namespace TopoMath;

bool CompactsInPlace(const TTopoClass& s, int32_t first, int32_t listedBefore, TStoreUse& use) {
  if (!s.LargePolygons().empty()) return false;
  const int32_t n = s.rPoints.Count(), lineCount = s.rLines.Count();
  use.point.assign(static_cast<size_t>(n), 0);
  use.line.assign(static_cast<size_t>(lineCount), 0);
  use.unusedFrom = 0;
  // By line the triangles that hold it, which its count of uses is to be.
  TArenaVector<int32_t> uses(static_cast<size_t>(lineCount), 0);
  for (int32_t k = 0; k < s.rPolygons.Count(); ++k) {
    const TTopoPolygonRec& t = s.rPolygons[k];
    const auto &pts = t.rPointIdList, &lines = t.rLineIdList;
    if (pts.Count() == 0 && lines.Count() == 0) continue;
    if (pts.Count() != 3 || lines.Count() != 3) return false;
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t l = lines[i];
      const TTopoLineRec& r = s.rLines[l];
      if (r.rP1id != pts[i] || r.rP2id != pts[(i + 1) % 3] || r.rDoNotUse || r.rP1id == r.rP2id) return false;
      use.line[static_cast<size_t>(l)] = 1;
      ++uses[static_cast<size_t>(l)];
      use.point[static_cast<size_t>(r.rP1id)] = 1;
      if (k < listedBefore) continue;
      if (r.rPolygonIdList.IndexOf(k) < 0 || s.rPoints[r.rP1id].rPolygonIdList.IndexOf(k) < 0 ||
          s.rPoints[r.rP1id].rLineIdList.IndexOf(l) < 0 || s.rPoints[r.rP2id].rLineIdList.IndexOf(l) < 0)
        return false;
    }
  }
  // No two lines in use with the same ends in the same direction: by point
  // the last such line from it, by line its second end and the line from the
  // same point before it.
  TArenaVector<int32_t> lastFrom(static_cast<size_t>(n), -1), before(static_cast<size_t>(lineCount)),
      far(static_cast<size_t>(lineCount));
  for (int32_t l = 0; l < lineCount; ++l) {
    const TTopoLineRec& r = s.rLines[l];
    if (r.fUse != uses[static_cast<size_t>(l)]) return false;
    if (!use.line[static_cast<size_t>(l)]) continue;
    int32_t& last = lastFrom[static_cast<size_t>(r.rP1id)];
    for (int32_t m = last; m >= 0; m = before[static_cast<size_t>(m)])
      if (far[static_cast<size_t>(m)] == r.rP2id) return false;
    far[static_cast<size_t>(l)] = r.rP2id;
    before[static_cast<size_t>(l)] = last;
    last = l;
  }
  // No two points in use at the same place, looked for as the compaction
  // looks: each among those before it in cells over their box.
  struct TPlaced {
    double x, y;
  };
  TCellGrid<TPlaced> placed;
  int64_t used = 0;
  TTopoPoint mn{0, 0}, mx{0, 0};
  for (int32_t p = 0; p < n; ++p) {
    if (!use.point[static_cast<size_t>(p)]) {
      use.unusedFrom += p >= first;
      continue;
    }
    const TTopoPoint at = s.Pt(p);
    mn = used == 0 ? at : TTopoPoint{std::min(mn.X, at.X), std::min(mn.Y, at.Y)};
    mx = used == 0 ? at : TTopoPoint{std::max(mx.X, at.X), std::max(mx.Y, at.Y)};
    ++used;
  }
  const double area = (mx.X - mn.X) * (mx.Y - mn.Y);
  placed.Reset(mn, mx, std::sqrt(2 * area / static_cast<double>(std::max<int64_t>(used, 1))), used + 1);
  const double t = Tolerance();
  for (int32_t p = 0; p < n; ++p) {
    if (!use.point[static_cast<size_t>(p)]) continue;
    const TTopoPoint at = s.Pt(p);
    bool same = false;
    placed.Visit({at.X - t, at.Y - t}, {at.X + t, at.Y + t}, [&](const TPlaced& q) {
      same = same || SamePoint({q.x, q.y}, at);
      return !same;
    });
    if (same) return false;
    placed.Add(placed.Ix(at.X), placed.Iy(at.Y), {at.X, at.Y});
  }
  return true;
}

void DropStalePolygonsOfLines(TTopoClass& s, int32_t from) {
  for (int32_t l = 0; l < s.rLines.Count(); ++l) {
    const auto& list = s.rLines[l].rPolygonIdList;
    bool stale = false;
    for (int32_t i = 0; i < list.Count() && !stale; ++i) {
      const int32_t k = list[i];
      stale = k >= from && s.rPolygons[k].rLineIdList.Count() != 0 && s.rPolygons[k].rLineIdList.IndexOf(l) < 0;
    }
    if (!stale) continue;
    auto& w = s.rLines.W(l).rPolygonIdList;
    for (int32_t i = w.Count() - 1; i >= 0; --i) {
      const int32_t k = w[i];
      if (k >= from && s.rPolygons[k].rLineIdList.Count() != 0 && s.rPolygons[k].rLineIdList.IndexOf(l) < 0) w.Delete(i);
    }
  }
}
