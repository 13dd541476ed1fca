// The move / copy choice of the section editor: the count is editable only
// for copies of a move or rotation, the stress point box follows the
// selection and the choice, and the result never asks to move stress points
// of a copy nor makes a count outside 1 to 999999, whatever the field held.
#include <gtest/gtest.h>

#include <string>

#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkState.h"
#include "edit/sections/frmVBOmozgmas.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SajatCom.h"

namespace {

// An open editor whose section 1 has stress points, bound for the test.
struct CountDialogTest : ::testing::Test {
  TProgramTextsOpen texts;
  TSzelvSzerkState state;
  TSzelvSzerkEditor editor;
  TSzelvSzerkEditor* saved = nullptr;
  TfrmVBOmozgmas* d = nullptr;
  void SetUp() override {
    TViewSettingsRec s;
    DefaultViewSettingsA(s);
    state.Create(s);
    state.Sections.AddThinBox(true, 3, 0.005, 0.005, 0.1, 0.05);  // with five stress points
    editor.State = &state;
    saved = SzelvSzerkEditor();
    SetSzelvSzerkEditor(&editor);
    d = NewForm<TfrmVBOmozgmas>(nullptr);
    PrepareForSectionEditor(*d);
  }
  void TearDown() override {
    d->Free();
    SetSzelvSzerkEditor(saved);
  }
};

}  // namespace

TEST_F(CountDialogTest, TheChoiceRulesTheCountAndTheStressPointBox) {
  struct TCase {
    TSzelvTransform kind;
    int32_t caption;
    bool countForCopy;
  } cases[] = {{TSzelvTransform::Move, 11, true}, {TSzelvTransform::Rotate, 12, true}, {TSzelvTransform::Mirror, 13, false}};
  for (const bool selected : {false, true}) {
    state.Sections.SelectAllStressPoints(1, selected);
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.caption);
      TTestResponder r;
      r.OnShowModal = [&](TForm&) {
        EXPECT_EQ(d->Caption(), ProgramText(c.caption));
        EXPECT_TRUE(d->rbMove->Checked());
        EXPECT_FALSE(d->tseN->Enabled()) << "a move makes no copies";
        EXPECT_TRUE(d->cbFeszPont->Visible());
        EXPECT_TRUE(d->cbFeszPont->Enabled());
        EXPECT_EQ(d->cbFeszPont->Checked(), selected);
        d->rbCopy->SetChecked(true);
        EXPECT_EQ(d->tseN->Enabled(), c.countForCopy);
        EXPECT_FALSE(d->cbFeszPont->Enabled());
        d->tseN->SetValueInt(4);
        return mrOk;
      };
      ASSERT_TRUE(AskSectionTransform(*d, c.kind));
      EXPECT_EQ(d->CopyMode, 1);
      EXPECT_EQ(d->MoveStressPoints, 0) << "copies never move the stress points";
      EXPECT_EQ(d->Count, 4);
    }
  }
  // A move with the stress points selected takes them along; back to move
  // after copy enables the box again.
  TTestResponder r;
  r.OnShowModal = [&](TForm&) {
    d->rbCopy->SetChecked(true);
    d->rbMove->SetChecked(true);
    EXPECT_TRUE(d->cbFeszPont->Enabled());
    return mrOk;
  };
  ASSERT_TRUE(AskSectionTransform(*d, TSzelvTransform::Rotate));
  EXPECT_EQ(d->CopyMode, 0);
  EXPECT_EQ(d->MoveStressPoints, 1);
  EXPECT_EQ(d->Count, 1);
  r.OnShowModal = [](TForm&) { return mrCancel; };
  EXPECT_FALSE(AskSectionTransform(*d, TSzelvTransform::Move));
}

TEST_F(CountDialogTest, ACountOutsideItsRangeIsRefused) {
  const struct {
    const char* typed;
    int32_t count;
  } cases[] = {{"12", 12}, {"0", 1}, {"-3", 1}, {"1000000", 999999}, {"999999", 999999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TTestResponder r;
    std::string shown;
    r.OnShowModal = [&](TForm&) {
      d->rbCopy->SetChecked(true);
      d->SetActiveControl(d->tseN);
      d->tseN->SetText("");
      SendText(d->tseN, c.typed);
      shown = d->tseN->Text();
      return mrOk;
    };
    ASSERT_TRUE(AskSectionTransform(*d, TSzelvTransform::Move));
    EXPECT_EQ(d->Count, c.count) << "the field showed " << shown;
  }

  // Without the editor's box (the column editor) the result is count and copy only.
  auto* plain = NewForm<TfrmVBOmozgmas>(nullptr);
  TTestResponder r;
  r.OnShowModal = [&](TForm&) {
    EXPECT_FALSE(plain->cbFeszPont->Visible());
    return mrOk;
  };
  plain->CopyMode = 1;
  plain->Count = 3;
  EXPECT_EQ(plain->ShowModal(), mrOk);
  EXPECT_EQ(plain->CopyMode, 1);
  EXPECT_EQ(plain->Count, 3);
  EXPECT_EQ(plain->MoveStressPoints, 0);
  plain->Free();
}
