// Small line queries for the mass and weight tables, the find dialog and
// the result tables.
#include <algorithm>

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
