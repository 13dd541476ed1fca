// The records that the model database keeps of its own and stores as blocks
// of the model file: the header, the time stamps, the recovery record, the
// gravity, the project data, the model settings and the two drawing-window
// settings. Each is a packed little-endian record, read only from a block of
// exactly its size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/settings/LengthFactors.h"
#include "foundation/text/ShortString.h"
#include "model/core/ChangeSet.h"

// Block ids of the database's own records.
enum TModelBlockId : uint16_t {
  kHeaderBlock = 0,
  kGravityBlock = 229,
  kTimeStampBlock = 342,
  kUnitSettingsBlock = 346,
  kProjectDataBlock = 349,
  kRecoveryBlock = 173,
  kViewSettingsABlock = 411,
  kViewSettingsBBlock = 414,
  kModelSettingsBlock = 561,
};

#pragma pack(push, 1)

struct TModelFileHeader {
  ShortString<15> Product;  // "Korvan 7.0"
  uint16_t Year;            // 2003
  uint8_t Major;
  uint8_t Minor;
};
static_assert(sizeof(TModelFileHeader) == 20);
static_assert(offsetof(TModelFileHeader, Year) == 16);
static_assert(offsetof(TModelFileHeader, Major) == 18);

// Days since 30 December 1899, the time of day as the fraction of a day.
struct TTimeStampRec {
  double Created;
  double Changed;
};
static_assert(sizeof(TTimeStampRec) == 16);

struct TRecoveryRec {
  TDBChangeSet Pending;
  ShortString<255> FileName;
};
static_assert(sizeof(TRecoveryRec) == 266);
static_assert(offsetof(TRecoveryRec, FileName) == 10);

struct TGravityRec {
  double Direction[3];
  double Acceleration;
};
static_assert(sizeof(TGravityRec) == 32);

struct TProjectDataRec {
  ShortString<70> First;
  ShortString<70> Second;
};
static_assert(sizeof(TProjectDataRec) == 142);

// Where the coordinate window was and what it showed.
struct TCoordWindowState {
  double Point[3];
  int32_t ScreenWidth;
  int32_t ScreenHeight;
  uint16_t Value;
};
static_assert(sizeof(TCoordWindowState) == 34);

constexpr int32_t kResultIdCount = 200;

struct TModelSettingsRec {
  int32_t ActivePage;
  int32_t ViewLayout;
  double GridSpacing[3];
  uint8_t GridType;
  float ForceFactor;         // load drawing factors
  float MomentFactor;
  float LineLoadFactor;
  float SurfaceLoadFactor;
  float ContourAngle;        // degrees
  float ZoomFactor;
  TCoordWindowState CoordWindow;
  float ResultScales[kResultIdCount];      // result id i at index i - 1
  uint8_t ResultTreeOpen[kResultIdCount];  // result id i at index i - 1
  uint8_t DesignCode;
  float ReferenceTemperature;
  uint8_t Reserved1096;
  uint8_t MouseGrid;
  uint8_t Reserved1098;
  double CursorStep[3];
  double CtrlMultiplier;
  int32_t SnapRadius;
  double EditTolerance;  // the model tolerance of every geometric comparison
  double AngleStep;
  double CustomAngle;
  uint8_t AutoIntersect;
  uint8_t AutoParts;
  uint8_t AutoRedraw;
  uint8_t SmoothingMode;
  float AngleLimit1;
  float AngleLimit2;
  uint8_t PercentReference;
  float PercentValue;
};
static_assert(sizeof(TModelSettingsRec) == 1176);
static_assert(offsetof(TModelSettingsRec, GridType) == 32);
static_assert(offsetof(TModelSettingsRec, ZoomFactor) == 53);
static_assert(offsetof(TModelSettingsRec, CoordWindow) == 57);
static_assert(offsetof(TModelSettingsRec, ResultScales) == 91);
static_assert(offsetof(TModelSettingsRec, ResultTreeOpen) == 891);
static_assert(offsetof(TModelSettingsRec, DesignCode) == 1091);
static_assert(offsetof(TModelSettingsRec, ReferenceTemperature) == 1092);
static_assert(offsetof(TModelSettingsRec, MouseGrid) == 1097);
static_assert(offsetof(TModelSettingsRec, CursorStep) == 1099);
static_assert(offsetof(TModelSettingsRec, CtrlMultiplier) == 1123);
static_assert(offsetof(TModelSettingsRec, SnapRadius) == 1131);
static_assert(offsetof(TModelSettingsRec, EditTolerance) == 1135);
static_assert(offsetof(TModelSettingsRec, CustomAngle) == 1151);
static_assert(offsetof(TModelSettingsRec, AutoIntersect) == 1159);
static_assert(offsetof(TModelSettingsRec, SmoothingMode) == 1162);
static_assert(offsetof(TModelSettingsRec, AngleLimit1) == 1163);
static_assert(offsetof(TModelSettingsRec, PercentReference) == 1171);
static_assert(offsetof(TModelSettingsRec, PercentValue) == 1172);

// Settings of the cross-section editor (A) and of the concrete beam and
// column windows (B).
struct TViewSettingsRec {
  uint8_t Switches[5];
  double GridSpacing[3];
  double CursorStep[3];
  double CtrlMultiplier;
  uint8_t Flag61;
  uint8_t Flag62;
  double EditTolerance;
  int32_t SnapRadius;
  double AngleStep;
  double CustomAngle;
  uint8_t Flag91;
  uint8_t Flag92;
  uint8_t Reserved[8];
};
static_assert(sizeof(TViewSettingsRec) == 101);
static_assert(offsetof(TViewSettingsRec, GridSpacing) == 5);
static_assert(offsetof(TViewSettingsRec, CursorStep) == 29);
static_assert(offsetof(TViewSettingsRec, CtrlMultiplier) == 53);
static_assert(offsetof(TViewSettingsRec, Flag61) == 61);
static_assert(offsetof(TViewSettingsRec, EditTolerance) == 63);
static_assert(offsetof(TViewSettingsRec, SnapRadius) == 71);
static_assert(offsetof(TViewSettingsRec, AngleStep) == 75);
static_assert(offsetof(TViewSettingsRec, CustomAngle) == 83);
static_assert(offsetof(TViewSettingsRec, Flag91) == 91);

#pragma pack(pop)

// Metric lengths are multiplied by this when the unit of length is not metric.
inline constexpr double kFootFactor = kMetresPerFoot;

// The header every file of this version carries.
TModelFileHeader CurrentFileHeader();
// The header's version is the one this program writes.
bool IsCurrentVersion(const TModelFileHeader& header);

// Defaults of a new model (the length-dependent fields metric; the length
// defaults are applied by SetLengthDefaults).
void DefaultModelSettings(TModelSettingsRec& settings, uint8_t designCode, int32_t screenWidth,
                          int32_t screenHeight);
void DefaultViewSettingsA(TViewSettingsRec& settings);
void DefaultViewSettingsB(TViewSettingsRec& settings);
// The length-dependent defaults, each metric value times lengthFactor.
void SetLengthDefaults(TModelSettingsRec& model, TViewSettingsRec& a, TViewSettingsRec& b,
                       double lengthFactor);
// Stored values that read as their defaults.
void FixReadModelSettings(TModelSettingsRec& settings);
// An editing tolerance that is not a positive finite number would merge
// everything or nothing: it becomes the metric default times lengthFactor.
// True when it was replaced.
bool RepairEditTolerance(TModelSettingsRec& settings, double lengthFactor);
void FixReadViewSettings(TViewSettingsRec& settings);
// The cross-section editor's settings (record A) keep only values its
// settings dialog accepts: a zero, negative or non-finite step, Ctrl
// multiplier, precision or angle would make cursor snapping divide by zero
// and put NaN coordinates into a section, so every field outside the
// dialog's limits becomes its default (lengths times lengthFactor). True when
// anything was replaced.
bool RepairSectionEditorSettings(TViewSettingsRec& settings, double lengthFactor);
