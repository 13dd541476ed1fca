// The degrees-of-freedom tool: the freedom codes of nodes and of the ribs
// and edge lines that carry them change only where the user asks (merge
// only adds constraints, a degree on which the selection differs is kept),
// a prescribed value of a degree that ends free is 0, an unchanged OK
// records nothing, a pick ended with Esc gives the dialog back as it was,
// and a fault halfway through the apply leaves the model as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "edit/elements/DofEdit.h"
#include "edit/elements/ElementStep.h"
#include "edit/elements/SzabFokTaszk.h"
#include "edit/elements/frmSzabFok.h"
#include "edit/elements/tests/ElemToolFixture.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/LineTexts.h"
#include "ui/controls/LabelMertek.h"

namespace {

// Stands for what an OK in the dialog hands to the apply. The first character of the code belongs
// to bit 0, so the text runs opposite to a binary literal: "110000" means 0b000011. ValueLeft is
// true throughout, so a test that wants a prescribed value written has to clear the entry for that
// degree itself.
TDofValues Dialog(const std::string& code, uint8_t mask, bool merge) {
  TDofValues v;
  v.Code = code;
  v.ChangeMask = mask;
  v.Merge = merge;
  v.ValueLeft.fill(true);
  return v;
}

class DofModel : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    // The fault test compares the undo position with 0, so the history has to start empty whatever
    // creating the database did to it.
    db.UndoManager().Clear();
  }
  // The attribute record is read, changed and written back, so the node keeps its other
  // attributes. Selection goes into the node's own flags, unlike that of the ribs below.
  int32_t Node(double x, uint8_t mask, bool selected = true) {
    const int32_t n = geomtest::NodeAt(db, x, 0, 0);
    TNodeAttrRec a{};
    db.Nodes().GetAttr(n, a);
    a.DofMask = mask;
    db.Nodes().PutAttr(n, a);
    db.Nodes().SetFlag(n, kFlagsSelected, selected);
    return n;
  }
  // A rib selected in the second flag table, as the selection of codes does.
  int32_t Rib(double x, uint8_t mask) {
    // The rib lies at y = 5, away from the nodes on the x axis. The survey test counts two nodes
    // with this rib present, so its ends must not join the selection.
    const int32_t l = geomtest::LineBetween(db, x, 5, x + 1, 5, lkRib);
    db.Lines().PutFpAttrByte(l, mask);
    db.Lines().Flags2().SetFlags(l, kFlagsSelected);
    return l;
  }
  void Prescribe(int32_t n, std::array<float, kDofCount> values) {
    TNodeAttrRec a{};
    db.Nodes().GetAttr(n, a);
    // The byte count comes from the record's field, so kDofCount floats must fill at least that
    // field; a wider field would make the copy read past the array.
    std::memcpy(a.Prescribed, values.data(), sizeof a.Prescribed);
    db.Nodes().PutAttr(n, a);
  }
  std::array<float, kDofCount> PrescribedOf(int32_t n) {
    TNodeAttrRec a{};
    db.Nodes().GetAttr(n, a);
    std::array<float, kDofCount> v{};
    std::memcpy(v.data(), a.Prescribed, sizeof a.Prescribed);
    return v;
  }
  TKorvDataBase db;
};

}  // namespace

TEST(DofCodes, TheDialogsCodeChangesOnlyTickedDegreesAndMergeOnlyAdds) {
  // Bits go from right to left and code characters from left to right. In the merge row 0b000101
  // joined with "110000" (0b000011) gives 0b000111, where overwriting gives 0b000011. In the
  // unticked row the mask covers bits 0 and 1, so the ones the code holds for bits 4 and 5 are
  // ignored and 0b100100 stays.
  const struct {
    const char* what;
    uint8_t present;
    std::string code;
    uint8_t mask;
    bool merge;
    uint8_t expected;
  } cases[] = {
      {"overwrite sets and clears", 0b000101, "110000", 0x3F, false, 0b000011},
      {"merge keeps a constraint shown free", 0b000101, "110000", 0x3F, true, 0b000111},
      {"unticked degrees never change", 0b100100, "000011", 0b000011, false, 0b100100},
      {"a degree on which the entities differ is kept", 0b000001, "220000", 0x3F, false, 0b000001},
      {"all constrained", 0, "111111", 0x3F, false, 0x3F},
  };
  for (const auto& c : cases) EXPECT_EQ(AppliedDofMask(c.present, Dialog(c.code, c.mask, c.merge)), c.expected) << c.what;
  EXPECT_EQ(DofCodeText(0b100110), "011001");
  EXPECT_EQ(DofCodeBits("011001"), 0b100110);
  // The summary starts from a value that means no code yet, so the first merge takes the code over
  // as it is. After that a position where the codes disagree turns into 2: "110000" and "100001"
  // differ in the second and the sixth, which gives "120002".
  std::string summary = kNoDofCode;
  MergeDofCode(summary, "110000");
  MergeDofCode(summary, "100001");
  EXPECT_EQ(summary, "120002");
  for (int32_t item = 0; item < kDofPresetCount; ++item) EXPECT_EQ(DofPresetMerges(item), item >= 18) << item;
  EXPECT_EQ(DofPresetCode(6), "001110");
  EXPECT_EQ(DofPresetCode(24), "");
}

TEST_F(DofModel, NodesAndRibsTogetherTakeTheCodeAndTheSummaryCountsThem) {
  const int32_t a = Node(0, 0), b = Node(1, 0);
  const int32_t rib = Rib(0, 0b000001);
  const TDofSurvey s = SurveyDofSelection(db);
  EXPECT_EQ(s.Nodes, 2);
  EXPECT_EQ(s.Lines, 1);
  // The rib has bit 0 set and both nodes have it clear, so the first degree differs and reads 2.
  // The other five are free on all three entities and read 0.
  EXPECT_EQ(s.Code, "200000");
  const TElementApplyResult r = ApplyDofValues(db, Dialog("001110", 0x3F, false));
  EXPECT_TRUE(r.Changed);
  EXPECT_EQ(r.Count, 3);
  std::string text;
  // The expected text is built with the program's own function, so the check covers the count in
  // front and does not depend on the wording of the text table.
  DofFlagsText(0b011100, false, text);
  EXPECT_EQ(r.Summary, "3x " + text);
  EXPECT_EQ(db.Nodes().GetDofMask(a), 0b011100);
  EXPECT_EQ(db.Nodes().GetDofMask(b), 0b011100);
  EXPECT_EQ(db.Lines().GetFpAttrByte(rib), 0b011100);
  // One entity: the code text alone.
  db.Nodes().SetFlag(b, kFlagsSelected, false);
  db.Lines().Flags2().SelectAll(false);
  EXPECT_EQ(ApplyDofValues(db, Dialog("111111", 0x3F, false)).Summary.substr(0, 1), "(");
}

TEST_F(DofModel, APrescribedValueOfADegreeThatEndsFreeIsResetEvenWhenValuesWereNotEdited) {
  const int32_t n = Node(0, 0b000011);
  Prescribe(n, {0.01f, 0.02f, 0, 0, 0, 0});
  // ey freed; values not edited.
  ApplyDofValues(db, Dialog("100000", 0x3F, false));
  // Code "100000" leaves ey free, so its 0.02 goes to 0 although ValuesChanged was not set. The
  // value of ex stays because its degree is still constrained.
  EXPECT_EQ(PrescribedOf(n), (std::array<float, kDofCount>{0.01f, 0, 0, 0, 0, 0}));
  // Edited values reach the constrained degrees the user did not leave.
  TDofValues v = Dialog("101000", 0x3F, false);
  v.ValuesChanged = true;
  // The three outcomes side by side: ex is marked as left and keeps 0.01 instead of taking 0.5; ey
  // is not left, but the code frees it, so 0.7 is dropped for 0; ez is constrained and not left,
  // so it takes -0.3.
  v.Prescribed = {0.5f, 0.7f, -0.3f, 0, 0, 0};
  v.ValueLeft = {true, false, false, true, true, true};
  ApplyDofValues(db, v);
  EXPECT_EQ(PrescribedOf(n), (std::array<float, kDofCount>{0.01f, 0, -0.3f, 0, 0, 0}));
}

TEST_F(DofModel, UnchangedCodesAndValuesAreNotWritten) {
  Node(0, 0b000111);
  Node(1, 0b000111);
  // The count covers the selected entities and not the written ones, so it is 2 here with nothing
  // changed. A caller has to look at Changed to know whether there is something to record.
  const TElementApplyResult r = ApplyDofValues(db, Dialog("111000", 0x3F, false));
  EXPECT_FALSE(r.Changed);
  EXPECT_EQ(r.Count, 2);
}

TEST_F(DofModel, AFaultInTheMiddleOfAnApplyLeavesTheModelAsItWas) {
  for (int k = 0; k < 4; ++k) Node(k, 0);
  int notices = 0;
  // The third notice throws, when the apply has already reported changes. The test is for
  // equality, so a notice sent later, while the changes are being taken back, passes.
  db.OnChangeNotify = [&](TDBChangeSet&) {
    if (++notices == 3) throw std::runtime_error("disk full");
  };
  {
    // The inner block destroys the step before the undo position is read, so the check also covers
    // what the step does at its end.
    TElementStep step(db.UndoManager(), "Degrees of freedom");
    EXPECT_THROW(RunAllOrNothing(step, [&] { ApplyDofValues(db, Dialog("111111", 0x3F, false)); }),
                 std::runtime_error);
  }
  // The handler refers to a counter on this function's stack, while the database belongs to the
  // fixture and lives on until after the body has returned.
  db.OnChangeNotify = nullptr;
  // Relies on a new database numbering its nodes from 1.
  for (int64_t n = 1; n <= 4; ++n) EXPECT_EQ(db.Nodes().GetDofMask(n), 0) << n;
  EXPECT_EQ(db.UndoManager().Position(), 0);
}

// ---- the dialog ----

class DofDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    CreateQuantityObjects();
    d = NewForm<TfrmSzabFok>(nullptr);
  }
  // The form goes before the quantity objects, in the reverse of the order in which SetUp made
  // them.
  void TearDown() override {
    d->Free();
    FreeQuantityObjects();
  }
  // Shows the dialog once as the tool does and closes it with OK.
  void ShowOnce(const std::function<void()>& work = {}) {
    TTestResponder r;
    r.OnShowModal = [&](TForm&) {
      if (work) work();
      d->CloseAction = dcaOk;
      return int(mrOk);
    };
    d->ShowModal();
  }
  TfrmSzabFok* d = nullptr;
};

TEST_F(DofDialog, PresetsChooseTheCodeTickEveryBoxAndSwitchOverwriteOrMerge) {
  ShowOnce([&] {
    // One box is cleared first, so that the full mask below proves that the preset ticks it again.
    // Preset 19 lies in the merging range that starts at 18, and preset 9 lies below it.
    d->ChangeBoxes[2]->SetChecked(false);
    d->ChoosePreset(19);
    EXPECT_EQ(d->Code, "010101");
    EXPECT_TRUE(d->IsMerge());
    EXPECT_EQ(d->ChangeMask(), 0x3F);
    d->ChoosePreset(9);
    EXPECT_EQ(d->Code, "110001");
    EXPECT_FALSE(d->IsMerge());
    EXPECT_TRUE(d->Buttons[2]->Down()) << "down means free";
  });
  EXPECT_EQ(d->lbSzabad->Items()->Count(), kDofPresetCount);
}

TEST_F(DofDialog, ADifferingDegreeShowsSoAndAClickFreesIt) {
  d->CodeToShow = "120000";
  ShowOnce([&] {
    EXPECT_EQ(d->Buttons[1]->Caption(), ProgramText(1985));
    EXPECT_FALSE(d->Buttons[1]->Down());
    // ToggleButton counts degrees from 1 while the Buttons array counts from 0, so this is the
    // button checked above. From the differing state the click leads to free, not to constrained:
    // "120000" becomes "100000".
    d->ToggleButton(2);
    EXPECT_EQ(d->Code, "100000");
    EXPECT_EQ(d->Buttons[1]->Caption(), ProgramText(1983));
  });
}

TEST_F(DofDialog, ThePrescribedPanelOpensOnlyForValuesAndFieldsOfFreeDegreesShowZero) {
  d->CodeToShow = "111000";
  d->SetPrescribed({0, 0, 0, 0, 0, 0});
  ShowOnce([&] { EXPECT_FALSE(d->PanelOpen) << "all zero, all ticked, none differing"; });
  EXPECT_FALSE(d->ValuesChanged);

  TfrmSzabFok* second = NewForm<TfrmSzabFok>(nullptr);
  // A fresh form is used so that nothing from the first show carries over. After the swap d is the
  // new form, which TearDown frees, and second holds the old one, which the test frees itself at
  // the end.
  std::swap(d, second);
  d->CodeToShow = "110000";
  d->SetPrescribed({0.002f, 0, 0, 0, 0, 0});
  // The number counts from 1, so this is Fields[1], the ey field.
  d->SetMixedValue(2, true);
  ShowOnce([&] {
    EXPECT_DOUBLE_EQ(d->Fields[0]->ValueExt(), 0.002f);
    EXPECT_TRUE(d->PanelOpen);
    EXPECT_FALSE(d->Fields[1]->HasSisterText()) << "the entities differ: the field is empty";
    EXPECT_TRUE(d->Fields[0]->Enabled());
    d->Fields[0]->SetValueExt(-0.004);
    EXPECT_DOUBLE_EQ(d->Fields[0]->ValueExt(), -0.004) << "a settlement goes down";
    // Freeing ex takes its value to 0 and its field out of use.
    d->ToggleButton(1);
    EXPECT_FALSE(d->Fields[0]->Enabled());
    EXPECT_DOUBLE_EQ(d->Fields[0]->ValueExt(), 0);
    EXPECT_TRUE(d->IsValueLeft(2)) << "an empty field keeps each entity's value";
  });
  EXPECT_TRUE(d->ValuesChanged);
  second->Free();
}

// ---- the tool in the views ----

namespace {

class DofTool : public ElemToolFixture {
 protected:
  void SetUp() override {
    ElemToolFixture::SetUp();
    OpenProgramTexts();
    CreateQuantityObjects();
  }
  // The desktop is torn down first, while the quantity objects still exist for the tasks and forms
  // it may hold.
  void TearDown() override {
    ElemToolFixture::TearDown();
    FreeQuantityObjects();
  }
  int32_t Node(double x, uint8_t mask) {
    const int32_t n = int32_t(Db().Nodes().AddNode({x, 0, 0}, mask, false, 0));
    return n;
  }
};

}  // namespace

TEST_F(DofTool, APresetOnNodesIsOneUndoStepAndAnUnchangedOkNone) {
  const int32_t a = Node(0, 0), b = Node(2, 0);
  Db().Nodes().SetFlag(a, kFlagsSelected, true);
  Db().Nodes().SetFlag(b, kFlagsSelected, true);
  const int32_t depth = UndoDepth();
  TTestResponder r;
  // A form other than the freedom dialog is cancelled, so an unexpected one cannot hold up the
  // test or be taken for an OK.
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmSzabFok*>(&f);
    if (!d) return int(mrCancel);
    d->ChoosePreset(6);  // plane frame in X-Y
    d->CloseAction = dcaOk;
    return int(mrOk);
  };
  // The modal dialog is answered inside the start, so the tool has already applied its code when
  // this call returns. Preset 6 is "001110", which sets bits 2, 3 and 4.
  Start(std::make_unique<TSzabFokTaszk>());
  EXPECT_EQ(Db().Nodes().GetDofMask(a), 0b011100);
  EXPECT_EQ(Db().Nodes().GetDofMask(b), 0b011100);
  EXPECT_EQ(UndoDepth(), depth + 1);
  Release();
  EXPECT_EQ(Db().Nodes().SelectedCount(), 0) << "the tool leaves nothing selected";
  desktop->Undo().Undo();
  EXPECT_EQ(Db().Nodes().GetDofMask(a), 0);

  // The same code again: nothing changes, no step.
  Db().Nodes().SetFlag(a, kFlagsSelected, true);
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmSzabFok*>(&f);
    if (!d) return int(mrCancel);
    d->CloseAction = dcaOk;
    return int(mrOk);
  };
  // Taken after the undo above, so a step recorded by the second run would show as a difference.
  // The node is back at 0 and the dialog is accepted untouched.
  const int32_t before = UndoDepth();
  Start(std::make_unique<TSzabFokTaszk>());
  EXPECT_EQ(UndoDepth(), before);
}

TEST_F(DofTool, APickUpShowsTheTickedDegreesAndEscGivesTheDialogBackAsItWas) {
  const int32_t a = Node(0, 0);
  const int32_t source = Node(4, 0b111111);
  Db().Nodes().SetFlag(a, kFlagsSelected, true);
  int shows = 0;
  std::string afterEsc, afterPick;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmSzabFok*>(&f);
    if (!d) return int(mrCancel);
    // The dialog comes up three times: before the first pick, after the pick ended with Esc, and
    // after the pick that hit the source node. What it shows is read at the beginning of the
    // second and third show, before the test changes anything in it.
    switch (++shows) {
      case 1:
        d->ToggleButton(3);  // ez constrained by hand
        d->CloseAction = dcaPickUp;
        break;
      case 2:
        afterEsc = d->Code;
        d->ChangeBoxes[5]->SetChecked(false);
        d->CloseAction = dcaPickUp;
        break;
      default:
        afterPick = d->Code;
        d->CloseAction = dcaCancel;
        break;
    }
    // The modal result is the same for all three shows. The tool goes by CloseAction, and the last
    // show cancels, which is why node a keeps its mask.
    return int(mrOk);
  };
  // One entry for each pick: the first cancels, the second clicks the node that has all six
  // degrees constrained. The sixth box is unticked by then, so the code comes back as "111110".
  script = {[](TFelveszTaszk& pick) { pick.Cancel(); }, ElemClick({ElemHit(0, source)})};
  Start(std::make_unique<TSzabFokTaszk>());
  EXPECT_EQ(shows, 3);
  EXPECT_EQ(afterEsc, "001000");
  EXPECT_EQ(afterPick, "111110") << "the unticked qz shows free";
  EXPECT_EQ(Db().Nodes().GetDofMask(a), 0) << "cancelled";
}
