// An engineer works on the nodes of a saved frame in the table browser of
// the real main window: F12 opens it, a click in its tree shows the node
// table, node 5's X is typed, a new node typed, a column hidden, two nodes
// deleted, the rows narrowed to the selected nodes with Ctrl+Q, OK keeps
// all of it; the model saved and reopened holds the nodes
// and the layout as left. A second opening closed with Esc after an edit
// asks first, and Yes leaves the model as it was. On the X display a
// picture of the browser is kept.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "tables/model/CsptGrid.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/frmTablaFormatum.h"
#include "tables/model/frTul2.h"
#include "tables/model/frmTbl.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

// A portal frame: nodes 1-6, beams over them.
void BuildFrame(TKorvDataBase& db) {
  const TVector3 points[] = {{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {8, 0, 3}, {8, 0, 0}, {4, 0, 0}};
  for (const TVector3& p : points) db.Nodes().AddNode(p, 0, false, 0);
  for (int32_t k = 1; k <= 4; ++k) fixture::AddLine(db, k, k + 1, lkBeam);
}

std::string NodeList(TKorvDataBase& db) {
  std::string out;
  for (int64_t i = 1; i <= db.Nodes().Count(); ++i) {
    const TCoordRec c = db.Nodes().Coord(i);
    out += std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z) + "\n";
  }
  return out;
}

std::vector<std::string>& Asked() {
  static std::vector<std::string> texts;
  return texts;
}
std::deque<bool>& Answers() {
  static std::deque<bool> answers;
  return answers;
}

class TableBrowserUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    BuildFrame(Db());
    window_->Desktop->MarkModelChanged();
    Asked().clear();
    Answers().clear();
    AskQuestionProc = [](const std::string& text) {
      Asked().push_back(text);
      if (Answers().empty()) return true;
      const bool a = Answers().front();
      Answers().pop_front();
      return a;
    };
    Application->ProcessMessages();
  }
  void TearDown() override {
    AskQuestionProc = nullptr;
    ShownMainWindow::TearDown();
  }
  std::string SettingsFileName() const override { return "User_table_browser.ini"; }
  // F12 with the browser worked by the function; the modal result it answers.
  void OpenBrowser(std::function<int(TfrmTbl&)> work) {
    TTestResponder responder;
    int32_t shown = 0;
    responder.OnShowModal = [&](TForm& f) {
      auto* b = dynamic_cast<TfrmTbl*>(&f);
      if (!b) return other_ ? other_(f) : int(mrCancel);
      ++shown;
      return shown == 1 ? work(*b) : int(mrOk);
    };
    window_->UpdateAllActions();
    SendKey(window_, VK_F12);
    Application->ProcessMessages();
    EXPECT_EQ(shown, 1) << "F12 opens the table browser";
  }
  // Answers the dialogs over the browser.
  std::function<int(TForm&)> other_;
  static void ClickNode(TfrmTbl& b, int32_t tableId) {
    TTreeNode* n = b.Builder().FindNode(tableId);
    ASSERT_NE(n, nullptr);
    n->MakeVisible();
    Application->ProcessMessages();
    const TRect r = n->DisplayRect(true);
    ASSERT_LT(r.Top, r.Bottom);
    SendMouseDown(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    SendMouseUp(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    Application->ProcessMessages();
  }
  static void Type(TTmrDrawGrid& g, int32_t row, int32_t column, const std::string& text) {
    Application->ProcessMessages();
    ASSERT_TRUE(g.MoveToCell(row, column, false));
    g.ShowCellEditor();
    Application->ProcessMessages();
    ASSERT_TRUE(g.Editor() && g.Editor()->Visible());
    g.Editor()->SetText("");
    SendText(g.Editor(), text);
    SendKey(g.Editor(), VK_RETURN);
    Application->ProcessMessages();
  }
};

}  // namespace

TEST_F(TableBrowserUseCase, EditNodesOkSaveReopenThenEscAsks) {
  TTestResponder saving;
  const std::string file = folder_.File("Frame.kvs");
  saving.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  const TCoordRec node5 = Db().Nodes().Coord(5);

  OpenBrowser([&](TfrmTbl& b) {
    ClickNode(b, 2);
    auto* g = dynamic_cast<TCsptGrid*>(b.Grid);
    EXPECT_NE(g, nullptr) << "a click in the tree shows the node table";
    if (!g) return int(mrCancel);
    EXPECT_EQ(g->DataRowCount(), 6);
    Type(*g, 5, 1, "7");
    EXPECT_NE(Db().Nodes().Coord(5).x, node5.x);
    // A new node typed in the new row, Enter through its cells.
    b.acUjAdat->Execute();
    Application->ProcessMessages();
    const int32_t newRow = g->Row();
    Type(*g, newRow, 1, "20");
    Type(*g, newRow, 2, "1");
    Type(*g, newRow, 3, "2");
    for (int k = 0; k < 12 && g->Mode() == 1; ++k) {
      TWinControl* at = g;
      if (g->Editor() && g->Editor()->Visible())
        at = g->Editor();
      else if (g->Combo() && g->Combo()->Visible())
        at = g->Combo();
      SendKey(at, VK_RETURN);
      Application->ProcessMessages();
    }
    EXPECT_EQ(Db().Nodes().Count(), 7) << "the typed node joins the model when its row ends";
    // Z hidden in the column dialog.
    other_ = [](TForm& f) {
      auto* d = dynamic_cast<TfrmTablaFormatum*>(&f);
      if (!d || d->ShownFlags.size() < 3) return int(mrCancel);
      d->ShownFlags[2] = false;
      return int(mrOk);
    };
    b.acColumns->Execute();
    other_ = nullptr;
    EXPECT_FALSE(g->Columns[3].Visible);
    // Two rows deleted at once, after the question.
    g->SetSelection(TGridRect{0, 1, g->ColCount() - 1, 2});
    b.acTorles->Execute();
    Application->ProcessMessages();
    EXPECT_EQ(Db().Nodes().Count(), 5);
    // Ctrl+Q narrows the rows to the selected nodes: two of them stand in
    // for a selection made in the view before F12.
    Db().Nodes().SetFlag(2, kFlagsSelected, true);
    Db().Nodes().SetFlag(4, kFlagsSelected, true);
    int starting = 0;
    other_ = [&](TForm& f) {
      auto* d = dynamic_cast<TfrmTul2*>(&f);
      if (!d) return int(mrCancel);
      ++starting;
      EXPECT_TRUE(d->rbJelolt->Enabled());
      d->rbJelolt->Click();
      d->btnOK->Click();
      return int(mrOk);
    };
    SendKey(g, 'Q', ssCtrl);
    Application->ProcessMessages();
    other_ = nullptr;
    EXPECT_EQ(starting, 1) << "Ctrl+Q opens the node starting-set dialog";
    EXPECT_EQ(g->DataRowCount(), 2);
    EXPECT_EQ(g->RowToEntity(1), 2);
    EXPECT_EQ(g->RowToEntity(2), 4);
    EXPECT_EQ(Db().Nodes().Count(), 5) << "narrowing the rows deletes nothing";
    b.btnOK->Click();
    return int(mrOk);
  });
  const std::string after = NodeList(Db());
  EXPECT_EQ(Db().Nodes().Count(), 5);
  EXPECT_NE(after.find("20.000000 1.000000 2.000000"), std::string::npos);
  EXPECT_FALSE(Asked().empty()) << "the delete question";

  saving.FileNames = {file};
  window_->Action("acMent")->Execute();
  saving.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  Application->ProcessMessages();
  EXPECT_EQ(NodeList(Db()), after) << "the nodes as left after the reopen";

  // Again: an edit, then Esc; the question, and Yes leaves the model unchanged.
  Asked().clear();
  Answers() = {true};
  OpenBrowser([&](TfrmTbl& b) {
    EXPECT_NE(dynamic_cast<TCsptGrid*>(b.Grid), nullptr) << "the browser reopens on the last table";
    EXPECT_FALSE(b.Grid->Columns[3].Visible) << "the hidden column stayed with the model";
    EXPECT_TRUE(b.Grid->Columns[1].Visible);
    if (b.Grid) Type(*b.Grid, 1, 1, "12");
    EXPECT_NE(NodeList(Db()), after);
    SendKey(&b, VK_ESCAPE);
    return int(mrCancel);
  });
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_EQ(Asked()[0], ProgramText(2467) + "|" + ProgramText(2468));
  EXPECT_EQ(NodeList(Db()), after);
}

TEST(TableBrowserPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("TableBrowserPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the table browser did not show on the X display";
}

namespace {
struct TableBrowserPicturesChild : SettingsPicturesChild {};
}  // namespace

TEST_F(TableBrowserPicturesChild, TheBrowserWithTreeAndNodeTable) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  BuildFrame(*window->Desktop->Database);
  window->Desktop->MarkModelChanged();
  Application->ProcessMessages();
  TTestResponder responder;
  bool grabbed = false;
  responder.OnShowModal = [&](TForm& f) {
    auto* b = dynamic_cast<TfrmTbl*>(&f);
    if (!b) return int(mrCancel);
    EXPECT_TRUE(WaitUntilShown(b));
    Application->ProcessMessages();
    // The whole node table fits beside the tree.
    EXPECT_GE(b->ClientWidth(), b->Grid->Left() + b->Grid->Width()) << b->Width() << " " << b->SideWidth;
    std::filesystem::create_directories("/tmp/tbl110-pics");
    grabbed = GrabToPng(b, "/tmp/tbl110-pics/table-browser.png");
    return int(mrCancel);
  };
  window->UpdateAllActions();
  TableBrowser(window)->ShowTable(2);
  EXPECT_TRUE(grabbed);
  window->Free();
  Application->ProcessMessages();
}
