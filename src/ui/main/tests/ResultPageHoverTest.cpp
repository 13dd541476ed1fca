// The pointer resting on a beam finds it on the model page and, after a
// linear static run through the main window, on the static results page:
// the hover hint names the beam with its moment, and a click there opens
// the values of the beam's section. The window is the program's main form,
// as at start-up, so that it comes back active with its view focused when
// the calculation window goes; the pointer's pixel is the one the view's
// picture shows the point at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "diagrams/ui/frmFuncRudEredm.h"
#include "display/ResultPageTasks.h"
#include "display/frErtek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ResultLabels.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// What the current task found under the pointer, and its hover hint.
struct THover {
  std::vector<TAzonositasRec> Hits;
  std::string Hint;
};

class ResultPageHover : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    AnalysedWindowUse::SetUp();
    InstallResultValueWindow();
    mainForm_ = Application->MainForm();
    Application->SetMainForm(window_);
    responder_.OnShowModal = [this](TForm& f) {
      if (auto* w = dynamic_cast<TfrmErtek*>(&f)) shown_.push_back(w->Hit());
      if (auto* d = dynamic_cast<TfrmFuncRudEredm*>(&f)) diagrams_.push_back(d->Data.Chain);
      return int(mrCancel);
    };
  }
  void TearDown() override {
    Application->SetMainForm(mainForm_);
    AnalysedWindowUse::TearDown();
    MakeResultValueWindow = nullptr;
    if (ownUnits_) FreeQuantityObjects();
  }
  std::string SettingsFileName() const override { return "User_hover.ini"; }

  // The pointer enters the active view and comes to rest on a model point,
  // at the pixel where the view's picture shows it.
  THover PointerOn(const TVector3& p) {
    THover seen;
    TViewPanel* v = window_->Desktop->ActiveView();
    auto* task = dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask);
    if (!v || !task || !task->Cursor()) {
      ADD_FAILURE() << "no view or no model-view task";
      return seen;
    }
    int32_t x = 0, y = 0;
    EXPECT_TRUE(task->Cursor()->PointToPixel(p, x, y));
    EXPECT_TRUE(x > 0 && y > 0 && x < v->Width() && y < v->Height()) << x << ", " << y;
    const TPoint screen = v->ClientToScreen(Point(x, y));
    SetCursorPos(screen);
    // Placing the pointer makes the window system send moves of its own;
    // they are delivered before the pointer comes to rest here, so that
    // none of them arrives later and hands the view an older place (the
    // moving pointer's identification would then rightly wait).
    Application->ProcessMessages();
    SetLastMessageCursorPos(screen);
    v->Perform(CM_MOUSEENTER, 0, 0);
    TaskManager->MouseMove(v, 0, x + 30, y + 30);
    TaskManager->MouseMove(v, 0, x, y);
    for (int64_t i = 1; i <= task->Identifier()->Count(); ++i) {
      TAzonositasRec h;
      task->Identifier()->GetHit(i, h);
      seen.Hits.push_back(h);
    }
    task->GetHintText(seen.Hint);
    return seen;
  }

  TTestResponder responder_;
  std::vector<TAzonositasRec> shown_;
  std::vector<std::vector<int64_t>> diagrams_;  // the chain of each diagram opened
  TForm* mainForm_ = nullptr;
  bool ownUnits_ = false;
  static constexpr int32_t kMy = 13;
};

}  // namespace

TEST_F(ResultPageHover, APointerOnABeamFindsItBeforeAndAfterALinearStaticRun) {
  // Beam 1 runs from x = 0 to 3: its midpoint, and a point on its body.
  const std::vector<TVector3> onBeam = {{1.5, 0, 0}, {1, 0, 0}};
  analysed::BuildFrame(Db());
  const std::string file = folder_.File("Hover.kvs");
  responder_.FileNames = {file};
  Run("acMentesNevvel");
  responder_.FileNames = {file};
  Run("acBetolt");
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  TViewPanel* view = window_->Desktop->ActiveView();
  view->SetViewKind(kViewXZ);
  view->FitView(true, false);
  Application->ProcessMessages();
  for (const TVector3& p : onBeam) {
    SCOPED_TRACE(p.x);
    const THover h = PointerOn(p);
    ASSERT_EQ(h.Hits.size(), 1u) << "the model page";
    EXPECT_EQ(Val(h.Hits[0].Index), 1);
    EXPECT_TRUE(h.Hits[0].Kind == 2 || h.Hits[0].Kind == 3) << int(h.Hits[0].Kind);
  }

  Run("acStatikaI");
  Application->ProcessMessages();
  ASSERT_EQ(window_->ActivePageIndex(), kFirstResultPage);
  ASSERT_NE(dynamic_cast<TStatEredDefaultTaszk*>(TaskManager->CurrentTask), nullptr);
  view = window_->Desktop->ActiveView();
  EXPECT_TRUE(view->Focused()) << "the view comes back focused after the run";
  view->SetResultCase(1, 1, true, 0, 1);
  view->SetComponent(kMy);
  Application->ProcessMessages();
  std::string my;
  GetResultLabel(kMy, false, 0, my);
  for (const TVector3& p : onBeam) {
    SCOPED_TRACE(p.x);
    const THover h = PointerOn(p);
    ASSERT_EQ(h.Hits.size(), 1u) << "the static results page";
    EXPECT_EQ(Val(h.Hits[0].Index), 1);
    EXPECT_TRUE(h.Hits[0].Kind == 2 || h.Hits[0].Kind == 3) << int(h.Hits[0].Kind);
    EXPECT_NE(h.Hint.find(my + ": "), std::string::npos) << h.Hint;
    EXPECT_EQ(h.Hint.find("???"), std::string::npos) << h.Hint;

    shown_.clear();
    diagrams_.clear();
    TaskManager->MouseDown(view, TMouseButton::mbLeft, ssLeft, 0, 0);
    TaskManager->MouseUp(view, TMouseButton::mbLeft, 0, 0, 0);
    TaskManager->Click(view);
    Application->ProcessMessages();
    // A bar force on a beam: the click opens the beam's diagram, not the value window.
    EXPECT_TRUE(shown_.empty());
    ASSERT_EQ(diagrams_.size(), 1u) << "a click on the beam opens its diagram";
    EXPECT_EQ(diagrams_[0], std::vector<int64_t>{1});
  }
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}
