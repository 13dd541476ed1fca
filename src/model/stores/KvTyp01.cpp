#include "model/stores/KvTyp01.h"

#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"

int64_t TSikList::FindPlane(const TVector3& n, const TVector3& q) const {
  TSikRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetItem(i, &r);
    TVector3 c;
    VecCross(r.Normal, n, c);
    if (VecLength(c) <= GeomSmallTolerance && IsPointInPlane(r.Normal, r.Point, q)) return i;
  }
  return -1;
}

bool TPoliListObj::DistributeLoads(TKorvDataBase& database) {
  std::vector<TVector3> points;
  std::vector<int32_t> domains, surfaces;
  TPoliListRec entry;
  // The geometry stays as it is meanwhile: each region is built once for all polygons.
  const owners::TLoadPolygonBatch batch;
  for (int64_t i = 1; i <= Count(); ++i) {
    points.clear();
    domains.clear();
    surfaces.clear();
    GetItem(i, &entry);
    points.resize(size_t(GetSubCount(i)));
    if (!points.empty()) GetSubItems(i, points.data());
    if (points.empty()) continue;
    database.Domains().GetDomainsInPlane(points.back(), entry.Normal, domains);
    // Only the elements that belong to no domain and that no domain covers.
    database.Surfaces().FindInPlane(entry.Normal, points.back(), false, false, surfaces);
    owners::SplitLoadPolygon(database, points, domains, surfaces, entry.Load);
  }
  return true;
}
