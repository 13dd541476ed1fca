// The support widths dialog of the beam reinforcement window: the actual
// half widths (to the support's faces) and the theoretical half widths (the
// zone over which the force diagrams are replaced) on each side of the
// supports selected in the window. It refuses widths whose zones run into a
// neighbour's, actual widths below their theoretical ones and negative
// values, and stays open with its values; Cancel always closes.
#pragma once

#include <cstdint>
#include <vector>

#include "design/rcbeam/beam/SupportWidths.h"
#include "ui/controls/frPara.h"

class TBeamChain;
class TLabel;
class TLabelMertek;
class TTmrEdit;

class TfrmGerTam : public TfrmPara {
 public:
  // The chain and the window's selection of supports are read for the zone
  // check; neither is owned and both outlive the dialog.
  TfrmGerTam(TComponent* AOwner, const TBeamChain* chain, const std::vector<uint8_t>* selected);

  TLabel* lblTenyleges = nullptr;
  TLabel* lblElmeleti = nullptr;
  TLabelMertek *lmBal = nullptr, *lmJobb = nullptr, *lmBalElm = nullptr, *lmJobbElm = nullptr;
  TTmrEdit *teBal = nullptr, *teJobb = nullptr, *teBalElm = nullptr, *teJobbElm = nullptr;

  // The four widths (metres): set by the opener, taken from the boxes on OK.
  TSupportWidths Widths;
  bool CancelPressed = false;

  // The limits of the four boxes (metres).
  void SetRange(double minimum, double maximum);
  // The values the four boxes show (an empty box counts as 0).
  TSupportWidths Shown() const;
  void Show4(const TSupportWidths& w);
  // The zones with these widths for the selected supports do not overlap.
  bool CheckZones(const TSupportWidths& w) const;

  void FormShow();
  void btnOKClick();
  void btnCancelClick();
  void FormCloseQuery(bool& canClose);
  // The left boxes were left: overlapping zones are refused and the box
  // left is set to 0.
  void teBalExit(TTmrEdit* edit);
  void teBalOverflow(TTmrEdit* edit);
  void teBalUnderflow(TTmrEdit* edit);

 private:
  TLabelMertek* LabelOf(const TTmrEdit* edit) const;
  void Refuse(int32_t text) const;
  const TBeamChain* chain_;
  const std::vector<uint8_t>* selected_;
};

// The dialog's call as the window's default task makes it: the widths shown,
// limits 0 and 9999999; true on OK with the confirmed widths.
bool ExecuteGerTam(TComponent* owner, const TBeamChain& chain, const std::vector<uint8_t>& selected,
                   TSupportWidths& widths);
