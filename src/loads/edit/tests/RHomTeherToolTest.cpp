// The bar thermal load tool in a model view: a uniform temperature on every
// bar once a truss is among them, face temperatures in a plane on beams,
// one load per bar overwritten in define mode, chosen values changed in
// modify mode, an OK without a temperature change refused, one undo step per
// OK and none for an OK that writes nothing, a title-bar close a Cancel, and
// the value lists thinned within the tolerance; under an X display the
// dialog is written out as pictures, over a beam and over a truss.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/LoadToolValues.h"
#include "loads/edit/RHomTeherTaszk.h"
#include "loads/edit/frmRudHomTeh.h"
#include "loads/edit/tests/DialogPicturesFixture.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// Bar and Load write straight into the database, Run starts the tool and hands its dialog to an
// answer function, and Record and At read back what was stored. Loads are numbered from 1 in the
// order they were added, and the tests rely on this when they ask for load 1 or 2.
class ThermalLoadToolTest : public TToolDesktop {
 protected:
  // The quantity objects and the settings file come before the base set-up, so they are in place
  // when the desktop is built. The hook then diverts exception messages into Boxes(), where a test
  // can count and compare them.
  void SetUp() override {
    CreateQuantityObjects();
    UseSettingsFile("User_thermalload.ini");
    TToolDesktop::SetUp();
    ShowExceptionMessageProc = [](int32_t, const std::string& t) { Boxes().push_back(t); };
  }
  // The desktop goes down first, while the quantity objects it was set up with still exist. The
  // hook outlives the fixture object, so it has to be cleared here.
  void TearDown() override {
    TToolDesktop::TearDown();
    ShowExceptionMessageProc = nullptr;
    FreeQuantityObjects();
  }
  int64_t Bar(uint8_t kind, bool selected = true) {
    // The number of lines so far serves as y, so the bars lie parallel, one unit apart, and share
    // no nodes: the first at y = 0, the second at y = 1.
    const double y = double(Db().Lines().Count());
    const int32_t a = int32_t(Db().Nodes().AddNode(TVector3{0, y, 0}, 0, false, 0));
    const int32_t b = int32_t(Db().Nodes().AddNode(TVector3{4, y, 0}, 0, false, 0));
    const int64_t line = fixture::AddLine(Db(), a, b, kind);
    Db().Lines().SetFlag(line, kFlagsSelected, selected);
    return line;
  }
  int64_t Load(int64_t line, uint8_t kind, float tref, float tf, float ta, char plane) {
    TTeherRec r{};
    r.Case = 1;
    r.Entity = int32_t(line);
    r.Kind = kind;
    SetLoadSingle(r, kThermalTref, tref);
    SetLoadSingle(r, kThermalTf, tf);
    SetLoadSingle(r, kThermalTa, ta);
    // The plane is stored as a character: 'Y' or 'Z', or a space on a beam with a uniform
    // temperature.
    SetLoadByte(r, kThermalPlane, uint8_t(plane));
    return Db().Loads().AddLoad(r);
  }
  TTeherRec Record(int64_t load) {
    TTeherRec r{};
    Db().Loads().GetLoad(load, r);
    return r;
  }
  float At(int64_t load, int offset) { return LoadSingle(Record(load), offset); }
  // The answer is called at each modal showing, so it runs again when the tool refuses an OK and
  // reopens the dialog. The cast is unchecked: a form shown modally during the run must be a
  // TfrmRudHomTeh. A failed ASSERT here leaves Run but not the calling test.
  void Run(std::function<int(TfrmRudHomTeh&)> answer) {
    TTestResponder responder;
    responder.OnShowModal = [answer](TForm& f) { return answer(static_cast<TfrmRudHomTeh&>(f)); };
    ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TRHomTeherTaszk>(kLevelTool)));
  }
  // Define: the values typed into Tref, Tf, Ta (Tf left alone in truss mode).
  static std::function<int(TfrmRudHomTeh&)> DefineOk(float tref, float tf, float ta) {
    // The values are captured by copy because the function runs after DefineOk has returned.
    return [=](TfrmRudHomTeh& d) {
      // Bars that all carry a load open the dialog in modify mode, so define is chosen explicitly.
      d.rbDef->SetChecked(true);
      d.lm_Tref->SetValueExt(tref);
      if (d.lm_Tf->Visible()) d.lm_Tf->SetValueExt(tf);
      d.lm_Ta->SetValueExt(ta);
      d.UpdateOKButton();
      d.btnOK->Click();
      return mrOk;
    };
  }
};

}  // namespace

// The tolerance is measured from the last value kept, not from the neighbour: 5.0009 is dropped as
// too close to 5.0, but 5.0018 is compared with 5.0 again and stays. The result is ascending and
// holds original values, not averages, so 10.0 and 10.0005 leave exactly 10.0.
TEST(ThermalValueList, ValuesWithinTheToleranceAppearOnce) {
  struct Case {
    std::vector<float> in, out;
  } cases[] = {
      {{10.0f, 10.0005f, 20.0f, 0.0f}, {0.0f, 10.0f, 20.0f}},
      {{5.0f, 5.0009f, 5.0018f}, {5.0f, 5.0018f}},  // a chain is cut where it passes the tolerance
      {{-1.0f, 3.0f, -1.0f}, {-1.0f, 3.0f}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // The list is thinned in place, so it works on a copy of the row's input.
    TLoadValueList list = c.in;
    FinishValueListWithin(list, kThermalListTolerance);
    EXPECT_EQ(list, c.out);
  }
}

// Tf is hidden here, so the 30 goes into Ta. The truss stores it as Tf with Ta left at 0, while
// the beam gets 30 in both faces and a space for its plane.
TEST_F(ThermalLoadToolTest, ATrussAmongTheBarsGivesEveryBarTheUniformTemperature) {
  const int64_t truss = Bar(lkTruss), beam = Bar(lkBeam);
  Run([](TfrmRudHomTeh& d) {
    EXPECT_FALSE(d.lm_Tf->Visible());
    EXPECT_FALSE(d.rb1->Enabled());
    EXPECT_EQ(d.FrameBox1->ImageIndex(), 2);
    return DefineOk(0, 0, 30)(d);
  });
  ASSERT_EQ(Db().Loads().Count(), 2);
  const TTeherRec t = Record(1), b = Record(2);
  EXPECT_EQ(Val(t.Entity), truss);
  EXPECT_EQ(t.Kind, kTrussThermalKind);
  EXPECT_EQ(At(1, kThermalTf), 30.0f);
  EXPECT_EQ(At(1, kThermalTa), 0.0f);
  EXPECT_EQ(Val(b.Entity), beam);
  EXPECT_EQ(b.Kind, kBeamThermalKind);
  EXPECT_EQ(At(2, kThermalTf), 30.0f);
  EXPECT_EQ(At(2, kThermalTa), 30.0f);
  EXPECT_EQ(LoadByte(b, kThermalPlane), ' ');
  // rfind with start 0 finds the text only at the very beginning, so this is a prefix test. The
  // "2x" counts the loads written.
  EXPECT_EQ(UndoName().rfind(ProgramText(43) + " 2x (", 0), 0u) << UndoName();
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
  EXPECT_EQ(Val(Db().ModelSettings.ReferenceTemperature), 0.0f);
  desktop->UndoStep();
  EXPECT_EQ(Db().Loads().Count(), 0);
}

// The beam row has both faces equal to Tref, the truss row its one temperature equal to Tref; the
// truss row's tf of 0 is not typed because the field is hidden.
TEST_F(ThermalLoadToolTest, NoTemperatureChangeIsRefused) {
  struct Case {
    uint8_t kind;
    float tref, tf, ta;
  } cases[] = {{lkBeam, 10, 10, 10}, {lkTruss, 10, 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    // The messages of the previous row would otherwise be counted with this one's.
    Boxes().clear();
    Db().Lines().SetFlag(Bar(c.kind), kFlagsSelected, true);
    int showings = 0;
    bool okOff = false;
    Run([&](TfrmRudHomTeh& d) {
      // The first showing is answered with OK and refused, which brings the dialog up again; the
      // second has to cancel, or the same refused values would be sent once more.
      if (++showings == 1) {
        d.lm_Tref->SetValueExt(c.tref);
        if (d.lm_Tf->Visible()) d.lm_Tf->SetValueExt(c.tf);
        d.lm_Ta->SetValueExt(c.ta);
        d.UpdateOKButton();
        // Kept in a variable because the dialog is used only inside the answer, and read before
        // the click so that it shows the state the typed values led to.
        okOff = !d.btnOK->Enabled();
        d.btnOK->Click();  // typed values that reach OK all the same
        return mrOk;
      }
      d.btnCancel->Click();
      return mrCancel;
    });
    EXPECT_TRUE(okOff);
    EXPECT_EQ(showings, 2);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], ProgramText(2000) + "|" + ProgramText(1994));
    EXPECT_EQ(Db().Loads().Count(), 0);
  }
  EXPECT_FALSE(desktop->CanUndo());
}

// The first run mixes a loaded and an unloaded beam, which opens the dialog in define mode; after
// it both beams carry a load, so the second run opens in modify mode.
TEST_F(ThermalLoadToolTest, DefineOverwritesABarsThermalLoadAndModifyChangesOnlyTheTickedValue) {
  const int64_t a = Bar(lkBeam), b = Bar(lkBeam);
  Load(a, kBeamThermalKind, 5, 6, 7, 'Y');
  // Define on both: the loaded beam keeps one record, its plane the chosen one.
  Run([](TfrmRudHomTeh& d) {
    EXPECT_EQ(d.Mode(), 0) << "a beam without load";
    // DefineOk leaves the plane alone, so it is chosen first; plane 0 is stored as 'Z' and
    // replaces the 'Y' of the existing load.
    d.SetPlane(0);
    return DefineOk(0, 20, -20)(d);
  });
  ASSERT_EQ(Db().Loads().Count(), 2);
  EXPECT_EQ(Val(Record(1).Entity), a);
  EXPECT_EQ(At(1, kThermalTf), 20.0f);
  EXPECT_EQ(At(1, kThermalTa), -20.0f);
  EXPECT_EQ(LoadByte(Record(1), kThermalPlane), 'Z');
  EXPECT_EQ(Val(Record(2).Entity), b);
  // Modify with only Tref ticked.
  for (const int64_t line : {a, b}) Db().Lines().SetFlag(line, kFlagsSelected, true);
  Run([](TfrmRudHomTeh& d) {
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_FALSE(d.cbTref->Checked()) << "two loads: nothing ticked";
    d.cbTref->SetChecked(true);
    d.lm_Tref->SetValueExt(3);
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  });
  for (const int64_t load : {1, 2}) {
    EXPECT_EQ(At(load, kThermalTref), 3.0f);
    EXPECT_EQ(At(load, kThermalTf), 20.0f);
    EXPECT_EQ(At(load, kThermalTa), -20.0f);
  }
  // The model's reference temperature follows the Tref last written, here 3 after the 0 of the
  // define run.
  EXPECT_EQ(Val(Db().ModelSettings.ReferenceTemperature), 3.0f);
  EXPECT_EQ(UndoName().rfind(ProgramText(44) + " 2x (", 0), 0u) << UndoName();
}

// Only the first beam is selected at the start, so the first dialog sees a single load and the
// second sees both. Values that differ open empty: Tref is 5 and 8, and the planes 'Y' and 'Z'
// give -1, while the common Ta of 7 is shown.
TEST_F(ThermalLoadToolTest, ModifyOpensWithWhatTheLoadsShare) {
  const int64_t a = Bar(lkBeam), b = Bar(lkBeam, false);
  Load(a, kBeamThermalKind, 5, 6, 7, 'Y');
  Load(b, kBeamThermalKind, 8, 6, 7, 'Z');
  Run([](TfrmRudHomTeh& d) {
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_TRUE(d.cbTref->Checked()) << "one load: all ticked";
    EXPECT_TRUE(d.rb2->Checked());
    EXPECT_DOUBLE_EQ(d.lm_Tf->GetValueExt(), 6);
    d.btnCancel->Click();
    return mrCancel;
  });
  for (const int64_t line : {a, b}) Db().Lines().SetFlag(line, kFlagsSelected, true);
  Run([](TfrmRudHomTeh& d) {
    EXPECT_EQ(d.coTref->Text(), "") << "5 and 8";
    EXPECT_DOUBLE_EQ(d.lm_Ta->GetValueExt(), 7);
    EXPECT_EQ(d.GetPlane(), -1);
    d.btnCancel->Click();
    return mrCancel;
  });
}

TEST_F(ThermalLoadToolTest, AnOkThatWritesNothingLeavesNoStepAndATitleBarCloseIsACancel) {
  const int64_t beam = Bar(lkBeam);
  Run(DefineOk(0, 10, -10));
  const std::string first = UndoName();
  ASSERT_FALSE(first.empty());
  Db().Lines().SetFlag(beam, kFlagsSelected, true);
  Run(DefineOk(0, 10, -10));
  EXPECT_EQ(Db().Loads().Count(), 1);
  // If the second OK had left a step of its own, one undo would not exhaust the list. The redo
  // afterwards restores load 1 for the cancel check below.
  desktop->UndoStep();
  EXPECT_FALSE(desktop->CanUndo()) << "one step only";
  desktop->RedoStep();
  Db().Lines().SetFlag(beam, kFlagsSelected, true);
  Run([](TfrmRudHomTeh& d) {
    d.lm_Tf->SetValueExt(99);
    // No button is clicked, so a typed 99 must be dropped on the modal result alone.
    return mrCancel;
  });
  EXPECT_EQ(At(1, kThermalTf), 10.0f);
  EXPECT_EQ(UndoName(), first);
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
}

TEST_F(ThermalLoadToolTest, TheValueListsHoldCloseValuesOnce) {
  const int64_t a = Bar(lkBeam), b = Bar(lkBeam);
  Load(a, kBeamThermalKind, 0, 10.0f, 20.0f, 'Z');
  Load(b, kBeamThermalKind, 0, 10.0004f, 20.0f, 'Z');
  Run([](TfrmRudHomTeh& d) {
    // The loads hold 0, 10, 10.0004 and 20. A count of 3 fits 0, 10 and 20; a fourth entry would
    // mean that 10.0004 was listed beside 10.
    EXPECT_EQ(d.lm_Tf->ValueCount(), 3);
    d.btnCancel->Click();
    return mrCancel;
  });
}

// The dialog as pictures for a person to look at.

namespace {

// Built on the tool fixture, so Bar and Run work here as in the tests above. The class name is
// also the filter that the parent test passes on, so the two must be renamed together.
class ThermalDialogPicturesChild : public TLoadDialogPicturesChild<ThermalLoadToolTest> {
 protected:
  // The dialog in define mode as the tool opens it over the selected bars,
  // with a temperature typed in each field it shows.
  void Save(const std::string& name) {
    Run([&](TfrmRudHomTeh& d) {
      EXPECT_EQ(d.Mode(), 0);
      d.lm_Tref->SetValueExt(10);
      if (d.lm_Tf->Visible()) d.lm_Tf->SetValueExt(25);
      d.lm_Ta->SetValueExt(-5);
      d.UpdateOKButton();
      // The responder answers in place of a modal showing, so the form is shown explicitly before
      // its picture is taken.
      d.Show();
      SaveDialogPicture(&d, name);
      d.btnCancel->Click();
      return mrCancel;
    });
  }
};

}  // namespace

// Runs the picture tests through RunOnVirtualDisplay and checks their exit code. A negative code
// means they could not be run there, which skips the test with the reason instead of failing it.
TEST(ThermalDialogPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ThermalDialogPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0);
}

TEST_F(ThermalDialogPicturesChild, Define) {
  Bar(lkBeam);
  Save("bar-thermal-load-dialog-define");
}

TEST_F(ThermalDialogPicturesChild, DefineOnATruss) {
  Bar(lkTruss);
  Save("bar-thermal-load-dialog-truss");
}
