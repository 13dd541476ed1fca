// An engineer analyses a frame through the real main window, lands on the
// static results page and runs the min / max command of a displacement:
// the choice offers the eight displacements with the shown one checked, the
// minimum window and then the maximum window open on their places, each
// place marked while its window is open and unmarked after; saved and
// reopened, the command finds the same places again. A click on a beam
// opens the values of its section nearest to the click and says where that
// lies along the bar, as the search of a bar moment does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagrams/ui/frmFuncRudEredm.h"
#include "display/ResultPageTasks.h"
#include "display/frErtek.h"
#include "display/frMinMax.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "graphics/devices/ProjObj.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ResultLabels.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

namespace {

// What a value window of the search showed.
struct TSearchWindow {
  std::string Caption, Title;
  TAzonositasRec Hit;
  bool Marked = false;
};

class MinMaxUse : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    AnalysedWindowUse::SetUp();
    InstallResultValueWindow();
    responder_.OnShowModal = [this](TForm& f) {
      if (auto* d = dynamic_cast<TfrmMinMax*>(&f)) {
        ++choices_;
        checked_ = d->CheckedButton();
        offered_ = int32_t(d->FCaptions.size());
        return int(mrOk);
      }
      if (auto* d = dynamic_cast<TfrmFuncRudEredm*>(&f)) {
        const int64_t line = d->Data.Chain.empty() ? 0 : d->Data.Chain[0];
        diagrams_.push_back({d->Caption(), "", EmptyHit(), line > 0 && Db().Lines().Flags().HasFlag(line, kFlagsSelected)});
        diagrams_.back().Hit.Index = int32_t(line);
        return int(mrOk);
      }
      auto* w = dynamic_cast<TfrmErtek*>(&f);
      if (!w) return int(mrCancel);
      const TAzonositasRec h = w->Hit();
      const bool node = h.Kind == 0;
      const bool marked = node ? Db().Nodes().Flags().HasFlag(h.Index, kFlagsSelected)
                               : Db().Lines().Flags().HasFlag(h.Index, kFlagsSelected);
      std::string title;
      for (int i = 0; i < f.ComponentCount(); ++i)
        if (auto* l = dynamic_cast<TLabel*>(f.Components(i)); l && l->Visible() && l->Font().Color == clNavy)
          title += l->Caption();
      windows_.push_back({w->Caption(), title, h, marked});
      return int(mrOk);
    };
  }
  void TearDown() override {
    AnalysedWindowUse::TearDown();
    MakeResultValueWindow = nullptr;
  }
  std::string SettingsFileName() const override { return "User_minmax.ini"; }
  void RunMinMax() {
    windows_.clear();
    window_->UpdateAllActions();
    TAction* minMax = window_->Action("acStatMinMax");
    ASSERT_NE(minMax, nullptr);
    ASSERT_TRUE(minMax->Enabled());
    minMax->Execute();
    Application->ProcessMessages();
  }
  bool AnyMarked() {
    for (int64_t n = 1; n <= Db().Nodes().Count(); ++n)
      if (Db().Nodes().Flags().HasFlag(n, kFlagsSelected)) return true;
    for (int64_t l = 1; l <= Db().Lines().Count(); ++l)
      if (Db().Lines().Flags().HasFlag(l, kFlagsSelected)) return true;
    return false;
  }

  TTestResponder responder_;
  std::vector<TSearchWindow> windows_;
  std::vector<TSearchWindow> diagrams_;  // the bar result diagrams opened
  int32_t choices_ = 0, checked_ = 0, offered_ = 0;
  static constexpr int32_t kMy = 13, kLength = 2;
};

TEST_F(MinMaxUse, TheStaticPageShowsTheMinimumThenTheMaximumOfADisplacement) {
  analysed::BuildFrame(Db());
  responder_.FileNames = {folder_.File("MinMaxFrame.kvs")};
  window_->Action("acMentesNevvel")->Execute();
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  Application->ProcessMessages();
  window_->UpdateAllActions();
  TAction* analyse = window_->Action("acStatikaI");
  ASSERT_TRUE(analyse->Enabled());
  analyse->Execute();
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  Application->ProcessMessages();
  ASSERT_EQ(window_->ActivePageIndex(), kFirstResultPage);
  ASSERT_NE(dynamic_cast<TStatEredDefaultTaszk*>(TaskManager->CurrentTask), nullptr);

  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  view->SetResultCase(1, 1, true, 0, 1);
  view->SetComponent(3);
  RunMinMax();
  EXPECT_EQ(choices_, 1);
  EXPECT_EQ(offered_, 8);
  EXPECT_EQ(checked_, 3);
  std::string name;
  GetResultLabel(3, false, 0, name);
  ASSERT_EQ(windows_.size(), 2u);
  EXPECT_EQ(windows_[0].Caption, ProgramText(712) + " " + name);
  EXPECT_EQ(windows_[1].Caption, ProgramText(713) + " " + name);
  for (const TSearchWindow& w : windows_) EXPECT_TRUE(w.Marked) << w.Caption;
  EXPECT_FALSE(AnyMarked()) << "the places are unmarked when their windows close";
  const std::vector<TSearchWindow> before = windows_;
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;

  // Saved and reopened: the same places.
  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  responder_.FileNames = {Db().GetFileName()};
  window_->Action("acBetolt")->Execute();
  Application->ProcessMessages();
  view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  if (window_->ActivePageIndex() != kFirstResultPage) window_->PageControl1->SetActivePageIndex(kFirstResultPage);
  Application->ProcessMessages();
  view->SetResultCase(1, 1, true, 0, 1);
  view->SetComponent(3);
  RunMinMax();
  ASSERT_EQ(windows_.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(windows_[i].Caption, before[i].Caption);
    EXPECT_EQ(+windows_[i].Hit.Kind, +before[i].Hit.Kind);
    EXPECT_EQ(Val(windows_[i].Hit.Index), Val(before[i].Hit.Index));
    EXPECT_EQ(Val(windows_[i].Hit.Hole), Val(before[i].Hit.Hole));
  }
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}


TEST_F(MinMaxUse, AClickOnABeamAndTheSearchOfItsMomentSayWhereAlongTheBar) {
  // The units the program starts with: places along a bar are lengths.
  const bool ownUnits = GetQuantityObject(kLength) == nullptr;
  if (ownUnits) CreateQuantityObjects();
  struct TUnits {
    bool own;
    ~TUnits() {
      if (own) FreeQuantityObjects();
    }
  } units{ownUnits};
  analysed::BuildFrame(Db());
  responder_.FileNames = {folder_.File("MinMaxBeam.kvs")};
  window_->Action("acMentesNevvel")->Execute();
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  window_->UpdateAllActions();
  window_->Action("acStatikaI")->Execute();
  Application->ProcessMessages();
  ASSERT_EQ(window_->ActivePageIndex(), kFirstResultPage);
  TViewPanel* view = window_->Desktop->ActiveView();
  view->SetViewKind(kViewXZ);
  view->FitView(true, false);
  view->SetResultCase(1, 1, true, 0, 1);
  view->SetComponent(kMy);
  Application->ProcessMessages();

  // Beam 1 runs from x = 0 to 3: a click at a third of it, where the page's
  // tool has found it under the pointer.
  int32_t px = 0, py = 0;
  double depth = 0;
  view->Projector()->ProjectToPixel({1, 0, 0}, px, depth, py);
  ASSERT_TRUE(px > 0 && py > 0 && px < view->Width() && py < view->Height()) << px << ", " << py;
  const TPoint screen = view->ClientToScreen(Point(px, py));
  SetCursorPos(screen);
  SetLastMessageCursorPos(screen);
  window_->BringToFront();
  view->FocusPanel();
  Application->ProcessMessages();
  auto* page = dynamic_cast<TStatEredDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(page, nullptr);
  TAzonositasRec hit = EmptyHit();
  hit.Kind = qoLine;
  hit.Index = 1;
  hit.Point = TVector3{1, 0, 0};
  page->Identifier()->Clear();
  page->Identifier()->PutHit(1, hit);
  windows_.clear();
  diagrams_.clear();
  TaskManager->Click(view);
  Application->ProcessMessages();
  // A bar force on a beam: the click opens the beam's diagram, with the beam
  // selected while it is open and unselected again afterwards.
  EXPECT_TRUE(windows_.empty());
  ASSERT_EQ(diagrams_.size(), 1u) << "a click on the beam opens no diagram";
  EXPECT_EQ(Val(diagrams_[0].Hit.Index), 1);
  EXPECT_TRUE(diagrams_[0].Marked);
  EXPECT_FALSE(Db().Lines().Flags().HasFlag(1, kFlagsSelected));

  RunMinMax();
  ASSERT_EQ(windows_.size(), 2u);
  for (const TSearchWindow& w : windows_) {
    EXPECT_TRUE(w.Hit.Kind == qoBarPoint || w.Hit.Kind == qoBarPoint3) << w.Caption;
    EXPECT_NE(w.Title.find(", x = "), std::string::npos) << w.Title;
  }
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}

}  // namespace
