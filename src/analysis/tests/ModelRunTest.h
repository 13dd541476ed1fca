// The start of a test that builds a model and runs an analysis on it: the
// program's texts open, every question of the run answered yes, an empty
// model database.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"

class ModelRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    db.Create();
  }
  void TearDown() override { AskYesNoProc = nullptr; }

  TKorvDataBase db;
};
