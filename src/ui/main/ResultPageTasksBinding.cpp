/*
 * Connects the idle tasks of the five result pages to the main window by filling a shared table of
 * hooks with closures over that window. Through the hooks a task can switch tabs, refill and
 * enable controls, ask for design results and open diagram windows. Binding also registers a task
 * factory for each result page and installs the sources for diagrams, joint drawings and the
 * result dialogs. Unbinding takes all of this down again. The closures hold a plain window
 * pointer, so unbinding has to come before the window is destroyed.
 */
#include "ui/main/ResultPageTasksBinding.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "design/steel/SteelDesignStores.h"
#include "design/steel/ui/JointDrawingSource.h"
#include "diagrams/BarResultFunctions.h"
#include "diagrams/ui/DiagramSources.h"
#include "diagrams/ui/frmFuncKihasznaltsag.h"
#include "diagrams/ui/frmFuncRudEredm.h"
#include "display/ResultDisplayChoice.h"
#include "display/ResultPageTaskHooks.h"
#include "display/ResultPageTasks.h"
#include "model/core/KorvDataBase.h"
#include "results/store/ResultSets.h"
#include "platform/vcl/Pages.h"
#include "results/texts/DesignHintSource.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/StructCombo.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ResultDisplayActions.h"
#include "ui/main/ResultPageControls.h"
#include "ui/main/ResultPages.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

// Set at the end of binding. Unbinding clears the page factories only when it is set, so a second
// unbind, or one without a bind, leaves them alone.
bool resultPageTasksBound = false;
// The window for the restart hook, which captures nothing and reads this at call time. Null while
// nothing is bound.
TfrmKorv* boundWindow = nullptr;

// Guards the kinds before they are narrowed to a byte: 256 would otherwise turn into 0 and pass
// for another page.
bool ValidKind(int32_t kind) { return kind >= ptStatic && kind <= ptSteel; }

// The cases a diagram window offers: those of the page's case combo, each
// with the case it stands for; chosen is the page's choice.
std::vector<TDiagramCaseItem> DiagramCasesOfPage(TfrmKorv* main, TKorvDataBase& db, int32_t pageKind,
                                                 int32_t& chosen) {
  // Local lists, so building the items here leaves the records behind the window's own case combos
  // untouched.
  TScratchCaseLists lists;
  std::vector<TComboItem> items;
  BuildCaseItems(db, pageKind, lists, items);
  std::vector<TDiagramCaseItem> cases;
  const TResultSets* sets = db.ResultSets();
  for (const TComboItem& item : items) {
    TDiagramCaseItem c;
    c.Caption = item.Caption;
    c.Object = item.Object;
    TResultCaseItem r;
    // Headers have object 0 and no record. They keep the default case fields and carry just a
    // caption and object.
    if (item.Object > 0 && lists.OfPage(pageKind).Get(item.Object, r)) {
      c.AnalysisKind = r.AnalysisKind;
      c.CaseKind = r.SpecialKind;
      // A single case of the nonlinear results is one increment of it.
      c.CaseId = r.SpecialKind == 0 && r.AnalysisKind == 2 && sets && sets->StatikaII
                     ? sets->StatikaII->GetResultNumber(r.CaseEntry, r.Step)
                     : r.CaseEntry;
    }
    // Headers are added too, so the diagram window gets the same tree in the same order as the
    // page's combo.
    cases.push_back(std::move(c));
  }
  // The choice is read from the combo on screen as a 1-based object number, to be matched with
  // Object of the items, not with their position in the vector. It is -1 when the page has no
  // combo.
  const TStructCombo* combo = main->ResultPages ? main->ResultPages->Page(pageKind).CaseCombo : nullptr;
  chosen = combo ? combo->ObjectIndex() : -1;
  return cases;
}

}  // namespace

// Fills the hooks in place, then installs the sources, the dialog hooks and the factories. Most
// closures test the window's parts on each call, because the controls, panels or desktop may be
// absent.
void BindResultPageTasks(TfrmKorv* main) {
  TResultPageTaskHooks& h = ResultPageTaskHooks();
  h.ShowPage = [main](int32_t pageKind) {
    const int32_t page = WorkPageOfResultPage(pageKind);
    // The tab is set only when it differs from the active one, so asking for the page already in
    // front causes no page change.
    if (page >= 0 && main->PageControl1 && main->PageControl1->ActivePageIndex() != page)
      main->PageControl1->SetActivePageIndex(page);
  };
  h.PageEnabled = [main](int32_t pageKind) {
    const int32_t page = WorkPageOfResultPage(pageKind);
    // The range test comes before the indexing, so a kind without a work page reads as disabled.
    return page >= 0 && page < kMainPageCount && main->Tabs[size_t(page)] && main->Tabs[size_t(page)]->Enabled();
  };
  h.SetResultPageKind = [main](int32_t kind) {
    if (!ValidKind(kind) || !main->ResultControls) return;
    // The panel is brought up first. The kind stored next decides which page the later refill and
    // sync calls work on.
    if (main->ResultPages) main->ResultPages->ShowPage(kind);
    main->ResultControls->ResultPageKind = uint8_t(kind);
  };
  h.EnablePageControls = [main](int32_t kind, bool on) {
    if (!ValidKind(kind) || !main->ResultPages) return;
    const TResultPagePanel& p = main->ResultPages->Page(kind);
    // The casts give the four different control types one common type, which the braced list
    // needs.
    for (TControl* c : {static_cast<TControl*>(p.CaseCombo), static_cast<TControl*>(p.ComponentCombo),
                        static_cast<TControl*>(p.DisplayCombo), static_cast<TControl*>(p.ScaleEdit)})
      if (c && c->Enabled() != on) c->SetEnabled(on);
    // A disabled page shows no scale. Enabling does not restore the text; a later sync has to
    // write it.
    if (!on && p.ScaleEdit) p.ScaleEdit->SetText("");
  };
  // The page argument is ignored: the refill works on ResultPageKind, so SetResultPageKind has to
  // be called before this hook.
  h.RefillCaseCombo = [main](int32_t) {
    if (main->ResultControls) main->ResultControls->RefillCaseCombo(false);
  };
  h.FillComponentAndDisplayCombos = [main](int32_t, bool refresh) {
    if (!main->ResultControls) return;
    main->ResultControls->FillComponentCombo(false);
    // Only the second fill takes the refresh flag, so the controls are synchronised once, after
    // both lists are complete.
    main->ResultControls->FillDisplayCombo(refresh);
  };
  // The crack widths of the model the design stores were made for last.
  h.HasCrackWidth = [](int32_t surface, int32_t component) {
    return DesignHintSource().HasCrackWidth(surface, component);
  };
  // The steel results of the open model, as they stand (no rebuild).
  h.HasSteelDesignResults = [](int32_t line) {
    TKorvDataBase* db = DesktopOpenModel();
    const TAcelMeretezoObj* steel = db ? SteelDesignOf(*db) : nullptr;
    return steel && steel->HasResult(line);
  };
  // The diagram of the clicked bar for the component and case its view shows.
  h.ShowBarResultDiagram = [main](int32_t line) {
    TKorvDataBase* db = DesktopOpenModel();
    TViewPanel* view = main->Desktop ? main->Desktop->ActiveView() : nullptr;
    if (!db || !view) return false;
    const uint8_t kind = view->EnvelopeKind;
    const TBarDiagramCase c =
        BarDiagramCaseOf(*db, view->AnalysisKind, kind, kind == 0 ? std::max(view->ResultNumber, 1) : view->CaseId);
    int32_t chosen = -1;
    std::vector<TDiagramCaseItem> cases = DiagramCasesOfPage(main, *db, ptStatic, chosen);
    return ShowBarResultDiagramWindow(*db, line, view->Component, c, std::move(cases), chosen);
  };
  // The utilisation along the clicked member for the case its view shows.
  h.ShowUtilisationDiagram = [main](int32_t group) {
    TKorvDataBase* db = DesktopOpenModel();
    TViewPanel* view = main->Desktop ? main->Desktop->ActiveView() : nullptr;
    if (!db || !view) return;
    TBarDiagramCase c;
    // The kind is reduced to linear or nonlinear: 2 stays 2, and a view showing vibration or
    // buckling (3, 4, 5) counts as 1.
    c.AnalysisKind = view->AnalysisKind == 2 ? 2 : 1;
    c.CaseKind = view->EnvelopeKind;
    c.CaseId = c.CaseKind == 0 ? std::max(view->ResultNumber, 1) : view->CaseId;
    int32_t chosen = -1;
    std::vector<TDiagramCaseItem> cases = DiagramCasesOfPage(main, *db, ptSteel, chosen);
    ShowUtilisationDiagramWindow(*db, group, c, std::move(cases), chosen);
  };
  // The print dialog and the report draw the open diagram or joint window.
  InstallFunctionDiagramSources();
  InstallJointDrawingSource();
  h.SyncResultToolbar = [main] {
    if (main->ResultControls && main->IsResultPage()) main->ResultControls->SyncResultControls();
  };
  // The result dialogs reach the same controls, and start the page's idle
  // task anew when they changed the results under it.
  boundWindow = main;
  InstallResultPageHooks(main->ResultControls.get());
  // The page kind is ignored; the task of the page now in front is restarted, if that is a result
  // page.
  ResultPageHooks.RestartPageTask = [](int32_t) {
    if (boundWindow && boundWindow->IsResultPage()) boundWindow->StartPageTask();
  };
  for (int32_t kind = ptStatic; kind <= ptSteel; ++kind) {
    TPageTaskFactory& f = PageTaskFactory(WorkPageOfResultPage(kind));
    // A factory registered earlier is kept. The reference points into the registry, so the
    // assignment below is the registration.
    if (f) continue;
    f = [kind] { return CreateResultPageTask(kind); };
  }
  resultPageTasksBound = true;
}

// Undoes the binding. Hooks and sources are reset on every call, the factories only after a
// completed bind.
void UnbindResultPageTasks() {
  // Assigning an empty table drops all closures that hold the window pointer at once.
  ResultPageTaskHooks() = TResultPageTaskHooks{};
  UninstallFunctionDiagramSources();
  UninstallJointDrawingSource();
  InstallResultPageHooks(nullptr);
  ResultPageHooks.RestartPageTask = nullptr;
  boundWindow = nullptr;
  if (!resultPageTasksBound) return;
  for (int32_t kind = ptStatic; kind <= ptSteel; ++kind) PageTaskFactory(WorkPageOfResultPage(kind)) = nullptr;
  resultPageTasksBound = false;
}
