#include "ui/controls/CheckList3D.h"

TCheckList3D::TCheckList3D(TComponent* AOwner) : TEditListBox3D(AOwner) {
  AutoAddNew = false;
  ImageAlign = TAlignment::taRightJustify;
  LazyClick = false;
  SetEditListStyle(TEditListStyle::esPoints);
  BoldSet.reset();
  BoldSet.set(1);
}

bool TCheckList3D::IsChecked(int index) const {
  return index >= 0 && index < Items()->Count() && ImageIndexOf(index) == 1;
}

int TCheckList3D::CheckCount() const {
  int n = 0;
  for (int i = 0; i < Items()->Count(); ++i) n += IsChecked(i);
  return n;
}

void TCheckList3D::SetCheckedQuiet(int index, bool checked) {
  if (index < 0 || index >= Items()->Count()) return;
  SetItemImage(index, checked ? 1 : 0);
}

void TCheckList3D::SetChecked(int index, bool checked) {
  SetCheckedQuiet(index, checked);
  changedItem_ = index;
  if (OnCheckChange) OnCheckChange(this);
}

void TCheckList3D::Toggle(int index) {
  SetItemImage(index, 1 - ImageIndexOf(index));
  changedItem_ = index;
  if (OnCheckChange) OnCheckChange(this);
}

void TCheckList3D::KeyPress(char32_t& key) {
  TEditListBox3D::KeyPress(key);
  if (key == U' ') Toggle(ItemIndex());
}

void TCheckList3D::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  TEditListBox3D::MouseDown(b, s, x, y);
  int i = ItemAtPos(Point(x, y), true);
  if (i < 0) return;
  if (b == TMouseButton::mbRight)
    SelectItem(i);
  else
    Toggle(i);
}
