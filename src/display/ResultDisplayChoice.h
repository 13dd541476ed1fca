// What the display parameters dialogs of the result pages choose, without a
// window: the working copy read from the active view and the model, the
// rules that tie the case kind and the component together, the checks made
// at OK, and writing the choice into the views, the model's result settings
// and the envelope inclusion flags. The dialogs show and edit the copy.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"

class TKorvDataBase;
class TViewData;
class TStructCombo;

// The main window's result page controls and the page's idle task, which
// lie above the display; unset ones do nothing.
struct TResultPageHooks {
  void (*RefillCaseCombo)(bool sync) = nullptr;
  void (*FillComponentCombo)(bool sync) = nullptr;
  void (*FillDisplayCombo)(bool sync) = nullptr;
  void (*SyncResultControls)() = nullptr;
  // The mode pages' case tree (vibration or buckling) and its records:
  // analysis kind, case kind, case entry and mode of item i (from 1); false
  // outside the list.
  void (*FillCaseCombo)(int32_t pageKind, TStructCombo& combo) = nullptr;
  bool (*CaseRecord)(int32_t pageKind, int32_t item, uint8_t& analysisKind, uint8_t& caseKind, int32_t& entry,
                     int32_t& mode) = nullptr;
  // The page's idle task started anew (after the results changed under it).
  void (*RestartPageTask)(int32_t pageKind) = nullptr;
};
extern TResultPageHooks ResultPageHooks;

// Display switches the dialogs set: values on nodes, lines and surfaces,
// extreme values only, section-plane contours.
constexpr int32_t kSwitchNodeValues = 31, kSwitchLineValues = 32, kSwitchSurfaceValues = 28,
                  kSwitchExtremesOnly = 72, kSwitchPlaneContours = 26;
constexpr std::array<int32_t, 5> kDialogSwitches{kSwitchNodeValues, kSwitchLineValues, kSwitchSurfaceValues,
                                                 kSwitchExtremesOnly, kSwitchPlaneContours};
constexpr uint8_t kDisplaySections = 4;

// One row of the section list: its value (1..L a section line, L + j the
// section plane j) and whether it is checked.
struct TSectionRow {
  std::string Name;
  int32_t Value = 0;
  bool Checked = false;
};

struct TDisplayChoice {
  uint8_t DisplayKind = 0;
  uint8_t ShowOnDisplaced = 0;
  std::array<float, 200> ScaleMultipliers{};
  int32_t Component = 0;  // 0: none chosen
  std::array<uint8_t, 5> Switches{};  // in the order of kDialogSwitches
  uint8_t AnalysisKind = 1;
  uint8_t CaseKind = 0;
  int32_t FirstResult = 1;
  uint8_t CombinationKind = 0;
  bool EurocodeGroup = false;
  uint8_t SmoothingKind = 1;
  float AngleZ = 15, AngleX = 15;
  uint8_t RangeKind = 0;
  float CustomRange = 0;
  bool CaseChanged = false;
  std::vector<TSectionRow> Sections;  // sorted by name
  // What the view shows as it is (any analysis kind): for the component tree.
  uint8_t ViewAnalysisKind = 0;
  int32_t ViewCaseId = 0;
};

// The copy of the active view's settings and of the model's result settings.
void ReadDisplayChoice(const TViewData& view, const TKorvDataBase& db, TDisplayChoice& choice);
// The rows of the model's section lines and planes checked as the view marks
// them, sorted by name (each keeps its value).
void ReadSectionRows(const TViewData& view, const TKorvDataBase& db, std::vector<TSectionRow>& rows);
bool AnySectionChecked(const std::vector<TSectionRow>& rows);

// Components 37, 38 and 39 stand for the minimum, the maximum and both, and
// pull an envelope or critical case kind along; other components leave it.
uint8_t CaseKindPulledByComponent(int32_t component, uint8_t caseKind);
// The reverse: a case kind turns component 37, 38 or 39 into its own.
int32_t AdjustComponentToCase(int32_t component, uint8_t caseKind);
// A scale typed for a displacement component (1 to 8) holds for all eight.
void StoreScaleMultiplier(std::array<float, 200>& multipliers, int32_t component, float value);
// The caption of the case: the analysis kind's prefix and the case, the
// envelope or the critical combinations.
std::string CaseCaption(const TKorvDataBase& db, uint8_t analysisKind, uint8_t caseKind, int32_t firstResult);

// The case id of a result (linear: a case entry) of the static set of the
// analysis kind; 0 without one.
int32_t StaticCaseIdOf(const TKorvDataBase& db, uint8_t analysisKind, int32_t result);
// The case chosen differs from the view's: its analysis kind, case kind or
// result, or the inclusion flags from the result sets'.
bool CaseDiffersFromView(const TDisplayChoice& choice, const TViewData& view, const TKorvDataBase& db,
                         const TSwapBool& linearFlags, const TSwapBool& nonlinearFlags);

// The check at OK: an empty text when the choice can be shown, else the
// message (the error title and the text) that keeps the dialog open.
std::string CheckDisplayChoice(const TDisplayChoice& choice, const std::string& componentCaption,
                               const std::string& displayCaption);

// What differs from the active view and the model (display, smoothing kind,
// angles, percentage reference); sectionsChanged: a row's check differs from
// the one shown at first.
struct TDisplayChanges {
  bool Display = false, SmoothingKind = false, SmoothingAngles = false, Range = false;
};
TDisplayChanges CompareDisplayChoice(const TDisplayChoice& choice, const TViewData& view, const TKorvDataBase& db,
                                     bool sectionsChanged);

// The envelope inclusion flags of a static result set replaced by a copy
// for as long as it lives, the set's own ones back in every case.
class TSwappedInclusionFlags {
 public:
  TSwappedInclusionFlags(TKorvDataBase& db, bool nonlinear, TSwapBool& copy);
  ~TSwappedInclusionFlags();
  TSwappedInclusionFlags(const TSwappedInclusionFlags&) = delete;
  TSwappedInclusionFlags& operator=(const TSwappedInclusionFlags&) = delete;

 private:
  TSwapBool& flags_;
  TSwapBool kept_;
};

// OK of the display dialog. The case goes to every view; the display
// settings to every view or to the active one; then the percentage
// reference and the smoothing. views[0] is the active view.
void ApplyDisplayChoice(TKorvDataBase& db, const std::vector<TViewData*>& views, const TDisplayChoice& choice,
                        const TDisplayChanges& changes, TSwapBool& linearFlags, TSwapBool& nonlinearFlags,
                        bool allWindows, int32_t pageKind);
// The case of the choice into every view (and the inclusion flags into the
// result sets).
void ApplyCaseChoice(TKorvDataBase& db, const std::vector<TViewData*>& views, const TDisplayChoice& choice,
                     TSwapBool& linearFlags, TSwapBool& nonlinearFlags);
// The display settings of the choice into one view.
void ApplyDisplaySettings(TKorvDataBase& db, TViewData& view, const TDisplayChoice& choice);
// The smoothing kind and angle limits. Changed angles drop the nonlinear
// results (after the user agrees) and smooth the linear ones anew; both
// need the result file open for writing, and when it cannot be, the model
// keeps its old settings and the results that belong to them. False when
// nothing was changed.
bool ApplySmoothingChoice(TKorvDataBase& db, const std::vector<TViewData*>& views, uint8_t kind, float angleZ,
                          float angleX, int32_t pageKind);
