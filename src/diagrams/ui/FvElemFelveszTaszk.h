// The pick of the place a nonlinear function diagram axis follows, in a
// model view: a click on a node collects what at that node carries the
// axis's component (the node itself, line elements, surface elements or
// supports); a single candidate is taken at once, several are stepped
// through with Tab and Shift+Tab, each highlighted in turn, and a second
// click (or Enter) takes the highlighted one. Esc ends it with nothing
// taken. Undo is off while it runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagrams/FunctionPick.h"
#include "ui/tasks/tskKorv.h"

class TFvElemFelveszTaszk : public TKorvTaszk {
 public:
  // picked: the pick fields as they are before the pick; the task works on
  // its copy in Result. analysisKind: the active view's result set.
  TFvElemFelveszTaszk(int32_t level, int32_t component, const TFunctionPickResult& picked, uint8_t analysisKind);
  ~TFvElemFelveszTaszk() override;

  // --- fields ---
  std::unique_ptr<TFunctionPickCandidates> Chains;
  std::vector<TPickCandidate> Candidates;
  int32_t CandidatePos = -1;
  int32_t PreviousPos = -1;
  // Status text while no choice is pending, and the suffix of the status
  // text while one is.
  std::string StatusText;
  std::string ChoicePrefix;
  bool Running = true;
  bool SavedUndoEnabled = true;
  int32_t Node = 0;
  bool Choosing = false;
  TFunctionPickResult Result;

  // --- task events ---
  void Activate() override;
  void InitCursor() override;
  void Start() override;
  void Leaving() override;
  void Cancel() override;
  void Execute() override;
  void KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) override;
  void GetStatusText(std::string& text) override;

  // Steps to the next candidate (the previous one backwards), wrapping at
  // both ends.
  void NextCandidate(bool backwards);

 private:
  void Highlight(int32_t pos, bool on, bool draw);
  void Accept(const TPickCandidate& c);
  void HideHint();
  bool startedUndo_ = false;
  // The selection flag of the highlighted candidate before it was lent.
  bool lentFlag_ = false;
};
