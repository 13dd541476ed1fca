// The main window shown over a private settings file, as the window tests
// start it; the warning and error boxes it would show are kept instead.
#pragma once

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/views/ModelViewDesktop.h"

#include <gtest/gtest.h>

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

  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TfrmKorv* window_ = nullptr;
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
