#include "ui/main/ResultPageTasksBinding.h"

#include "display/ResultPageHooks.h"
#include "display/ResultPageTasks.h"
#include "platform/vcl/Pages.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/main/MainWindow.h"

namespace {

bool resultPageTasksBound = false;

}  // namespace

void BindResultPageTasks(TfrmKorv* main) {
  TResultPageHooks& h = ResultPageHooks();
  h.ShowPage = [main](int32_t pageKind) {
    const int32_t page = WorkPageOfResultPage(pageKind);
    if (page >= 0 && main->PageControl1 && main->PageControl1->ActivePageIndex() != page)
      main->PageControl1->SetActivePageIndex(page);
  };
  h.PageEnabled = [main](int32_t pageKind) {
    const int32_t page = WorkPageOfResultPage(pageKind);
    return page >= 0 && page < kMainPageCount && main->Tabs[size_t(page)] && main->Tabs[size_t(page)]->Enabled();
  };
  for (int32_t kind = rpStatic; kind <= rpSteel; ++kind) {
    TPageTaskFactory& f = PageTaskFactory(WorkPageOfResultPage(kind));
    if (f) continue;
    f = [kind] { return CreateResultPageTask(kind); };
  }
  resultPageTasksBound = true;
}

void UnbindResultPageTasks() {
  TResultPageHooks& h = ResultPageHooks();
  h.ShowPage = nullptr;
  h.PageEnabled = nullptr;
  if (!resultPageTasksBound) return;
  for (int32_t kind = rpStatic; kind <= rpSteel; ++kind) PageTaskFactory(WorkPageOfResultPage(kind)) = nullptr;
  resultPageTasksBound = false;
}
