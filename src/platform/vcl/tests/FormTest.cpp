// Forms: modal loops answered by the test responder, closing with a query, key preview, Esc and Enter for the cancel and default buttons, focus events, alignment, and windows opening inside the screen's work area.
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>

#include <string>

namespace {
// A dialog with an edit, an OK (default) and a Cancel button.
struct Dialog : TForm {
  // The children are made in the order edit, ok, cancel, which is the tab order the Tab test
  // expects. The edit is the active control, so keys reach the dialog through it and the buttons
  // have to answer without holding the focus.
  explicit Dialog(TComponent* owner) : TForm(owner) {
    SetCaption("Dialog");
    SetBounds(0, 0, 300, 120);
    edit = new TEdit(this);
    edit->SetParent(this);
    edit->SetBounds(8, 8, 200, 21);
    ok = new TButton(this);
    ok->SetParent(this);
    ok->SetCaption("OK");
    ok->Default = true;
    ok->ModalResult = mrOk;
    ok->SetBounds(8, 60, 75, 25);
    cancel = new TButton(this);
    cancel->SetParent(this);
    cancel->SetCaption("Cancel");
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    cancel->SetBounds(90, 60, 75, 25);
    SetActiveControl(edit);
  }
  TEdit* edit;
  TButton* ok;
  TButton* cancel;
};
}  // namespace

// Wherever the code that shows a window places it (beside a point near the
// screen's edge, above a palette), it opens whole on the screen.
TEST(Form, WindowsOpenInsideTheWorkArea) {
  const TRect area = Screen->WorkAreaRect();
  struct TCase {
    const char* Where;
    int Left, Top;
  };
  // Each rectangle of 300 by 120 lies at least partly outside: at area.Left - 300 it ends just
  // where the area begins, at area.Bottom - 30 it hangs 90 below.
  const TCase cases[] = {
      {"above the screen", 40, area.Top - 55},
      {"left of it", area.Left - 300, 40},
      {"past its right edge", area.Right - 100, 40},
      {"past its bottom", 40, area.Bottom - 30},
      {"past a corner", area.Right + 500, area.Bottom + 500},
  };
  for (const bool modal : {false, true})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Where) + (modal ? ", modal" : ""));
      Dialog d(nullptr);
      d.SetBounds(c.Left, c.Top, 300, 120);
      TRect shown{};
      TTestResponder r;
      r.OnShowModal = [&](TForm& f) {
        shown = f.BoundsRect();
        return mrOk;
      };
      if (modal) {
        d.ShowModal();
      } else {
        d.Show();
        shown = d.BoundsRect();
      }
      EXPECT_GE(shown.Left, area.Left);
      EXPECT_GE(shown.Top, area.Top);
      EXPECT_LE(shown.Right, area.Right);
      EXPECT_LE(shown.Bottom, area.Bottom);
      EXPECT_EQ(shown.Width(), 300) << "the size is kept";
    }
  // One larger than the area keeps its top left corner inside, at the
  // area's corner but for its frame.
  Dialog big(nullptr);
  big.SetBounds(area.Left - 20, area.Top - 20, area.Width() + 100, area.Height() + 100);
  big.Show();
  EXPECT_GE(big.Left(), area.Left);
  EXPECT_GE(big.Top(), area.Top);
  // The 40 pixels leave room for a frame whose thickness depends on the platform. The right and
  // bottom edges are not checked because the window is larger than the area.
  EXPECT_LT(big.Left(), area.Left + 40);
  EXPECT_LT(big.Top(), area.Top + 40);
}

TEST(Form, EscAndEnterReachTheCancelAndDefaultButtons) {
  struct Case {
    WORD key;
    TModalResult expected;
  };
  for (Case c : {Case{VK_RETURN, mrOk}, Case{VK_ESCAPE, mrCancel}}) {
    TTestResponder r;
    Dialog d(nullptr);
    int clicks = 0;
    d.ok->OnClick = [&](TObject*) { ++clicks; };
    r.OnShowModal = [&](TForm&) {
      SendText(d.edit, "typed");
      SendKey(d.edit, c.key);
      // mrNone gives no result of the responder's own, so the value ShowModal returns has to come
      // from the button that the key reached.
      return mrNone;
    };
    EXPECT_EQ(d.ShowModal(), c.expected);
    EXPECT_EQ(d.edit->Text(), "typed");
    EXPECT_EQ(clicks, c.key == VK_RETURN ? 1 : 0);
    EXPECT_FALSE(d.Visible());
    ASSERT_EQ(r.ShownOf("ShowModal").size(), 1u);
    EXPECT_EQ(r.ShownOf("ShowModal")[0].Caption, "Dialog");
  }
}

TEST(Form, RefusedCloseQueryKeepsTheFormOpen) {
  Dialog d(nullptr);
  bool allow = false;
  int queries = 0;
  d.OnCloseQuery = [&](TObject*, bool& can) {
    ++queries;
    can = allow;
  };
  d.Show();
  d.Close();
  EXPECT_TRUE(d.Visible());
  allow = true;
  d.Close();
  EXPECT_FALSE(d.Visible());
  EXPECT_EQ(queries, 2);

  // In a modal loop the refused result is dropped and the loop goes on.
  TTestResponder r;
  allow = false;
  int rounds = 0;
  r.OnShowModal = [&](TForm&) {
    // The first round's mrOk meets a refusal and is dropped; the second allows closing before it
    // returns mrOk, so ShowModal ends after two rounds.
    if (++rounds == 2) allow = true;
    return mrOk;
  };
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(rounds, 2);
}

// The query refuses every time and the responder has no other answer, so the loop could go round
// for good. ShowModal has to throw std::logic_error instead, which makes such a test fail rather
// than hang.
TEST(Form, ModalFormNeverClosedInATestIsReported) {
  TTestResponder r;
  Dialog d(nullptr);
  d.OnCloseQuery = [](TObject*, bool& can) { can = false; };
  r.OnShowModal = [](TForm&) { return mrOk; };
  EXPECT_THROW(d.ShowModal(), std::logic_error);
}

TEST(Form, OnCloseDecidesWhatClosingDoes) {
  Dialog d(nullptr);
  d.Show();
  // caNone overrides the hiding that Close does by default; with the handler removed below, the
  // same call hides the form and runs OnHide once.
  d.OnClose = [](TObject*, TCloseAction& a) { a = TCloseAction::caNone; };
  d.Close();
  EXPECT_TRUE(d.Visible());
  int hidden = 0;
  d.OnHide = [&](TObject*) { ++hidden; };
  d.OnClose = nullptr;
  d.Close();
  EXPECT_FALSE(d.Visible());
  EXPECT_EQ(hidden, 1);
}

TEST(Form, KeyPreviewSeesKeysBeforeTheControl) {
  Dialog d(nullptr);
  d.Show();
  std::vector<std::string> order;
  d.KeyPreview = true;
  d.OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
    order.push_back("form");
    // Setting the key to 0 uses it up, so the edit gets F1 but not F2 and the order reads form,
    // edit, form.
    if (key == VK_F2) key = 0;  // kept by the form
  };
  d.edit->OnKeyDown = [&](TObject*, WORD&, TShiftState) { order.push_back("edit"); };
  SendKey(d.edit, VK_F1);
  SendKey(d.edit, VK_F2);
  EXPECT_EQ(order, (std::vector<std::string>{"form", "edit", "form"}));
  d.KeyPreview = false;
  order.clear();
  SendKey(d.edit, VK_F1);
  EXPECT_EQ(order, (std::vector<std::string>{"edit"}));
}

TEST(Form, FocusMovesRunExitAndEnter) {
  Dialog d(nullptr);
  auto* second = new TEdit(&d);
  second->SetParent(&d);
  std::vector<std::string> events;
  // Set before Show because showing the form is what first focuses the edit and logs enter1; the
  // other two handlers are set once that is over.
  d.edit->OnEnter = [&](TObject*) { events.push_back("enter1"); };
  d.Show();
  d.edit->OnExit = [&](TObject*) { events.push_back("exit1"); };
  second->OnEnter = [&](TObject*) { events.push_back("enter2"); };
  EXPECT_EQ(d.ActiveControl(), d.edit);
  EXPECT_TRUE(d.edit->Focused());
  second->SetFocus();
  EXPECT_EQ(d.ActiveControl(), second);
  EXPECT_TRUE(second->Focused());
  EXPECT_FALSE(d.edit->Focused());
  EXPECT_EQ(events, (std::vector<std::string>{"enter1", "exit1", "enter2"}));
  // A freed active control is forgotten.
  delete second;
  EXPECT_EQ(d.ActiveControl(), nullptr);
}

TEST(Form, WithoutAnActiveControlTheFirstInTabOrderTakesTheFocus) {
  TForm f(nullptr);
  auto* panel = new TPanel(&f);
  panel->SetParent(&f);
  auto* a = new TEdit(&f);
  a->SetParent(panel);
  auto* b = new TEdit(&f);
  b->SetParent(&f);
  // The edit b is made after the panel and its edit a, so creation order alone would not favour
  // it. Nothing calls SetActiveControl, so Show has to choose, and it takes b.
  b->SetTabOrder(-1);
  f.Show();
  EXPECT_EQ(f.ActiveControl(), b);
}

TEST(Form, TabMovesTheFocusInTabOrder) {
  Dialog d(nullptr);
  auto* panel = new TPanel(&d);
  panel->SetParent(&d);
  auto* inPanel = new TEdit(&d);
  inPanel->SetParent(panel);
  auto* skipped = new TEdit(&d);
  skipped->SetParent(&d);
  skipped->SetTabStop(false);
  d.Show();
  std::vector<TWinControl*> seen;
  for (int i = 0; i < 5; ++i) {
    // The key goes to whichever control is active now, so each pass steps on from the last one.
    // Five steps go round the four stops and on to ok again.
    SendKey(static_cast<TWinControl*>(d.ActiveControl()), VK_TAB);
    seen.push_back(d.ActiveControl());
  }
  // A panel has no tab stop of its own; the edit inside it has.
  EXPECT_EQ(seen, (std::vector<TWinControl*>{d.ok, d.cancel, inPanel, d.edit, d.ok}));
  // By now ok is active, but the key is sent to the edit and the step back counts from there: past
  // the start of the order to inPanel, its last stop.
  SendKey(d.edit, VK_TAB, ssShift);
  EXPECT_EQ(d.ActiveControl(), inPanel);
}

TEST(Form, F1AsksForTheNearestHelpTopic) {
  Dialog d(nullptr);
  d.HelpContext = 120;
  d.Show();
  Application->HelpFile = "korvan.chm";
  Application->HelpRequests.clear();
  SendKey(d.edit, VK_F1);
  // The edit starts without a topic of its own, so the first F1 finds the form's 120; once the
  // edit has 7, that is nearer and wins.
  d.edit->HelpContext = 7;
  SendKey(d.edit, VK_F1);
  EXPECT_EQ(Application->HelpRequests, (std::vector<std::string>{"korvan.chm#1:120", "korvan.chm#1:7"}));
  Application->HelpRequests.clear();
}

TEST(Form, AlignedChildrenShareTheClientAreaAndAnchorsFollowResizing) {
  TForm f(nullptr);
  f.SetBounds(0, 0, 400, 300);
  auto* top = new TPanel(&f);
  top->SetParent(&f);
  top->SetHeight(30);
  top->SetAlign(TAlign::alTop);
  auto* left = new TPanel(&f);
  left->SetParent(&f);
  left->SetWidth(100);
  left->SetAlign(TAlign::alLeft);
  auto* client = new TPanel(&f);
  client->SetParent(&f);
  client->SetAlign(TAlign::alClient);
  auto* corner = new TButton(&f);
  corner->SetBounds(300, 250, 80, 25);
  corner->SetAnchors(akRight | akBottom);
  corner->SetParent(&f);
  // Rect takes left, top, right, bottom. The top panel gets the full width, the left one the
  // height that remains below it, and the client panel the rest.
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 400, 30));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 30, 100, 300));
  EXPECT_EQ(client->BoundsRect(), Rect(100, 30, 400, 300));
  f.SetBounds(0, 0, 500, 400);
  EXPECT_EQ(client->BoundsRect(), Rect(100, 30, 500, 400));
  // The form grew by 100 both ways. Anchored right and bottom only, the button keeps its size and
  // its distance to those edges: 300 + 100 = 400 and 250 + 100 = 350.
  EXPECT_EQ(corner->BoundsRect(), Rect(400, 350, 480, 375));
}

TEST(Form, MessageBoxesAreAnsweredAndRecorded) {
  TTestResponder r;
  EXPECT_EQ(ShowMessageBox("Save?", "Korvan", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);  // the default button
  r.MessageBoxAnswers = {IDCANCEL};
  EXPECT_EQ(ShowMessageBox("Save?", "Korvan", MB_YESNOCANCEL), IDCANCEL);
  r.MessageBoxAnswers = {mrNo};
  EXPECT_EQ(MessageDlg("Delete?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 0), mrNo);
  std::string v = "old";
  EXPECT_FALSE(InputQuery("Name", "New name", v));
  r.InputTexts = {"new"};
  EXPECT_TRUE(InputQuery("Name", "New name", v));
  EXPECT_EQ(v, "new");
  auto boxes = r.ShownOf("MessageBox");
  // MessageDlg is recorded under the same name as ShowMessageBox, which makes three; the two
  // InputQuery calls are not among them.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].Text, "Save?");
  EXPECT_EQ(boxes[2].Result, mrNo);
}

TEST(Form, CommonDialogsTakeTheQueuedAnswers) {
  TTestResponder r;
  TSaveDialog save(nullptr);
  save.DefaultExt = "dbg";
  // No file name is queued yet, so this run counts as cancelled; it is still recorded, hence two
  // entries at the end.
  EXPECT_FALSE(save.Execute());
  r.FileNames = {"/tmp/trace"};
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, "/tmp/trace.dbg");
  TFontDialog font(nullptr);
  r.DialogAnswers = {true};
  r.OnDialog = [](TCommonDialog& d) { static_cast<TFontDialog&>(d).Font.Name = "DejaVu Sans Mono"; };
  EXPECT_TRUE(font.Execute());
  EXPECT_EQ(font.Font.Name, "DejaVu Sans Mono");
  EXPECT_EQ(r.ShownOf("SaveDialog").size(), 2u);
}

// A file dialog run for real hosts the caller's panel below its own controls
// while it is up, with the captions set by number, runs its after-show step
// once up and ends when told; the panel is the caller's again afterwards.
TEST(Form, FileDialogHostsThePanelAndTakesCaptions) {
  TPanel panel(nullptr);
  panel.SetBounds(0, 0, 300, 60);
  TOpenDialog d(nullptr);
  d.Panel = &panel;
  d.SetControlText(1, "Take it");
  d.SetControlText(1091, "Folder:");
  int selections = 0;
  d.OnSelectionChange = [&](TObject*) { ++selections; };
  bool seen = false;
  // No responder exists yet, so Execute below runs a real dialog and waits. This handler is what
  // ends it, through EndDialog(false), after its checks.
  d.OnAfterShow = [&](TObject*) {
    auto* q = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->labelText(QFileDialog::Accept), "Take it");
    EXPECT_EQ(q->labelText(QFileDialog::LookIn), "Folder:");
    EXPECT_TRUE(q->isAncestorOf(panel.Widget()));
    EXPECT_TRUE(panel.Widget()->isVisible());
    // Passes a selection in by hand: it fires OnSelectionChange and sets FileName, which keeps its
    // value although Execute returns false.
    d.SelectionChanged("/tmp/a.kvs");
    seen = true;
    d.EndDialog(false);
  };
  EXPECT_FALSE(d.Execute());
  EXPECT_TRUE(seen);
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(d.FileName, "/tmp/a.kvs");
  // A Qt parent deletes its child widgets, so the dialog must let go of the panel's widget before
  // it is destroyed; the panel is a local of this test and outlives the run.
  EXPECT_EQ(panel.Widget()->parentWidget(), nullptr);
  // Under a test responder the after-show step runs before the answer.
  TTestResponder r;
  r.FileNames = {"/tmp/b.kvs"};
  seen = false;
  d.OnAfterShow = [&](TObject*) { seen = true; };
  EXPECT_TRUE(d.Execute());
  EXPECT_TRUE(seen);
}
