// The start of a test that builds a model and runs an analysis on it: the
// program's texts open, every question of the run answered yes, an empty
// model database; and the parameters of a short nonlinear run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DBSzamParamList.h"
#include "model/core/KorvDataBase.h"

// The parameters of a nonlinear run of load case (or envelope, when
// negative) caseId: the whole load in one increment of up to 20 iterations
// to a tolerance of 1e-6.
inline TSzamParamRec OneIncrementNonlinearParams(int32_t caseId) {
  TSzamParamRec params{};
  params.Type = 1;
  params.CaseId = caseId;
  uint8_t* b = reinterpret_cast<uint8_t*>(&params);
  const int32_t increments = 1, iterations = 20, update = 1;
  std::memcpy(b + 22, &increments, 4);
  std::memcpy(b + 26, &update, 4);
  std::memcpy(b + 30, &iterations, 4);
  const double tolerance = 1e-6, finalFactor = 1;
  std::memcpy(b + 34, &tolerance, 8);
  std::memcpy(b + 14, &finalFactor, 8);
  b[58] = 1;
  return params;
}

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
