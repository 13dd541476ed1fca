// An engineer loads beams on the loads page of the real main window: two
// beams get a trapezoid by ratio 0.25-0.75 of -10 kN/m in global Z through
// the bar-load button; the second beam gets a uniform load besides; then,
// opened on the first beam, the pick button points at the second beam, Tab
// and Shift+Tab step through its two loads and Enter takes the trapezoid,
// and 2 kN/m is added. Undo and redo walk the step, and the model saved and
// reopened holds the same loads.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "edit/elements/ElemTaszk.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/frmRudMegTeh.h"
#include "loads/edit/TehFelveszTaszk.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/SpdTrig.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/main/tests/TwoBeamLoadUse.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/TaskObj.h"

namespace {

constexpr WORD kBarUseTab = 9;

class BarLoadUseCase : public TwoBeamLoadUse {
 protected:
  BarLoadUseCase() : TwoBeamLoadUse("IPE 200", 0.00285) {}
  void TearDown() override {
    TElemTaszk::PickPump() = nullptr;
    TwoBeamLoadUse::TearDown();
  }
  std::string SettingsFileName() const override { return "User_barload.ini"; }
  // A value typed into an intensity field and left, as the user does.
  static void TypeIntensity(TfrmRudMegTeh& d, int k, const std::string& text) {
    TTmrCombo* c = d.co_P[size_t(k)];
    c->SetText(text);
    c->Modified = true;
    if (c->OnExit) c->OnExit(c);
  }
  float Pz(int64_t load) {
    TTeherRec r;
    Db().Loads().GetLoad(load, r);
    return LoadSingle(r, 17);
  }
  static double KiloNewtonPerMetre(double x) { return GetQuantityObject(20)->DisplayToBase(x); }
};

}  // namespace

TEST_F(BarLoadUseCase, TrapezoidsPickWithTabAddUndoRedoSaveAndReopen) {
  // Line loads typed in kN/m (force unit 3 over length unit 4 of 7).
  TMertekObj* lineLoad = GetQuantityObject(20);
  const int32_t shownUnit = lineLoad->DisplayUnit;
  lineLoad->DisplayUnit = (3 - 1) * 7 + 4;
  struct TRestoreUnit {
    TMertekObj* q;
    int32_t unit;
    ~TRestoreUnit() { q->DisplayUnit = unit; }
  } restore{lineLoad, shownUnit};

  // Two beams, a trapezoid by ratio of -10 kN/m in global Z.
  SelectLines({1, 2});
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmRudMegTeh&>(f);
      EXPECT_EQ(d.Mode(), 0);
      d.btnTrapez->Click();
      EXPECT_TRUE(d.rbArany->Checked());
      EXPECT_TRUE(d.rb1->Checked());
      TypeIntensity(d, 2, "-10");
      d.btnOK->Click();
      return mrOk;
    };
    Run("acRMTeher");
  }
  ASSERT_EQ(Db().Loads().Count(), 2) << (ShownWindowBoxes().empty() ? "" : ShownWindowBoxes()[0]);
  for (int64_t load : {1, 2}) {
    TTeherRec r;
    Db().Loads().GetLoad(load, r);
    EXPECT_EQ(LoadSingle(r, 58), -0.25f);
    EXPECT_EQ(LoadSingle(r, 62), -0.75f);
    EXPECT_FLOAT_EQ(LoadSingle(r, 17), float(KiloNewtonPerMetre(-10)));
    EXPECT_FLOAT_EQ(LoadSingle(r, 41), float(KiloNewtonPerMetre(-10)));
  }
  EXPECT_EQ(Db().Lines().SelectedCount(), 0) << "the tool leaves nothing selected";

  // The second beam gets a uniform load besides.
  SelectLines({2});
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmRudMegTeh&>(f);
      EXPECT_EQ(d.Mode(), 1) << "the beam carries a load";
      d.rbDef->SetChecked(true);
      TypeIntensity(d, 2, "-1");
      d.btnOK->Click();
      return mrOk;
    };
    Run("acRMTeher");
  }
  ASSERT_EQ(Db().Loads().Count(), 3);

  // Opened on the first beam: pick the second beam's trapezoid and add 2 kN/m.
  std::deque<std::function<void(TLoadChoosingPick&)>> script = {
      [](TLoadChoosingPick& p) {
        TAzonositasRec hit;
        hit.Clear();
        hit.Kind = hit.FoundKind = 3;
        hit.Index = 2;
        p.Identifier()->Clear();
        p.Identifier()->Append(&hit);
        p.Execute();
        EXPECT_TRUE(p.Choosing);
      },
      [](TLoadChoosingPick&) {
        WORD key = kBarUseTab;
        TaskManager->KeyDown(nullptr, key, TShiftState(0));
      },
      [](TLoadChoosingPick& p) {
        EXPECT_EQ(p.Candidates.at(size_t(p.Current)), 3);
        WORD key = kBarUseTab;
        TaskManager->KeyDown(nullptr, key, TShiftState(ssShift));
      },
      [](TLoadChoosingPick& p) {
        EXPECT_EQ(p.Candidates.at(size_t(p.Current)), 2);
        p.Identifier()->Clear();
        p.Execute();  // Enter
      }};
  TElemTaszk::PickPump() = [&script] {
    if (script.empty()) return false;
    auto* pick = dynamic_cast<TLoadChoosingPick*>(TaskManager->CurrentTask);
    EXPECT_NE(pick, nullptr);
    if (!pick) return false;
    auto step = script.front();
    script.pop_front();
    step(*pick);
    return true;
  };
  SelectLines({1});
  {
    TTestResponder r;
    int showings = 0;
    r.OnShowModal = [&showings](TForm& f) {
      auto& d = static_cast<TfrmRudMegTeh&>(f);
      if (++showings == 1) {
        EXPECT_EQ(d.Mode(), 1);
        d.btnFelvesz->Click();
        return mrRetry;
      }
      EXPECT_EQ(d.GetShape(), bsTrapezoid) << "the picked trapezoid";
      EXPECT_FLOAT_EQ(float(d.lm_P[2]->GetValueExt()), float(KiloNewtonPerMetre(-10)));
      d.rbAdd->SetChecked(true);
      TypeIntensity(d, 2, "2");
      TypeIntensity(d, 5, "2");
      d.btnOK->Click();
      return mrOk;
    };
    Run("acRMTeher");
    EXPECT_EQ(showings, 2);
  }
  EXPECT_TRUE(script.empty());
  ASSERT_EQ(Db().Loads().Count(), 3);
  EXPECT_FLOAT_EQ(Pz(1), float(KiloNewtonPerMetre(-8)));
  EXPECT_FLOAT_EQ(Pz(2), float(KiloNewtonPerMetre(-10)));
  const std::string added = fixture::Bytes(Db().Loads());

  Run("acUndo");
  EXPECT_FLOAT_EQ(Pz(1), float(KiloNewtonPerMetre(-10)));
  Run("acRedo");
  EXPECT_EQ(fixture::Bytes(Db().Loads()), added);

  TTestResponder r;
  const std::string file = folder_.File("Beams.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(Db().Lines().GetKind(1), lkBeam);
  EXPECT_EQ(fixture::Bytes(Db().Loads()), added) << "the same loads after the reopen";
}
