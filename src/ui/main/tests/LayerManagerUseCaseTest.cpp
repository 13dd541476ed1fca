// An engineer manages the background layers of a model with an imported DXF
// drawing in the real main window: F11 opens the layer manager; a DXF layer
// is hidden in all views and an own layer renamed; Cancel puts everything
// back (also what a clearing deleted), OK keeps it as one undo step; the
// model saved and reopened holds the layers as left. On the X display a
// picture of the manager with its drawing is kept.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/IconTreeView.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frmLayers.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

// An own layer "Notes" and a drawing "plan.dxf" with layers 0, WALLS and
// GRID, a line on WALLS and on Notes.
void BuildBackground(TKorvDataBase& db) {
  TGeomList& bg = db.Background();
  const int32_t notes = bg.AddLayer(0, "Notes", 0xFF0000, 0, 0.25f, 9);
  bg.UserLayers().Add(notes);
  auto file = std::make_unique<TDXFFileRec>();
  file->FileName = "/work/plans/plan.dxf";
  for (const char* name : {"0", "WALLS", "GRID"}) file->Layers.Add(bg.AddLayer(0, name, 0x0000FF, 0, 0.18f, 9));
  const int32_t walls = file->Layers.GetValue(2);
  bg.DXFFiles().Add(std::move(file));
  for (int32_t layer : {walls, notes}) {
    TGeomLineRec r{{layer, -1, -1, -1.0f}, {0, 0, 0}, {6, 4, 0}};
    bg.Lines().AppendRecord(&r);
  }
}

// Every layer as name, colour, style, weight; then each view's flags.
std::string LayerTables(TModellViewDesktop& desktop) {
  TGeomList& bg = desktop.Database->Background();
  std::string out;
  for (int32_t i = 1; i <= bg.Layers().Count(); ++i) {
    TLayerRec r{};
    bg.GetLayerRecord(i, r);
    out += r.Name.Get() + " " + std::to_string(r.Color) + " " + std::to_string(int(r.PenStyle)) + " " +
           std::to_string(r.LineWeight) + "\n";
  }
  for (int32_t f = 0; f < bg.DXFFiles().Count(); ++f) out += bg.DXFFiles().GetItem(f)->FileName + "\n";
  for (int32_t v = 1; v <= desktop.ViewCount(); ++v) {
    TViewPanel* p = desktop.View(v);
    for (int64_t i = 1; i <= p->LayerVisible.Count(); ++i)
      out += std::to_string(p->LayerVisible.GetValue(i)) + std::to_string(p->LayerIdent.GetValue(i));
    out += "\n";
  }
  return out;
}

class LayerManagerUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    BuildBackground(Db());
    window_->Desktop->SplitVertical(1, 0.5);
    window_->Desktop->MarkModelChanged();
    Application->ProcessMessages();
  }
  std::string SettingsFileName() const override { return "User_layer_manager.ini"; }
  // F11 with the form worked by the function; the modal result it answers.
  void OpenManager(std::function<int(TfrmLayers&)> work) {
    TTestResponder responder;
    int32_t shown = 0;
    responder.OnShowModal = [&](TForm& f) {
      auto* m = dynamic_cast<TfrmLayers*>(&f);
      if (!m) {
        // A message box over the manager: the queued answer, else No.
        boxes_.push_back(f.Caption());
        if (answers_.empty()) return int(mrNo);
        const int a = answers_.front();
        answers_.pop_front();
        return a;
      }
      ++shown;
      return work(*m);
    };
    Application->ProcessMessages();
    window_->UpdateAllActions();
    SendKey(window_, VK_F11);
    Application->ProcessMessages();
    EXPECT_EQ(shown, 1) << "F11 opens the layer manager";
  }
  std::deque<int> answers_;
  std::vector<std::string> boxes_;
  static void Select(TfrmLayers& m, int32_t kind, int32_t group, int32_t item) {
    TTreeNode* n = m.FindEntry(kind, group, item);
    ASSERT_NE(n, nullptr);
    m.TV->SetSelected(n);
    Application->ProcessMessages();
  }
  static void ClickCell(TfrmLayers& m, TTreeNode* n, int cell) {
    const TRect r = n->DisplayRect(true);
    const int x = r.Left - m.TV->SpacerWidth() + (cell == 1 ? 8 : 24);
    SendMouseDown(m.TV, TMouseButton::mbLeft, x, (r.Top + r.Bottom) / 2);
    SendMouseUp(m.TV, TMouseButton::mbLeft, x, (r.Top + r.Bottom) / 2);
    Application->ProcessMessages();
  }
};

}  // namespace

TEST_F(LayerManagerUseCase, HideRenameCancelOkUndoSaveAndReopen) {
  const std::string before = LayerTables(*window_->Desktop);
  const int32_t walls = Db().Background().DXFFiles().GetItem(0)->Layers.GetValue(2);
  const int32_t notes = Db().Background().UserLayers().LayerAt(1);
  std::vector<std::string> boxes;

  // Hide WALLS in all views, rename Notes, clear the empty DXF layers; Cancel.
  OpenManager([&](TfrmLayers& m) {
    EXPECT_NE(m.FindEntry(ltDxfFile, 0, 0), nullptr);
    EXPECT_EQ(m.FindEntry(ltDxfFile, 0, 0)->Text(), "plan.dxf") << "the file name alone by default";
    m.cbMindenhol->SetChecked(true);
    ClickCell(m, m.FindEntry(ltDxfLayer, 0, 2), 1);
    for (int32_t v = 1; v <= window_->Desktop->ViewCount(); ++v)
      EXPECT_FALSE(window_->Desktop->View(v)->LayerVisible.GetValue(walls)) << v;
    Select(m, ltOwnLayer, 0, notes);
    m.eLayerName->SetText("Dimensions");
    m.eLayerNameExit();
    EXPECT_EQ(m.FindEntry(ltOwnLayer, 0, notes)->Text(), "Dimensions");
    m.btnClearEmptyDXFLayersClick();
    EXPECT_EQ(Db().Background().Layers().Count(), 2) << "0 and GRID are empty";
    return int(mrCancel);
  });
  EXPECT_EQ(LayerTables(*window_->Desktop), before) << "Cancel puts back names, flags and cleared layers";

  // Again, and OK: one undo step.
  OpenManager([&](TfrmLayers& m) {
    m.cbMindenhol->SetChecked(true);
    ClickCell(m, m.FindEntry(ltDxfLayer, 0, 2), 1);
    Select(m, ltOwnLayer, 0, notes);
    m.eLayerName->SetText("Dimensions");
    m.eLayerNameExit();
    // A taken name is refused with its message and the old one returns.
    Select(m, ltDxfLayer, 0, 3);
    m.eLayerName->SetText("WALLS");
    m.eLayerNameExit();
    EXPECT_EQ(m.eLayerName->Text(), "GRID");
    m.btnOK->Click();
    return int(mrOk);
  });
  const std::string after = LayerTables(*window_->Desktop);
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("Dimensions"), std::string::npos);
  ASSERT_EQ(boxes_.size(), 2u) << "the clearing's report and the refused name's message";
  EXPECT_EQ(boxes_[1], ProgramText(TfrmLayers::kTextNameRefused));

  SendKey(window_, 'Z', ssCtrl);
  Application->ProcessMessages();
  EXPECT_EQ(LayerTables(*window_->Desktop), before) << "one undo step";
  SendKey(window_, 'Z', ssCtrl | ssShift);
  Application->ProcessMessages();
  EXPECT_EQ(LayerTables(*window_->Desktop), after);

  TTestResponder responder;
  const std::string file = folder_.File("Layers.kvs");
  responder.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  responder.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  Application->ProcessMessages();
  EXPECT_EQ(LayerTables(*window_->Desktop), after) << "the same layers and flags after the reopen";
}

TEST_F(LayerManagerUseCase, DeletingAskAndLayerZeroStays) {
  OpenManager([&](TfrmLayers& m) {
    // The drawing's layer "0" cannot go.
    Select(m, ltDxfLayer, 0, 1);
    m.btnDeleteClick();
    EXPECT_EQ(Db().Background().DXFFiles().GetItem(0)->Layers.Count(), 3);
    // No keeps it; Yes deletes WALLS with its line.
    Select(m, ltDxfLayer, 0, 2);
    answers_ = {mrNo};
    m.btnDeleteClick();
    EXPECT_EQ(Db().Background().DXFFiles().GetItem(0)->Layers.Count(), 3);
    answers_ = {mrYes};
    m.btnDeleteClick();
    EXPECT_EQ(Db().Background().DXFFiles().GetItem(0)->Layers.Count(), 2);
    EXPECT_EQ(Db().Background().Lines().Count(), 1);
    // Three own layers added: numbered on from the names there are.
    for (int k = 0; k < 3; ++k) m.btnAddLayer->Click();
    EXPECT_EQ(Db().Background().UserLayers().Count(), 4);
    // The whole drawing.
    Select(m, ltDxfFile, 0, 0);
    answers_ = {mrYes};
    m.btnDeleteClick();
    EXPECT_EQ(Db().Background().DXFFiles().Count(), 0);
    EXPECT_EQ(m.FindEntry(ltDxfGroup, 0, 0), nullptr);
    EXPECT_FALSE(m.btnClearAllDXFLayer->Enabled());
    return int(mrOk);
  });
  EXPECT_EQ(Db().Background().UserLayers().Count(), 4);
}

TEST(LayerManagerPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("LayerManagerPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the layer manager did not show on the X display";
}

namespace {
struct LayerManagerPicturesChild : SettingsPicturesChild {};
}  // namespace

TEST_F(LayerManagerPicturesChild, TheManagerWithADrawing) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  BuildBackground(*window->Desktop->Database);
  window->Desktop->MarkModelChanged();
  Application->ProcessMessages();
  TTestResponder responder;
  bool grabbed = false;
  responder.OnShowModal = [&](TForm& f) {
    auto* m = dynamic_cast<TfrmLayers*>(&f);
    if (!m) return int(mrCancel);
    EXPECT_TRUE(WaitUntilShown(m));
    const int32_t grid = 3;
    m->TV->SetSelected(m->FindEntry(ltDxfLayer, 0, grid));
    Application->ProcessMessages();
    std::filesystem::create_directories("/tmp/lay82-pics");
    grabbed = GrabToPng(m, "/tmp/lay82-pics/layer-manager.png");
    return int(mrCancel);
  };
  window->UpdateAllActions();
  window->Action("acFoliak")->Execute();
  EXPECT_TRUE(grabbed);
  window->Free();
  Application->ProcessMessages();
}
