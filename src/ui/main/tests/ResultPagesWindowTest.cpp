// The result pages inside the main window: each shows its row of tools whole
// at the window sizes engineers work at; their controls follow a view
// changed from elsewhere and a change of units, a closed list hands the
// keyboard back to the view, and the page actions left to later tools stay
// disabled while the run actions follow the run rule.
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/Form.h"
#include "platform/vcl/Pages.h"
#include "ui/main/ResultPages.h"
#include "ui/main/tests/ResultComboProbe.h"
#include "ui/main/tests/ResultPageRows.h"
#include "ui/main/tests/SlabFrameWindow.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

class ResultPagesWindow : public SlabFrameWindow {
 protected:
  TControl* Control(const char* name) const { return dynamic_cast<TControl*>(window_->FindComponent(name)); }
};

}  // namespace

TEST_F(ResultPagesWindow, EveryPageShowsItsRowOfToolsWhole) {
  for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{1600, 990}}) {
    window_->SetBounds(0, 0, width, height);
    for (int32_t kind = 0; kind < kResultPageKindCount; ++kind) {
      ShowPage(kFirstResultPage + kind);
      Application->ProcessMessages();
      EXPECT_EQ(ResultRowCut(*window_, kind), "") << width << " x " << height << ", page " << kind;
    }
  }
}

TEST_F(ResultPagesWindow, TheControlsFollowTheActiveViewChangedFromElsewhere) {
  Run("acStatikaI");
  ASSERT_EQ(window_->ActivePageIndex(), 3);
  TViewPanel* v = window_->Desktop->ActiveView();
  // As a display dialog sets it: the component combo shows it at once.
  v->SetComponent(9);
  EXPECT_EQ(ResultComboObject(Control("cmbStatKomp")), 9);
  v->SetResultCase(1, 2, false, 0, 1);
  EXPECT_EQ(ResultComboObject(Control("cmbStatEset")), window_->ResultControls->FindStaticCaseItem(1, 0, 2, 1));
}

TEST_F(ResultPagesWindow, NewUnitsRefillTheListsOfTheResultPageShown) {
  Run("acRezgesI");
  ASSERT_EQ(window_->ActivePageIndex(), 4);
  TControl* modes = Control("cmbRezgEset");
  const std::vector<std::string> before = ResultComboItems(modes);
  const int32_t shown = ResultComboObject(modes);
  ASSERT_GT(shown, 0);
  ClearResultCombo(modes);
  ASSERT_TRUE(ResultComboItems(modes).empty());
  window_->Desktop->UnitsChanged();
  EXPECT_EQ(ResultComboItems(modes), before);
  EXPECT_EQ(ResultComboObject(modes), shown);
}

TEST_F(ResultPagesWindow, AClosedListGivesTheKeyboardBackToTheViewUnlessItMovedOn) {
  Run("acStatikaI");
  auto* combo = dynamic_cast<TWinControl*>(Control("cmbStatKomp"));
  auto* other = dynamic_cast<TWinControl*>(Control("cmbStatEset"));
  ASSERT_NE(combo, nullptr);
  for (const bool movedOn : {true, false}) {
    SCOPED_TRACE(movedOn ? "moved on" : "still on the combo");
    window_->SetActiveControl(combo);
    window_->ResultPages->Events.CloseUp(combo);
    // Meanwhile the user may have gone on to another control.
    if (movedOn) window_->SetActiveControl(other);
    Application->ProcessMessages();
    EXPECT_EQ(window_->ActiveControl(), movedOn ? other : window_->Desktop->ActiveView());
  }
}

TEST_F(ResultPagesWindow, RunActionsFollowTheRunRuleAndLaterToolsStayDisabled) {
  window_->UpdateAllActions();
  for (const char* run : {"acStatikaI", "acStatikaII", "acRezgesI", "acRezgesII", "acStabilitas"})
    EXPECT_TRUE(window_->Action(run)->Enabled()) << run;
  // Until the runs' parameters can be asked for, those runs stay disabled.
  const TAnalysisParamsDialog dialog = AnalysisParamsDialog;
  AnalysisParamsDialog = nullptr;
  window_->UpdateAllActions();
  for (const char* run : {"acStatikaII", "acRezgesI", "acStabilitas"})
    EXPECT_FALSE(window_->Action(run)->Enabled()) << run;
  EXPECT_TRUE(window_->Action("acStatikaI")->Enabled());
  AnalysisParamsDialog = dialog;
  // The second-order vibration has no command of its own: nothing runs.
  window_->Action("acRezgesII")->Execute();
  EXPECT_EQ(window_->ActivePageIndex(), 0);
  EXPECT_EQ(Db().ResultSetTotal(), 0);
  Run("acStatikaI");
  window_->UpdateAllActions();
  // The column check, the beam reinforcement and the steel parameters are
  // built, and the model's design code checks columns and designs beams (its
  // beams have results).
  for (const char* built : {"acVBO", "acGerenda", "acAcelParam"}) {
    ASSERT_NE(window_->Action(built), nullptr) << built;
    EXPECT_TRUE(window_->Action(built)->Enabled()) << built;
  }
  // The nonlinear function diagram needs nonlinear results, which a linear
  // run does not make.
  ASSERT_NE(window_->Action("acFuggvAbr"), nullptr);
  EXPECT_FALSE(window_->Action("acFuggvAbr")->Enabled());
  // The placed reinforcement is built: the slab's plates have crack parameters.
  ASSERT_NE(window_->Action("acVaskiosztas"), nullptr);
  EXPECT_TRUE(window_->Action("acVaskiosztas")->Enabled());
}
