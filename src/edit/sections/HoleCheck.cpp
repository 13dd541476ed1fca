#include "edit/sections/HoleCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>


namespace {

using TPts = std::vector<TStressPoint>;

// Contours enclosing less than this are left to the region, whose emptiness
// tests work near 1e-10.
constexpr double kLeastArea = 1e-8;
// Contours of more edges than this get their edges sorted into strips.
constexpr size_t kStripFrom = 32;

double SignedArea(const TPts& p) {
  double s = 0;
  for (size_t k = 0; k + 1 < p.size(); ++k) s += double(p[k].y) * p[k + 1].z - double(p[k + 1].y) * p[k].z;
  return s / 2;
}

struct TBox {
  double ymin = 0, zmin = 0, ymax = 0, zmax = 0;
};

TBox BoxOf(const TPts& p) {
  TBox b{p[0].y, p[0].z, p[0].y, p[0].z};
  for (const TStressPoint& q : p) {
    b.ymin = std::min<double>(b.ymin, q.y), b.ymax = std::max<double>(b.ymax, q.y);
    b.zmin = std::min<double>(b.zmin, q.z), b.zmax = std::max<double>(b.zmax, q.z);
  }
  return b;
}

bool BoxHolds(const TBox& b, double y, double z) { return y >= b.ymin && y <= b.ymax && z >= b.zmin && z <= b.zmax; }

// The even-odd test of the drawing outline, visiting only the edges whose
// height range can hold the point: every edge sits in each strip its height
// range reaches, and a point only in the strip of its own height.
class TStripContour {
 public:
  explicit TStripContour(const TPts& pts) : pts_(&pts) {
    const size_t n = pts.size();
    if (n <= kStripFrom) return;
    zmin_ = zmax_ = pts[0].z;
    for (const TStressPoint& p : pts) zmin_ = std::min<double>(zmin_, p.z), zmax_ = std::max<double>(zmax_, p.z);
    strips_.resize(std::max<size_t>(1, size_t(std::sqrt(double(n)))));
    height_ = (zmax_ - zmin_) / double(strips_.size());
    if (!(height_ > 0)) {
      strips_.clear();
      return;
    }
    for (size_t a = 0, b = n - 1; a < n; b = a++) {
      const double lo = std::min<double>(pts[a].z, pts[b].z), hi = std::max<double>(pts[a].z, pts[b].z);
      for (size_t s = Strip(lo), last = Strip(hi); s <= last; ++s) strips_[s].push_back(uint32_t(a));
    }
  }

  bool Contains(double y, double z) const {
    if (strips_.empty()) return PointInContour(*pts_, y, z);
    // Crossing an edge needs lo <= z < hi: nothing outside the height range.
    if (z < zmin_ || z >= zmax_) return false;
    const TPts& c = *pts_;
    const size_t n = c.size();
    bool in = false;
    for (uint32_t a : strips_[Strip(z)]) {
      const size_t b = a ? a - 1 : n - 1;
      const double ya = c[a].y, za = c[a].z, yb = c[b].y, zb = c[b].z;
      if ((za > z) != (zb > z) && y < (yb - ya) * (z - za) / (zb - za) + ya) in = !in;
    }
    return in;
  }

 private:
  size_t Strip(double z) const {
    const double s = std::floor((z - zmin_) / height_);
    return s <= 0 ? 0 : std::min(strips_.size() - 1, size_t(s));
  }
  const TPts* pts_;
  double zmin_ = 0, zmax_ = 0, height_ = 0;
  std::vector<std::vector<uint32_t>> strips_;
};

struct TEdge {
  double y1, z1, y2, z2;
  TBox box;  // widened by the gap
  uint32_t contour;
  uint32_t index, count;  // the edge's place in its contour and the contour's edges
  bool hole;
};

// Edges of one contour that share a corner.
bool Neighbours(const TEdge& a, const TEdge& b) {
  const uint32_t lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
  return hi - lo == 1 || (lo == 0 && hi + 1 == a.count);
}

double PointSegmentDistance(double py, double pz, const TEdge& e) {
  const double dy = e.y2 - e.y1, dz = e.z2 - e.z1, len2 = dy * dy + dz * dz;
  double t = len2 > 0 ? ((py - e.y1) * dy + (pz - e.z1) * dz) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(py - (e.y1 + t * dy), pz - (e.z1 + t * dz));
}

double Orientation(double ay, double az, double by, double bz, double cy, double cz) {
  return (by - ay) * (cz - az) - (bz - az) * (cy - ay);
}

bool EdgesMeet(const TEdge& a, const TEdge& b, double gap) {
  const double o1 = Orientation(a.y1, a.z1, a.y2, a.z2, b.y1, b.z1);
  const double o2 = Orientation(a.y1, a.z1, a.y2, a.z2, b.y2, b.z2);
  const double o3 = Orientation(b.y1, b.z1, b.y2, b.z2, a.y1, a.z1);
  const double o4 = Orientation(b.y1, b.z1, b.y2, b.z2, a.y2, a.z2);
  if (((o1 < 0 && o2 > 0) || (o1 > 0 && o2 < 0)) && ((o3 < 0 && o4 > 0) || (o3 > 0 && o4 < 0))) return true;
  return PointSegmentDistance(a.y1, a.z1, b) <= gap || PointSegmentDistance(a.y2, a.z2, b) <= gap ||
         PointSegmentDistance(b.y1, b.z1, a) <= gap || PointSegmentDistance(b.y2, b.z2, a) <= gap;
}

// Does a boundary come within the gap of a hole's boundary, or of another
// part of its own (a contour that crosses or touches itself)? Edges sorted by
// their left end meet only the ones that start before they end. Outlines may
// overlap each other: the drawing unites them.
bool BoundariesMeet(const std::vector<TGraphContour>& contours, const std::vector<uint32_t>& used, double gap) {
  std::vector<TEdge> edges;
  TPts q;
  for (uint32_t k : used) {
    // Repeated points make no edge.
    q.clear();
    for (const TStressPoint& p : contours[k].Points)
      if (q.empty() || p.y != q.back().y || p.z != q.back().z) q.push_back(p);
    const bool hole = contours[k].Kind == kContourHole;
    const uint32_t count = uint32_t(q.size() - 1);
    for (uint32_t m = 0; m < count; ++m) {
      TEdge e{q[m].y, q[m].z, q[m + 1].y, q[m + 1].z, {}, k, m, count, hole};
      e.box = {std::min(e.y1, e.y2) - gap, std::min(e.z1, e.z2) - gap, std::max(e.y1, e.y2) + gap,
               std::max(e.z1, e.z2) + gap};
      edges.push_back(e);
    }
  }
  std::sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) { return a.box.ymin < b.box.ymin; });
  for (size_t i = 0; i < edges.size(); ++i) {
    const TEdge& a = edges[i];
    for (size_t j = i + 1; j < edges.size() && edges[j].box.ymin <= a.box.ymax; ++j) {
      const TEdge& b = edges[j];
      if (b.box.zmin > a.box.zmax || b.box.zmax < a.box.zmin) continue;
      if (b.contour == a.contour ? Neighbours(a, b) : !a.hole && !b.hole) continue;
      if (EdgesMeet(a, b, gap)) return true;
    }
  }
  return false;
}

// The contours whose box holds a point: each box is entered in the cells of
// a grid over all of them that it covers.
class TBoxGrid {
 public:
  explicit TBoxGrid(const std::vector<TBox>& boxes) : all_(boxes[0]) {
    for (const TBox& b : boxes) {
      all_.ymin = std::min(all_.ymin, b.ymin), all_.ymax = std::max(all_.ymax, b.ymax);
      all_.zmin = std::min(all_.zmin, b.zmin), all_.zmax = std::max(all_.zmax, b.zmax);
    }
    n_ = std::clamp<size_t>(size_t(std::sqrt(double(boxes.size()))), 1, 256);
    cells_.resize(n_ * n_);
    for (size_t k = 0; k < boxes.size(); ++k)
      for (size_t i = Cell(boxes[k].ymin, all_.ymin, all_.ymax), i1 = Cell(boxes[k].ymax, all_.ymin, all_.ymax);
           i <= i1; ++i)
        for (size_t j = Cell(boxes[k].zmin, all_.zmin, all_.zmax), j1 = Cell(boxes[k].zmax, all_.zmin, all_.zmax);
             j <= j1; ++j)
          cells_[i * n_ + j].push_back(uint32_t(k));
  }
  const std::vector<uint32_t>& Near(double y, double z) const {
    static const std::vector<uint32_t> none;
    if (!BoxHolds(all_, y, z)) return none;
    return cells_[Cell(y, all_.ymin, all_.ymax) * n_ + Cell(z, all_.zmin, all_.zmax)];
  }

 private:
  size_t Cell(double v, double lo, double hi) const {
    if (!(hi > lo)) return 0;
    const double c = std::floor((v - lo) / (hi - lo) * double(n_));
    return c <= 0 ? 0 : std::min(n_ - 1, size_t(c));
  }
  TBox all_;
  size_t n_ = 1;
  std::vector<std::vector<uint32_t>> cells_;
};

}  // namespace

std::optional<bool> QuickInvalidHoles(const std::vector<TGraphContour>& contours) {
  std::vector<uint32_t> used;  // outline and hole contours
  bool anyHole = false, anyOutline = false;
  for (size_t k = 0; k < contours.size(); ++k) {
    const TGraphContour& c = contours[k];
    if (c.Kind != kContourOutline && c.Kind != kContourHole) continue;
    if (c.Points.size() < 4 || !(std::fabs(SignedArea(c.Points)) >= kLeastArea)) return std::nullopt;
    used.push_back(uint32_t(k));
    (c.Kind == kContourHole ? anyHole : anyOutline) = true;
  }
  if (!anyHole) return false;
  // A contour that crosses itself has no inside of its own (the drawing takes
  // such contours as they stand); every contour the drawing's test finds
  // crossing itself comes within the gap of itself here.
  if (BoundariesMeet(contours, used, kHoleCheckGap)) return std::nullopt;
  if (!anyOutline) return true;

  // The boundaries keep apart: a contour lies inside another exactly when
  // its first point does.
  std::vector<TBox> boxes;
  std::vector<TStripContour> tests;
  tests.reserve(used.size());
  for (uint32_t k : used) {
    boxes.push_back(BoxOf(contours[k].Points));
    tests.emplace_back(contours[k].Points);
  }
  const TBoxGrid grid(boxes);
  const size_t n = used.size();
  std::vector<uint8_t> inOutline(n, 0), inHole(n, 0);
  std::vector<size_t> outlinesWithin(n, 0);
  size_t outlines = 0;
  for (size_t a = 0; a < n; ++a) {
    const TGraphContour& c = contours[used[a]];
    const bool hole = c.Kind == kContourHole;
    outlines += !hole;
    const double y = c.Points[0].y, z = c.Points[0].z;
    for (uint32_t b : grid.Near(y, z)) {
      if (b == a || !BoxHolds(boxes[b], y, z) || !tests[b].Contains(y, z)) continue;
      if (contours[used[b]].Kind == kContourHole) {
        inHole[a] = 1;
        if (!hole) ++outlinesWithin[b];
      } else {
        inOutline[a] = 1;
      }
    }
  }
  // Every outline within a hole: nothing solid is left, and every hole is idle.
  bool solidLeft = false;
  for (size_t a = 0; a < n; ++a) solidLeft = solidLeft || (contours[used[a]].Kind == kContourOutline && !inHole[a]);
  if (!solidLeft) return true;
  for (size_t a = 0; a < n; ++a) {
    if (contours[used[a]].Kind != kContourHole) continue;
    if (!inOutline[a] && outlinesWithin[a] == 0) return true;  // it misses every outline
    if (outlinesWithin[a] == outlines) return true;            // it takes all of them away
    if (inHole[a]) return true;                                // other holes hold it
  }
  return false;
}
