#include "ui/main/FunctionDiagramBinding.h"

#include "diagrams/NonlinearDiagramHooks.h"
#include "diagrams/ui/frmFvPar.h"
#include "diagrams/ui/frmNemLinFuggvAbr.h"
#include "platform/vcl/Form.h"
#include "ui/main/MainWindow.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr const char* kFvParName = "frmFvPar";

// One showing of the parameters dialog for the window: the pick handed
// back after a pick, else the remembered choices; what the engineer chose
// goes back through the exchange.
void ShowFunctionParameters(TfrmKorv* owner, TfrmNemLinFuggvAbr& window, TNlParameterExchange& x) {
  TKorvDataBase* db = window.Model();
  if (!db) return;
  TFvParView v;
  if (const TViewPanel* view = owner->Desktop ? owner->Desktop->ActiveView() : nullptr)
    v = TFvParView{view->AnalysisKind, view->EnvelopeKind, view->CaseId, view->Component};
  // The window owns its one dialog: what the engineer set on the other
  // axes before a pick is still there when the pick comes back.
  auto* d = dynamic_cast<TfrmFvPar*>(window.FindComponent(kFvParName));
  if (!d) {
    d = NewForm<TfrmFvPar>(&window, *db, v);
    d->SetName(kFvParName);
  }
  if (x.DialogState == kNlStatePick)
    d->TakePick(x.Picked, x.PickSlot);
  else
    d->TakeChoices(x.Saved);
  d->DialogState = x.DialogState;
  d->ShowModal();
  x.DialogState = d->DialogState;
  x.PickSlot = d->PickSlot;
  x.PickComponent = d->PickComponent;
  if (x.DialogState == kNlStateOk) x.Request = d->State.Request();
}

}  // namespace

void BindFunctionDiagrams(TfrmKorv* owner) {
  NonlinearDiagramHooks.ShowWindow = [](TKorvDataBase& db, int32_t result, const TFunctionAxisPick& pick) {
    ShowNonlinearFunctionWindow(db, result, pick);
  };
  NonlinearWindowHooks.ShowParameters = [owner](TfrmNemLinFuggvAbr& window, TNlParameterExchange& x) {
    ShowFunctionParameters(owner, window, x);
  };
}

void UnbindFunctionDiagrams() {
  NonlinearDiagramHooks.ShowWindow = nullptr;
  NonlinearWindowHooks.ShowParameters = nullptr;
}
