// An engineer loads a supported plane frame on the loads page of the real
// main window, tool after tool: a horizontal force on the left eaves and a
// force along a point reference on the ridge, point loads at mid-span of both
// rafters, a temperature gradient on the left rafter, the tie tensioned,
// masses of 1 and then 2 more on both eaves, a 10 mm settlement of the right
// support, and in an influence-line case a unit relative displacement at
// mid-span of the right rafter. Every OK is one step: Ctrl+Z walks all of
// them back to the unloaded frame and Shift+Ctrl+Z (the program's redo) walks
// them forward, the load and mass tables byte for byte at each step; the
// model saved, a new one started and the file opened again holds the same
// loads and masses.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/edit/CspTeherLoads.h"
#include "loads/edit/RHatasabraTeherLoads.h"
#include "loads/edit/RKTeherLoads.h"
#include "loads/edit/frmCspTeher.h"
#include "loads/edit/frmHatasabra.h"
#include "loads/edit/frmRudFeszTeh.h"
#include "loads/edit/frmRudHomTeh.h"
#include "loads/edit/frmRudKoncTeh.h"
#include "loads/edit/frmTamaszMozgas.h"
#include "loads/edit/frmTomeg.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frmNew.h"
#include "ui/main/tests/TiedFrameUse.h"
#include "ui/main/tests/TypedValue.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

class FrameLoadsUseCase : public TiedFrameUse {
 protected:
  static constexpr int32_t kMillimetre = 1;

  std::string SettingsFileName() const override { return "User_frameloadsuse.ini"; }
  void SetUp() override {
    TiedFrameUse::SetUp();
    TKorvDataBase& db = Db();
    // A point 6 m above the ridge.
    TReferenceRec point{};
    point.Kind = 0;
    point.P1 = TVector3P(3, 0, 10);
    db.References().AddReference(point);
    fixture::AddLoadCases(db, 1);
    TTeherEsetRec influence{};
    TDBTeherEsetObj::SetCaseName(influence, "IL ez");
    influence.Type = 1;
    influenceCase_ = int32_t(db.LoadCases().AddCase(influence));
    db.Changed({ckModified});
  }
  void SelectNodes(std::initializer_list<int64_t> nodes) {
    for (int64_t n : nodes) Db().Nodes().Flags().SetFlags(n, kFlagsSelected);
  }
  // The dialog of an action answered by `answer`, as the user fills it in.
  template <class Dialog, class Answer>
  void RunDialog(const char* action, Answer answer) {
    TTestResponder r;
    int shown = 0;
    r.OnShowModal = [&](TForm& f) {
      ++shown;
      auto* d = dynamic_cast<Dialog*>(&f);
      EXPECT_NE(d, nullptr) << action;
      if (!d) return mrCancel;
      answer(*d);
      d->btnOK->Click();
      return mrOk;
    };
    Run(action);
    EXPECT_EQ(shown, 1) << action;
  }
  // The two tables the tools write, as bytes.
  std::pair<std::string, std::string> Tables() const {
    return {fixture::Bytes(Db().Loads()), fixture::Bytes(Db().Masses())};
  }
  void Key(WORD key, TShiftState shift) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    SendKey(window_, key, shift);
  }

  int32_t influenceCase_ = 0;
};

}  // namespace

TEST_F(FrameLoadsUseCase, NodalBarThermalTensionMassSettlementAndInfluenceLoadsUndoRedoSaveNewAndOpen) {
  std::vector<std::pair<std::string, std::string>> steps{Tables()};
  const double kN = 1000;

  // 10 kN along global X on the left eaves.
  SelectNodes({kLeftEaves});
  RunDialog<TfrmCspTeher>("acCsTeher", [&](TfrmCspTeher& d) {
    EXPECT_EQ(d.Mode(), 0);
    EXPECT_TRUE(d.rb1->Checked());
    d.lm_F[0]->SetValueExt(10 * kN);
    d.UpdateOKButton();
  });
  steps.push_back(Tables());
  // 5 kN on the ridge towards the point above it.
  SelectNodes({kRidge});
  RunDialog<TfrmCspTeher>("acCsTeher", [&](TfrmCspTeher& d) {
    ASSERT_TRUE(d.rb2->Enabled());
    d.rb2->SetChecked(true);
    d.rb2->Click();
    EXPECT_EQ(d.coRefx->ItemIndex(), 0);
    d.lm_F[0]->SetValueExt(5 * kN);
    d.UpdateOKButton();
  });
  steps.push_back(Tables());
  // -20 kN in Z at half the length of both rafters.
  SelectLines({kLeftRafter, kRightRafter});
  RunDialog<TfrmRudKoncTeh>("acRKTeher", [&](TfrmRudKoncTeh& d) {
    EXPECT_EQ(d.Mode(), 0);
    d.rbArany->SetChecked(true);
    d.lm_ArH->SetValueExt(0.5);
    d.lm_F[2]->SetValueExt(-20 * kN);
    d.UpdateOKButton();
  });
  steps.push_back(Tables());
  // 30 degrees on the upper face of the left rafter, -10 on the lower.
  SelectLines({kLeftRafter});
  RunDialog<TfrmRudHomTeh>("acRudHom", [&](TfrmRudHomTeh& d) {
    EXPECT_EQ(d.Mode(), 0);
    d.lm_Tf->SetValueExt(30);
    d.lm_Ta->SetValueExt(-10);
    d.UpdateOKButton();
  });
  steps.push_back(Tables());
  // The tie tensioned with 50 kN.
  SelectLines({kTie});
  RunDialog<TfrmRudFeszTeh>("acFeszit", [&](TfrmRudFeszTeh& d) {
    EXPECT_EQ(d.Mode(), 0);
    TypeInto(d.Combo, "50");
  });
  steps.push_back(Tables());
  // 1 on both eaves, then 2 added to it.
  for (const char* mass : {"1", "2"}) {
    SelectNodes({kLeftEaves, kRightEaves});
    RunDialog<TfrmTomeg>("acCsTomeg", [&](TfrmTomeg& d) {
      if (std::string(mass) == "2") {
        EXPECT_EQ(d.Mode(), 1);
        d.rbDef->SetChecked(true);
        d.rbAdd->SetChecked(true);
      }
      EXPECT_TRUE(d.cbUa->Checked());
      TypeInto(d.co_m[0], mass);
    });
    steps.push_back(Tables());
  }
  // The right support settles by 10 mm.
  const TMertekObj* displacement = GetQuantityObject(28);
  const float settlement = float(-displacement->Convert(kMillimetre, displacement->BaseUnit, 10));
  Db().Supports().SetFlag(kRightSupport, kFlagsSelected, true);
  RunDialog<TfrmTamaszMozgas>("acTamMozg", [&](TfrmTamaszMozgas& d) {
    EXPECT_EQ(d.Mode(), 0);
    d.lm_e[2]->SetValueExt(settlement);
    d.UpdateOKButton();
  });
  steps.push_back(Tables());
  // In the influence-line case: a unit relative displacement e_Z at mid-span
  // of the right rafter.
  window_->Desktop->ActiveView()->SetResultCase(0, influenceCase_, true, 0, 1);
  SelectLines({kRightRafter});
  RunDialog<TfrmHatasabra>("acHatasAbra", [&](TfrmHatasabra& d) {
    d.rb[2]->SetChecked(true);
    d.lm[2]->SetValueExt(1);
    d.rbArany->SetChecked(true);
    d.lm_ArH1->SetValueExt(0.5);
    d.UpdateOKButton();
  });
  steps.push_back(Tables());

  // What the tools wrote: one record per node, bar and support, the first
  // seven in the ordinary case, the last in the influence-line case, and the
  // masses summed.
  ASSERT_EQ(Db().Loads().Count(), 8);
  const TTeherRec horizontal = Load(1), referenced = Load(2), thermal = Load(5), tension = Load(6),
                  settled = Load(7), unit = Load(8);
  EXPECT_EQ(horizontal.Entity, kLeftEaves);
  EXPECT_FLOAT_EQ(NodeLoadComponent(horizontal, 0), float(10 * kN));
  EXPECT_EQ(LoadInt(horizontal, kNodeLoadRef), 0);
  EXPECT_EQ(referenced.Entity, kRidge);
  EXPECT_EQ(LoadInt(referenced, kNodeLoadRef), 1);
  EXPECT_FLOAT_EQ(NodeLoadComponent(referenced, 0), float(5 * kN));
  for (const int64_t i : {3, 4}) {
    const TTeherRec point = Load(i);
    EXPECT_EQ(point.Kind, kPointLoadKind);
    EXPECT_EQ(point.Entity, i == 3 ? kLeftRafter : kRightRafter);
    EXPECT_FLOAT_EQ(LoadSingle(point, kPointLoadValues + 8), float(-20 * kN));
    EXPECT_FLOAT_EQ(LoadSingle(point, kPointLoadPosition), -0.5f) << "minus the ratio";
  }
  EXPECT_EQ(thermal.Kind, 5);
  EXPECT_EQ(thermal.Entity, kLeftRafter);
  EXPECT_EQ(LoadSingle(thermal, 13), 30.0f);
  EXPECT_EQ(LoadSingle(thermal, 17), -10.0f);
  EXPECT_EQ(tension.Kind, 11);
  EXPECT_EQ(tension.Entity, kTie);
  EXPECT_FLOAT_EQ(LoadSingle(tension, 9), float(GetQuantityObject(18)->DisplayToBase(50)));
  EXPECT_EQ(settled.Kind, 30);
  EXPECT_EQ(settled.Entity, kRightSupport);
  EXPECT_EQ(LoadSingle(settled, 17), settlement);
  for (int64_t i = 1; i <= 7; ++i) EXPECT_EQ(Load(i).Case, 1) << i;
  EXPECT_EQ(unit.Case, influenceCase_);
  EXPECT_EQ(unit.Kind, 20);
  EXPECT_EQ(unit.Entity, kRightRafter);
  EXPECT_EQ(LoadSingle(unit, kInfluenceFirst + 4 * 2), 1.0f);
  EXPECT_EQ(LoadSingle(unit, kInfluencePosition), -0.5f);
  EXPECT_EQ(Db().LoadCases().GetInfluenceComponent(influenceCase_), 3);
  ASSERT_EQ(Db().Masses().Count(), 2);
  const float three = float(GetQuantityObject(11)->DisplayToBase(3));
  for (int64_t i = 1; i <= 2; ++i) {
    TTomegRec m{};
    Db().Masses().GetMass(i, m);
    EXPECT_EQ(m.Node, i == 1 ? kLeftEaves : kRightEaves);
    EXPECT_FLOAT_EQ(Val(m.Mass[0]), three) << "1 + 2 on node " << m.Node;
  }

  // Ctrl+Z back to the unloaded frame, one step per OK, then no further.
  ASSERT_EQ(steps.size(), 10u);
  for (size_t k = steps.size() - 1; k > 0; --k) {
    Key('Z', ssCtrl);
    ASSERT_EQ(Tables(), steps[k - 1]) << "Ctrl+Z from step " << k;
  }
  window_->UpdateAllActions();
  EXPECT_FALSE(window_->Action("acUndo")->Enabled()) << "nothing left to undo";
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_EQ(Db().Masses().Count(), 0);
  // Shift+Ctrl+Z forward again to the loaded frame.
  for (size_t k = 1; k < steps.size(); ++k) {
    Key('Z', ssCtrl | ssShift);
    ASSERT_EQ(Tables(), steps[k]) << "Shift+Ctrl+Z to step " << k;
  }
  window_->UpdateAllActions();
  EXPECT_FALSE(window_->Action("acRedo")->Enabled()) << "nothing left to redo";
  EXPECT_EQ(Db().LoadCases().GetInfluenceComponent(influenceCase_), 3);

  // Save As, New, Open.
  const auto loaded = Tables();
  TTestResponder r;
  const std::string file = folder_.File("LoadedFrame.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  window_->UpdateAllActions();
  r.OnShowModal = [](TForm& f) { return dynamic_cast<TfrmUjModell*>(&f) ? mrOk : mrCancel; };
  window_->Action("acUj")->Execute();
  r.OnShowModal = nullptr;
  ASSERT_EQ(Db().Lines().Count(), 0) << "a new model";
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_EQ(Db().Masses().Count(), 0);
  r.FileNames = {file};
  window_->UpdateAllActions();
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(Db().Lines().Count(), 6) << (ShownWindowBoxes().empty() ? "" : ShownWindowBoxes()[0]);
  EXPECT_EQ(Tables(), loaded) << "every load and mass after the reopen";
  EXPECT_EQ(Db().LoadCases().GetInfluenceComponent(influenceCase_), 3);
}
