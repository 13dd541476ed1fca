// What a picture test needs of the program's start-up: the default fonts,
// the text tables of the build, the quantities and units, the colour scheme
// and the task manager; all put back when it goes.
#pragma once

#include <string>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "ui/views/TaskObj.h"

class TPictureProgram {
 public:
  TPictureProgram() {
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    ownQuantities_ = GetQuantityObject(30) == nullptr;
    if (ownQuantities_) CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    ApplyColorScheme(0, 0);
    CreateTaskManager();
  }
  ~TPictureProgram() {
    FreeTaskManager();
    if (ownQuantities_) FreeQuantityObjects();
    CurrentUnits = units_;
    ProgramDir = programDir_;
    CloseTextTables();
    ProgramFonts = fonts_;
  }
  TPictureProgram(const TPictureProgram&) = delete;
  TPictureProgram& operator=(const TPictureProgram&) = delete;

 private:
  TFontSettings fonts_ = ProgramFonts;
  TUnitSystem units_ = CurrentUnits;
  std::string programDir_ = ProgramDir;
  bool ownQuantities_ = false;
};
