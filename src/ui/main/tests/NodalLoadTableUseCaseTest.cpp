// An engineer raises a nodal load of a saved frame in the table browser of
// the real main window: F12 opens it, a click in its tree shows the nodal
// loads of the first case, a force is typed, OK keeps it; the model saved
// and reopened holds the new value and every other load as it was. On the
// X display a picture of the nodal load table is kept.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "loads/data/DBTeherObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "tables/model/CsTeherTbl.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/frmTbl.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

constexpr int32_t kNodalLoadsOfCase1 = 3001;

// A portal frame, nodes 1-6 with beams over them, and nodal loads of the
// first case: Fz -20 on node 2, Fx 5 on node 3, Fz -20 and My 4 on node 4.
void BuildLoadedFrame(TKorvDataBase& db) {
  const TVector3 points[] = {{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {8, 0, 3}, {8, 0, 0}, {4, 0, 0}};
  for (const TVector3& p : points) db.Nodes().AddNode(p, 0, false, 0);
  for (int32_t k = 1; k <= 4; ++k) fixture::AddLine(db, k, k + 1, lkBeam);
  const struct {
    int32_t node;
    int32_t offset;
    float value;
  } components[] = {{2, 17, -20}, {3, 9, 5}, {4, 17, -20}};
  for (const auto& c : components) {
    TTeherRec r = fixture::MakeLoad(1, c.node, 1);
    SetLoadSingle(r, c.offset, c.value);
    if (c.node == 4) SetLoadSingle(r, 29, 4);
    db.Loads().AddLoad(r);
  }
}

class NodalLoadTableUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    BuildLoadedFrame(Db());
    window_->Desktop->MarkModelChanged();
    Application->ProcessMessages();
  }
  std::string SettingsFileName() const override { return "User_nodal_load_table.ini"; }
  void OpenBrowser(std::function<int(TfrmTbl&)> work) {
    TTestResponder responder;
    int32_t shown = 0;
    responder.OnShowModal = [&](TForm& f) {
      auto* b = dynamic_cast<TfrmTbl*>(&f);
      if (!b) return int(mrCancel);
      ++shown;
      return shown == 1 ? work(*b) : int(mrOk);
    };
    window_->UpdateAllActions();
    SendKey(window_, VK_F12);
    Application->ProcessMessages();
    EXPECT_EQ(shown, 1) << "F12 opens the table browser";
  }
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

TEST_F(NodalLoadTableUseCase, RaiseAForceOkSaveReopen) {
  TTestResponder saving;
  const std::string file = folder_.File("LoadedFrame.kvs");
  saving.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  std::vector<TTeherRec> expected = fixture::AllLoads(Db());
  // 35 in the display force unit (the internal one while the program's
  // units are not made), stored in the internal one.
  const TMertekObj* force = GetQuantityObject(18);
  const float raised = float(force ? force->DisplayToBase(35) : 35);
  SetLoadSingle(expected[2], 17, raised);

  OpenBrowser([&](TfrmTbl& b) {
    ClickNode(b, kNodalLoadsOfCase1);
    auto* g = dynamic_cast<TCsTeherTbl*>(b.Grid);
    EXPECT_NE(g, nullptr) << "a click in the tree shows the nodal load table";
    if (!g) return int(mrCancel);
    EXPECT_EQ(g->DataRowCount(), 3);
    EXPECT_EQ(g->RowToEntity(3), 3) << "node 4's load on the third row";
    // Fz of node 4's load.
    Type(*g, 3, 4, "35");
    b.btnOK->Click();
    return int(mrOk);
  });
  const std::vector<TTeherRec> after = fixture::AllLoads(Db());
  ASSERT_EQ(after.size(), expected.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(TDBTeherObj::LoadsEqual(after[i], expected[i])) << i;
  EXPECT_EQ(LoadSingle(after[2], 17), raised);

  saving.FileNames = {file};
  window_->Action("acMent")->Execute();
  saving.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  Application->ProcessMessages();
  const std::vector<TTeherRec> reopened = fixture::AllLoads(Db());
  ASSERT_EQ(reopened.size(), expected.size());
  for (size_t i = 0; i < reopened.size(); ++i)
    EXPECT_EQ(std::memcmp(&reopened[i], &after[i], sizeof(TTeherRec)), 0) << "load " << i + 1 << " after the reopen";
}

TEST(NodalLoadTablePictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("NodalLoadTablePicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the nodal load table did not show on the X display";
}

namespace {
struct NodalLoadTablePicturesChild : SettingsPicturesChild {};
}  // namespace

TEST_F(NodalLoadTablePicturesChild, TheBrowserOnTheNodalLoadTable) {
  // The units the program starts with, so that the headers carry them.
  const bool madeUnits = GetQuantityObject(18) == nullptr;
  if (madeUnits) CreateQuantityObjects();
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  BuildLoadedFrame(*window->Desktop->Database);
  window->Desktop->MarkModelChanged();
  Application->ProcessMessages();
  TTestResponder responder;
  bool grabbed = false;
  responder.OnShowModal = [&](TForm& f) {
    auto* b = dynamic_cast<TfrmTbl*>(&f);
    if (!b) return int(mrCancel);
    EXPECT_TRUE(WaitUntilShown(b));
    Application->ProcessMessages();
    EXPECT_NE(dynamic_cast<TCsTeherTbl*>(b->Grid), nullptr);
    std::filesystem::create_directories("/tmp/t160-pics");
    grabbed = GrabToPng(b, "/tmp/t160-pics/nodal-load-table.png");
    return int(mrCancel);
  };
  window->UpdateAllActions();
  TableBrowser(window)->ShowTable(kNodalLoadsOfCase1);
  EXPECT_TRUE(grabbed);
  window->Free();
  Application->ProcessMessages();
  if (madeUnits) FreeQuantityObjects();
}
