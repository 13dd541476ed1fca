// What the support tools share apart from their dialog and tasks: the
// working support record with its missing-value markers (-1 keep the stored
// value, -2 no value seen yet), the folding of the values of several
// supports into one, the behaviour codes of the dialog, the plain records
// the support dialog is filled from and read into, and the zero-stiffness
// check. Everything here runs without a display.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/properties/DBTamaszObj.h"
#include "results/texts/ListItemTexts.h"

class TKorvDataBase;
class TMertekObj;

// Working-value markers.
constexpr double kSupportKeep = -1.0;
constexpr double kSupportUnset = -2.0;

// Kinds the tools work with beyond those stored in the support table.
constexpr uint8_t kSupportBarBed = 7;      // a beam's or rib's elastic bed
constexpr uint8_t kSupportSurfaceBed = 8;  // a surface element's or domain's elastic bed
// A record of a kind of this or above is of no tool (read from a damaged file).
constexpr uint8_t kSupportKindLimit = 9;

// The stored behaviour codes: 0 both ways, 1 tension only, 2 compression only.
constexpr bool IsBehaviourCode(int32_t code) { return code >= 0 && code <= 2; }
// The dialog's buttons: 1 both ways, 2 compression only, 3 tension only.
int32_t BehaviourToDialog(int32_t stored);
int32_t BehaviourFromDialog(int32_t dialog);

// Folds a value into the common one: -2 takes it, an equal one keeps it,
// anything else becomes -1.
void FoldSupportValue(double& common, double value);
void FoldSupportCode(int32_t& common, int32_t value);
// After the fold a common limit of 0 (no limit) is shown as no value.
void FinishLimitFold(double& common);

// The working record of a tool: a support record whose doubles may hold
// the markers, with the behaviour codes kept as integers (-1, -2 markers).
struct TSupportWork {
  std::array<double, 6> Stiffness{kSupportUnset, kSupportUnset, kSupportUnset,
                                  kSupportUnset, kSupportUnset, kSupportUnset};
  std::array<int32_t, 6> Behaviour{-2, -2, -2, -2, -2, -2};
  std::array<double, 6> Limit{kSupportUnset, kSupportUnset, kSupportUnset, kSupportUnset, kSupportUnset, kSupportUnset};
  int32_t Kind = -2;    // support kind, -1 mixed
  int32_t Target = -2;  // the bar, edge line or reference the kind names, -1 mixed
  int32_t Node = 0;

  // Folds a stored support record in (kind, target and the values).
  void Fold(const TSupportRec& r);
  // The limits' zeros back to no value (after the last Fold).
  void FinishFold();
};

// Whether a record read from a file can be handled as it stands: its kind
// below 9 and its behaviour codes 0..2. Targets are checked by the caller
// against the tables.
bool SupportRecordUsable(const TSupportRec& r);
// Whether the node and the bar, edge line or reference that the record's
// kind names lie inside their tables (a reference also of kind 0..3), so
// that a tool may use them as indexes.
bool SupportTargetUsable(const TKorvDataBase& db, const TSupportRec& r);
// The record's stored behaviour code of component c (0..5), 0 for a code
// outside 0..2.
int32_t StoredBehaviour(const TSupportRec& r, int32_t c);

// The dialog's pages.
enum TSupportPage : uint8_t { spNodal = 0, spLine = 1, spSurface = 2 };
// How the dialog was closed.
enum TSupportChoice : uint8_t { scOk = 0, scCancel = 1, scPickValues = 2, scPickReference = 3, scShowAgain = 9 };

// The quantity of a page's stiffness or limit of component c (1..6): the
// global objects of the nodal, line (and bar bed) and surface supports.
TMertekObj* SupportQuantity(uint8_t page, int32_t c, bool limit);

// What a tool puts into the support dialog before showing it.
struct TSupportDialogState {
  bool ShownBefore = false;
  bool SingleSupport = false;
  uint8_t Mode = 0;  // 0 define, 1 modify, 2 neither possible
  uint8_t Page = spNodal;
  int32_t ComponentCount = 6;
  int32_t DefineType = -1;
  // [0] reference item; [1..6] stiffness item per component in define mode;
  // [7..9] the three fields of a bar bed.
  std::array<int32_t, 10> DefaultItems{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::array<bool, 4> AllowedTypes{};  // surface page: [1..3] components
  std::array<int32_t, 6> DefineBehaviour{1, 1, 1, 1, 1, 1};
  std::array<int32_t, 6> DefineLimitItems{-1, -1, -1, -1, -1, -1};
  int32_t CommonType = -1;
  int32_t CommonReferenceItem = -1;
  std::array<int32_t, 6> CommonStiffnessItems{-1, -1, -1, -1, -1, -1};
  std::array<int32_t, 6> CommonBehaviour{-2, -2, -2, -2, -2, -2};
  std::array<int32_t, 6> CommonLimitItems{-1, -1, -1, -1, -1, -1};
  std::array<double, 6> CommonLimits{-2, -2, -2, -2, -2, -2};
  std::array<double, 3> CommonBedLimits{-2, -2, -2};
  std::array<bool, 4> PresentTypes{};  // surface page: [1..3] components
  uint8_t Choice = scCancel;

  // Value lists of the fields (internal units). Nodal and surface pages:
  // stiffness and limit lists per component (index 0..5); the line page
  // takes its lists by type from the six below.
  std::array<std::vector<double>, 6> StiffnessLists;
  std::array<std::vector<double>, 6> LimitLists;
  std::vector<double> BedStiffnessList, LineStiffnessList, LineRotationList;
  std::vector<double> BedLimitList, LineLimitList, LineMomentLimitList;
  // Nodal page: the references the reference type may use (the flag is the
  // reference kind: 0 point, 1 vector).
  std::vector<TReferenceItem> References;
};

// What the dialog says after it closed (read by the tool).
struct TSupportDialogValues {
  uint8_t Mode = 0;
  int32_t Type = -1;           // page type, -1 none
  bool TypeChanged = true;     // define mode, or modify with the type box ticked
  int32_t ReferenceItem = -1;  // nodal reference type: the selected item
  int32_t Reference = 0;       // its reference number
  bool ReferenceChanged = true;
  // Per component: the stiffness (-1 keep), the dialog's behaviour code
  // (1..3, -1 keep) and the limit (-1 keep, 0 none).
  std::array<double, 6> Stiffness{kSupportKeep, kSupportKeep, kSupportKeep, kSupportKeep, kSupportKeep, kSupportKeep};
  std::array<int32_t, 6> Behaviour{-1, -1, -1, -1, -1, -1};
  std::array<double, 6> Limit{kSupportKeep, kSupportKeep, kSupportKeep, kSupportKeep, kSupportKeep, kSupportKeep};
  std::array<bool, 6> StiffnessTicked{};
  bool NonlinearChanged = false;  // the box for changing the nonlinear data
  bool Nonlinear = false;         // the nonlinear group's own box
};

// The working record from the dialog's values: stored behaviour codes,
// -1 for what stays.
TSupportWork WorkFromDialog(const TSupportDialogValues& v);

// The zero-stiffness check of the nodal tool. Modify mode: the selected
// supports as they would be after the change; define mode: the dialog's
// stiffnesses. True refuses, with message (title 1709 shown by the caller).
bool CheckZeroStiffness(const TKorvDataBase& db, const TSupportDialogValues& v, std::string& message);
