// Standard controls keep the class library's meaning: ItemIndex -1 for none, item objects, user changes fire events and code changes do not, three-state check boxes, pages, grids with the in-place editor, trees and lists.
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bridge.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"

#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {
struct Obj : TObject {
  explicit Obj(int v) : v(v) {}
  int v;
};

struct Fixture : ::testing::Test {
  TForm form{nullptr};
  void SetUp() override {
    form.SetBounds(0, 0, 400, 300);
    form.Show();
  }
  template <class T>
  T* Add(int l, int t, int w, int h) {
    auto* c = new T(&form);
    c->SetParent(&form);
    c->SetBounds(l, t, w, h);
    return c;
  }
};
using Controls = Fixture;
}  // namespace

TEST_F(Controls, ListBoxItemIndexIsMinusOneForNoneAndObjectsFollowSorting) {
  auto* lb = Add<TListBox>(0, 0, 100, 100);
  EXPECT_EQ(lb->ItemIndex(), -1);
  Obj a(1), b(2), c(3);
  lb->Items()->AddObject("zeta", &c);
  lb->Items()->AddObject("alpha", &a);
  lb->Items()->AddObject("mid", &b);
  EXPECT_EQ(lb->ItemIndex(), -1);
  lb->SetSorted(true);
  auto* w = static_cast<QListWidget*>(lb->Widget());
  ASSERT_EQ(w->count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w->item(i)->text().toStdString(), lb->Items()->Strings(i));
    EXPECT_EQ(static_cast<Obj*>(lb->Items()->Objects(i))->v, i + 1);
  }
  int clicks = 0;
  lb->OnClick = [&](TObject*) { ++clicks; };
  lb->SetItemIndex(1);
  EXPECT_EQ(lb->ItemIndex(), 1);
  EXPECT_EQ(clicks, 0);  // chosen by code
  lb->SetItemIndex(7);
  EXPECT_EQ(lb->ItemIndex(), -1);
  TRect r = lb->ItemRect(2);
  SendClick(lb, r.Left + 3, r.Top + 3);
  EXPECT_EQ(lb->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  lb->Items()->Delete(2);
  EXPECT_EQ(lb->ItemIndex(), -1);
  lb->Clear();
  EXPECT_EQ(w->count(), 0);
}

// A row wider than the list is cut at the edge: no scroll bar comes up over
// the rows, so a list sized to its rows shows every one of them.
TEST_F(Controls, ListBoxNeverScrollsSideways) {
  auto* lb = Add<TListBox>(0, 0, 60, 3 * 16 + 4);
  lb->SetItemHeight(16);
  for (auto s : {"a row much wider than the list can show", "b", "c"}) lb->Items()->Add(s);
  Application->ProcessMessages();
  auto* w = static_cast<QListWidget*>(lb->Widget());
  EXPECT_EQ(w->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(w->horizontalScrollBar()->isVisible());
}

TEST_F(Controls, MultiSelectListBoxCountsSelections) {
  auto* lb = Add<TListBox>(0, 0, 100, 100);
  lb->SetMultiSelect(true);
  for (auto s : {"a", "b", "c"}) lb->Items()->Add(s);
  lb->SetSelected(0, true);
  lb->SetSelected(2, true);
  EXPECT_EQ(lb->SelCount(), 2);
  EXPECT_TRUE(lb->Selected(2));
  EXPECT_FALSE(lb->Selected(1));
  EXPECT_THROW(lb->Selected(3), EStringListError);
}

TEST_F(Controls, ComboBoxChoicesByTheUserFireEventsAndByCodeDoNot) {
  auto* cb = Add<TComboBox>(0, 0, 120, 22);
  cb->SetStyle(TComboBoxStyle::csDropDownList);
  EXPECT_EQ(cb->ItemIndex(), -1);
  Obj a(1), b(2);
  cb->Items()->AddObject("one", &a);
  cb->Items()->AddObject("two", &b);
  EXPECT_EQ(cb->ItemIndex(), -1);  // adding items selects none
  std::vector<std::string> events;
  cb->OnChange = [&](TObject*) { events.push_back("change"); };
  cb->OnClick = [&](TObject*) { events.push_back("click"); };
  cb->SetItemIndex(1);
  EXPECT_EQ(cb->Text(), "two");
  EXPECT_TRUE(events.empty());
  // The user picks the first item.
  emit static_cast<QComboBox*>(cb->Widget())->activated(0);
  static_cast<QComboBox*>(cb->Widget())->setCurrentIndex(0);
  EXPECT_EQ(events, (std::vector<std::string>{"click", "change"}));
  EXPECT_EQ(cb->Items()->Objects(cb->ItemIndex()), &a);
  cb->Items()->Clear();
  EXPECT_EQ(cb->ItemIndex(), -1);
}

TEST_F(Controls, EditableComboBoxTextThatMatchesNoItemHasNoIndex) {
  auto* cb = Add<TComboBox>(0, 0, 120, 22);
  cb->Items()->Add("alpha");
  cb->SetItemIndex(0);
  EXPECT_EQ(cb->ItemIndex(), 0);
  int changes = 0;
  cb->OnChange = [&](TObject*) { ++changes; };
  cb->SetFocus();
  SendText(cb, "x");
  EXPECT_GE(changes, 1);
  EXPECT_EQ(cb->ItemIndex(), -1);
  cb->SetText("alpha");
  EXPECT_EQ(cb->ItemIndex(), 0);
}

TEST_F(Controls, CheckBoxHasThreeStatesAndUserClicksSkipGrayed) {
  auto* cb = Add<TCheckBox>(0, 0, 100, 20);
  int clicks = 0;
  cb->OnClick = [&](TObject*) { ++clicks; };
  cb->SetState(TCheckBoxState::cbGrayed);
  EXPECT_EQ(cb->State(), TCheckBoxState::cbGrayed);
  EXPECT_FALSE(cb->Checked());
  EXPECT_EQ(clicks, 1);
  cb->SetChecked(false);
  SendClick(cb, 5, 10);
  EXPECT_EQ(cb->State(), TCheckBoxState::cbChecked);
  SendClick(cb, 5, 10);
  EXPECT_EQ(cb->State(), TCheckBoxState::cbUnchecked);
  EXPECT_EQ(clicks, 4);
  cb->SetAllowGrayed(true);
  SendClick(cb, 5, 10);
  SendClick(cb, 5, 10);
  EXPECT_EQ(cb->State(), TCheckBoxState::cbGrayed);
}

TEST_F(Controls, RadioButtonsOfOneParentCheckOneAtATime) {
  auto* r1 = Add<TRadioButton>(0, 0, 100, 20);
  auto* r2 = Add<TRadioButton>(0, 20, 100, 20);
  r1->SetChecked(true);
  SendClick(r2, 5, 10);
  EXPECT_TRUE(r2->Checked());
  EXPECT_FALSE(r1->Checked());
  SendClick(r2, 5, 10);
  EXPECT_TRUE(r2->Checked());  // a click on the checked one keeps it

  auto* g = Add<TRadioGroup>(120, 0, 150, 120);
  EXPECT_EQ(g->ItemIndex(), -1);
  g->Items()->SetCommaText("A,B,C");
  EXPECT_EQ(g->ItemIndex(), -1);
  g->SetItemIndex(2);
  int clicks = 0;
  g->OnClick = [&](TObject*) { ++clicks; };
  TControl* b = g->Buttons(0);
  SendClick(b, 5, b->Height() / 2);
  EXPECT_EQ(g->ItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(static_cast<TRadioButton*>(g->Buttons(2))->Checked());
}

TEST_F(Controls, MemoLinesAndTextAgree) {
  auto* m = Add<TMemo>(0, 0, 200, 100);
  m->Lines()->Add("first");
  m->Lines()->Add("second");
  EXPECT_EQ(m->Text(), "first\nsecond");
  m->Lines()->Insert(0, "zero");
  EXPECT_EQ(m->Text(), "zero\nfirst\nsecond");
  m->SetFocus();
  SendKey(m, VK_END, ssCtrl);
  SendKey(m, VK_RETURN);  // a memo keeps Enter
  SendText(m, "third");
  ASSERT_EQ(m->Lines()->Count(), 4);
  EXPECT_EQ(m->Lines()->Strings(3), "third");
  m->Clear();
  EXPECT_EQ(m->Text(), "");
}

TEST_F(Controls, PageControlChangingCanRefuseAUsersChoice) {
  auto* pc = Add<TPageControl>(0, 0, 300, 200);
  auto* p1 = new TTabSheet(&form);
  p1->SetPageControl(pc);
  p1->SetCaption("One");
  auto* p2 = new TTabSheet(&form);
  p2->SetPageControl(pc);
  p2->SetCaption("Two");
  auto* inside = new TButton(&form);
  inside->SetParent(p2);
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->ActivePage(), p1);
  // Pages behind the active one do not show through it.
  EXPECT_TRUE(p1->Widget()->isVisible());
  EXPECT_FALSE(p2->Widget()->isVisible());
  EXPECT_FALSE(inside->Widget()->isVisible());
  int changes = 0;
  bool allow = false;
  pc->OnChanging = [&](TObject*, bool& a) { a = allow; };
  pc->OnChange = [&](TObject*) { ++changes; };
  auto* tabs = static_cast<QTabWidget*>(pc->Widget());
  tabs->setCurrentIndex(1);  // as a click on the tab would
  EXPECT_EQ(pc->ActivePage(), p1);
  allow = true;
  tabs->setCurrentIndex(1);
  EXPECT_EQ(pc->ActivePage(), p2);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(p1->Widget()->isVisible());
  EXPECT_TRUE(inside->Widget()->isVisible());
  pc->SetActivePageIndex(0);  // by code: no events
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(pc->FindNextPage(p1, true, true), p2);
  delete p1;
  EXPECT_EQ(pc->PageCount(), 1);
  EXPECT_EQ(p2->PageIndex(), 0);
}

TEST_F(Controls, StringGridMovesEditsAndCommits) {
  auto* g = Add<TStringGrid>(0, 0, 300, 150);
  g->SetColCount(4);
  g->SetRowCount(30);
  g->SetOptions(g->Options() | goEditing);
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(g->Row(), 1);
  g->SetCells(2, 3, "x");
  Obj o(5);
  g->SetObjects(2, 3, &o);
  EXPECT_EQ(g->Rows(3)->Strings(2), "x");
  EXPECT_EQ(g->Cols(2)->Objects(3), &o);
  g->Rows(4)->SetString(1, "via row");
  EXPECT_EQ(g->Cells(1, 4), "via row");

  bool refuse = false;
  g->OnSelectCell = [&](TObject*, int, int r, bool& can) { can = !(refuse && r == 2); };
  g->SetFocus();
  SendKey(g, VK_DOWN);
  EXPECT_EQ(g->Row(), 2);
  refuse = true;
  SendKey(g, VK_UP);
  SendKey(g, VK_DOWN);
  EXPECT_EQ(g->Row(), 1);  // moving back to row 2 is refused
  refuse = false;
  // Typing opens the editor; Enter commits, Esc cancels.
  std::vector<std::string> edits;
  g->OnSetEditText = [&](TObject*, int c, int r, const std::string& v) { edits.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v); };
  SendText(g, "4");
  ASSERT_TRUE(g->EditorMode());
  SendText(g->InplaceEditor(), "2");
  SendKey(g->InplaceEditor(), VK_RETURN);
  EXPECT_FALSE(g->EditorMode());
  EXPECT_EQ(g->Cells(1, 1), "42");
  EXPECT_EQ(edits, std::vector<std::string>{"1,1=42"});
  SendKey(g, VK_F2);
  ASSERT_TRUE(g->EditorMode());
  SendText(g->InplaceEditor(), "zz");
  SendKey(g->InplaceEditor(), VK_ESCAPE);
  EXPECT_EQ(g->Cells(1, 1), "42");
  // The current cell stays in view: the fixed row stays at the top.
  for (int i = 0; i < 25; ++i) SendKey(g, VK_DOWN);
  EXPECT_EQ(g->Row(), 26);
  EXPECT_GT(g->TopRow(), 1);
  EXPECT_GT(g->CellRect(1, 26).Height(), 0);
  EXPECT_EQ(g->CellRect(1, 0).Top, 0);
  TGridCoord at = g->MouseCoord(g->CellRect(2, 26).Left + 2, g->CellRect(2, 26).Top + 2);
  EXPECT_EQ(at, (TGridCoord{2, 26}));
  g->SetRowCount(10);
  EXPECT_EQ(g->Row(), 9);
  EXPECT_EQ(g->Cells(2, 3), "x");
}

namespace {
// A tree that owns its nodes' data counts the nodes handed back to it.
class TCountingTree : public TTreeView {
 public:
  using TTreeView::TTreeView;
  int* deleted = nullptr;
  void NodeDeleted(TTreeNode* n) override {
    if (deleted) ++*deleted;
    n->Data = nullptr;
  }
};
}  // namespace

TEST_F(Controls, ATreeHearsOfEveryNodeDeletedOrClearedButNotOfItsOwnEnd) {
  auto* t = Add<TCountingTree>(0, 0, 200, 200);
  int deleted = 0;
  t->deleted = &deleted;
  TTreeNode* root = t->Items()->AddChild(nullptr, "root");
  t->Items()->AddChild(root, "a");
  t->Items()->AddChild(t->Items()->AddChild(root, "b"), "b1");
  t->Items()->Delete(t->Items()->Item(3));
  EXPECT_EQ(deleted, 1);
  t->Items()->Clear();
  EXPECT_EQ(deleted, 4);
  t->Items()->AddChild(nullptr, "left at the end");
  delete t;
  EXPECT_EQ(deleted, 4);
}

TEST_F(Controls, TreeNodesKeepDataAndOrder) {
  auto* t = Add<TTreeView>(0, 0, 200, 200);
  int data = 7;
  TTreeNode* root = t->Items()->AddObject(nullptr, "root", &data);
  TTreeNode* a = t->Items()->AddChild(root, "a");
  TTreeNode* b = t->Items()->AddChild(root, "b");
  t->Items()->AddChildFirst(root, "first");
  EXPECT_EQ(root->Count(), 3);
  EXPECT_EQ(root->Item(0)->Text(), "first");
  EXPECT_EQ(a->getNextSibling(), b);
  EXPECT_EQ(b->Parent(), root);
  EXPECT_EQ(b->Level(), 1);
  EXPECT_EQ(t->Items()->Count(), 4);
  EXPECT_EQ(t->Items()->Item(0)->Data, &data);
  std::vector<std::string> changed;
  t->OnChange = [&](TObject*, TTreeNode* n) { changed.push_back(n ? n->Text() : "-"); };
  t->SetSelected(a);
  EXPECT_EQ(t->Selected(), a);
  int deleted = 0;
  t->OnDeletion = [&](TObject*, TTreeNode*) { ++deleted; };
  root->DeleteChildren();
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(t->Items()->Count(), 1);
  EXPECT_EQ(changed.front(), "a");
  bool allowEdit = false;
  t->OnEditing = [&](TObject*, TTreeNode*, bool& allow) { allow = allowEdit; };
  EXPECT_FALSE(t->CanEdit(root));
  allowEdit = true;
  EXPECT_TRUE(t->CanEdit(root));
  t->ReadOnly = true;
  EXPECT_FALSE(t->CanEdit(root));

  // A right press selects only when the tree is told to.
  TTreeNode* other = t->Items()->Add(nullptr, "other");
  t->SetSelected(root);
  TRect r = other->DisplayRect(true);
  SendMouseDown(t, TMouseButton::mbRight, r.Left + 2, r.Top + 2);
  SendMouseUp(t, TMouseButton::mbRight, r.Left + 2, r.Top + 2);
  EXPECT_EQ(t->Selected(), root);
  t->RightClickSelect = true;
  SendMouseDown(t, TMouseButton::mbRight, r.Left + 2, r.Top + 2);
  SendMouseUp(t, TMouseButton::mbRight, r.Left + 2, r.Top + 2);
  EXPECT_EQ(t->Selected(), other);
}

TEST_F(Controls, ListViewItemsCarrySubItemsAndSelection) {
  auto* lv = Add<TListView>(0, 0, 300, 150);
  lv->SetViewStyle(TViewStyle::vsReport);
  lv->AddColumn()->SetCaption("Name");
  lv->AddColumn()->SetCaption("Value");
  TListItem* i1 = lv->Items()->Add();
  i1->SetCaption("b");
  i1->SubItems()->Add("2");
  TListItem* i2 = lv->Items()->Add();
  i2->SetCaption("a");
  i2->SubItems()->Add("1");
  EXPECT_EQ(lv->ItemIndex(), -1);
  std::vector<std::string> sel;
  lv->OnSelectItem = [&](TObject*, TListItem* it, bool s) { sel.push_back(it->Caption() + (s ? "+" : "-")); };
  lv->SetItemIndex(1);
  EXPECT_EQ(lv->Selected(), i2);
  lv->AlphaSort();
  EXPECT_EQ(lv->Items()->Item(0), i2);
  EXPECT_EQ(lv->ItemIndex(), 0);
  EXPECT_EQ(sel, std::vector<std::string>{"a+"});
  lv->Items()->Delete(0);
  EXPECT_EQ(lv->Selected(), nullptr);
}

TEST_F(Controls, SpinEditLimitsAndStatusPanels) {
  auto* s = Add<TSpinEdit>(0, 0, 80, 22);
  s->SetMinValue(1);
  s->SetMaxValue(10);
  s->SetValue(50);
  EXPECT_EQ(s->Value(), 10);
  s->SetMaxValue(1);  // equal limits: no limits
  s->SetValue(50);
  EXPECT_EQ(s->Value(), 50);
  auto* bar = Add<TStatusBar>(0, 0, 0, 0);
  EXPECT_EQ(bar->Align(), TAlign::alBottom);
  EXPECT_EQ(bar->Width(), form.ClientWidth());
  bar->AddPanel()->SetWidth(100);
  bar->AddPanel()->SetText("x");
  EXPECT_EQ(bar->PanelRect(1).Left, 100);
  EXPECT_EQ(bar->PanelRect(1).Right, form.ClientWidth() - 2);
}

TEST(Dates, EncodeAndDecodeRoundTrip) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
  int y, m, d;
  DecodeDate(36526.75, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20000101);
}

TEST_F(Controls, DerivedGridsMakeTheirOwnEditorAndMayKeepKeys) {
  struct Editor : TInplaceEdit {
    using TInplaceEdit::TInplaceEdit;
  };
  struct Grid : TStringGrid {
    using TStringGrid::TStringGrid;
    int made = 0;
    bool takeDown = false;
    TInplaceEdit* CreateEditor() override {
      ++made;
      return new Editor(this);
    }
    bool CanGridAcceptKey(WORD key, TShiftState) override { return key != VK_DOWN || takeDown; }
    bool CanEditAcceptKey(char32_t key) override { return key != '#'; }
  };
  auto* g = new Grid(&form);
  g->SetParent(&form);
  g->SetOptions(g->Options() | goEditing);
  g->SetFocus();
  SendKey(g, VK_DOWN);
  EXPECT_EQ(g->Row(), 1);
  g->takeDown = true;
  SendKey(g, VK_DOWN);
  EXPECT_EQ(g->Row(), 2);
  SendText(g, "#");
  EXPECT_FALSE(g->EditorMode());
  EXPECT_EQ(g->made, 0);  // no editor until one is needed
  SendText(g, "7");
  EXPECT_TRUE(g->EditorMode());
  EXPECT_NE(dynamic_cast<Editor*>(g->InplaceEditor()), nullptr);
  g->HideEditor(true);
  g->ShowEditor();
  EXPECT_EQ(g->made, 1);
  EXPECT_EQ(g->InplaceEditor()->Text(), "7");
}

TEST_F(Controls, ColumnsAreSizedByDraggingTheirEdgeInTheFixedRow) {
  struct Grid : TDrawGrid {
    using TDrawGrid::TDrawGrid;
    int changes = 0;
    void ColWidthsChanged() override { ++changes; }
  };
  auto* g = new Grid(&form);
  g->SetParent(&form);
  g->SetBounds(0, 0, 300, 150);
  g->SetOptions(g->Options() | goColSizing);
  TRect head = g->CellRect(1, 0);
  int edge = head.Right;
  SendMouseDown(g, TMouseButton::mbLeft, edge, head.Top + 5);
  SendMouseMove(g, edge + 30, head.Top + 5, ssLeft);
  SendMouseUp(g, TMouseButton::mbLeft, edge + 30, head.Top + 5);
  EXPECT_EQ(g->ColWidths(1), 64 + 30);
  EXPECT_GT(g->changes, 0);
  // Without the option, the same drag selects instead.
  g->SetOptions(g->Options() & ~goColSizing);
  SendMouseDown(g, TMouseButton::mbLeft, g->CellRect(1, 0).Right, head.Top + 5);
  SendMouseMove(g, g->CellRect(1, 0).Right + 30, head.Top + 5, ssLeft);
  SendMouseUp(g, TMouseButton::mbLeft, g->CellRect(1, 0).Right + 30, head.Top + 5);
  EXPECT_EQ(g->ColWidths(1), 94);
}

TEST_F(Controls, NotebookPagesFollowTheirNamesAndCheckListBoxesKeepStates) {
  auto* nb = Add<TNotebook>(0, 0, 200, 100);
  EXPECT_EQ(nb->Pages()->Count(), 1);
  nb->Pages()->SetCommaText("General,Loads,Results");
  ASSERT_EQ(nb->Pages()->Count(), 3);
  TPage* loads = nb->Page(1);
  EXPECT_EQ(nb->Pages()->Objects(1), loads);
  auto* inside = new TButton(&form);
  inside->SetParent(loads);
  int changes = 0;
  nb->OnPageChanged = [&](TObject*) { ++changes; };
  nb->SetActivePage("Results");
  EXPECT_EQ(nb->PageIndex(), 2);
  nb->Pages()->Delete(0);
  EXPECT_EQ(nb->Page(0), loads);  // the page keeps its controls
  EXPECT_EQ(loads->ControlCount(), 1);
  EXPECT_EQ(changes, 1);

  auto* clb = Add<TCheckListBox>(0, 120, 120, 80);
  clb->Items()->SetCommaText("a,b,c");
  clb->SetState(1, TCheckBoxState::cbGrayed);
  clb->SetChecked(2, true);
  clb->Items()->Insert(0, "first");
  EXPECT_EQ(clb->State(2), TCheckBoxState::cbGrayed);
  EXPECT_TRUE(clb->Checked(3));
  EXPECT_FALSE(clb->Checked(0));
}

TEST_F(Controls, ScrollBarsCountThePageInTheirMaximum) {
  auto* sb = Add<TScrollBar>(0, 0, 200, 16);
  sb->SetPageSize(10);
  sb->SetParams(0, 0, 100);
  EXPECT_EQ(sb->Max(), 100);
  sb->SetPosition(200);
  EXPECT_EQ(sb->Position(), 91);  // the thumb stops where the page ends
  int changes = 0;
  sb->OnChange = [&](TObject*) { ++changes; };
  sb->SetPosition(5);
  EXPECT_EQ(changes, 1);
}

TEST_F(Controls, ADraggedThumbTellsItsPlaceWhenLetGo) {
  auto* sb = Add<TScrollBar>(0, 0, 200, 16);
  sb->SetParams(0, 0, 100);
  std::vector<std::pair<TScrollCode, int>> events;
  sb->OnScroll = [&](TObject*, TScrollCode code, int& pos) { events.emplace_back(code, pos); };
  auto* bar = static_cast<QScrollBar*>(sb->Widget());
  bar->setSliderDown(true);
  bar->setSliderPosition(40);
  bar->setSliderDown(false);
  const std::vector<std::pair<TScrollCode, int>> want{{TScrollCode::scTrack, 40}, {TScrollCode::scPosition, 40}};
  EXPECT_EQ(events, want);
  EXPECT_EQ(sb->Position(), 40);
}

TEST_F(Controls, PaintEventsSeeTheCanvasTheDrawingLayerBinds) {
  static TCanvas standIn;
  static TCanvas* const kCanvas = &standIn;
  static int begun = 0, ended = 0;
  auto& hooks = PainterCanvasHooks();
  TPainterCanvasHooks keep = hooks;
  hooks.Begin = [](QPainter*, TControl*) {
    ++begun;
    return kCanvas;
  };
  hooks.End = [](TCanvas*) { ++ended; };
  auto* pb = Add<TPaintBox>(10, 10, 50, 50);
  std::vector<TCanvas*> seen;
  pb->OnPaint = [&](TObject*) { seen.push_back(pb->Canvas()); };
  Grab(pb);  // renders the control, as the screen would
  hooks = keep;
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), kCanvas);
  EXPECT_NE(pb->Canvas(), kCanvas);  // only while painting
  EXPECT_EQ(begun, ended);
}
