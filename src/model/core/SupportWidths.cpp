// The chain of selected bars and how far the columns, walls and supports at
// its nodes reach into the bars, so that the beam design can take its
// moments at the face of a support.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// Negative, so that std::max prefers any real reach to it and a test for >= 0 tells a support of
// width 0 from none.
constexpr double kMissed = -1;
// Part of the clear span the widths lose under design code 0.
constexpr double kSpanReduction = 0.025;

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Mul(double s, const TVector3& a) { return {s * a.x, s * a.y, s * a.z}; }

double CosOfDegrees(float degrees) { return std::cos(double(degrees) * std::numbers::pi / 180.0); }

// The node must be an end of the line: for any node other than N1 the answer is N1.
int32_t OtherNode(const TLineNodeRec& r, int32_t node) { return r.N1 == node ? r.N2 : r.N1; }

// 0 when the lines share no node; when they share both, the answer is N1 of the first line.
int32_t CommonNode(const TLineNodeRec& a, const TLineNodeRec& b) {
  if (a.N1 == b.N1 || a.N1 == b.N2) return a.N1;
  if (a.N2 == b.N1 || a.N2 == b.N2) return a.N2;
  return 0;
}

// How far into the bar (from origin along the unit direction dir) the
// bar's axis meets the edges of the closed polygon, the farther of at most
// two hits; kMissed when it meets none.
double ReachInto(const TVector3& origin, const TVector3& dir, const std::vector<TVector3>& polygon, double tol,
                 int& hits) {
  hits = 0;
  double reach = kMissed;
  // The bar's axis is given to the intersection by two points, so it is not bounded by the bar's
  // length.
  const TVector3 far = Add(origin, dir);
  for (size_t k = 0; k < polygon.size() && hits < 2; ++k) {
    const TVector3& a = polygon[k];
    const TVector3& b = polygon[(k + 1) % polygon.size()];
    TVector3 at;
    bool within = false;
    if (!LineLineIntersect3D(origin, far, a, b, tol, at, within) || !IsPointOnSegment(a, b, at, tol)) continue;
    // A hit behind the origin counts as 0, so one hit is enough to lift the reach above kMissed.
    // With edges 0.15 before and 0.15 behind the node, the hits give 0 and 0.15, and the reach is
    // 0.15.
    reach = std::max(reach, std::max(0.0, VecDot(Sub(at, origin), dir)));
    ++hits;
  }
  return reach;
}

}  // namespace

// Fills the list with the selected lines in chain order and gives the nodes at its two ends. A
// single selected line is taken whatever its kind, without strict or the angle limits; more lines
// must pass FindBeamChain. On failure first and last are 0.
bool TKorvDataBase::GetSelectedChain(TSwapLong& list, uint8_t& kind, bool strict, int32_t& first, int32_t& last) {
  TDBVonalObj& lines = Lines();
  first = last = 0;
  if (lines.Flags().SelectedCount() == 1) {
    list.Clear();
    for (int64_t l = 1; l <= lines.Count(); ++l)
      if (lines.HasFlag(l, kFlagsSelected)) {
        list.Add(int32_t(l));
        kind = lines.GetKind(l);
        first = lines.Line(l).N1;
        last = lines.Line(l).N2;
        return true;
      }
    return false;
  }
  int32_t section = 0, material = 0;
  if (!lines.FindBeamChain(list, kind, strict, CosOfDegrees(ModelSettings.AngleLimit1),
                           CosOfDegrees(ModelSettings.AngleLimit2), section, material))
    return false;
  first = last = lines.ChainStartNode(list);
  for (int64_t i = 1; i <= list.Count(); ++i) last = OtherNode(lines.Line(list.GetValue(i)), last);
  return true;
}

// Lays the column's bounding box around the common node and measures how far the bar's axis runs
// inside it. Gives kMissed for a line number out of range, lines without a common node, a column
// without a section or a bar without length.
double TKorvDataBase::ColumnWidthAlongBar(int64_t bar, int64_t column) {
  TDBVonalObj& lines = Lines();
  if (bar < 1 || bar > lines.Count() || column < 1 || column > lines.Count()) return kMissed;
  const int32_t node = CommonNode(lines.Line(bar), lines.Line(column));
  if (node == 0) return kMissed;
  TSzelvenyRec section{};
  if (!Sections().GetSection(lines.Attr(column).Section, section)) return kMissed;
  TLocalFrame frame;
  lines.GetLocalSystem(column, frame);
  double shiftY = 0, shiftZ = 0;
  // Only a rib carries an eccentricity, which moves its section away from the node; other kinds
  // keep the centroid on it.
  if (lines.GetKind(column) == lkRib) {
    shiftY = lines.Attr(column).Rib.EccentricityY;
    shiftZ = lines.Attr(column).Rib.EccentricityZ;
  }
  // The section's bounding box about the centroid, in the column's y-z plane
  // through the common node.
  const double y0 = shiftY - section.CentroidLeft, y1 = y0 + section.Width;
  // With no shift, a height of 0.4 and the centroid 0.2 above the bottom, the box runs from -0.2
  // to 0.2.
  const double z0 = shiftZ - section.CentroidBottom, z1 = z0 + section.Height;
  const TVector3 at = Nodes().Coord(node);
  auto point = [&](double y, double z) { return Add(at, Add(Mul(y, frame[1]), Mul(z, frame[2]))); };
  const std::vector<TVector3> box{point(y0, z0), point(y1, z0), point(y1, z1), point(y0, z1)};
  // Points from the common node into the bar, whichever end of the bar that node is.
  TVector3 dir = Sub(Nodes().Coord(OtherNode(lines.Line(bar), node)), at);
  if (!VecNormalize(dir)) return kMissed;
  int hits = 0;
  return ReachInto(at, dir, box, ModelTolerance(), hits);
}

// Gives the largest reach of the walls on the supporting line, 0 when there is support without a
// measurable width, and kMissed when the line has neither a line support nor a wall that counts.
double TKorvDataBase::WallWidthAlongBar(int64_t bar, int64_t supportingLine) {
  TDBVonalObj& lines = Lines();
  TDBFeluletObj& surfaces = Surfaces();
  if (bar < 1 || bar > lines.Count() || supportingLine < 1 || supportingLine > lines.Count()) return kMissed;
  double result = kMissed;
  TChainFile& lineSupports = lines.GetLineSupportChain();
  // Set before the geometry is looked at, so a line support still counts as width 0 on the early
  // returns below.
  if (lineSupports.First(supportingLine) != 0) result = 0;
  const int32_t node = CommonNode(lines.Line(bar), lines.Line(supportingLine));
  if (node == 0) return result;
  const TVector3 at = Nodes().Coord(node);
  const TVector3 barEnd = Nodes().Coord(OtherNode(lines.Line(bar), node));
  TVector3 dir = Sub(barEnd, at);
  if (!VecNormalize(dir)) return result;
  const TVector3 p = Nodes().Coord(lines.Line(supportingLine).N1);
  const TVector3 q = Nodes().Coord(lines.Line(supportingLine).N2);
  const double tol = ModelTolerance();
  std::vector<int32_t> on;
  TChainFile& chain = lines.GetSurfaceChain();
  chain.First(supportingLine);
  // The chain keeps its own reading position, so the surfaces are all collected before other model
  // calls are made.
  for (int32_t s = 0; chain.NextPayload(&s) != 0;) on.push_back(s);
  for (const int32_t s : on) {
    if (s < 1 || s > surfaces.Count()) continue;
    const TSurfaceRec& r = surfaces.Surface(s);
    bool edge = false;
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k) edge |= r.Edges[k] == int32_t(bar);
    // A surface with the bar as one of its edges does not count as a wall crossing it.
    if (edge) continue;
    TLocalSystem frame;
    surfaces.GetLocalSystem(s, frame);
    const TVector3& normal = frame[2];
    const TVector3 corner = Nodes().Coord(r.Corners[0]);
    auto inPlane = [&](const TVector3& x) { return std::fabs(VecDot(Sub(x, corner), normal)) <= tol; };
    // Both ends in the surface's plane mean that the bar runs along the surface, not into it. One
    // end alone is no reason to skip, as the common node is normally in the wall's plane.
    if (inPlane(at) && inPlane(barEnd)) continue;
    // The wall's cross-section: the supporting line, thickened across the
    // wall, half on each side.
    const TVector3 half = Mul(0.5 * r.Thickness, normal);
    // A wall 0.3 thick gives a section reaching 0.15 to each side, so a bar at right angles to it
    // gets a reach of 0.15.
    const std::vector<TVector3> section{Sub(p, half), Sub(q, half), Add(q, half), Add(p, half)};
    int hits = 0;
    const double reach = ReachInto(at, dir, section, tol, hits);
    // A wall whose section the axis misses is still a support, with width 0.
    result = std::max(result, hits == 0 ? 0.0 : reach);
  }
  return result;
}

// Gives one record per chain node, n + 1 for n bars: Before is the width reaching into the bar
// that ends there, After the one reaching into the bar that starts there. The widths are emptied
// first, so they stay empty when there is no valid chain.
bool TKorvDataBase::ComputeSupportWidths(TSwapLong& list, uint8_t& kind, std::vector<TSupportWidthRec>& widths,
                                         int32_t& first, int32_t& last) {
  widths.clear();
  if (!GetSelectedChain(list, kind, true, first, last)) return false;
  TDBVonalObj& lines = Lines();
  TChainFile& nodeSupports = Nodes().GetSupportChain();
  TChainFile& nodeLines = Nodes().GetLineChain();
  const double cosZ = CosOfDegrees(ModelSettings.AngleLimit1), cosX = CosOfDegrees(ModelSettings.AngleLimit2);
  const int64_t n = list.Count();
  std::vector<int32_t> bars(static_cast<size_t>(n)), nodes(static_cast<size_t>(n + 1));
  nodes[0] = first;
  for (int64_t i = 0; i < n; ++i) {
    bars[size_t(i)] = list.GetValue(i + 1);
    nodes[size_t(i + 1)] = OtherNode(lines.Line(bars[size_t(i)]), nodes[size_t(i)]);
  }
  // The widest support among the lines at node, apart from the bar and its
  // neighbour in the chain; kMissed when none.
  std::vector<int32_t> at;
  auto measure = [&](int32_t node, int32_t bar, int32_t neighbour) {
    at.clear();
    nodeLines.First(node);
    for (int32_t l = 0; nodeLines.NextPayload(&l) != 0;) at.push_back(l);
    double result = kMissed;
    for (const int32_t l : at) {
      if (l == bar || l == neighbour || l < 1 || l > lines.Count()) continue;
      // A larger cosine means a smaller angle, so >= drops the lines aligned with the bar to
      // within either limit, which continue it rather than support it.
      if (lines.LocalXDot(l, bar) >= cosX || lines.LocalZDot(l, bar) >= cosZ) continue;
      switch (lines.GetKind(l)) {
        case lkTruss:
        case lkBeam:
        case lkRib: result = std::max(result, ColumnWidthAlongBar(bar, l)); break;
        case lkSpring:
        // Springs and gaps support the node but have no width of their own.
        case lkGap: result = std::max(result, 0.0); break;
        case lkElementEdge: result = std::max(result, WallWidthAlongBar(bar, l)); break;
        default: break;
      }
    }
    return result;
  };
  auto open = [&](int32_t node) {
    const double w = nodeSupports.First(node) != 0 ? 0 : kNoSupportWidth;
    return TSupportWidthRec{w, w};
  };
  widths.resize(size_t(n + 1));
  for (int64_t i = 0; i < n; ++i) {
    const int32_t bar = bars[size_t(i)];
    const int32_t before = i > 0 ? bars[size_t(i - 1)] : 0, after = i + 1 < n ? bars[size_t(i + 1)] : 0;
    if (i == 0) widths[0] = open(nodes[0]);
    const double a = measure(nodes[size_t(i)], bar, before);
    if (a >= 0) widths[size_t(i)].After = std::max(widths[size_t(i)].After, a);
    // The node is opened here, before this bar's Before and the next bar's After are raised;
    // opening it in the next turn would wipe out Before.
    widths[size_t(i + 1)] = open(nodes[size_t(i + 1)]);
    const double b = measure(nodes[size_t(i + 1)], bar, after);
    if (b >= 0) widths[size_t(i + 1)].Before = std::max(widths[size_t(i + 1)].Before, b);
  }
  if (GetDesignCode() == 0) {
    for (int64_t i = 0; i < n; ++i) {
      double& start = widths[size_t(i)].After;
      double& end = widths[size_t(i + 1)].Before;
      // A node without support takes nothing from the span.
      const double clear = lines.GetLength(bars[size_t(i)]) - std::max(0.0, end) - std::max(0.0, start);
      // Taken from both widths before either changes. A bar of 6.0 with widths 0.2 and 0.2 has 5.6
      // clear, so the cut is 0.14 and each width becomes 0.06.
      const double cut = kSpanReduction * clear;
      // Only positive widths are cut, and never below 0, so a supported node does not turn into
      // one without support.
      if (start > 0) start = std::max(0.0, start - cut);
      if (end > 0) end = std::max(0.0, end - cut);
    }
  }
  return true;
}
