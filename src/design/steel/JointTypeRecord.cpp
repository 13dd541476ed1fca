#include "design/steel/JointTypeRecord.h"

#include <cmath>
#include <cstring>

namespace joint {

namespace {

// Which of the four geometry blocks a joint kind has: G1 always, G2 for
// kinds 2 to 4, the column below for 0 to 3, the column above for 1 and 3.
bool JtrHasBlock(uint8_t kind, int block) {
  switch (block) {
    case 0: return true;
    case 1: return kind >= 2 && kind <= 4;
    case 2: return kind <= 3;
    default: return kind == 1 || kind == 3;
  }
}

int32_t JtrIndexOf(const char* const* names, size_t count, const std::string& name) {
  for (size_t i = 0; i < count; ++i)
    if (name == names[i]) return int32_t(i);
  return -1;
}

}  // namespace

TJointTypeGeometry JointTypeGeometry(const TJointParams& p) {
  TJointTypeGeometry g{};
  const uint8_t kind = p.P.JointKind;
  const double blocks[4][4] = {
      {p.BeamWidthMax[1], p.BeamDepth[1], p.BeamWebThk[1], p.BeamFlange2T[1]},
      {p.BeamWidthMax[2], p.BeamDepth[2], p.BeamWebThk[2], p.BeamFlange2T[2]},
      {p.ColWidthMax, p.ColDepth, p.ColWebThk, p.ColFlange2T},
      {p.ColWidthMax, p.ColDepth, p.ColWebThk, p.ColFlange2T}};
  for (int b = 0; b < 4; ++b)
    if (JtrHasBlock(kind, b))
      for (int k = 0; k < 4; ++k) g[size_t(4 * b + k)] = blocks[b][k];
  return g;
}

TJointRec MakeJointTypeRecord(const TJointParams& params, const std::string& name) {
  const TJointParameters p = params.GatherParameters();
  TJointRec r{};
  r.Name.Set(name);
  r.Type = p.JointKind;
  r.Material = p.PlateMaterial;
  TJointTypeData d{};
  d.AutoPosition = p.AutoPosition ? 1 : 0;
  d.BoltSizeName.Set(p.BoltSize >= 0 && p.BoltSize < kBoltSizes ? kBoltSizeNames[size_t(p.BoltSize)] : "");
  d.BoltGradeName.Set(p.BoltGrade >= 0 && p.BoltGrade < kBoltGrades ? kBoltGradeNames[size_t(p.BoltGrade)] : "");
  d.RowCount = p.RowCount;
  d.BoltGauge = p.BoltGauge;
  for (size_t i = 0; i < 9; ++i) {
    d.RowPos[i] = i < p.RowPos.size() ? p.RowPos[i] : 0.0;
    d.RowStiffener[i] = i < p.RowStiffener.size() && p.RowStiffener[i] ? 1 : 0;
  }
  // Element by element: the packed record's doubles are not aligned.
  const TJointTypeGeometry g = JointTypeGeometry(params);
  for (size_t i = 0; i < g.size(); ++i) d.Geometry[i] = g[i];
  d.HorizStiffener = p.HorizStiffener;
  d.DiagStiffener = p.DiagStiffener;
  d.WebPlateFlags = p.WebPlateFlags;
  d.ColWebPlateT = p.ColWebPlateT;
  d.BeamWebPlateT = p.BeamWebPlateT;
  d.PlateThickness = p.PlateThickness;
  d.WeldThroat = p.WeldThroat;
  d.PlateWidth = p.PlateWidth;
  d.PlateExt = p.PlateExt;
  d.PlateHeight = p.PlateHeight;
  d.ExtBoltRow = p.ExtBoltRow ? 1 : 0;
  d.ExtStiffener = p.ExtStiffener ? 1 : 0;
  d.WebShearArea = p.WebShearArea;
  std::memcpy(r.DesignData, &d, sizeof d);
  return r;
}

TJointTypeData JointTypeFields(const TJointRec& record) {
  TJointTypeData d;
  std::memcpy(&d, record.DesignData, sizeof d);
  return d;
}

TJointParameters JointTypeParameters(const TJointRec& record) {
  const TJointTypeData d = JointTypeFields(record);
  TJointParameters p;
  p.JointKind = record.Type;
  p.PlateMaterial = record.Material;
  p.AutoPosition = d.AutoPosition != 0;
  p.BoltSize = JtrIndexOf(kBoltSizeNames.data(), kBoltSizeNames.size(), d.BoltSizeName.Get());
  p.BoltGrade = JtrIndexOf(kBoltGradeNames.data(), kBoltGradeNames.size(), d.BoltGradeName.Get());
  p.RowCount = d.RowCount;
  p.BoltGauge = d.BoltGauge;
  p.RowPos.assign(9, 0.0);
  p.RowStiffener.assign(9, false);
  for (size_t i = 0; i < 9; ++i) {
    p.RowPos[i] = d.RowPos[i];
    p.RowStiffener[i] = d.RowStiffener[i] != 0;
  }
  p.HorizStiffener = d.HorizStiffener;
  p.DiagStiffener = d.DiagStiffener;
  p.WebPlateFlags = d.WebPlateFlags;
  p.ColWebPlateT = d.ColWebPlateT;
  p.BeamWebPlateT = d.BeamWebPlateT;
  p.PlateThickness = d.PlateThickness;
  p.WeldThroat = d.WeldThroat;
  p.PlateWidth = d.PlateWidth;
  p.PlateExt = d.PlateExt;
  p.PlateHeight = d.PlateHeight;
  p.ExtBoltRow = d.ExtBoltRow != 0;
  p.ExtStiffener = d.ExtStiffener != 0;
  p.WebShearArea = d.WebShearArea;
  return p;
}

bool JointTypeFits(const TJointRec& record, uint8_t jointKind, const TJointTypeGeometry& geometry, double tolerance) {
  const uint8_t type = record.Type;
  if ((type != 4) != (jointKind != 4)) return false;
  const TJointTypeData d = JointTypeFields(record);
  for (int b = 0; b < 4; ++b) {
    if (!JtrHasBlock(jointKind, b)) continue;
    for (int k = 0; k < 4; ++k) {
      const double stored = d.Geometry[4 * b + k];
      if (!(std::fabs(stored - geometry[size_t(4 * b + k)]) < tolerance)) return false;
    }
  }
  return true;
}

std::vector<TJointTypeItem> JointTypeList(const TDBJointObj& table, uint8_t jointKind,
                                          const TJointTypeGeometry& geometry, double tolerance) {
  std::vector<TJointTypeItem> items;
  for (int64_t i = 1; i <= table.Count(); ++i) {
    TJointRec r;
    table.GetJoint(i, r);
    items.push_back({r.Name.Get(), JointTypeFits(r, jointKind, geometry, tolerance)});
  }
  return items;
}

std::string JointTypeName(const std::string& typed) {
  decltype(TJointRec::Name) name;
  name.Set(typed);
  return name.Get();
}

}  // namespace joint
