// An engineer runs every analysis of a frame with a slab from the main
// window and picks what the result pages show: each run lands on its page
// with its cases, increments or modes listed; on the static page a
// combination, a bending moment and a display kind are chosen, the view is
// split and the second view given another choice; saved and reopened, each
// view keeps its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedField.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/RecentDocuments.h"
#include "platform/vcl/Pages.h"
#include "results/store/ResultSets.h"
#include "ui/main/ResultPages.h"
#include "ui/main/tests/ResultComboProbe.h"
#include "ui/main/tests/SlabFrameWindow.h"

namespace {

// Bar force components: the axial force and the bending moment My.
constexpr int32_t kUseAxialForce = 9, kUseBendingMoment = 13;
// Display kinds: a diagram, and iso-lines.
constexpr int32_t kUseDiagram = 1, kUseIsoLines = 2;

class ResultPagesUse : public SlabFrameWindow {
 protected:
  TControl* Control(const char* name) const { return dynamic_cast<TControl*>(window_->FindComponent(name)); }
  // The leaves (selectable entries) of a tree combo.
  int32_t Leaves(const char* combo) const {
    const std::vector<int32_t> objects = ResultComboObjects(Control(combo));
    return int32_t(std::count_if(objects.begin(), objects.end(), [](int32_t o) { return o > 0; }));
  }
  bool Lists(const char* combo, const std::string& text) const {
    for (const std::string& item : ResultComboItems(Control(combo)))
      if (item.find(text) != std::string::npos) return true;
    return false;
  }
  // The static page's plain entries of an analysis kind.
  int32_t PlainEntries(uint8_t kind) const {
    const TResultCaseList& list = window_->ResultControls->ScratchCaseLists.Static;
    int32_t n = 0;
    for (int32_t i = 1; i <= list.Count(); ++i) {
      TResultCaseItem r;
      list.Get(i, r);
      n += r.AnalysisKind == kind && r.SpecialKind == 0;
    }
    return n;
  }
  // The record number of the static page's entry of a linear case.
  int32_t LinearEntry(int32_t entry) const {
    const TResultCaseList& list = window_->ResultControls->ScratchCaseLists.Static;
    for (int32_t i = 1; i <= list.Count(); ++i) {
      TResultCaseItem r;
      list.Get(i, r);
      if (r.AnalysisKind == 1 && r.SpecialKind == 0 && Val(r.CaseEntry) == entry) return i;
    }
    return -1;
  }
  void ShowPage(int32_t page) {
    window_->PageControl1->SetActivePageIndex(page);
    window_->PageControl1Change(window_->PageControl1);
    Application->ProcessMessages();
  }
};

}  // namespace

TEST_F(ResultPagesUse, EveryRunListsItsResultsAndEachViewKeepsItsChoiceThroughSaveAndReopen) {
  // Linear static: the three cases and the combination.
  Run("acStatikaI");
  EXPECT_EQ(window_->ActivePageIndex(), 3);
  EXPECT_EQ(PlainEntries(1), 4);
  EXPECT_TRUE(Lists("cmbStatEset", ProgramText(1515)));
  // Every result is in the envelopes; the model has no load groups.
  EXPECT_EQ(Leaves("cmbStatEset"), 4 + 3);
  // Nonlinear static: case 1 in its increments under their own header.
  Run("acStatikaII");
  EXPECT_EQ(window_->ActivePageIndex(), 3);
  EXPECT_TRUE(Lists("cmbStatEset", ProgramText(1516)));
  EXPECT_EQ(PlainEntries(2), kSlabFrameIncrements);
  EXPECT_EQ(Leaves("cmbStatEset"), 4 + 3 + kSlabFrameIncrements + 3);
  EXPECT_EQ(ResultComboObject(Control("cmbStatEset")),
            window_->ResultControls->FindStaticCaseItem(2, 0, 1, kSlabFrameIncrements));
  // Vibration: the modes.
  Run("acRezgesI");
  EXPECT_EQ(window_->ActivePageIndex(), 4);
  EXPECT_TRUE(Lists("cmbRezgEset", ProgramText(4309)));
  EXPECT_EQ(Leaves("cmbRezgEset"), kSlabFrameModes);
  EXPECT_FALSE(ResultComboItems(Control("cmbRezgKomp")).empty());
  // Buckling: the buckling modes.
  Run("acStabilitas");
  EXPECT_EQ(window_->ActivePageIndex(), 5);
  EXPECT_EQ(Leaves("cmbStabEset"), kSlabFrameBucklingModes);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;

  // Back on the static page: the combination, the bending moment, a diagram.
  ShowPage(3);
  const int32_t combination = LinearEntry(4);
  ASSERT_GT(combination, 0);
  ChooseResultComboObject(Control("cmbStatEset"), combination);
  EXPECT_EQ(View(1)->AnalysisKind, 1);
  EXPECT_EQ(View(1)->RequestedCase, 4);
  ChooseResultComboObject(Control("cmbStatKomp"), kUseBendingMoment);
  EXPECT_EQ(View(1)->Component, kUseBendingMoment);
  ChooseResultComboObject(Control("cmbStatAbra"), kUseDiagram);
  EXPECT_EQ(View(1)->DisplayKind, kUseDiagram);

  // Split: the second view shows the axial force as iso-lines.
  window_->Action("acAblFugg")->Execute();
  ASSERT_EQ(window_->Desktop->ViewCount(), 2);
  TViewPanel* second = View(2);
  // The user enters the new view; its page's controls follow it.
  window_->Desktop->Activate(window_->Desktop->IndexOf(second));
  ASSERT_EQ(window_->Desktop->ActiveView(), second);
  window_->ResultControls->SyncResultControls();
  ChooseResultComboObject(Control("cmbStatKomp"), kUseAxialForce);
  ASSERT_EQ(second->Component, kUseAxialForce);
  if (std::vector<int32_t> kinds = ResultComboObjects(Control("cmbStatAbra"));
      std::find(kinds.begin(), kinds.end(), kUseIsoLines) != kinds.end()) {
    ChooseResultComboObject(Control("cmbStatAbra"), kUseIsoLines);
  } else {
    ChooseResultComboObject(Control("cmbStatAbra"), 0);
  }
  const uint8_t secondDisplay = second->DisplayKind;
  EXPECT_NE(secondDisplay, kUseDiagram);
  // The first view kept its own.
  EXPECT_EQ(View(1)->Component, kUseBendingMoment);
  EXPECT_EQ(View(1)->DisplayKind, kUseDiagram);
  // The controls show the active view's choice.
  EXPECT_EQ(ResultComboObject(Control("cmbStatKomp")), kUseAxialForce);
  EXPECT_EQ(ResultComboObject(Control("cmbStatEset")), combination);

  // Saved and reopened: the page, and each view with its choice.
  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  // The save applied every view's case again: each keeps its own choice.
  for (int32_t v = 1; v <= 2; ++v) {
    EXPECT_EQ(View(v)->RequestedCase, 4) << "view " << v;
    EXPECT_EQ(View(v)->ResultObjects != nullptr, true) << "view " << v;
  }
  EXPECT_EQ(View(1)->DisplayKind, kUseDiagram);
  EXPECT_EQ(View(2)->DisplayKind, secondDisplay);
  EXPECT_FALSE(Db().PendingChanges.Has(ckModified)) << "applying the cases again changes nothing of the model";
  // The opened model is among the desktop's recent documents (the test
  // program's own list).
  {
    std::ifstream list(sys::RecentDocumentsFile(), std::ios::binary);
    std::ostringstream text;
    text << list.rdbuf();
    const std::string name = Db().GetFileName();
    EXPECT_NE(text.str().find(name.substr(name.rfind('/') + 1) + "\""), std::string::npos) << text.str();
  }
  Open();
  EXPECT_EQ(window_->ActivePageIndex(), 3);
  ASSERT_EQ(window_->Desktop->ViewCount(), 2);
  const struct {
    int32_t component;
    uint8_t display;
  } kept[] = {{kUseBendingMoment, kUseDiagram}, {kUseAxialForce, secondDisplay}};
  for (int32_t v = 1; v <= 2; ++v) {
    SCOPED_TRACE("view " + std::to_string(v));
    EXPECT_EQ(View(v)->AnalysisKind, 1);
    EXPECT_EQ(View(v)->RequestedCase, 4);
    EXPECT_EQ(View(v)->Component, kept[v - 1].component);
    EXPECT_EQ(View(v)->DisplayKind, kept[v - 1].display);
  }
  EXPECT_EQ(ResultComboObject(Control("cmbStatEset")), LinearEntry(4));
  EXPECT_EQ(ResultComboObject(Control("cmbStatKomp")), window_->Desktop->ActiveView()->Component);
}
