// The bar point load tool in a model view: loads at a ratio or a length of
// each selected beam, merged into a load at the same place in the same
// system, mirrored on beams that run backwards, moved or deleted in modify
// mode within one undo step; an OK that writes nothing leaves no step, a
// title-bar close is a Cancel, and the tool ends with nothing selected.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/RKTeherTaszk.h"
#include "loads/edit/frmRudKoncTeh.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// Beam and Load prepare the model, Run starts the tool with an answer for its dialog, and Record,
// Fz and Position read the stored loads. A stored position carries its kind in the sign: -0.5 is
// the ratio 0.5, while 4.0 is a length of 4 from the line's first node.
class PointLoadToolTest : public TToolDesktop {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    UseSettingsFile("User_pointload.ini");
    TToolDesktop::SetUp();
    ShowExceptionMessageProc = [](int32_t, const std::string& t) { Boxes().push_back(t); };
  }
  // Taken down in an order that keeps the quantity objects alive until the desktop is gone.
  void TearDown() override {
    TToolDesktop::TearDown();
    ShowExceptionMessageProc = nullptr;
    FreeQuantityObjects();
  }
  // A selected beam along x at height y; backwards: its element runs from
  // the line's second node.
  int64_t Beam(double length, bool backwards = false) {
    // Each beam gets its own y from the line count, so no two beams share a node.
    const double y = double(Db().Lines().Count());
    const int32_t a = int32_t(Db().Nodes().AddNode(TVector3{0, y, 0}, 0, false, 0));
    const int32_t b = int32_t(Db().Nodes().AddNode(TVector3{length, y, 0}, 0, false, 0));
    const int64_t line = fixture::AddLine(Db(), a, b, lkBeam);
    TLineAttrRec attr = Db().Lines().Attr(line);
    // Direction 2 makes the element start at the line's second node; the nodes themselves stay in
    // the same order.
    attr.Direction = backwards ? 2 : 1;
    Db().Lines().PutAttr(line, attr);
    Db().Lines().SetFlag(line, kFlagsSelected, true);
    return line;
  }
  int64_t Load(int64_t line, uint8_t letter, float fz, float position) {
    TTeherRec r{};
    r.Case = 1;
    r.Entity = int32_t(line);
    r.Kind = kPointLoadKind;
    // Fz is the third single of the values, 2 x 4 bytes in. The other components stay zero, so
    // such a load has nothing left once its Fz is set to 0.
    SetLoadSingle(r, kPointLoadValues + 8, fz);
    SetLoadSingle(r, kPointLoadPosition, position);
    SetLoadByte(r, kPointLoadLetter, letter);
    return Db().Loads().AddLoad(r);
  }
  TTeherRec Record(int64_t load) {
    TTeherRec r{};
    Db().Loads().GetLoad(load, r);
    return r;
  }
  float Fz(int64_t load) { return LoadSingle(Record(load), kPointLoadValues + 8); }
  float Position(int64_t load) { return LoadSingle(Record(load), kPointLoadPosition); }
  // A given other than 0 is the number of the one load the tool is started for; with 0 it works on
  // the selected beams.
  void Run(std::function<int(TfrmRudKoncTeh&)> answer, int32_t given = 0) {
    TTestResponder responder;
    responder.OnShowModal = [answer](TForm& f) { return answer(static_cast<TfrmRudKoncTeh&>(f)); };
    ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TRKTeherTaszk>(kLevelTool, given)));
  }
  // Define: Fz at a ratio (kind 1) or a length (kind 0), global unless local.
  static std::function<int(TfrmRudKoncTeh&)> DefineOk(float fz, int32_t kind, double at, bool local = false,
                                                       bool add = false) {
    return [=](TfrmRudKoncTeh& d) {
      d.rbDef->SetChecked(true);
      // Overwrite and add are two sides of one switch: with add, an existing load at the same
      // place is summed up instead of replaced.
      d.SetOverwrite(!add);
      d.SetDirection(local ? 1 : 0);
      d.SetPosition(kind, at);
      d.lm_F[2]->SetValueExt(fz);
      d.btnOK->Click();
      return mrOk;
    };
  }
};

}  // namespace

// The middle lies at 1, 2 and 3 on these beams, yet all three records hold the same -0.5, because
// a ratio is stored as typed and not turned into a length.
TEST_F(PointLoadToolTest, ARatioPutsOneLoadAtTheMiddleOfEveryBeamAsOneStep) {
  Beam(2);
  Beam(4);
  Beam(6);
  Run(DefineOk(-10, 1, 0.5));
  ASSERT_EQ(Db().Loads().Count(), 3);
  for (int64_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(Position(i), -0.5f);
    EXPECT_EQ(Fz(i), -10.0f);
    EXPECT_EQ(LoadByte(Record(i), kPointLoadLetter), 'G');
  }
  EXPECT_EQ(UndoName().rfind(ProgramText(39) + " 3x (0.500; ", 0), 0u) << UndoName();
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
  EXPECT_EQ(Db().Loads().GetSelectedCount(), 0);
  desktop->UndoStep();
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_FALSE(desktop->CanUndo());
}

// A length of 4 lies beyond the beam of 3, which is skipped with a warning, and fits the beam of
// 5. With a single load written, the step's name carries no count.
TEST_F(PointLoadToolTest, ALengthLoadsOnlyTheBeamsLongEnough) {
  Beam(3);
  const int64_t longer = Beam(5);
  Run(DefineOk(-2, 0, 4));
  ASSERT_EQ(Db().Loads().Count(), 1);
  EXPECT_EQ(Val(Record(1).Entity), longer);
  EXPECT_EQ(Position(1), 4.0f);
  EXPECT_EQ(UndoName().find("x ("), std::string::npos) << "counted once: " << UndoName();
  // The dialog warned before it closed that a beam is too short.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind(ProgramText(472) + "|", 0), 0u);
}

TEST_F(PointLoadToolTest, AddMergesIntoALoadAtTheSamePlaceInTheSameSystemOnly) {
  const int64_t beam = Beam(4);
  const double tolerance = Db().ModelTolerance();
  // With a tolerance of zero the offsets below would vanish and the last run would hit the same
  // place again.
  ASSERT_GT(tolerance, 0);
  // Half a tolerance away from the 2 that is typed next, so the two count as one place and the
  // forces add up: -3 and -4 give -7.
  const int64_t global = Load(beam, 'G', -3, float(2 + tolerance / 2));
  Run(DefineOk(-4, 0, 2, false, true));
  ASSERT_EQ(Db().Loads().Count(), 1);
  EXPECT_EQ(Fz(global), -7.0f);
  EXPECT_EQ(UndoName().rfind(ProgramText(39) + " (", 0), 0u) << UndoName();
  // The local system is another load at the same place.
  Db().Lines().SetFlag(beam, kFlagsSelected, true);
  Run(DefineOk(-4, 0, 2, true, true));
  ASSERT_EQ(Db().Loads().Count(), 2);
  EXPECT_EQ(Fz(global), -7.0f);
  EXPECT_EQ(LoadByte(Record(2), kPointLoadLetter), 'L');
  // A place beyond the tolerance is another load too.
  Db().Lines().SetFlag(beam, kFlagsSelected, true);
  // This is 1.5 tolerances from where the global load was put and 2 from the place typed before,
  // so it is too far to merge with either.
  Run(DefineOk(-4, 0, 2 + 2 * tolerance, false, true));
  EXPECT_EQ(Db().Loads().Count(), 3);
}

// The dialog measures from the element's start, the record from the line's first node. On a
// backwards beam of 5, a typed 1 is stored as 5 - 1 = 4 and shown as 5 - 4 = 1 again.
TEST_F(PointLoadToolTest, ABeamRunningBackwardsKeepsItsOwnOrientationInTheDialog) {
  const int64_t beam = Beam(5, true);
  Run(DefineOk(-1, 0, 1));
  ASSERT_EQ(Db().Loads().Count(), 1);
  EXPECT_EQ(Position(1), 4.0f) << "stored from the line's first node";
  // Modifying only Fz shows 1 m and leaves 4 m stored.
  Db().Lines().SetFlag(beam, kFlagsSelected, true);
  double shown = -1;
  Run([&](TfrmRudKoncTeh& d) {
    EXPECT_EQ(d.Mode(), 1);
    shown = d.lm_ArH->GetValueExt();
    // Modify writes the ticked values, so everything except Fz is unticked to show that an
    // unticked position stays at 4.
    d.cbPoz->SetChecked(false);
    d.cbTipus->SetChecked(false);
    for (TCheckBox* b : d.cb_F) b->SetChecked(false);
    d.cb_F[2]->SetChecked(true);
    d.lm_F[2]->SetValueExt(-6);
    d.btnOK->Click();
    return mrOk;
  });
  EXPECT_DOUBLE_EQ(shown, 1.0);
  EXPECT_EQ(Position(1), 4.0f);
  EXPECT_EQ(Fz(1), -6.0f);
  // A pick of it shows 1 m too.
  Db().Lines().SetFlag(beam, kFlagsSelected, true);
  // The answer needs the tool itself, so this run is written out instead of using Run. The task
  // manager takes over ownership at the start, and the plain pointer is used only while the dialog
  // is up.
  TRKTeherTaszk* tool = nullptr;
  double picked = -1;
  TTestResponder responder;
  responder.OnShowModal = [&](TForm& f) {
    auto& d = static_cast<TfrmRudKoncTeh&>(f);
    d.rbDef->SetChecked(true);
    // The dialog is put into ratio mode first, so the pick has to switch it back to length mode as
    // well as fill in the value.
    d.SetPosition(1, 0.5);
    tool->PickedLoad = 1;
    EXPECT_TRUE(tool->CopyFromPicked());
    // The -2 marks a dialog still in ratio mode, and the initial -1 an answer that was not called.
    picked = d.IsLengthMode() ? d.lm_ArH->GetValueExt() : -2;
    d.btnCancel->Click();
    return mrCancel;
  };
  auto owned = std::make_unique<TRKTeherTaszk>(kLevelTool);
  tool = owned.get();
  ASSERT_TRUE(TaskManager->StartTask(std::move(owned)));
  EXPECT_DOUBLE_EQ(picked, 1.0);
}

// Moving both loads to 2 fits the beam of 4 but lies past the end of the beam of 1, whose load is
// deleted instead. One undo must bring back the old position and the deleted record together, so
// the whole store is compared byte for byte.
TEST_F(PointLoadToolTest, AModifyThatMovesALoadOffItsBeamDeletesItWithinTheStep) {
  const int64_t longBeam = Beam(4), shortBeam = Beam(1);
  Load(longBeam, 'G', -1, 0.5f);
  Load(shortBeam, 'G', -1, 0.5f);
  const std::string before = fixture::Bytes(Db().Loads());
  Run([](TfrmRudKoncTeh& d) {
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_TRUE(d.IsLengthMode());
    d.cbPoz->SetChecked(true);
    d.lm_ArH->SetValueExt(2);
    d.btnOK->Click();
    return mrOk;
  });
  ASSERT_EQ(Db().Loads().Count(), 1);
  EXPECT_EQ(Val(Record(1).Entity), longBeam);
  EXPECT_EQ(Position(1), 2.0f);
  desktop->UndoStep();
  EXPECT_EQ(fixture::Bytes(Db().Loads()), before) << "the deleted load is back";
  EXPECT_FALSE(desktop->CanUndo());
}

TEST_F(PointLoadToolTest, AnOkThatWritesNothingLeavesNoStepAndATitleBarCloseIsACancel) {
  const int64_t beam = Beam(4);
  Run(DefineOk(-5, 1, 0.5));
  const std::string first = UndoName();
  ASSERT_FALSE(first.empty());
  // The same values over the same load.
  Db().Lines().SetFlag(beam, kFlagsSelected, true);
  Run(DefineOk(-5, 1, 0.5));
  EXPECT_EQ(Db().Loads().Count(), 1);
  // One undo must empty the list; a step left by the second OK would still be there. The redo puts
  // the load back for the cancel check.
  desktop->UndoStep();
  EXPECT_FALSE(desktop->CanUndo()) << "one step only";
  desktop->RedoStep();
  // Values typed, then closed by the title bar.
  Db().Lines().SetFlag(beam, kFlagsSelected, true);
  Run([](TfrmRudKoncTeh& d) {
    d.rbDef->SetChecked(true);
    d.lm_F[2]->SetValueExt(-99);
    // Returning mrCancel without clicking a button stands for the title-bar close, and the typed
    // -99 must not reach the load.
    return mrCancel;
  });
  EXPECT_EQ(Fz(1), -5.0f);
  EXPECT_EQ(UndoName(), first);
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
}

// Both loads consist of Fz alone, so setting it to 0 would leave them without any component. The
// refused OK brings the dialog up a second time, where it is cancelled, and neither the load nor
// the undo list has changed.
TEST_F(PointLoadToolTest, AModifyLeavingLoadsWithoutComponentsIsRefused) {
  const int64_t a = Beam(4), b = Beam(4);
  Load(a, 'G', -1, -0.5f);
  Load(b, 'G', -1, -0.5f);
  int showings = 0;
  Run([&](TfrmRudKoncTeh& d) {
    if (++showings == 1) {
      d.cb_F[2]->SetChecked(true);
      d.lm_F[2]->SetValueExt(0);
      d.btnOK->Click();
      return mrOk;
    }
    d.btnCancel->Click();
    return mrCancel;
  });
  EXPECT_EQ(showings, 2);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(2000) + "|" + ProgramText(2018));
  EXPECT_EQ(Fz(1), -1.0f);
  EXPECT_FALSE(desktop->CanUndo());
}

// Both beams are selected, but the given number takes precedence: load 1 keeps its -1. The dialog
// opens in modify mode on the given load's local system, and Fz is written without the test
// ticking its box.
TEST_F(PointLoadToolTest, AToolForOneLoadChangesThatLoadAlone) {
  const int64_t a = Beam(4), b = Beam(5);
  Load(a, 'G', -1, -0.5f);
  const int64_t given = Load(b, 'L', -1, -0.5f);
  Run(
      [](TfrmRudKoncTeh& d) {
        EXPECT_EQ(d.Mode(), 1);
        EXPECT_TRUE(d.rb2->Checked());
        d.lm_F[2]->SetValueExt(-8);
        d.btnOK->Click();
        return mrOk;
      },
      int32_t(given));
  EXPECT_EQ(Fz(1), -1.0f);
  EXPECT_EQ(Fz(given), -8.0f);
  EXPECT_EQ(UndoName().rfind(ProgramText(40) + " (", 0), 0u) << UndoName();
}
