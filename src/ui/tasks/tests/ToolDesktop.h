// A model view desktop on a form with a task manager, for the tests of the
// tools that run on it: undo kept 30 steps deep, an edit tolerance of
// 0.001, no redraw after each change, and the texts of error and warning
// boxes collected instead of shown. A test with more to set does it
// around the fixture's SetUp and TearDown.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/core/KorvDataBase.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

class TToolDesktop : public ::testing::Test {
 public:
  // What the error and warning boxes showed while a test ran.
  static std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }

 protected:
  void SetUp() override {
    // Tools move the pointer; where a test leaves it, the next test's view would take the
    // moves the toolkit makes up there.
    pointerBefore_ = GetCursorPos();
    Boxes().clear();
    ShowErrorProc = [](const std::string& t) { Boxes().push_back(t); };
    ShowWarningProc = [](const std::string& t, int32_t) { Boxes().push_back(t); };
    TaskHooks() = TTaskHooks{};
    CreateTaskManager();
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 604, 404);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    Db().UndoManager().SetDepth(30);
    Db().ModelSettings.EditTolerance = 0.001;
    Db().ModelSettings.AutoRedraw = 0;
    BuildModel();
    Application->ProcessMessages();
  }
  // The test's model, built before the desktop first draws it.
  virtual void BuildModel() {}
  void TearDown() override {
    if (TaskManager) TaskManager->EndTasksFrom(kLevelPage);
    form->Free();
    FreeTaskManager();
    Application->ProcessMessages();
    TaskHooks() = TTaskHooks{};
    if (ini) ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    SetCursorPos(pointerBefore_);
    Application->ProcessMessages();
  }
  // The user's settings from a fresh file of this name; call before SetUp.
  void UseSettingsFile(const std::string& name) {
    ini = std::make_unique<TKorvIniFile>(folder.File(name));
    ProgramSettings = ini.get();
  }
  TKorvDataBase& Db() { return *desktop->Database; }
  // The name of the step an undo would take back ("" when there is none).
  std::string UndoName() {
    bool canUndo = false, canRedo = false;
    int32_t a = 0, b = 0, c = 0, d = 0;
    desktop->Undo().GetUndoRedoRange(canUndo, a, b, canRedo, c, d);
    std::string name;
    if (canUndo) desktop->GetUndoStepName(a, name);
    return name;
  }

  TProgramTextsOpen texts;
  ScratchFolder folder;
  std::unique_ptr<TKorvIniFile> ini;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;

 private:
  TPoint pointerBefore_{};
};
