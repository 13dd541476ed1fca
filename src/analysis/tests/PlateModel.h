// A small slab the analysis tests build on: two plate quadrilaterals side by
// side (nodes 1-2-5-4 and 2-3-6-5) and a membrane triangle (4-5-7) on them,
// 0.2 thick, of concrete (material 1), in the X-Y plane.
#pragma once

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/tests/ModelFixture.h"

inline void BuildPlatesAndMembrane(TKorvDataBase& db) {
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = 3.3e7;
  m.Poisson = 0.2;
  m.Density = 2500;
  db.Materials().AddMaterial(m);
  const TVector3 at[] = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {0, 2, 0}, {2, 2, 0}, {4, 2, 0}, {2, 4, 0}};
  for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
  const int32_t e1 = int32_t(fixture::AddLine(db, 1, 2)), e2 = int32_t(fixture::AddLine(db, 2, 5)),
                e3 = int32_t(fixture::AddLine(db, 5, 4)), e4 = int32_t(fixture::AddLine(db, 4, 1)),
                e5 = int32_t(fixture::AddLine(db, 2, 3)), e6 = int32_t(fixture::AddLine(db, 3, 6)),
                e7 = int32_t(fixture::AddLine(db, 6, 5)), e8 = int32_t(fixture::AddLine(db, 5, 7)),
                e9 = int32_t(fixture::AddLine(db, 7, 4));
  fixture::AddSurface(db, {1, 2, 5, 4}, {e1, e2, e3, e4}, ekPlate, 1, 0.2f);
  fixture::AddSurface(db, {2, 3, 6, 5}, {e5, e6, e7, e2}, ekPlate, 1, 0.2f);
  fixture::AddSurface(db, {4, 5, 7}, {e3, e8, e9}, ekPlaneStress, 1, 0.2f);
}
