// The program's text tables from the built program folder for the life of
// the object, so that a test sees the texts a user would read.
#pragma once

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"

struct TProgramTextsOpen {
  TProgramTextsOpen() : folder_(ProgramDir) {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  ~TProgramTextsOpen() {
    CloseTextTables();
    ProgramDir = folder_;
  }
  TProgramTextsOpen(const TProgramTextsOpen&) = delete;
  TProgramTextsOpen& operator=(const TProgramTextsOpen&) = delete;

 private:
  std::string folder_;
};
