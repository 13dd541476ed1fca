#include "ui/main/ElementsPageBinding.h"

#include <memory>

#include "edit/elements/ElemDefaultTaszk.h"
#include "edit/elements/ElemHooks.h"
#include "ui/main/LibraryImports.h"
#include "ui/main/MainWindow.h"
#include "ui/views/TaskObj.h"

namespace {

constexpr int32_t kElementsPage = 1;
bool elementsPageBound = false;

}  // namespace

void BindElementsPage(TfrmKorv* main) {
  TElemHooks& h = ElemHooks();
  h.UpdateActions = [main] { main->UpdateAllActions(); };
  h.FocusMainWindow = [main] {
    if (main->Visible() && main->CanFocus()) main->SetFocus();
  };
  h.ImportLibraryMaterials = [] { return shell::ImportLibraryMaterials(); };
  h.ImportLibrarySections = [](int32_t kind) { return shell::ImportLibrarySections(kind); };
  h.EditNewSections = [] { return shell::EditNewSections(); };
  TPageTaskFactory& f = PageTaskFactory(kElementsPage);
  if (f) return;
  f = [] { return std::make_unique<TElemDefaultTaszk>(kLevelPage); };
  elementsPageBound = true;
}

void UnbindElementsPage() {
  TElemHooks& h = ElemHooks();
  h.UpdateActions = nullptr;
  h.FocusMainWindow = nullptr;
  h.ImportLibraryMaterials = nullptr;
  h.ImportLibrarySections = nullptr;
  h.EditNewSections = nullptr;
  if (!elementsPageBound) return;
  PageTaskFactory(kElementsPage) = nullptr;
  elementsPageBound = false;
}
