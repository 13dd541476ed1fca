// The base of the loads page's tools. A load tool works on the selection
// that exists when it starts and leaves nothing selected when it ends; Esc
// ends it. A dialog-driven tool runs its whole dialog loop inside Start: the
// dialog shows until OK or Cancel, a pick copies an existing load into it,
// and an OK writes the loads as one undo step, all or nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "edit/elements/ElemTaszk.h"

class TChainFile;
class TForm;
class TKorvDataBase;

// The model tolerance, taken by every load tool as it is made: two load
// positions are equal when they differ by less.
extern double LoadTolerance;

// The table groups a load tool's undo step holds.
constexpr uint16_t kLoadUndoMask = 2072;

class TTeherTaszk : public TElemTaszk {
 public:
  // The result codes a load dialog leaves: OK, Cancel (also a close that no
  // button made), the pick, the second pick, and an OK refused by the tool.
  static constexpr int32_t kResultOK = 0, kResultCancel = 1, kResultPick = 2, kResultPick2 = 3, kResultRefused = 9;
  // The title of the box that refuses an OK.
  static constexpr int32_t kTextRefusedTitle = 2000;

  // The model view's pick kinds without interface elements (24).
  static TAzonKindSet LoadPickKinds();

  explicit TTeherTaszk(int32_t level);
  ~TTeherTaszk() override;

  // --- fields ---
  // Entity -> its loads of the tool's kinds in the current case (owned).
  std::unique_ptr<TChainFile> LoadChain;
  int32_t PickedLoad = 0;  // 1-based into the load table

  TKorvDataBase* Database() const;
  // The current load case of the active view (1 when there is no view).
  int32_t CurrentLoadCase() const;

  // --- task events ---
  void Activate() override;
  // Ends the tool.
  void Cancel() override;
  void Start() override;

  // --- the steps of the dialog loop, given by each dialog-driven tool ---
  // Shows the dialog modally; again: it was shown before and keeps the
  // user's values. Returns the code its buttons left.
  virtual int32_t ShowLoadDialog(bool again);
  virtual void ReadDialog() {}
  // Empty: the OK is accepted; else the message that refuses it.
  virtual std::string CheckModify() { return {}; }
  // The undo step's name (the tool's define or modify text).
  virtual std::string UndoStepName() { return {}; }
  // Writes the records through NoteChange and builds StepText; may throw.
  virtual void ApplyLoads() {}
  // The tool's pick for its pick button (code 2 or 3), leaving PickedIndex
  // (0: nothing) and PickedLoad. False when the tool ended meanwhile.
  virtual bool RunLoadPick(int32_t code);
  // Copies PickedLoad into the values of the dialog; false: pick again.
  virtual bool CopyFromPicked() { return false; }

  // Shows the dialog until OK or Cancel; stops at once when the tool ended
  // during a modal call. The code of the last showing.
  int32_t RunDialogLoop();
  // Begins an undo step, applies, and commits the step when something
  // changed (its name with StepText), else drops it; on an exception the
  // model goes back to the step's snapshot and the failure is reported.
  // True when something was written.
  bool ApplyAsUndoStep(const std::string& name);
  // StepText as "N x (items)" for several records, else "(items)".
  void FinishStepText();
  // Takes what a write of the tool's loads did: whether the model changed,
  // how many records were written, and the items of the step's name.
  template <class TApplied>
  void TakeApplied(const TApplied& done) {
    NoteChange(done.Changed);
    WrittenCount = done.WrittenCount;
    StepText = done.StepText;
  }
};

// Shows a load dialog modally. Its buttons leave their result code in
// code; a close that no button made (the title bar, Alt+F4) leaves Cancel,
// whatever an earlier showing left there. Returns the code.
int32_t ShowLoadDialogModal(TForm& dialog, int32_t& code);
