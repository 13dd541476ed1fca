// The main window's side of the result pages: their controls bound to the
// fill and sync operations and to the views, the hooks through which the
// views and the desktop reach the controls, and the page's entry.
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ResultPages.h"
#include "ui/views/InfoList.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// The hooks below are plain functions with no window of their own, so they look the main window up
// on each call. Null means there is no window or BindResultPages has not yet made its controls.
TfrmKorv* ResultPagesWindow() { return frmKorv && frmKorv->ResultControls ? frmKorv : nullptr; }

int32_t ShownResultPageKind() {
  TfrmKorv* w = ResultPagesWindow();
  return w ? w->ResultControls->ResultPageKind : 0;
}

void RefreshResultPageFromView(TViewData* view) {
  if (TfrmKorv* w = ResultPagesWindow()) w->RefreshResultPage(view);
}

}  // namespace

// Needs ResultPages built beforehand, since the combo and edit pointers are copied out of its
// panels. The lambdas read Desktop when they are called, not when they are bound, so a desktop
// that is absent now gives null or an empty list and one set later is picked up.
void TfrmKorv::BindResultPages() {
  ResultControls = std::make_unique<TResultPageControls>();
  TResultPageControls& c = *ResultControls;
  for (int32_t k = 0; k < kResultPageKindCount; ++k) {
    const TResultPagePanel& p = ResultPages->Page(k);
    // The order of the four must match the fields of the page record: case, component, display,
    // scale.
    c.Pages[size_t(k)] = {p.CaseCombo, p.ComponentCombo, p.DisplayCombo, p.ScaleEdit};
  }
  c.Database = [this]() -> TKorvDataBase* { return Desktop ? Desktop->Database.get() : nullptr; };
  c.ActiveView = [this]() -> TViewData* { return Desktop ? Desktop->ActiveView() : nullptr; };
  c.Views = [this] {
    std::vector<TViewData*> views;
    // Views are numbered from 1, and an empty slot is left out, so the list can be shorter than
    // ViewCount.
    if (Desktop)
      for (int32_t i = 1; i <= Desktop->ViewCount(); ++i)
        if (TViewPanel* v = Desktop->View(i)) views.push_back(v);
    return views;
  };
  c.ShowTaskMessage = [](const std::string& text) {
    if (TaskManager) TaskManager->ShowTaskMessage(text);
  };
  c.FocusActiveView = [this] {
    if (TViewPanel* v = Desktop ? Desktop->ActiveView() : nullptr) v->FocusPanel();
  };
  c.RefreshInfoWindow = [this] {
    if (TViewPanel* v = Desktop ? Desktop->ActiveView() : nullptr)
      if (v->InfoPanel) v->InfoPanel->Refresh();
  };

  // A control's own handler ends by bringing the controls in step with the
  // view: the views' notices meanwhile would only repeat that.
  TResultPageEvents& e = ResultPages->Events;
  // The guard raises resultPageQuiet_ for the length of the handler, which makes RefreshResultPage
  // return at once. It is a counter, not a flag, so that nested guards work: 0 to 1 to 2 and back,
  // with notices heard again only at 0.
  e.CaseChange = [this](TStructCombo* combo) {
    TQuietResultPage quiet{resultPageQuiet_};
    ResultControls->CaseComboChange(*combo);
  };
  e.ComponentChange = [this](TStructCombo* combo) {
    TQuietResultPage quiet{resultPageQuiet_};
    ResultControls->ComponentComboChange(*combo);
  };
  e.DisplayChange = [this](TTmrCombo* combo) {
    TQuietResultPage quiet{resultPageQuiet_};
    ResultControls->DisplayComboChange(*combo);
  };
  e.ScaleUpdate = [this](TTmrSpinEdit* edit) {
    TQuietResultPage quiet{resultPageQuiet_};
    ResultControls->ScaleEditUpdate(*edit);
  };
  e.ScaleKeyDown = [this](TTmrSpinEdit*, WORD& key) { ResultControls->ScaleEditKeyDown(key); };
  // Pending messages are handled while view updates are held, and EndViewUpdate runs as the
  // handler leaves, even by an exception. The focus change is posted rather than made here, so it
  // is handled only after this handler has returned; the combo's window handle travels in WPARAM.
  e.CloseUp = [this](TControl* combo) {
    Desktop->BeginViewUpdate();
    TScopeExit resumed{[this] { Desktop->EndViewUpdate(); }};
    Application->ProcessMessages();
    if (auto* w = dynamic_cast<TWinControl*>(combo))
      PostMessage(Handle(), WM_KV_FOCUSVIEW, WPARAM(reinterpret_cast<uintptr_t>(w->Handle())), 0);
  };

  ResultPageTypeProc = &ShownResultPageKind;
  RefreshResultPageProc = &RefreshResultPageFromView;
  ModelDesktopShell.RefreshResultCombos = [this] {
    if (!IsResultPage()) return;
    TQuietResultPage quiet{resultPageQuiet_};
    ResultControls->RefillCaseCombo(false);
    ResultControls->FillComponentCombo(false);
    ResultControls->FillDisplayCombo(true);
  };
}

// A hook is cleared only if it still points to this file's function, so one that was set by
// someone else since then stays. Emptying Events makes the controls' later events do nothing.
void TfrmKorv::UnbindResultPages() {
  if (ResultPageTypeProc == &ShownResultPageKind) ResultPageTypeProc = nullptr;
  if (RefreshResultPageProc == &RefreshResultPageFromView) RefreshResultPageProc = nullptr;
  if (ResultPages) ResultPages->Events = TResultPageEvents{};
}

// Only a notice from the active view counts, as the controls show that view's state. The guard
// keeps notices raised by the sync itself from entering here again.
void TfrmKorv::RefreshResultPage(TViewData* view) {
  if (resultPageQuiet_ > 0 || !IsResultPage() || !view || view != Desktop->ActiveView()) return;
  TQuietResultPage quiet{resultPageQuiet_};
  ResultControls->SyncResultControls();
}

// A kind outside 0 to kResultPageKindCount - 1 is ignored and leaves the shown page as it was.
void TfrmKorv::StartResultPage(int32_t kind) {
  if (kind < 0 || kind >= kResultPageKindCount) return;
  ResultPages->ShowPage(kind);
  TQuietResultPage quiet{resultPageQuiet_};
  // Set before the fills and the view switch, because from here on ShownResultPageKind answers
  // with the new kind.
  ResultControls->ResultPageKind = uint8_t(kind);
  ResultControls->RefillCaseCombo(false);
  ResultControls->FillComponentCombo(false);
  ResultControls->FillDisplayCombo(false);
  Desktop->SelectResultPageAllViews(kind);
  // Filled a second time because the views have only now moved to this page; the first fill was
  // made while they still showed the previous one.
  ResultControls->FillComponentCombo(false);
  ResultControls->FillDisplayCombo(true);
}

void TfrmKorv::RefillResultPage() {
  if (!IsResultPage()) return;
  TQuietResultPage quiet{resultPageQuiet_};
  ResultControls->RefillCaseCombo(false);
  ResultControls->FillComponentCombo(false);
  ResultControls->FillDisplayCombo(true);
}
