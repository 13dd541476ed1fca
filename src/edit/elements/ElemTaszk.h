// The base of the tools that give the selected model objects properties or
// loads: a tool keeps whether its apply step wrote anything and the detail
// text of its undo step, it lets the user point at one object while it runs
// (a modal pick, during which undo is off and no other tool may start), and
// it hands the distinct values of a field to a dialog's value label.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "ui/tasks/tskKorv.h"

class TFelveszTaszk;
class TLabelMertek;

class TElemTaszk : public TKorvTaszk {
 public:
  // The model view's pick kinds without loads (26).
  static TAzonKindSet ElementPickKinds();

  explicit TElemTaszk(int32_t level);
  ~TElemTaszk() override;

  // --- fields ---
  bool PickCancelled = false;
  int32_t PickedIndex = 0;  // 1-based; 0: nothing picked
  uint8_t PickedKind = 0;
  bool Changed = false;     // set only through NoteChange
  std::string StepText;     // items joined by "; "
  int32_t WrittenCount = 0;

  // --- task events ---
  void Activate() override;
  void InitCursor() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;

  // Notes that a record was written; returns changed.
  virtual bool NoteChange(bool changed);

  void AppendStepText(const std::string& text);
  // Reference symbols on and hidden lines off in the active view.
  void ShowReferences();
  // Lets the user point at one object of the kinds; the result is left in
  // PickCancelled, PickedIndex and PickedKind. False when this tool ended
  // while the pick ran (then it must write nothing and return). Called from
  // the tool's own events, so that an ended tool stays readable until the
  // event returns.
  bool PickObjectModal(const TAzonKindSet& kinds, const std::string& prompt);
  // The same with a pick task of the caller's (started locked, pumped until
  // it stops running, freed here).
  bool RunPickModal(std::unique_ptr<TFelveszTaszk> pick);
  // The tool is still on the task stack (a modal call may have ended it).
  bool IsLive() const;

  // One window message of the modal picks; false when the application ends.
  // Tests put their own in.
  static std::function<bool()>& PickPump();
};

class TFelveszTaszk : public TKorvTaszk {
 public:
  // kinds: exactly the kinds that may be picked.
  TFelveszTaszk(int32_t level, const TAzonKindSet& kinds, TElemTaszk* owner);
  ~TFelveszTaszk() override;

  // --- fields ---
  std::string Prompt;
  bool Running = true;
  TElemTaszk* Owner;  // not owned
  bool SavedUndoEnabled = true;

  // --- task events ---
  void Start() override;
  void Activate() override;
  void InitCursor() override;
  // One object identified ends the pick with it; none or several go on.
  void Execute() override;
  void Cancel() override;
  void KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;

  // Tab (forwards) and Shift+Tab: the load picks step through the loads of
  // the picked object; nothing here.
  virtual void NextCandidate(bool backwards);

  // Undo back as it was and the constraint released, once: as the pick
  // leaves (the object itself may go only when the event that ends it returns).
  void Finish();

 private:
  TAzonKindSet kinds_;
  bool started_ = false, finished_ = false;
};

// The label's value list := the values, in order.
void CopyDoublesToValueList(TLabelMertek& label, const std::vector<double>& values);
void CopySinglesToValueList(TLabelMertek& label, const std::vector<float>& values);
