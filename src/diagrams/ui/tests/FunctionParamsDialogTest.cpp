// The parameters dialog of the nonlinear function diagram shown modally: a
// node button closes it asking for the pick of its axis; the showing after
// the pick puts the picked node and element on that axis; choosing the same
// result for both axes of a function says so once and keeps OK disabled;
// the load factor against the increment number needs no pick; Cancel gives
// back the functions checked at the showing; and its picture on an X
// display.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/tests/ModelRunTest.h"
#include "diagrams/NonlinearCurves.h"
#include "diagrams/ui/frmFvPar.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "sections/SzelvenyRec.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/ResultSets.h"
#include "ui/controls/StructCombo.h"

namespace {

std::vector<std::string>& FvParBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// A cantilever of two beams, nodes 1 to 3, pressed down at its tip and run
// nonlinear; the dialog over that case, the view showing the vertical
// displacement.
class FunctionParamsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenTextTables();
    CreateQuantityObjects();
    ApplyUnitSystem();
    FvParChoices = TFvParChoices{};
    FvParBoxes().clear();
    ShowErrorProc = [](const std::string& t) { FvParBoxes().push_back(t); };
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    db.Create();
    for (int k = 0; k < 3; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
    db.Nodes().PutDofMask(1, kDofAll);
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    m.Poisson = 0.3;
    m.Density = 7850;
    db.Materials().AddMaterial(m);
    TSzelvenyRec sec{};
    sec.Name.Set("bar");
    sec.A = 0.01, sec.It = 2e-5, sec.Iy = 8e-6, sec.Iz = 8e-6, sec.Width = sec.Height = 0.1;
    db.Sections().AddSection(sec);
    for (const auto& [a, b] : {std::pair{1, 2}, std::pair{2, 3}}) {
      const int64_t l = fixture::AddLine(db, a, b, lkBeam, 1);
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Section = 1;
      db.Lines().PutAttr(l, attr);
    }
    fixture::AddLoadCases(db, 1);
    TTeherRec down = fixture::MakeLoad(1, 3, 1);
    SetLoadSingle(down, 17, -1.0f);
    db.Loads().Append(&down);
    ASSERT_TRUE(db.Save(folder.File("beam.kvs"), false));
    ASSERT_TRUE(db.ReopenForWrite());
    {
      TCalcWindow run(db, OneIncrementNonlinearParams(1));
      const bool ok = run.Execute();
      db.ReopenCurrent();
      ASSERT_TRUE(ok);
    }
    FvParBoxes().clear();
    TFvParView view;
    view.Component = 3;
    dialog = NewForm<TfrmFvPar>(nullptr, db, view);
  }
  void TearDown() override {
    if (dialog) dialog->Free();
    ShowErrorProc = nullptr;
    AskYesNoProc = nullptr;
    FvParChoices = TFvParChoices{};
    FreeQuantityObjects();
    CloseTextTables();
  }
  // Shows the dialog modally, with answer working it.
  int Show(const std::function<int(TfrmFvPar&)>& answer) {
    responder.OnShowModal = [&](TForm& f) { return answer(static_cast<TfrmFvPar&>(f)); };
    return dialog->ShowModal();
  }
  static void Choose(TfrmFvPar& d, int32_t axis, int32_t component) {
    d.scKomp[size_t(axis)]->SetObjectIndex(component);
    d.ComponentCloseUp(axis);
  }
  // The diagram's curves built from these choices, as the window keeps them.
  void Remember(const std::array<TCurveAxisChoice, 4>& saved) {
    TCurveRequest q;
    q.Axes = saved;
    curves.Gather(db, db.ResultSets()->StatikaII->GetCaseEntry(1), q);
  }
  static TFunctionPickResult NodePick(int32_t node) {
    TFunctionPickResult p;
    p.Hit = EmptyHit();
    p.Hit.Kind = qoNode;
    p.Hit.Index = node;
    p.Node = node;
    return p;
  }

  TTestResponder responder;
  ScratchFolder folder;
  TKorvDataBase db;
  TNonlinearCurves curves;
  TfrmFvPar* dialog = nullptr;
};

}  // namespace

TEST_F(FunctionParamsDialog, ANodeButtonAsksForThePickAndTheNextShowingTakesIt) {
  FvParChoices.FunctionChoice = 1;
  Show([](TfrmFvPar& d) {
    // The view's component on every axis; x1 the load factor instead.
    EXPECT_EQ(d.State.Axes[1].Component, 3);
    Choose(d, 0, kCurveLoadFactor);
    EXPECT_FALSE(d.btnOK->Enabled()) << "y1 has no node yet";
    EXPECT_FALSE(d.btCsp[0]->Enabled());
    EXPECT_TRUE(d.btCsp[1]->Enabled());
    EXPECT_FALSE(d.btCsp[2]->Enabled()) << "function 2 is not checked";
    d.btCsp[1]->Click();
    return int(mrNone);
  });
  EXPECT_EQ(dialog->DialogState, TfrmFvPar::kStatePick);
  EXPECT_EQ(dialog->PickSlot, 'b');
  EXPECT_EQ(dialog->PickComponent, 3);

  TFunctionPickResult picked = NodePick(3);
  dialog->TakePick(picked, 'b');
  dialog->DialogState = TfrmFvPar::kStatePick;
  Show([](TfrmFvPar& d) {
    EXPECT_EQ(d.State.Axes[1].Node, 3);
    EXPECT_EQ(d.lbCsp[1]->Caption(), "Node 3");
    EXPECT_EQ(d.State.Axes[0].Component, kCurveLoadFactor);
    EXPECT_TRUE(d.btnOK->Enabled());
    d.btnOK->Click();
    return int(mrNone);
  });
  EXPECT_EQ(dialog->DialogState, TfrmFvPar::kStateOk);
  const TCurveRequest q = dialog->State.Request();
  EXPECT_TRUE(q.Function1Valid);
  EXPECT_FALSE(q.Function2Valid);
  EXPECT_EQ(+q.Axes[1].Hit.Index, 3);
  EXPECT_EQ(FvParBoxes(), std::vector<std::string>{});
}

TEST_F(FunctionParamsDialog, TheSameResultOnBothAxesIsToldOnceAndKeepsOkDisabled) {
  FvParChoices.FunctionChoice = 1;
  std::array<TCurveAxisChoice, 4> saved{};
  for (size_t k = 0; k < 2; ++k) saved[k] = {NodePick(2).Hit, 3, 2, ""};
  saved[2].Component = saved[3].Component = kCurveLoadFactor;
  Remember(saved);
  dialog->TakeChoices(curves);
  Show([](TfrmFvPar& d) {
    EXPECT_FALSE(d.btnOK->Enabled());
    EXPECT_FALSE(d.State.Valid[0]);
    // Another component on y1: a load-displacement pair.
    Choose(d, 1, kCurveLoadFactor);
    EXPECT_TRUE(d.btnOK->Enabled());
    return int(mrCancel);
  });
  ASSERT_EQ(FvParBoxes().size(), 1u) << "told once, at the showing";
  EXPECT_EQ(FvParBoxes()[0].substr(0, FvParBoxes()[0].find('|')), ProgramText(TfrmFvPar::kTextSameTitle));
}

TEST_F(FunctionParamsDialog, TheLoadFactorAgainstTheIncrementNeedsNoPickAndCancelRestoresTheChoice) {
  FvParChoices.FunctionChoice = 2;
  Show([](TfrmFvPar& d) {
    EXPECT_FALSE(d.cbFgv1->Checked());
    EXPECT_TRUE(d.cbFgv2->Checked());
    Choose(d, 2, kCurveIncrementNumber);
    Choose(d, 3, kCurveLoadFactor);
    EXPECT_TRUE(d.btnOK->Enabled());
    EXPECT_FALSE(d.btCsp[2]->Enabled());
    // Both boxes off: nothing to draw.
    d.cbFgv2->SetChecked(false);
    EXPECT_FALSE(d.btnOK->Enabled());
    d.lax1y1->OnClick(d.lax1y1);  // the caption toggles its box
    EXPECT_TRUE(d.cbFgv1->Checked());
    EXPECT_EQ(FvParChoices.FunctionChoice, 1);
    d.btnCancel->Click();
    return int(mrNone);
  });
  EXPECT_EQ(dialog->DialogState, TfrmFvPar::kStateCancel);
  EXPECT_EQ(FvParChoices.FunctionChoice, 2);
  // Closed by the window's own close button: a cancel as well.
  dialog->DialogState = TfrmFvPar::kStateOk;
  Show([](TfrmFvPar& d) {
    d.cbFgv1->SetChecked(true);
    return int(mrCancel);
  });
  EXPECT_EQ(dialog->DialogState, TfrmFvPar::kStateCancel);
  EXPECT_EQ(FvParChoices.FunctionChoice, 2);
}

// The remembered picks are shown again while the model is the one they were
// made in; once it changed, none is taken and the axes start from the view.
TEST_F(FunctionParamsDialog, RememberedPicksAreTakenOnlyFromTheSameModel) {
  FvParChoices.FunctionChoice = 1;
  std::array<TCurveAxisChoice, 4> saved{};
  saved[0] = {NodePick(3).Hit, 1, 3, ""};
  saved[1].Component = kCurveLoadFactor;
  saved[2].Component = saved[3].Component = kCurveIncrementNumber;
  Remember(saved);
  dialog->TakeChoices(curves);
  Show([](TfrmFvPar& d) {
    EXPECT_EQ(d.State.Axes[0].Component, 1);
    EXPECT_EQ(d.State.Axes[0].Node, 3);
    EXPECT_EQ(d.lbCsp[0]->Caption(), "Node 3");
    EXPECT_TRUE(d.btnOK->Enabled());
    return int(mrCancel);
  });
  db.Nodes().AddNode({5, 0, 0}, 0, false, 0);
  dialog->TakeChoices(curves);
  EXPECT_FALSE(curves.HasSaved) << "the curves went with the change";
  Show([](TfrmFvPar& d) {
    EXPECT_EQ(d.State.Axes[0].Node, 0);
    EXPECT_EQ(d.lbCsp[0]->Caption(), "");
    EXPECT_EQ(d.State.Axes[1].Component, 3) << "the view's component";
    EXPECT_FALSE(d.btnOK->Enabled());
    return int(mrCancel);
  });
}

TEST(FunctionParamsDialogPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) return;  // the child below
  std::string why;
  const int code = RunOnVirtualDisplay("FunctionParamsDialogPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the parameters dialog did not show on the X display";
}

namespace {
struct FunctionParamsDialogPictureChild : FunctionParamsDialog {};
}  // namespace

TEST_F(FunctionParamsDialogPictureChild, LoadFactorAgainstATipDisplacement) {
  if (!OnVirtualDisplay()) return;  // runs in the child the test above starts
  ProgramFonts = TKorvIniFile::DefaultFonts();
  FvParChoices.FunctionChoice = 3;
  std::array<TCurveAxisChoice, 4> saved{};
  saved[0] = {NodePick(3).Hit, 3, 3, ""};
  saved[1].Component = kCurveLoadFactor;
  saved[2].Component = kCurveIncrementNumber;
  saved[3] = {NodePick(2).Hit, 9, 2, "Beam 1"};
  saved[3].Hit.Kind = qoBarPoint3;
  saved[3].Hit.Index = 1;
  Remember(saved);
  dialog->TakeChoices(curves);
  bool grabbed = false;
  Show([&](TfrmFvPar& d) {
    EXPECT_TRUE(WaitUntilShown(&d));
    Application->ProcessMessages();
    grabbed = GrabToPng(&d, std::string(KORVAN_BIN_DIR) + "/../function-parameters-dialog.png");
    return int(mrCancel);
  });
  EXPECT_TRUE(grabbed);
}
