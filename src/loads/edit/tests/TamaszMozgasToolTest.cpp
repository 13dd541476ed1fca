// The support displacement tool in a model view: only the directions every
// selected support is stiff in can be given (along a reference only x and
// the rotation about x), define writes one record per nodal support and
// overwrites an existing one, modify changes the ticked components of each
// support's first displacement, line supports get nothing, an OK is one
// undo step and one that writes nothing leaves none, a title-bar close is a
// Cancel, a refused OK shows the dialog again, and a pick passes over
// supports without a displacement; under an X display the dialog is written
// out as a picture.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/TamaszMozgasTaszk.h"
#include "loads/edit/frmTamaszMozgas.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

using TSixFlags = std::array<bool, 6>;
using TSixValues = std::array<float, 6>;

// The support displacement tests work through these helpers. Support() and Displacement() write
// records straight into the model's stores, which leaves no undo step, so what a test finds to
// undo comes from the tool. Run() then starts the tool on the current selection with a function
// that plays the user, and Record(), Components() and Selected() read back what it left.
class SupportDisplacementToolTest : public TToolDesktop {
 protected:
  void SetUp() override {
    // The quantity objects exist before the base SetUp and are freed after its TearDown, so they
    // outlast the desktop. Keep the two methods mirrored.
    CreateQuantityObjects();
    UseSettingsFile("User_supportdisplacement.ini");
    TToolDesktop::SetUp();
  }
  void TearDown() override {
    // The pump is shared beyond this test and may hold a lambda with references to a test's
    // locals, so it is emptied before anything else goes.
    TElemTaszk::PickPump() = nullptr;
    TToolDesktop::TearDown();
    FreeQuantityObjects();
  }
  // A support of the kind at a new node, stiff in the directions given.
  int64_t Support(uint8_t kind, TSixFlags stiff, bool selected = true) {
    // The node count serves as x, so successive supports stand at different points: the first node
    // of an empty model goes to x = 0, the next to x = 1.
    const int32_t node = int32_t(Db().Nodes().AddNode(TVector3{double(Db().NodeCount()), 0, 0}, 0, false, 0));
    TSupportRec r{};
    // Indices 0 to 2 are the movements along x, y and z, 3 to 5 the rotations about them. A
    // direction is either very stiff or has stiffness 0.
    for (size_t k = 0; k < 6; ++k) r.Stiffness[k] = stiff[k] ? 1e10 : 0;
    r.Kind = kind;
    r.Node = node;
    // A line support refers to its line through Ref. The node made above serves only as the line's
    // start, so Node goes back to 0.
    if (kind == skLineGlobal) {
      const int32_t other = int32_t(Db().Nodes().AddNode(TVector3{double(Db().NodeCount()), 1, 0}, 0, false, 0));
      r.Ref = int32_t(fixture::AddLine(Db(), node, other));
      r.Node = 0;
    }
    const int64_t s = Db().Supports().AddSupport(r);
    Db().Supports().SetFlag(s, kFlagsSelected, selected);
    return s;
  }
  int64_t Displacement(int64_t support, TSixValues v) {
    TTeherRec r = fixture::MakeLoad(1, int32_t(support), kSupportDisplacementKind);
    // The six components are consecutive 4-byte singles: e(z), with k = 2, lies 8 bytes after
    // kDisplacementFirst.
    for (size_t k = 0; k < 6; ++k) SetLoadSingle(r, kDisplacementFirst + 4 * int(k), v[k]);
    return Db().Loads().AddLoad(r);
  }
  TTeherRec Record(int64_t load) {
    TTeherRec r{};
    Db().Loads().GetLoad(load, r);
    return r;
  }
  TSixValues Components(int64_t load) {
    const TTeherRec r = Record(load);
    TSixValues v{};
    for (size_t k = 0; k < 6; ++k) v[k] = LoadSingle(r, kDisplacementFirst + 4 * int(k));
    return v;
  }
  // The answer is called at each showing of the dialog, so a test that expects a pick or a refusal
  // counts its calls. The tool has finished when Run returns. A failed ASSERT_TRUE here leaves
  // only Run, and the calling test goes on.
  void Run(std::function<int(TfrmTamaszMozgas&)> answer) {
    TTestResponder responder;
    responder.OnShowModal = [answer](TForm& f) { return answer(static_cast<TfrmTamaszMozgas&>(f)); };
    ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TTamaszMozgasTaszk>(kLevelTool)));
  }
  static TSixFlags Enabled(TfrmTamaszMozgas& d) {
    TSixFlags e{};
    for (size_t k = 0; k < 6; ++k) e[k] = d.lm_e[k]->Enabled();
    return e;
  }
  // k counts from 1 here, while the dialog's arrays count from 0: Item(3, ...) is the text for
  // lm_e[2].
  static std::string Item(int32_t k, const std::string& value) {
    return ExpandLetterEscapes(TTamaszMozgasLoads::ComponentCaption(k) + "= " + value, true);
  }
  static std::string Mm(float metres) { return GetQuantityObject(28)->FormatValue(metres, true); }
  int64_t Selected() {
    return Db().Supports().SelectedCount() + Db().Nodes().SelectedCount() + Db().Lines().SelectedCount() +
           Db().Loads().GetSelectedCount();
  }
};

}  // namespace

TEST_F(SupportDisplacementToolTest, OnlyDirectionsEverySelectedSupportIsStiffInCanBeGiven) {
  struct Row {
    const char* what;
    std::vector<std::pair<uint8_t, TSixFlags>> supports;
    TSixFlags enabled;
  };
  // The open fields are those stiff in every support: {1,1,1,0,0,0} with {0,1,1,0,0,1} leaves y
  // and z. The last row is stiff in all six and still opens only x and the rotation about x,
  // because of its kind.
  const std::vector<Row> rows = {
      {"stiff in z and about x", {{skGlobal, {0, 0, 1, 1, 0, 0}}}, {0, 0, 1, 1, 0, 0}},
      {"two supports", {{skGlobal, {1, 1, 1, 0, 0, 0}}, {skByLine, {0, 1, 1, 0, 0, 1}}}, {0, 1, 1, 0, 0, 0}},
      {"along a reference", {{skByReference, {1, 1, 1, 1, 1, 1}}}, {1, 0, 0, 1, 0, 0}},
  };
  for (const Row& row : rows) {
    // Loads are numbered from 1, so each row starts without any and its records can be found as 1,
    // 2 and so on. Supports of earlier rows stay in the model but are no longer selected.
    Db().Loads().DeleteLoads([&] {
      std::vector<int64_t> all;
      for (int64_t i = 1; i <= Db().Loads().Count(); ++i) all.push_back(i);
      return all;
    }());
    std::vector<int64_t> supports;
    for (const auto& [kind, stiff] : row.supports) supports.push_back(Support(kind, stiff));
    Run([&](TfrmTamaszMozgas& d) {
      EXPECT_EQ(d.Mode(), 0) << row.what;
      EXPECT_EQ(Enabled(d), row.enabled) << row.what;
      EXPECT_FALSE(d.btnOK->Enabled()) << row.what;  // every value 0
      // A value typed into every field: the disabled ones are stored as 0.
      for (TLabelMertek* lm : d.lm_e) lm->SetValueExt(0.01);
      // The button was disabled while the values were all 0. It is worked out again from the typed
      // values before the click.
      d.UpdateOKButton();
      EXPECT_TRUE(d.btnOK->Enabled());
      d.btnOK->Click();
      return mrOk;
    });
    ASSERT_EQ(Db().Loads().Count(), int64_t(supports.size())) << row.what;
    for (size_t i = 0; i < supports.size(); ++i) {
      // Records come in the order of the supports, so load i + 1 belongs to supports[i].
      const TTeherRec r = Record(int64_t(i + 1));
      EXPECT_EQ(r.Kind, kSupportDisplacementKind);
      EXPECT_EQ(r.Entity, supports[i]) << row.what;
      TSixValues expected{};
      for (size_t k = 0; k < 6; ++k) expected[k] = row.enabled[k] ? 0.01f : 0.0f;
      EXPECT_EQ(Components(int64_t(i + 1)), expected) << row.what;
    }
    EXPECT_EQ(Selected(), 0) << row.what;
  }
}

TEST_F(SupportDisplacementToolTest, DefineWritesEverySupportAndOverwritesAnExistingDisplacement) {
  const int64_t a = Support(skGlobal, {1, 1, 1, 1, 1, 1});
  const int64_t b = Support(skGlobal, {1, 1, 1, 1, 1, 1});
  Displacement(a, {0.005f, 0, 0, 0, 0, 0});
  Run([](TfrmTamaszMozgas& d) {
    EXPECT_EQ(d.Mode(), 0);  // one of the two supports carries a displacement
    EXPECT_TRUE(d.rbMod->Enabled());
    d.lm_e[2]->SetValueExt(-0.01);
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  });
  ASSERT_EQ(Db().Loads().Count(), 2);
  // The overwrite takes the whole record: the e(x) of 0.005 stored for the first support becomes
  // 0, it is not kept beside the new e(z).
  EXPECT_EQ(Components(1), (TSixValues{0, 0, -0.01f, 0, 0, 0}));
  EXPECT_EQ(Record(2).Entity, b);
  EXPECT_EQ(Components(2), (TSixValues{0, 0, -0.01f, 0, 0, 0}));
  // e(x) is named although its new value is 0, the first support's 0.005 having given way to it.
  // Components that were 0 before and after, such as e(y), are left out.
  EXPECT_EQ(UndoName(), ProgramText(69) + " 2x (" + Item(1, Mm(0)) + "; " + Item(3, Mm(-0.01f)) + ")");
  desktop->UndoStep();
  // One undo both removes the new second record and restores the overwritten first one.
  ASSERT_EQ(Db().Loads().Count(), 1);
  EXPECT_EQ(Components(1), (TSixValues{0.005f, 0, 0, 0, 0, 0}));
  desktop->RedoStep();
  EXPECT_EQ(Db().Loads().Count(), 2);
}

TEST_F(SupportDisplacementToolTest, ModifyChangesTheTickedComponentOfEachFirstDisplacement) {
  const int64_t a = Support(skGlobal, {1, 1, 1, 1, 1, 1});
  const int64_t b = Support(skGlobal, {1, 1, 1, 1, 1, 1});
  Displacement(a, {0.001f, 0, -0.01f, 0, 0, 0});
  Displacement(b, {0.002f, 0, -0.01f, 0, 0, 0});
  Displacement(b, {0.003f, 0, 0, 0, 0, 0});  // a surplus one stays as it is
  Run([](TfrmTamaszMozgas& d) {
    EXPECT_EQ(d.Mode(), 0);  // three displacements on two supports
    d.rbMod->SetChecked(true);
    EXPECT_EQ(d.Mode(), 1);
    for (TCheckBox* box : d.cb_e) EXPECT_FALSE(box->Checked());
    // With 0.001 on one support and 0.002 on the other there is no common value, so the field
    // shows none.
    EXPECT_FALSE(d.lm_e[0]->HasSisterText());  // the supports differ in e(x)
    // SetChecked sets the state and Click then lets the dialog react to it. Click does not toggle
    // the box back: z stays ticked and is the component written.
    d.cb_e[2]->SetChecked(true);
    d.cb_e[2]->Click();
    d.lm_e[2]->SetValueExt(-0.02);
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  });
  EXPECT_EQ(Components(1), (TSixValues{0.001f, 0, -0.02f, 0, 0, 0}));
  EXPECT_EQ(Components(2), (TSixValues{0.002f, 0, -0.02f, 0, 0, 0}));
  EXPECT_EQ(Components(3), (TSixValues{0.003f, 0, 0, 0, 0, 0}));
  // The count is of supports, 2, not of the three displacement records.
  EXPECT_EQ(UndoName(), ProgramText(70) + " 2x (" + Item(3, Mm(-0.02f)) + ")");
  EXPECT_EQ(Selected(), 0);
}

TEST_F(SupportDisplacementToolTest, LineSupportsGetNothingAndAloneEndTheToolWithoutADialog) {
  const int64_t line = Support(skLineGlobal, {1, 1, 1, 0, 0, 0});
  int showings = 0;
  Run([&](TfrmTamaszMozgas&) {
    ++showings;
    return mrCancel;
  });
  // Run has already checked that StartTask succeeds, so ending without a dialog is not a failure
  // to start. The selection is cleared in this case too.
  EXPECT_EQ(showings, 0);
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_FALSE(desktop->CanUndo());
  EXPECT_EQ(Selected(), 0);
  // Beside a nodal support the line support is passed over.
  Db().Supports().SetFlag(line, kFlagsSelected, true);
  const int64_t nodal = Support(skGlobal, {0, 0, 1, 0, 0, 0});
  Run([&](TfrmTamaszMozgas& d) {
    ++showings;
    EXPECT_EQ(Enabled(d), (TSixFlags{0, 0, 1, 0, 0, 0}));
    d.lm_e[2]->SetValueExt(-0.01);
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  });
  EXPECT_EQ(showings, 1);
  ASSERT_EQ(Db().Loads().Count(), 1);
  EXPECT_EQ(Record(1).Entity, nodal);
  // With one support written the name carries no count such as "2x".
  EXPECT_EQ(UndoName(), ProgramText(69) + " (" + Item(3, Mm(-0.01f)) + ")");
}

TEST_F(SupportDisplacementToolTest, NothingWrittenLeavesNoStepATitleBarCloseIsACancelAndARefusalShowsAgain) {
  const int64_t a = Support(skGlobal, {1, 1, 1, 1, 1, 1});
  Displacement(a, {0, 0, -0.01f, 0, 0, 0});
  const TSixValues before{0, 0, -0.01f, 0, 0, 0};
  // Modify with nothing ticked writes the stored record again.
  Run([&](TfrmTamaszMozgas& d) {
    EXPECT_EQ(d.Caption(), Format(ProgramText(2102), Db().Supports().ClassNumber(a)));
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_TRUE(d.cb_e[2]->Checked());  // one displacement: all ticked
    for (TCheckBox* box : d.cb_e) {
      box->SetChecked(false);
      box->Click();
    }
    d.UpdatePickButton();
    // OK stays available with nothing ticked, whereas the pick button does not, as a picked value
    // would have no field to go to.
    EXPECT_TRUE(d.btnOK->Enabled());
    EXPECT_FALSE(d.btnFelvesz->Enabled());
    d.btnOK->Click();
    return mrOk;
  });
  EXPECT_EQ(Components(1), before);
  // The record written equals the stored one, so even an accepted dialog adds nothing to undo.
  EXPECT_FALSE(desktop->CanUndo());
  // A pick cancelled, then the dialog closed by its title bar.
  Db().Supports().SetFlag(a, kFlagsSelected, true);
  TElemTaszk::PickPump() = [&] {
    auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
    if (!pick) return false;
    // Supports are numbered from 1, so index 0 means that nothing was picked. Clearing Running
    // ends the pick, and the dialog comes back for its second showing.
    pick->Owner->PickedIndex = 0;
    pick->Running = false;
    return true;
  };
  int showings = 0;
  Run([&](TfrmTamaszMozgas& d) {
    if (++showings == 1) {
      d.btnFelvesz->Click();
      return mrRetry;
    }
    d.lm_e[2]->SetValueExt(-0.05);
    return mrCancel;
  });
  EXPECT_EQ(showings, 2);
  EXPECT_EQ(Components(1), before);
  EXPECT_FALSE(desktop->CanUndo());
  // A modify that leaves no movement is refused and the dialog shows again.
  Db().Supports().SetFlag(a, kFlagsSelected, true);
  showings = 0;
  Run([&](TfrmTamaszMozgas& d) {
    // The second showing has to be answered with a Cancel, otherwise the refused OK would be
    // repeated without end.
    if (++showings > 1) return mrCancel;
    d.lm_e[2]->SetValueExt(0);
    d.UpdateOKButton();
    EXPECT_FALSE(d.btnOK->Enabled());  // every field ticked and the sum 0
    // An unticked component keeps its stored value, so the button can no longer tell that the
    // result is 0. Here the stored e(x) is 0 and the ticked e(z) turns from -0.01 to 0, so nothing
    // is left and the refusal comes only after the click.
    d.cb_e[0]->SetChecked(false);
    d.cb_e[0]->Click();
    EXPECT_TRUE(d.btnOK->Enabled());
    d.btnOK->Click();
    return mrOk;
  });
  EXPECT_EQ(showings, 2);
  // A single box in the whole test: neither the cancelled pick nor the title-bar close brought up
  // a message.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(2000) + "|" + ProgramText(2103));
  EXPECT_EQ(Components(1), before);
  EXPECT_FALSE(desktop->CanUndo());
  EXPECT_EQ(Selected(), 0);
}

TEST_F(SupportDisplacementToolTest, APickPassesOverSupportsWithoutADisplacement) {
  const int64_t bare = Support(skGlobal, {1, 1, 1, 1, 1, 1}, false);
  const int64_t moved = Support(skGlobal, {1, 1, 1, 1, 1, 1}, false);
  const int64_t target = Support(skGlobal, {1, 1, 1, 1, 1, 1});
  Displacement(moved, {0, 0.004f, 0, 0, 0, 0.002f});
  int picks = 0;
  TElemTaszk::PickPump() = [&] {
    auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
    if (!pick) return false;
    // The first pick answers with the bare support and the tool asks again without showing the
    // dialog in between: two picks, but only two showings, one before and one after them.
    pick->Owner->PickedIndex = ++picks == 1 ? int32_t(bare) : int32_t(moved);
    pick->Running = false;
    return true;
  };
  int showings = 0;
  Run([&](TfrmTamaszMozgas& d) {
    if (++showings == 1) {
      EXPECT_TRUE(d.btnFelvesz->Enabled());
      d.btnFelvesz->Click();
      return mrRetry;
    }
    EXPECT_FLOAT_EQ(float(d.lm_e[1]->GetValueExt()), 0.004f);
    EXPECT_FLOAT_EQ(float(d.lm_e[5]->GetValueExt()), 0.002f);
    d.btnOK->Click();
    return mrOk;
  });
  EXPECT_EQ(picks, 2);
  ASSERT_EQ(Db().Loads().Count(), 2);
  // Record 1 is the displacement copied from. The new one goes to the selected support, not to the
  // one picked.
  EXPECT_EQ(Record(2).Entity, target);
  EXPECT_EQ(Components(2), (TSixValues{0, 0.004f, 0, 0, 0, 0.002f}));
}

// The dialog as a picture for a person to look at.

namespace {

// Deriving from the tool's fixture gives the picture test the same Support() and Run().
class SupportDisplacementPicturesChild : public SupportDisplacementToolTest {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    // The program's fonts are global, so they are kept for TearDown to put back. The defaults are
    // set before the desktop is built.
    fonts = ProgramFonts;
    ProgramFonts = TKorvIniFile::DefaultFonts();
    SupportDisplacementToolTest::SetUp();
  }
  void TearDown() override {
    // TearDown runs even when SetUp skipped the test. Without this check it would take down a
    // desktop that was never set up and replace the program's fonts with the empty member.
    if (!OnVirtualDisplay()) return;
    SupportDisplacementToolTest::TearDown();
    ProgramFonts = fonts;
  }
  TFontSettings fonts;
};

}  // namespace

TEST(SupportDisplacementPictures, OnAnXDisplay) {
  // The child must not start a further child. Outside the virtual display this test runs and the
  // child's own tests skip, and inside it is the other way round.
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("SupportDisplacementPicturesChild.*", why);
  // A negative code means the run could not be made and counts as a skip, with the reason. Any
  // other code but 0 is a failure in the child and fails here.
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0);
}

TEST_F(SupportDisplacementPicturesChild, Define) {
  // Stiff along x, y and z and about x only, so the picture shows both open and disabled fields.
  Support(skGlobal, {1, 1, 1, 1, 0, 0});
  Run([](TfrmTamaszMozgas& d) {
    d.lm_e[2]->SetValueExt(-0.01);
    d.UpdateOKButton();
    // The responder answers in place of a modal showing, so the dialog is shown explicitly and
    // waited for before it is grabbed.
    d.Show();
    EXPECT_TRUE(WaitUntilShown(&d));
    EXPECT_TRUE(GrabToPng(&d, std::string(KORVAN_BIN_DIR) + "/../support-displacement-dialog-define.png"));
    d.btnCancel->Click();
    return mrCancel;
  });
}
