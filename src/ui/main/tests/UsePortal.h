// The steel portal of the use tests: two 3 m columns and a 4 m girder in the
// x-z plane, beams of one S235 section. Supports and loads are each test's own.
#pragma once

#include "foundation/geometry/VectorGeom.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

inline void AddUsePortalFrame(TKorvDataBase& db) {
  const TVector3 at[] = {{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {4, 0, 0}};
  for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = 2.1e8;
  m.Poisson = 0.3;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.It = 2e-5, s.Iy = s.Iz = 8e-6, s.Width = s.Height = 0.1;
  db.Sections().AddSection(s);
  for (int k = 1; k <= 3; ++k) {
    const int64_t l = fixture::AddLine(db, k, k + 1, lkBeam, 1);
    TLineAttrRec a{};
    db.Lines().GetAttr(l, a);
    a.Section = 1;
    db.Lines().PutAttr(l, a);
  }
}
