// An engineer loads two beams on the loads page of the real main window: a
// point load at mid-span of both through the bar point load button, then a
// temperature gradient on the first beam through the bar thermal load
// button. Undo and redo walk the steps, and the model saved and reopened
// holds the same loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/frmRudHomTeh.h"
#include "loads/edit/frmRudKoncTeh.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/main/tests/TwoBeamLoadUse.h"

namespace {

class BarPointThermalUseCase : public TwoBeamLoadUse {
 protected:
  BarPointThermalUseCase() : TwoBeamLoadUse("HEA 200", 0.00538) {}
  std::string SettingsFileName() const override { return "User_barpoint.ini"; }
};

}  // namespace

TEST_F(BarPointThermalUseCase, PointLoadsAndAGradientUndoRedoSaveAndReopen) {
  SelectLines({1, 2});
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmRudKoncTeh&>(f);
      EXPECT_EQ(d.Mode(), 0);
      EXPECT_TRUE(d.rbArany->Checked());
      d.lm_F[2]->SetValueExt(-20);
      d.UpdateOKButton();
      d.btnOK->Click();
      return mrOk;
    };
    Run("acRKTeher");
  }
  ASSERT_EQ(Db().Loads().Count(), 2);
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
  SelectLines({1});
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmRudHomTeh&>(f);
      EXPECT_EQ(d.Mode(), 0);
      d.lm_Tf->SetValueExt(30);
      d.lm_Ta->SetValueExt(-10);
      d.UpdateOKButton();
      d.btnOK->Click();
      return mrOk;
    };
    Run("acRudHom");
  }
  ASSERT_EQ(Db().Loads().Count(), 3);
  TTeherRec thermal{};
  Db().Loads().GetLoad(3, thermal);
  EXPECT_EQ(thermal.Kind, 5);
  EXPECT_EQ(LoadSingle(thermal, 13), 30.0f);
  EXPECT_EQ(LoadSingle(thermal, 17), -10.0f);
  const std::string loaded = fixture::Bytes(Db().Loads());

  Run("acUndo");
  EXPECT_EQ(Db().Loads().Count(), 2);
  Run("acUndo");
  EXPECT_EQ(Db().Loads().Count(), 0);
  Run("acRedo");
  Run("acRedo");
  EXPECT_EQ(fixture::Bytes(Db().Loads()), loaded);

  TTestResponder r;
  const std::string file = folder_.File("PointThermal.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(Db().Lines().Count(), 2);
  EXPECT_EQ(fixture::Bytes(Db().Loads()), loaded)
      << "the same loads after the reopen " << (ShownWindowBoxes().empty() ? "" : ShownWindowBoxes()[0]);
}
