// A named joint type as the model's joint table keeps it: the joint
// parameters of the joint window in the 503-byte record (names of the bolt
// size and grade rather than their indexes), the geometry of the members it
// was designed for, and the test whether a stored type fits the joints of
// the window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "design/steel/JointParams.h"
#include "foundation/text/ShortString.h"
#include "model/stores/DBJointObj.h"

namespace joint {

#pragma pack(push, 1)
// The record's joint design fields from byte 38 on.
struct TJointTypeData {
  uint8_t AutoPosition;
  ShortString<10> BoltSizeName;
  ShortString<10> BoltGradeName;
  int32_t RowCount;
  double BoltGauge;
  double RowPos[9];
  uint8_t RowStiffener[9];
  // Width, depth, web and flange-2 thickness of beam G1, beam G2, the
  // column below and the column above (zero for a member the kind lacks).
  double Geometry[16];
  uint8_t HorizStiffener;
  uint8_t DiagStiffener;
  uint8_t WebPlateFlags;
  double ColWebPlateT;
  double BeamWebPlateT;
  double PlateThickness;
  double WeldThroat;
  double PlateWidth;
  double PlateExt;
  double PlateHeight;
  uint8_t ExtBoltRow;
  uint8_t ExtStiffener;
  double WebShearArea;
  uint8_t Reserved[152];
};
#pragma pack(pop)
static_assert(sizeof(TJointTypeData) == sizeof(TJointRec::DesignData));
// Offsets in the record are these plus 38.
static_assert(offsetof(TJointTypeData, BoltSizeName) == 39 - 38);
static_assert(offsetof(TJointTypeData, BoltGradeName) == 50 - 38);
static_assert(offsetof(TJointTypeData, RowCount) == 61 - 38);
static_assert(offsetof(TJointTypeData, BoltGauge) == 65 - 38);
static_assert(offsetof(TJointTypeData, RowPos) == 73 - 38);
static_assert(offsetof(TJointTypeData, RowStiffener) == 145 - 38);
static_assert(offsetof(TJointTypeData, Geometry) == 154 - 38);
static_assert(offsetof(TJointTypeData, HorizStiffener) == 282 - 38);
static_assert(offsetof(TJointTypeData, ColWebPlateT) == 285 - 38);
static_assert(offsetof(TJointTypeData, PlateThickness) == 301 - 38);
static_assert(offsetof(TJointTypeData, PlateHeight) == 333 - 38);
static_assert(offsetof(TJointTypeData, ExtBoltRow) == 341 - 38);
static_assert(offsetof(TJointTypeData, WebShearArea) == 343 - 38);
static_assert(offsetof(TJointTypeData, Reserved) == 351 - 38);

using TJointTypeGeometry = std::array<double, 16>;

// The members' geometry the window's joints have, by the blocks' rules.
TJointTypeGeometry JointTypeGeometry(const TJointParams& params);

// The record of the window's parameters under name (cut to 32 bytes).
TJointRec MakeJointTypeRecord(const TJointParams& params, const std::string& name);
// The stored parameters of a record: bolt size and grade found by name
// (-1 when the name is not in the table), the rest as stored.
TJointParameters JointTypeParameters(const TJointRec& record);
TJointTypeData JointTypeFields(const TJointRec& record);

// A stored type fits the joints: a splice type for a splice, a
// beam-to-column type otherwise, and the geometry of every member the kind
// has within tolerance (strictly).
bool JointTypeFits(const TJointRec& record, uint8_t jointKind, const TJointTypeGeometry& geometry, double tolerance);

// The stored types as the open and save dialog lists them, in table order:
// each type's name and whether it fits the window's joints.
struct TJointTypeItem {
  std::string Name;
  bool Usable = false;
};
std::vector<TJointTypeItem> JointTypeList(const TDBJointObj& table, uint8_t jointKind,
                                          const TJointTypeGeometry& geometry, double tolerance);
// A typed name as a type keeps it: at most the record's 32 bytes, a UTF-8
// character never cut in half.
std::string JointTypeName(const std::string& typed);

}  // namespace joint
