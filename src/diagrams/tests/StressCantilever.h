// A cantilever of a 0.1 x 0.2 rectangle (0.1 along local y, 0.2 along z)
// with a stress point at its centroid and at each corner, for the tests of
// the bar stresses read through the real analysis. The hand value of a
// corner's stress at a distance a from a tip pulled by N and pushed down by
// Pz and along +y by Py: sigma = N/A + Pz*a*z/Iy - Py*a*y/Iz (tension
// positive: the top and the -y side are stretched).
#pragma once

#include <cstdint>

#include "analysis/tests/AnalysedModels.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/properties/DBSzelvenyObj.h"
#include "sections/SzelvenyRec.h"

namespace stress_cantilever {

inline constexpr double kStressB = 0.1, kStressH = 0.2;
inline constexpr double kStressA = kStressB * kStressH;
inline constexpr double kStressIy = kStressB * kStressH * kStressH * kStressH / 12;
inline constexpr double kStressIz = kStressH * kStressB * kStressB * kStressB / 12;
// The centroid, then the corners (y, z).
inline constexpr double kStressCorners[5][2] = {
    {0, 0}, {kStressB / 2, kStressH / 2}, {-kStressB / 2, kStressH / 2}, {kStressB / 2, -kStressH / 2},
    {-kStressB / 2, -kStressH / 2}};

inline double HandStress(double n, double py, double pz, double arm, double y, double z) {
  return n / kStressA + pz * arm * z / kStressIy - py * arm * y / kStressIz;
}

// Material 1, then the rectangle with its five stress points as section 2.
inline void AddStressRectangle(TKorvDataBase& db) {
  analysed::AddSteel(db);
  db.Sections().AddRectangle(0, true, kStressH, kStressB);
  TSzelvenyRec r{};
  db.Sections().GetSection(2, r);
  r.StressPointCount = 5;
  for (size_t j = 0; j < 5; ++j) r.StressPoints[j] = {float(kStressCorners[j][0]), float(kStressCorners[j][1])};
  db.Sections().PutSection(2, r);
}

inline int64_t AddStressBar(TKorvDataBase& db, int32_t a, int32_t b) {
  const int64_t l = analysed::AddBar(db, a, b, lkBeam);
  TLineAttrRec attr{};
  db.Lines().GetAttr(l, attr);
  attr.Section = 2;
  db.Lines().PutAttr(l, attr);
  return l;
}

inline void AddTipForce(TKorvDataBase& db, int32_t loadCase, int32_t node, float fx, float fy, float fz) {
  TTeherRec f = fixture::MakeLoad(loadCase, node, 1);
  SetLoadSingle(f, 9, fx);
  SetLoadSingle(f, 13, fy);
  SetLoadSingle(f, 17, fz);
  db.Loads().Append(&f);
}

// One element of length L from the held node 1 to the tip, node 2.
inline void BuildStressCantilever(TKorvDataBase& db, double L, float n, float py, float pz) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({L, 0, 0}, 0, false, 0);
  AddStressRectangle(db);
  AddStressBar(db, 1, 2);
  analysed::AddNodalSupport(db, 1);
  fixture::AddLoadCases(db, 1);
  AddTipForce(db, 1, 2, n, py, -pz);
}

}  // namespace stress_cantilever
