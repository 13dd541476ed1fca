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

// The same, keeping the last error or exception message the run showed.
class ModelRunMessagesTest : public ModelRunTest {
 protected:
  void SetUp() override {
    ShowExceptionMessageProc = [](int32_t, const std::string& message) { RunMessage() = message; };
    ShowErrorProc = [](const std::string& text) { RunMessage() = text; };
    RunMessage().clear();
    ModelRunTest::SetUp();
  }
  void TearDown() override {
    ModelRunTest::TearDown();
    ShowExceptionMessageProc = nullptr;
    ShowErrorProc = nullptr;
  }
  static std::string& RunMessage() {
    static std::string text;
    return text;
  }
};
