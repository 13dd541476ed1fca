// Small line queries for the mass and weight tables, the find dialog and
// the result tables.
#include <algorithm>
#include <cmath>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"

namespace {

bool IsBar(uint8_t kind) { return kind == lkTruss || kind == lkBeam || kind == lkRib; }

}  // namespace

double TDBVonalObj::SectionArea(int64_t i) const {
  if (i < 1 || i > Count() || !IsBar(GetKind(i))) return 0;
  TSzelvenyRec section{};
  if (!owner_->Sections().GetSection(Attr(i).Section, section)) return 0;
  return section.A;
}

double TDBVonalObj::GetUnitWeight(int64_t i) const {
  const double area = SectionArea(i);
  if (area == 0) return 0;
  TMaterialRec m{};
  owner_->Materials().GetMaterial(Attr(i).Material, m);
  return m.Density * area;
}

double TDBVonalObj::GetWeight(int64_t i) const { return GetUnitWeight(i) * GetLength(i); }

double TDBVonalObj::GetVolume(int64_t i) const { return SectionArea(i) * GetLength(i); }

int64_t TDBVonalObj::FindLineByKindAndSection(uint8_t kind, int32_t section) const {
  for (int64_t i = 1; i <= std::min(Count(), attrs_.Count()); ++i)
    if (GetKind(i) == kind && Attr(i).Section == section) return i;
  return 0;
}

int64_t TDBVonalObj::FindLineByFpAttrId(int32_t id) const {
  for (int64_t i = 1; i <= std::min(Count(), fpAttrs_.Count()); ++i)
    if (GetFpAttrId(i) == id) return i;
  return 0;
}

void TDBVonalObj::GetSectionBox(int64_t i, std::vector<TVector3>& points) const {
  points.clear();
  if (i < 1 || i > Count()) return;
  const TLineNodeRec& ends = Line(i);
  const TVector3 a = NodePoint(ends.N1);
  TSzelvenyRec s{};
  if (!IsBar(GetKind(i)) || Attr(i).Section <= 0 || !owner_->Sections().GetSection(Attr(i).Section, s)) {
    points = {a, NodePoint(ends.N2)};
    return;
  }
  TLocalFrame m;
  GetLocalSystem(i, m);
  const double length = GetLength(i);
  const double y0 = s.CentroidLeft, z0 = s.CentroidBottom;
  const double corners[4][2] = {{-y0, -z0}, {-y0, s.H - z0}, {s.B - y0, s.H - z0}, {s.B - y0, -z0}};
  for (const double x : {0.0, length})
    for (const auto& [y, z] : corners)
      points.push_back({a.x + x * m[0].x + y * m[1].x + z * m[2].x, a.y + x * m[0].y + y * m[1].y + z * m[2].y,
                        a.z + x * m[0].z + y * m[1].z + z * m[2].z});
}

bool TDBVonalObj::GetCommonColumnData(int64_t& first, int32_t& section, double& length,
                                      int32_t& columnSection) const {
  first = 0;
  section = 0;
  length = 0;
  columnSection = 0;
  bool common = true, taken = false;
  int32_t firstSection = 0, firstColumn = 0;
  double firstLength = 0;
  const double tolerance = owner_->ModelTolerance();
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!flags_.HasFlag(i, kFlagsSelected) || GetKind(i) != lkBeam) continue;
    const int32_t s = Attr(i).Section;
    const int32_t column = GetRCColumnSection(i);
    const double l = GetLength(i);
    if (!taken) {
      // A column is designed on a section drawn from its geometry.
      TSzelvenyRec rec{};
      TSzelvGeomRec geom{};
      const bool drawn = owner_->Sections().GetSection(s, rec) && rec.GeomIndex != 0 &&
                         owner_->Sections().GetGeometryHeader(rec.GeomIndex, geom) && geom.Kind == 1;
      first = i;
      section = drawn ? s : 0;
      columnSection = column;
      length = l;
      taken = drawn;
      firstSection = s;
      firstColumn = column;
      firstLength = l;
      continue;
    }
    if (s != firstSection) {
      section = columnSection = 0;
      first = 0;
      common = false;
    }
    if (column != firstColumn) columnSection = 0;
    if (std::fabs(l - firstLength) > tolerance) {
      first = 0;
      length = 0;
      common = false;
    }
  }
  return common;
}
