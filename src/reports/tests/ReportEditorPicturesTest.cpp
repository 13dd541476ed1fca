// The report text editor on an X display with a heading style applied to its
// text: written beside the build as a picture for a person to look at; the
// test checks that the window shows.
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "reports/ReportEditor.h"
#include "reports/tests/PrintDialogsFixture.h"

namespace {

// Works in two processes: the plain test has RunOnVirtualDisplay run the child fixture's tests and
// judges the exit code, while the child shows the editor and grabs its picture. Each side skips
// itself where the other belongs, so the child's tests never run on an ordinary display and the
// plain test does not start itself again.
struct ReportEditorPicturesChild : PrintDialogsFixture {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    PrintDialogsFixture::SetUp();
  }
  // TearDown runs even after a skipped SetUp, so the base is undone only where it was set up.
  void TearDown() override {
    if (OnVirtualDisplay()) PrintDialogsFixture::TearDown();
  }
};

}  // namespace

TEST(ReportEditorPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ReportEditorPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the text editor did not show on the X display";
}

TEST_F(ReportEditorPicturesChild, TheEditorWithAHeadingStyle) {
  auto* editor = NewForm<TfrmEditor>(nullptr);
  editor->FTemplateStyles = {{{"DejaVu Sans", 10, 0},
                              {"DejaVu Serif", 18, 1},
                              {"DejaVu Serif", 14, 3},
                              {"DejaVu Sans", 12, 1},
                              {"DejaVu Sans", 11, 2}}};
  editor->FNewText = true;
  editor->FStyle = 0;
  editor->Show();
  ASSERT_TRUE(WaitUntilShown(editor));
  editor->reText->SetText("3. Loads on the hall frame\nSnow load 1.2 kN/m2, wind load 0.6 kN/m2");
  // Entry 1 is DejaVu Serif, 18 points, bold, which the bold button and the size box must show
  // below.
  editor->coStyles->SetItemIndex(1);
  editor->coStylesChange(editor->coStyles);
  editor->reText->SetSelStart(5);
  Application->ProcessMessages();
  EXPECT_TRUE(editor->tbBold->Down());
  EXPECT_EQ(editor->coFontSizes->Caption(), "18");
  const std::string file = std::string(KORVAN_BIN_DIR) + "/../report-editor-heading.png";
  EXPECT_TRUE(GrabToPng(editor, file)) << file;
  EXPECT_GE(Grab(editor->reText).ShownPixels(), 200) << file << " shows no text";
  editor->Free();
}
