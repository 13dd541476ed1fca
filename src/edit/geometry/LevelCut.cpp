/*
 * Finds whether a level touches a line of the model, and cuts the model along a level. The cut
 * puts one node beyond each side of the model, joins the two by a plain line and leaves all
 * splitting to the integration engine. Only then are the two outer nodes looked up again and
 * deleted, because the integration may renumber nodes.
 */
#include "edit/geometry/LevelCut.h"

#include <algorithm>
#include <cmath>

#include "edit/geometry/LineIntegration.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "ui/views/ScopeExit.h"

namespace {

// How far the cut line reaches beyond the model on either side.
constexpr double kCutOverhang = 10;

// Values within tol of zero count as 0, so the product of the signs of two ends is 0 or less when
// a line touches or crosses the level.
int SignWithin(double x, double tol) { return x > tol ? 1 : (x < -tol ? -1 : 0); }

}  // namespace

// On a hit found by the search, rangeMin and rangeMax take the span of that line; a miss leaves
// them as they were. A span with rangeMin well above rangeMax matches no level and so forces a
// search.
bool LevelCrossesLine(TKorvDataBase& db, int32_t axis, double level, double tol,
                      const std::function<bool(int64_t line)>& shown, double& rangeMin, double& rangeMax) {
  if (axis < 1 || axis > 3) return false;
  if (level + tol > rangeMin && rangeMax + tol > level) return true;
  TDBVonalObj& lines = db.Lines();
  const int k = axis - 1;
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (shown && !shown(i)) continue;
    TVector3 a, b;
    lines.GetEndPoints(i, a, b);
    const int s1 = SignWithin(a[k] - level, tol), s2 = SignWithin(b[k] - level, tol);
    // With level 3 and tol 0.01, ends at 1 and 5 give -1 * 1, a crossing; ends at 3.005 and 5 give
    // 0 * 1, a touch; ends at 4 and 5 give 1, a miss.
    if (s1 * s2 <= 0) {
      rangeMin = std::min(a[k], b[k]);
      rangeMax = std::max(a[k], b[k]);
      return true;
    }
  }
  return false;
}

int32_t CutModelAtLevel(TKorvDataBase& db, TLineIntegration& engine, const TLevelCut& cut) {
  const int32_t h = std::clamp(cut.HorzAxis, 1, 3) - 1, v = std::clamp(cut.VertAxis, 1, 3) - 1;
  const int32_t along = cut.Direction == 0 ? h : v;
  TDBCspObj& nodes = db.Nodes();
  TDBVonalObj& lines = db.Lines();
  // The cut must reach past every node: a box the view computed before the
  // last edits may be short of the model.
  double lo = 0, hi = 0;
  // Until a real coordinate is known, lo and hi must not count: their starting 0 would stretch the
  // cut to the origin.
  bool any = false;
  if (cut.HasBox) {
    lo = cut.BoxMin[along];
    hi = cut.BoxMax[along];
    any = true;
  }
  for (int64_t i = 1; i <= nodes.Count(); ++i) {
    const double x = nodes.Coord(i)[along];
    if (!any) {
      lo = hi = x;
      any = true;
    }
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  TVector3 a = cut.Point, b = cut.Point;
  // Nodes from 0 to 12 give a line from -10 to 22. The other two coordinates stay those of
  // cut.Point, which keeps the line on the level.
  a[along] = lo - kCutOverhang;
  b[along] = hi + kCutOverhang;

  const int64_t linesBefore = lines.Count();
  TNodeAttrRec nodeAttr{};
  TDBCspObj::InitAttr(nodeAttr);
  const int32_t na = int32_t(nodes.AddNode(a, nodeAttr.DofMask, false, 0));
  const int32_t nb = int32_t(nodes.AddNode(b, nodeAttr.DofMask, false, 0));
  TLineAttrRec attr{};
  TLineFpAttrRec fp{};
  TDBVonalObj::InitAttr(attr);
  TDBVonalObj::InitFpAttr(fp);
  const int32_t line = int32_t(lines.AddLine(TLineNodeRec{std::min(na, nb), std::max(na, nb)}, lkPlain, false, fp, attr));
  {
    const uint8_t autoIntersect = db.ModelSettings.AutoIntersect;
    db.ModelSettings.AutoIntersect = 1;
    // The guard's block closes right after the integration, so the deletion of the ends below runs
    // under the model's own setting.
    TScopeExit restore{[&db, autoIntersect] { db.ModelSettings.AutoIntersect = autoIntersect; }};
    TLineIntegrationOptions o;
    o.IncludeSelected = false;
    o.ListCrossesItself = false;
    o.SplitSurfaces = true;
    o.AddToShownParts = true;
    engine.IntegrateLines({line}, o);
  }
  // The two far ends go with the pieces that end in them; what lies
  // between the first and the last crossing stays.
  const double tol = std::max(db.ModelTolerance(), 1e-9);
  // The node number from before the integration counts only if that node still lies at p within
  // tol; otherwise the node is searched by its place, and 0 means it was not found.
  auto endNode = [&](int32_t made, const TVector3& p) -> int64_t {
    if (made >= 1 && made <= nodes.Count()) {
      const TCoordRec& c = nodes.Coord(made);
      if (std::fabs(c.x - p.x) <= tol && std::fabs(c.y - p.y) <= tol && std::fabs(c.z - p.z) <= tol) return made;
    }
    return nodes.FindCoord(p, 1, -1, tol);
  };
  const int64_t ea = endNode(na, a), eb = endNode(nb, b);
  // DeleteNodes works on the selection, so everything else must be deselected first.
  nodes.SelectAll(false);
  for (int64_t n : {ea, eb})
    if (n > 0) nodes.SetFlag(n, kFlagsSelected, true);
  if (ea > 0 || eb > 0) nodes.DeleteNodes(0);
  return int32_t(lines.Count() - linesBefore);
}
