// Editing the style and texts of dimension records already in the model:
// the selection is narrowed to the family of the given record, its common
// values go to the dimension parameters dialog, and what the dialog sets
// comes back to every selected record as one undo step of the dimension
// table. Fields the dialog leaves unset or mixed are never written back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/text/FontText.h"
#include "model/stores/DBDimensionObj.h"
#include "ui/tasks/tskKorv.h"

// What the parameters dialog shows for a selection and gives back.
struct TDimensionEditValues {
  // The family's style code k (0, 1, 2, 5, 6, 7, 8) and the dialog's page.
  int32_t StyleKind = 0;
  int32_t Page = 0;
  // The common record: unset and mixed markers where the records differ.
  TDimensionRec Rec{};
  // Labels (k 7, 8): the common body, text 402 when the bodies differ.
  std::string Texts;
  TFontDef Font{};
  // Other kinds: the sample value, the prefix choice (0 the user's text,
  // 1 automatic lower-case, 2 automatic capitals), the common prefix and
  // postfix (text 402 when they differ), and the value and unit boxes
  // (0 unchecked, 1 checked, 3 grayed).
  double Sample = 1.234;
  int32_t PrefixChoice = 0;
  std::string Prefix, Postfix;
  int32_t ValueShown = 0;
  int32_t ShowUnit = 0;
};

// The dialog the edit shows, modally; true for OK. Unset: the edit ends as
// if the dialog had been cancelled.
std::function<bool(TDimensionEditValues& values)>& DimensionEditDialog();

// Narrows the selection to the family of record index (selecting it) and
// gathers the common values; false when the selection holds no family the
// dialog edits.
bool PrepareDimensionEdit(TDBDimensionObj& dims, int64_t index, TDimensionEditValues& values);
// Writes what the dialog set back to every selected record.
void ApplyDimensionEdit(TDBDimensionObj& dims, const TDimensionEditValues& values);
// The undo step name's text of a style code.
int32_t DimensionEditStepText(int32_t styleKind);

// The one-shot edit of the selected dimension records of one family.
class TKottaModTaszk : public TKorvTaszk {
 public:
  static constexpr int32_t kTextDiffers = 402;
  TKottaModTaszk(int32_t level, int32_t index);
  int32_t DimIndex = 0;
  void Activate() override;
  void Start() override;
};
