#include "ui/main/AlapBeallTaszk.h"

#include <utility>

#include "ui/main/frmPref.h"
#include "ui/views/ScopeExit.h"

TAlapBeallTaszk::TAlapBeallTaszk(TComponent* owner, TPreferenceEffects effects, std::function<void()> focusView)
    : TTaskObj(kLevelTool), owner_(owner), effects_(std::move(effects)), focusView_(std::move(focusView)) {}

void TAlapBeallTaszk::Start() {
  TTaskObj::Start();
  // The task ends also when the dialog fails: a tool level left taken
  // would keep every tool disabled.
  TScopeExit ended{[this] {
    const std::function<void()> focus = focusView_;
    Free();
    if (focus) focus();
  }};
  TfrmPref* dialog = NewForm<TfrmPref>(owner_);
  TScopeExit freed{[dialog] { dialog->Free(); }};
  dialog->Effects = effects_;
  dialog->ShowModal();
}
