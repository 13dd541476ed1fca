// The controls of the main window's five result pages (static, vibration,
// buckling, reinforced concrete, steel), without the window: the case combo
// filled from the result sets with the records behind its entries, the
// component and display combos, the scale edit, keeping them in step with
// the active view, and what a choice changes in the views. The window gives
// it its controls and the way to its views; tests give it result files.
// Result files are outside data: entries, counts and ids out of range and
// factors or frequencies that are not numbers are left out of the lists.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/main/ResultPageViews.h"

class TKorvDataBase;
struct TResultSets;
class TStructCombo;
class TTmrCombo;
class TTmrSpinEdit;
class TViewData;

// The result pages, in the order of the views' page records.
enum TResultPageKind : uint8_t {
  rpStatic = 0,
  rpVibration = 1,
  rpBuckling = 2,
  rpConcrete = 3,
  rpSteel = 4,
};
constexpr int32_t kResultPageKindCount = 5;
constexpr uint16_t kEnterKey = 13;

#pragma pack(push, 1)
// The record behind a selectable entry of a case combo.
struct TResultCaseItem {
  uint8_t AnalysisKind = 0;  // 1 linear static, 2 nonlinear static, 3 / 4 vibration first / second order, 5 buckling
  uint8_t SpecialKind = 0;   // 0 a plain case, 1-3 envelope entries, 4-6 critical entries
  int32_t CaseId = 0;
  int32_t CaseEntry = 0;     // index of the case in its result set
  int32_t Step = 1;          // increment (nonlinear static) or mode (vibration, buckling); 1 otherwise
};
#pragma pack(pop)
static_assert(sizeof(TResultCaseItem) == 14);

// The records of one case combo; an entry's object index is its 1-based
// number in the list.
class TResultCaseList {
 public:
  void Clear() { items_.clear(); }
  int32_t Count() const { return int32_t(items_.size()); }
  // The number of the new record.
  int32_t Add(const TResultCaseItem& item);
  // False and a zeroed record outside 1..Count.
  bool Get(int32_t i, TResultCaseItem& item) const;

 private:
  std::vector<TResultCaseItem> items_;
};

// The static list serves the static, reinforced-concrete and steel pages.
struct TScratchCaseLists {
  TResultCaseList Static, Vibration, Buckling;
  TResultCaseList& OfPage(int32_t pageKind);
  const TResultCaseList& OfPage(int32_t pageKind) const;
};

// One item of a tree combo: leading underscores give its depth, object 0 a
// header.
struct TComboItem {
  std::string Caption;
  int32_t Object = 0;
};

// The case combo's items of a page and the records behind them (the page's
// list is rebuilt). Empty while the result changes 20 or 21 are pending.
void BuildCaseItems(TKorvDataBase& db, int32_t pageKind, TScratchCaseLists& lists, std::vector<TComboItem>& items);

// The number of the first record of the entry shown by a view, -1 when none:
// a special kind other than 0 matches by special and analysis kind; a plain
// case by analysis kind and entry, nonlinear also by step.
int32_t FindStaticCaseItem(const TResultCaseList& list, uint8_t kind, uint8_t special, int32_t entry, int32_t step);
// By analysis kind, entry and mode.
int32_t FindVibrationCaseItem(const TResultCaseList& list, uint8_t kind, int32_t entry, int32_t mode);
int32_t FindBucklingCaseItem(const TResultCaseList& list, uint8_t kind, int32_t entry, int32_t mode);

// The display kinds the display combo offers for a component, in the
// combo's order; 0 (none) always last.
std::vector<uint8_t> OfferedDisplayKinds(int32_t component, uint8_t special);
// The kind a view moves to when its present kind is not allowed for its
// component: the first allowed of the kinds tried for the present one, 0
// when none. An allowed kind stays.
uint8_t FallbackDisplayKind(uint8_t present, int32_t component, uint8_t special);

// Whether an envelope entry may be chosen: some result of its analysis kind
// (linear for kind 1, nonlinear otherwise) is included in envelopes. Other
// entries always may.
bool EnvelopeChoiceAllowed(TKorvDataBase& db, const TResultCaseItem& item);
// The message that refuses an envelope.
std::string EnvelopeRefusedText();

// A scale typed into a page's scale edit: a finite positive number in the
// range of a single; false for anything else, and the old scale stays.
bool AcceptResultScale(double value, float& scale);

// The controls and the scratch lists of the result pages.
class TResultPageControls {
 public:
  struct TPage {
    TStructCombo* Cases = nullptr;
    TStructCombo* Components = nullptr;
    TTmrCombo* Display = nullptr;
    TTmrSpinEdit* Scale = nullptr;
  };
  std::array<TPage, kResultPageKindCount> Pages{};
  // The page whose controls are in use; 0 after a model is read.
  uint8_t ResultPageKind = rpStatic;
  TScratchCaseLists ScratchCaseLists;

  // The window's side: the open model, the views, the current task's message
  // line, the focus and the info window. Unset ones do nothing.
  std::function<TKorvDataBase*()> Database;
  std::function<TViewData*()> ActiveView;
  std::function<std::vector<TViewData*>()> Views;
  std::function<void(const std::string&)> ShowTaskMessage;
  std::function<void()> FocusActiveView;
  std::function<void()> RefreshInfoWindow;

  // Clears and fills the combo with the page's entries.
  void FillCaseCombo(int32_t pageKind, TStructCombo& combo);
  // The combo of ResultPageKind; with sync the controls then follow the view.
  void RefillCaseCombo(bool sync);
  void FillComponentCombo(bool sync);
  void FillDisplayCombo(bool sync);
  // The controls of the page in use show the active view's choice; nothing
  // is refilled.
  void SyncResultControls();
  void SyncComponentCombo();
  void SyncDisplayCombo();

  int32_t FindStaticCaseItem(uint8_t kind, uint8_t special, int32_t entry, int32_t step) const;
  int32_t FindVibrationCaseItem(uint8_t kind, int32_t entry, int32_t mode) const;
  int32_t FindBucklingCaseItem(uint8_t kind, int32_t entry, int32_t mode) const;

  // The controls' events.
  void CaseComboChange(TStructCombo& combo);
  void ComponentComboChange(TStructCombo& combo);
  void DisplayComboChange(TTmrCombo& combo);
  void ScaleEditUpdate(TTmrSpinEdit& edit);
  // Enter in a scale edit only gives the focus back to the view.
  void ScaleEditKeyDown(uint16_t& key);
  // Hooks the handlers above to the controls in Pages.
  void BindEvents();

  const TPage& Page() const { return Pages[ResultPageKind < kResultPageKindCount ? ResultPageKind : 0]; }

 private:
  std::vector<TViewData*> AllViews() const;
  TKorvDataBase* Db() const { return Database ? Database() : nullptr; }
  TViewData* Active() const { return ActiveView ? ActiveView() : nullptr; }
  int32_t PageIndex() const { return ResultPageKind < kResultPageKindCount ? ResultPageKind : 0; }
};
