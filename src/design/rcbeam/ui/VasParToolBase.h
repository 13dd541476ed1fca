// What the two reinforcement parameter tools share: a one-shot element tool
// that makes sure surface elements of the kinds the design code designs are
// selected, runs its parameter dialog until it is closed (taking the
// parameters of picked elements or domains on the way), writes the record in
// one undo step and turns the active view to the required reinforcement.
// The tools differ only in their dialog and in how they merge the selection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "edit/elements/ElemTaszk.h"
#include "platform/vcl/Form.h"
#include "model/properties/DBVasParObj.h"

class TKorvDataBase;

class TVasParToolBase : public TElemTaszk {
 public:
  explicit TVasParToolBase(int32_t level);
  ~TVasParToolBase() override;

  // The tool ended before its dialog: the selection is left alone.
  bool Aborted = true;
  uint8_t DesignedKinds = 0;  // bit k: the code designs surface kind k
  std::string Description;

  void Cancel() override;

  bool PrepareSelection();
  void ApplyParams(const TReinforcementParamRec& r);

  TKorvDataBase* Model() const;
  // Whether the tool edits the records of the design code: each code's
  // records have the layout of one tool.
  virtual bool EditsCode(int32_t designCodeId) const = 0;

 protected:
  // The base start, the designed kinds and the selection: the model when a
  // dialog is to be shown, null when the tool is to end (no model, a code
  // of the other tool, no surface element, no usable selection).
  TKorvDataBase* StartSelection();
  // The record of the picked surface element (kinds 1 to 4) or domain;
  // false when nothing of the kind was picked or it has no parameters.
  bool PickedRecord(TReinforcementParamRec& r) const;
  // OK: the undo step, the dialog's record (read once the step is stored,
  // as reading may add a library material) written marked assigned, the
  // view turned to the required reinforcement, the step named by what
  // changed.
  void AcceptRecord(const std::function<void(TReinforcementParamRec&)>& readDialog);
  // Shows the dialog until it closes with OK or Cancel; a pick-up lets the
  // user pick elements until pick succeeds or nothing is picked, then
  // refills the preset lists. False when the tool ended meanwhile.
  struct TDialogSteps {
    std::function<uint8_t&()> CloseMode;
    std::function<void()> Accept;
    std::function<bool()> Pick;
    std::function<void()> FillPresets;
  };
  bool RunDialog(TForm& dialog, const TDialogSteps& steps);
};

// The reinforcement parameter tool for the model's design code: the Dutch
// tool under the Dutch code, the general one under every other.
std::unique_ptr<TVasParToolBase> NewVasParTool(int32_t level, int32_t designCodeId);
