// The gap element tool: the selected lines become gap elements, acting in
// tension or in compression only, or chosen properties of selected gaps
// change, through the gap element dialog; one undo step, opened when the
// dialog is confirmed.
#pragma once

#include <cstdint>

#include "edit/elements/FeluletTaszk.h"
#include "edit/elements/GapElementEdit.h"

class TfrmKontakt;

class TKontaktTaszk : public TEDefTaszk {
 public:
  explicit TKontaktTaszk(int32_t level = kLevelTool);
  void Start() override;

  TGapSurvey Survey;
  TGapValueLists Lists;
  // What the last OK read from the dialog.
  TGapValues Values;
  bool GapGiven() const { return Values.GapGiven; }
  bool AdaptGiven() const { return Values.AdaptGiven; }

  // The dialog while the tool runs; none before and after.
  static TfrmKontakt* Dialog();

  bool EnsureSelection();
  void SetCaption(TfrmKontakt& dialog) const;
  void FillValueLists(TfrmKontakt& dialog);
  void Prefill(TfrmKontakt& dialog) const;
  static TGapValues ReadDialog(const TfrmKontakt& dialog);
  // The picked gap's properties into the dialog, each where its change box
  // is ticked (all of them in define mode).
  void TakeFromPicked(TfrmKontakt& dialog) const;

 private:
  // False when the tool ended while a pick ran.
  bool RunDialog(TfrmKontakt& dialog);
  bool PickGap();
  void ApplyInStep(TfrmKontakt& dialog);
};
