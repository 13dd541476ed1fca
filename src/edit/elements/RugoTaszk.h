// The spring element tool: the selected lines become springs, or chosen
// properties of selected springs change, through the spring dialog; lines
// in rigid bodies and edges of surface elements or domains stay as they
// are. One undo step, opened right before the apply.
#pragma once

#include <cstdint>

#include "edit/elements/FeluletTaszk.h"

class TfrmRugo;
struct TSpringSurvey;
struct TSpringValues;

class TRugoTaszk : public TEDefTaszk {
 public:
  explicit TRugoTaszk(int32_t level = kLevelTool);
  void Start() override;

 protected:
  // False when the tool ended while a pick ran.
  bool RunPick(TfrmRugo& dialog, uint8_t action);
  bool TakePickedElement(TfrmRugo& dialog);

 private:
  void SetCaption(TfrmRugo& dialog, const TSpringSurvey& s);
  void FillValueLists(TfrmRugo& dialog);
  void Prefill(TfrmRugo& dialog, const TSpringSurvey& s);
  // The picked spring's properties into the dialog: false when it is
  // refused and must be picked again.
  bool TakeFromPicked(TfrmRugo& dialog);
  void ApplyAndCommit(const TSpringValues& v);
};
