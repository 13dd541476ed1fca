// The support stiffness calculator: the six stiffnesses that a column (for
// a nodal support) or a strip of wall of unit length (for a line support)
// gives, from a material and section of the model, the member's length, the
// wall's thickness and the hinges at its ends, in the support's local or
// the global axes. Only finite values are shown and handed back.
#pragma once

#include <array>
#include <cstdint>

#include "ui/controls/frPara.h"

class TCheckBox;
class TFrameBox;
class TGroupBox;
class TKorvDataBase;
class TLabel;
class TLabelMertek;
class TLabelTEX;
class TSpeedButton;
class TTmrCombo;
class TTmrEdit;

class TfrmSuppSzam : public TfrmPara {
 public:
  explicit TfrmSuppSzam(TComponent *AOwner);

  // The model whose materials and sections are offered; null: none.
  TKorvDataBase *Model = nullptr;
  bool ColumnMode = true;
  bool Global = true;
  int32_t PlaceLeft = 0, PlaceTop = 0;

  void SetColumnMode(bool column);
  void SetGlobal(bool global);
  // The six stiffnesses R_x, R_y, R_z, R_xx, R_yy, R_zz in internal units;
  // false (and zeros) when no material or section is chosen or the values
  // would not be finite.
  bool GetStiffness(std::array<double, 6> &result) const;
  void ShowStiffness();
  void FillMaterials();
  void FillSections();
  void UpdateOK();
  // The text shown for component c (1..6).
  std::string ResultText(int32_t c) const;

  TGroupBox *gbO = nullptr, *gbF = nullptr;
  TFrameBox *FrameBox1 = nullptr, *FrameBox2 = nullptr;
  TTmrCombo *coOszlopAnyag = nullptr, *coOszlopSzelveny = nullptr, *coFalAnyag = nullptr;
  TSpeedButton *btnFodemAnyagtar = nullptr, *btnOszlopSzelveny = nullptr, *btnOszlopUj = nullptr,
               *btnFalAnyag = nullptr;
  TLabelMertek *lmOszlopL = nullptr, *lmLFal = nullptr, *lmdFal = nullptr;
  TTmrEdit *teOszlopL = nullptr, *teLFal = nullptr, *tedFal = nullptr;
  TLabel *laOy = nullptr, *laOz = nullptr;
  TSpeedButton *sbOy1 = nullptr, *sbOy2 = nullptr, *sbOz1 = nullptr, *sbOz2 = nullptr, *sbF1 = nullptr, *sbF2 = nullptr;
  std::array<TLabelTEX *, 6> ColumnCaptions{}, WallCaptions{};
  std::array<TLabel *, 6> ColumnValues{}, WallValues{};

 private:
  void FormCreate();
  void Shown();
  void UpdateCaption();
  void LibraryMaterials();
  void LibrarySections(int32_t tag);
  TTmrCombo *MaterialCombo() const { return ColumnMode ? coOszlopAnyag : coFalAnyag; }
};
