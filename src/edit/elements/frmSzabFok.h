// The degrees-of-freedom dialog: which of the six degrees of freedom of the
// selected nodes (and of the ribs and edge lines that carry codes) are
// constrained, with presets for plane and space structures, change boxes
// that choose which degrees are touched at all, overwrite or merge, and the
// prescribed displacements of the constrained degrees. It never writes the
// model; the tool reads Values() after OK.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "edit/elements/DofEdit.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TLabel;
class TLabelMertek;
class TListBox;
class TPanel;
class TRadioButton;
class TSpeedButton;
class TTmrEdit;

enum TDofCloseAction : uint8_t { dcaOk = 0, dcaCancel = 1, dcaPickUp = 2 };

class TfrmSzabFok : public TfrmPara {
 public:
  explicit TfrmSzabFok(TComponent* AOwner);

  // --- state ---
  bool Reshown = false;
  std::string Code = "000000";
  bool PanelOpen = false;
  std::array<float, kDofCount> PrescribedAtShow{};
  std::array<float, kDofCount> Prescribed{};
  std::array<bool, kDofCount> MixedValue{};
  bool ValuesChanged = false;
  uint8_t CloseAction = dcaCancel;
  std::string CodeToShow;

  TRadioButton *rbOverwrite = nullptr, *rbMerge = nullptr;
  TListBox* lbSzabad = nullptr;
  std::array<TSpeedButton*, kDofCount> Buttons{};      // btn_ex .. btn_thz: down = free
  std::array<TCheckBox*, kDofCount> ChangeBoxes{};     // cb_ex .. cb_thz
  std::array<TLabelMertek*, kDofCount> Fields{};       // lmeX .. lmThz
  std::array<TTmrEdit*, kDofCount> Edits{};            // teeX .. tefZ
  TButton *btnLe = nullptr, *btnFel = nullptr, *btnFelvesz = nullptr;
  TPanel* pnlElo = nullptr;

  // --- operations the tool uses ---
  void SetPrescribed(const std::array<float, kDofCount>& values);
  // Each field's value where it is enabled, else 0.
  std::array<float, kDofCount> GetPrescribed() const;
  void SetMixedValue(int32_t dof, bool mixed);  // dof 1..6
  bool IsMerge() const;
  uint8_t ChangeMask() const;
  std::string ChangeMaskText() const;
  // The entities keep their own value i (1..6): its field is empty, its box
  // unticked, or the entities differ on whether the degree is constrained.
  bool IsValueLeft(int32_t dof) const;
  TDofValues Values() const;

  // --- behaviour the handlers run (public for the tests) ---
  void ChoosePreset(int32_t item);
  void ToggleButton(int32_t dof);  // as a click on the degree's button
  void ShowPrescribedPanel(bool open);
  void UpdatePrescribedFields();
  // The code on the buttons and the picture.
  void ShowCode();

 private:
  void FormCreate();
  void Shown();
  void Closed();
  void Close(uint8_t action);
  void DrawPicture();
  void DrawPreset(int index, TRect rect);
};
