// The bar length-change and tension tools in a model view, each run through
// the same cases: trusses and beams get their own kinds and ribs nothing,
// define overwrites a bar's first load and counts it by the tool's rule,
// modify opens empty over differing values and takes no 0, a pick passes
// over bars without a load, a title-bar close is a Cancel, an OK that writes
// nothing leaves no step, the tool ends with nothing selected, and the value
// lists are thinned within the tool's tolerance. Under an X display both
// dialogs are written out as pictures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "edit/elements/ElemTaszk.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/edit/BarValueLoadTaszk.h"
#include "loads/edit/frmRudFeszTeh.h"
#include "loads/edit/frmRudHosszvTeh.h"
#include "loads/edit/tests/DialogPicturesFixture.h"
#include "loads/edit/tests/LoadToolFixture.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/TaskHooks.h"

namespace {

// What sets the two tools apart in the tests.
struct TBarValueTool {
  const char* Name;
  bool Tension;
  uint8_t TrussKind, BeamKind;
  // The steps are text ids that Step() turns into the expected undo name; the prompt is compared
  // as a number.
  int32_t Quantity, DefineStep, ModifyStep, SelectPrompt;
  float Value, Other;  // two values the tests type
  float Near;          // a value within the tool's list tolerance of Value
};

// GoogleTest finds this through the argument's namespace and names the tool in a failure instead
// of printing the struct's bytes.
void PrintTo(const TBarValueTool& t, std::ostream* os) { *os << t.Name; }

const TBarValueTool kLengthChangeTool = {"LengthChange", false, 12, 7, 28, 45, 46, 2041, 0.002f, -0.0015f, 0.0020005f};
// Floats near 120 lie about 0.0000076 apart, so 120.000004 is stored as the next float above 120.
// The two values really differ, by a single step.
const TBarValueTool kTensionTool = {"Tension", true, 11, 6, 18, 47, 48, 2046, 120.0f, -35.0f, 120.000004f};

class BarValueToolTest : public LoadToolFixture {
 protected:
  void SetUp() override {
    // The quantity objects are created before the base set-up and freed after its tear-down, so
    // they exist for as long as the base fixture does.
    CreateQuantityObjects();
    UseSettingsFile("User_barvalueload.ini");
    LoadToolFixture::SetUp();
  }
  void TearDown() override {
    // The hook is static and a test's function captures that test's locals by reference, so it
    // must not outlast the test.
    TElemTaszk::PickPump() = nullptr;
    LoadToolFixture::TearDown();
    FreeQuantityObjects();
  }
  // Starts the tool and lets the answer function stand in for the user at each modal showing; its
  // return value becomes the modal result. The cast relies on the tool showing no other kind of
  // form. The tests check the model right after this call, so they count on the tool having
  // finished by then.
  void RunTool(const TBarValueTool& t, std::function<int(TBarValueLoadDialog&)> answer) {
    TTestResponder responder;
    responder.OnShowModal = [answer](TForm& f) { return answer(static_cast<TBarValueLoadDialog&>(f)); };
    if (t.Tension) {
      ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TRFeszTeherTaszk>(kLevelTool)));
    }
    else ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TRHosszvaltTeherTaszk>(kLevelTool)));
  }
  int64_t AddValueLoad(int32_t line, uint8_t kind, float value, int32_t loadCase = 1) {
    TTeherRec r = fixture::MakeLoad(loadCase, line, kind);
    SetLoadSingle(r, kBarValueOffset, value);
    return Db().Loads().AddLoad(r);
  }
  TTeherRec Record(int64_t load) {
    // Zeroed first, so a field that GetLoad does not fill reads as 0 rather than as garbage.
    TTeherRec r{};
    Db().Loads().GetLoad(load, r);
    return r;
  }
  float ValueOf(int64_t load) { return LoadSingle(Record(load), kBarValueOffset); }
  // Builds the undo name a run should leave. Two written records give the step text followed by
  // "2x (value)", a single one just "(value)".
  static std::string Step(const TBarValueTool& t, bool define, int32_t written, float value) {
    const std::string v = GetQuantityObject(t.Quantity)->FormatValue(value, true);
    const std::string items = written > 1 ? Format("%dx (%s)", written, v) : Format("(%s)", v);
    return ProgramText(define ? t.DefineStep : t.ModifyStep) + " " + items;
  }
  static std::function<int(TBarValueLoadDialog&)> Ok(float value) {
    // Captures by value, because the returned function runs after Ok has ended. The button state
    // is refreshed by hand, so the check does not depend on a value set from code raising a change
    // event.
    return [=](TBarValueLoadDialog& d) {
      d.Field->SetValueExt(value);
      d.UpdateOKButton();
      EXPECT_TRUE(d.btnOK->Enabled());
      d.btnOK->Click();
      return mrOk;
    };
  }
};

class BarValueTools : public BarValueToolTest, public ::testing::WithParamInterface<TBarValueTool> {};

}  // namespace

// The tool's name becomes the end of each test name, so one tool can be run alone with a filter on
// "LengthChange" or "Tension".
INSTANTIATE_TEST_SUITE_P(Both, BarValueTools, ::testing::Values(kLengthChangeTool, kTensionTool),
                         [](const ::testing::TestParamInfo<TBarValueTool>& i) { return std::string(i.param.Name); });

TEST_P(BarValueTools, TrussesAndBeamsGetTheirKindsAndARibNothing) {
  const TBarValueTool& t = GetParam();
  // The rib sits between the two bars that qualify, so a tool that failed to skip it would shift
  // the second record or add a third.
  for (const int32_t line : {Beam1, Rib, Truss}) SelectLine(line);
  RunTool(t, [&](TBarValueLoadDialog& d) {
    EXPECT_EQ(d.Mode(), 0);
    EXPECT_FALSE(d.rbMod->Enabled());
    EXPECT_FALSE(d.btnOK->Enabled()) << "the field opens at 0";
    return Ok(t.Value)(d);
  });
  ASSERT_EQ(Db().Loads().Count(), 2);
  EXPECT_EQ(Val(Record(1).Entity), Beam1);
  EXPECT_EQ(Record(1).Kind, t.BeamKind);
  EXPECT_EQ(Val(Record(2).Entity), Truss);
  EXPECT_EQ(Record(2).Kind, t.TrussKind);
  for (const int64_t load : {1, 2}) {
    EXPECT_EQ(ValueOf(load), t.Value);
    EXPECT_EQ(Val(Record(load).Case), 1);
  }
  // Two records from one OK make one undo step: a single undo removes both and a single redo
  // brings both back.
  EXPECT_EQ(UndoName(), Step(t, true, 2, t.Value));
  EXPECT_EQ(SelectedCount(), 0);
  desktop->UndoStep();
  EXPECT_EQ(Db().Loads().Count(), 0);
  desktop->RedoStep();
  EXPECT_EQ(Db().Loads().Count(), 2);
}

TEST_P(BarValueTools, DefineOverwritesTheFirstLoadAndModifyEveryLoad) {
  const TBarValueTool& t = GetParam();
  // These become loads 1 and 2 on the same bar. Defining is expected to change load 1, leave the 7
  // in load 2 and add load 3 on Beam2, so the count goes from 2 to 3.
  AddValueLoad(Beam1, t.BeamKind, t.Other);
  AddValueLoad(Beam1, t.BeamKind, 7);
  SelectLine(Beam1);
  SelectLine(Beam2);
  RunTool(t, [&](TBarValueLoadDialog& d) {
    EXPECT_EQ(d.Mode(), 0) << "a bar without load";
    EXPECT_TRUE(d.rbMod->Enabled());
    return Ok(t.Value)(d);
  });
  ASSERT_EQ(Db().Loads().Count(), 3) << "no second record on the loaded bar";
  EXPECT_EQ(ValueOf(1), t.Value);
  EXPECT_EQ(ValueOf(2), 7.0f);
  EXPECT_EQ(Val(Record(3).Entity), Beam2);
  // The tension tool counts the overwritten bar too, the length-change tool
  // only the new record.
  EXPECT_EQ(UndoName(), Step(t, true, t.Tension ? 2 : 1, t.Value));

  // Now every selected bar has a load, so the dialog opens for modifying. The earlier run left the
  // new value in load 1 and 7 in load 2, hence the empty field.
  SelectLine(Beam1);
  RunTool(t, [&](TBarValueLoadDialog& d) {
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_FALSE(d.Field->HasSisterText()) << "the two loads differ";
    EXPECT_FALSE(d.btnOK->Enabled());
    d.Field->SetValueExt(0);
    d.UpdateOKButton();
    EXPECT_FALSE(d.btnOK->Enabled()) << "0 is no load";
    return Ok(t.Other)(d);
  });
  EXPECT_EQ(ValueOf(1), t.Other);
  EXPECT_EQ(ValueOf(2), t.Other);
  EXPECT_EQ(ValueOf(3), t.Value);
  EXPECT_EQ(UndoName(), Step(t, false, 2, t.Other));
  EXPECT_EQ(UndoDepth(), 2);
}

TEST_P(BarValueTools, APickPassesOverBarsWithoutALoadAndATitleBarCloseIsACancel) {
  const TBarValueTool& t = GetParam();
  AddValueLoad(Truss, t.TrussKind, t.Other);
  AddValueLoad(Rib, 22, t.Value);  // a rib's thermal load is none of the tool's
  SelectLine(Beam1);
  // Only the last of these has a load of the tool's kind: the rib carries kind 22 and Beam2
  // nothing. The tool should ask three times before it shows the dialog again.
  std::vector<int32_t> picked = {Rib, Beam2, Truss};
  size_t picks = 0;
  // Plays the user's clicks. It declines while another task is current; otherwise it hands over
  // the next bar and stops the pick task. After the list runs out it gives 0.
  TElemTaszk::PickPump() = [&] {
    auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
    if (!pick) return false;
    pick->Owner->PickedIndex = picks < picked.size() ? picked[picks] : 0;
    ++picks;
    pick->Running = false;
    return true;
  };
  int showings = 0;
  RunTool(t, [&](TBarValueLoadDialog& d) {
    if (++showings == 1) {
      d.btnFelvesz->Click();
      return mrRetry;
    }
    // A third showing is not expected; cancelling it ends the run, so the count below fails
    // instead of the test looping.
    if (showings > 2) {
      d.btnCancel->Click();
      return mrCancel;
    }
    EXPECT_FLOAT_EQ(float(d.Field->GetValueExt()), t.Other);
    EXPECT_TRUE(d.btnOK->Enabled());
    return mrCancel;  // the title bar: no button left a code
  });
  EXPECT_EQ(picks, 3u);
  EXPECT_EQ(showings, 2);
  EXPECT_EQ(Db().Loads().Count(), 2);
  EXPECT_FALSE(desktop->CanUndo());
  EXPECT_EQ(SelectedCount(), 0);

  // The same value again writes nothing: no step.
  SelectLine(Truss);
  // The field gets the value the load already has, so neither the load count nor the undo list may
  // change.
  RunTool(t, Ok(t.Other));
  EXPECT_EQ(Db().Loads().Count(), 2);
  EXPECT_FALSE(desktop->CanUndo());
  EXPECT_EQ(SelectedCount(), 0);
}

TEST_P(BarValueTools, TheValueListHoldsTheCasesValuesOnceWithinTheTolerance) {
  const TBarValueTool& t = GetParam();
  // Of these five loads three belong to the tool's kinds and case, and two of those fall together
  // within the tolerance. With the 0, which no load holds, the list has three values in ascending
  // order, for instance -0.0015, 0 and 0.002.
  AddValueLoad(Beam1, t.BeamKind, t.Value);
  AddValueLoad(Beam2, t.BeamKind, t.Near);
  AddValueLoad(Truss, t.TrussKind, t.Other);
  AddValueLoad(Truss, t.Tension ? 12 : 11, 3);  // the twin tool's kind
  AddValueLoad(Beam2, t.BeamKind, 5, 2);        // another case
  SelectLine(Beam1);
  RunTool(t, [&](TBarValueLoadDialog& d) {
    EXPECT_EQ(d.Field->ValueCount(), 3);
    // EXPECT_EQ does not stop the function, so this return keeps the reads below from using an
    // index outside the list. ASSERT_EQ cannot be used here because the function returns a value.
    if (d.Field->ValueCount() != 3) return mrCancel;
    EXPECT_FLOAT_EQ(float(d.Field->Values(0)), t.Other);
    EXPECT_EQ(d.Field->Values(1), 0.0);
    EXPECT_FLOAT_EQ(float(d.Field->Values(2)), t.Value);
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_FLOAT_EQ(float(d.Field->GetValueExt()), t.Value) << "the one load's value";
    d.btnCancel->Click();
    return mrCancel;
  });
}

TEST_P(BarValueTools, WithoutATrussOrBeamSelectedTheToolAsksForThem) {
  const TBarValueTool& t = GetParam();
  SelectLine(Rib);
  int32_t prompt = 0;
  bool choose = false;
  // The first run confirms the prompt without selecting anything. Because choose is captured by
  // reference, setting it later makes the same hook select the truss for the second run.
  TaskHooks().SelectObjectsModal = [&](int32_t p, const TObjKindSet& kinds) {
    prompt = p;
    EXPECT_TRUE(kinds == TObjKindSet::Of({3, 4}));
    if (choose) SelectLine(Truss);
    return true;
  };
  int showings = 0;
  // The comma counts the showing and then returns the cancel code.
  RunTool(t, [&](TBarValueLoadDialog&) { return ++showings, mrCancel; });
  EXPECT_EQ(prompt, t.SelectPrompt);
  EXPECT_EQ(showings, 0) << "nothing chosen: no dialog";
  choose = true;
  RunTool(t, Ok(t.Value));
  ASSERT_EQ(Db().Loads().Count(), 1);
  EXPECT_EQ(Record(1).Kind, t.TrussKind);
  EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(BarValueToolTest, OneBarNamesItselfInTheCaptionTheTensionBySign) {
  TLineAttrRec attr = Db().Lines().Attr(Beam2);
  attr.ElementNumber = 12;
  Db().Lines().PutAttr(Beam2, attr);
  SelectLine(Beam2);
  RunTool(kLengthChangeTool, [](TBarValueLoadDialog& d) {
    EXPECT_EQ(d.Caption(), ProgramText(2043) + " " + Format(ProgramText(2045), 12));
    return mrCancel;
  });
  SelectLine(Beam2);
  RunTool(kTensionTool, [](TBarValueLoadDialog& d) {
    const std::string bar = " " + Format(ProgramText(2052), 12);
    // The field opens at 0, so the caption starts with the neutral text 2050.
    EXPECT_EQ(d.Caption(), ProgramText(2050) + bar);
    struct Case {
      // The caption follows the sign at each refresh: 40 gives text 2048, -40 gives 2049, and 0
      // goes back to 2050. The bar's number stays at the end throughout.
      double f;
      int32_t text;
    } cases[] = {{40, 2048}, {-40, 2049}, {0, 2050}};
    for (const Case& c : cases) {
      d.Field->SetValueExt(c.f);
      d.UpdateOKButton();
      EXPECT_EQ(d.Caption(), ProgramText(c.text) + bar) << c.f;
    }
    return mrCancel;
  });
  // With two bars selected no single number fits, so the general caption is expected.
  SelectLine(Beam1);
  SelectLine(Truss);
  RunTool(kLengthChangeTool, [](TBarValueLoadDialog& d) {
    EXPECT_EQ(d.Caption(), ProgramText(3089));
    return mrCancel;
  });
}

// The dialogs as pictures for a person to look at.

namespace {

class BarValueDialogPicturesChild : public TLoadDialogPicturesChild<BarValueToolTest> {
 protected:
  // The value as the field shows it: the tests' units show internal values.
  void Save(const TBarValueTool& t, float value, const std::string& name) {
    SelectLine(Beam1);
    SelectLine(Truss);
    RunTool(t, [&](TBarValueLoadDialog& d) {
      d.Field->SetValueExt(value);
      d.UpdateOKButton();
      // The form is shown before its picture is saved, and then cancelled so that no load is
      // written.
      d.Show();
      SaveDialogPicture(&d, name);
      d.btnCancel->Click();
      return mrCancel;
    });
  }
};

}  // namespace

TEST(BarValueDialogPictures, OnAnXDisplay) {
  // Already on the virtual display, the test skips itself rather than starting another child.
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("BarValueDialogPicturesChild.*", why);
  // A negative code means that the child could not be run, which skips the test with the reason;
  // any other code has to be 0.
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0);
}

TEST_F(BarValueDialogPicturesChild, Define) {
  Save(kLengthChangeTool, 2, "bar-length-change-dialog-define");
  // A negative tension is used here, so the picture also shows the caption for that sign.
  Save(kTensionTool, -120, "bar-tension-dialog-define");
}
