#include "edit/sections/SzelvSzerkToolsInstall.h"

#include <memory>

#include "edit/sections/SzelvSelection.h"
#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkTools.h"
#include "edit/sections/frmSzelvSzrv.h"
#include "edit/sections/tskSzelv.h"
#include "foundation/settings/ShellHooks.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/TaskObj.h"

void InstallSzelvSzerkTools() {
  TSzelvSzerkTools& t = SzelvSzerkTools();
  t.StartIdleTask = [] {
    if (TaskManager) TaskManager->StartTask(std::make_unique<TSzelvenyDefaultTaszk>());
  };
  t.RefreshContourHoleList = [] {
    if (TSzelvSzerkEditor* ed = SzelvSzerkEditor()) RefreshContourHoleList(*ed);
  };
  t.SelectInEditorModal = [](int32_t prompt, bool singleWalls) {
    TSzelvSzerkEditor* ed = SzelvSzerkEditor();
    if (!ed) return false;
    // Single walls while the walls of a closed cell are picked; whole parts again after.
    ed->WholePart = !singleWalls;
    const bool ok = SelectInEditorModal(ProgramText(prompt));
    ed->WholePart = true;
    return ok;
  };
  t.SelectAll = [] {
    if (auto* task = TaskManager ? dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask) : nullptr) task->SelectAll();
  };
  t.DeleteSelected = [] {
    if (TaskManager) TaskManager->DeleteInCurrent();
  };
  t.Actions["acFeszPont"] = [] {
    return TaskManager && TaskManager->StartTask(std::make_unique<TSzelvFeszPontTaszk>());
  };
  t.Actions["acSzerviz"] = [] {
    TSzelvSzerkEditor* ed = SzelvSzerkEditor();
    return ed && RunSectionEditorSettings(*ed);
  };
}

void UninstallSzelvSzerkTools() {
  TSzelvSzerkTools& t = SzelvSzerkTools();
  t.StartIdleTask = nullptr;
  t.RefreshContourHoleList = nullptr;
  t.SelectInEditorModal = nullptr;
  t.SelectAll = nullptr;
  t.DeleteSelected = nullptr;
  t.Actions.erase("acFeszPont");
  t.Actions.erase("acSzerviz");
}
