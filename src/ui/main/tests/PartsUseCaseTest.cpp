// The parts of a model through the real main window: a part made from the
// selection and another from a formula in one undo step of the parts
// command, undone and redone, saved and reopened as left; the quick parts
// palette's columns and checks; the view picker turning the active view.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/TextProcs.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ListItemTexts.h"
#include "ui/controls/SpdTrig.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StatusButtons.h"
#include "ui/main/frGyResz.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frN3.h"
#include "ui/main/frResz.h"
#include "ui/main/frmNezet.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// Collects the indices of a part's members of one kind. A set, so the comparisons don't depend on
// the order in which the part stores them; Val reads the packed index by value.
std::set<int32_t> Members(TKorvDataBase& db, const std::string& part, uint8_t kind) {
  TReszletAdatA m;
  db.Parts().GetMembers(db.Parts().IndexOfName(part), m);
  std::set<int32_t> s;
  for (const TReszletAdat& a : m)
    if (a.Kind == kind) s.insert(Val(a.Index));
  return s;
}

// Gives each test a main window of its own, with settings kept in a scratch folder.
// ProgramSettings is a plain pointer into ini_, so it must not outlive the fixture.
class PartsUseCase : public ::testing::Test {
 protected:
  // The texts, the settings and the warning hook are set before the window is made, so that it
  // finds them in force from the start. The hook swallows warnings sent through ShowWarningProc.
  void SetUp() override {
    OpenProgramTexts();
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    ShowWarningProc = [](const std::string&, int32_t) {};
    window_ = NewForm<TfrmKorv>(nullptr);
    window_->SetBounds(0, 0, 1000, 700);
    window_->Show();
    Application->ProcessMessages();
  }
  // The window goes first, along with its pending messages, while the settings still stand; the
  // global pointers are cleared before ini_ is destroyed with the fixture.
  void TearDown() override {
    window_->Free();
    Application->ProcessMessages();
    ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
  }
  // A 3 x 3 slab (nodes 1-9, four elements, one domain) opened through the menu.
  std::string OpenSlab(TTestResponder& r) {
    const std::string file = folder_.File("Slab.kvs");
    {
      // The writing database lives in a block of its own and is gone before the window opens the
      // file.
      TKorvDataBase db;
      db.Create();
      fixture::BuildGrid(db, 3, 3);
      EXPECT_TRUE(db.Save(file, false));
    }
    // This answers the file dialog of the open command, so the menu action runs through without a
    // user.
    r.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    Application->ProcessMessages();
    return file;
  }
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TfrmKorv* window_ = nullptr;
};

}  // namespace

TEST(PartsPalette, ColumnsFillFromTheTopAndAShortWindowKeepsOneRow) {
  // A row is 16 high and the frame takes 4. Twelve entries at height 100 fill two columns of six,
  // 6 * 16 + 4 = 100 high; a thirteenth needs a third column, and the entries then spread over
  // five rows, 84 high. With no entries just the frame's 4 remains.
  struct TCase {
    int32_t entries, maxHeight, columns, rows, height;
  } const cases[] = {
      {5, 100, 1, 5, 84},   // (100 - 4) div 16 = 6 rows fit
      {12, 100, 2, 6, 100}, {13, 100, 3, 5, 84},
      {7, 10, 7, 1, 20},    // no room for a row: one row all the same
      {1, -50, 1, 1, 20},   {0, 100, 0, 0, 4},
  };
  for (const TCase& c : cases) {
    const TGyReszLayout l = GyReszLayout(c.entries, c.maxHeight);
    EXPECT_EQ(l.Columns, c.columns) << c.entries << " in " << c.maxHeight;
    EXPECT_EQ(l.Rows, c.rows) << c.entries << " in " << c.maxHeight;
    EXPECT_EQ(l.Height, c.height) << c.entries << " in " << c.maxHeight;
  }
}

TEST_F(PartsUseCase, QuickPaletteOnThePartsButtonChecksPartsOfTheActiveView) {
  TTestResponder r;
  OpenSlab(r);
  TKorvDataBase& db = *window_->Desktop->Database;
  // Numbers follow the order of adding (b is 1, A is 2, c is 3), while the palette sorts by name
  // without regard to case.
  for (const char* name : {"b", "A", "c"}) db.Parts().AddNamedPart(name, {{pmNode, 1}});
  TViewPanel* view = window_->Desktop->ActiveView();
  // All checks and the display switch start off, so what is on later was turned on by the palette.
  for (int64_t p = 1; p <= 3; ++p) view->PartsShown.SetValue(p, false);
  view->SetSwitch(swPartsDisplay, 0);
  auto* button = dynamic_cast<TSpeedTrig*>(window_->StatusButtons->Button(qbParts));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->OnRoll);
  // Calls the button's roll handler directly in place of the mouse; the palette opens from it.
  button->OnRoll(button);
  TfrmGyResz& palette = *window_->FrmGyResz;
  ASSERT_TRUE(palette.Visible());
  // Only the parts count here: the "all" box is kept apart in AllBox.
  ASSERT_EQ(palette.Boxes.size(), 3u);
  EXPECT_EQ(palette.Boxes[0]->Caption(), "A");
  EXPECT_EQ(palette.Boxes[2]->Caption(), "c");
  // The first entry is A, which was added second: an entry's place in the palette is not its part
  // number.
  EXPECT_EQ(palette.Items()[0].Number, 2);
  // Its bottom edge at the button's top, inside the window.
  EXPECT_EQ(palette.Top() + palette.Height(), window_->ScreenToClient(button->ClientToScreen({0, 0})).y);
  EXPECT_LE(palette.Left() + palette.Width(), window_->Width());

  // Two rows in a short room: A and b in the first column, c and "all" in the second.
  palette.MaxHeight = 40;
  // (40 - 4) div 16 = 2 rows, and the three parts with the "all" box make four entries: two
  // columns and one separator between them.
  palette.Build();
  ASSERT_EQ(palette.Separators.size(), 1u);
  EXPECT_EQ(palette.Boxes[0]->Left(), palette.Boxes[1]->Left());
  EXPECT_LT(palette.Boxes[0]->Top(), palette.Boxes[1]->Top());
  EXPECT_GT(palette.Boxes[2]->Left(), palette.Separators[0]->Left());
  EXPECT_EQ(palette.AllBox->Left(), palette.Boxes[2]->Left());
  EXPECT_EQ(palette.Boxes[0]->Width(), palette.Boxes[1]->Width()) << "a column's entries share its width";
  EXPECT_EQ(palette.ClientHeight(), 2 * 16 + 4);

  // A box checks its part in the view and turns the parts display on.
  palette.Boxes[0]->SetChecked(true);
  // Box 0 stands for A, part 2. Part 1 staying unchecked shows that the box goes by the part's
  // number and not by its own place.
  EXPECT_TRUE(view->PartsShown.GetValue(2));
  EXPECT_FALSE(view->PartsShown.GetValue(1));
  EXPECT_EQ(view->GetSwitch(swPartsDisplay), 1);
  // One part of three is shown, neither none nor all, so the "all" box is in its middle state.
  EXPECT_EQ(palette.AllBox->State(), TCheckBoxState::cbGrayed);
  palette.AllBox->SetState(TCheckBoxState::cbChecked);
  for (int64_t p = 1; p <= 3; ++p) EXPECT_TRUE(view->PartsShown.GetValue(p));
  // Clearing the last checks also turns the parts display off, the reverse of what the first check
  // did.
  palette.AllBox->SetState(TCheckBoxState::cbUnchecked);
  for (int64_t p = 1; p <= 3; ++p) EXPECT_FALSE(view->PartsShown.GetValue(p));
  EXPECT_EQ(view->GetSwitch(swPartsDisplay), 0);
  palette.HidePalette();
  EXPECT_TRUE(palette.Boxes.empty()) << "hiding frees the entries";
}

// The whole parts command runs inside one Execute call. The modal handler plays the user in the
// dialogs, and a posted message confirms the selection that takes place between the two showings
// of the parts dialog. The results are then checked against the model, the undo list and the saved
// file.
TEST_F(PartsUseCase, PartBySelectionThenByFormulaPickTheTopViewUndoSaveAndReopen) {
  TTestResponder r;
  const std::string file = OpenSlab(r);
  TKorvDataBase& db = *window_->Desktop->Database;
  TViewPanel* view = window_->Desktop->ActiveView();
  // Element 1 selected: the part takes its edges and corners.
  db.SelectAll(false);
  // Only the surface itself is flagged; its lines and nodes must come into the part without being
  // selected.
  db.Surfaces().Flags().SetFlagState(1, kFlagsSelected, true);
  window_->UpdateAllActions();
  ASSERT_TRUE(window_->Action("acReszlet")->Enabled());

  constexpr UINT kOkMessage = WM_USER + 733;
  TForm poster(nullptr);
  bool asked = false;
  // Selecting is not modal, so the handler below can't answer it. This message is posted before
  // the selection task exists and posts itself again until that task is current; only then does it
  // press OK. Pressing earlier would find no selection to finish.
  poster.SetMessageHandler(kOkMessage, [&](TMessage&) {
    if (!dynamic_cast<TJelolTaszk*>(TaskManager->CurrentTask)) {
      PostMessage(poster.Handle(), kOkMessage, 0, 0);
      return;
    }
    asked = true;
    SelectionPalette->ClickOK();
  });
  int showings = 0;
  std::string calcMessage;
  // Three forms come by here: the box asking for the new part's name, the calculator and the parts
  // dialog. Any other form is cancelled.
  r.OnShowModal = [&](TForm& f) -> int {
    if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) {
      // The cast is unchecked and relies on the first field of this box being an edit.
      static_cast<TEdit*>(box->Fields[0])->SetCaption("Floor 1");
      return mrOk;
    }
    if (auto* calc = dynamic_cast<TfrmReszSzamito*>(&f)) {
      // The list holds Floor 1 alone, because the calculator is opened only in the second showing,
      // after the selection has made that part.
      EXPECT_EQ(calc->ListBox1->Items()->Count(), 1);
      // In the formula % stands for the whole model, so Rest becomes everything that Floor 1
      // doesn't hold.
      calc->eFormula->SetCaption("% - Floor 1");
      calc->eNev->SetCaption("Rest");
      calc->btnCreateClick();
      calcMessage = calc->Label1->Caption();
      return mrOk;
    }
    auto* parts = dynamic_cast<TfrmResz*>(&f);
    if (!parts) return mrCancel;
    // The dialog is shown twice in one run: first to start a new part, then again once the
    // selection is done.
    switch (++showings) {
      case 1:
        // Posted before the button is pressed, so that the message is already waiting when the
        // selection begins.
        PostMessage(poster.Handle(), kOkMessage, 0, 0);
        parts->btnUjClick();
        // mrNone leaves the outcome to the button just pressed: the run goes on to the selection
        // and comes back as showing 2.
        return mrNone;
      case 2:
        // Back after the selection: the new part is checked and shown.
        EXPECT_EQ(parts->chlReszletek->Items()->Count(), 1);
        EXPECT_TRUE(parts->chlReszletek->Checked(0));
        EXPECT_TRUE(parts->cbReszletek->Checked());
        parts->btnLogicalClick();
        EXPECT_EQ(parts->chlReszletek->Items()->Count(), 2);
        return mrOk;
      default: return mrCancel;
    }
  };
  // Returns when the whole run is over, so the counters and the calculator's message can be
  // checked straight after it.
  window_->Action("acReszlet")->Execute();
  EXPECT_TRUE(asked);
  EXPECT_EQ(showings, 2);
  EXPECT_EQ(calcMessage, "Part Rest was made.");
  ASSERT_EQ(db.Parts().Count(), 2);
  // The expected lines and nodes are read from the element's own record, so the test doesn't
  // depend on how the grid numbers its lines.
  TSurfaceRec s1{};
  db.Surfaces().GetSurface(1, s1);
  std::set<int32_t> corners, edges;
  for (int c = 0; c < 4; ++c) {
    corners.insert(Val(s1.Corners[c]));  // packed fields: read by value
    edges.insert(Val(s1.Edges[c]));
  }
  EXPECT_EQ(Members(db, "Floor 1", pmNode), corners);
  EXPECT_EQ(Members(db, "Floor 1", pmLine), edges);
  EXPECT_EQ(Members(db, "Floor 1", pmSurface), (std::set<int32_t>{1}));
  EXPECT_EQ(Members(db, "Rest", pmSurface), (std::set<int32_t>{2, 3, 4}));
  // Nine nodes less the four corners of element 1 leave five.
  EXPECT_EQ(Members(db, "Rest", pmNode).size(), 5u);
  // The domain was not taken into Floor 1 with its element, so the subtraction leaves it in Rest.
  EXPECT_EQ(Members(db, "Rest", pmDomain), (std::set<int32_t>{1}));
  EXPECT_EQ(view->GetSwitch(swPartsDisplay), 1);
  EXPECT_FALSE(window_->PartsDialogOpen);
  window_->UpdateAllActions();
  // The undo caption carries the parts command's text. One undo further down takes both parts
  // away, so they were made as one step.
  EXPECT_NE(window_->Action("acUndo")->Caption().find(ProgramText(9)), std::string::npos);

  // The view picker: the top picture.
  window_->FrmNezet->UpdateActions();
  ASSERT_TRUE(window_->FrmNezet->ac3Nezet->Enabled());
  r.OnShowModal = [&](TForm& f) -> int {
    auto* picker = dynamic_cast<TfrmN3*>(&f);
    if (!picker) return mrCancel;
    EXPECT_EQ(picker->Caption(), "Slab.kvs");
    EXPECT_EQ(picker->lblReszletek->Caption(), FormatTextArgs(ProgramText(1243), {"2"}));
    // Moving over a picture writes its hint in the label; the click then makes the choice. The top
    // view's picture is number 2 in the list, while the view kind it leads to is 1.
    picker->PictureMouseMove(TfrmN3::kTop);
    EXPECT_EQ(picker->lblNezetek->Caption(), picker->Pictures[2]->Hint());
    picker->PictureClick(TfrmN3::kTop);
    // With mrNone returned, the choice has to come from the click itself.
    return mrNone;
  };
  window_->FrmNezet->ac3Nezet->Execute();
  EXPECT_EQ(view->GetViewKind(), 1) << "top";
  EXPECT_FALSE(window_->Desktop->Busy);

  // Undo takes both parts, redo brings them back.
  window_->UpdateAllActions();
  window_->Action("acUndo")->Execute();
  EXPECT_EQ(db.Parts().Count(), 0);
  window_->UpdateAllActions();
  window_->Action("acRedo")->Execute();
  ASSERT_EQ(db.Parts().Count(), 2);

  // Save, reopen: the parts as left.
  r.OnShowModal = nullptr;
  window_->Action("acMent")->Execute();
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(db.GetFileName(), file);
  // db still names the desktop's database: the test counts on opening a file to refill that same
  // object.
  ASSERT_EQ(db.Parts().Count(), 2);
  EXPECT_EQ(Members(db, "Floor 1", pmSurface), (std::set<int32_t>{1}));
  EXPECT_EQ(Members(db, "Rest", pmSurface), (std::set<int32_t>{2, 3, 4}));
}

// Everything done in the dialog, making, renaming and deleting, happens before the final Cancel,
// so the checks after the run show how much of it is rolled back. Roof exists beforehand, both as
// the name to collide with and as the part that must survive.
TEST_F(PartsUseCase, CancelledRunLeavesNoPartAndTheDialogRefusesDuplicatesAndKeepsItsSwitchesHonest) {
  TTestResponder r;
  OpenSlab(r);
  TKorvDataBase& db = *window_->Desktop->Database;
  db.Parts().AddNamedPart("Roof", {{pmNode, 9}});
  db.SelectAll(false);
  db.Nodes().Flags().SetFlagState(1, kFlagsSelected, true);
  window_->UpdateAllActions();
  // Kept to show that a cancelled run leaves the undo list's top entry as it was.
  const std::string undoBefore = window_->Action("acUndo")->Caption();
  constexpr UINT kOkMessage = WM_USER + 734;
  TForm poster(nullptr);
  // As in the test above, the message posts itself again until the selection task is current and
  // can take the OK.
  poster.SetMessageHandler(kOkMessage, [&](TMessage&) {
    if (!dynamic_cast<TJelolTaszk*>(TaskManager->CurrentTask)) {
      PostMessage(poster.Handle(), kOkMessage, 0, 0);
      return;
    }
    SelectionPalette->ClickOK();
  });
  // The names are typed in turn. Roof is taken, which brings an error box, and the next request
  // gets Wall: three boxes in all for making one part.
  std::vector<std::string> typed = {"Roof", "Wall"};
  int errors = 0, showings = 0, boxesShown = 0;
  int64_t partsWhileShown = 0;
  r.OnShowModal = [&](TForm& f) -> int {
    if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) {
      ++boxesShown;
      // Tested before the error case on purpose to note: once both names are used up, a later
      // warning raises boxesShown but not errors, which therefore stays at 1.
      if (typed.empty()) return mrCancel;
      // A name taken already is refused with an error box and asked again.
      if (box->Fields.empty()) {
        ++errors;
        return mrOk;
      }
      static_cast<TEdit*>(box->Fields[0])->SetCaption(typed.front());
      typed.erase(typed.begin());
      return mrOk;
    }
    auto* parts = dynamic_cast<TfrmResz*>(&f);
    if (!parts) return mrCancel;
    if (++showings == 1) {
      PostMessage(poster.Handle(), kOkMessage, 0, 0);
      parts->btnUjClick();
      return mrNone;
    }
    // Counts Roof and Wall during the second showing, since after the Cancel the new part can no
    // longer be seen.
    partsWhileShown = db.Parts().Count();
    // An item's hint is its part's description, over the item's rectangle.
    EXPECT_EQ(Application->HintShortPause, 1200);
    THintInfo info;
    info.HintControl = parts->chlReszletek;
    const TRect first = parts->chlReszletek->ItemRect(0);
    // A point just inside the first row's left edge, at half its height, so that the hint is asked
    // for that row.
    info.CursorPos = Point(first.Left + 4, (first.Top + first.Bottom) / 2);
    std::string hint, expected;
    bool can = false;
    parts->ShowItemHint(hint, can, info);
    // The part is looked up by the name in row 0, because a row's place in the list need not match
    // the part's number.
    PartDescription(db.Parts().IndexOfName(parts->chlReszletek->Items()->Strings(0)), "|", expected);
    EXPECT_TRUE(can);
    EXPECT_EQ(hint, expected);
    EXPECT_FALSE(hint.empty());
    EXPECT_EQ(info.CursorRect, first);
    EXPECT_EQ(info.HintMaxWidth, 400);
    // Renaming in place: Enter writes the new name; a taken one warns and
    // the old name stays; Esc keeps it too.
    const int roof = parts->chlReszletek->Items()->IndexOf("Roof");
    EXPECT_GE(roof, 0);
    parts->chlReszletek->SetItemIndex(roof);
    parts->pmiRenameClick();
    // Without the editor the lines below would use a null pointer, so the test records a failure
    // and closes the dialog.
    if (!parts->RenameEdit()) {
      ADD_FAILURE() << "no in-place editor";
      return mrCancel;
    }
    EXPECT_TRUE(parts->RenameEdit()->Visible());
    EXPECT_EQ(parts->RenameEdit()->Text(), "Roof");
    // While a name is edited the OK button must not be the default one, or Enter would close the
    // dialog instead of finishing the name. It becomes the default again when the editor goes.
    EXPECT_FALSE(parts->btnOK->Default) << "Enter belongs to the name";
    parts->RenameEdit()->SetText("Attic");
    SendKey(parts->RenameEdit(), VK_RETURN);
    EXPECT_FALSE(parts->RenameEdit()->Visible());
    EXPECT_TRUE(parts->btnOK->Default);
    // Part numbers start at 1 and IndexOfName gives 0 for an unknown name, so greater than 0 means
    // that the part exists.
    EXPECT_GT(db.Parts().IndexOfName("Attic"), 0);
    const int boxesBefore = boxesShown;
    // Selected again by name, since a renamed part may stand in another row.
    parts->chlReszletek->SetItemIndex(parts->chlReszletek->Items()->IndexOf("Attic"));
    parts->pmiRenameClick();
    parts->RenameEdit()->SetText("Wall");
    SendKey(parts->RenameEdit(), VK_RETURN);
    EXPECT_EQ(boxesShown, boxesBefore + 1) << "the taken name's warning";
    EXPECT_GT(db.Parts().IndexOfName("Attic"), 0);
    parts->pmiRenameClick();
    parts->RenameEdit()->SetText("Gone");
    SendKey(parts->RenameEdit(), VK_ESCAPE);
    EXPECT_GT(db.Parts().IndexOfName("Attic"), 0);
    EXPECT_EQ(db.Parts().IndexOfName("Gone"), 0);
    // Deleting every checked part leaves the display switch off and disabled.
    for (int i = 0; i < parts->chlReszletek->Items()->Count(); ++i) parts->chlReszletek->SetChecked(i, false);
    parts->chlReszletek->SetChecked(0, true);
    parts->chlRCheckChange(0);
    EXPECT_TRUE(parts->cbReszletek->Enabled());
    parts->DeleteItem(0, false);
    parts->chlRCheckChange(0);
    EXPECT_FALSE(parts->cbReszletek->Checked());
    EXPECT_FALSE(parts->cbReszletek->Enabled());
    return mrCancel;
  };
  // The dialog sets its own pause of 1200 while it is open; the value from before is kept to
  // compare with afterwards.
  const int pause = Application->HintShortPause;
  window_->Action("acReszlet")->Execute();
  EXPECT_EQ(Application->HintShortPause, pause) << "the hint pause given back";
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(showings, 2);
  EXPECT_EQ(partsWhileShown, 2) << "Wall was made";
  // Cancel rolls the whole run back: Roof and no Wall, no undo step.
  ASSERT_EQ(db.Parts().Count(), 1);
  // The old name also shows that renaming it to Attic was rolled back, not only the making of
  // Wall.
  EXPECT_EQ(db.Parts().GetPartName(1), "Roof");
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_GE(view->PartsShown.Count(), 1);
  EXPECT_TRUE(view->PartsShown.GetValue(1)) << "the view's checks come back with the parts";
  window_->UpdateAllActions();
  EXPECT_EQ(window_->Action("acUndo")->Caption(), undoBefore);
}

TEST_F(PartsUseCase, TheViewPickerCancelledChangesNothing) {
  TTestResponder r;
  OpenSlab(r);
  TViewPanel* view = window_->Desktop->ActiveView();
  const uint8_t kind = view->GetViewKind();
  r.OnShowModal = [](TForm& f) -> int {
    auto* picker = dynamic_cast<TfrmN3*>(&f);
    EXPECT_NE(picker, nullptr);
    // The cancel value maps to -1, no view kind at all, so it can't be taken for a picture's
    // choice.
    EXPECT_EQ(ViewKindOfPick(TfrmN3::kCancel), -1);
    return TfrmN3::kCancel;
  };
  window_->FrmNezet->UpdateActions();
  window_->FrmNezet->ac3Nezet->Execute();
  EXPECT_EQ(view->GetViewKind(), kind);
  EXPECT_FALSE(window_->Desktop->Busy);
  // After a cancelled pick the action must be available again, with the desktop no longer busy.
  window_->FrmNezet->UpdateActions();
  EXPECT_TRUE(window_->FrmNezet->ac3Nezet->Enabled());
}

// The selection tool's parts button lists the parts as labels beside it; a
// click selects the chosen part's objects in the palette's mode.
TEST_F(PartsUseCase, TheSelectionPalettesPartsButtonSelectsAPartsObjects) {
  TTestResponder r;
  OpenSlab(r);
  TKorvDataBase& db = *window_->Desktop->Database;
  // Nodes 1 and 9 are opposite corners of the slab; node 5, in its middle, is the one that must
  // stay unselected.
  db.Parts().AddNamedPart("Corner", {{pmNode, 1}, {pmNode, 9}});
  db.SelectAll(false);
  window_->UpdateAllActions();
  window_->Action("acJelol")->Execute();
  Application->ProcessMessages();
  ASSERT_NE(dynamic_cast<TJelolTaszk*>(TaskManager->CurrentTask), nullptr);
  ASSERT_TRUE(window_->Kijelolo->btnReszlet->Enabled()) << "the model has a part";
  window_->Kijelolo->btnReszlet->Click();
  Application->ProcessMessages();
  TfrmGyResz& palette = *window_->FrmGyResz;
  EXPECT_TRUE(palette.Visible());
  // The same palette object as on the status button, filled here with labels to click instead of
  // boxes to check.
  EXPECT_TRUE(palette.LabelMode);
  ASSERT_EQ(palette.Labels.size(), 1u);
  palette.LabelClicked(0);
  Application->ProcessMessages();
  EXPECT_TRUE(db.Nodes().HasFlag(1, kFlagsSelected));
  EXPECT_TRUE(db.Nodes().HasFlag(9, kFlagsSelected));
  EXPECT_FALSE(db.Nodes().HasFlag(5, kFlagsSelected));
  palette.HidePalette();
  // Ends the selection task before the window is freed in TearDown.
  SelectionPalette->ClickOK();
  Application->ProcessMessages();
}
