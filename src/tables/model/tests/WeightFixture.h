// A small model of known weights: a 2 x 2 grid of unit quadrilaterals (a
// plate, two membranes of the two membrane kinds, a shell), a 2 x 2 domain
// beside them (a shell of 0.3, unmeshed), five bars of three kinds and a
// spring, three materials (the third unused) and two cross-sections.
#pragma once

#include <cmath>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace weightfixture {

constexpr double kRho1 = 2.5, kRho2 = 7.85, kRho3 = 1.0;
constexpr double kArea1 = 0.01, kArea2 = 0.004;

inline void AddMaterial(TKorvDataBase& db, const char* name, double density) {
  TMaterialRec m{};
  m.Name.Set(name);
  m.Density = density;
  db.Materials().AddMaterial(m);
}

inline void AddSection(TKorvDataBase& db, const char* name, double area) {
  TSzelvenyRec s{};
  s.Name.Set(name);
  s.A = area;
  db.Sections().AddSection(s);
}

inline void SetSurface(TKorvDataBase& db, int64_t i, uint8_t kind, int32_t material, float thickness) {
  TSurfaceRec& r = db.Surfaces().SurfaceRef(i);
  r.Kind = kind;
  r.Material = material;
  r.Thickness = thickness;
  db.Changed({ckSurfaceElements});
}

inline int64_t AddBar(TKorvDataBase& db, int32_t a, int32_t b, uint8_t kind, int32_t material, int32_t section) {
  const int64_t i = fixture::AddLine(db, a, b, kind, material);
  TLineAttrRec attr = db.Lines().Attr(i);
  attr.Section = section;
  db.Lines().PutAttr(i, attr);
  return i;
}

// Nodes j * 3 + i + 1 at (i, j); the domain's outline from x = 10 to 12.
inline void Build(TKorvDataBase& db) {
  db.Create();
  fixture::BuildGrid(db, 3, 3, false);
  TRegioPoliDataA outline;
  const int32_t first = int32_t(db.Nodes().Count()) + 1;
  for (const TVector3& p : {TVector3{10, 0, 0}, TVector3{12, 0, 0}, TVector3{12, 2, 0}, TVector3{10, 2, 0}})
    db.Nodes().AddNode(p, 0, true, 0);
  for (int32_t k = 0; k < 4; ++k)
    outline.push_back({int32_t(fixture::AddLine(db, first + k, first + (k + 1) % 4, lkPlainEdge)), 1});
  fixture::AddDomain(db, outline, ekShell);
  AddMaterial(db, "M1", kRho1);
  AddMaterial(db, "M2", kRho2);
  AddMaterial(db, "M3", kRho3);
  AddSection(db, "S1", kArea1);
  AddSection(db, "S2", kArea2);
  SetSurface(db, 1, ekPlate, 1, 0.2f);
  SetSurface(db, 2, ekPlaneStress, 2, 0.1f);
  SetSurface(db, 3, ekPlaneStrain, 2, 0.1f);
  SetSurface(db, 4, ekShell, 1, 0.25f);
  TDomainRec d{};
  db.Domains().GetDomain(1, d);
  d.Props.Kind = ekShell;
  d.Props.Material = 2;
  d.Props.Thickness = 0.3f;
  db.Domains().PutDomain(1, d);
  AddBar(db, 1, 3, lkTruss, 1, 1);  // length 2
  AddBar(db, 3, 9, lkBeam, 2, 2);   // 2
  AddBar(db, 7, 9, lkBeam, 2, 2);   // 2
  AddBar(db, 1, 7, lkRib, 1, 2);    // 2
  AddBar(db, 1, 9, lkBeam, 1, 1);   // 2 sqrt 2
  AddBar(db, 3, 7, lkSpring, 1, 1);
}

// The domain meshed, as far as the weights go: the four elements of the
// grid belong to it.
inline void MeshDomain(TKorvDataBase& db) {
  for (int64_t s = 1; s <= 4; ++s) db.Surfaces().SurfaceRef(s).Domain = 1;
  db.Changed({ckSurfaceElements});
}

}  // namespace weightfixture
