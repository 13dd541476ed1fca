// What the print settings dialog tests share: the program's texts, a
// settings file of the test's own as the program's settings, and the fonts
// and reals in force put back when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"

class PrintDialogsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    settings_ = std::make_unique<TKorvIniFile>(SettingsFile());
    ProgramSettings = settings_.get();
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramReals[12] = 0.15;
    ProgramReals[13] = 0.3;
    ProgramReals[14] = 0.5;
  }
  void TearDown() override {
    ProgramSettings = nullptr;
    settings_.reset();
    ProgramFonts = fonts_;
    ProgramReals = reals_;
    CloseTextTables();
    ProgramDir.clear();
  }
  std::string SettingsFile() const { return folder_.File("User_test.ini"); }
  // The program ends (settings written) and starts again (settings read).
  void Restart() {
    settings_->SaveFonts(ProgramFonts);
    settings_->SaveRealSettings(ProgramReals);
    settings_->UpdateFile();
    settings_ = std::make_unique<TKorvIniFile>(SettingsFile());
    ProgramSettings = settings_.get();
    settings_->LoadFonts(ProgramFonts);
    settings_->LoadRealSettings(ProgramReals);
  }
  TKorvIniFile& Settings() { return *settings_; }

 private:
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> settings_;
  TFontSettings fonts_ = ProgramFonts;
  TRealSettings reals_ = ProgramReals;
};
