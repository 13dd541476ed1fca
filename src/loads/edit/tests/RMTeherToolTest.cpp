// The bar distributed load tool in a model view: an OK is one undo step
// named with the values and leaves nothing selected, an OK that writes
// nothing leaves no step, a title-bar close is a Cancel, a refused OK shows
// the dialog again, a fault during the writing leaves the model as it was,
// a tool opened for one load changes that load alone, and a picked load
// fills the dialog.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/RMTeherTaszk.h"
#include "loads/edit/frmRudMegTeh.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SpdTrig.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// The tool with a failure after its records are written.
class TFailingBarLoadTool : public TRMTeherTaszk {
 public:
  using TRMTeherTaszk::TRMTeherTaszk;
  void ApplyLoads() override {
    // The real writing runs first, so the model already holds the new loads when the exception is
    // thrown and there is something to take back.
    TRMTeherTaszk::ApplyLoads();
    throw std::runtime_error("disk full");
  }
};

// Runs the whole tool, dialog included, on a test desktop. A TTestResponder stands in for the
// user: its OnShowModal is called with the open form and its return value is the modal result, so
// it has to be set before Run.
class BarLoadToolTest : public TToolDesktop {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    UseSettingsFile("User_barload.ini");
    TToolDesktop::SetUp();
    // Collects exception messages as text, so a test can count them and no message box waits for a
    // user.
    ShowExceptionMessageProc = [](int32_t, const std::string& t) { Boxes().push_back(t); };
  }
  void TearDown() override {
    // The desktop goes first because it was set up after the quantity objects, which therefore
    // outlive everything built on it.
    TToolDesktop::TearDown();
    ShowExceptionMessageProc = nullptr;
    FreeQuantityObjects();
  }
  // Adds a selected beam along x. Separate y values keep the beams of a test apart.
  int64_t Beam(double x0, double x1, double y) {
    const int32_t a = int32_t(Db().Nodes().AddNode(TVector3{x0, y, 0}, 0, false, 0));
    const int32_t b = int32_t(Db().Nodes().AddNode(TVector3{x1, y, 0}, 0, false, 0));
    const int64_t line = fixture::AddLine(Db(), a, b, lkBeam);
    TLineAttrRec attr = Db().Lines().Attr(line);
    attr.Direction = 1;
    Db().Lines().PutAttr(line, attr);
    Db().Lines().SetFlag(line, kFlagsSelected, true);
    return line;
  }
  // Ownership passes to the task manager. The dialog opens and closes inside StartTask, so a test
  // can check the model as soon as this returns.
  void Run(std::unique_ptr<TRMTeherTaszk> tool) { ASSERT_TRUE(TaskManager->StartTask(std::move(tool))); }
  // An OK on a trapezoid by ratio 0.25-0.75 of pz -10 (define mode).
  static int TrapezoidOk(TForm& f) {
    auto& d = static_cast<TfrmRudMegTeh&>(f);
    d.btnTrapez->Click();
    // Entries 2 and 5 are the z intensity at the start and at the end. The positions are not
    // touched and keep the trapezoid's own 0.25 and 0.75.
    d.lm_P[2]->SetValueExt(-10);
    d.lm_P[5]->SetValueExt(-10);
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  }
  float Pz(int64_t load) {
    TTeherRec r;
    Db().Loads().GetLoad(load, r);
    return LoadSingle(r, 17);
  }
};

}  // namespace

// Two beams give two loads but a single step: one undo removes both and one redo brings both back.
// The step name is the define text followed by the step text of the loads.
TEST_F(BarLoadToolTest, AnOkIsOneUndoStepNamedWithTheValuesAndLeavesNothingSelected) {
  Beam(0, 4, 0);
  Beam(0, 2, 1);
  TTestResponder responder;
  responder.OnShowModal = TrapezoidOk;
  Run(std::make_unique<TRMTeherTaszk>(kLevelTool));
  ASSERT_EQ(Db().Loads().Count(), 2);
  EXPECT_EQ(Pz(1), -10.0f);
  EXPECT_EQ(UndoName().rfind(ProgramText(41) + " 2x (0.250 / 0.750; ", 0), 0u) << UndoName();
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
  desktop->UndoStep();
  EXPECT_EQ(Db().Loads().Count(), 0);
  desktop->RedoStep();
  EXPECT_EQ(Db().Loads().Count(), 2);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(BarLoadToolTest, NothingWrittenLeavesNoStepAndATitleBarCloseIsACancel) {
  Beam(0, 4, 0);
  {
    TTestResponder responder;
    responder.OnShowModal = TrapezoidOk;
    Run(std::make_unique<TRMTeherTaszk>(kLevelTool));
  }
  // Kept to show at the end that the later runs added no step of their own.
  const std::string first = UndoName();
  ASSERT_FALSE(first.empty());
  // Again, with the same values written over the same load (define, overwrite).
  Db().Lines().SetFlag(1, kFlagsSelected, true);
  {
    TTestResponder responder;
    responder.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmRudMegTeh&>(f);
      // The beam is loaded by now, so the dialog would open in modify mode; define and overwrite
      // are set to write the same -10 over the same load.
      d.rbDef->SetChecked(true);
      d.SetOverwrite(true);
      return TrapezoidOk(f);
    };
    Run(std::make_unique<TRMTeherTaszk>(kLevelTool));
  }
  EXPECT_EQ(Db().Loads().Count(), 1);
  // One step only: undoing it leaves nothing to undo.
  desktop->UndoStep();
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_FALSE(desktop->CanUndo());
  // Brings the load back, so the cancelled run below has a value it could spoil.
  desktop->RedoStep();
  // Closed by its title bar after values were typed: nothing happens.
  Db().Lines().SetFlag(1, kFlagsSelected, true);
  {
    TTestResponder responder;
    responder.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmRudMegTeh&>(f);
      // The typed -99 must be dropped with the dialog: the load stays at -10, the step name is
      // unchanged and the selection is still cleared.
      d.lm_P[2]->SetValueExt(-99);
      return mrCancel;
    };
    Run(std::make_unique<TRMTeherTaszk>(kLevelTool));
  }
  EXPECT_EQ(Pz(1), -10.0f);
  EXPECT_EQ(UndoName(), first);
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
}

// A trapezoid with all intensities at 0 fails the check, so the tool reports it once and shows the
// dialog a second time. The counter tells the two showings apart, and cancelling the second ends
// the loop.
TEST_F(BarLoadToolTest, ARefusedOkShowsTheDialogAgainWithTheUsersValues) {
  Beam(0, 4, 0);
  TTestResponder responder;
  int showings = 0;
  bool keptShape = false;
  responder.OnShowModal = [&](TForm& f) {
    auto& d = static_cast<TfrmRudMegTeh&>(f);
    if (++showings == 1) {
      d.btnTrapez->Click();
      d.btnOK->Click();  // every intensity 0
      return mrOk;
    }
    // The shape chosen in the first showing must survive the refusal, as the user would otherwise
    // start over.
    keptShape = d.GetShape() == bsTrapezoid;
    d.btnCancel->Click();
    return mrCancel;
  };
  Run(std::make_unique<TRMTeherTaszk>(kLevelTool));
  EXPECT_EQ(showings, 2);
  EXPECT_TRUE(keptShape);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(2000) + "|" + ProgramText(1994));
  EXPECT_EQ(Db().Loads().Count(), 0);
}

// The tool fails after both loads are written. They must be gone again, no undo step may remain,
// and the exception text reaches the user in exactly one message.
TEST_F(BarLoadToolTest, AFaultWhileWritingLeavesTheModelAsItWas) {
  Beam(0, 4, 0);
  Beam(0, 2, 1);
  TTestResponder responder;
  responder.OnShowModal = TrapezoidOk;
  Run(std::make_unique<TFailingBarLoadTool>(kLevelTool));
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_FALSE(desktop->CanUndo());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("disk full"), std::string::npos);
}

// Both beams are selected and carry equal loads over their whole length (start 0, end ratio 1
// stored as -1). Only the load whose number is given to the tool may change.
TEST_F(BarLoadToolTest, AToolForOneLoadChangesThatLoadAlone) {
  const int64_t a = Beam(0, 4, 0), b = Beam(0, 5, 1);
  for (const int64_t line : {a, b}) {
    TTeherRec r{};
    r.Case = 1;
    r.Entity = int32_t(line);
    r.Kind = kBeamLoadKind;
    SetLoadSingle(r, 17, -1);
    SetLoadSingle(r, 41, -1);
    SetLoadByte(r, kBarLoadLetter, 'G');
    SetLoadSingle(r, kBarLoadA2, -1);
    SetLoadByte(r, kBarLoadShapeFlag, 1);
    Db().Loads().AddLoad(r);
  }
  TTestResponder responder;
  responder.OnShowModal = [](TForm& f) {
    auto& d = static_cast<TfrmRudMegTeh&>(f);
    EXPECT_EQ(d.Mode(), 1);
    d.lm_P[2]->SetValueExt(-6);
    d.lm_P[5]->SetValueExt(-6);
    d.btnOK->Click();
    return mrOk;
  };
  Run(std::make_unique<TRMTeherTaszk>(kLevelTool, 2));
  EXPECT_EQ(Pz(1), -1.0f);
  EXPECT_EQ(Pz(2), -6.0f);
  // A modify step takes a different name from a define step, text 42 instead of 41, and a single
  // load has no count after it.
  EXPECT_EQ(UndoName().rfind(ProgramText(42) + " (", 0), 0u) << UndoName();
}

TEST_F(BarLoadToolTest, APickedLoadIsCopiedIntoTheDialog) {
  const int64_t a = Beam(0, 4, 0);
  Beam(0, 5, 1);
  TTeherRec r{};
  r.Case = 1;
  r.Entity = int32_t(a);
  r.Kind = kBeamLoadKind;
  SetLoadSingle(r, 17, -3);
  SetLoadSingle(r, 41, -5);
  SetLoadByte(r, kBarLoadLetter, 'L');
  SetLoadSingle(r, kBarLoadA1, -0.25f);
  SetLoadSingle(r, kBarLoadA2, -0.75f);
  SetLoadByte(r, kBarLoadShapeFlag, 1);
  Db().Loads().AddLoad(r);
  // Only the second beam stays selected, so the picked load serves as a pattern and the new load
  // goes onto the other beam.
  Db().Lines().SetFlag(a, kFlagsSelected, false);
  TRMTeherTaszk* tool = nullptr;
  TTestResponder responder;
  responder.OnShowModal = [&](TForm& f) {
    auto& d = static_cast<TfrmRudMegTeh&>(f);
    // The pick is made while the dialog is open, as CopyFromPicked fills the form that is showing.
    tool->PickedLoad = 1;
    EXPECT_TRUE(tool->CopyFromPicked());
    EXPECT_EQ(d.GetLoadDirection(), 2);
    EXPECT_EQ(d.GetShape(), bsTrapezoid);
    d.btnOK->Click();
    return mrOk;
  };
  auto owned = std::make_unique<TRMTeherTaszk>(kLevelTool);
  // Taken before the move, since owned is empty afterwards. The pointer is used only inside the
  // dialog, while the task manager keeps the tool alive.
  tool = owned.get();
  Run(std::move(owned));
  ASSERT_EQ(Db().Loads().Count(), 2);
  TTeherRec copy;
  Db().Loads().GetLoad(2, copy);
  EXPECT_EQ(copy.Entity, 2);
  EXPECT_EQ(LoadByte(copy, kBarLoadLetter), 'L');
  // The position was copied as a ratio, so it stays -0.25 although this beam is 5 long and the
  // first one 4.
  EXPECT_EQ(LoadSingle(copy, kBarLoadA1), -0.25f);
  EXPECT_EQ(LoadSingle(copy, 17), -3.0f);
  EXPECT_EQ(LoadSingle(copy, 41), -5.0f);
}

// Both loads run from 0 to 1 as lengths. Moving them to 2 and 3 fits the beam of length 4 but not
// the one of length 1, whose load is deleted. The deletion belongs to the same step as the change,
// so one undo restores both.
TEST_F(BarLoadToolTest, AModifyThatMovesALoadOffItsBarDeletesItWithinTheUndoStep) {
  const int64_t longBeam = Beam(0, 4, 0), shortBeam = Beam(0, 1, 1);
  for (const int64_t line : {longBeam, shortBeam}) {
    TTeherRec r{};
    r.Case = 1;
    r.Entity = int32_t(line);
    r.Kind = kBeamLoadKind;
    SetLoadSingle(r, 17, -1);
    SetLoadSingle(r, 41, -1);
    SetLoadByte(r, kBarLoadLetter, 'G');
    SetLoadSingle(r, kBarLoadA2, 1);
    Db().Loads().AddLoad(r);
  }
  // The whole store is compared byte for byte, so the undo must also restore the numbers and order
  // of the loads.
  const std::string before = fixture::Bytes(Db().Loads());
  TTestResponder responder;
  responder.OnShowModal = [](TForm& f) {
    auto& d = static_cast<TfrmRudMegTeh&>(f);
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_TRUE(d.rbHossz->Checked());
    d.cbPoz->SetChecked(true);
    // The end is set before the start, so the start does not pass the end in between: 0 to 1
    // becomes 0 to 3, then 2 to 3.
    d.lm_ArH2->SetValueExt(3);
    d.lm_ArH1->SetValueExt(2);
    d.btnOK->Click();
    return mrOk;
  };
  Run(std::make_unique<TRMTeherTaszk>(kLevelTool));
  ASSERT_EQ(Db().Loads().Count(), 1);
  TTeherRec kept;
  Db().Loads().GetLoad(1, kept);
  EXPECT_EQ(kept.Entity, longBeam);
  EXPECT_EQ(LoadSingle(kept, kBarLoadA1), 2.0f);
  desktop->UndoStep();
  EXPECT_EQ(fixture::Bytes(Db().Loads()), before) << "the deleted load is back";
}

// The tool is ended from inside its own dialog, after OK was clicked. The OK result then comes
// back to a tool that is no longer running, and it must write no load and leave no step.
TEST_F(BarLoadToolTest, AToolEndedWhileItsDialogIsOpenWritesNothing) {
  Beam(0, 4, 0);
  TTestResponder responder;
  responder.OnShowModal = [](TForm& f) {
    const int result = TrapezoidOk(f);
    TaskManager->EndTasksFrom(kLevelTool);  // the window goes meanwhile
    return result;
  };
  Run(std::make_unique<TRMTeherTaszk>(kLevelTool));
  // Lets messages still waiting be handled before the checks, so that a late write would be
  // noticed.
  Application->ProcessMessages();
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_FALSE(desktop->CanUndo());
}
