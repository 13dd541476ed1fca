/*
 * Runs a column check behind a progress window, reports what went wrong, and on success refills
 * the level combo before the desktop's panels are rebuilt. An invalid outcome returns early,
 * leaving combo and panels as they were. The display dialog and the level choice then work on the
 * active result panel, whose view id selects its settings in the shared driver. Combo items count
 * from 0, the driver's current level from 1.
 */
#include "design/rccolumn/ui/ColumnCheckWindow.h"

#include <memory>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnDisplayProps.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/frVBOabr.h"
#include "design/rccolumn/ui/frVBOpro.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBErrorList.h"
#include "platform/vcl/Lists.h"
#include "ui/controls/LabelMertek.h"

namespace {

// Frees the progress window whatever ends the run.
struct TProgressWindowGuard {
  TProgressWindowGuard() {
    frmVBOpro = NewForm<TfrmVBOpro>(nullptr);
    frmVBOpro->Show();
  }
  ~TProgressWindowGuard() {
    TfrmVBOpro* f = frmVBOpro;
    // The global is cleared before the form is freed, so nothing running during Free can reach the
    // dying form through it.
    frmVBOpro = nullptr;
    f->Free();
  }
  TProgressWindowGuard(const TProgressWindowGuard&) = delete;
  TProgressWindowGuard& operator=(const TProgressWindowGuard&) = delete;
};

constexpr int32_t kTextErrorCaption = 470;

// The model's error list as one message, for a model nobody shows lists of.
std::string ErrorListText(TDBErrorList& errors) {
  std::string text;
  for (int64_t i = 1; i <= errors.Count(); ++i) {
    TErrorRec r;
    errors.GetError(i, r);
    // An entry without text still shows up by its id, as "#12" for id 12.
    std::string line = r.Text.empty() ? "#" + std::to_string(r.Id) : r.Text;
    text += (text.empty() ? "" : "\n") + line;
  }
  return text;
}

}  // namespace

// Without a label the list stays empty after the Clear, so the selection ends at -1. The item is
// set last because its range test needs the refilled count.
void FillColumnLevelCombo(const TEUCinoutdrw& driver, int32_t panel, TLabelMertek* label, TComboBox* combo) {
  if (!combo) return;
  combo->Items()->Clear();
  if (label) {
    label->ClearValues();
    for (double n : ColumnNLevels(driver)) label->AddValue(n);
    label->UpdateComboItems();
  }
  const int32_t item = ColumnNLevelItem(driver, panel);
  combo->SetItemIndex(item >= 0 && item < combo->Items()->Count() ? item : -1);
}

TColumnCheckOutcome ExecuteColumnCheck(TEUCinoutdrw& driver, TVBOMultiTaskDesktop* desktop, TColumnResultTable* table,
                                       const TColumnCheckSubject& subject, TLabelMertek* levelLabel,
                                       TComboBox* levelCombo) {
  TColumnCheckOutcome outcome;
  {
    // The inner scope closes the progress window before a message below can appear, and also if
    // the check throws.
    TProgressWindowGuard progress;
    outcome = RunColumnCheck(driver, table, subject);
  }
  if (!outcome.RefusedMessage.empty()) ShowError(outcome.RefusedMessage);
  if (!outcome.Valid) {
    if (subject.Model && subject.Model->Errors().Count() > 0) {
      TKorvDataBase& db = *subject.Model;
      // A model with a handler shows its own list; otherwise the entries are joined into one
      // message and then emptied, having been shown.
      if (db.OnShowErrors) {
        db.ShowErrors(kColumnCheckErrorList);
      } else {
        ShowError(ProgramText(kTextErrorCaption) + "|" + ErrorListText(db.Errors()));
        db.Errors().Clear();
      }
    }
    return outcome;
  }
  // Stays 0 when there is no desktop or no active result panel.
  int32_t panel = 0;
  if (desktop) {
    if (TVBOEllMultiTaskPanel* p = desktop->ActiveResultPanel()) panel = p->ViewId();
  }
  FillColumnLevelCombo(driver, panel, levelLabel, levelCombo);
  if (desktop) {
    desktop->SetAllSceneBounds();
    desktop->RebuildAll();
  }
  return outcome;
}

bool ExecuteColumnDisplayDialog(TVBOMultiTaskDesktop& desktop, bool resultsValid, bool canCheck,
                                const std::function<bool()>& runCheck, TComboBox* levelCombo, TComponent* owner) {
  // The result of the check is ignored: the dialog opens even if it failed.
  if (!resultsValid && canCheck && runCheck) runCheck();
  TVBOEllMultiTaskPanel* active = desktop.ActiveResultPanel();
  if (!active || !desktop.Driver) return false;
  TEUCinoutdrw& driver = *desktop.Driver;
  TColumnDisplayProps props;
  props.Mode = active->GetMode();
  const bool ok = RunColumnDisplayDialog(driver, active->ViewId(), props, owner, [levelCombo](int32_t item) {
    if (levelCombo) levelCombo->SetItemIndex(item >= 0 && item < levelCombo->Items()->Count() ? item : -1);
  });
  if (!ok) return false;
  desktop.SetAllSceneBounds();
  const uint8_t mode = uint8_t(props.Mode);
  if (props.ApplyToAll) {
    // Panels count from 1, and those that are not result panels are skipped.
    for (int32_t i = 1; i <= desktop.PanelCount(); ++i)
      if (TVBOEllMultiTaskPanel* p = desktop.ResultPanel(i)) p->SetMode(mode);
  } else {
    active->SetMode(mode);
  }
  return true;
}

// Item 2 selects level 3. Returns true only when the level changes; picking the current one again
// causes no redraw.
bool ChooseColumnLevel(TVBOMultiTaskDesktop& desktop, int32_t item) {
  TVBOEllMultiTaskPanel* active = desktop.ActiveResultPanel();
  if (!active || !desktop.Driver || item < 0) return false;
  TEUCinoutdrw& driver = *desktop.Driver;
  if (item + 1 == driver.GetCurrentLevel(active->ViewId())) return false;
  driver.SetCurrentLevel(active->ViewId(), item + 1);
  active->Invalidate(VBOChanges({kVBOChangeRedraw}));
  return true;
}
