// An engineer constrains a plane frame and puts a spring under it in the
// real main window: on the elements page the frame's nodes take the preset
// of a frame in the X-Z plane; a line below the first column becomes a
// spring whose local system is taken from two nodes, picked in the view
// (a pick ended with Esc gives the dialog back as it was); undo and redo;
// the model saved and reopened holds the same codes and spring; a
// double-click on a node or on the spring opens its tool.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "edit/elements/DofEdit.h"
#include "edit/elements/ElemDefaultTaszk.h"
#include "edit/elements/ElemTaszk.h"
#include "edit/elements/frmRugo.h"
#include "edit/elements/frmSzabFok.h"
#include "foundation/settings/QuantityObjects.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextContext.h"
#include "ui/controls/LabelMertek.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/TaskObj.h"

namespace {

// The codes, the line records and the line kinds (not the selection).
std::string DofSpringTables(TKorvDataBase& db) {
  std::string kinds;
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) kinds += std::to_string(db.Lines().GetKind(l));
  return fixture::Bytes(db.Nodes().Attrs()) + "|" + fixture::Bytes(db.Lines().Attrs()) + "|" +
         fixture::Bytes(db.Lines().FpAttrs()) + "|" + kinds;
}

TAzonositasRec UseHit(uint8_t kind, int32_t index) {
  TAzonositasRec h;
  h.Clear();
  h.Kind = kind;
  h.FoundKind = kind;
  h.Index = index;
  return h;
}

class DofSpringUseCase : public ProgramUnitsWindow {
 protected:
  void SetUp() override {
    ProgramUnitsWindow::SetUp();
    ShowPage(1);
    TElemTaszk::PickPump() = [this] {
      if (picks.empty()) return false;
      auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
      EXPECT_NE(pick, nullptr);
      if (!pick) return false;
      auto step = picks.front();
      picks.pop_front();
      step(*pick);
      return true;
    };
  }
  void TearDown() override {
    TElemTaszk::PickPump() = nullptr;
    ProgramUnitsWindow::TearDown();
  }
  std::string SettingsFileName() const override { return "User_dofspring.ini"; }
  // An action as the menu runs it, and what it set off handled.
  void Run(const char* name) {
    ShownMainWindow::Run(name);
    Application->ProcessMessages();
  }
  static std::function<void(TFelveszTaszk&)> Click(uint8_t kind, int32_t index) {
    return [kind, index](TFelveszTaszk& pick) {
      const TAzonositasRec h = UseHit(kind, index);
      pick.Identifier()->Clear();
      pick.Identifier()->Append(&h);
      pick.Execute();
    };
  }
  std::deque<std::function<void(TFelveszTaszk&)>> picks;
};

}  // namespace

TEST_F(DofSpringUseCase, APlaneFrameIsConstrainedGetsASpringAndKeepsThemThroughUndoSaveAndReopen) {
  // A portal in the X-Z plane and, below its first column, a spring line.
  const int32_t n1 = int32_t(Db().Nodes().AddNode({0, 0, 0}, 0, false, 0));
  const int32_t n2 = int32_t(Db().Nodes().AddNode({0, 0, 3}, 0, false, 0));
  const int32_t n3 = int32_t(Db().Nodes().AddNode({6, 0, 3}, 0, false, 0));
  const int32_t n4 = int32_t(Db().Nodes().AddNode({6, 0, 0}, 0, false, 0));
  const int32_t ground = int32_t(Db().Nodes().AddNode({0, 0, -0.5}, 0, false, 0));
  fixture::AddLine(Db(), n1, n2);
  fixture::AddLine(Db(), n2, n3);
  fixture::AddLine(Db(), n3, n4);
  const int32_t springLine = int32_t(fixture::AddLine(Db(), n1, ground));
  const std::string bare = DofSpringTables(Db());

  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmSzabFok*>(&f);
    if (!d) return int(mrCancel);
    d->ChoosePreset(7);  // a plane frame in X-Z: ey, qx and qz constrained
    d->CloseAction = dcaOk;
    return int(mrOk);
  };
  Db().SelectAll(false);
  for (int32_t n = 1; n <= 4; ++n) Db().Nodes().SetFlag(n, kFlagsSelected, true);
  Run("acSzabFok");
  for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(Db().Nodes().GetDofMask(n), DofCodeBits("010101")) << n;
  EXPECT_EQ(Db().Nodes().GetDofMask(ground), 0);
  EXPECT_EQ(Db().Nodes().SelectedCount(), 0) << "the tool leaves nothing selected";
  const std::string constrained = DofSpringTables(Db());

  int shows = 0;
  std::string nodeXText;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRugo*>(&f);
    if (!d) return int(mrCancel);
    switch (++shows) {
      case 1:
        d->SetDirMode(4);
        d->CloseAction = rcaPickNodeX;
        break;
      case 2: d->CloseAction = rcaPickNodeZ; break;  // ended with Esc
      case 3:
        EXPECT_EQ(d->GetDirMode(), 4) << "the dialog as the user left it";
        nodeXText = d->laEx->Caption();
        d->CloseAction = rcaPickNodeZ;
        break;
      default:
        for (size_t k = 0; k < 3; ++k) d->Stiffness[k]->SetValueExt(2e4);
        d->UpdateOk();
        d->CloseAction = rcaOk;
        break;
    }
    return int(mrOk);
  };
  picks = {Click(0, n4), [](TFelveszTaszk& pick) { pick.Cancel(); }, Click(0, n2)};
  Db().SelectAll(false);
  Db().Lines().SetFlag(springLine, kFlagsSelected, true);
  Run("acRugo");
  EXPECT_EQ(shows, 4);
  EXPECT_TRUE(picks.empty());
  EXPECT_EQ(nodeXText, texts::Fmt(ProgramText(2217), n4));
  ASSERT_EQ(Db().Lines().GetKind(springLine), lkSpring);
  {
    const TLineAttrRec a = Db().Lines().Attr(springLine);
    const int mode = a.Spring.SystemKind, x = a.Spring.Ref1, z = a.Spring.Ref2;
    const float kx = a.Spring.Stiffness[0];
    EXPECT_EQ(mode, 5);
    EXPECT_EQ(x, n4);
    EXPECT_EQ(z, n2);
    EXPECT_FLOAT_EQ(kx, 2e4f);
  }
  const std::string withSpring = DofSpringTables(Db());

  Run("acUndo");
  EXPECT_TRUE(DofSpringTables(Db()) == constrained);
  Run("acUndo");
  EXPECT_TRUE(DofSpringTables(Db()) == bare);
  Run("acRedo");
  Run("acRedo");
  EXPECT_TRUE(DofSpringTables(Db()) == withSpring);

  const std::string file = folder_.File("Frame.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_TRUE(DofSpringTables(Db()) == withSpring) << "the same codes and spring after the reopen";

  // A double-click on a node opens the degrees of freedom, on the spring its tool.
  auto* idle = dynamic_cast<TElemDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  std::string opened;
  r.OnShowModal = [&](TForm& f) {
    if (auto* d = dynamic_cast<TfrmSzabFok*>(&f)) opened += "dof:" + d->CodeToShow + ";";
    if (auto* d = dynamic_cast<TfrmRugo*>(&f)) opened += "spring:" + std::to_string(d->Mode) + ";";
    return int(mrCancel);
  };
  idle->EditObject(UseHit(0, n3));
  Application->ProcessMessages();
  idle = dynamic_cast<TElemDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  idle->EditObject(UseHit(3, springLine));
  Application->ProcessMessages();
  EXPECT_EQ(opened, "dof:010101;spring:1;");
  EXPECT_TRUE(DofSpringTables(Db()) == withSpring) << "cancelled: nothing changed";
}
