// The base of the nodal, line and surface support tools: the selection is
// cleaned of what the tool cannot handle, the support dialog is filled and
// shown as often as the user picks values in the model, and OK applies the
// working record inside one undo step that is dropped when nothing changed
// and rolled back when the apply fails. The tool frees the dialog and
// itself on every path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/elements/ElemTaszk.h"
#include "edit/elements/SupportValues.h"

class TElementStep;
class TKorvDataBase;
class TfrmSupport;

class TTamaszTaszk : public TElemTaszk {
 public:
  explicit TTamaszTaszk(int32_t level = kLevelTool);
  ~TTamaszTaszk() override;

  // --- fields ---
  uint16_t HandledKinds = 0;          // bit k: support kind k
  std::vector<bool> VisibleSurfaces;  // of the active view at creation
  std::vector<bool> VisibleDomains;
  bool NothingToDo = true;

  // --- task events ---
  void Cancel() override;
  // Unselects the supports of other tools, then runs the cycle.
  void Start() override;

  TKorvDataBase* Model() const;
  void UnselectOtherSupports();
  void UnselectPlainLines();
  bool IsEdge(int32_t line) const;
  // The surface elements and domains shown at the tool's creation that
  // border the line (the line is one of their edges): the first two of each
  // kind (0 for none); answers how many there are in all.
  int32_t BorderingAreas(int32_t line, int32_t (&surfaces)[2], int32_t (&domains)[2]) const;
  // Text of the component (1..6) as global or local axis, letters expanded.
  static void ComponentName(int32_t c, bool global, std::string& text);
  static void LimitName(int32_t c, bool global, std::string& text);
  static int32_t BehaviourToDialog(int32_t stored) { return ::BehaviourToDialog(stored); }
  static int32_t BehaviourFromDialog(int32_t dialog) { return ::BehaviourFromDialog(dialog); }
  uint8_t PickFlags(const TfrmSupport& dialog) const;
  // The step text's items for one written support (page: its quantities):
  // without the stored record (define mode) every given value, else each
  // changed component as name=value with its unit, " (behaviour)" when the
  // behaviour changed, and each changed limit; items joined by "; ".
  static std::string DescribeValues(const TSupportWork& w, const TSupportRec* stored, bool global, uint8_t page,
                                    int32_t components = 6);
  // The step text's form, "%dx (%s)" or "(%s)" by default.
  virtual std::string StepSummary() const;

  // The working record of the last OK.
  TSupportWork Working;
  TSupportDialogValues DialogValues;

 protected:
  // --- the cycle's steps a tool gives ---
  // The model holds what the tool works on.
  virtual bool ModelHasParts() = 0;
  // Normalises the selection (offering a modal selection when empty); true
  // when something usable is selected. The tool may have ended (IsLive).
  virtual bool PrepareSelection() = 0;
  // Fills the dialog (page, lists, common values, mode); false when neither
  // define nor modify is possible (the tool has shown the error).
  virtual bool FillDialog(TfrmSupport& dialog) = 0;
  // True refuses the dialog's values with message (title 1709).
  virtual bool CheckZeroStiffness(TfrmSupport& dialog, std::string& message);
  // Writes the working record into the model (inside the undo step); sets
  // Changed through NoteChange, WrittenCount and the step text.
  virtual void Apply(TfrmSupport& dialog) = 0;
  // What the line tool checks after a change.
  virtual void AfterChange(TKorvDataBase& db);
  // The pick of values: its kinds and prompt, and the copy of the picked
  // object into the working record and the dialog (false: refused, the
  // pick repeats).
  virtual TAzonKindSet PickKinds() const = 0;
  virtual int32_t PickPrompt() const = 0;
  virtual bool TakePicked(TfrmSupport& dialog) = 0;
  // Choice 3: the nodal tool picks a reference; false when the tool ended.
  virtual bool PickReference(TfrmSupport& dialog);

  // The dialog's loop of shows, picks and the apply; false when the tool
  // ended while a pick ran.
  bool RunDialog(TfrmSupport& dialog);
  // OK: the zero check, then the apply inside one undo step.
  void ApplyInStep(TfrmSupport& dialog);

 private:
  void RunCycle();
};
