// The command processor of the default task: which objects the selection
// palette's filter lets through (the candidate bit 0x2000 of every table),
// what a pick does for each kind of identified object, select-all in the
// palette's three modes, the selection saved and restored around tools, the
// drag's preparation and start, and the Delete command.
#pragma once

#include <cstdint>
#include <string>

#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tskKorv.h"

class TDefaultTaszk;
class TKorvDataBase;

// The candidate bit of every table's flag word.
constexpr uint16_t kFlagsCandidate = 0x2000;

// One item per deleted kind of data, "; " between them.
class TDeleteSummary {
 public:
  // Nothing for 0; text one for 1; text several formatted with the count.
  void AppendCountText(int64_t count, int32_t one, int32_t several);
  void AppendText(int32_t id);
  const std::string& Text() const { return text_; }

 private:
  void Add(const std::string& item);
  std::string text_;
};

class TDefaultCommandProcessor : public TCommandProcessor {
 public:
  // Texts of the Delete command.
  static constexpr int32_t kTextDeleteStep = 222, kTextDeleteProgress = 2721, kTextSelectFirst = 2719;
  static constexpr uint16_t kDeleteStepMask = 0x1C9E;

  explicit TDefaultCommandProcessor(TDefaultTaszk* task);

  void PrepareFilterWindows(TKorvTaszk* task) override;
  void ApplyFilter(TKorvTaszk* task) override;
  bool HasSelection(TKorvTaszk* task) override;
  void PickObject(TKorvTaszk* task, const TAzonositasRec& hit, int32_t redraw) override;
  void SelectAll(TKorvTaszk* task) override;
  void ClearSelection(TKorvTaszk* task) override;
  void SaveSelection(TKorvTaszk* task) override;
  void RestoreSelection(TKorvTaszk* task) override;
  bool PrepareDrag(const TAzonKindSet& draggable) override;
  void Delete(TKorvTaszk* task) override;
  void IsUnselected(TKorvTaszk* task, const TAzonositasRec& hit, bool& result) override;
  void StartDrag(TKorvTaszk* task, const TAzonositasRec& hit) override;
  // The palette's shape task at the point where the button went down.
  void StartShapeTask(TKorvTaszk* task, int32_t shape) override;
  // The palette's mode applied to every shown candidate wholly inside the
  // shape (points and segments as the active view projects them); vector
  // references by their point; loads, dimension lines and architectural
  // objects are not taken by shapes yet.
  void SelectInShape(TKorvTaszk* task, const TSegmentTest& segment, const TPointTest& point) override;

  // The deletion proper after the dialog's OK; all or nothing: a step that
  // fails returns the model to the state before the first step and passes
  // the error on.
  void DeleteChecked(const TDeleteChoices& dialog);
  const TDeleteSummary& Summary() const { return summary_; }

  // Runs at the start of each deletion step; a test makes a step fail here.
  std::function<void(int32_t step)> OnDeleteStep;

 private:
  TDefaultTaszk* task_;
  TDeleteSummary summary_;
  void DeleteSteps(const TDeleteChoices& d, TKorvDataBase& db);
};
