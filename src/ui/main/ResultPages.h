// The five result pages of the main window (static, vibration, buckling,
// reinforced concrete, steel): each a panel in a scroller on its tab sheet,
// with the page's tool buttons and the four controls that choose what the
// views show: the result-case combo, the component combo, the display combo
// and the scale edit. The controls' events go to the handlers the window
// gives; the panels hold no result logic of their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Messages.h"
#include "ui/main/ResultPageControls.h"

class TAction;
class TComponent;
class TControl;
class TObject;
class TPanel;
class TScrollBox;
class TStructCombo;
class TTabSheet;
class TTmrCombo;
class TTmrSpinEdit;
class TToolBar;

// The controls of one result page.
struct TResultPagePanel {
  TScrollBox* Scroller = nullptr;
  TPanel* Panel = nullptr;
  TToolBar* Tools = nullptr;
  TStructCombo* CaseCombo = nullptr;
  TStructCombo* ComponentCombo = nullptr;
  TTmrCombo* DisplayCombo = nullptr;
  TTmrSpinEdit* ScaleEdit = nullptr;
};

// The tool buttons' actions of a result page kind, in their order.
const std::vector<const char*>& ResultPageActions(int32_t kind);
// The text of the caption of a result page's tool button; 0 for none.
int32_t ResultPageCaption(const std::string& action);
// Every action the result pages show or the window binds for them.
std::vector<std::string> ResultPageActionNames();

// The type an action runs (0 linear static, 1 nonlinear static, 2
// vibration, 4 buckling); -1 for any other action.
int32_t AnalysisRunKind(const std::string& action);
// The work page of a run's results by the type that ran (the parameter
// record's first byte; 3 is the second-order vibration).
int32_t AnalysisRunPage(uint8_t runType);

// While one lives, the views' notices of a changed result state leave the
// result page's controls alone (their own handlers and a run sync them once
// at the end).
struct TQuietResultPage {
  int32_t& depth;
  explicit TQuietResultPage(int32_t& d) : depth(d) { ++depth; }
  ~TQuietResultPage() { --depth; }
  TQuietResultPage(const TQuietResultPage&) = delete;
  TQuietResultPage& operator=(const TQuietResultPage&) = delete;
};

// What the controls' events run; each unset handler is skipped.
struct TResultPageEvents {
  std::function<void(TStructCombo* combo)> CaseChange;       // cmbEsetChange
  std::function<void(TStructCombo* combo)> ComponentChange;  // cmbKompChange
  std::function<void(TTmrCombo* combo)> DisplayChange;       // cmbAbraChange
  std::function<void(TControl* combo)> CloseUp;              // cmbComboCloseUp
  std::function<void(TTmrSpinEdit* edit)> ScaleUpdate;      // edLeptekUpdate
  std::function<void(TTmrSpinEdit* edit, WORD& key)> ScaleKeyDown;  // edLeptekKeyDown
};

class TResultPagePanels {
 public:
  // The pages on the tab sheets of the result pages, in kind order; each tool
  // button shows the action action(name) gives (none: no button).
  TResultPagePanels(TComponent* owner, const std::array<TTabSheet*, kResultPageKindCount>& tabs,
                    const std::function<TAction*(const std::string&)>& action);
  // The controls outlive the panels (their owner frees them): their events
  // let go of the panels first.
  ~TResultPagePanels();
  TResultPagePanels(const TResultPagePanels&) = delete;
  TResultPagePanels& operator=(const TResultPagePanels&) = delete;

  std::array<TResultPagePanel, kResultPageKindCount> Pages{};
  TResultPageEvents Events;

  const TResultPagePanel& Page(int32_t kind) const;
  // The kind whose page holds the control; -1 for another control.
  int32_t KindOf(const TObject* control) const;
  // The scroller back to the tab's corner and the panel repainted, as a page
  // shows.
  void ShowPage(int32_t kind);
  // Controls placed after the tool buttons, the panel as wide as its
  // contents.
  void Layout(int32_t kind);

 private:
  void Build(TComponent* owner, int32_t kind, TTabSheet* tab,
             const std::function<TAction*(const std::string&)>& action);
};
