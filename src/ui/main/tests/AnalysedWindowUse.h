// The shown main window ready to analyse and show results: the calculation
// window, its error list and the result drawings installed, the results
// bound to their stores, and OK clicked whenever a run waits for it.
#pragma once

#include "analysis/AnalysisRun.h"
#include "display/ResultDrawings.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Timer.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/frErrorList.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/ResultDrawingMaker.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/ViewData.h"
#include "ui/views/Views.h"

class AnalysedWindowUse : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    InstallCalcWindow();
    InstallErrorListDialog();
    InstallResultDrawings();
    BindResultObjectsProc = BindStoreResultObjects;
    ClickCalcOkWhenShown(clickOK_);
  }
  void TearDown() override {
    clickOK_.SetEnabled(false);
    ShownMainWindow::TearDown();
    CreateCalcWindow = nullptr;
    CreateErrorListView = nullptr;
    AskYesNoProc = nullptr;
    MakeResultDrawing = nullptr;
    ResultUpdateProc = nullptr;
    BindResultObjectsProc = nullptr;
  }

  TTimer clickOK_{nullptr};
};
