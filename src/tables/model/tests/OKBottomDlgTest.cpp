// The new-library and change-library dialogs: OK only for names that clash
// with no library or file of the folder, the error boxes of the commit
// events, Cancel always closing, and the change dialog's start from the
// library as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ItemStrings.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyFileList.h"
#include "tables/model/OKBottomDlg.h"
#include "ui/controls/SajatCom.h"

namespace {

std::vector<std::string>& DlgErrors() {
  static std::vector<std::string> e;
  return e;
}

class LibraryDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    DlgErrors().clear();
    ShowErrorProc = [](const std::string& text) { DlgErrors().push_back(text); };
    list.Create(dir.Path(), 0);
    TSzelvLibHeader h{};
    h.Title.Set("Steel");
    h.Family = 100;
    ASSERT_GT(list.AddLibrary(dir.File("STEEL.SEC"), h), 0);
    h.Title.Set("Wood");
    h.Family = 0;
    ASSERT_GT(list.AddLibrary(dir.File("WOOD.SEC"), h), 0);
    dir.Write("notes.sec", "not a library");
  }
  void TearDown() override { ShowErrorProc = nullptr; }
  // Shows the dialog modally; steps work it in the first round and answer.
  int Show(TOKBottomDlg* d, const std::function<int(TOKBottomDlg&)>& steps, int later = mrCancel) {
    int round = 0;
    responder.OnShowModal = [&](TForm&) { return round++ == 0 ? steps(*d) : later; };
    return d->ShowModal();
  }
  std::string FileBox(const std::string& message) const { return ProgramText(3160) + "|" + message; }

  TProgramTextsOpen texts;
  ScratchFolder dir;
  TSzelvenyFileList list;
  TTestResponder responder;
};

}  // namespace

TEST_F(LibraryDialogs, TheNewLibraryDialogStartsEmptyWithOkOff) {
  auto* d = NewForm<TOKBottomDlg>(nullptr, &list);
  Show(d, [&](TOKBottomDlg& dlg) {
    EXPECT_EQ(dlg.Caption(), ProgramText(3272));
    EXPECT_EQ(dlg.laFileName->Caption(), ProgramText(3273));
    EXPECT_EQ(dlg.laTableName->Caption(), ProgramText(3274));
    EXPECT_EQ(dlg.laType->Caption(), ProgramText(3275));
    EXPECT_EQ(dlg.Label3->Caption(), ".sec");
    EXPECT_TRUE(dlg.TmrEdit1->Text().empty());
    EXPECT_FALSE(dlg.OKBtn->Enabled());
    EXPECT_EQ(dlg.ComboBox1->Items()->Count(), 13);
    EXPECT_EQ(dlg.ComboBox1->Items()->Strings(12), ProgramText(3290));
    EXPECT_EQ(dlg.ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(dlg.TmrEdit1->WaitingTime(), 2000);
    return mrCancel;
  });
  EXPECT_EQ(d->Folder(), dir.Path());
  d->Free();
}

// Each faulty entry keeps OK off silently while typed; its commit event
// (Enter) shows its box and gives the focus to the offending edit.
TEST_F(LibraryDialogs, FaultyNamesKeepOkOffAndTheirCommitShowsWhy) {
  struct Case {
    const char* stem;
    const char* table;
    bool onTableEdit;  // the table name's commit, and its edit focused
    std::string box;
  };
  const std::vector<Case> cases = {
      {"steel", "Other", false, FileBox(Format(ProgramText(3161), dir.Path() + "STEEL.SEC"))},
      {"NOTES", "Other", false, FileBox(Format(ProgramText(937), dir.Path(), std::string("NOTES.sec")))},
      {"../up", "Other", false, FileBox(ProgramText(5163) + " (../up)")},
      {"a/b", "Other", false, FileBox(ProgramText(5163) + " (a/b)")},
      {"Mine", "WOOD", true, ProgramText(471) + "|" + Format(ProgramText(3159), std::string("WOOD"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem);
    DlgErrors().clear();
    auto* d = NewForm<TOKBottomDlg>(nullptr, &list);
    Show(d, [&](TOKBottomDlg& dlg) {
      dlg.TmrEdit1->SetText(c.stem);
      dlg.TmrEdit2->SetText(c.table);
      EXPECT_FALSE(dlg.OKBtn->Enabled());
      EXPECT_TRUE(DlgErrors().empty());
      TTmrEdit* edit = c.onTableEdit ? dlg.TmrEdit2 : dlg.TmrEdit1;
      dlg.SetActiveControl(edit);
      DlgErrors().clear();
      SendKey(edit, VK_RETURN);
      EXPECT_EQ(DlgErrors(), std::vector<std::string>{c.box});
      EXPECT_EQ(dlg.ActiveControl(), edit);
      return mrCancel;
    });
    d->Free();
  }
}

// OK is refused until the entry is valid; Cancel always closes.
TEST_F(LibraryDialogs, OkClosesOnlyOnValidNames) {
  auto* d = NewForm<TOKBottomDlg>(nullptr, &list);
  int round = 0;
  responder.OnShowModal = [&](TForm&) {
    ++round;
    if (round == 1) {
      d->TmrEdit1->SetText("STEEL");
      d->TmrEdit2->SetText("New");
      return int(mrOk);
    }
    if (round == 2) {
      // An empty file name: its own box.
      d->TmrEdit1->SetText("");
      return int(mrOk);
    }
    d->TmrEdit1->SetText("Mine");
    EXPECT_TRUE(d->OKBtn->Enabled());
    return int(mrOk);
  };
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(round, 3);
  ASSERT_EQ(DlgErrors().size(), 2u);
  EXPECT_EQ(DlgErrors()[1], FileBox(ProgramText(967)));
  EXPECT_EQ(d->FileStem(), "Mine");
  d->Free();

  // Cancel with a faulty entry closes without a box.
  DlgErrors().clear();
  d = NewForm<TOKBottomDlg>(nullptr, &list);
  EXPECT_EQ(Show(d, [&](TOKBottomDlg& dlg) {
              dlg.TmrEdit1->SetText("steel");
              return mrCancel;
            }),
            mrCancel);
  EXPECT_TRUE(DlgErrors().empty());
  d->Free();
}

// The change dialog starts from the library; its own name again is fine,
// another library's is refused; the file name is not checked.
TEST_F(LibraryDialogs, TheChangeDialogStartsFromTheLibrary) {
  struct Case {
    const char* table;
    bool ok;
  };
  const Case cases[] = {{"Steel", true}, {"STEEL", true}, {"Steel 2", true}, {"wood", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    auto* d = NewForm<TOKBottomDlg2>(nullptr, &list);
    d->LibraryFileName = "STEEL.SEC";
    d->LibraryTableName = "Steel";
    d->LibraryCode = 100;
    d->LibraryIndex = 1;
    ASSERT_EQ(list.GetTitle(1), "Steel");
    Show(d, [&](TOKBottomDlg& dlg) {
      EXPECT_EQ(dlg.Caption(), ProgramText(3276));
      EXPECT_EQ(dlg.HelpContext, 146);
      EXPECT_EQ(dlg.TmrEdit1->Text(), "STEEL.SEC");
      EXPECT_FALSE(dlg.TmrEdit1->Enabled());
      EXPECT_TRUE(dlg.Label3->Caption().empty());
      EXPECT_EQ(dlg.TmrEdit2->Text(), "Steel");
      EXPECT_EQ(dlg.ComboBox1->ItemIndex(), 0);
      EXPECT_TRUE(dlg.OKBtn->Enabled());
      dlg.TmrEdit2->SetText(c.table);
      EXPECT_EQ(dlg.OKBtn->Enabled(), c.ok);
      return mrCancel;
    });
    d->Free();
  }
  // Code 0 is the last item.
  auto* d = NewForm<TOKBottomDlg2>(nullptr, &list);
  d->LibraryFileName = "WOOD.SEC";
  d->LibraryTableName = "Wood";
  d->LibraryCode = 0;
  d->LibraryIndex = 2;
  Show(d, [&](TOKBottomDlg& dlg) {
    EXPECT_EQ(dlg.ComboBox1->ItemIndex(), 12);
    return mrCancel;
  });
  d->Free();
}
