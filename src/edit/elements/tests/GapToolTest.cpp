// The gap tool on a model view desktop: what its dialog opens with, what OK
// writes (one undo step, opened only then), a pick that ends with Esc
// returns to the dialog as the user left it, and refused or faulty input
// leaves the model as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/elements/KontaktTaszk.h"
#include "edit/elements/frmKontakt.h"
#include "edit/elements/tests/ElemToolFixture.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

using TAnswer = std::function<uint8_t(TfrmKontakt&)>;

// Drives the gap tool without a user. Tests queue functions in answers, and each TfrmKontakt shown
// modally takes the next one, which inspects and edits the live dialog and returns the action to
// close it with. Picks in the views are fed from script in the same way. A test builds its lines,
// queues the answers, calls Run, and then compares the lines, the message boxes and the undo depth
// with what they were before.
class GapToolTest : public ElemToolFixture {
 protected:
  void SetUp() override {
    ElemToolFixture::SetUp();
    CreateQuantityObjects();
    responder.OnShowModal = [this](TForm& f) {
      auto* d = dynamic_cast<TfrmKontakt*>(&f);
      // Other forms, and a gap dialog shown after the last answer, get mrCancel without touching
      // the queue. A test therefore cannot hang on a dialog it did not expect.
      if (!d || answers.empty()) return int(mrCancel);
      // Copied out before the erase, because erasing destroys or overwrites the element that
      // front() refers to.
      TAnswer answer = answers.front();
      answers.erase(answers.begin());
      d->CloseAction = answer(*d);
      // Picking up a gap also closes with mrOk, so the modal result alone does not separate it
      // from OK; CloseAction does.
      return int(d->CloseAction == gcaCancel ? mrCancel : mrOk);
    };
  }
  // Undoes SetUp in reverse: the quantity objects were created last but must outlast whatever the
  // base fixture still takes down.
  void TearDown() override {
    ElemToolFixture::TearDown();
    FreeQuantityObjects();
  }
  // Each call makes two nodes of its own, so lines at different x never share a node. Line numbers
  // start at 1.
  int32_t Line(double x, uint8_t kind, bool selected = true) {
    const int32_t a = int32_t(Db().Nodes().AddNode({x, 0, 0}, 0, false, 0));
    const int32_t b = int32_t(Db().Nodes().AddNode({x, 0, 0.5}, 0, false, 0));
    const int32_t l = int32_t(fixture::AddLine(Db(), a, b, kind));
    Db().Lines().SetFlag(l, kFlagsSelected, selected);
    return l;
  }
  // ActsIn is 1 here, while the define mode's default kind is 0, so a kind overwritten by mistake
  // shows up in a check. Without adaptation the three adaptation values are 0.
  int32_t Gap(double x, float active, float opening = 0, uint8_t adaptive = 0, bool selected = true) {
    const int32_t l = Line(x, lkGap, selected);
    TLineAttrRec a = Db().Lines().Attr(l);
    a.Direction = 1;
    a.Gap.ActsIn = 1;
    a.Gap.ActiveStiffness = active;
    a.Gap.InactiveStiffness = 1;
    a.Gap.Opening = opening;
    a.Gap.Adaptive = adaptive;
    a.Gap.MinPenetration = adaptive ? 1e-8f : 0;
    a.Gap.MaxPenetration = adaptive ? 1e-5f : 0;
    a.Gap.AdaptationRatio = adaptive ? 10.0f : 0;
    Db().Lines().PutAttr(l, a);
    return l;
  }
  TGapPart GapOf(int32_t l) { return Db().Lines().Attr(l).Gap; }
  void Run() { TaskManager->StartTask(std::make_unique<TKontaktTaszk>(kLevelTool)); }
  // The user types a value into a value field.
  static void Type(TLabelMertek* field, double internal) {
    field->SetValueExt(internal);
    // The cast is unchecked, so the field's sister must really be a TTmrCombo. The limits test
    // depends on this value-then-reflect pair: after it a stiffness of 5e5 reads back as 1e6.
    auto* combo = static_cast<TTmrCombo*>(field->Sister());
    combo->ReflectValue();
  }
  static void Tick(TCheckBox* box, bool on = true) { box->SetChecked(on); }
  // Matches any part of a box's text, so a caller can give just the words that matter.
  bool BoxSaid(const std::string& text) const {
    for (const std::string& b : Boxes())
      if (b.find(text) != std::string::npos) return true;
    return false;
  }

  TTestResponder responder;
  std::vector<TAnswer> answers;
};

}  // namespace

TEST_F(GapToolTest, PlainLinesGetTheDefaultGapInOneStepAndRigidBodyLinesStayAsTheyAre) {
  const int32_t a = Line(0, lkPlain), b = Line(2, lkBeam), rigid = Line(4, lkPlain);
  // The record array counts from 0 and the lines from 1, hence the minus one.
  Db().Lines().FpAttrs().Records()[size_t(rigid - 1)].RigidBody = 1;
  const int32_t depth = UndoDepth();
  answers.push_back([](TfrmKontakt& d) {
    EXPECT_EQ(d.Mode, 0);
    EXPECT_FALSE(d.rbMod->Enabled()) << "no gap selected";
    EXPECT_EQ(d.GetGapKind(), 0);
    EXPECT_EQ(d.lm_AM->GetValueExt(), 1e8);
    EXPECT_EQ(d.lm_IM->GetValueExt(), 1);
    EXPECT_EQ(d.lm_Hezag->GetValueExt(), 0);
    EXPECT_FALSE(d.cbMA->Checked());
    EXPECT_FALSE(d.cbGeo->Checked());
    EXPECT_TRUE(d.btnOK->Enabled());
    return uint8_t(gcaOk);
  });
  Run();
  // The expectations inside an answer run only if its dialog came up. An empty queue proves that
  // they did.
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(BoxSaid("1 selected lines belong to rigid bodies")) << "the define-mode warning";
  for (const int32_t l : {a, b}) {
    ASSERT_EQ(Db().Lines().GetKind(l), lkGap) << l;
    const TGapPart g = GapOf(l);
    EXPECT_EQ(Val(g.ActsIn), 0);
    EXPECT_EQ(Val(g.ActiveStiffness), 1e8f);
    EXPECT_EQ(Val(g.InactiveStiffness), 1.0f);
    EXPECT_EQ(Val(g.Opening), 0.0f);
    EXPECT_EQ(Val(g.OpeningFromGeometry), 0);
    EXPECT_EQ(Val(g.Adaptive), 0);
    EXPECT_EQ(Val(Db().Lines().Attr(l).Direction), 1);
  }
  EXPECT_EQ(Db().Lines().GetKind(rigid), lkPlain);
  // Two lines were converted, yet the depth grows by one: the whole apply is a single step.
  EXPECT_EQ(UndoDepth(), depth + 1);
  EXPECT_EQ(Db().Lines().SelectedCount(), 0) << "the tool leaves nothing selected";
}

TEST_F(GapToolTest, AMixedSelectionOpensInDefineModeAndModifyModeShowsNoKind) {
  Gap(0, 2e8f);
  const int32_t plain = Line(2, lkPlain);
  answers.push_back([](TfrmKontakt& d) {
    EXPECT_EQ(d.Mode, 0);
    EXPECT_EQ(d.GetGapKind(), 0);
    d.rbMod->SetChecked(true);
    EXPECT_EQ(d.Mode, 1);
    // The selected gap does have a kind, 1, but -1 means that none is shown as chosen until the
    // user picks one.
    EXPECT_EQ(d.GetGapKind(), -1);
    EXPECT_EQ(d.lm_Hezag->Caption(), ProgramText(2672));
    EXPECT_EQ(d.laPenet->Caption(), ProgramText(2677));
    return uint8_t(gcaCancel);
  });
  const int32_t depth = UndoDepth();
  Run();
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(Db().Lines().GetKind(plain), lkPlain);
  EXPECT_EQ(UndoDepth(), depth) << "Cancel records nothing";
}

TEST_F(GapToolTest, ModifyModeWritesTheInitialGapOnlyWithItsBoxTicked) {
  // The initial gaps differ on purpose: the dialog can show only one of them, 0.02, and an
  // unwanted write would level both.
  const int32_t first = Gap(0, 2e8f, 0.02f), second = Gap(2, 2e8f, 0.05f);
  const int32_t depth = UndoDepth();
  // Typed with the box unticked: nothing changes, and no step is recorded.
  answers.push_back([](TfrmKontakt& d) {
    EXPECT_EQ(d.Mode, 1);
    EXPECT_FLOAT_EQ(float(d.lm_Hezag->GetValueExt()), 0.02f) << "the first gap's value";
    EXPECT_FALSE(d.cbHezag->Checked());
    EXPECT_FALSE(d.te_Hezag->Enabled());
    // Sets the value although the edit is disabled, so that only the unticked box can keep 0.03
    // out of the model.
    d.lm_Hezag->SetValueExt(0.03);
    return uint8_t(gcaOk);
  });
  Run();
  EXPECT_EQ(Val(GapOf(first).Opening), 0.02f);
  EXPECT_EQ(Val(GapOf(second).Opening), 0.05f);
  EXPECT_EQ(UndoDepth(), depth);
  // Ticked: both gaps take it.
  for (const int32_t l : {first, second}) Db().Lines().SetFlag(l, kFlagsSelected, true);
  answers.push_back([](TfrmKontakt& d) {
    Tick(d.cbHezag);
    EXPECT_TRUE(d.te_Hezag->Enabled());
    d.lm_Hezag->SetValueExt(0.03);
    return uint8_t(gcaOk);
  });
  Run();
  EXPECT_EQ(Val(GapOf(first).Opening), 0.03f);
  EXPECT_EQ(Val(GapOf(second).Opening), 0.03f);
  // The stiffness had no box ticked in this run, so it must come through unchanged although the
  // gap record was rewritten.
  EXPECT_EQ(Val(GapOf(first).ActiveStiffness), 2e8f);
  EXPECT_EQ(UndoDepth(), depth + 1);
}

TEST_F(GapToolTest, APickEndedWithEscReturnsToTheDialogAsItWasAndAPickedGapGivesItsValues) {
  const int32_t plain = Line(0, lkPlain);
  const int32_t beam = Line(2, lkBeam, false);
  // The beam and the model gap are left unselected: they serve only as pick targets, and the plain
  // line alone receives the values.
  const int32_t model = Gap(4, 3e8f, 0.01f, 0, false);
  // Three dialogs and two picks alternate. The first pick is ended by Esc and leads to the second
  // dialog with the typed 5e7. The second pick passes over the beam and takes the gap, so the
  // third dialog shows 3e8 and 0.01, which OK then writes.
  answers.push_back([](TfrmKontakt& d) {
    Type(d.lm_AM, 5e7);
    d.rbHuz->SetChecked(false);
    d.SetGapKind(1);
    return uint8_t(gcaPickUp);
  });
  answers.push_back([](TfrmKontakt& d) {
    EXPECT_EQ(d.lm_AM->GetValueExt(), 5e7) << "what the user typed stays";
    EXPECT_EQ(d.GetGapKind(), 1);
    return uint8_t(gcaPickUp);
  });
  answers.push_back([](TfrmKontakt& d) {
    EXPECT_FLOAT_EQ(float(d.lm_AM->GetValueExt()), 3e8f) << "the picked gap's";
    EXPECT_FLOAT_EQ(float(d.lm_Hezag->GetValueExt()), 0.01f);
    return uint8_t(gcaOk);
  });
  // Esc; then a beam, which is no gap (the pick goes on), then the gap.
  script = {[](TFelveszTaszk&) { TaskManager->CancelCurrent(); }, ElemClick({ElemHit(3, beam)}),
            ElemClick({ElemHit(3, model)})};
  const int32_t depth = UndoDepth();
  Run();
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(script.empty());
  EXPECT_FALSE(undoDuringPick) << "undo is off while the pick waits";
  ASSERT_EQ(Db().Lines().GetKind(plain), lkGap);
  EXPECT_EQ(Val(GapOf(plain).ActiveStiffness), 3e8f);
  EXPECT_EQ(Val(GapOf(plain).ActsIn), 1);
  EXPECT_EQ(Val(GapOf(plain).Opening), 0.01f);
  EXPECT_EQ(UndoDepth(), depth + 1) << "one step, opened at OK";
}

TEST_F(GapToolTest, StiffnessesOutsideTheirLimitsAreAnsweredInTheDialog) {
  const int32_t plain = Line(0, lkPlain);
  answers.push_back([](TfrmKontakt& d) {
    // Below 1e6: the error, and the field shows the limit.
    Type(d.lm_AM, 5e5);
    EXPECT_EQ(d.lm_AM->GetValueExt(), 1e6);
    // Above what the analysis takes: OK keeps the dialog open.
    Type(d.lm_IM, 1e16);
    return uint8_t(gcaOk);
  });
  answers.push_back([](TfrmKontakt& d) {
    EXPECT_EQ(d.lm_IM->GetValueExt(), 1e16) << "the dialog is still up with the value";
    return uint8_t(gcaCancel);
  });
  const int32_t depth = UndoDepth();
  Run();
  EXPECT_TRUE(answers.empty());
  // One box comes from typing 5e5, the other from pressing OK with 1e16; the order of the checks
  // below relies on that.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_NE(Boxes()[0].find(ProgramText(470) + "|"), std::string::npos) << Boxes()[0];
  EXPECT_NE(Boxes()[1].find(ProgramText(2669)), std::string::npos) << "names the field: " << Boxes()[1];
  EXPECT_EQ(Db().Lines().GetKind(plain), lkPlain);
  EXPECT_EQ(UndoDepth(), depth);
}

TEST_F(GapToolTest, ModifyModeKeepsTheAdaptationWhileItsBoxIsGreyed) {
  const int32_t adapting = Gap(0, 2e8f, 0, 1), plain = Gap(2, 2e8f, 0, 0);
  answers.push_back([](TfrmKontakt& d) {
    EXPECT_EQ(d.cbMA->State(), TCheckBoxState::cbGrayed);
    // Ticking cbAdapt asks for the adaptation to be written while cbMA is still grey, as the two
    // gaps differ. Grey has to count as "leave each gap its own", so one stays 1 and the other 0.
    Tick(d.cbAdapt);
    Tick(d.cbAM);
    Type(d.lm_AM, 4e8);
    EXPECT_TRUE(d.btnOK->Enabled());
    return uint8_t(gcaOk);
  });
  Run();
  // Shows that the apply did write something, so the kept adaptation below is not just the result
  // of a run that did nothing.
  EXPECT_EQ(Val(GapOf(adapting).ActiveStiffness), 4e8f);
  EXPECT_EQ(Val(GapOf(adapting).Adaptive), 1);
  EXPECT_EQ(Val(GapOf(adapting).AdaptationRatio), 10.0f);
  EXPECT_EQ(Val(GapOf(plain).Adaptive), 0);
}

TEST_F(GapToolTest, AFaultDuringTheApplyLeavesTheModelAndTheUndoListAsTheyWere) {
  for (int k = 0; k < 4; ++k) Line(2.0 * k, lkPlain);
  const TLineAttrRec before = Db().Lines().Attr(1);
  const int32_t depth = UndoDepth();
  answers.push_back([](TfrmKontakt&) { return uint8_t(gcaOk); });
  int notices = 0;
  Db().OnChangeNotify = [&](TDBChangeSet&) {
    // Failing at the third notice rather than the first lets part of the work happen, so there is
    // something to take back.
    if (++notices == 3) throw std::runtime_error("disk full");
  };
  Run();
  // The handler refers to the local counter and must not outlive this test body.
  Db().OnChangeNotify = nullptr;
  EXPECT_TRUE(BoxSaid("disk full"));
  for (int64_t l = 1; l <= 4; ++l) EXPECT_EQ(Db().Lines().GetKind(l), lkPlain) << l;
  // Compares the raw bytes of the whole record, which also catches leftovers that the line's kind
  // would not show.
  EXPECT_EQ(std::memcmp(&before, &Db().Lines().Attr(1), sizeof before), 0);
  EXPECT_EQ(UndoDepth(), depth);
}

TEST_F(GapToolTest, AKindChosenAndThenUntickedLeavesEachGapsKind) {
  const int32_t first = Gap(0, 2e8f), second = Gap(2, 2e8f);
  answers.push_back([](TfrmKontakt& d) {
    EXPECT_FALSE(d.rbHuz->Enabled()) << "the kind follows its change box";
    Tick(d.cbTipus);
    d.rbHuz->SetChecked(true);
    Tick(d.cbTipus, false);
    // A second, real change makes the apply write both gaps; otherwise the kind would stay simply
    // because nothing was written.
    Tick(d.cbAM);
    Type(d.lm_AM, 4e8);
    return uint8_t(gcaOk);
  });
  Run();
  for (const int32_t l : {first, second}) {
    EXPECT_EQ(Val(GapOf(l).ActsIn), 1) << l;
    EXPECT_EQ(Val(GapOf(l).ActiveStiffness), 4e8f) << l;
  }
}
