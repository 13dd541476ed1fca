// The main window with the frame with a slab open, its runs answered as
// their dialogs would answer them and their calculation windows closed with
// OK; the views' bindings to the result sets counted, and one of them made
// to raise when a test arms it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "analysis/AnalysisRun.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "ui/main/frMentes.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/main/tests/SlabFrameRuns.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/ViewData.h"
#include "ui/views/Views.h"

// The order the vibration dialog chooses: 2 first, 3 second.
inline uint8_t& SlabFrameVibrationOrder() {
  static uint8_t order = 2;
  return order;
}

// The views' bindings to the result sets, counted; armed, the next one raises.
struct TSlabFrameBindings {
  TBindResultObjectsProc Real = nullptr;
  TBindResultObjectsProc Before = nullptr;  // given back at the end
  int32_t Calls = 0;
  bool Armed = false;
  int32_t RaisedAt = 0;  // the call that raised
};
inline TSlabFrameBindings& SlabFrameBindings() {
  static TSlabFrameBindings b;
  return b;
}
inline const TViewResultObjects* CountedSlabFrameBinding(TKorvDataBase* db, uint8_t kind, uint8_t envelope) {
  TSlabFrameBindings& b = SlabFrameBindings();
  ++b.Calls;
  if (b.Armed) {
    b.Armed = false;
    b.RaisedAt = b.Calls;
    throw 7;  // not a std::exception: nothing on the way catches it
  }
  return b.Real ? b.Real(db, kind, envelope) : nullptr;
}

class SlabFrameWindow : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    InstallCalcWindow();
    ClickCalcOkWhenShown(clickOK_);
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    SlabFrameVibrationOrder() = 2;
    AnalysisParamsDialog = [](TKorvDataBase&, TSzamParamRec& params) {
      params = SlabFrameRunParams(params.Type == 2 ? SlabFrameVibrationOrder() : params.Type);
      return true;
    };
    // The program binds the views to the result store's objects.
    SlabFrameBindings() = TSlabFrameBindings{BindStoreResultObjects, BindResultObjectsProc};
    BindResultObjectsProc = &CountedSlabFrameBinding;
    // A run that replaces results asks to save the model first: yes.
    responder_.OnShowModal = [](TForm& f) { return dynamic_cast<TfrmMentes*>(&f) ? 6 : int(mrCancel); };
    file_ = SaveSlabFrame(folder_, "SlabFrame.kvs");
    Open();
  }
  void TearDown() override {
    clickOK_.SetEnabled(false);
    BindResultObjectsProc = SlabFrameBindings().Before;
    ShownMainWindow::TearDown();
    AnalysisParamsDialog = nullptr;
    CreateCalcWindow = nullptr;
    AskYesNoProc = nullptr;
  }
  std::string SettingsFileName() const override { return "User_slabframe.ini"; }
  // File, Open of the model's file.
  void Open() {
    responder_.FileNames = {file_};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file_);
  }
  void Run(const char* action) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    TAction* a = window_->Action(action);
    ASSERT_TRUE(a->Enabled()) << action;
    a->Execute();
  }
  TViewPanel* View(int32_t i) const { return window_->Desktop->View(i); }

  std::string file_;
  TTestResponder responder_;
  TTimer clickOK_{nullptr};
};
