// The named colour scale sets: their names (renamed in place), the values of
// the chosen one, and deleting a set. Works on a copy that the settings
// dialog takes back on OK.
#pragma once

#include <cstdint>

#include "model/stores/SkalaObj.h"
#include "ui/controls/frPara.h"

class TButton;
class TEditListBox3D;
class TLabel;
class TListBox;
class TMertekObj;


class TfrmMaps : public TfrmPara {
 public:
  static constexpr int32_t kTextMapsCaption = 4794, kTextDeleteSet = 4795, kTextDelete = 222;
  explicit TfrmMaps(TComponent* AOwner);

  TEditListBox3D* elbSet;
  TListBox* lbValues;
  TLabel* laInfo;
  TButton* btnTorles;

  TSkalaObj& Sets() { return sets_; }
  bool Changed = false;
  int64_t Selected = 0;
  const TMertekObj* Unit = nullptr;

  // The set of the list's selected line; 0 when none.
  int64_t SelectedSet() const;
  void FillSetList();
  void FormShow(TObject* Sender);
  void elbSetClick(TObject* Sender);
  void elbSetWrite(TObject* Sender);
  void btnTorlesClick(TObject* Sender);

 private:
  TSkalaObj sets_;
};
