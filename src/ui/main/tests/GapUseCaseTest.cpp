// An engineer puts a compression-only gap under a column of a plane frame
// in the real main window: the gap tool from its command, a pick ended with
// Esc back in the dialog as it was, undo and redo, the model saved and
// reopened with the gap intact, and a click on the gap on the elements page
// opening its tool in modify mode.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "edit/elements/ElemTaszk.h"
#include "edit/elements/frmKontakt.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultCommandProcessor.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/views/TaskObj.h"

namespace {

class GapUseCase : public ProgramUnitsWindow {
 protected:
  void SetUp() override {
    ProgramUnitsWindow::SetUp();
    ShowPage(1);
    responder.OnShowModal = [this](TForm& f) {
      auto* d = dynamic_cast<TfrmKontakt*>(&f);
      if (!d || answers.empty()) return int(mrCancel);
      auto answer = answers.front();
      answers.pop_front();
      d->CloseAction = answer(*d);
      return int(d->CloseAction == gcaCancel ? mrCancel : mrOk);
    };
  }
  void TearDown() override {
    TElemTaszk::PickPump() = nullptr;
    ProgramUnitsWindow::TearDown();
  }
  std::string SettingsFileName() const override { return "User_gaps.ini"; }
  // An action as the menu runs it, and what it set off handled.
  void Run(const char* name) {
    ShownMainWindow::Run(name);
    Application->ProcessMessages();
  }
  std::string Gaps() { return fixture::Bytes(Db().Lines().Attrs()) + "|" + fixture::Bytes(Db().Lines().Flags()); }

  TTestResponder responder;
  std::deque<std::function<uint8_t(TfrmKontakt&)>> answers;
};

}  // namespace

TEST_F(GapUseCase, ACompressionOnlyGapUnderAColumnIsPlacedUndoneSavedAndReopened) {
  TKorvDataBase& db = Db();
  // The portal in the x-z plane, its left column standing on a short line
  // down to the foundation node.
  const int32_t ground = int32_t(db.Nodes().AddNode({0, 0, -0.1}, 0, false, 0));
  const int32_t n1 = int32_t(db.Nodes().AddNode({0, 0, 0}, 0, false, 0));
  const int32_t n2 = int32_t(db.Nodes().AddNode({0, 0, 3}, 0, false, 0));
  const int32_t n3 = int32_t(db.Nodes().AddNode({6, 0, 3}, 0, false, 0));
  const int32_t n4 = int32_t(db.Nodes().AddNode({6, 0, 0}, 0, false, 0));
  for (const auto& [a, b] : {std::pair{n1, n2}, {n2, n3}, {n3, n4}}) fixture::AddLine(db, a, b, lkBeam);
  const int32_t under = int32_t(fixture::AddLine(db, ground, n1, lkPlain));
  db.Changed({ckModified});
  const int32_t column = 1;

  // The line under the column becomes a compression-only gap.
  db.SelectAll(false);
  db.Lines().SetFlag(under, kFlagsSelected, true);
  answers.push_back([](TfrmKontakt& d) {
    EXPECT_EQ(d.Mode, 0);
    d.SetGapKind(1);
    return uint8_t(gcaOk);
  });
  Run("acKontakt");
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(db.Lines().GetKind(under), lkGap);
  const TGapPart made = db.Lines().Attr(under).Gap;
  EXPECT_EQ(Val(made.ActsIn), 1);
  EXPECT_EQ(Val(made.ActiveStiffness), 1e8f);
  EXPECT_EQ(db.Lines().GetKind(column), lkBeam) << "the column stays a beam";
  const std::string placed = Gaps();

  // Modify mode: a pick for the gap's values ended with Esc returns to the
  // dialog with what the user had typed; Cancel then changes nothing.
  std::deque<std::function<void(TFelveszTaszk&)>> script = {[](TFelveszTaszk&) { TaskManager->CancelCurrent(); }};
  TElemTaszk::PickPump() = [&script] {
    if (script.empty()) return false;
    auto step = script.front();
    script.pop_front();
    if (auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask)) step(*pick);
    return true;
  };
  db.Lines().SetFlag(under, kFlagsSelected, true);
  answers.push_back([](TfrmKontakt& d) {
    EXPECT_EQ(d.Mode, 1);
    EXPECT_EQ(d.GetGapKind(), 1);
    d.cbAM->SetChecked(true);
    d.lm_AM->SetValueExt(3e8);
    return uint8_t(gcaPickUp);
  });
  answers.push_back([](TfrmKontakt& d) {
    EXPECT_TRUE(d.cbAM->Checked());
    EXPECT_EQ(d.lm_AM->GetValueExt(), 3e8) << "back in the dialog as it was";
    return uint8_t(gcaCancel);
  });
  Run("acKontakt");
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(script.empty()) << "the pick ran";
  EXPECT_TRUE(Gaps() == placed);

  Run("acUndo");
  EXPECT_EQ(db.Lines().GetKind(under), lkPlain);
  Run("acRedo");
  EXPECT_TRUE(Gaps() == placed);

  const TLineAttrRec kept = db.Lines().Attr(under);
  const std::string file = folder_.File("Gap.kvs");
  responder.OnShowModal = nullptr;
  responder.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  responder.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(Db().Lines().GetKind(under), lkGap);
  const TLineAttrRec reopened = Db().Lines().Attr(under);
  EXPECT_EQ(Val(reopened.Direction), kept.Direction);
  EXPECT_EQ(std::memcmp(reopened.Raw, kept.Raw, sizeof kept.Raw), 0) << "the gap's record intact";
  EXPECT_EQ(Val(reopened.Gap.ActsIn), 1);
}

TEST_F(GapUseCase, AClickOnAGapOnTheElementsPageOpensTheGapToolInModifyMode) {
  TKorvDataBase& db = Db();
  const int32_t a = int32_t(db.Nodes().AddNode({0, 0, 0}, 0, false, 0));
  const int32_t b = int32_t(db.Nodes().AddNode({0, 0, 1}, 0, false, 0));
  const int32_t gap = int32_t(fixture::AddLine(db, a, b, lkGap));
  db.Changed({ckLineElements, ckModified});
  // Coming to the page shows the gap, which makes it pickable.
  for (const int page : {0, 1}) {
    ShowPage(page);
  }
  for (int k = 0; k < 3; ++k) Application->ProcessMessages();
  ASSERT_TRUE(db.Lines().Flags().HasFlag(gap, kFlagsCandidate));
  auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  int32_t mode = -1;
  answers.push_back([&mode](TfrmKontakt& d) {
    mode = d.Mode;
    return uint8_t(gcaCancel);
  });
  TAzonositasRec hit;
  hit.Clear();
  hit.Kind = hit.FoundKind = 2;
  hit.Index = gap;
  idle->EditObject(hit);
  Application->ProcessMessages();
  EXPECT_TRUE(answers.empty()) << "the gap tool showed its dialog";
  EXPECT_EQ(mode, 1);
}
