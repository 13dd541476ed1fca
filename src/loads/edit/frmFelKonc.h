// The floating window of the concentrated load tool on domains and surface
// elements. Defining, it holds the six values, the direction (global, the
// region's local axes or along a reference) and the reference of the loads
// that clicks place; modifying, it shows what the selected loads have in
// common and ticks the fields that OK writes into all of them. It writes
// nothing itself: the tool reads it and answers its buttons.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "loads/edit/FelKoncLoads.h"
#include "ui/controls/Floatfrm.h"

class TButton;
class TCheckBox;
class TComboBox;
class TKorvDataBase;
class TLabel;
class TLabelMertek;
class TTmrCombo;

class TfrmFelKonc : public TFloatingForm {
 public:
  static constexpr int32_t kDefine = 1, kModify = 2;
  // Where the window's placement is kept in the settings.
  static constexpr int32_t kPlacementNumber = 90;

  // The references offered come from db.
  TfrmFelKonc(TComponent* AOwner, const TKorvDataBase& db);
  ~TfrmFelKonc() override;

  TLabel* lIrany;
  TComboBox* coIrany;
  TCheckBox *cb_Irany, *cbRef;
  TButton *btnRef, *btnFelvesz, *btnOK;
  TTmrCombo* coRef;
  TPanel *PanelMertek1, *PanelMertek2;
  // Fx, Fy, Fz, Mx, My, Mz (tick Tags 1 to 6).
  std::array<TLabelMertek*, 6> lm_F;
  std::array<TTmrCombo*, 6> co_F;
  std::array<TCheckBox*, 6> cb_F;

  // Set by the tool before the first showing.
  int32_t Mode = kDefine;
  TConcSurvey Survey;
  // OK and Cancel (also the header's close button) end the tool; in modify
  // mode OnApply writes the change first and keeps the window on false.
  std::function<void()> OnOK, OnCancel;
  std::function<bool()> OnApply;
  // The two pick buttons; the tool picks and hands the result back.
  std::function<void()> OnPickLoad, OnPickReference;
  // The window goes (with the views that own it, say): the tool forgets it.
  std::function<void()> OnGone;

  // The values, direction and reference as a load record (kind and entity unset).
  TTeherRec GetLoad() const;
  // The ticked fields of modify mode.
  TConcChange GetChange() const;
  // A picked nodal (kind 1) or concentrated domain or surface load.
  void TakeLoad(const TTeherRec& load);
  // Selects the reference's item; none when it is not offered.
  void SelectReference(int32_t reference);
  // The reference number of an item ("R<number>|..."), 0 when none.
  int32_t ReferenceOfItem(int32_t item) const;
  // The direction item: 0 global, 1 local, 2 along a reference, -1 none.
  int32_t DirectionItem() const;

  void InitDefine();
  void InitModify();
  void UpdateDirection();
  void UpdateCaptions();
  void UpdatePickButton();
  void coIranyChange();
  void cbRefClick();
  void cb_IranyClick();
  void btnOKClick();
  void btnCancelClick();

 private:
  void Build();
  void FormCreate();
  void FormShow();
  void FillReferences();
  void SetValue(int k, double value);
  void SetRowVisible(int k, bool visible, bool withTick);

  const TKorvDataBase& db_;
  bool firstShow_ = true;
  std::array<std::string, 12> captions_;  // texts 2115 to 2126
};
