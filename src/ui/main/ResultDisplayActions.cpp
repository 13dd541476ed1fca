#include "ui/main/ResultDisplayActions.h"

#include <array>
#include <vector>

#include "display/MinMaxSearch.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "display/frmAbrazolasJ.h"
#include "display/frmRezgAb.h"
#include "platform/vcl/Application.h"
#include "ui/main/ResultPageControls.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {
constexpr std::array<const char*, 5> kActions{"acStatAbraz", "acRezgAbraz", "acStabAbraz", "acVasAbraz", "acAcelAbraz"};
constexpr std::array<const char*, 5> kMinMaxActions{"acStatMinMax", "acRezgMinMax", "acStabMinMax", "acVasMinMax",
                                                   "acAcelMinMax"};
TResultPageControls* pageControls = nullptr;
}  // namespace

void InstallResultPageHooks(TResultPageControls* controls) {
  pageControls = controls;
  if (!controls) {
    ResultPageHooks.RefillCaseCombo = nullptr;
    ResultPageHooks.FillComponentCombo = nullptr;
    ResultPageHooks.FillDisplayCombo = nullptr;
    ResultPageHooks.SyncResultControls = nullptr;
    ResultPageHooks.FillCaseCombo = nullptr;
    ResultPageHooks.CaseRecord = nullptr;
    return;
  }
  ResultPageHooks.RefillCaseCombo = [](bool sync) { pageControls->RefillCaseCombo(sync); };
  ResultPageHooks.FillComponentCombo = [](bool sync) { pageControls->FillComponentCombo(sync); };
  ResultPageHooks.FillDisplayCombo = [](bool sync) { pageControls->FillDisplayCombo(sync); };
  ResultPageHooks.SyncResultControls = [] { pageControls->SyncResultControls(); };
  ResultPageHooks.FillCaseCombo = [](int32_t page, TStructCombo& combo) { pageControls->FillCaseCombo(page, combo); };
  ResultPageHooks.CaseRecord = [](int32_t page, int32_t item, uint8_t& kind, uint8_t& caseKind, int32_t& entry,
                                  int32_t& mode) {
    TResultCaseItem r;
    if (!pageControls->ScratchCaseLists.OfPage(page).Get(item, r)) return false;
    kind = r.AnalysisKind;
    caseKind = r.SpecialKind;
    entry = r.CaseEntry;
    mode = r.Step;
    return true;
  };
}

bool SteelSearchAllowed(const TDBSzabvanyObj& code) {
  const int32_t id = code.CodeId();
  return code.GetFlags().Has(cfSteelDesign) &&
         (id == dcHungarian || id == dcRomanian || id == dcEurocode || id == dcDutch);
}

int32_t ResultDisplayActionPage(const std::string& name) {
  for (size_t k = 0; k < kActions.size(); ++k)
    if (name == kActions[k]) return int32_t(k);
  return -1;
}

bool IsResultDisplayAction(const std::string& name) { return ResultDisplayActionPage(name) >= 0; }

bool ExecuteResultDisplayAction(const std::string& name, TModellViewDesktop* desktop) {
  const int32_t page = ResultDisplayActionPage(name);
  if (page < 0) return false;
  if (!desktop || !desktop->Database || !desktop->ActiveView()) return true;
  if (TaskManager) TaskManager->EndTasksFrom(kLevelTool);
  std::vector<TViewData*> views{desktop->ActiveView()};
  for (int32_t i = 1; i <= desktop->ViewCount(); ++i)
    if (TViewPanel* v = desktop->View(i); v && v != desktop->ActiveView()) views.push_back(v);
  TKorvDataBase& db = *desktop->Database;
  TfrmPara* dialog = nullptr;
  if (page == 1 || page == 2) dialog = NewForm<TfrmRezgAb>(Application->MainForm(), page == 2, db, views);
  else dialog = NewForm<TfrmAbrazolasJ>(Application->MainForm(), db, views, page);
  dialog->ShowModal();
  dialog->Free();
  return true;
}

bool IsMinMaxAction(const std::string& name) {
  for (const char* a : kMinMaxActions)
    if (name == a) return true;
  return false;
}

bool ExecuteMinMaxAction(const std::string& name, TModellViewDesktop* desktop) {
  if (!IsMinMaxAction(name)) return false;
  if (!desktop || !desktop->Database || !desktop->ActiveView()) return true;
  // The steel search runs only under a code that checks steel members and
  // has the steel actions.
  if (name == "acAcelMinMax" && !SteelSearchAllowed(desktop->Database->DesignCode())) return true;
  if (TaskManager) TaskManager->EndTasksFrom(kLevelTool);
  ExecuteMinMaxSearch(desktop);
  return true;
}
