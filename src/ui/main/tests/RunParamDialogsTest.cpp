// The parameter dialogs of the nonlinear, vibration and buckling runs over
// the main window: what each stores on OK and what Cancel leaves, the
// nonlinear dialog's check of the update interval, the node picked in a view
// between two showings, the vibration dialog's limits and the list it jumps
// back, the sets stored earlier filling a dialog again, and the refusals
// that open no dialog. The last test is an engineer's session: vibration,
// then a rotation-controlled nonlinear run on a picked node, saved and
// reopened with both results there.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/RunParamRecords.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "results/store/ElmozdulasObj.h"
#include "results/store/ResultSets.h"
#include "sections/SzelvenyRec.h"
#include "ui/main/RunDialogParts.h"
#include "ui/main/frMentes.h"
#include "ui/main/frRezges.h"
#include "ui/main/frStabilitas.h"
#include "ui/main/frStatikaII.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/RunDialogsWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/CspFelveszTaszk.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

class RunParamDialogs : public RunDialogsWindow {};

bool Contains(const std::vector<std::string>& boxes, const std::string& part) {
  for (const std::string& b : boxes)
    if (b.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(RunParamDialogs, TheNonlinearDialogRefusesABadUpdateIntervalOnOkOnlyAndCancelStoresNothing) {
  struct Row {
    const char* name;
    // Each showing: update interval, iterations, the button.
    std::vector<std::array<int32_t, 3>> showings;
    bool confirmed;
    const char* box;  // part of the one message, "" for none
    int32_t storedInterval;
  };
  const Row rows[] = {
      {"6 of 10 refused, then 5 taken", {{6, 10, mrOk}, {5, 10, mrOk}}, true, "6 > 10 / 2", 5},
      {"0 refused with its message", {{0, 10, mrOk}, {1, 10, mrOk}}, true, "0 < 1", 1},
      {"one iteration leaves no interval", {{1, 1, mrOk}, {1, 2, mrOk}}, true, "1 > 1 / 2", 1},
      {"Cancel closes with 0", {{0, 10, mrCancel}}, false, "", 0},
      {"Cancel closes with 6 of 10", {{6, 10, mrCancel}}, false, "", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ShownWindowBoxes().clear();
    size_t showing = 0;
    answer_ = [&](TForm& f) {
      auto* d = dynamic_cast<TfrmStatikaII*>(&f);
      EXPECT_NE(d, nullptr);
      if (!d || showing >= r.showings.size()) return int(mrCancel);
      const auto& s = r.showings[showing++];
      d->edAktIter->SetValueInt(s[0]);
      d->edIterPerNov->SetValueInt(s[1]);
      return s[2];
    };
    const int64_t before = StoredSets();
    TSzamParamRec params{};
    params.Type = atNonlinearStatic;
    EXPECT_EQ(EditNonlinearStaticParams(Db(), params), r.confirmed);
    EXPECT_EQ(showing, r.showings.size()) << "the dialog closed early or late";
    if (*r.box) {
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_TRUE(Contains(Boxes(), r.box)) << Boxes()[0];
    } else {
      EXPECT_TRUE(Boxes().empty());
    }
    if (r.confirmed) {
      EXPECT_EQ(ParamField<int32_t>(params, 30), r.storedInterval);
      const int64_t i = Db().AnalysisParams().FindParams(atNonlinearStatic, params.CaseId);
      ASSERT_GT(i, 0);
      TSzamParamRec stored{};
      Db().AnalysisParams().GetParams(i, stored);
      EXPECT_EQ(ParamField<int32_t>(stored, 30), r.storedInterval);
    } else {
      EXPECT_EQ(StoredSets(), before) << "Cancel stores nothing";
    }
  }
}

TEST_F(RunParamDialogs, ADisplacementControlOnANodeTheModelLacksStaysOpenOnOk) {
  int32_t showing = 0;
  answer_ = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmStatikaII*>(&f);
    EXPECT_NE(d, nullptr);
    if (!d) return int(mrCancel);
    d->rbVezElmozd->SetChecked(true);
    d->edCsp->SetValueInt(++showing == 1 ? kDialogTip + 1 : 3);
    return int(mrOk);
  };
  TSzamParamRec params{};
  params.Type = atNonlinearStatic;
  ASSERT_TRUE(EditNonlinearStaticParams(Db(), params));
  EXPECT_EQ(showing, 2);
  EXPECT_EQ(Boxes(), std::vector<std::string>{ProgramText(470) + "|" + ProgramText(1263)});
  EXPECT_EQ(ParamField<int32_t>(params, 6), 3);
}

TEST_F(RunParamDialogs, APickedNodeComesBackIntoTheDialogAndAStoredNodeBeyondTheModelShowsTheLast) {
  // A set of case 1 stored with a node the model no longer has.
  TNonlinearValues v;
  v.CaseId = 1;
  v.DisplacementControl = true;
  v.Node = 99;
  v.Direction = 5;
  v.Value = 0.5;
  TSzamParamRec stored{};
  FillNonlinearRecord(v, false, stored);
  Db().AnalysisParams().StoreParams(stored);

  std::vector<int32_t> nodesShown;
  answer_ = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmStatikaII*>(&f);
    EXPECT_NE(d, nullptr);
    if (!d) return int(mrCancel);
    nodesShown.push_back(d->edCsp->ValueInt());
    if (nodesShown.size() == 1) {
      EXPECT_TRUE(d->rbVezElmozd->Checked());
      EXPECT_TRUE(d->btnCsomopont->Enabled());
      PickWhenAsked(12);
      d->btnCsomopont->Click();
      return int(mrNone);
    }
    return int(mrOk);
  };
  TSzamParamRec params{};
  params.Type = atNonlinearStatic;
  ASSERT_TRUE(EditNonlinearStaticParams(Db(), params));
  EXPECT_EQ(nodesShown, (std::vector<int32_t>{kDialogTip, 12}));
  EXPECT_EQ(picksSeen_, std::vector<bool>{true});
  EXPECT_EQ(ParamField<int32_t>(params, 6), 12);
  EXPECT_EQ(ParamField<int32_t>(params, 10), 5);
  EXPECT_EQ(TaskManager->Locked, false) << "the pick gave the task stack back";
}

TEST_F(RunParamDialogs, TheVibrationDialogKeepsItsLimitsJumpsItsListAndRecallsPerOrderAndCase) {
  // Sets stored for case 1 under each order.
  for (const auto& [order, modes] : {std::pair{uint8_t(atVibration1), 4}, std::pair{uint8_t(atVibration2), 9}}) {
    TVibrationChoice c;
    c.SecondOrder = order == atVibration2;
    c.FirstEntry = false;
    c.LoadsToMasses = true;
    c.Modes = modes;
    TSzamParamRec r{};
    FillVibrationRecord(c, 1, r);
    Db().AnalysisParams().StoreParams(r);
  }
  answer_ = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRezges*>(&f);
    EXPECT_NE(d, nullptr);
    if (!d) return int(mrCancel);
    // The list: masses only, cases 1 and 2 (3 holds no load), the combination.
    EXPECT_EQ(d->Cases(), (std::vector<int32_t>{0, 1, 2, 4}));
    // 0 modes go back to 1, 101 to 100.
    TypeInto(d->edFrekvDb, "0");
    EXPECT_EQ(d->edFrekvDb->ValueInt(), 1);
    TypeInto(d->edFrekvDb, "101");
    EXPECT_EQ(d->edFrekvDb->ValueInt(), 100);
    TypeInto(d->edIter, "0");
    EXPECT_EQ(d->edIter->ValueInt(), 1);
    TypeInto(d->edSajatvektorKonv, "0.5");
    EXPECT_EQ(d->edSajatvektorKonv->ValueExt(), 0.01);
    // Case 1 under first order: its first-order set, loads to masses.
    d->cbEset->SetItemIndex(1);
    d->cbEsetChange(d->cbEset);
    EXPECT_EQ(d->edFrekvDb->ValueInt(), 4);
    EXPECT_TRUE(d->rbTeherTomeg->Checked());
    // Under second order the same case gives the other set.
    d->rbMasodrendu->SetChecked(true);
    d->cbEsetChange(d->cbEset);
    EXPECT_EQ(d->edFrekvDb->ValueInt(), 9);
    // Masses only under first order jumps the list back to its first entry.
    d->rbElsorendu->SetChecked(true);
    EXPECT_TRUE(d->rbTeherTomeg->Checked());
    d->rbCsakTomeg->SetChecked(true);
    EXPECT_EQ(d->cbEset->ItemIndex(), 0);
    // The model has no masses: the elements' own masses count, the
    // concentrated-mass options stay off.
    EXPECT_TRUE(d->cbElemTomegek->Checked());
    EXPECT_FALSE(d->cbKoncTom1->Enabled() || d->cbKoncTom1->Checked());
    EXPECT_FALSE(d->rbTeherTomeg->Enabled());
    TypeInto(d->edFrekvDb, "6");
    return int(mrOk);
  };
  TSzamParamRec params{};
  params.Type = atVibration1;
  ASSERT_TRUE(RunVibrationDialog(Db(), params));
  EXPECT_EQ(params.Type, atVibration1);
  EXPECT_EQ(int32_t(params.CaseId), 0);
  EXPECT_EQ(ParamField<int32_t>(params, 9), 6);
  EXPECT_EQ(ParamField<uint8_t>(params, 37), 1);
  EXPECT_GT(Db().AnalysisParams().FindParams(atVibration1, 0), 0);
  // Cancel stores nothing.
  const int64_t before = StoredSets();
  answer_ = [](TForm&) { return int(mrCancel); };
  EXPECT_FALSE(RunVibrationDialog(Db(), params));
  EXPECT_EQ(StoredSets(), before);
}

TEST_F(RunParamDialogs, TheBucklingDialogRecallsItsCaseAndALaterRunReplacesTheSet) {
  for (const int32_t modes : {3, 5}) {
    answer_ = [&](TForm& f) {
      auto* d = dynamic_cast<TfrmStabilitas*>(&f);
      EXPECT_NE(d, nullptr);
      if (!d) return int(mrCancel);
      EXPECT_EQ(d->Cases(), (std::vector<int32_t>{1, 2, 4}));
      d->cbEset->SetItemIndex(1);
      d->cbEsetChange(d->cbEset);
      // The second time the first run's set is shown again.
      EXPECT_EQ(d->edFrekvDb->ValueInt(), modes == 3 ? 6 : 3);
      d->edFrekvDb->SetValueInt(modes);
      return int(mrOk);
    };
    TSzamParamRec params{};
    params.Type = atBuckling;
    ASSERT_TRUE(RunBucklingDialog(Db(), params));
    EXPECT_EQ(int32_t(params.CaseId), 2);
    EXPECT_EQ(ParamField<int32_t>(params, 9), modes);
  }
  int32_t sets = 0;
  for (int64_t i = 1; i <= StoredSets(); ++i) {
    TSzamParamRec r{};
    Db().AnalysisParams().GetParams(i, r);
    sets += r.Type == atBuckling;
  }
  EXPECT_EQ(sets, 1);
}

TEST_F(RunParamDialogs, WithoutACaseTheBucklingAndNonlinearRunsOpenNoDialog) {
  Open(SaveDialogBeam(folder_, "NoCases.kvs", false));
  shown_ = 0;
  ShownWindowBoxes().clear();
  window_->UpdateAllActions();
  for (const char* action : {"acStabilitas", "acStatikaII"}) {
    TAction* a = window_->Action(action);
    ASSERT_TRUE(a->Enabled()) << action;
    a->Execute();
  }
  EXPECT_EQ(shown_, 0);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextNoBucklingCase));
  EXPECT_EQ(Boxes()[1], ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextNoNonlinearCase));
  EXPECT_EQ(window_->ActivePageIndex(), 0) << "no run started";
}

TEST_F(RunParamDialogs, AnEngineerRunsVibrationAndANonlinearRunOnAPickedNodeSavesAndReopens) {
  // Vibration, first order, six modes.
  answer_ = AnswerFirstOrderVibration(6);
  window_->UpdateAllActions();
  window_->Action("acRezgesI")->Execute();
  ASSERT_NE(Db().ResultSets(), nullptr);
  ASSERT_EQ(Db().ResultSets()->RezgesI->EntryCount(), 1);
  EXPECT_EQ(Db().ResultSets()->RezgesI->GetModeCount(1), 6);

  // Nonlinear: the tip picked in the view, turned by a quarter circle.
  const double theta = std::numbers::pi / 2;
  int32_t showing = 0;
  answer_ = AnswerTipRotation(theta, showing);
  window_->UpdateAllActions();
  window_->Action("acStatikaII")->Execute();
  EXPECT_EQ(showing, 2);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});

  const double R = kDialogBeamLength / theta;
  std::array<float, 6> tip = TipOfLastIncrement();
  EXPECT_NEAR(kDialogBeamLength + tip[0], R, 5e-3 * R);
  EXPECT_NEAR(std::fabs(tip[2]), R, 5e-3 * R);

  // Saved and reopened, both results are there.
  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  const std::string file = Db().GetFileName();
  Open(file);
  ASSERT_NE(Db().ResultSets(), nullptr);
  EXPECT_EQ(Db().ResultSets()->RezgesI->GetModeCount(1), 6);
  tip = TipOfLastIncrement();
  EXPECT_NEAR(std::fabs(tip[2]), R, 5e-3 * R);
  EXPECT_GT(Db().AnalysisParams().FindParams(atNonlinearStatic, 1), 0);
  EXPECT_GT(Db().AnalysisParams().FindParams(atVibration1, 0), 0);
}
