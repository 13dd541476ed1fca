// A check list drawn in the dotted look: a line's check state is its
// picture index (0 unchecked, 1 checked), and checked lines are bold.
#pragma once

#include "ui/controls/EditListBox3D.h"

class TCheckList3D : public TEditListBox3D {
 public:
  explicit TCheckList3D(TComponent* AOwner);

  // The line whose check changed last.
  int ChangedItem() const { return changedItem_; }
  int CheckCount() const;
  TNotifyEvent OnCheckChange;

  bool IsChecked(int index) const;
  void SetCheckedQuiet(int index, bool checked);
  void SetChecked(int index, bool checked);
  void Check(int index) { SetChecked(index, true); }
  void Uncheck(int index) { SetChecked(index, false); }
  void Toggle(int index);

  // No editor by double click (Enter still opens it).
  void DblClick() override {}

 protected:
  void KeyPress(char32_t& key) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;

 private:
  int changedItem_ = -1;
};
