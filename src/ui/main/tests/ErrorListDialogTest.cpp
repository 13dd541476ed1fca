// The error list dialog: the program's error list box opens it with the
// caption, one marked line per record and the rows asked for.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/frErrorList.h"

TEST(ErrorListDialog, TheBoxShowsOneMarkedLinePerRecord) {
  EnsureApplication();
  OpenProgramTexts();
  InstallErrorListDialog();
  TErrorRecA errors(2);
  errors[0].Id = 1011;
  errors[0].Value = 7;
  errors[0].SecondValue = 4;
  errors[1].Id = 10001;
  errors[1].Text = "a note";
  TTestResponder r;
  std::string caption;
  std::vector<std::string> lines;
  int32_t rows = 0;
  r.OnShowModal = [&](TForm& f) {
    auto& d = dynamic_cast<TfrmErrorListDlg&>(f);
    caption = d.Caption();
    for (int i = 0; i < d.ListBox1->Items()->Count(); ++i) lines.push_back(d.ListBox1->Items()->Strings(i));
    rows = d.RowCount();
    EXPECT_GT(d.ListBox1->Top() + d.ListBox1->Height(), d.ListBox1->Top() + 3 * d.ListBox1->ItemHeight());
    return mrOk;
  };
  shell::ShowErrorList("Hiba", errors, 3, std::string());
  EXPECT_EQ(caption, "Hiba");
  ASSERT_EQ(lines.size(), 2u);
  // The node and its freedom, marked as an error; the note with its dot.
  EXPECT_NE(lines[0].find('7'), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(ProgramText(239)), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].rfind("\xE2\x96\xB6", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "\xC2\xB7 a note");
  EXPECT_EQ(rows, 3);
  CreateErrorListView = nullptr;
}
