// An engineer's whole analysis session in the main window, every run through
// its own dialog: a first-order vibration of six modes, the seismic command
// on the load page answered with OK, the linear run, a nonlinear run
// controlled at a node picked in the view; saved and reopened, the modal
// cases and every run's results are there. Saved as the model only, the
// modes go only when the engineer says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "files/ModelCommands.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/SeismicBlock.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "ui/main/SaveKorv.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/tests/RunDialogsWindow.h"
#include "ui/main/tests/SeismicCaseUse.h"

namespace {

class AnalysisKindsUse : public RunDialogsWindow {
 protected:
  void Run(const char* action) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    TAction* a = window_->Action(action);
    ASSERT_TRUE(a->Enabled()) << action;
    a->Execute();
  }
  // The largest horizontal force of the loads of the cases from first on.
  float LargestModalForce(int32_t first) const {
    float largest = 0;
    for (int64_t i = 1; i <= Db().Loads().Count(); ++i) {
      TTeherRec r;
      Db().Loads().GetLoad(i, r);
      if (r.Case >= first)
        for (int a = 0; a < 2; ++a) largest = std::max(largest, std::fabs(LoadSingle(r, 9 + 4 * a)));
    }
    return largest;
  }
  // The largest displacement component of the case's stored linear result.
  float LargestDisplacement(int32_t c) const {
    float largest = 0;
    for (int32_t node = 1; node <= int32_t(Db().Nodes().Count()); ++node)
      for (int k = 0; k < 6; ++k) largest = std::max(largest, std::fabs(StoredNodeDisplacement(Db(), c, node, k)));
    return largest;
  }
};

}  // namespace

TEST_F(AnalysisKindsUse, VibrationSeismicLinearAndNonlinearRunsAreSavedAndReopened) {
  constexpr int32_t kModes = 6;
  const int32_t eq = AddSeismicUsePair(Db());
  const int32_t firstModal = eq + 2;

  answer_ = AnswerFirstOrderVibration(kModes);
  Run("acRezgesI");
  ASSERT_NE(Db().ResultSets(), nullptr);
  ASSERT_EQ(Db().ResultSets()->RezgesI->GetModeCount(1), kModes);

  // The seismic case in the view of the load page; the dialog's OK makes one
  // modal case per mode, each with its horizontal forces.
  ShowLoadCaseInView(*window_, eq);
  answer_ = AnswerSeismicDialog([](TfrmFoldrenges&) {}, [](TForm&) { return int(mrCancel); });
  Run("acFoldreng");
  ASSERT_EQ(Db().LoadCases().ModalCaseCount(), kModes);
  EXPECT_EQ(Db().LoadCases().CaseName(firstModal), "EQ01");
  EXPECT_EQ(Db().LoadCases().CaseName(firstModal + kModes - 1), "EQ06");
  TTeherEsetRec seismicCase{};
  Db().LoadCases().GetLoadCase(eq, seismicCase);
  EXPECT_EQ(seismic::Int(seismicCase.TypeData, seismic::kModeCount), kModes);
  EXPECT_GT(LargestModalForce(firstModal), 0.0f);

  // The linear run: the modal cases' results, and the seismic pair combined
  // from them, the second the negated first.
  Run("acStatikaI");
  const int32_t cases = int32_t(Db().LoadCases().Count());
  const int32_t nodes = int32_t(Db().Nodes().Count());
  const int32_t stored = cases + 1;  // the user combination's after the cases'
  ASSERT_EQ(Db().ResultFile()->GetBlockSize(rblk::kNodeDisplacements), stored * nodes * 24);
  for (int32_t node = 1; node <= nodes; ++node)
    for (int k = 0; k < 6; ++k) {
      EXPECT_GE(StoredNodeDisplacement(Db(), eq, node, k), 0.0f);
      EXPECT_EQ(StoredNodeDisplacement(Db(), eq + 1, node, k), -StoredNodeDisplacement(Db(), eq, node, k));
    }
  const float seismicLargest = LargestDisplacement(eq);
  EXPECT_GT(seismicLargest, 0.0f);
  std::vector<float> modalLargest;
  for (int32_t c = firstModal; c < firstModal + kModes; ++c) modalLargest.push_back(LargestDisplacement(c));
  EXPECT_GT(*std::max_element(modalLargest.begin(), modalLargest.end()), 0.0f);

  // Nonlinear: the tip picked in the view, turned by a quarter circle; it
  // bends into a circle of radius L / theta.
  const double theta = std::numbers::pi / 2, R = kDialogBeamLength / theta;
  int32_t showing = 0;
  answer_ = AnswerTipRotation(theta, showing);
  Run("acStatikaII");
  EXPECT_EQ(showing, 2);
  EXPECT_EQ(picksSeen_, std::vector<bool>{true});
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_NEAR(std::fabs(TipOfLastIncrement()[2]), R, 5e-3 * R);

  // Saved and reopened: the modal cases, their loads and every run's results.
  Run("acMent");
  Open(Db().GetFileName());
  ASSERT_EQ(Db().LoadCases().ModalCaseCount(), kModes);
  EXPECT_EQ(Db().LoadCases().CaseName(firstModal), "EQ01");
  EXPECT_GT(LargestModalForce(firstModal), 0.0f);
  ASSERT_NE(Db().ResultSets(), nullptr);
  EXPECT_EQ(Db().ResultSets()->RezgesI->GetModeCount(1), kModes);
  ASSERT_EQ(Db().ResultFile()->GetBlockSize(rblk::kNodeDisplacements), stored * nodes * 24);
  EXPECT_EQ(LargestDisplacement(eq), seismicLargest);
  for (int32_t m = 0; m < kModes; ++m) EXPECT_EQ(LargestDisplacement(firstModal + m), modalLargest[m]) << "mode " << m + 1;
  EXPECT_NEAR(std::fabs(TipOfLastIncrement()[2]), R, 5e-3 * R);
  EXPECT_GT(Db().AnalysisParams().FindParams(atNonlinearStatic, 1), 0);
  EXPECT_GT(Db().AnalysisParams().FindParams(atVibration1, 0), 0);
}

namespace {

// The question asked before the results are left behind, and its answer.
std::vector<std::string> askedBeforeSaving;
bool saveWithoutResults = false;

}  // namespace

// Saved as the model only over its own file, a vibrated model would keep no
// modes: the engineer is asked first, a No keeps file and modes, a Yes saves
// the model without them.
TEST_F(AnalysisKindsUse, SavingAVibratedModelAsTheModelOnlyAsksBeforeItsModesGo) {
  answer_ = AnswerFirstOrderVibration(3);
  Run("acRezgesI");
  ASSERT_EQ(Db().ResultSets()->RezgesI->GetModeCount(1), 3);
  const std::string file = Db().GetFileName();
  AskYesNoProc = [](const std::string& text, int32_t) {
    askedBeforeSaving.push_back(text);
    return saveWithoutResults;
  };
  // The save dialog's second file type is the model only; the box asking
  // to replace the file is answered Yes.
  answer_ = [](TForm& f) { return dynamic_cast<TfrmKvMeN*>(&f) ? int(mrYes) : int(mrCancel); };
  responder_.OnDialog = [](TCommonDialog& d) {
    if (auto* save = dynamic_cast<TSaveKorvDialog*>(&d)) save->TypeChanged(2);
  };
  for (const bool yes : {false, true}) {
    askedBeforeSaving.clear();
    saveWithoutResults = yes;
    responder_.FileNames = {file};
    Run("acMentesNevvel");
    ASSERT_EQ(askedBeforeSaving.size(), 1u) << yes;
    EXPECT_EQ(askedBeforeSaving[0], ProgramText(kTextSaveTitle) + "|" + ProgramText(kTextResultsLeftBehind));
    Open(file);
    ASSERT_NE(Db().ResultSets(), nullptr);
    EXPECT_EQ(Db().ResultSets()->RezgesI->GetModeCount(1), yes ? 0 : 3) << yes;
  }
  responder_.OnDialog = nullptr;
}
