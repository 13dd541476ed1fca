// The parameter set of a bolted end-plate joint as the joint window edits it:
// the section geometry of the joined members, the end plate, its weld, the
// bolts and bolt rows, the stiffeners and plates and the partial factors,
// with the defaults, the limits, the automatic placement of the bolt rows,
// the bolt layout check and the messages its conflicts raise. Kept apart
// from the window so that every rule builds and tests without a display;
// the window shows the values, the messages and rebuilds the 3D model when
// ModelChanged is set.
//
// Lengths in metres, areas in square metres. Rules that compare distances
// do so in whole millimetres. Indexes of flanges and beams are 1-based
// (entry 0 unused), rows and row gaps 0-based.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace joint {

// Control tags of the edits (overflow, underflow and update rules).
constexpr int32_t kTagT1 = 1, kTagT2 = 2, kTagThickness = 3, kTagWeld = 4, kTagA = 5, kTagB = 6,
                  kTagC = 7, kTagD = 8, kTagGammaM0 = 11, kTagGammaMb = 12, kTagWebShear = 13;
constexpr int32_t kEditTags = 14;
constexpr int32_t kNoTag = -1;

constexpr int32_t kMaxRows = 9;
constexpr int32_t kVerticalDistances = 20;
constexpr double kUnlimited = 999999999.0;

// Layout flags of CheckBoltLayout.
constexpr uint8_t kFlagWebWeld = 1;     // bolt too close to the beam web weld
constexpr uint8_t kFlagPlateEdge = 2;   // bolt too close to the plate's side edge
constexpr uint8_t kFlagRowsInDepth = 4; // a row in the beam depth too close to a flange or row
constexpr uint8_t kFlagExtension = 8;   // the extension row does not fit
constexpr uint8_t kFlagOrder = 16;      // rows not strictly one below the other

// Text ids of the messages.
constexpr int32_t kTxtError = 470, kTxtWarning = 472;

// One bolt size, in metres and square metres (the table holds millimetres).
struct TCsavarAdatRec {
  float s = 0;   // width across flats
  float e = 0;   // width across corners
  float As = 0;  // tensile stress area
  float d = 0;   // nominal diameter
  float k = 0;   // head height
  float m = 0;   // nut height
  float t = 0;   // washer thickness
};
struct TCsavarMinosegRec {
  float fyb = 0, fub = 0;  // N/mm2
};
constexpr int32_t kBoltSizes = 8, kBoltGrades = 4;
// Names as the combos list them; records in millimetres.
extern const std::array<const char*, kBoltSizes> kBoltSizeNames;
extern const std::array<TCsavarAdatRec, kBoltSizes> kBoltTableMm;
extern const std::array<const char*, kBoltGrades> kBoltGradeNames;
extern const std::array<TCsavarMinosegRec, kBoltGrades> kBoltGradeTable;

// Multiples of the bolt diameter that bound the bolt distances.
struct TJointDistanceFactors {
  double Web, Edge, Top, Bottom, Pitch, ExtEdge, ExtFlange;
};
TJointDistanceFactors DistanceFactors(int32_t designCode);

// round(x × 1000) / 1000: a length rounded to whole millimetres.
double RoundMm(double x);
// A length in whole millimetres.
int64_t WholeMm(double x);

// The record that opens the window on a selection: the lengths of the G1
// lines, the two partial factors and the 27 section values in the order
// ApplyInputData reads them.
struct TFormInputData {
  std::vector<double> G1Lengths;
  double GammaM0 = 0;
  double GammaMb = 0;
  std::array<double, 27> Values{};
};

// A message the window shows: title | texts joined by a blank; the texts
// that hold a number placeholder are formatted with Number.
struct TJointMessage {
  int32_t TitleId = 0;
  std::vector<int32_t> TextIds;
  bool HasNumber = false;
  int32_t Number = 0;
  bool operator==(const TJointMessage&) const = default;
};
// The message of a failing layout after a bolt size change (also shown
// when the results page is entered with a failing layout).
TJointMessage BoltLayoutMessage(uint8_t flags);

// A material of the model as the plate material list sees it.
struct TJointMaterialItem {
  std::string Name;
  int32_t Kind = 0;             // 1 steel
  int32_t DesignCodeField = 0;  // the list keeps 1 and 2
};
// The names the plate material list offers: steels whose design-code field
// is 1 or 2, in table order.
std::vector<std::string> JointPlateMaterialNames(const std::vector<TJointMaterialItem>& table);
// The 1-based index of the first material named exactly text; -1 when none.
int32_t FindPlateMaterial(const std::vector<TJointMaterialItem>& table, std::string_view text);
// The message when a material chosen for the plate (1-based) is not a steel;
// an empty message when it is.
TJointMessage PlateMaterialMessage(const std::vector<TJointMaterialItem>& table, int32_t index);

// The values the calculation input and the named joint types read.
struct TJointParameters {
  double BeamSlope = 0;  // degrees
  uint8_t JointKind = 3;
  uint8_t HorizStiffener = 0;  // 0 none, 1 flange-1 level, 2 flange-2 level, 3 both
  uint8_t DiagStiffener = 0;   // 0 none, 1..3 variants
  uint8_t WebPlateFlags = 0;   // bit 0 column web plate, bit 1 beam web plates
  double ColWebPlateT = 0;
  double BeamWebPlateT = 0;
  int32_t PlateMaterial = -1;
  double PlateThickness = 0;
  double WeldThroat = 0;
  double PlateWidth = 0;   // a
  double PlateExt = 0;     // b
  double PlateHeight = 0;  // c
  bool ExtBoltRow = false;
  bool ExtStiffener = false;
  int32_t BoltSize = 0;
  int32_t BoltGrade = 0;
  int32_t RowCount = 2;
  double BoltGauge = 0;  // d
  bool AutoPosition = true;
  std::vector<double> RowPos = std::vector<double>(kMaxRows, 0.0);
  std::vector<bool> RowStiffener = std::vector<bool>(kMaxRows, false);
  bool SwayFrame = true;
  double GammaM0 = 1.1;
  double GammaMb = 1.25;
  double WebShearArea = 0;
  std::vector<double> G1Lengths;
  bool UseInProcess = false;
};

// One value edit: its value, limits and last accepted value.
struct TJointEdit {
  double Value = 0;
  double Min = 0;
  double Max = kUnlimited;
  double Last = 0;
  void SetLimits(double lo, double hi) { Min = lo, Max = hi; }
  // Into [Min, Max] (the minimum wins when the limits cross), then accepted.
  void Clamp();
};

class TJointParams {
 public:
  TJointParams() = default;

  // ---- context given by the window -------------------------------------------
  int32_t DesignCode = 1;
  // Height of the G1 section of the first joint when it is a rolled
  // section; 0 when it is not or when there is no joint.
  double G1RolledHeight = 0;
  // While a named joint type is applied grown rows are not validated.
  bool ApplyingJointType = false;

  // ---- section geometry (1-based [flange][beam]) ---------------------------------
  using TFlangeBeam = std::array<std::array<double, 3>, 3>;
  using TPair = std::array<double, 3>;
  TFlangeBeam BeamOutL{}, BeamWebT{}, BeamOutR{}, BeamFlangeWidth{};
  TPair BeamFlange2T{}, BeamWebH{}, BeamFlange1T{}, BeamDepth{};
  TPair ColOutL{}, ColWebT{}, ColOutR{}, ColFlangeWidth{};
  double ColFlange2T = 0, ColWebH = 0, ColFlange1T = 0, ColDepth = 0;

  // ---- derived geometry ------------------------------------------------------------
  double ColWidthMax = 0, ColOutLMax = 0, ColWebThk = 0, ColOutRMax = 0;
  TPair BeamWidthMax{}, BeamOutLMax{}, BeamWebThk{}, BeamOutRMax{};
  double Beam1Depth = 0, BeamDepthMax = 0;
  double Slope = 0, SlopeRad = 0, SlopeSin = 0, SlopeCos = 1, SlopeTan = 0;
  double H3 = 0, PlateTopX = 0, ColumnAbove = 0, ColumnLength = 0;

  // ---- parameters and edits ------------------------------------------------------
  TJointParameters P;
  std::array<TJointEdit, kEditTags> Edit{};  // by tag
  int32_t RowCountMin = 2, RowCountMax = 8;
  int32_t LastBoltSize = 0, LastRowCount = 2;
  uint8_t LastHoriz = 0, LastDiag = 0, LastPlateFlags = 0;

  // ---- window state the rules change ----------------------------------------------
  bool ResultsValid = false;
  std::string AppliedJointType;
  bool CaptionChanged = false;  // the caption must show the change
  bool ModelChanged = false;    // the 3D model must be rebuilt
  std::vector<TJointMessage> Messages;

  // ---- operations ------------------------------------------------------------------
  void SetDefaultSections();
  // Takes the lengths, factors and section values; the joint kind and slope
  // are set in P beforehand. Always 0.
  int32_t ApplyInputData(const TFormInputData& data);
  void UpdateDerivedGeometry();
  void UpdateParameters(int32_t changed, int32_t reset, bool keepKind);
  void AutoPlaceBoltRows();
  uint8_t CheckBoltLayout();
  // 20 entries; the filled ones from index 0 (with the extension row) or 2.
  void GetVerticalDistances(std::array<double, kVerticalDistances>& out, int32_t& first,
                            int32_t& count) const;
  // The bolt record in metres of the given size (-1: the selected one).
  TCsavarAdatRec GetBoltData(int32_t index) const;
  TJointParameters GatherParameters() const;

  // ---- reactions to changes of the controls ------------------------------------
  // An edit's new value, with the overflow and underflow rules.
  void SetEditValue(int32_t tag, double value);
  void SetWeldThroat(double value);
  void SetBoltSize(int32_t size);
  void SetBoltGrade(int32_t grade);
  void SetRowCount(int32_t count);
  void SetExtBoltRow(bool on);
  void SetExtStiffener(bool on);
  void SetAutoPosition(bool on);
  void SetRowStiffeners(const std::vector<bool>& checks);
  void SetStiffenerButtons(uint8_t horiz, uint8_t diag, uint8_t plateFlags);
  // Row p's spacing from the row above it (its distance from the plate's
  // top edge for p = 0); false when refused. report: messages are shown.
  bool SetBoltRowPosition(int32_t p, double spacing, bool report);
  // A grid cell's text: blanks removed, read as a number (0 when it cannot
  // be read) and converted by metresPerUnit.
  static double ParseSpacing(std::string_view text, double metresPerUnit);

  // ---- what the row grid shows -----------------------------------------------------
  // Row i's spacing (its position for the first row).
  double RowSpacing(int32_t i) const;
  static std::string RowLabel(int32_t i, std::string_view unitName);
  // Items of the stiffener list: one per gap between rows in the beam depth.
  int32_t StiffenerItems() const;
  bool ExtStiffenerEnabled() const { return P.ExtBoltRow; }
  // The plate thickness edits follow their buttons; a splice has no column web.
  bool ColWebPlateEnabled() const { return (P.WebPlateFlags & 1) != 0 && P.JointKind != 4; }
  bool BeamWebPlateEnabled() const { return (P.WebPlateFlags & 2) != 0; }

  // Shorthands of the edit values.
  double A() const { return Edit[kTagA].Value; }
  double B() const { return Edit[kTagB].Value; }
  double C() const { return Edit[kTagC].Value; }
  double D() const { return Edit[kTagD].Value; }
  double Weld() const { return Edit[kTagWeld].Value; }
  double Thickness() const { return Edit[kTagThickness].Value; }
  double BoltDiameter() const { return GetBoltData(-1).d; }

 private:
  void Changed();
  void ApplyLimitsA();
  void ApplyLimitsB();
  void ApplyLimitsC();
  void ApplyLimitsD();
  void ApplyWebShear(bool value, bool limits);
  void FullReset(bool keepKind);
  void PlaceOrShow();
  void Message(int32_t title, std::vector<int32_t> texts, bool number = false);
  int32_t FirstDepthRow() const { return P.ExtBoltRow ? 1 : 0; }
};

}  // namespace joint
