// The beam parameter record of a beam or rib element (251 bytes, stored per
// line in the model): named fields over its bytes, the defaults and limits
// of each design code, the rules of the parameters dialog that need no
// window (sizes as shown, size-click corrections, legs and stirrups, the
// Romanian beam type and factors, the checks of OK, the section preview),
// the mapping of the bending plane between the record and the beam window,
// and the check that refuses a damaged record before the design.
#pragma once

#include <cstdint>
#include <string>

#include "loads/data/CodeRecords.h"
#include "model/nodes_lines/LineRecords.h"

class TCodeModel;
class TDBSzabvanyObj;
class TKorvDataBase;

// Byte offsets of the record.
namespace gerpar {
constexpr int32_t kConcrete = 0;          // int32, model material (1-based)
constexpr int32_t kSteel = 4;             // int32, rebar steel of the longitudinal bars (1-based)
constexpr int32_t kStirrupSteel = 8;      // int32, rebar steel of the stirrups (<= 0: as kSteel)
constexpr int32_t kShape = 12;            // uint8, TBeamShape
constexpr int32_t kB = 13;                // double, web width (m)
constexpr int32_t kB1 = 21;               // double, flange width (m)
constexpr int32_t kH = 29;                // double, height (m)
constexpr int32_t kT = 37;                // double, flange thickness (m)
constexpr int32_t kPlane = 45;            // uint8, 0 Qz-My, 1 Qy-Mz
constexpr int32_t kStirrupDiameter = 46;  // double (m)
constexpr int32_t kLegs = 54;             // int32, 1..9
constexpr int32_t kUa = 58;               // double, bottom bars from the bottom face (m)
constexpr int32_t kUf = 66;               // double, top bars from the top face (m)
constexpr int32_t kSpare = 74;            // 2 doubles, written as 0
constexpr int32_t kShearReduction = 90;   // uint8 (Hungarian code, Eurocode)
constexpr int32_t kVariableStrut = 91;    // uint8 (Eurocode); Romanian: 8 zero bytes at 91
constexpr int32_t kMbc = 99;              // double, Romanian working-condition factor, compression
constexpr int32_t kMbt = 107;             // double, Romanian working-condition factor, tension
constexpr int32_t kXi0 = 115;             // double, Romanian limit of the relative compression depth
constexpr int32_t kUnused = 123;          // 128 bytes, zero
constexpr int32_t kSize = 251;
constexpr int32_t kMinLegs = 1, kMaxLegs = 9;
}  // namespace gerpar

enum TBeamShape : uint8_t { bsRectangle = 0, bsTFlangeTop = 1, bsTFlangeBottom = 2 };

// The record with its fields by name. The bytes are the model's and the
// design code's; nothing here changes their layout.
struct TGerParamRec {
  TBarDesignBytes Bytes{};

  static TGerParamRec FromModel(const TBeamDesignRec& r);
  TBeamDesignRec ToModel() const;

  int32_t Concrete() const { return Field<int32_t>(Bytes.b, gerpar::kConcrete); }
  int32_t Steel() const { return Field<int32_t>(Bytes.b, gerpar::kSteel); }
  int32_t StirrupSteel() const { return Field<int32_t>(Bytes.b, gerpar::kStirrupSteel); }
  // The stirrup steel the design uses: the longitudinal one when none is set.
  int32_t EffectiveStirrupSteel() const { return StirrupSteel() > 0 ? StirrupSteel() : Steel(); }
  uint8_t ShapeByte() const { return Bytes.b[gerpar::kShape]; }
  bool IsTSection() const { return ShapeByte() == bsTFlangeTop || ShapeByte() == bsTFlangeBottom; }
  double B() const { return Field<double>(Bytes.b, gerpar::kB); }
  double B1() const { return Field<double>(Bytes.b, gerpar::kB1); }
  double H() const { return Field<double>(Bytes.b, gerpar::kH); }
  double T() const { return Field<double>(Bytes.b, gerpar::kT); }
  uint8_t PlaneByte() const { return Bytes.b[gerpar::kPlane]; }
  double StirrupDiameter() const { return Field<double>(Bytes.b, gerpar::kStirrupDiameter); }
  int32_t Legs() const { return Field<int32_t>(Bytes.b, gerpar::kLegs); }
  double Ua() const { return Field<double>(Bytes.b, gerpar::kUa); }
  double Uf() const { return Field<double>(Bytes.b, gerpar::kUf); }
  bool ShearReduction() const { return Bytes.b[gerpar::kShearReduction] != 0; }
  bool VariableStrut() const { return Bytes.b[gerpar::kVariableStrut] != 0; }
  double Mbc() const { return Field<double>(Bytes.b, gerpar::kMbc); }
  double Mbt() const { return Field<double>(Bytes.b, gerpar::kMbt); }
  double Xi0() const { return Field<double>(Bytes.b, gerpar::kXi0); }

  void SetConcrete(int32_t v) { SetField<int32_t>(Bytes.b, gerpar::kConcrete, v); }
  void SetSteel(int32_t v) { SetField<int32_t>(Bytes.b, gerpar::kSteel, v); }
  void SetStirrupSteel(int32_t v) { SetField<int32_t>(Bytes.b, gerpar::kStirrupSteel, v); }
  void SetShape(TBeamShape s) { Bytes.b[gerpar::kShape] = s; }
  void SetB(double v) { SetField<double>(Bytes.b, gerpar::kB, v); }
  void SetB1(double v) { SetField<double>(Bytes.b, gerpar::kB1, v); }
  void SetH(double v) { SetField<double>(Bytes.b, gerpar::kH, v); }
  void SetT(double v) { SetField<double>(Bytes.b, gerpar::kT, v); }
  void SetPlaneByte(uint8_t v) { Bytes.b[gerpar::kPlane] = v; }
  void SetStirrupDiameter(double v) { SetField<double>(Bytes.b, gerpar::kStirrupDiameter, v); }
  void SetLegs(int32_t v) { SetField<int32_t>(Bytes.b, gerpar::kLegs, v); }
  void SetUa(double v) { SetField<double>(Bytes.b, gerpar::kUa, v); }
  void SetUf(double v) { SetField<double>(Bytes.b, gerpar::kUf, v); }
  void SetShearReduction(bool v) { Bytes.b[gerpar::kShearReduction] = v ? 1 : 0; }
  void SetVariableStrut(bool v) { Bytes.b[gerpar::kVariableStrut] = v ? 1 : 0; }
  void SetMbc(double v) { SetField<double>(Bytes.b, gerpar::kMbc, v); }
  void SetMbt(double v) { SetField<double>(Bytes.b, gerpar::kMbt, v); }
  void SetXi0(double v) { SetField<double>(Bytes.b, gerpar::kXi0, v); }
};
static_assert(sizeof(TGerParamRec) == gerpar::kSize);
static_assert(sizeof(TBeamDesignRec) == gerpar::kSize);

// --- Bending plane ------------------------------------------------------------
// The record's byte 45 (0 Qz-My, 1 Qy-Mz) and the beam window's plane
// (1 Qz-My, 2 Qy-Mz) map one to one; any other value maps to 0 (none).
int32_t WindowPlaneOfByte(uint8_t planeByte);
uint8_t PlaneByteOfWindow(int32_t windowPlane);  // 0xFF for a plane other than 1, 2

// --- Codes --------------------------------------------------------------------
// The dialog page of a design code: 0 Hungarian, 1 Romanian, 2 Eurocode and
// its variant, 3 every other code.
enum TGerParamPage : int32_t { gpHungarian = 0, gpRomanian = 1, gpEurocode = 2, gpOther = 3 };
TGerParamPage GerParamPageOfCode(uint8_t codeId);

// What a code asks of the record.
struct TBeamParamLimits {
  TGerParamPage Page = gpOther;
  double MinWebWidth = 0;  // |b| below it is refused on OK (m); 0: no code limit
  bool HasShearReduction = false;
  bool HasVariableStrut = false;
  bool HasRomanianFactors = false;  // mbc, mbt, xi0 and the beam type
};
TBeamParamLimits BeamParamLimitsOfCode(uint8_t codeId);

// The record of line `line` (1-based) as the code fills it when it has none:
// stirrups 8 mm, 2 legs, ua = uf = 0.03, the sizes of the element's
// cross-section, the code's steels (may add library steels to the model).
TGerParamRec DefaultBeamParams(TDBSzabvanyObj& code, int32_t line);

// --- Romanian beam type -------------------------------------------------------
// The types in the order of the dialog's list, and the texts shown with them.
constexpr int32_t kRomanianBeamTypes[8] = {6, 5, 4, 3, 2, 1, 0, -1};
constexpr int32_t kRomanianBeamTypeFirstText = 4898;  // 4898..4905 in list order
// A stored type outside -1..6 is shown (and stored back on OK) as 6.
int32_t ShownRomanianBeamType(int32_t stored);
int32_t RomanianBeamTypeListIndex(int32_t type);     // of the shown type
int32_t RomanianBeamTypeOfListIndex(int32_t index);  // 6 outside the list
// ks of types 1..6: 0.08, 0.12, 0.16, 0.2, 0.25, 0.32; 0 otherwise.
double RomanianKs(int32_t type);
// 0.8 |epsbH| / (|epsbH| + fyd/Es) of the model's concrete and rebar steel;
// 0 when either is missing or the steel has no modulus.
double RomanianXi0Of(const TCodeModel& model, int32_t concrete, int32_t steel);
double RomanianXi0Of(const TMaterialRec& concrete, const TRebarSteelRec& steel);

// --- Dialog rules -------------------------------------------------------------
// Sizes as the dialog shows a record: t outside (0.00001, h] becomes h/4; b
// below 0.00001 or above b1 gives b1 = 3 b.
void ShownSizes(TGerParamRec& r);
// Clicking a size field: t = h/4 when |t| < 1e-10, t = 0.99 h above 0.99 h;
// b1 = 3 b when |b1| < 1e-10, b1 = 0.99 b below 0.99 b.
void SizeClickCorrection(double& b, double& h, double& t, double& b1);
// The other bending plane chosen: the rectangle, b and h swapped.
void SwitchBendingPlane(TGerParamRec& r, uint8_t newPlaneByte);
// A leg count from the spin edit: 9 above, 1 below.
int32_t ClampLegs(int32_t legs);
// The Romanian raises: legs to at least 4 when b >= 0.4; the stirrup
// diameter to at least 0.006 when h < 0.8, else 0.008.
void RomanianStirrupRaise(double b, double h, int32_t& legs, double& stirrupDiameter);
// Bytes the dialog writes on OK whatever it shows: the spare doubles at 74
// cleared; Romanian: 8 zero bytes at 91, the beam type stored as shown.
void FinishDialogRecord(TGerParamRec& r, uint8_t codeId);

// The refusal of OK: the field to focus and the message (empty when the
// refusal only moves the focus). Field kNone: OK closes the dialog.
struct TGerParamRefusal {
  enum TField : int32_t { kNone = 0, kB, kH, kT, kB1, kMbc, kMbt, kXi0, kUa, kUf, kDiameter, kLegs, kShape, kPlane };
  TField Field = kNone;
  std::string Message;
  bool Refused() const { return Field != kNone; }
};
// minWidthText is the Hungarian minimum web width (0.08 m) as the dialog
// shows it, in the section length unit with the unit's name; empty: "0.08 m".
TGerParamRefusal CheckGerParamOK(const TGerParamRec& r, uint8_t codeId, const std::string& minWidthText = {});

// The section preview in a box of w x h pixels: the larger of the height and
// the drawn width (b1 for T-sections, else b) fills 60 % of the box.
struct TGerSectionPreview {
  double Width = 0, Height = 0;  // drawn width and height (pixels)
  // Drawn flange thickness and web width (T-sections).
  double Flange = 0, Web = 0;
  bool TSection = false;
  bool FlangeTop = true;
  bool OkEnabled = false;
};
TGerSectionPreview GerSectionPreview(const TGerParamRec& r, double boxWidth, double boxHeight);

// --- The check before the design ----------------------------------------------
// The record's own values, without the model: the field at fault and the
// reason (a text of the check below, without its line), or none when the
// shape, sizes, stirrups, bar distances and plane can be designed. The
// dialog's OK runs it after the code's own refusals.
TGerParamRefusal CheckBeamParamValues(const TGerParamRec& r);
// Empty when record r of line `line` (1-based, named in the message) can be
// designed in the model: its values pass the check above; the concrete is a
// concrete of the material table and both steels lie within the rebar steel
// table (the stirrups' set, as the dialog writes it: the dialog shows one not
// set as the longitudinal steel); for the Romanian code mbc, mbt and xi0 are
// positive.
std::string CheckBeamParams(const TGerParamRec& r, const TCodeModel& model, uint8_t codeId, int64_t line);
std::string CheckBeamParams(const TGerParamRec& r, const TKorvDataBase& model, int64_t line);
