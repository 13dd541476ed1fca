// The delete choice of the section editor: when a delete command meets more
// than one kind of selected item, the user ticks which kinds go. The fields
// are set by the caller before showing and read back after OK.
#pragma once

#include <cstdint>

#include "ui/controls/frPara.h"

class TCheckBox;
class TLabel;

class TfrmSzelvTorles : public TfrmPara {
 public:
  static constexpr int32_t kTextCaption = 222, kTextElements = 542, kTextClosedCells = 4495,
                           kTextStressPoints = 4496;

  explicit TfrmSzelvTorles(TComponent* AOwner);

  uint8_t DeleteElements = 0;
  uint8_t DeleteClosedCells = 0;
  uint8_t DeleteStressPoints = 0;

  TLabel* lbTorol = nullptr;
  TCheckBox *cbSzelveny = nullptr, *cbZartTart = nullptr, *cbFeszPont = nullptr;

  // Each box from its field.
  void FormShow(TObject* Sender);
  // Each field from its box.
  void FormClose(TObject* Sender, TCloseAction& Action);
};

// The delete dialog of the open editor, reachable by its tools; nullptr
// while no editor is open.
TfrmSzelvTorles* SzelvTorlesDialog();
void SetSzelvTorlesDialog(TfrmSzelvTorles* dialog);
