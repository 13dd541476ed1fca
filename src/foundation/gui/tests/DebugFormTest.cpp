// The debug window: created hidden with tracing off, collects trace lines, clears and saves them, lays itself out on showing; fonts are checked by character set.
#include "foundation/gui/DebugForm.h"
#include "platform/system/Exception.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/TestResponder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(DebugForm, TracesOnlyWhenSwitchedOnAndSavesTheLines) {
  TTestResponder r;
  std::unique_ptr<TfrmDebug> w(NewForm<TfrmDebug>(nullptr));
  EXPECT_FALSE(w->Visible());
  EXPECT_EQ(w->PlacementNumber, 71);
  EXPECT_EQ(w->Caption(), "Debug");
  DebugWrite("ignored");
  EXPECT_EQ(w->Memo1->Lines()->Count(), 0);
  SetDebugTracing(true);
  DebugWrite("first");
  DebugWrite("second");
  EXPECT_EQ(w->Memo1->Text(), "first\nsecond");

  std::string file = sys::TempFolder() + "korvan-debug-test.dbg";
  r.FileNames = {file};
  w->btnSave->Click();
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "first\r\nsecond\r\n");
  sys::RemoveFile(file);
  EXPECT_EQ(r.ShownOf("SaveDialog").at(0).Caption, "Save Debug List");

  // A file that cannot be made is reported as a file error.
  EXPECT_THROW(w->SaveDebugLines(sys::TempFolder() + "no/such/folder/x.dbg"), EFCreateError);

  w->btnClear->Click();
  EXPECT_EQ(w->Memo1->Lines()->Count(), 0);
  w.reset();
  EXPECT_FALSE(IsDebugActive());
  DebugWrite("after the window");  // nothing to write to, nothing breaks
}

TEST(DebugForm, ShowingPlacesTheTextAndTheButtons) {
  std::unique_ptr<TfrmDebug> w(NewForm<TfrmDebug>(nullptr));
  w->SetBounds(0, 0, 500, 400);
  ShowDebugWindow(true);
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(w->Memo1->Height(), 400 - 63);
  EXPECT_EQ(w->Memo1->Font().Name, "Lucida Console");
  EXPECT_EQ(w->btnClear->Left(), 500 - 172);
  EXPECT_EQ(w->btnClear->Top(), 400 - 63 + 8);
  EXPECT_EQ(w->btnSave->Left(), w->btnClear->Left() + 83);
  EXPECT_EQ(w->btnSave->Top(), w->btnClear->Top());
  ShowDebugWindow(false);
  EXPECT_FALSE(w->Visible());
}

TEST(DebugForm, ClickOnTheTextChangesItsFontThroughTheFontDialog) {
  TTestResponder r;
  std::unique_ptr<TfrmDebug> w(NewForm<TfrmDebug>(nullptr));
  w->Show();
  r.DialogAnswers = {true};
  r.OnDialog = [](TCommonDialog& d) { static_cast<TFontDialog&>(d).Font.Name = "DejaVu Sans Mono"; };
  SendClick(w->Memo1, 10, 10);
  EXPECT_EQ(w->Memo1->Font().Name, "DejaVu Sans Mono");
}

TEST(DebugForm, FontsAreCheckedByCharacterSet) {
  std::unique_ptr<TfrmDebug> w(NewForm<TfrmDebug>(nullptr));
  EXPECT_TRUE(FontSupportsCharset("DejaVu Sans", 238));
  EXPECT_TRUE(FontSupportsCharset("dejavu sans", 0));
  EXPECT_TRUE(FontSupportsCharset("", 238));  // any face
  EXPECT_FALSE(FontSupportsCharset("No Such Face", 238));
}
