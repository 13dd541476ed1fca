// The named joint types' open and save dialog: the model's stored types in
// table order, those that fit the window's joints in bold and the others
// greyed. In open mode only a fitting type may be chosen; in save mode a
// name is typed (at most 32 bytes) or taken from the list, and a name that
// exists is replaced only after asking.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/steel/JointTypeRecord.h"
#include "platform/types/GraphicsTypes.h"
#include "ui/controls/frPos.h"

class TEdit;
class TLabel;
class TListBox;

class TfrmJointOpen : public TParForm {
 public:
  TfrmJointOpen(TComponent* AOwner, bool saveMode);

  // The joints' kind and members, as the window's joints have them.
  void CopyGeometryToDialog(uint8_t jointKind, const joint::TJointTypeGeometry& geometry, double tolerance);
  // The list from the model's joint table.
  void FillTypeList(const TDBJointObj& table);
  // An item chosen in the list (0-based, -1 none).
  void ItemClicked(int32_t index);
  // The name edit changed.
  void NameChanged();
  // OK: false keeps the dialog open (the replacing was refused).
  bool Accept();
  std::string ChosenName() const;
  bool Usable(int32_t index) const;

  TListBox* lbLista = nullptr;
  TLabel* lblMentesNevvel = nullptr;
  TEdit* edName = nullptr;

 private:
  void DrawItem(int32_t index, const TRect& rect, uint16_t state);

  bool saveMode_;
  uint8_t jointKind_ = 3;
  joint::TJointTypeGeometry geometry_{};
  double tolerance_ = 0;
  std::vector<joint::TJointTypeItem> items_;
  const TDBJointObj* table_ = nullptr;
  bool naming_ = false;
};
