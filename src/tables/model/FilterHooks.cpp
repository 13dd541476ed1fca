#include "tables/model/FilterHooks.h"

#include <algorithm>

#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/frTulSz.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/frmTreeSzuro.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"

namespace {

TKorvDataBase* Model() {
  TModellViewDesktop* d = TModellViewDesktop::Current();
  return d ? d->Database.get() : nullptr;
}

// The property filter over the element-type filter's kinds, placed beside
// that dialog: to its right when that fits on the screen, else to its left.
void ShowPropertyFilter(TForm* owner, TfrmTreeSzuro& beside, const TObjKindSet& kinds) {
  TKorvDataBase* db = Model();
  if (!db || frmTulSzuro) return;
  TKorvFilter& filter = EnsureModelFilter(*db);
  auto* dialog = NewForm<TfrmTulSzuro>(owner, &filter);
  frmTulSzuro = dialog;
  TScopeExit freed{[dialog] {
    frmTulSzuro = nullptr;
    dialog->Free();
  }};
  const int32_t screen = static_cast<TScreen*>(Screen) ? Screen->Width() : 0;
  int32_t left = beside.Left() + beside.Width();
  if (screen > 0 && left + dialog->Width() > screen) left = std::max(0, beside.Left() - dialog->Width());
  dialog->PlaceLeft = left;
  dialog->PlaceTop = std::max(0, beside.Top());
  dialog->SetupForSelection(ssWhole, kinds);
  dialog->ShowStartingSet(false);
  dialog->ShowModal();
}

}  // namespace

void BindFilterHooks(TForm* owner) {
  TTaskHooks& h = TaskHooks();
  // The palette makes the model's filter when it is missing and resets it.
  h.ResetElementFilter = [](const TObjKindSet& allowed) {
    if (TKorvDataBase* db = Model()) {
      TKorvFilter& f = EnsureModelFilter(*db);
      f.SelectAll();
      f.SetObjectKinds(allowed);
    }
  };
  h.RefreshPropertyFilter = [] {
    if (frmTulSzuro) frmTulSzuro->ForgetRangeTexts();
  };
  PropertyFilterProc = [owner](TfrmTreeSzuro& beside, const TObjKindSet& kinds) {
    ShowPropertyFilter(owner, beside, kinds);
  };
}

void UnbindFilterHooks() {
  TTaskHooks& h = TaskHooks();
  h.ResetElementFilter = nullptr;
  h.RefreshPropertyFilter = nullptr;
  PropertyFilterProc = nullptr;
}
