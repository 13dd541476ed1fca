#include "tables/model/LineLoadEdit.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/VectorGeom.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/stores/DBErrorList.h"
#include "model/stores/KvTyp01.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

bool LineLoadPieceCovered(const std::vector<TTeherRec>& pieces) {
  for (const TTeherRec& r : pieces)
    if (r.Kind != kUncoveredLinePiece) return true;
  return false;
}

// The pieces of polygon `made` become those of polygon `polygon`, whose own
// pieces go; the entry of `polygon` takes the points and the end values of
// `made` (its plane normal stays), and `made`, the last entry, goes.
void LineLoadTakeOver(TKorvDataBase& db, int32_t polygon, int32_t made) {
  TDBTeherObj& loads = db.Loads();
  TPoliListObj& polygons = loads.Polygons();
  TPoliListRec head{}, fresh{};
  polygons.GetItem(polygon, &head);
  polygons.GetItem(made, &fresh);
  std::vector<TVector3> points(static_cast<size_t>(polygons.GetSubCount(made)));
  if (!points.empty()) polygons.GetSubItems(made, points.data());
  loads.DeleteMarkedByRecord(nullptr, [polygon, made](int64_t, TTeherRec& r, void*) {
    if (!HasKind(kPolygonKinds, r.Kind)) return false;
    const int32_t p = LoadInt(r, line_piece::kPolygon);
    if (p == polygon) return true;
    if (p == made) SetLoadInt(r, line_piece::kPolygon, polygon);
    return false;
  });
  std::memcpy(head.Load, fresh.Load, sizeof head.Load);
  polygons.PutItem(polygon, &head);
  polygons.SetSubItems(polygon, int64_t(points.size()), points.data());
  polygons.Delete(made);
}

}  // namespace

int32_t EditLineLoad(TKorvDataBase& db, int32_t polygon, int32_t point, TLineLoadField field, double value,
                     bool commit, std::string& message) {
  message.clear();
  TPoliListObj& polygons = db.Loads().Polygons();
  if (polygon < 1 || polygon > polygons.Count()) return kLineLoadNotHandled;
  const int64_t count = polygons.GetSubCount(polygon);
  if (count < 2 || point < 1 || point > count) return kLineLoadNotHandled;
  TPoliListRec head{};
  polygons.GetItem(polygon, &head);
  TTeherRec templ;
  std::memcpy(&templ, head.Load, sizeof templ);
  std::vector<TVector3> points(static_cast<size_t>(count));
  polygons.GetSubItems(polygon, points.data());
  const TVector3 normal = head.Normal;

  const int f = int(field);
  if (f <= int(TLineLoadField::M)) {
    // An inner point has no value of its own: the intensities run linearly
    // between the two ends.
    if (point != 1 && point != count) return kLineLoadNotHandled;
    SetLoadSingle(templ, line_piece::kValues + 8 * f + (point == 1 ? 0 : 4), float(value));
  } else {
    TVector3 p = points[size_t(point - 1)];
    p[f - int(TLineLoadField::X)] = value;
    const TVector3 anchor = points[point == 1 ? 1 : 0];
    if (!IsPointInPlane(normal, anchor, p)) return kLineLoadInvalidPoint;
    points[size_t(point - 1)] = p;
  }

  // The regions of the plane, as the stored line loads are laid again.
  std::vector<int32_t> domains, surfaces;
  db.Domains().GetDomainsInPlane(points.back(), normal, domains);
  db.Surfaces().FindInPlane(normal, points.back(), false, false, surfaces);
  TDBErrorList errors(&db);
  TLineSplitResult made;
  // The commit checks every piece before it writes any: a refusal leaves
  // the model as it was, and only then are the old pieces replaced.
  const bool ok = SplitDomainLineLoad(db, points, domains, surfaces, templ, &errors, commit, false, &made);
  if (!ok) {
    TErrorRec first;
    errors.GetError(1, first);
    message = first.Text;
    return kLineLoadRefused;
  }
  // A commit refuses a line load that would lie on no region at all.
  if (!commit && !LineLoadPieceCovered(made.Pieces)) {
    message = kOnlyUncoveredText;
    return kLineLoadRefused;
  }
  if (commit) LineLoadTakeOver(db, polygon, made.Polygon);
  return kLineLoadAccepted;
}
