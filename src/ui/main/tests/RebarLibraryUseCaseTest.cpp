// An engineer edits the Eurocode rebar steel library in the table browser of
// the real main window: F12, a click on the library's node shows its table,
// a strain limit typed per mille, OK; the library file then holds the new
// limit as a fraction, and the next opening shows it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/stores/SwapFile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/RebarLibraryTables.h"
#include "tables/model/frmTbl.h"
#include "ui/main/MainWindow.h"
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
  static TDBBetonacelGrid* ShowRebarTable(TfrmTbl& b) {
    TTreeNode* n = b.Builder().FindNode(39);
    EXPECT_NE(n, nullptr);
    if (!n) return nullptr;
    n->MakeVisible();
    Application->ProcessMessages();
    const TRect r = n->DisplayRect(true);
    SendMouseDown(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    SendMouseUp(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    Application->ProcessMessages();
    return dynamic_cast<TDBBetonacelGrid*>(b.Grid);
  }
  std::string savedProgramDir_;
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
    EXPECT_TRUE(g->MoveToCell(1, 4, false));
    g->ShowCellEditor();
    Application->ProcessMessages();
    EXPECT_TRUE(g->Editor() && g->Editor()->Visible());
    if (!g->Editor()) return int(mrCancel);
    g->Editor()->SetText("");
    SendText(g->Editor(), "3.7");
    SendKey(g->Editor(), VK_RETURN);
    Application->ProcessMessages();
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

  OpenBrowser([&](TfrmTbl& b) {
    TDBBetonacelGrid* g = ShowRebarTable(b);
    if (!g) return int(mrCancel);
    bool shown = false;
    for (int32_t row = 1; row <= g->Records(); ++row) {
      std::string text;
      g->ReadCell(row, 1, text);
      if (text == name) shown = g->ReadCellValue(row, 4) == 0.0037;
    }
    EXPECT_TRUE(shown);
    return int(mrCancel);
  });
}
