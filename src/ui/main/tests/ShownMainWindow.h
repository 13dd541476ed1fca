// The main window shown over a private settings file, as the window tests
// start it; the warning and error boxes it would show are kept instead.
#pragma once

#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/views/ModelViewDesktop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// What the boxes said, newest last (the box procedures take no state).
inline std::vector<std::string>& ShownWindowBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

class ShownMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    ini_ = std::make_unique<TKorvIniFile>(folder_.File(SettingsFileName()));
    ProgramSettings = ini_.get();
    ShownWindowBoxes().clear();
    ShowWarningProc = [](const std::string& t, int32_t) { ShownWindowBoxes().push_back(t); };
    ShowErrorProc = [](const std::string& t) { ShownWindowBoxes().push_back(t); };
    window_ = NewForm<TfrmKorv>(nullptr);
    window_->SetBounds(0, 0, 1000, 700);
    window_->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    if (window_) window_->Free();
    Application->ProcessMessages();
    ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
  }
  virtual std::string SettingsFileName() const { return "User_test.ini"; }
  TKorvDataBase& Db() const { return *window_->Desktop->Database; }

  // A page of the window, chosen as its tabs choose it.
  void ShowPage(int32_t page) {
    window_->PageControl1->SetActivePageIndex(page);
    window_->PageControl1Change(window_->PageControl1);
  }
  // An action as the menu runs it: enabled by the idle pass first.
  void Run(const char* name) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    TAction* a = window_->Action(name);
    ASSERT_TRUE(a->Enabled()) << name;
    a->Execute();
  }
  // Only the given lines selected, nothing else in the model.
  void SelectOnly(const std::vector<int32_t>& lines) {
    Db().SelectAll(false);
    for (const int32_t l : lines) Db().Lines().SetFlag(l, kFlagsSelected, true);
  }
  // Only the given lines selected among the lines.
  void SelectLines(std::initializer_list<int64_t> lines) {
    Db().Lines().SelectAll(false);
    for (int64_t l : lines) Db().Lines().SetFlag(l, kFlagsSelected, true);
  }

  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TfrmKorv* window_ = nullptr;
};

// The shown main window with the program's units made as its start-up
// makes them, unless an earlier test left them; those made here are freed
// after the window.
class ProgramUnitsWindow : public ShownMainWindow {
 protected:
  void SetUp() override {
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    ShownMainWindow::SetUp();
  }
  void TearDown() override {
    ShownMainWindow::TearDown();
    if (ownUnits_) FreeQuantityObjects();
  }

 private:
  bool ownUnits_ = false;
};

// The pictures' child on the virtual display with a private settings file,
// the boxes kept as above.
struct SettingsPicturesChild : PicturesChild {
  void SetUp() override {
    PicturesChild::SetUp();
    if (IsSkipped()) return;
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    ShowWarningProc = [](const std::string& t, int32_t) { ShownWindowBoxes().push_back(t); };
    ShowErrorProc = [](const std::string& t) { ShownWindowBoxes().push_back(t); };
  }
  void TearDown() override {
    ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    PicturesChild::TearDown();
  }
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
};
