// The floating window of the line-load tool on domains: the start and end
// values of px, py, pz and m, the direction, and whether single segments or
// polylines are drawn. In define mode the first value typed for a component
// fills both of its ends; in modify mode the ticked values are written into
// the polygons of the selected pieces. OK and Cancel both end the tool.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "loads/edit/FelVonLoads.h"
#include "ui/controls/Floatfrm.h"

class TButton;
class TCheckBox;
class TComboBox;
class TLabelMertek;
class TPanel;
class TSpeedButton;
class TTmrCombo;

class TfrmFelVon : public TFloatingForm {
 public:
  static constexpr int32_t kFormNumber = 91;
  static constexpr int32_t kModeDefine = 1, kModeModify = 2;

  explicit TfrmFelVon(TComponent* AOwner);
  ~TfrmFelVon() override;

  // px, py, pz, m at the start (0..3) and at the end (4..7).
  std::array<TLabelMertek*, 8> Fields{};
  std::array<TCheckBox*, 8> Ticks{};
  TCheckBox* cb_Irany = nullptr;
  TComboBox* coIrany = nullptr;
  TSpeedButton *btnSegm = nullptr, *btnPoli = nullptr;
  TButton *btnFelvesz = nullptr, *btnOK = nullptr, *btnCancel = nullptr;

  std::function<void()> OnOK, OnCancel;
  // Modify mode's write; false keeps the window open.
  std::function<bool()> OnApply;
  // The pick button: the tool picks a load and hands its polygon back (TakeTemplate).
  std::function<void()> OnPickLoad;
  // The window goes (with the views that hold it, say): the tool forgets it.
  std::function<void()> OnGone;

  int32_t Mode() const { return mode_; }
  bool Polyline() const;
  bool Locked() const { return locked_; }

  void InitDefine();
  void InitModify(const TFelVonSurvey& survey);
  // The values and ticks as the window holds them.
  TFelVonValues Values() const;
  // A picked polygon's values (define mode: all; modify mode: the ticked ones).
  void TakeTemplate(const TTeherRec& polygonTemplate);
  void UpdateCaptions();
  void UpdatePickButton();
  void LockInputs();
  void UnlockInputs();
  // A value typed into field k: while its pair has not been edited, the other end follows.
  void ValueEdited(int32_t k);

  void btnOKClick();
  void btnCancelClick();

  // With no placement kept: centred at the top of the views.
  void CenterOnScreen() override;

 private:
  void Build();
  void SetValue(int32_t k, float value);

  int32_t mode_ = kModeDefine;
  bool locked_ = false;
  std::array<bool, 4> twinCopy_{true, true, true, true};
};
