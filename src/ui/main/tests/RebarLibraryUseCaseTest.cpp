// An engineer edits the Eurocode rebar steel library in the table browser of
// the real main window: F12, a click on the library's node shows its table,
// a strain limit typed per mille, OK; the library file then holds the new
// limit as a fraction, and the next opening shows it again. A limit typed
// and then left for another table asks whether to keep the library's
// changes; No drops it, and the library's table shows the file again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/stores/SwapFile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/RebarLibraryTables.h"
#include "tables/model/frmTbl.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

class RebarLibraryUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    // The library is edited as a copy: the program folder of the build stays as it is.
    savedProgramDir_ = ProgramDir;
    std::filesystem::copy_file(ProgramFolder() + "RE_EC.DAT", folder_.File("RE_EC.DAT"));
    ProgramDir = folder_.Path();
    Application->ProcessMessages();
  }
  void TearDown() override {
    ProgramDir = savedProgramDir_;
    ShownMainWindow::TearDown();
  }
  std::string SettingsFileName() const override { return "User_rebar_library.ini"; }
  void OpenBrowser(const std::function<int(TfrmTbl&)>& work) {
    TTestResponder responder;
    int32_t shown = 0;
    responder.OnShowModal = [&](TForm& f) {
      if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) return questions_ ? questions_(*box) : int(mrCancel);
      auto* b = dynamic_cast<TfrmTbl*>(&f);
      if (!b) return int(mrCancel);
      ++shown;
      return work(*b);
    };
    window_->UpdateAllActions();
    SendKey(window_, VK_F12);
    Application->ProcessMessages();
    EXPECT_EQ(shown, 1) << "F12 opens the table browser";
  }
  // A click on the node of a table in the browser's tree.
  static void ClickTableNode(TfrmTbl& b, int32_t tableId) {
    TTreeNode* n = b.Builder().FindNode(tableId);
    EXPECT_NE(n, nullptr) << tableId;
    if (!n) return;
    n->MakeVisible();
    Application->ProcessMessages();
    const TRect r = n->DisplayRect(true);
    SendMouseDown(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    SendMouseUp(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    Application->ProcessMessages();
  }
  static TDBBetonacelGrid* ShowRebarTable(TfrmTbl& b) {
    ClickTableNode(b, 39);
    return dynamic_cast<TDBBetonacelGrid*>(b.Grid);
  }
  // Types the text into a cell and ends it with Enter.
  static void TypeRebarCell(TDBBetonacelGrid& g, int32_t row, int32_t col, const std::string& text) {
    EXPECT_TRUE(g.MoveToCell(row, col, false));
    g.ShowCellEditor();
    Application->ProcessMessages();
    EXPECT_TRUE(g.Editor() && g.Editor()->Visible());
    if (!g.Editor()) return;
    g.Editor()->SetText("");
    SendText(g.Editor(), text);
    SendKey(g.Editor(), VK_RETURN);
    Application->ProcessMessages();
  }
  std::string ReadWholeRebarFile() const { return folder_.Read("RE_EC.DAT"); }
  std::string savedProgramDir_;
  // The program's question boxes over the browser.
  std::function<int(TfrmKvMeN&)> questions_;
};

}  // namespace

TEST_F(RebarLibraryUseCase, AStrainLimitTypedPerMilleIsKeptInTheLibrary) {
  std::string name;
  OpenBrowser([&](TfrmTbl& b) {
    TDBBetonacelGrid* g = ShowRebarTable(b);
    EXPECT_NE(g, nullptr) << "a click on the library's node shows the rebar table";
    if (!g) return int(mrCancel);
    EXPECT_GT(g->DataRowCount(), 0);
    g->ReadCell(1, 1, name);
    Application->ProcessMessages();
    TypeRebarCell(*g, 1, 4, "3.7");
    EXPECT_TRUE(g->Modified);
    b.btnOK->Click();
    return int(mrOk);
  });
  TRebarLibraryRead info;
  const auto lib = ReadRebarLibrary(folder_.File("RE_EC.DAT"), info);
  bool found = false;
  TBetonacelRec r;
  for (int64_t i = 1; i <= lib->Count(); ++i)
    if (lib->Get(i, &r) && r.Name.Get() == name) {
      found = true;
      EXPECT_DOUBLE_EQ(r.Strain1, 0.0037);
    }
  EXPECT_TRUE(found) << name;

  const std::string kept = ReadWholeRebarFile();
  OpenBrowser([&](TfrmTbl& b) {
    TDBBetonacelGrid* g = ShowRebarTable(b);
    if (!g) return int(mrCancel);
    const auto limitOfGrade = [&] {
      for (int32_t row = 1; row <= g->Records(); ++row) {
        std::string text;
        g->ReadCell(row, 1, text);
        if (text == name) return g->ReadCellValue(row, 4);
      }
      return 0.0;
    };
    EXPECT_DOUBLE_EQ(limitOfGrade(), 0.0037);
    // Another limit typed, then the node table chosen: the program's
    // question about the changed library, answered No.
    int32_t row = 1;
    for (std::string text; row <= g->Records(); ++row)
      if (g->ReadCell(row, 1, text), text == name) break;
    TypeRebarCell(*g, row, 4, "4.2");
    EXPECT_DOUBLE_EQ(limitOfGrade(), 0.0042);
    std::vector<std::string> asked;
    questions_ = [&asked](TfrmKvMeN& box) {
      asked.push_back(box.laCim->Caption() + "|" + box.laUzenet->Caption());
      return int(mrNo);
    };
    ClickTableNode(b, 2);
    questions_ = nullptr;
    EXPECT_EQ(asked, std::vector<std::string>{ProgramText(2572) + "|" + ProgramText(2534)});
    EXPECT_NE(b.Grid, g) << "No leaves the library's table";
    EXPECT_EQ(ShowRebarTable(b), g);
    EXPECT_DOUBLE_EQ(limitOfGrade(), 0.0037) << "the library as its file holds it";
    EXPECT_FALSE(g->Modified);
    b.btnOK->Click();
    return int(mrOk);
  });
  EXPECT_EQ(ReadWholeRebarFile(), kept) << "the dropped limit never reached the file";
}
