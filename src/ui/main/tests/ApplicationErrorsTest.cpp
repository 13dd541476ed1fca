// The application's error handler: storage errors are named by their code, other exceptions by their message, and the box is answered.
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/SwapFileError.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/ApplicationErrors.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
class ApplicationErrorsTest : public ::testing::Test {
 protected:
  ApplicationErrorsTest() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  ~ApplicationErrorsTest() override {
    CloseTextTables();
    ProgramDir.clear();
  }
};
}  // namespace

TEST_F(ApplicationErrorsTest, BoxTextNamesTheError) {
  struct Case {
    std::exception_ptr error;
    const char* text;
  };
  const Case cases[] = {
      {std::make_exception_ptr(ESwapFileError(sweOpen)), "Storage error|A record store file cannot be created or opened."},
      {std::make_exception_ptr(ESwapFileError(sweMemory)), "Storage error|Not enough memory for a record store."},
      {std::make_exception_ptr(ESwapFileError(sweClipboard)),
       "Storage error|Too much data for the clipboard: at most 16 MB can be copied at once."},
      {std::make_exception_ptr(ESwapFileError(7)), "Storage error|"},
      {std::make_exception_ptr(std::runtime_error("index out of range")), "Program error|index out of range"},
  };
  for (const Case& c : cases) {
    try {
      std::rethrow_exception(c.error);
    } catch (const std::exception& e) {
      EXPECT_EQ(ExceptionBoxText(e), c.text);
    }
  }
}

TEST_F(ApplicationErrorsTest, ConfirmedBoxKeepsTheProgramRunning) {
  TTestResponder r;
  r.MessageBoxAnswers = {IDOK};
  HandleApplicationException(nullptr, ESwapFileError(sweWrite));
  ASSERT_EQ(r.Shown.size(), 1u);
  EXPECT_EQ(r.Shown[0].Caption, "Storage error");
  EXPECT_EQ(r.Shown[0].Text, "A record store file could not be written completely: the disk may be full.");
  EXPECT_FALSE(Application->Terminated());

  ShowError("Missing|The library is missing.", 1);
  ASSERT_EQ(r.Shown.size(), 2u);
  EXPECT_EQ(r.Shown[1].Caption, "Missing");
  EXPECT_EQ(r.Shown[1].Text, "The library is missing.");
}
