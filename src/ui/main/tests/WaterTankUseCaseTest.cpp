// An engineer loads the wall of a water tank on the loads page of the real
// main window: the wall's shells take the water's pressure, 0 at the top
// and 50 at the bottom, through the fluid load button; a temperature
// gradient through the surface thermal load button; then the whole model,
// wall and the beam on top, its self-weight. Ctrl+Z and Shift+Ctrl+Z walk
// the steps, and the model saved and reopened holds the same loads.
#include <gtest/gtest.h>

#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/FolyTeherLoads.h"
#include "loads/edit/frmFelHomTeh.h"
#include "loads/edit/frmFolyTeher.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyRec.h"
#include "ui/controls/LabelMertek.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

class WaterTankUseCase : public ProgramUnitsWindow {
 protected:
  static constexpr int32_t kLoadsPage = 2;

  void SetUp() override {
    ProgramUnitsWindow::SetUp();
    ShowPage(kLoadsPage);
    // The wall: 2 x 2 shells, 4 m wide and 4 m high in the x-z plane, a
    // beam along its top.
    TKorvDataBase& db = Db();
    TMaterialRec concrete{};
    concrete.Name.Set("C30/37");
    concrete.Density = 2500;
    const int32_t material = int32_t(db.Materials().AddMaterial(concrete));
    TSzelvenyRec section{};
    section.Name.Set("Rectangle 300x500");
    section.A = 0.15;
    const int32_t sectionIndex = int32_t(db.Sections().Count() + 1);
    db.Sections().PutSection(sectionIndex, section);
    int32_t node[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        node[i][j] = int32_t(db.Nodes().AddNode(TVector3{2.0 * i, 0, 2.0 * j}, 0, true, 0));
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        const int32_t a = node[i][j], b = node[i + 1][j], c = node[i + 1][j + 1], d = node[i][j + 1];
        const int32_t ab = int32_t(fixture::AddLine(db, a, b, lkElementEdge));
        const int32_t bc = int32_t(fixture::AddLine(db, b, c, lkElementEdge));
        const int32_t cd = int32_t(fixture::AddLine(db, c, d, lkElementEdge));
        const int32_t da = int32_t(fixture::AddLine(db, d, a, lkElementEdge));
        shells_.push_back(fixture::AddSurface(db, {a, b, c, d}, {ab, bc, cd, da}, ekShell, material, 0.3f));
      }
    beam_ = fixture::AddLine(db, node[0][2], node[2][2], lkBeam, material);
    TLineAttrRec attr = db.Lines().Attr(beam_);
    attr.Section = sectionIndex;
    db.Lines().PutAttr(beam_, attr);
    db.Changed({ckModified});
  }
  void TearDown() override {
    ProgramUnitsWindow::TearDown();
  }
  void SelectShells() {
    for (const int64_t s : shells_) Db().Surfaces().SetFlag(s, kFlagsSelected, true);
  }
  // A key of the main window, as the user presses it.
  void Press(WORD key, TShiftState shift) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    EXPECT_TRUE(window_->IsShortCut(key, shift)) << key;
  }
  float PressureAt(int64_t load) {
    TTeherRec r{};
    Db().Loads().GetLoad(load, r);
    return LoadSingle(r, kSurfLoadZ);
  }

  std::vector<int64_t> shells_;
  int64_t beam_ = 0;
};

}  // namespace

TEST_F(WaterTankUseCase, WaterPressureAGradientAndSelfWeightUndoRedoSaveAndReopen) {
  SelectShells();
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmFolyTeher&>(f);
      EXPECT_EQ(d.GetDirection(), 3);
      EXPECT_DOUBLE_EQ(d.lm_z1->GetValueExt(), 4) << "the top of the wall";
      EXPECT_DOUBLE_EQ(d.lm_z2->GetValueExt(), 0);
      d.lm_pz1->SetValueExt(0);
      d.lm_pz2->SetValueExt(50);
      d.UpdateOKButton();
      d.btnOK->Click();
      return mrOk;
    };
    Run("acFolyTeher");
  }
  ASSERT_EQ(Db().Loads().Count(), 4);
  // The lower shells' centres lie at z = 1, the upper ones' at z = 3.
  EXPECT_FLOAT_EQ(PressureAt(1), 37.5f);
  EXPECT_FLOAT_EQ(PressureAt(2), 37.5f);
  EXPECT_FLOAT_EQ(PressureAt(3), 12.5f);
  EXPECT_FLOAT_EQ(PressureAt(4), 12.5f);
  EXPECT_EQ(Db().Surfaces().SelectedCount(), 0);

  SelectShells();
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmFelHomTeh&>(f);
      EXPECT_EQ(d.Mode(), 0);
      d.lm_Tf->SetValueExt(15);
      d.lm_Ta->SetValueExt(-5);
      d.UpdateOKButton();
      d.btnOK->Click();
      return mrOk;
    };
    Run("acFelHom");
  }
  ASSERT_EQ(Db().Loads().Count(), 8);

  Run("acSelectAll");
  Run("acOnsuly");
  ASSERT_EQ(Db().Loads().Count(), 13) << "the beam and the four shells";
  TTeherRec weight{};
  Db().Loads().GetLoad(9, weight);
  EXPECT_EQ(weight.Kind, 9);
  EXPECT_EQ(Val(weight.Entity), beam_);
  const std::string loaded = fixture::Bytes(Db().Loads());

  Press('Z', TShiftState(ssCtrl));
  EXPECT_EQ(Db().Loads().Count(), 8);
  Press('Z', TShiftState(ssCtrl));
  EXPECT_EQ(Db().Loads().Count(), 4);
  Press('Z', TShiftState(ssCtrl));
  EXPECT_EQ(Db().Loads().Count(), 0);
  for (int k = 0; k < 3; ++k) Press('Z', TShiftState(ssCtrl | ssShift));
  EXPECT_EQ(fixture::Bytes(Db().Loads()), loaded);

  TTestResponder r;
  const std::string file = folder_.File("WaterTank.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(Db().Surfaces().Count(), 4);
  EXPECT_EQ(fixture::Bytes(Db().Loads()), loaded)
      << "the same loads after the reopen " << (ShownWindowBoxes().empty() ? "" : ShownWindowBoxes()[0]);
}
