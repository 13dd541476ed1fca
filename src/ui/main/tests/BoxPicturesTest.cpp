// Every kind of the program's boxes shows on an X display: each is written beside the build as a picture for a person to look at, and the test checks that each shows more than its background.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/MessageBoxes.h"

namespace {

std::string Picture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../boxes-" + name + ".png"; }

struct BoxPicturesChild : PicturesChild {
  // Shows a box through its procedure and grabs it while it is up.
  void Save(const std::string& name, const std::function<void()>& show) {
    TTestResponder r;
    bool grabbed = false;
    r.OnShowModal = [&](TForm& f) {
      EXPECT_TRUE(WaitUntilShown(&f)) << name;
      EXPECT_TRUE(GrabToPng(&f, Picture(name))) << name;
      EXPECT_GE(Grab(&f).ShownPixels(), 50) << name << " shows nothing";
      grabbed = true;
      return mrCancel;
    };
    show();
    EXPECT_TRUE(grabbed) << name;
  }
};

}  // namespace

TEST(BoxPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  int code = RunOnVirtualDisplay("BoxPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the boxes did not all show on the X display";
}

TEST_F(BoxPicturesChild, EveryKindOfBox) {
  Save("warning", [] {
    shell::ShowWarning("Supports deleted|3 supports lay on nodes that no longer exist and were deleted with them.", 0);
  });
  Save("error", [] { shell::ShowFileError("/home/user/models/frame.kvs", "the disk is full"); });
  Save("information", [] { shell::ShowInfo("Analysis finished|The linear analysis of 4 load cases ended.", 0); });
  Save("question", [] {
    shell::AskYesNoCancelAll("File exists|The file plan.jpg exists in the folder. Overwrite it?", 0);
  });
  Save("critical", [] {
    shell::AskContinue("Program error|An operation failed unexpectedly. Exit saves the model for recovery.", 0);
  });
  Save("input", [] {
    TInputResult result;
    shell::InputFieldsDlg("Save unit system|Name the unit system.",
                          {"eName|My units", "eComment|", "cAlso as default units0", "rMetric1", "rImperial0"},
                          kBtnOK | kBtnCancel, true, 0, 50, result);
  });
  Save("lists", [] {
    shell::ShowListsMessage("Model contents", {"Nodes", "Beams and columns", "Surfaces", "Supports"},
                            {"1 204", "315", "42", "18"}, clBlack, clNavy, 0);
  });
  Save("save-model", [] { shell::AskSaveModel("Model changed|The model frame.kvs has changed. Save it?"); });
}
