// The move / copy choice shown before a geometric transformation starts:
// whether the selection is moved or copied, how many copies are made, and
// for a move whether the selected stress points go with it. The section
// editor and the column editor each keep one instance for their lifetime;
// the caller writes the input fields before ShowModal and reads the output
// fields after OK.
#pragma once

#include <cstdint>

#include "ui/controls/frPara.h"

class TCheckBox;
class TLabel;
class TLabelMertek;
class TRadioButton;
class TTmrSpinEdit;

class TfrmVBOmozgmas : public TfrmPara {
 public:
  static constexpr int32_t kTextOperation = 4420, kTextCopy = 4421, kTextMove = 4422, kTextCount = 4423,
                           kTextStressPoints = 4424;
  static constexpr int32_t kMaxCount = 999999;

  explicit TfrmVBOmozgmas(TComponent* AOwner);

  uint8_t CopyMode = 0;          // in and out: 1 copy, 0 move
  uint8_t CountAllowed = 1;      // in: the count may be edited in copy mode
  uint8_t MoveStressPoints = 0;  // out: the selected stress points are transformed too
  int32_t Count = 1;             // in and out: number of copies

  TLabel* lblMuvelet = nullptr;
  TRadioButton* rbMove = nullptr;
  TRadioButton* rbCopy = nullptr;
  TLabelMertek* lblN = nullptr;
  TTmrSpinEdit* tseN = nullptr;
  TCheckBox* cbFeszPont = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // The click of either choice button.
  void ChoiceClick();
};

// The kinds of transformation of the section editor.
enum class TSzelvTransform { Move, Rotate, Mirror };

// Sets the instance up once for the section editor: the stress point box
// shown, the count below it.
void PrepareForSectionEditor(TfrmVBOmozgmas& dialog);
// One use by the section editor: caption and inputs for the kind, shown
// modally; true for OK, the choice then in Count, CopyMode and
// MoveStressPoints.
bool AskSectionTransform(TfrmVBOmozgmas& dialog, TSzelvTransform kind);
