// The program's windows run as a child test on the virtual X display: the
// default fonts and the program's texts (the program's and the documents')
// are in force while it runs, and the fonts in force before are given back
// after.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/TestResponder.h"

struct PicturesChild : ::testing::Test {
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  void TearDown() override {
    CloseTextTables();
    ProgramFonts = fonts;
  }
};
