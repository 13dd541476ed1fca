// The reinforcement parameter tool of the Dutch code: the same one-shot tool
// as the general one, with the Dutch parameter dialog, the model's merge of
// the selected records with a state per field, the Dutch defaults of the
// fields no selected element gives, and the minimum covers of the plate
// design library in the dialog.
#pragma once

#include <cstdint>
#include <vector>

#include "design/rcbeam/ui/VasParToolBase.h"
#include "model/properties/DBVasParObj.h"

class TfrmNENVasPar;
class TKorvDataBase;

// What the selected surface elements have in common, field by field
// (states: 0 no element gave the field, 1 all gave the same, 2 they differ).
struct TNenVasParMerged {
  TReinforcementParamRec Record{};
  float MinThickness = 0;  // the smallest thickness met
  TParamFieldStates Mask{};
  uint8_t Kinds = 0;  // bit k: an element of kind k is selected
};

// Deselects the selected surface elements of kinds the code does not design,
// then merges the others.
TNenVasParMerged MergeSelectedNenVasPar(TKorvDataBase& db, uint8_t designedKinds);
// The fields no selected element gave take the Dutch defaults and count as
// given: both covers 0 (the dialog raises them to their minimum), aggregate
// 30 mm, the four diameters 12 mm, the x layers outermost.
void SetNenVasParDefaults(TReinforcementParamRec& r, TParamFieldStates& mask);
// The states of a picked element's record: every field but the assigned
// flag and the two covers counts as given.
void SetNenVasParPickedStates(TParamFieldStates& mask);

// The preset lists of the Dutch dialog, distinct and ascending: the
// parameter thicknesses and the elements' own thicknesses; the aggregate
// sizes; the top and bottom covers together.
std::vector<float> NenVasParThicknessPresets(TKorvDataBase& db);
std::vector<float> NenVasParAggregatePresets(TKorvDataBase& db);
std::vector<float> NenVasParCoverPresets(TKorvDataBase& db);

class TNENVasParTaszk : public TVasParToolBase {
 public:
  explicit TNENVasParTaszk(int32_t level) : TVasParToolBase(level) {}

  TNenVasParMerged Merged;

  void Start() override;
  bool EditsCode(int32_t designCodeId) const override;

  void FillPresetLists(TfrmNENVasPar& dialog);
  void MergeSelection();
  void TransferToDialog(TfrmNENVasPar& dialog);
  // The parameters of the picked surface element or domain into the dialog;
  // false when it has none (or is of no surface kind).
  bool PickParams(TfrmNENVasPar& dialog);
};
