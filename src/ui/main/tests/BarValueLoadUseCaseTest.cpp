// An engineer loads a supported plane frame on the loads page of the real
// main window: the tie under the pitched roof is tensioned with 50 kN
// through the tensioning button, and the diagonal truss is shortened by
// 5 mm through the length-change button. Ctrl+Z and Shift+Ctrl+Z (the
// program's redo) walk the steps,
// and the model saved and reopened holds the same loads.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "loads/edit/frmRudFeszTeh.h"
#include "loads/edit/frmRudHosszvTeh.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/TiedFrameUse.h"
#include "ui/main/tests/TypedValue.h"

namespace {

class BarValueLoadUseCase : public TiedFrameUse {
 protected:
  std::string SettingsFileName() const override { return "User_barvalueuse.ini"; }
  // A value typed into the field and OK pressed, as the user does.
  static int TypeAndOk(TBarValueLoadDialog& d, const std::string& text) {
    EXPECT_EQ(d.Mode(), 0);
    TypeInto(d.Combo, text);
    EXPECT_TRUE(d.btnOK->Enabled()) << text;
    d.btnOK->Click();
    return mrOk;
  }
};

}  // namespace

TEST_F(BarValueLoadUseCase, ATensionedTieAndAShortenedDiagonalUndoRedoSaveAndReopen) {
  SelectLines({kTie});
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = dynamic_cast<TfrmRudFeszTeh&>(f);
      return TypeAndOk(d, "50");
    };
    Run("acFeszit");
  }
  SelectLines({kDiagonal});
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = dynamic_cast<TfrmRudHosszvTeh&>(f);
      return TypeAndOk(d, "-5");
    };
    Run("acHosszValt");
  }
  ASSERT_EQ(Db().Loads().Count(), 2);
  const TTeherRec tie = Load(1), diagonal = Load(2);
  EXPECT_EQ(tie.Entity, kTie);
  EXPECT_EQ(tie.Kind, 11);
  EXPECT_FLOAT_EQ(LoadSingle(tie, 9), float(GetQuantityObject(18)->DisplayToBase(50)));
  EXPECT_EQ(diagonal.Entity, kDiagonal);
  EXPECT_EQ(diagonal.Kind, 12);
  EXPECT_FLOAT_EQ(LoadSingle(diagonal, 9), float(GetQuantityObject(28)->DisplayToBase(-5)));
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
  const std::string loaded = fixture::Bytes(Db().Loads());

  Application->ProcessMessages();
  window_->UpdateAllActions();
  SendKey(window_, 'Z', ssCtrl);
  EXPECT_EQ(Db().Loads().Count(), 1) << "Ctrl+Z takes the length change back";
  window_->UpdateAllActions();
  SendKey(window_, 'Z', ssCtrl);
  EXPECT_EQ(Db().Loads().Count(), 0);
  window_->UpdateAllActions();
  SendKey(window_, 'Z', ssCtrl | ssShift);
  window_->UpdateAllActions();
  SendKey(window_, 'Z', ssCtrl | ssShift);
  EXPECT_EQ(fixture::Bytes(Db().Loads()), loaded);

  TTestResponder r;
  const std::string file = folder_.File("TiedFrame.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(Db().Lines().Count(), 6);
  EXPECT_EQ(fixture::Bytes(Db().Loads()), loaded)
      << "the same loads after the reopen " << (ShownWindowBoxes().empty() ? "" : ShownWindowBoxes()[0]);
}
