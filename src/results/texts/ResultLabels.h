// Labels of the result components 1 to 190: a program-text form for the
// program's windows and a document-text form for tables, hints and
// documents, each optionally followed by " [unit]"; the label and unit object
// of the result drawings; the special component codes of the result display
// dialog; and on which entities a function diagram of a component is picked.
#pragma once

#include <cstdint>
#include <string>

class TMertekObj;

// The unit quantities of the result components.
enum TResultQuantity : int32_t {
  AngleQty = 3, BedModulusQty = 17, DisplacementQty = 28, RotationQty = 29, ResultForceQty = 30,
  ResultMomentQty = 31, ResultLineForceQty = 32, ResultLineMomentQty = 33, ResultAreaForceQty = 34,
  StressQty = 35, RebarAmountQty = 43, CrackWidthQty = 44, InfluenceRatioQty = 48, InfluenceLengthQty = 49,
  RebarLengthQty = 53, UtilisationQty = 54, PercentQty = 56,
};

// Both clear the result. extra: the influence component (1-6) of group 15.
void GetResultLabel(int32_t id, bool withUnit, int32_t extra, std::string& result);
void GetResultLabelDoc(int32_t id, bool withUnit, int32_t extra, std::string& result);

// The label of one group, as the tables and dialogs ask for it: n is the
// position within the group or, for groups 37, 87 and 114, the id.
void GetDisplacementLabel(int32_t n, bool withUnit, bool document, std::string& result);
void GetDisplacementName(int32_t n, bool document, std::string& result);  // no unit
void GetInfluenceLabel(int32_t n, bool withUnit, int32_t extra, bool document, std::string& result);
void GetBarForceLabel(int32_t n, bool withUnit, bool document, std::string& result);
void GetBarStressLabel(int32_t id, bool withUnit, bool document, std::string& result);
void GetSurfaceForceLabel(int32_t n, bool withUnit, bool document, std::string& result);
void GetSurfaceForceRatioLabel(int32_t n, bool withUnit, bool document, std::string& result);
void GetSurfaceStressLabel(int32_t id, bool withUnit, bool document, std::string& result);
void GetNodalSupportLabel(int32_t n, bool withUnit, bool document, std::string& result);
void GetLineSupportLabel(int32_t n, bool withUnit, bool document, std::string& result);
void GetSurfaceSupportLabel(int32_t n, bool withUnit, bool document, std::string& result);
void GetSpringLabel(int32_t n, bool withUnit, bool document, std::string& result);
void GetGapLabel(bool withUnit, bool document, std::string& result);
void GetBucklingShapeLabel(int32_t n, bool document, std::string& result);
void GetReinforcementLabel(int32_t n, bool withUnit, bool document, std::string& result);
void GetCrackLabel(int32_t id, bool withUnit, bool document, std::string& result);
void GetSteelUtilisationLongLabel(bool withUnit, bool document, std::string& result);
void GetPlateDesignLengthLabel(int32_t n, bool withUnit, bool document, std::string& result);
void GetAppliedReinforcementLabel(int32_t n, bool withUnit, bool document, std::string& result);
void GetBedModulusLabel(int32_t n, bool withUnit, bool document, std::string& result);
void GetModeShapeLabel(int32_t n, bool document, std::string& result);
void GetReinforcementCheckLabel(int32_t n, bool withUnit, bool document, std::string& result);
// The second program-text form of the surface stresses (group 87).
void GetStressLabelAlt(int32_t id, bool withUnit, std::string& result);
// The fixed stress label (document text) of the result dialog and hints.
void GetGroup37ResultName(bool withUnit, std::string& result);

// The drawing's label (document form, no unit) and unit object. Ids without
// a drawing (0, 77-80, 120, 121, above 190) leave both as they were; id 162
// has no unit object. displayKind is not read.
void ResultLabelAndUnit(int32_t id, uint8_t displayKind, std::string& label, int32_t extra, const TMertekObj*& unit);

// Codes -1 to -14 of the result display dialog; other codes leave it.
void GetSpecialComponentLabel(int32_t code, bool withUnit, std::string& result);

#pragma pack(push, 1)
struct TDiagramPickFilter {
  uint16_t LineKinds;    // bit k: lines of kind k
  uint8_t SurfaceKinds;  // bit k: surface elements of kind k
  uint8_t NodalSupports;
  uint8_t BeddedLines;   // bedded beams and ribs, and line supports
  uint8_t BeddedSurfaces;
  uint8_t Nodes;
  uint8_t Reserved[2];
};
#pragma pack(pop)
static_assert(sizeof(TDiagramPickFilter) == 9);

// Fills the filter for the component; other ids leave it. The answer is
// not meaningful.
int32_t GetDiagramPickFilter(int32_t id, TDiagramPickFilter& filter);
