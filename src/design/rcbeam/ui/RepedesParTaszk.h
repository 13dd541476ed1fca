// The placed reinforcement tool: a one-shot element tool that makes sure
// surface elements with reinforcement parameters of the kinds the design
// code has crack parameters for are selected, shows the placed
// reinforcement dialog with what they share and the largest required
// reinforcement of the shown case, lets the user take the layout of a
// picked element, writes the layers and crack parameters in one undo step
// and turns the active view to the crack widths.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "design/rcbeam/surface/VasKiosztasAssign.h"
#include "design/rcbeam/surface/VasKiosztasState.h"
#include "design/rcbeam/ui/VasParToolBase.h"

class TKorvDataBase;

using TVasKiosztasViewMaker = std::function<std::unique_ptr<TVasKiosztasView>(TKorvDataBase&)>;

class TRepedesParTaszk : public TVasParToolBase {
 public:
  TRepedesParTaszk(int32_t level, TVasKiosztasViewMaker makeView);

  // Bit k: the code has crack parameters for surface kind k; the code
  // computes crack widths for kind k.
  uint8_t CrackParamKinds = 0;
  uint8_t CrackWidthKinds = 0;
  TVasKiosztasState State;
  TVasKiosztasMerge Merged;

  void Start() override;
  bool EditsCode(int32_t) const override { return true; }

  // The crack kinds' version of the parameter tools' selection step.
  bool PrepareCrackSelection();
  void FillPresetLists();
  void MergeSelection();
  void ComputeMaxRequired();
  void TransferToDialog();
  // The picked surface element's layout and crack parameters; true when
  // its layers were taken.
  bool PickParams();
  // OK: the undo step, the layers and parameters written, the view turned.
  void Accept();

 private:
  TVasKiosztasViewMaker makeView_;
};

// The tool with the program's placed reinforcement dialog.
std::unique_ptr<TRepedesParTaszk> NewRepedesParTool(int32_t level);
