/*
 * Runs a modal dialog that lists the model's rulers in a tree by direction and edits them through
 * a point and two angles. Each tree node carries a tag, positive for a ruler's table index and
 * negative for a group, and the selected tag decides what the fields show and what the buttons act
 * on. The button handlers change the table at once, record that in TableChanged, refill the tree
 * and select a node again by its tag. Showing the form opens an undo step which closing ends or
 * rolls back, so edits belong between FormShowOwn and FormCloseOwn.
 */
#include "edit/geometry/frmVonalzoBeallito.h"

#include <algorithm>
#include <string>

#include "edit/geometry/RulerGroups.h"
#include "edit/geometry/RulerViews.h"
#include "edit/geometry/VonalzoTaszk.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TreeView.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kLengthQuantity = 2, kAngleQuantity = 3;
constexpr int32_t kDegreeUnit = 0;
// A point of a ruler lies within the model's reach.
constexpr double kLargestCoordinate = 1e9;
constexpr TColor kGroupColor = 0x800000;  // navy

void* TagData(int32_t tag) { return reinterpret_cast<void*>(intptr_t(tag)); }
// A missing node reads as 0, which is neither a ruler (indices start at 1) nor a group (negative).
int32_t NodeTag(const TTreeNode* n) { return n ? int32_t(reinterpret_cast<intptr_t>(n->Data)) : 0; }

}  // namespace

void EditRulers(TComponent* owner, TModellViewDesktop* desktop, int32_t preset) {
  if (!desktop || !desktop->Database) return;
  auto* f = NewForm<TfrmVonalzoBeallito>(owner, desktop, preset);
  // Frees the form however the function is left, after ShowModal has returned.
  TScopeExit freed{[f] { f->Free(); }};
  f->ShowModal();
}

TfrmVonalzoBeallito::TfrmVonalzoBeallito(TComponent* AOwner, TModellViewDesktop* desktop, int32_t preset)
    : TfrmPara(AOwner), Desktop(desktop), Preset(preset) {
  SetName("frmVonalzoBeallito");
  DrawBox1->SetVisible(false);
  SetClientWidth(600);
  SetClientHeight(330);

  tvVonalzok = new TTreeView(this);
  tvVonalzok->SetName("tvVonalzok");
  tvVonalzok->SetParent(this);
  tvVonalzok->SetBounds(8, 8, 380, 314);
  tvVonalzok->ReadOnly = true;
  tvVonalzok->HideSelection = false;
  tvVonalzok->OnChange = [this](TObject*, TTreeNode*) { tvVonalzokChange(); };
  tvVonalzok->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { tvVonalzokKeyDown(key); };
  // Sets only colour and style and leaves the drawing to the control. Selection is tested first,
  // so a selected group gets the highlight colours but stays bold.
  tvVonalzok->OnCustomDrawItem = [this](TObject*, TTreeNode* n, TOwnerDrawState state, bool& defaultDraw) {
    defaultDraw = true;
    TCanvas* c = tvVonalzok->Canvas();
    if (!c || !n) return;
    if (state & odSelected) {
      c->Brush.Color = clHighlight;
      c->Font.Color = clHighlightText;
    } else if (NodeTag(n) < 0) {
      c->Font.Color = kGroupColor;
    } else {
      c->Font.Color = tvVonalzok->Font().Color;
    }
    // Bold is taken off again for rulers because the same canvas font serves all nodes.
    if (NodeTag(n) < 0)
      c->Font.Style = TFontStyles(c->Font.Style | fsBold);
    else
      c->Font.Style = TFontStyles(c->Font.Style & ~fsBold);
  };

  Notebook1 = new TNotebook(this);
  Notebook1->SetName("Notebook1");
  Notebook1->SetParent(this);
  Notebook1->SetBounds(396, 8, 196, 150);
  Notebook1->Pages()->Clear();
  // The empty page has index 0 and the fields index 1, the number UpdateFields turns to.
  Notebook1->Pages()->Add("pgEmpty");
  Notebook1->Pages()->Add("pgXYZ");
  pgXYZ = Notebook1->Page(1);
  pgXYZ->SetName("pgXYZ");

  TLabelMertek** labels[] = {&laX, &laY, &laZ, &laPAlfa, &laPBeta};
  TTmrEdit** edits[] = {&teX, &teY, &teZ, &tePAlfa, &tePBeta};
  const char* const labelNames[] = {"laX", "laY", "laZ", "laPAlfa", "laPBeta"};
  const char* const editNames[] = {"teX", "teY", "teZ", "tePAlfa", "tePBeta"};
  // Names, labels and edits go together by index, in rows 28 apart: i = 2 puts teZ at top 60 and
  // laZ at 63.
  for (int i = 0; i < 5; ++i) {
    auto* e = new TTmrEdit(this);
    e->SetName(editNames[i]);
    e->SetParent(pgXYZ);
    e->SetBounds(70, 4 + 28 * i, 110, 22);
    e->SetEditType(edtFloat);
    e->OnOverflow = [this](TObject* s) { Overflow(s); };
    e->OnUnderflow = [this](TObject* s) { Underflow(s); };
    e->OnEmpty = [this](TObject* s) { Empty(s); };
    auto* l = new TLabelMertek(this);
    l->SetName(labelNames[i]);
    l->SetParent(pgXYZ);
    l->SetAlignment(TAlignment::taRightJustify);
    l->SetBounds(0, 7 + 28 * i, 64, 16);
    // Ties the label to its edit. The rest of the dialog sets and reads the numbers through the
    // labels and uses the edits for focus and enabling.
    l->SetSister(e);
    l->SetEditType(edtFloat);
    *labels[i] = l;
    *edits[i] = e;
  }

  TButton** buttons[] = {&btnAdd, &btnMove, &btnDelete, &btnGroupDelete};
  const char* const buttonNames[] = {"btnAdd", "btnMove", "btnDelete", "btnGroupDelete"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new TButton(this);
    b->SetName(buttonNames[i]);
    b->SetParent(this);
    // Two columns and two rows: i = 3 puts btnGroupDelete at left 496, top 200.
    b->SetBounds(396 + (i % 2) * 100, 168 + (i / 2) * 32, 94, 25);
    *buttons[i] = b;
  }
  btnAdd->OnClick = [this](TObject*) { btnAddClick(); };
  btnMove->OnClick = [this](TObject*) { btnMoveClick(); };
  btnDelete->OnClick = [this](TObject*) { btnDeleteClick(); };
  btnGroupDelete->OnClick = [this](TObject*) { btnGroupDeleteClick(); };

  btnOK->SetBounds(ClientWidth() - 2 * 90 - 6, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 6, ClientHeight() - 33, 82, 25);
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreateOwn();
  };
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    FormShowOwn();
  };
  OnClose = [this](TObject* s, TCloseAction& a) {
    TfrmPara::FormClose(s, a);
    FormCloseOwn();
  };
}

TfrmVonalzoBeallito::~TfrmVonalzoBeallito() = default;

void TfrmVonalzoBeallito::FormCreateOwn() {
  HelpContext = kHelpContext;
  TMertekObj* length = GetQuantityObject(kLengthQuantity);
  // The angles are worked in degrees and shown in the angle unit.
  degrees_.BaseUnit = kDegreeUnit;
  // Only the display unit and the decimals are taken over, so the program's own angle object is
  // left unaltered. Without one the angles are shown in degrees.
  if (const TMertekObj* angle = GetQuantityObject(kAngleQuantity)) {
    degrees_.DisplayUnit = angle->DisplayUnit;
    degrees_.Decimals = angle->Decimals;
  } else {
    degrees_.DisplayUnit = kDegreeUnit;
  }
  for (TLabelMertek* l : {laX, laY, laZ}) {
    l->SetMertek(length);
    l->SetMinValue(-kLargestCoordinate);
    l->SetMaxValue(kLargestCoordinate);
  }
  for (TLabelMertek* l : {laPAlfa, laPBeta}) {
    l->SetMertek(&degrees_);
    l->SetMinValue(-360);
    l->SetMaxValue(360);
  }
  laPAlfa->SetCaption("a");
  laPBeta->SetCaption("b");
  SetCaption(ProgramText(kTextCaption));
  btnAdd->SetCaption(ProgramText(kTextAdd));
  btnMove->SetCaption(ProgramText(kTextMove));
  btnDelete->SetCaption(ProgramText(kTextDelete));
  btnGroupDelete->SetCaption(ProgramText(kTextGroupDelete));
  TableChanged = false;
  Drawn = false;
}

void TfrmVonalzoBeallito::FormShowOwn() {
  const TViewPanel* v = Desktop ? Desktop->ActiveView() : nullptr;
  // With no active view the axes are those of an XZ view.
  ViewKindAxes(v ? v->GetViewKind() : kViewXZ, HorzAxis, VertAxis, DepthAxis);
  // HorzAxis selects the list order in FillTree and must be an axis number; a 0 would become 1.
  HorzAxis = std::clamp(HorzAxis, 1, 3);
  // Opened before the first edit can happen, since the rollback in FormCloseOwn returns to this
  // point.
  if (Desktop) Desktop->BeginUndoStep(ProgramText(kTextStep), kRulerUndoMask);
  FillTree();
  if (Preset > 0) SelectTag(Preset);
  // Called directly as well, because without a preset, or with one that has no node, nothing is
  // selected here and the move and delete buttons must still be switched off.
  UpdateFields();
  // Posted rather than done here, so that the focus moves only when the message loop gets to it,
  // after this handler has returned.
  PostMessage(Handle(), kFocusMessage, 0, 0);
}

void TfrmVonalzoBeallito::WndProc(TMessage& msg) {
  if (msg.Msg == kFocusMessage) {
    if (Preset > 0 && teX->CanFocus()) SetActiveControl(teX);
    return;
  }
  TfrmPara::WndProc(msg);
}

void TfrmVonalzoBeallito::FormCloseOwn() {
  if (!Desktop) return;
  // The indices may no longer fit the table after a rollback, so they are dropped first.
  Order.clear();
  TKorvDataBase* db = Desktop->Database.get();
  // Views are numbered from 1, and only those with guide lines switched on are invalidated.
  const auto invalidateRulerViews = [this] {
    for (int32_t i = 1; i <= Desktop->ViewCount(); ++i)
      if (TViewPanel* v = Desktop->View(i); v && v->Switches.On(swGuideLines)) static_cast<TViewData*>(v)->Invalidate({0});
  };
  // OK with nothing changed takes the other branch, like a cancel, so it neither marks the model
  // modified nor leaves an undo step from EndUndoStep.
  if (ModalResult() == mrOk && TableChanged) {
    if (db) db->Changed({ckModified});
    invalidateRulerViews();
    Desktop->EndUndoStep("");
  } else {
    // Reading the snapshot back notifies the whole model; with nothing
    // changed the table is as it was already, and no notice goes out.
    if (TableChanged) Desktop->RollBackUndoStep();
    // Rulers drawn or erased straight in the views during the dialog may differ from the restored
    // table, so those views are painted again.
    if (Drawn)
      invalidateRulerViews();
    else
      Desktop->ValidateAllViews({0});
  }
  Desktop->DiscardUndoStep();
}

// Rebuilds the tree and Order from the table. Groups are added even when empty, so one can be
// selected for a new ruler, and inside a group the rulers keep the sequence of Order: with Order
// {3, 1, 2} and rulers 1 and 3 in one group, that group lists 3, then 1. The old nodes are gone
// afterwards, so callers must look theirs up by tag. Without a database only the groups appear.
void TfrmVonalzoBeallito::FillTree() {
  TKorvDataBase* db = Desktop ? Desktop->Database.get() : nullptr;
  TTreeNodes* items = tvVonalzok->Items();
  items->BeginUpdate();
  items->Clear();
  Order.clear();
  if (db) Order = RulerDisplayOrder(db->Rulers(), HorzAxis);
  TMertekObj* length = GetQuantityObject(kLengthQuantity);
  for (const int32_t group : kRulerGroups) {
    TTreeNode* g = items->AddObject(nullptr, ProgramText(RulerGroupText(group)), TagData(group));
    for (const int64_t i : Order) {
      TRulerRec r{};
      db->Rulers().GetGuideLine(i, r);
      if (RulerGroup(r) == group) items->AddChildObject(g, RulerNodeText(r, length, &degrees_), TagData(int32_t(i)));
    }
  }
  items->EndUpdate();
  tvVonalzok->FullExpand();
}

int32_t TfrmVonalzoBeallito::SelectedTag() const { return NodeTag(tvVonalzok->Selected()); }

TTreeNode* TfrmVonalzoBeallito::NodeOfTag(int32_t tag) const {
  // GetNext goes through children as well as top nodes, so one loop covers the whole tree.
  for (TTreeNode* n = tvVonalzok->Items()->Count() ? tvVonalzok->Items()->Item(0) : nullptr; n; n = n->GetNext())
    if (NodeTag(n) == tag) return n;
  return nullptr;
}

void TfrmVonalzoBeallito::SelectTag(int32_t tag) {
  // A tag without a node leaves the selection as it is.
  if (TTreeNode* n = NodeOfTag(tag)) {
    tvVonalzok->SetSelected(n);
    n->MakeVisible();
  }
}

void TfrmVonalzoBeallito::tvVonalzokChange() { UpdateFields(); }

// Brings buttons and fields in line with the selected node. With none selected it returns early
// and leaves the fields alone; a group presets the angles but keeps the point last shown; a ruler
// fills in all five values from the table.
void TfrmVonalzoBeallito::UpdateFields() {
  const TTreeNode* n = tvVonalzok->Selected();
  const int32_t tag = NodeTag(n);
  if (!n) {
    btnMove->SetEnabled(false);
    btnDelete->SetEnabled(false);
    btnGroupDelete->SetEnabled(false);
    return;
  }
  Notebook1->SetPageIndex(1);
  laX->SetCaption("X");
  laY->SetCaption("Y");
  laZ->SetCaption("Z");
  if (tag < 0) {
    btnMove->SetEnabled(false);
    btnDelete->SetEnabled(false);
    // An empty group has nothing to delete.
    btnGroupDelete->SetEnabled(n->HasChildren());
    // A new ruler of the group's direction.
    if (tag == kRulerGroupX) {
      laPAlfa->SetValueExt(0);
      laPBeta->SetValueExt(0);
    } else if (tag == kRulerGroupY) {
      laPAlfa->SetValueExt(90);
      laPBeta->SetValueExt(0);
    } else if (tag == kRulerGroupZ) {
      laPAlfa->SetValueExt(0);
      laPBeta->SetValueExt(90);
    }
  } else {
    btnMove->SetEnabled(true);
    btnDelete->SetEnabled(true);
    btnGroupDelete->SetEnabled(true);
    TRulerRec r{};
    Desktop->Database->Rulers().GetGuideLine(tag, r);
    laX->SetValueExt(r.A.x);
    laY->SetValueExt(r.A.y);
    laZ->SetValueExt(r.A.z);
    double alpha = 0, beta = 0;
    RulerAngles(r, alpha, beta);
    laPAlfa->SetValueExt(alpha);
    laPBeta->SetValueExt(beta);
  }
  // A ruler and an empty group both have no children, so both open the fields; a group that holds
  // rulers closes them.
  const bool editable = !n->HasChildren();
  for (TTmrEdit* e : {teX, teY, teZ, tePAlfa, tePBeta}) e->SetEnabled(editable);
}

// B is A moved by the direction of the two angles: A = (2, 3, 0) with direction (1, 0, 0) gives B
// = (3, 3, 0).
void TfrmVonalzoBeallito::FieldRuler(TRulerRec& r) const {
  r.A = TVector3{laX->ValueExt(), laY->ValueExt(), laZ->ValueExt()};
  const TVector3 d = RulerDirection(laPAlfa->ValueExt(), laPBeta->ValueExt());
  r.B = TVector3{r.A.x + d.x, r.A.y + d.y, r.A.z + d.z};
}

void TfrmVonalzoBeallito::DrawRuler(int64_t ruler, bool visible) {
  // Drawn is only ever raised here, since one change in a view is enough for FormCloseOwn to
  // repaint.
  if (DrawRulerInViews(Desktop, ruler, visible)) Drawn = true;
}

int64_t TfrmVonalzoBeallito::RulerAt(size_t position) const {
  if (Order.empty()) return 0;
  // With three rulers, position 5 gives Order[2], the last.
  return Order[std::min(position, Order.size() - 1)];
}

void TfrmVonalzoBeallito::btnAddClick() {
  TKorvDataBase* db = Desktop ? Desktop->Database.get() : nullptr;
  if (!db) return;
  TRulerRec r{};
  FieldRuler(r);
  TDBVonalzokObj& rulers = db->Rulers();
  // The count tells whether AddRuler added a ruler, as the index it returns is valid for an
  // existing line too.
  const int64_t before = rulers.Count();
  const int64_t index = rulers.AddRuler(r);
  // A line that has its ruler already changes nothing.
  if (rulers.Count() == before) return;
  TableChanged = true;
  // The new ruler has no node until the tree is refilled, so this comes before SelectTag.
  FillTree();
  SelectTag(int32_t(index));
  UpdateFields();
  DrawRuler(index, true);
}

void TfrmVonalzoBeallito::btnMoveClick() {
  const int32_t tag = SelectedTag();
  TKorvDataBase* db = Desktop ? Desktop->Database.get() : nullptr;
  // Groups and an empty selection are turned away; only a ruler can be moved.
  if (!db || tag <= 0) return;
  TDBVonalzokObj& rulers = db->Rulers();
  TRulerRec now{}, r{};
  rulers.GetGuideLine(tag, now);
  FieldRuler(r);
  int64_t result = tag;
  // Both points are compared, so turning an angle alone counts as a move.
  if (!SamePoint(now.A, r.A) || !SamePoint(now.B, r.B)) {
    // Erased while the table still holds the old line under this index; after MoveRuler the old
    // place could not be found from it.
    DrawRuler(tag, false);
    bool merged = false;
    // The ruler may end up under another index, so the returned one, not tag, is drawn and
    // selected below.
    result = MoveRuler(rulers, tag, r, merged);
    TableChanged = true;
  }
  DrawRuler(result, true);
  FillTree();
  SelectTag(int32_t(result));
  UpdateFields();
}

void TfrmVonalzoBeallito::btnDeleteClick() {
  const int32_t tag = SelectedTag();
  TKorvDataBase* db = Desktop ? Desktop->Database.get() : nullptr;
  if (!db || tag <= 0) return;
  // Noted before FillTree replaces Order, to find the neighbour afterwards.
  const size_t position = size_t(std::find(Order.begin(), Order.end(), int64_t(tag)) - Order.begin());
  // The copy keeps the deleted ruler's group for the comparison further down.
  TRulerRec gone{};
  db->Rulers().GetGuideLine(tag, gone);
  DrawRuler(tag, false);
  db->Rulers().Delete(tag);
  TableChanged = true;
  FillTree();
  const bool pastEnd = position >= Order.size();
  // The following ruler has moved up into the freed position: with the middle one of three
  // deleted, position 1 holds the former third. Past the end RulerAt gives the last one.
  int64_t next = RulerAt(position);
  // Past the end the choice is already the ruler before, and position 0 has none before it, so
  // neither needs the group test.
  if (next != 0 && !pastEnd && position > 0) {
    TRulerRec r{};
    db->Rulers().GetGuideLine(next, r);
    // The last ruler of its group gone: the one before it in the list.
    if (RulerGroup(r) != RulerGroup(gone)) next = Order[position - 1];
  }
  if (next != 0) SelectTag(int32_t(next));
  UpdateFields();
}

// Deletes all rulers of one direction. A selected ruler stands for its whole group, so its group
// is looked up before anything is deleted.
void TfrmVonalzoBeallito::btnGroupDeleteClick() {
  const int32_t tag = SelectedTag();
  TKorvDataBase* db = Desktop ? Desktop->Database.get() : nullptr;
  if (!db || tag == 0) return;
  TDBVonalzokObj& rulers = db->Rulers();
  int32_t group = tag;
  if (tag > 0) {
    TRulerRec r{};
    rulers.GetGuideLine(tag, r);
    group = RulerGroup(r);
  }
  // For a selected group the position stays at the old end of the list, so after the deletion the
  // last remaining ruler is selected.
  size_t position = Order.size();
  if (tag > 0) position = size_t(std::find(Order.begin(), Order.end(), int64_t(tag)) - Order.begin());
  std::vector<int64_t> members;
  // The members are collected first, so that deleting does not disturb the walk through the table.
  for (int64_t i = 1; i <= rulers.Count(); ++i) {
    TRulerRec r{};
    rulers.GetGuideLine(i, r);
    if (RulerGroup(r) == group) members.push_back(i);
  }
  // Highest index first: the lower ones keep their numbers meanwhile.
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    DrawRuler(*it, false);
    rulers.Delete(*it);
  }
  if (!members.empty()) TableChanged = true;
  FillTree();
  const bool pastEnd = position >= Order.size();
  int64_t next = 0;
  // The old position of the selected ruler picks the one before it: from position 2, with five
  // rulers left, Order[1] is selected.
  if (!Order.empty()) {
    if (pastEnd)
      next = Order.back();
    else if (position > 0)
      next = Order[position - 1];
    else
      next = Order[position];
  }
  // With no ruler left, a group that was selected is selected again, while a deleted ruler leaves
  // nothing to go back to.
  if (next != 0) SelectTag(int32_t(next));
  else if (tag < 0) SelectTag(tag);
  UpdateFields();
}

void TfrmVonalzoBeallito::tvVonalzokKeyDown(WORD& key) {
  TTreeNode* n = tvVonalzok->Selected();
  if (!n) return;
  if (key == VK_RETURN || key == VK_SPACE) {
    if (n->HasChildren()) n->SetExpanded(!n->Expanded());
  } else if (key == VK_ADD) {
    if (n->Expanded()) {
      tvVonalzok->FullExpand();
      n->MakeVisible();
    }
  } else if (key == VK_SUBTRACT) {
    if (!n->Expanded() && n->HasChildren()) {
      tvVonalzok->FullCollapse();
    } else if (!n->HasChildren() && n->Parent()) {
      // Closing the group hides the selected ruler, so the selection moves up to the group.
      n->Parent()->Collapse(false);
      tvVonalzok->SetSelected(n->Parent());
    }
  } else {
    return;
  }
  // Zero marks the key as handled, which keeps the tree from acting on it too; other keys have
  // returned above unchanged.
  key = 0;
}
