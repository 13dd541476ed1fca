// The main window with a cantilever open whose runs ask their real
// parameter dialogs; the dialogs are answered by the test, the calculation
// window closed with OK, and a node pick in the view done on request.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "foundation/settings/UnitPresets.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "sections/SzelvenyRec.h"
#include "foundation/settings/QuantityObjects.h"
#include "results/store/ElmozdulasObj.h"
#include "results/store/ResultSets.h"
#include "ui/main/RunDialogParts.h"
#include "ui/main/frMentes.h"
#include "ui/main/frRezges.h"
#include "ui/main/frStatikaII.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/CspFelveszTaszk.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

constexpr double kDialogBeamLength = 2, kDialogBeamE = 2.1e8, kDialogBeamI = 8e-6;
constexpr int kDialogBeamElements = 16;
constexpr int32_t kDialogTip = kDialogBeamElements + 1;

// A cantilever along x fixed at node 1: case 1 a unit moment about y at the
// tip, case 2 a tip load down, case 3 without loads; one combination of the
// first two. withCases false: no load case at all.
inline std::string SaveDialogBeam(const ScratchFolder& folder, const std::string& name, bool withCases = true) {
  TKorvDataBase db;
  db.Create();
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  for (int k = 0; k <= kDialogBeamElements; ++k)
    db.Nodes().AddNode({kDialogBeamLength * k / kDialogBeamElements, 0, 0}, 0, false, 0);
  db.Nodes().PutDofMask(1, kDofAll);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = kDialogBeamE;
  m.Poisson = 0.3;
  m.Density = 7850;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.It = 2e-5, s.Iy = kDialogBeamI, s.Iz = kDialogBeamI, s.Width = s.Height = 0.1;
  db.Sections().AddSection(s);
  for (int k = 1; k <= kDialogBeamElements; ++k) {
    const int64_t l = fixture::AddLine(db, k, k + 1, lkBeam, 1);
    TLineAttrRec a{};
    db.Lines().GetAttr(l, a);
    a.Section = 1;
    db.Lines().PutAttr(l, a);
  }
  if (withCases) {
    fixture::AddLoadCases(db, 3);
    TTeherRec moment = fixture::MakeLoad(1, kDialogTip, 1);
    SetLoadSingle(moment, 25, 1.0f);
    db.Loads().AddLoad(moment);
    TTeherRec down = fixture::MakeLoad(2, kDialogTip, 1);
    SetLoadSingle(down, 17, -1.0f);
    db.Loads().AddLoad(down);
    TTeherKombRec c{};
    c.Factors[0] = 1, c.Factors[1] = 1;
    db.Combinations().AddCombination(c, ctUser);
  } else {
    // The model's own first case becomes one no run takes.
    for (int64_t i = 1; i <= db.LoadCases().Count(); ++i) {
      TTeherEsetRec c{};
      db.LoadCases().GetLoadCase(i, c);
      c.Type = 1;
      db.LoadCases().SetLoadCase(i, c);
    }
  }
  const std::string file = folder.File(name);
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

// Types text into an edit and lets its check run, as a pause in typing does.
template <class E>
void TypeInto(E* edit, const std::string& text) {
  edit->SetText(text);
  edit->ReflectValue();
}

class RunDialogsWindow : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    InstallCalcWindow();
    InstallAnalysisParamsDialogs();
    ClickCalcOkWhenShown(clickOK_);
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    responder_.OnShowModal = [this](TForm& f) {
      if (dynamic_cast<TfrmMentes*>(&f)) return 6;
      ++shown_;
      return answer_ ? answer_(f) : int(mrCancel);
    };
    Open(SaveDialogBeam(folder_, "Beam.kvs"));
  }
  void TearDown() override {
    clickOK_.SetEnabled(false);
    pickTimer_.SetEnabled(false);
    ShownMainWindow::TearDown();
    AnalysisParamsDialog = nullptr;
    CreateCalcWindow = nullptr;
    AskYesNoProc = nullptr;
  }
  std::string SettingsFileName() const override { return "User_rundialogs.ini"; }
  void Open(const std::string& file) {
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }
  // Picks node in the view once the node pick waits for a click.
  void PickWhenAsked(int32_t node) {
    pickTimer_.SetInterval(20);
    pickTimer_.OnTimer = [this, node](TObject*) {
      auto* pick = dynamic_cast<TCspFelveszTaszk*>(TaskManager->CurrentTask);
      if (!pick) return;
      pickTimer_.SetEnabled(false);
      picksSeen_.push_back(pick->Identifier()->Kinds == TAzonKindSet::Of({0}));
      // The click lands where the view shows the node.
      ASSERT_TRUE(pick->Identifier()->ViewInfo->HasView());
      ASSERT_TRUE(pick->Identifier()->AddHit(0, node, true, false, 0));
      TaskManager->Click(window_->Desktop->ActiveView());
    };
    pickTimer_.SetEnabled(true);
  }
  // The vibration dialog: first order, the masses only, modes modes, OK.
  static std::function<int(TForm&)> AnswerFirstOrderVibration(int32_t modes) {
    return [modes](TForm& f) {
      auto* d = dynamic_cast<TfrmRezges*>(&f);
      EXPECT_NE(d, nullptr);
      if (!d) return int(mrCancel);
      d->rbElsorendu->SetChecked(true);
      d->rbCsakTomeg->SetChecked(true);
      d->edFrekvDb->SetValueInt(modes);
      return int(mrOk);
    };
  }
  // The nonlinear dialog: case 1, geometrically nonlinear, its tip picked in
  // the view on the first showing and turned about y by theta in ten
  // increments on the second, every increment kept; showing counts them.
  std::function<int(TForm&)> AnswerTipRotation(double theta, int32_t& showing) {
    return [this, theta, &showing](TForm& f) {
      auto* d = dynamic_cast<TfrmStatikaII*>(&f);
      EXPECT_NE(d, nullptr);
      if (!d) return int(mrCancel);
      if (++showing == 1) {
        d->cbEset->SetItemIndex(0);
        d->cbEsetChange(d->cbEset);
        d->rbVezElmozd->SetChecked(true);
        d->cbIrany->SetItemIndex(4);
        d->cbIranyChange(d->cbIrany);
        PickWhenAsked(kDialogTip);
        d->btnCsomopont->Click();
        return int(mrNone);
      }
      EXPECT_EQ(d->edCsp->ValueInt(), kDialogTip);
      const TMertekObj* rotation = GetQuantityObject(29);
      d->edErtek->SetValueExt(rotation ? rotation->BaseToDisplay(theta) : theta);
      d->edNovekmeny->SetValueInt(10);
      d->edIterPerNov->SetValueInt(40);
      d->edAktIter->SetValueInt(1);
      d->cbUtolso->SetChecked(false);
      EXPECT_TRUE(d->cbGeomNemlin->Checked()) << "bars without nonlinear elements run geometrically nonlinear";
      return int(mrOk);
    };
  }
  // The tip's displacement in the last increment of the one nonlinear entry.
  std::array<float, 6> TipOfLastIncrement() const {
    const TStatikaIIEredmObj& set = *Db().ResultSets()->StatikaII;
    EXPECT_EQ(set.EntryCount(), 1);
    const int32_t last = set.GetResultNumber(1, set.GetResultCount(1));
    TElmozdulasRec u{};
    EXPECT_TRUE(set.Displacements[deNodes]->GetDisplacement(last, kDialogTip, u));
    return std::array<float, 6>{u.v[0], u.v[1], u.v[2], u.v[3], u.v[4], u.v[5]};
  }
  int64_t StoredSets() const { return Db().AnalysisParams().Count(); }
  std::vector<std::string> Boxes() const { return ShownWindowBoxes(); }

  TTestResponder responder_;
  TTimer clickOK_{nullptr};
  TTimer pickTimer_{nullptr};
  std::function<int(TForm&)> answer_;
  int32_t shown_ = 0;
  std::vector<bool> picksSeen_;  // each pick offered nodes only
};
