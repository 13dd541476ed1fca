// An engineer draws load-displacement curves of a nonlinear run from the
// main window: a cantilever's tip turned by a quarter circle in ten
// increments, then the nonlinear function diagram command. In its parameters
// dialog function 1 is the tip's vertical displacement against the load
// factor, the tip picked in the view with one click; function 2 the bending
// moment of the beam ending at node 9 against the increment number, the
// node clicked and the beam chosen from the two there with Tab. The curves
// OK builds are the stored tip displacements and load factors and the
// moment of pure bending, EI theta / L. Until the run the command is
// disabled. The first case lets a stand-in show the dialog as the diagram
// window does; the second goes through the program's own window: a slider
// dragged, the picture copied and printed, then saved, reopened and drawn
// again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "diagrams/NonlinearCurves.h"
#include "diagrams/NonlinearDiagramHooks.h"
#include "diagrams/ui/FvElemFelveszTaszk.h"
#include "diagrams/ui/frmFvPar.h"
#include "diagrams/ui/frmNemLinFuggvAbr.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Messages.h"
#include "reports/DrawingPrintDialog.h"
#include "ui/controls/DrawBox.h"
#include "ui/main/FunctionDiagramBinding.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "model/core/ResultQueries.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/StructCombo.h"
#include "ui/main/tests/RunDialogsWindow.h"
#include "ui/views/ScopeExit.h"

namespace {

constexpr int32_t kTipComponent = 3, kMomentComponent = 13;  // eZ and My
constexpr int32_t kInnerNode = 9;

class FunctionDiagramUseCase : public RunDialogsWindow {
 protected:
  void SetUp() override {
    RunDialogsWindow::SetUp();
    FvParChoices = TFvParChoices{};
    NonlinearDiagramHooks.ShowWindow = [this](TKorvDataBase& db, int32_t result, const TFunctionAxisPick& pick) {
      ShowStandInWindow(db, result, pick);
    };
  }
  void TearDown() override {
    pickTimer.SetEnabled(false);
    NonlinearDiagramHooks.ShowWindow = nullptr;
    FvParChoices = TFvParChoices{};
    RunDialogsWindow::TearDown();
  }
  void Run(const char* action) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    TAction* a = window_->Action(action);
    ASSERT_NE(a, nullptr) << action;
    ASSERT_TRUE(a->Enabled()) << action;
    a->Execute();
  }

  // What the diagram window does with its dialog: the pick handed in after
  // a pick, else the remembered choices; the curves built on OK; shown
  // again after each pick.
  void ShowStandInWindow(TKorvDataBase& db, int32_t result, const TFunctionAxisPick& pick) {
    TViewPanel* view = window_->Desktop->ActiveView();
    const TFvParView v{view->AnalysisKind, view->EnvelopeKind, view->CaseId, view->Component};
    TfrmFvPar* d = NewForm<TfrmFvPar>(nullptr, db, v);
    TScopeExit freed{[d] { d->Free(); }};
    uint8_t state = TfrmFvPar::kStateCancel;
    char slot = 0;
    TCurveAxisChoice picked;
    do {
      ++windowShowings;
      if (d->DialogState == TfrmFvPar::kStatePick)
        d->TakePick(picked, slot);
      else
        d->TakeChoices(curves);
      d->DialogState = state;
      d->ShowModal();
      state = d->DialogState;
      if (state == TfrmFvPar::kStatePick) {
        slot = d->PickSlot;
        picked = pick(d->PickComponent);
      } else if (state == TfrmFvPar::kStateOk) {
        curves.Gather(db, NonlinearEntryOfResult(db, result), d->State.Request());
      }
    } while (state > TfrmFvPar::kStateCancel);
  }
  // Clicks node in the view once the pick waits, then presses Tab tabs times
  // and clicks again when there are candidates to choose from.
  void PickInView(int32_t node, int32_t tabs) {
    pickTimer.SetInterval(20);
    pickTimer.OnTimer = [this, node, tabs](TObject*) {
      auto* pick = dynamic_cast<TFvElemFelveszTaszk*>(TaskManager->CurrentTask);
      if (!pick) return;
      pickTimer.SetEnabled(false);
      TViewPanel* view = window_->Desktop->ActiveView();
      // The click lands where the view shows the node.
      ASSERT_TRUE(pick->Identifier()->ViewInfo->HasView());
      ASSERT_TRUE(pick->Identifier()->AddHit(0, node, true, false, 0));
      TaskManager->Click(view);
      if (!pick->Choosing) return;
      for (int32_t k = 0; k < tabs; ++k) {
        WORD key = VK_TAB;
        TaskManager->KeyDown(view, key, 0);
      }
      TaskManager->GetStatusText(statusWhileChoosing);
      pick->Identifier()->Clear();
      TaskManager->Click(view);
    };
    pickTimer.SetEnabled(true);
  }

  TNonlinearCurves curves;
  int32_t windowShowings = 0;
  std::string statusWhileChoosing;
  TTimer pickTimer{nullptr};
};

}  // namespace

TEST_F(FunctionDiagramUseCase, LoadDisplacementCurvesOfAPickedNodeAndABeamChosenWithTab) {
  window_->UpdateAllActions();
  EXPECT_FALSE(window_->Action("acFuggvAbr")->Enabled()) << "no nonlinear results yet";
  const double theta = std::numbers::pi / 4;
  int32_t runShowing = 0;
  answer_ = AnswerTipRotation(theta, runShowing);
  Run("acStatikaII");
  ASSERT_EQ(runShowing, 2);
  const TStatikaIIEredmObj& set = *Db().ResultSets()->StatikaII;
  ASSERT_EQ(set.GetResultCount(1), 10);

  int32_t dialogShowing = 0;
  answer_ = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmFvPar*>(&f);
    EXPECT_NE(d, nullptr);
    if (!d) return int(mrCancel);
    switch (++dialogShowing) {
      case 1:
        // Both functions; x1 the tip's vertical displacement, its node picked.
        d->cbFgv1->SetChecked(true);
        d->cbFgv2->SetChecked(true);
        d->scKomp[caX1]->SetObjectIndex(kTipComponent);
        d->ComponentCloseUp(caX1);
        d->scKomp[caY1]->SetObjectIndex(kCurveLoadFactor);
        d->ComponentCloseUp(caY1);
        EXPECT_FALSE(d->btnOK->Enabled());
        PickInView(kDialogTip, 0);
        d->btCsp[caX1]->Click();
        return int(mrNone);
      case 2:
        EXPECT_EQ(d->State.Axes[caX1].Node, kDialogTip);
        EXPECT_EQ(d->lbCsp[caX1]->Caption(), "Node " + std::to_string(kDialogTip));
        // Function 2: the increment number against the moment at node 9,
        // where two beams meet: Tab twice comes back round to the first.
        d->scKomp[caX2]->SetObjectIndex(kCurveIncrementNumber);
        d->ComponentCloseUp(caX2);
        d->scKomp[caY2]->SetObjectIndex(kMomentComponent);
        d->ComponentCloseUp(caY2);
        PickInView(kInnerNode, 2);
        d->btCsp[caY2]->Click();
        return int(mrNone);
      case 3:
        EXPECT_EQ(d->State.Axes[caY2].Node, kInnerNode);
        EXPECT_EQ(d->lbElem[caY2]->Caption(), "Beam 8");
        EXPECT_TRUE(d->btnOK->Enabled());
        d->btnOK->Click();
        return int(mrNone);
      default:
        return int(mrCancel);
    }
  };
  Run("acFuggvAbr");
  EXPECT_EQ(dialogShowing, 3);
  EXPECT_EQ(windowShowings, 3);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_NE(statusWhileChoosing.find("Beam 8 - "), std::string::npos) << statusWhileChoosing;
  EXPECT_EQ(TaskManager->CurrentTask->Level, kLevelPage) << "the picks are gone";

  // The main window's pick fields hold the last pick: beam 8 (nodes 8 to 9)
  // at its second node, its last result section.
  EXPECT_EQ(window_->PickNode, kInnerNode);
  EXPECT_EQ(window_->PickText, "Beam 8");
  const uint8_t kind = window_->PickHit.Kind;
  const int32_t index = window_->PickHit.Index, section = window_->PickHit.Hole;
  EXPECT_EQ(kind, qoBarPoint3);
  EXPECT_EQ(index, 8);
  EXPECT_GT(section, 1);
  EXPECT_EQ(section, Db().GetBeamResultPointCount(8, 2));

  // Function 1 point for point the stored tip displacement and load factor;
  // the last on the circle of radius L / theta.
  ASSERT_EQ(curves.Points1.size(), 11u);
  for (int32_t i = 1; i <= 10; ++i) {
    const int32_t r = set.GetResultNumber(1, i);
    TElmozdulasRec u{};
    ASSERT_TRUE(set.Displacements[deNodes]->GetDisplacement(r, kDialogTip, u));
    EXPECT_EQ(curves.Points1[size_t(i)].X, u.v[2]) << i;
    EXPECT_GT(curves.Points1[size_t(i)].Y, curves.Points1[size_t(i) - 1].Y) << i;
  }
  const double R = kDialogBeamLength / theta;
  EXPECT_NEAR(std::fabs(curves.Points1.back().X), R * (1 - std::cos(theta)), 5e-3 * R);
  // Function 2: the bending moment of pure bending, EI theta / L, at the end.
  ASSERT_EQ(curves.Points2.size(), 11u);
  EXPECT_EQ(curves.Points2.back().X, 10.0f);
  const double moment = kDialogBeamE * kDialogBeamI * theta / kDialogBeamLength;
  EXPECT_NEAR(std::fabs(curves.Points2.back().Y), moment, 0.01 * moment);
  EXPECT_TRUE(window_->Desktop->UndoEnabled());
}

TEST(FunctionPickPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) return;  // the child below
  std::string why;
  const int code = RunOnVirtualDisplay("FunctionPickPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the function pick did not show on the X display";
}

namespace {

// The use case's window on the virtual X display, with the program's fonts.
struct FunctionPickPictureChild : FunctionDiagramUseCase {
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) return;
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    FunctionDiagramUseCase::SetUp();
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    FunctionDiagramUseCase::TearDown();
    ProgramFonts = fonts;
  }
};

}  // namespace

// The second beam at node 9 highlighted after one Tab, its name in the
// status bar.
TEST_F(FunctionPickPictureChild, TheSecondBeamAtANodeChosenWithTab) {
  if (!OnVirtualDisplay()) return;  // runs in the child the test above starts
  int32_t runShowing = 0;
  answer_ = AnswerTipRotation(std::numbers::pi / 4, runShowing);
  Run("acStatikaII");
  ASSERT_EQ(runShowing, 2);
  Run("acNezetXZ");
  bool grabbed = false;
  pickTimer.SetInterval(20);
  pickTimer.OnTimer = [&](TObject*) {
    auto* pick = dynamic_cast<TFvElemFelveszTaszk*>(TaskManager->CurrentTask);
    if (!pick) return;
    pickTimer.SetEnabled(false);
    TViewPanel* view = window_->Desktop->ActiveView();
    ASSERT_TRUE(pick->Identifier()->ViewInfo->HasView());
    ASSERT_TRUE(pick->Identifier()->AddHit(0, kInnerNode, true, false, 0));
    TaskManager->Click(view);
    WORD key = VK_TAB;
    TaskManager->KeyDown(view, key, 0);
    window_->UpdateAllActions();
    Application->ProcessMessages();
    grabbed = GrabToPng(window_, std::string(KORVAN_BIN_DIR) + "/../function-pick-tab.png");
    TaskManager->CancelCurrent();
  };
  pickTimer.SetEnabled(true);
  window_->PickFunctionLines(kMomentComponent, ProgramText(1520), ProgramText(1521));
  EXPECT_TRUE(grabbed);
  EXPECT_EQ(window_->PickNode, 0) << "cancelled";
}

namespace {

// The same road through the program's own diagram window: the command opens
// it, its parameters button the dialog, a pick closes it and brings it back.
class FunctionDiagramWindowUseCase : public FunctionDiagramUseCase {
 protected:
  void SetUp() override {
    FunctionDiagramUseCase::SetUp();
    BindFunctionDiagrams(window_);
  }
};

}  // namespace

TEST_F(FunctionDiagramWindowUseCase, TheDiagramWindowDrawsReadsCopiesAndPrintsBeforeAndAfterReopening) {
  const double theta = std::numbers::pi / 4;
  int32_t runShowing = 0;
  answer_ = AnswerTipRotation(theta, runShowing);
  Run("acStatikaII");
  ASSERT_EQ(runShowing, 2);
  const TStatikaIIEredmObj& set = *Db().ResultSets()->StatikaII;

  int32_t windowShowing = 0, dialogShowing = 0, printDialogs = 0;
  std::vector<uint8_t> copied;
  double sliderBefore = 0, sliderAfter = 0;
  answer_ = [&](TForm& f) {
    if (auto* d = dynamic_cast<TfrmFvPar*>(&f)) {
      switch (++dialogShowing) {
        case 1:
          // Function 1: the tip's vertical displacement, picked, against the
          // load factor.
          d->cbFgv1->SetChecked(true);
          d->scKomp[caX1]->SetObjectIndex(kTipComponent);
          d->ComponentCloseUp(caX1);
          d->scKomp[caY1]->SetObjectIndex(kCurveLoadFactor);
          d->ComponentCloseUp(caY1);
          PickInView(kDialogTip, 0);
          d->btCsp[caX1]->Click();
          return int(mrNone);
        case 2:
          // Back from the pick with the tip; what was set before it stays.
          EXPECT_EQ(d->State.Axes[caX1].Node, kDialogTip);
          EXPECT_TRUE(d->cbFgv1->Checked());
          EXPECT_TRUE(d->btnOK->Enabled());
          d->btnOK->Click();
          return int(mrOk);
        default:
          // After reopening: the load factor against the increment number,
          // which follow no node.
          d->cbFgv1->SetChecked(true);
          d->scKomp[caX1]->SetObjectIndex(kCurveIncrementNumber);
          d->ComponentCloseUp(caX1);
          d->scKomp[caY1]->SetObjectIndex(kCurveLoadFactor);
          d->ComponentCloseUp(caY1);
          EXPECT_TRUE(d->btnOK->Enabled());
          d->btnOK->Click();
          return int(mrOk);
      }
    }
    if (dynamic_cast<TfrmDrawing*>(&f)) {
      ++printDialogs;
      EXPECT_EQ(+dynamic_cast<TfrmDrawing*>(&f)->FSource, 5);
      return int(mrCancel);
    }
    auto* w = dynamic_cast<TfrmNemLinFuggvAbr*>(&f);
    EXPECT_NE(w, nullptr);
    if (!w) return int(mrCancel);
    ++windowShowing;
    Application->ProcessMessages();  // a showing after a pick reopens the dialog itself
    if (windowShowing == 1 || windowShowing == 3) {
      w->tbABfgv->Click();
      if (w->DiagramState == kNlStatePick) return int(mrCancel);
    }
    if (w->DiagramState != kNlStateOk) return int(mrCancel);
    w->Show();
    EXPECT_TRUE(WaitUntilShown(w));
    w->Drawing->Rebuild = true;
    w->dbDraw();
    // The slider's grip dragged 40 pixels to the right reads another value.
    TIgeRajz& drawing = *w->Drawing;
    sliderBefore = drawing.Slider1X;
    const int32_t x = drawing.Hot1X, y = drawing.Hot1Y;
    SendMouseMove(w->db, x, y);
    EXPECT_EQ(w->db->Cursor(), crSizeWE) << x << "," << y;
    SendMouseDown(w->db, TMouseButton::mbLeft, x, y);
    SendMouseMove(w->db, x + 20, y, ssLeft);
    SendMouseMove(w->db, x + 40, y, ssLeft);
    SendMouseUp(w->db, TMouseButton::mbLeft, x + 40, y);
    Application->ProcessMessages();
    sliderAfter = drawing.Slider1X;
    // Ctrl+C puts the picture on the clipboard; the print button opens the
    // print dialog on the window's drawing.
    const uint16_t png = sys::RegisterClipboardFormat("image/png");
    sys::EmptyClipboard();
    WORD key = 'C';
    w->FormKeyDown(key, ssCtrl);
    EXPECT_TRUE(sys::GetClipboardData(png, copied));
    w->tbNyomtat->Click();
    return int(mrOk);
  };
  Run("acFuggvAbr");
  EXPECT_EQ(dialogShowing, 2);
  EXPECT_EQ(windowShowing, 2);
  EXPECT_EQ(printDialogs, 1);
  EXPECT_FALSE(copied.empty());
  EXPECT_NE(sliderAfter, sliderBefore);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  // The window's curves are the stored tip displacements and load factors.
  const TNonlinearCurves& drawn = NonlinearDiagramCurves();
  ASSERT_EQ(drawn.Points1.size(), 11u);
  for (int32_t i = 1; i <= 10; ++i) {
    TElmozdulasRec u{};
    ASSERT_TRUE(set.Displacements[deNodes]->GetDisplacement(set.GetResultNumber(1, i), kDialogTip, u));
    EXPECT_EQ(drawn.Points1[size_t(i)].X, u.v[2]) << i;
  }

  // Saved and reopened, the diagram is drawn anew from the file's results.
  const std::string file = Db().GetFileName();
  Run("acMent");
  Open(file);
  ASSERT_NE(Db().ResultSets(), nullptr);
  ASSERT_NE(Db().ResultSets()->StatikaII, nullptr);
  windowShowing = 2;
  Run("acFuggvAbr");
  EXPECT_EQ(dialogShowing, 3);
  EXPECT_EQ(printDialogs, 2);
  ASSERT_EQ(NonlinearDiagramCurves().Points1.size(), 11u);
  EXPECT_EQ(NonlinearDiagramCurves().Points1.back().X, 10.0f);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
}
