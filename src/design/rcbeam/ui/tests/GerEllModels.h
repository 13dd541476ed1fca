// A model for the tests of the beam reinforcement window: a concrete beam
// of two 4 m spans under the Eurocode, and the parameter record of a
// 300 x 500 rectangle that its design takes.
#pragma once

#include <cstdint>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/beam/BeamParams.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/EurocodeConcreteMaterials.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace gerell_test {

// Nodes at x = 0, 2, 4, 6, 8; beams 1 to 4 between them; nodes 1, 3 and 5
// held; case 1 presses nodes 2 and 4 down by 100 kN. C30/37 (fcd 20 N/mm²)
// and B500 (fyd 434.8 N/mm²) are added; their indices come back.
inline void BuildTwoSpans(TKorvDataBase& db, int32_t& concrete, int32_t& steel) {
  db.SetDesignCode(dcEurocode);
  for (int i = 0; i <= 4; ++i) db.Nodes().AddNode(TVector3{2.0 * i, 0, 0}, 0, false, 0);
  analysed::AddSteel(db);
  for (int32_t i = 1; i <= 4; ++i) analysed::AddBar(db, i, i + 1, lkBeam);
  for (int32_t n : {1, 3, 5}) analysed::AddNodalSupport(db, n);
  fixture::AddLoadCases(db, 1);
  analysed::AddNodalForce(db, 1, 2, 0, -100);
  analysed::AddNodalForce(db, 1, 4, 0, -100);
  concrete = int32_t(db.Materials().AddMaterial(EurocodeC3037()));
  steel = int32_t(db.RebarSteels().AddRebarSteel(EurocodeB500()));
}

// A 300 x 500 rectangle bent in plane 1, 8 mm stirrups of two legs, bars
// 50 mm from the faces, of the given materials.
inline TBeamDesignRec DesignableRecord(const TBeamDesignRec& from, int32_t concrete, int32_t steel) {
  TGerParamRec r = TGerParamRec::FromModel(from);
  r.SetConcrete(concrete);
  r.SetSteel(steel);
  r.SetStirrupSteel(steel);
  r.SetShape(bsRectangle);
  r.SetB(0.3);
  r.SetB1(0.3);
  r.SetH(0.5);
  r.SetT(0.1);
  r.SetPlaneByte(0);
  r.SetStirrupDiameter(0.008);
  r.SetLegs(2);
  r.SetUa(0.05);
  r.SetUf(0.05);
  return r.ToModel();
}

// A rib 1-2 (4 m along x) on the edge of a 4 x 2 m shell, 0.2 m below the
// shell's plane, on an elastic line support along that edge and held at
// node 1; case 1 pulls node 2 along the rib and presses it down. Its axial
// force acts at the eccentricity. The rib's line comes back.
inline int32_t BuildEccentricRib(TKorvDataBase& db) {
  db.SetDesignCode(dcEurocode);
  const TVector3 at[] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}};
  for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = 3.3e7;
  m.Poisson = 0.2;
  db.Materials().AddMaterial(m);
  TSzelvenyRec section{};
  section.Name.Set("rib");
  section.A = 0.08, section.It = 1e-3, section.Iy = 1e-3, section.Iz = 4e-4, section.Width = 0.2, section.Height = 0.4;
  db.Sections().AddSection(section);
  const int32_t rib = int32_t(fixture::AddLine(db, 1, 2, lkRib, 1));
  TLineAttrRec attr{};
  db.Lines().GetAttr(rib, attr);
  attr.Section = 1;
  attr.Rib.EccentricityZ = 0.2f;
  db.Lines().PutAttr(rib, attr);
  const int32_t e2 = int32_t(fixture::AddLine(db, 2, 3)), e3 = int32_t(fixture::AddLine(db, 3, 4)),
                e4 = int32_t(fixture::AddLine(db, 4, 1));
  fixture::AddSurface(db, {1, 2, 3, 4}, {rib, e2, e3, e4}, ekShell, 1, 0.2f);
  TSupportRec edge{};
  edge.Kind = skLineGlobal;
  edge.Ref = rib;
  edge.Surface[0] = 1;
  for (double& k : edge.Stiffness) k = 1e5;
  db.Supports().AddSupport(edge);
  analysed::AddNodalSupport(db, 1);
  fixture::AddLoadCases(db, 1);
  analysed::AddNodalForce(db, 1, 2, 100, -10);
  return rib;
}

}  // namespace gerell_test
