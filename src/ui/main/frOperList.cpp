#include "ui/main/frOperList.h"

#include <algorithm>

#include "foundation/stores/DataBaseUndo.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "ui/controls/DialogLook.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewChangeSet.h"

TfrmOperList* frmOperList = nullptr;

namespace {

// 16 pixels at 120 dpi.
constexpr int32_t kItemHeight = 16;

TObject* AsObject(int32_t v) { return reinterpret_cast<TObject*>(intptr_t(v)); }
int32_t ObjectInt(TObject* o) { return int32_t(reinterpret_cast<intptr_t>(o)); }

}  // namespace

TfrmOperList::TfrmOperList(TComponent* AOwner) : TFloatingTool(AOwner) {
  SetName("frmOperList");
  SetColor(clWindow);
  SetClientWidth(180);
  SetClientHeight(kItemHeight + 8);
  lbOper = new TListBox(this);
  lbOper->SetName("lbOper");
  lbOper->SetParent(this);
  lbOper->SetBounds(3, 3, 174, kItemHeight + 2);
  lbOper->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  lbOper->SetMultiSelect(true);
  lbOper->ExtendedSelect = false;
  lbOper->SetItemHeight(kItemHeight);
  lbOper->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { lbOperMouseMove(s, sh, x, y); };
  lbOper->OnClick = [this](TObject* s) { lbOperClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TfrmOperList::FormCreate(TObject*) {
  if (auto* main = dynamic_cast<TWinControl*>(Owner())) SetParent(main);
  AutoHide = true;
  HideOnClick = false;
  MouseBorder = 2;
  AssignDialogFont(Font());
  Font().Changed();
  Mode = TOperListMode::ModelUndo;
  History = nullptr;
}

void TfrmOperList::FormShow(TObject*) {
  HoverIndex = -1;
  FitWidth();
}

void TfrmOperList::Fill() {
  std::vector<TOperItem> items;
  const bool redo = IsRedoMode(Mode);
  if (IsModelMode(Mode)) {
    if (Desktop) items = OperListItems(OperSourceOf(Desktop->Undo()), redo);
  } else if (History) {
    items = OperListItems(OperSourceOf(*History), redo);
  }
  TStrings* rows = lbOper->Items();
  rows->BeginUpdate();
  rows->Clear();
  for (const TOperItem& item : items) rows->AddObject(item.Text, AsObject(item.Target));
  rows->EndUpdate();
  // Rows kept from the last opening keep no mark: the hover starts afresh
  // from the first row, and a click on a marked row must still count.
  for (int i = 0; i < rows->Count(); ++i) lbOper->SetSelected(i, false);
  const int32_t listHeight = OperListBoxHeight(rows->Count(), lbOper->ItemHeight());
  lbOper->SetHeight(listHeight);
  SetClientHeight(OperListFormHeight(listHeight));
}

void TfrmOperList::FitWidth() {
  const int32_t margin = ClientWidth() - lbOper->Width();
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas().Font = lbOper->Font();
  int32_t widest = 0;
  for (int i = 0; i < lbOper->Items()->Count(); ++i)
    widest = std::max(widest, measure.Canvas().TextWidth(lbOper->Items()->Strings(i)));
  lbOper->SetWidth(widest + margin);
  SetClientWidth(lbOper->Width() + margin);
}

void TfrmOperList::lbOperMouseMove(TObject*, TShiftState, int X, int Y) {
  const int32_t item = lbOper->ItemAtPos(Point(X, Y), true);
  OperListHover(HoverIndex, item, [this](int32_t i, bool on) { lbOper->SetSelected(i, on); });
}

void TfrmOperList::lbOperClick(TObject*) {
  const int index = lbOper->ItemIndex();
  if (index < 0 || index >= lbOper->Items()->Count()) return;
  const int32_t target = ObjectInt(lbOper->Items()->Objects(index));
  // The views repaint without the list before the history moves.
  HidePalette();
  Application->ProcessMessages();
  switch (Mode) {
    case TOperListMode::ModelUndo:
      if (Desktop) Desktop->UndoSteps(target);
      break;
    case TOperListMode::ModelRedo:
      if (Desktop) Desktop->RedoSteps(target);
      break;
    case TOperListMode::HistoryUndo:
      if (History) History->UndoSteps(target);
      break;
    case TOperListMode::HistoryRedo:
      if (History) History->RedoSteps(target);
      break;
  }
  if (Desktop) Desktop->InvalidateAllViews(TViewChangeSet{0});
  const TNotifyEvent& after = IsRedoMode(Mode) ? OnAfterRedo : OnAfterUndo;
  if (after) after(this);
}

void TfrmOperList::ShowList(TPoint pos, TControl* rollButton) {
  SetLeft(pos.x);
  SetTop(pos.y);
  SetRollButton(rollButton);
  HoverIndex = -1;
  Fill();
  // A hidden palette is made invisible first, so that it comes back at its
  // new place.
  if (!Visible()) SetVisible(false);
  SetVisible(true);
  BringToFront();
  SetFocus();
}

void TfrmOperList::ShowForModel(bool redo, TPoint pos, TControl* rollButton) {
  Mode = redo ? TOperListMode::ModelRedo : TOperListMode::ModelUndo;
  OnAfterUndo = nullptr;
  OnAfterRedo = nullptr;
  if (auto* main = dynamic_cast<TWinControl*>(Owner()); main && Parent() != main) SetParent(main);
  ShowList(pos, rollButton);
}

void TfrmOperList::ShowForHistory(bool redo, TDataBaseUndo& history, TWinControl* editor, TPoint pos,
                                  TControl* rollButton, TNotifyEvent afterUndo, TNotifyEvent afterRedo) {
  Mode = redo ? TOperListMode::HistoryRedo : TOperListMode::HistoryUndo;
  History = &history;
  OnAfterUndo = std::move(afterUndo);
  OnAfterRedo = std::move(afterRedo);
  if (editor) SetParent(editor);
  ShowList(pos, rollButton);
}
