// The design code, load cases, load case copy and gravity dialogs over the
// real main window: the load cases dialog's Cancel takes every change back
// and its OK is one undo step, each code shows its own factor panel, the
// safety class question's No leaves every factor, names with "%" stay
// names, the case limit, deletions through the dialog keep the tables in
// agreement, the copy dialog's checks, the gravity direction shown and set,
// and a code change that records one step (none for the current code) and
// puts a view that showed a combination on case 1. The last test is an
// engineer's session from the design code to a saved and reopened model.
// On the X display each dialog is kept as a picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DesignCodeChange.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/LoadCaseEditor.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/frGrav.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frSzabvany.h"
#include "ui/main/frTEMas.h"
#include "ui/main/frTEset.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/Views.h"

namespace {

TTeherEsetRec CaseRec(const TKorvDataBase& db, int32_t c) {
  TTeherEsetRec r{};
  db.LoadCases().GetLoadCase(c, r);
  return r;
}

// The value goes into single 9, the same place the session test reads back from the copied load.
void AddLoad(TKorvDataBase& db, int32_t c, float value) {
  TTeherRec r{};
  r.Case = c;
  r.Kind = 1;
  r.Entity = 1;
  SetLoadSingle(r, 9, value);
  db.Loads().AddLoad(r);
}

// Cases count from 1 and the vector from 0, so case 4 is at index 3.
std::vector<std::string> CaseNames(const TKorvDataBase& db) {
  std::vector<std::string> n;
  for (int64_t i = 1; i <= db.LoadCases().Count(); ++i) n.push_back(db.LoadCases().CaseName(i));
  return n;
}

// Drives the dialogs from inside their modal calls: an action opens a form, the responder passes
// it to the handler the test has set, and the handler works the controls and returns the modal
// result.
class LoadCodeDialogs : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    // Message boxes are recorded and take the queued answers (OK when
    // none); every other modal form goes to forms.
    r.OnShowModal = [this](TForm& f) -> int {
      if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) {
        boxes.push_back(box->laCim->Caption() + "|" + box->laUzenet->Caption());
        // Called once the texts are recorded and before the answer is taken, so a test can still
        // tick a field of the box.
        if (onBox) onBox(*box);
        if (answers.empty()) return mrOk;
        const int a = answers.front();
        answers.pop_front();
        return a;
      }
      // A form that no handler expects is cancelled, so it cannot hold up the test.
      return forms ? forms(f) : int(mrCancel);
    };
  }
  std::string SettingsFileName() const override { return "User_loadcodes.ini"; }
  // The load cases dialog from its action; body works it and closes it.
  void WithCasesDialog(const std::function<void(TfrmTehereset&)>& body) {
    // The checks stand inside body. Without this flag a dialog that never opened would skip them
    // all and the test would pass.
    bool shown = false;
    forms = [&](TForm& f) -> int {
      if (auto* d = dynamic_cast<TfrmTehereset*>(&f)) {
        shown = true;
        body(*d);
        // Body presses OK or Cancel itself. The mrCancel returned here does not take back a
        // pressed OK: the first test still finds its three cases afterwards.
        return int(mrCancel);
      }
      // A form opened from within the load cases dialog, such as the copy dialog, arrives here
      // while body is still running.
      return nested ? nested(f) : int(mrCancel);
    };
    ShowPage(2);
    Run("acTehereset");
    EXPECT_TRUE(shown);
    // The handler refers to body and to locals of this call, so it must not outlive it.
    forms = nullptr;
  }
  // A button pressed as the mouse presses it: the rename under way ends
  // first, as the tree loses the focus.
  static void Press(TfrmTehereset& d, TButton* b) {
    if (d.tvTeher->IsEditing()) SendKeyToFocus(VK_RETURN);
    // A failed ASSERT leaves only Press, before the click; the calling test runs on.
    ASSERT_FALSE(d.tvTeher->IsEditing());
    b->Click();
  }
  // Caption and text are joined by "|". The answer is empty when no box has been shown.
  std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back(); }
  // The hint is brought up to date before it is read. Comparing two of these texts shows whether a
  // step was recorded in between.
  std::string UndoCaption() {
    window_->UpdateAllActions();
    return window_->Action("acUndo")->Hint();
  }
  TTestResponder r;
  // Grows through the whole test and is not emptied between dialogs, so a check for a new box has
  // to compare sizes.
  std::vector<std::string> boxes;
  // An answer left over would go to the next box, so the tests replace the queue instead of adding
  // to it.
  std::deque<int> answers;
  std::function<void(TfrmKvMeN&)> onBox;
  std::function<int(TForm&)> forms;
  // Forms the load cases dialog opens.
  std::function<int(TForm&)> nested;
};

}  // namespace

TEST_F(LoadCodeDialogs, CancelTakesEveryChangeBackAndOkIsOneUndoStep) {
  AddLoad(Db(), 1, 3);
  const std::string before = UndoCaption();
  // Taken after the load is added and before the dialog opens, so equal bytes later mean that both
  // tables are back exactly as they were.
  const std::string tables = fixture::Bytes(Db().LoadCases()) + fixture::Bytes(Db().Loads());
  // Cancel comes first. Only if it restores the tables does the OK pass start from the same single
  // case, so that the new static cases are again numbers 2 and 3.
  for (const bool ok : {false, true}) {
    WithCasesDialog([&](TfrmTehereset& d) {
      Press(d, d.btnEsetleg);
      Press(d, d.btnStatikus);
      Press(d, d.btnStatikus);
      EXPECT_EQ(d.SelectedCase(), 3);
      EXPECT_EQ(CaseRec(Db(), 3).Group, 1) << "a new static case joins the selected variable group";
      Press(d, d.btnHatasabra);
      EXPECT_EQ(CaseRec(Db(), 4).Group, 0) << "an influence-line case never joins";
      // Case 1 holds the only load, so deleting the case must empty the load table too. Cancel
      // then has a deletion to take back as well as additions.
      d.SelectCase(1);
      answers = {mrYes};
      Press(d, d.btnTor);
      EXPECT_EQ(Db().Loads().Count(), 0);
      Press(d, ok ? d.btnOK : d.btnCancel);
    });
    if (!ok) {
      EXPECT_EQ(fixture::Bytes(Db().LoadCases()) + fixture::Bytes(Db().Loads()), tables);
      EXPECT_EQ(Db().LoadGroups().Count(), 0);
      EXPECT_EQ(UndoCaption(), before) << "Cancel records nothing";
    }
  }
  // One case at the start, two static ones and one influence-line case added, case 1 deleted: 1 +
  // 3 - 1 = 3.
  EXPECT_EQ(Db().LoadCases().Count(), 3);
  EXPECT_NE(UndoCaption(), before);
  // A single undo brings back both tables, though the dialog made a group, three cases and a
  // deletion.
  Run("acUndo");
  EXPECT_EQ(fixture::Bytes(Db().LoadCases()) + fixture::Bytes(Db().Loads()), tables);
}

TEST_F(LoadCodeDialogs, EachCodeShowsItsOwnFactorPanel) {
  struct Row {
    uint8_t code;
    int fields;           // edits of a new variable group
    bool simultaneity;
    bool seismicGroupButton;
    bool safetyClass;
    bool groups;
  } rows[] = {
      {dcHungarian, 3, true, true, false, true}, {dcRomanian, 2, true, true, false, true},
      {dcEurocode, 4, true, true, false, true},  {dcDutch, 3, false, false, true, true},
      {dcDIN1045, 0, false, false, false, false},
  };
  for (const Row& row : rows) {
    ChangeModelDesignCode(Db(), row.code);
    WithCasesDialog([&](TfrmTehereset& d) {
      EXPECT_EQ(d.gbCsop->Visible(), row.groups) << int(row.code);
      EXPECT_EQ(d.laNoGroups->Visible(), !row.groups) << int(row.code);
      EXPECT_EQ(d.btnFoldCsop->Visible(), row.seismicGroupButton) << int(row.code);
      EXPECT_EQ(d.coClass->Visible(), row.safetyClass) << int(row.code);
      if (row.groups) {
        // The factor fields belong to the selected group, so a variable group is made before they
        // are counted.
        Press(d, d.btnEsetleg);
        int shown = 0;
        for (TTmrEdit* e : d.teFactor) shown += e->Visible() ? 1 : 0;
        EXPECT_EQ(shown, row.fields) << int(row.code);
        EXPECT_EQ(d.cbEgyideju->Visible(), row.simultaneity) << int(row.code);
        EXPECT_EQ(d.coPsi->Visible(), row.code == dcDutch);
        EXPECT_EQ(d.rgValtozo->Visible(), row.code == dcRomanian);
        // A field writes into the group's record at once.
        d.teFactor[0]->SetText("1.75");
        // Setting the text is enough, without Enter or leaving the field. The first field holds
        // factor 15 under each of the four codes that have groups.
        EXPECT_DOUBLE_EQ(d.Editor().Factor(1, 15), 1.75) << int(row.code);
      }
      // Cancel removes the new group, so the next code starts without one and its group is again
      // number 1, as the factor check needs.
      Press(d, d.btnCancel);
    });
  }
}

TEST_F(LoadCodeDialogs, TheSafetyClassQuestionsNoLeavesEveryFactor) {
  ChangeModelDesignCode(Db(), dcDutch);
  TLoadCaseEditor setup(Db(), "setup");
  int32_t g = 0;
  setup.NewGroup(gkVariable, g);
  setup.SetFactor(g, 15, 1.4);
  setup.SetFactor(g, 31, 0.5);
  // Committed before the bytes are taken and the dialog opens, so the comparison starts from
  // factors that are already in the model.
  setup.Commit();
  const std::string groups = fixture::Bytes(Db().LoadGroups());
  WithCasesDialog([&](TfrmTehereset& d) {
    const int before = d.coClass->ItemIndex();
    answers = {mrNo};
    d.coClass->SetItemIndex(2);
    d.coClassChange(d.coClass);
    // No has to put the box back as well, or it would show a class that the factors do not follow.
    EXPECT_EQ(d.coClass->ItemIndex(), before);
    EXPECT_NE(LastBox().find(ProgramText(3034)), std::string::npos);
    EXPECT_EQ(fixture::Bytes(Db().LoadGroups()), groups);
    // Closed with OK and not Cancel: the unchanged bytes below then show that No itself changed
    // nothing, and not that Cancel restored it.
    Press(d, d.btnOK);
  });
  EXPECT_EQ(fixture::Bytes(Db().LoadGroups()), groups);
}

TEST_F(LoadCodeDialogs, NamesWithPercentSignsAreNamesAndTheLimitHolds) {
  // This brings the model to 98 cases in all, one short of the limit: the first static case makes
  // 99 and the second is refused with a box.
  fixture::AddLoadCases(Db(), 98);
  WithCasesDialog([&](TfrmTehereset& d) {
    d.SelectCase(1);
    EXPECT_TRUE(d.RenameNode(d.tvTeher->Selected(), "%s%n%d"));
    EXPECT_EQ(Db().LoadCases().CaseName(1), "%s%n%d");
    d.SelectCase(2);
    // It differs from the name of case 1 in letter case only, and that counts as the same name.
    // The box quotes it with its percent signs intact.
    EXPECT_FALSE(d.RenameNode(d.tvTeher->Selected(), "%S%N%D"));
    EXPECT_NE(LastBox().find(Format(ProgramText(2963), std::string("%S%N%D"))), std::string::npos);
    Press(d, d.btnStatikus);
    EXPECT_EQ(Db().LoadCases().Count(), 99);
    Press(d, d.btnStatikus);
    EXPECT_EQ(Db().LoadCases().Count(), 99);
    EXPECT_EQ(LastBox(), ProgramText(3015) + "|" + ProgramText(3016));
    Press(d, d.btnHatasabra);
    EXPECT_EQ(Db().LoadCases().Count(), 100) << "influence-line cases are not limited";
    Press(d, d.btnOK);
  });
}

TEST_F(LoadCodeDialogs, DeletingAGroupAsksWhetherItsCasesGoToo) {
  fixture::AddLoadCases(Db(), 3);
  // One load on each case, so the load count at the end shows whether a deleted case took its load
  // along.
  for (int32_t c = 1; c <= 3; ++c) AddLoad(Db(), c, float(c));
  WithCasesDialog([&](TfrmTehereset& d) {
    Press(d, d.btnAll);
    d.SelectCase(2);
    // Item 1 of the box is group 1. Setting the item and calling the handler together stand for
    // the engineer's choice.
    d.coCsop->SetItemIndex(1);
    d.coCsopChange(d.coCsop);
    d.SelectCase(3);
    d.coCsop->SetItemIndex(1);
    d.coCsopChange(d.coCsop);
    EXPECT_EQ(CaseRec(Db(), 3).Group, 1);
    // In the first pass the group goes and cases 2 and 3 stay without one. Only case 3 is then put
    // into a new group, so the second pass, with the box's field ticked, deletes case 3 and leaves
    // case 2.
    for (const bool withCases : {false, true}) {
      d.SelectGroup(1);
      if (!withCases) {
        answers = {mrYes};
        d.btnCsopTorClick(&d);
        EXPECT_EQ(Db().LoadGroups().Count(), 0);
        EXPECT_EQ(CaseRec(Db(), 3).Group, 0) << "the cases stay, without a group";
        Press(d, d.btnAll);
        d.SelectCase(3);
        d.coCsop->SetItemIndex(1);
        d.coCsopChange(d.coCsop);
      } else {
        answers = {mrYes};
        // The tick has to be set while the box is open, before Yes is returned, because it is part
        // of the answer.
        onBox = [](TfrmKvMeN& box) { dynamic_cast<TCheckBox*>(box.Fields.at(0))->SetChecked(true); };
        d.btnCsopTorClick(&d);
        onBox = nullptr;
      }
    }
    EXPECT_EQ(CaseNames(Db()), (std::vector<std::string>{CaseNames(Db())[0], "C2"}));
    // Three loads less the one on case 3.
    EXPECT_EQ(Db().Loads().Count(), 2);
    Press(d, d.btnOK);
  });
  EXPECT_EQ(Db().LoadCases().Count(), 2);
}

// A case dragged onto a group node or a case of it goes to that group; an
// influence-line case does not move, nor a static case into a seismic group
// under the Eurocode.
TEST_F(LoadCodeDialogs, DraggingACaseMovesItToTheGroupUnderTheRelease) {
  ChangeModelDesignCode(Db(), dcEurocode);
  fixture::AddLoadCases(Db(), 2);
  TTeherEsetRec line{};
  TDBTeherEsetObj::SetCaseName(line, "Line");
  line.Type = ctInfluence;
  Db().LoadCases().AddCase(line);
  TTeherCsoportRec seismic{};
  TDBTeherCsoportObj::SetGroupName(seismic, "Quake");
  seismic.Kind = gkSeismic;
  WithCasesDialog([&](TfrmTehereset& d) {
    Press(d, d.btnAll);
    // Put straight into the table as group 2, behind the dialog's back, so the tree has to be
    // rebuilt before it has a node for it.
    Db().LoadGroups().AddGroup(seismic);
    d.BuildTree();
    // Gives the middle of a node's text: case c when c is above 0, otherwise group g, where 0
    // stands for the cases without a group. It selects the node on the way, and the language does
    // not fix which of two calls in one drag runs first, so either node may be left selected.
    auto centre = [&](int32_t c, int32_t g) {
      c > 0 ? d.SelectCase(c) : d.SelectGroup(g);
      const TRect r = d.tvTeher->Selected()->DisplayRect(true);
      return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    // Calls the tree's mouse handlers directly. The move goes 6 pixels down from the press, and
    // only the release is given the target point.
    auto drag = [&](TPoint from, TPoint to) {
      d.tvTeherMouseDown(d.tvTeher, TMouseButton::mbLeft, 0, from.x, from.y);
      d.tvTeherMouseMove(d.tvTeher, 0, from.x, from.y + 6);
      d.tvTeherMouseUp(d.tvTeher, TMouseButton::mbLeft, 0, to.x, to.y);
    };
    drag(centre(2, 0), centre(0, 1));
    EXPECT_EQ(CaseRec(Db(), 2).Group, 1);
    // Relies on the drag before it: case 2 is in group 1 by now, so a release on it means that
    // group.
    drag(centre(1, 0), centre(2, 0));  // onto a case of the group
    EXPECT_EQ(CaseRec(Db(), 1).Group, 1);
    drag(centre(3, 0), centre(0, 1));
    EXPECT_EQ(CaseRec(Db(), 3).Group, 0) << "influence-line cases stay";
    // Case 1 is in group 1 from the earlier drag. The refusal has to leave it there, not drop it
    // out of its group.
    drag(centre(1, 0), centre(0, 2));
    EXPECT_EQ(CaseRec(Db(), 1).Group, 1) << "no static case in a seismic group";
    drag(centre(1, 0), centre(0, 0));
    EXPECT_EQ(CaseRec(Db(), 1).Group, 0);
    Press(d, d.btnOK);
  });
}

TEST_F(LoadCodeDialogs, TheCopyDialogChecksItsTarget) {
  TTeherEsetRec line{};
  TDBTeherEsetObj::SetCaseName(line, "Line");
  line.Type = ctInfluence;
  Db().LoadCases().AddCase(line);
  fixture::AddLoadCases(Db(), 1);
  TTeherEsetRec wind{};
  TDBTeherEsetObj::SetCaseName(wind, "Wind");
  Db().LoadCases().AddCase(wind);
  // The dialog works on an editor that the test owns. One editor serves all the rows and is
  // cancelled at the end.
  TLoadCaseEditor editor(Db(), "copy");
  const std::string source = Db().LoadCases().CaseName(1);
  struct Row {
    std::string target;
    std::string factor;
    bool okEnabled;
    std::vector<int> answers;
    bool closes;
    int32_t message;  // the last box's text, 0 for none
  } rows[] = {
      {"Copy", "0", false, {}, false, 0},
      {"", "2", false, {}, false, 0},
      {"Copy", "-1.5", true, {}, true, 0},
      {source, "1", true, {}, false, kTextCopyOwnName},
      {"Line", "1", true, {mrYes}, false, kTextCopyOtherType},
      {"Wind", "1", true, {mrNo}, false, kTextCopyIntoExisting},
      {"Wind", "1", true, {mrYes}, true, kTextCopyIntoExisting},
  };
  // An empty name or a factor of 0 keeps OK disabled, while -1.5 is allowed. The row for "Line" is
  // answered Yes and still stays open, as a case of another type cannot be the target; "Wind"
  // closes on Yes and stays open on No.
  for (const Row& row : rows) {
    // The form is never shown: the test fills its fields and calls its handlers. It has no owner,
    // so each pass frees it.
    auto* d = NewForm<TfrmTEMasolas>(nullptr, editor);
    d->Label1->SetCaption(source);
    d->SourceType = ctStandard;
    d->teNev->SetText(row.target);
    d->te_Szorzo->SetText(row.factor);
    d->FieldChange(d);
    EXPECT_EQ(d->btnOK->Enabled(), row.okEnabled) << row.target << " " << row.factor;
    if (row.okEnabled) {
      // Boxes of earlier rows are still in the list, so only a larger size proves that this row
      // asked.
      const size_t shownBefore = boxes.size();
      answers = {row.answers.begin(), row.answers.end()};
      d->SetModalResult(mrOk);
      // Starts as true, so a false afterwards comes from the query.
      bool canClose = true;
      d->FormCloseQuery(d, canClose);
      EXPECT_EQ(canClose, row.closes) << row.target;
      if (row.message) {
        ASSERT_GT(boxes.size(), shownBefore) << row.target;
        // Only the first 12 characters are compared; the rest of the box's text is not checked.
        EXPECT_NE(LastBox().find(ProgramText(row.message).substr(0, 12)), std::string::npos) << row.target;
      } else {
        EXPECT_EQ(boxes.size(), shownBefore) << row.target;
      }
      if (row.closes) {
        EXPECT_DOUBLE_EQ(d->Factor(), std::stod(row.factor));
      }
    }
    d->Free();
  }
  editor.Cancel();
}

TEST_F(LoadCodeDialogs, GravityShowsTheNearestAxisAndSetsOneOnOk) {
  // A slanting direction on purpose: the largest part is -0.9 along Y, so the dialog must show -Y
  // although 0.2 along X is left over.
  Db().Gravity.Direction[0] = 0.2;
  Db().Gravity.Direction[1] = -0.9;
  Db().Gravity.Direction[2] = 0;
  Db().Gravity.Acceleration = 9.81;
  const TGravityRec before = Db().Gravity;
  for (const bool ok : {false, true}) {
    forms = [&](TForm& f) -> int {
      // The cast to a reference throws if some other form opens, so the test cannot pass on the
      // wrong dialog.
      auto& d = dynamic_cast<TfrmGrav&>(f);
      EXPECT_TRUE(d.rbyneg->Checked());
      EXPECT_EQ(d.Checked()->Caption(), "-Y");
      if (!ok) return mrCancel;
      d.rbzpoz->SetChecked(true);
      d.la_g->SetValueExt(10.0);
      return mrOk;
    };
    Run("acGravitacio");
    if (!ok) {
      // Compared byte for byte: merely showing -Y must not round the stored 0.2 and -0.9 to a
      // plain axis.
      EXPECT_EQ(std::memcmp(&Db().Gravity, &before, sizeof before), 0) << "Cancel leaves gravity";
    }
  }
  // The new axis replaces the whole vector. If only Z were written, 0.2 and -0.9 would remain
  // beside it.
  EXPECT_EQ(Val(Db().Gravity.Direction[0]), 0);
  EXPECT_EQ(Val(Db().Gravity.Direction[1]), 0);
  EXPECT_EQ(Val(Db().Gravity.Direction[2]), 1);
  EXPECT_DOUBLE_EQ(Val(Db().Gravity.Acceleration), 10.0);
  Run("acUndo");
  EXPECT_EQ(std::memcmp(&Db().Gravity, &before, sizeof before), 0) << "the change is one undo step";
}

TEST_F(LoadCodeDialogs, TheCurrentCodeRecordsNothingAndAChangeMovesCombinationViewsToCaseOne) {
  fixture::AddLoadCases(Db(), 3);
  const std::string before = UndoCaption();
  // Clears what the set-up marked as changed, so that a modified mark found after the dialog can
  // only come from the dialog.
  Db().ClearChanges(TDBChangeSet::Range(0, 127));
  forms = [&](TForm& f) -> int {
    auto& d = dynamic_cast<TfrmSzabvany&>(f);
    EXPECT_EQ(d.lbSzabvany->Items()->Count(), kDesignCodeCount);
    EXPECT_EQ(d.SelectedCode(), dcHungarian);
    EXPECT_EQ(d.Caption(), CodeLongName(dcHungarian));
    // OK with the selection untouched chooses the code the model already has.
    return mrOk;
  };
  Run("acSzabvany");
  EXPECT_EQ(UndoCaption(), before);
  EXPECT_FALSE(Db().PendingChanges.Has(ckModified));
  TViewPanel* v = window_->Desktop->ActiveView();
  // With three cases, 2 is a real case and must stay shown, while 4 has to fall back to 1. The
  // first pass goes from the Hungarian code to the Eurocode and the second goes back, so both
  // passes are real changes.
  for (const int32_t shown : {2, 4}) {
    v->CaseId = v->RequestedCase = shown;  // 4: beyond the cases, a combination
    const uint8_t code = Db().GetDesignCode() == dcEurocode ? dcHungarian : dcEurocode;
    forms = [&](TForm& f) -> int {
      auto& d = dynamic_cast<TfrmSzabvany&>(f);
      d.SelectCode(code);
      d.lbSzabvanyClick(&d);
      EXPECT_EQ(d.Caption(), Format("%s -> %s", CodeLongName(Db().GetDesignCode()), CodeLongName(code)));
      d.lbSzabvanyDblClick(&d);  // confirms
      // The double click has already confirmed, so the handler adds no result of its own.
      return mrNone;
    };
    Run("acSzabvany");
    EXPECT_EQ(Db().GetDesignCode(), code);
    EXPECT_EQ(v->CaseId, shown == 4 ? 1 : 2);
  }
  EXPECT_NE(UndoCaption().find(ProgramText(85)), std::string::npos);
  Run("acUndo");
  // One undo takes back only the second change, which leaves the Eurocode of the first pass.
  EXPECT_EQ(Db().GetDesignCode(), dcEurocode);
}

// An engineer's session: the Eurocode chosen and taken back, then the load
// cases of a small model, gravity down the Y axis, saved and reopened.
TEST_F(LoadCodeDialogs, AnEngineersSessionFromTheCodeToTheReopenedModel) {
  ScratchFolder files;
  forms = [&](TForm& f) -> int {
    auto& d = dynamic_cast<TfrmSzabvany&>(f);
    d.SelectCode(dcEurocode);
    d.btnOK->Click();
    return mrNone;
  };
  Run("acSzabvany");
  EXPECT_EQ(Db().GetDesignCode(), dcEurocode);
  // The code is taken back here, so the rest of the session runs under the Hungarian code, and the
  // reopened model must have it too.
  Run("acUndo");
  EXPECT_EQ(Db().GetDesignCode(), dcHungarian);
  // A node load on the first node of a beam.
  Db().Nodes().AddNode({0, 0, 0}, 0, false, 0);
  Db().Nodes().AddNode({4, 0, 0}, 0, false, 0);
  fixture::AddLine(Db(), 1, 2, lkBeam);
  AddLoad(Db(), 1, 2.0f);
  WithCasesDialog([&](TfrmTehereset& d) {
    d.SelectCase(1);
    // Case 1 is there already, so these become cases 2, 3 and 4.
    for (int k = 0; k < 3; ++k) Press(d, d.btnStatikus);
    Press(d, d.btnAll);
    // The new group is the selected node after the button, so this names the group and not a case.
    ASSERT_TRUE(d.RenameNode(d.tvTeher->Selected(), "Dead"));
    for (int32_t c : {2, 3}) {
      d.SelectCase(c);
      d.coCsop->SetItemIndex(1);
      d.coCsopChange(d.coCsop);
    }
    d.SelectCase(4);
    ASSERT_TRUE(d.RenameNode(d.tvTeher->Selected(), "Snow"));
    d.SelectCase(1);
    // Set just before the copy button is pressed, because the copy dialog opens and closes inside
    // that click.
    nested = [&](TForm& f) -> int {
      auto& copy = dynamic_cast<TfrmTEMasolas&>(f);
      copy.teNev->SetText("Self x1.5");
      copy.te_Szorzo->SetText("1.5");
      copy.btnOK->Click();
      return mrNone;
    };
    d.btnCopyClick(&d);
    nested = nullptr;
    // Deleted after the copy was made as case 5, so the copy moves down to number 4 and its load
    // has to be renumbered with it.
    d.SelectCase(3);
    answers = {mrYes};
    d.btnTorClick(&d);
    Press(d, d.btnOK);
  });
  forms = [&](TForm& f) -> int {
    auto& d = dynamic_cast<TfrmGrav&>(f);
    d.rbyneg->SetChecked(true);
    return mrOk;
  };
  Run("acGravitacio");
  const std::vector<std::string> names = CaseNames(Db());
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[3], "Self x1.5");
  EXPECT_EQ(Db().LoadGroups().GroupName(1), "Dead");
  // Taken before saving and compared after reopening, so the file has to bring back cases, groups
  // and loads byte for byte.
  const std::string cases = fixture::Bytes(Db().LoadCases()) + fixture::Bytes(Db().LoadGroups());
  const std::string loads = fixture::Bytes(Db().Loads());
  TTeherRec copied{};
  // Load 1 is the original on case 1 and load 2 the copy, with 2.0 * 1.5 = 3.0.
  ASSERT_TRUE(Db().Loads().GetLoad(2, copied));
  EXPECT_FLOAT_EQ(LoadSingle(copied, 9), 3.0f);
  EXPECT_EQ(copied.Case, 4);

  const std::string file = files.File("Cases.kvs");
  forms = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(fixture::Bytes(Db().LoadCases()) + fixture::Bytes(Db().LoadGroups()), cases);
  EXPECT_EQ(fixture::Bytes(Db().Loads()), loads);
  // Gravity is not among the compared bytes, so this is its check: the sign means down and 2
  // stands for the Y axis.
  EXPECT_EQ(Db().VerticalDirection(), -2);
  EXPECT_EQ(Db().GetDesignCode(), dcHungarian);
}

TEST(LoadCodePictures, OnAnXDisplay) {
  // The child process runs the same program on the virtual display. There this test steps aside
  // instead of starting another child.
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("LoadCodePicturesChild.*", why);
  // A negative code means that the child could not be run, so the test is skipped with the reason.
  // Any other code but 0 is a failure.
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the dialogs did not show on the X display";
}

namespace {
// Its name is what the filter of the parent test selects, so the two have to be changed together.
struct LoadCodePicturesChild : SettingsPicturesChild {};

std::string PictureFile(const std::string& name) {
  const std::string folder = "/tmp/d84a-pics";
  std::filesystem::create_directories(folder);
  return folder + "/" + name + ".png";
}
}  // namespace

// The design code list, the load cases dialog with its groups under the
// Hungarian code, the Eurocode and the Dutch code, the copy dialog over it,
// and the gravity dialog.
TEST_F(LoadCodePicturesChild, EachDialog) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  TKorvDataBase& db = *window->Desktop->Database;
  TTestResponder r;
  // Returns a handler that takes the picture. The name is captured by value because the handler is
  // kept after the argument is gone; the responder is captured by reference and has to outlive it.
  auto grab = [&](const std::string& name) {
    return [&r, name](TForm& f) -> int {
      EXPECT_TRUE(WaitUntilShown(&f));
      Application->ProcessMessages();
      EXPECT_TRUE(GrabToPng(&f, PictureFile(name)));
      // A picture file can be written even when nothing was drawn, so at least 50 shown pixels are
      // asked for.
      EXPECT_GE(Grab(&f).ShownPixels(), 50) << name;
      return mrCancel;
    };
  };
  r.OnShowModal = [&](TForm& f) -> int {
    if (auto* d = dynamic_cast<TfrmSzabvany*>(&f)) {
      // Another code than the model's is picked, so that the caption in the picture shows the
      // change. The handler then cancels, and the model keeps its code.
      d->SelectCode(dcEurocode);
      d->lbSzabvanyClick(d);
    }
    return grab("design-code")(f);
  };
  window->UpdateAllActions();
  window->Action("acSzabvany")->Execute();
  for (const uint8_t code : {dcHungarian, dcEurocode, dcDutch}) {
    ChangeModelDesignCode(db, code);
    r.OnShowModal = [&](TForm& f) -> int {
      auto* d = dynamic_cast<TfrmTehereset*>(&f);
      // The copy button below opens its dialog from inside this handler, which is then entered a
      // second time with the other form and only takes the picture.
      if (!d) return grab("load-case-copy")(f);
      d->btnAll->Click();
      d->btnEsetleg->Click();
      d->btnStatikus->Click();
      d->btnStatikus->Click();
      if (code == dcHungarian) d->btnCopyClick(d);
      // The two group buttons made groups 1 and 2. The second is the variable one, so the picture
      // shows its factor fields.
      d->SelectGroup(2);
      Application->ProcessMessages();
      const int result = grab("load-cases-code" + std::to_string(code))(f);
      // The picture is taken before this. Cancel then removes the groups and cases, so the next
      // code starts from the same model.
      d->btnCancelClick(d);
      return result;
    };
    // The code was changed directly on the model, so the actions are brought up to date before one
    // is run.
    window->UpdateAllActions();
    window->Action("acTehereset")->Execute();
  }
  db.Gravity.Direction[2] = -1;
  r.OnShowModal = grab("gravity");
  window->Action("acGravitacio")->Execute();
  window->Free();
  Application->ProcessMessages();
}
