// The units of measure dialog: per quantity group, the unit and the
// decimals of each quantity, and the named unit systems of the presets file.
// What it works on lives in TUnitsChoice; the form shows it and passes the
// user's choices on.
#pragma once

#include <array>
#include <cstdint>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/LabelTEX.h"
#include "ui/controls/frDefaul.h"
#include "ui/main/UnitsChoice.h"

// Placement number of the dialog in the settings.
constexpr int32_t kUnitsFormNumber = 17;

class TfrmUnits : public TfrmDefault {
 public:
  explicit TfrmUnits(TComponent* AOwner);

  TLabel* laRendszer;
  TComboBox* co_Rendszer;
  TButton* btnSave;
  TButton* btnDelete;
  TListBox* lbCsop;
  TPanel* gbUnits;
  TLabel* laUnits;
  TLabel* laMert;
  TLabel* laTiz;
  std::array<TLabelTEX*, kUnitRowCount> Labels{};
  std::array<TComboBox*, kUnitRowCount> Combos{};
  std::array<TComboBox*, kUnitRowCount> DecimalCombos{};
  TCheckBox* cbDefault;
  TButton* btnOK;
  TButton* btnCancel;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void lbCsopDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void lbCsopClick(TObject* Sender);
  void co_RendszerChange(TObject* Sender);
  void ComboChange(TObject* Sender);
  void ComboDChange(TObject* Sender);
  void LabelClick(TObject* Sender);
  void btnSaveClick(TObject* Sender);
  void btnDeleteClick(TObject* Sender);

  TUnitsChoice& Choice() { return choice_; }
  // Shows the selected group's rows from the working copy.
  void ShowGroup();

 private:
  void FillSystems();
  void SelectMatchingSystem();

  TUnitsChoice choice_;
  bool filling_ = false;
};
