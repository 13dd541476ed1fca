/*
 * Divides the selected lines at one point or into equal parts. The line table adds the pieces
 * while each divided line keeps its place, so line numbers hold through the loops; at the end the
 * selection is rebuilt from the list of divided lines and these are deleted together. For equal
 * parts, interface elements go first and deselect the lines they handled, which keeps the plain
 * line loop from dividing them again.
 */
#include "edit/geometry/LineDivision.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/InterfMergeList.h"

namespace {

// The mark that a node made on a line takes from its line's second flag word.
constexpr uint16_t kGeneratedNodeMark = 0x0001;

// The numbers come from interface records; one outside the table counts as not selected.
bool Selected(const TDBVonalObj& lines, int64_t i) {
  return i >= 1 && i <= lines.Count() && lines.HasFlag(i, kFlagsSelected);
}

}  // namespace

void MeasureSelectedLines(TKorvDataBase& db, double& shortest, double& longest) {
  shortest = 0;
  longest = 0;
  TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!lines.HasFlag(i, kFlagsSelected)) continue;
    const double l = lines.GetLength(i);
    if (l > longest) longest = l;
    // A shortest of 0 stands for no length taken yet.
    if (shortest == 0 || l < shortest) shortest = l;
  }
}

TLineDivisionResult DivideSelectedLines(TKorvDataBase& db, const TLineDivisionParams& p) {
  TLineDivisionResult result;
  TDBVonalObj& lines = db.Lines();
  TDBCspObj& nodes = db.Nodes();
  const double tol = db.ModelTolerance();
  // The loops stop at the count taken here, so pieces appended during the run are not divided in
  // their turn.
  const int64_t lineCount = lines.Count();
  const int64_t nodeCount = nodes.Count();
  // Lines that were divided: only these go at the end.
  std::vector<int32_t> divided;
  auto deselect = [&lines](int64_t i) {
    if (i >= 1 && i <= lines.Count()) lines.SetFlag(i, kFlagsSelected, false);
  };

  if (p.Mode == TLineDivisionMode::Ratio || p.Mode == TLineDivisionMode::Distance) {
    TNodeAttrRec attr{};
    TDBCspObj::InitAttr(attr);
    const bool byRatio = p.Mode == TLineDivisionMode::Ratio;
    for (int64_t i = 1; i <= lineCount; ++i) {
      if (!lines.HasFlag(i, kFlagsSelected)) continue;
      TVector3 a, b;
      lines.GetEndPoints(i, a, b);
      const double length = PointDistance(a, b);
      // A distance of 3 on a line of length 12 gives t = 0.25. A line without length gets 2.0,
      // which lies outside 0..1.
      const double t = byRatio ? p.Ratio : (length > 0 ? p.Distance / length : 2.0);
      // Shorter than the distance, or a point outside the line: it stays whole.
      if (!(length > 0) || !(t >= 0 && t <= 1)) {
        deselect(i);
        continue;
      }
      const TVector3 q{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
      // A point at an end of its own line would leave a piece of no length.
      if (PointDistance(q, a) <= tol || PointDistance(q, b) <= tol) {
        deselect(i);
        continue;
      }
      int32_t node = int32_t(nodes.FindCoord(TCoordRec{q.x, q.y, q.z}, 1, -1, tol));
      const TLineNodeRec ends = lines.Line(i);
      // Splitting at one of the line's own end nodes would make a piece from that node to itself.
      if (node != 0 && (node == ends.N1 || node == ends.N2)) {
        deselect(i);
        continue;
      }
      if (node == 0) {
        node = int32_t(nodes.AddNode(TCoordRec{q.x, q.y, q.z}, attr.DofMask, false, 0));
        nodes.SetFlag(node, kGeneratedNodeMark, lines.HasFlag2(i, kGeneratedNodeMark));
      }
      // Only a split that made pieces puts the line on the list; a failed one must not lead to its
      // deletion.
      if (lines.SplitAtNode(i, node, false) > 0) divided.push_back(int32_t(i));
      else deselect(i);
    }
    result.LastParts = 2;
  } else {
    const bool byLength = p.Mode == TLineDivisionMode::Length;
    const int32_t fixedParts = std::clamp(p.Parts, kLineDivisionMinParts, kLineDivisionMaxParts);
    // A result of 1 means the line stays whole; a distance that is not positive, or a line outside
    // the table, gives 1 as well.
    auto partsOf = [&](int64_t line) {
      if (!byLength) return fixedParts;
      if (!(p.Distance > 0) || line < 1 || line > lines.Count()) return 1;
      return std::max(1, DivisionCount(lines.GetLength(line) / p.Distance, tol));
    };
    result.LastParts = byLength ? 0 : fixedParts;
    // Interface elements first: their lines are divided together, so that
    // the elements follow the pieces.
    TDBInterfaceObj& interfaces = db.Interfaces();
    const int64_t interfaceCount = interfaces.Count();
    for (int64_t e = 1; e <= interfaceCount; ++e) {
      TInterfaceRec r{};
      if (!interfaces.GetInterface(e, r)) continue;
      const uint8_t kind = Val(r.Kind);
      std::vector<int32_t> sides;
      int32_t rungs[2] = {0, 0};
      // An ikNodes element hangs on one line, an ikLines element on two sides joined by two rungs.
      // Selecting either side divides both, so that their pieces still face each other.
      if (kind == ikNodes) {
        const int32_t line = r.Lines[0];
        if (Selected(lines, line)) sides = {line};
      } else if (kind == ikLines) {
        const int32_t s1 = Val(r.Side1), s2 = Val(r.Side2);
        if (Selected(lines, s1) || Selected(lines, s2)) sides = {s1, s2};
        rungs[0] = r.Lines[0];
        rungs[1] = r.Lines[1];
      }
      if (sides.empty()) continue;
      // Of an element between two lines its first side gives the count.
      const int32_t n = partsOf(sides[0]);
      if (n < 2) continue;
      const int64_t before = interfaces.Count();
      interfaces.Divide(e, n);
      if (interfaces.Count() == before) continue;  // nothing divided: the lines stay
      result.LastParts = n;
      for (int32_t l : sides) {
        divided.push_back(l);
        deselect(l);
      }
      // The rungs run across the element and are not divided with it; deselecting them also keeps
      // them out of the line loop below.
      for (int32_t l : rungs) deselect(l);
    }
    // Takes the lines still selected, which are those no interface element has dealt with.
    for (int64_t i = 1; i <= lineCount; ++i) {
      if (!lines.HasFlag(i, kFlagsSelected)) continue;
      const int32_t n = partsOf(i);
      if (byLength) result.LastParts = n;
      if (n >= 2 && lines.DivideEqual(i, n, false) > 0) divided.push_back(int32_t(i));
      else deselect(i);
    }
  }
  std::sort(divided.begin(), divided.end());
  // A side shared by two interface elements can be listed twice, which would spoil the count of
  // divided lines.
  divided.erase(std::unique(divided.begin(), divided.end()), divided.end());
  result.Divided = int32_t(divided.size());
  lines.SelectAll(false);
  for (int32_t l : divided) lines.SetFlag(l, kFlagsSelected, true);
  // DeleteLines removes what is selected, hence the selection built from the list just before.
  if (!divided.empty()) lines.DeleteLines(0);
  lines.SelectAll(false);
  result.NewNodes = int32_t(nodes.Count() - nodeCount);
  return result;
}
