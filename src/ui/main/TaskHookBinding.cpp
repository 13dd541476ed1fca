#include "ui/main/TaskHookBinding.h"

#include "edit/geometry/frmTorles.h"
#include "ui/main/ElementActions.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ScopeExit.h"

void BindTaskHooks(TForm* owner) {
  TTaskHooks& h = TaskHooks();
  h.ShowDeleteDialog = [owner](int32_t variant, TDeleteChoices& choices) {
    TfrmTorles* dialog = TfrmTorles::CreateForPage(owner, uint8_t(variant));
    if (!dialog) return false;
    TScopeExit freed{[dialog] { dialog->Free(); }};
    if (dialog->ShowModal() != mrOk) return false;
    choices = dialog->Choices();
    return true;
  };
  h.CreateElementTool = CreateBuiltElementTool;
  InstallModalSelection();
}

void UnbindTaskHooks() {
  TTaskHooks& h = TaskHooks();
  h.ShowDeleteDialog = nullptr;
  h.SelectObjectsModal = nullptr;
  h.CreateElementTool = nullptr;
}
