#include "ui/main/MertekegysegTaszk.h"

#include "ui/main/frmUnits.h"
#include "ui/views/ScopeExit.h"

TfrmUnits* frmUnitsShown = nullptr;

TMertekegysegTaszk::TMertekegysegTaszk(TComponent* owner, std::function<void()> focusView)
    : TTaskObj(kLevelTool), owner_(owner), focusView_(std::move(focusView)) {}

void TMertekegysegTaszk::Start() {
  TTaskObj::Start();
  // The task ends also when the dialog fails: a tool level left taken
  // would keep every tool disabled.
  TScopeExit ended{[this] {
    const std::function<void()> focus = focusView_;
    Free();
    if (focus) focus();
  }};
  TfrmUnits* dialog = NewForm<TfrmUnits>(owner_);
  frmUnitsShown = dialog;
  TScopeExit freed{[dialog] {
    frmUnitsShown = nullptr;
    dialog->Free();
  }};
  dialog->ShowModal();
}
