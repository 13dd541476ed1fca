/*
 * Builds the calculation input record of one joint by looking up the materials and sections that
 * the joint refers to by index. FillJointInputData reads the G1 beam first, then the O3 column if
 * there is one, then the end plate, and converts model units to millimetres and N/mm2 on the way.
 * The lookups check the index and clear their target first, so one material record can serve all
 * three parts without carrying values over.
 */
#include "design/steel/JointInputData.h"

#include <algorithm>

#include "loads/data/CodeRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "sections/SzelvenyRec.h"

namespace joint {

namespace {

// Factors from metres: 0.01 m becomes 10 mm, and areas and second moments take the square and the
// fourth power.
constexpr double kJidMm = 1e3, kJidMm2 = 1e6, kJidMm4 = 1e12;
// Design values are kept in kN/m2.
constexpr double kJidNmm2 = 1e-3;

// Indices are 1-based; one out of range returns false and leaves a default record.
bool JidMaterial(const TKorvDataBase& db, int32_t index, TMaterialRec& m) {
  m = TMaterialRec{};
  if (index <= 0 || index > db.Materials().Count()) return false;
  db.Materials().GetMaterial(index, m);
  return true;
}

bool JidSection(const TKorvDataBase& db, int32_t index, TSzelvenyRec& s) {
  s = TSzelvenyRec{};
  if (index <= 0 || index > db.Sections().Count()) return false;
  db.Sections().GetRecord(index, s);
  return true;
}

}  // namespace

bool JointMaterialStrengths(const TMaterialRec& material, double& fy, double& fu) {
  // Cleared before the test, so a rejected material cannot leave old strengths in the caller's
  // variables.
  fy = fu = 0;
  const int32_t standard = material.Standard, kind = material.Kind;
  if (kind != mkSteel || (standard != 1 && standard != 2)) return false;
  // A stored 235000 kN/m2 becomes 235 N/mm2.
  fy = MaterialValue(material, 173) * kJidNmm2;
  fu = MaterialValue(material, standard == 2 ? 181 : 189) * kJidNmm2;
  return true;
}

uint8_t JointOutputLanguage(int32_t documentLanguage) {
  if (documentLanguage == 1) return 3;
  if (documentLanguage == 2) return 2;
  return 1;
}

TInputFileData FillJointInputData(const TKorvDataBase& db, const TKijelolesRec& joint, int32_t plateMaterial,
                                  int32_t documentLanguage) {
  TInputFileData d;
  d.OutputLanguage = JointOutputLanguage(documentLanguage);
  TMaterialRec m;
  TSzelvenyRec beam;
  // The result is not tested: an index out of range leaves the default section, and the values
  // below are taken from that.
  JidSection(db, joint.Section[kSlotG1], beam);
  const bool rolled = beam.ClassCode == 1;
  d.SectionKind = rolled ? 2 : 1;
  if (JidMaterial(db, joint.Material[kSlotG1], m)) JointMaterialStrengths(m, d.BeamFy, d.BeamFu);
  // A welded section's weld is its thinner plate, a rolled one's root radius
  // a 25th of its depth.
  auto weld = [rolled](const TSzelvenyRec& s) {
    return rolled ? s.H / 25 : std::min(s.WebThickness, s.FlangeThickness);
  };
  // A rolled beam 0.3 m deep gives 0.3 / 25 = 0.012 m, passed on as 12 mm.
  d.BeamWeld = weld(beam) * kJidMm;
  d.BeamArea = beam.A * kJidMm2;
  d.BeamHalfMoment = HalfSectionMoment(beam.B, beam.H, beam.WebThickness, beam.FlangeThickness);
  d.BeamSecondMoment = beam.Iy * kJidMm4;
  d.BeamSectionName = beam.Name.Get();
  // Line number 0 means that the joint has no lower column; the record then keeps its initial
  // column values.
  if (joint.Line[kSlotO3] != 0) {
    TSzelvenyRec col;
    JidSection(db, joint.Section[kSlotO3], col);
    if (JidMaterial(db, joint.Material[kSlotO3], m)) JointMaterialStrengths(m, d.ColumnFy, d.ColumnFu);
    d.ColumnWeld = weld(col);
    d.ColumnArea = col.A * kJidMm2;
    d.ColumnHalfMoment = HalfSectionMoment(col.B, col.H, col.WebThickness, col.FlangeThickness);
    d.ColumnSecondMoment = col.Iy * kJidMm4;
    d.ColumnSectionName = col.Name.Get();
  }
  // The plate material comes from the caller, not from the joint.
  if (JidMaterial(db, plateMaterial, m)) JointMaterialStrengths(m, d.PlateFy, d.PlateFu);
  return d;
}

}  // namespace joint
