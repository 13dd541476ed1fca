// The interface element tools: node-to-node elements on selected lines
// between two nodes, line-to-line elements on quadrilaterals of selected
// lines; the selected existing elements of the tool's kind are modified.
// Everything happens in Start: the selection is checked (and corrected
// with the user), the dialog runs, with picks in the views, and OK writes
// the elements in one undo step, opened only when the apply goes ahead.
#pragma once

#include <cstdint>
#include <memory>

#include "edit/elements/InterfaceElementEdit.h"
#include "edit/elements/RugoTaszk.h"

class Tfrm_Interface;
class TSwapFile;

class TInterfaceTaszk : public TRugoTaszk {
 public:
  TInterfaceTaszk(int32_t level, uint8_t kind);
  ~TInterfaceTaszk() override;
  void Start() override;

  uint8_t Kind = 0;
  bool AmbiguousEnds = false;
  TInterfaceSurvey Survey;
  TInterfaceTemplate Template;
  // The quadrilaterals the line-to-line tool works on; each search replaces it.
  std::unique_ptr<TSwapFile> Candidates;

  // The dialog as the apply reads it.
  TInterfaceTemplate ReadDialog(const Tfrm_Interface& d) const;

 protected:
  // False: the tool ends without a change.
  virtual bool CheckSelection() = 0;
  virtual TElementApplyResult ApplyRecord(TKorvDataBase& db, const TInterfaceTemplate& t) = 0;

 private:
  void FillDialog(Tfrm_Interface& d);
  bool PickUp(Tfrm_Interface& d);
  void TakeOverValues(Tfrm_Interface& d, const TInterfaceRec& r);
  // The step is opened here, when the dialog's values may be written.
  void ApplyInStep(TKorvDataBase& db);
};

class TInterfaceTaszk_NN : public TInterfaceTaszk {
 public:
  explicit TInterfaceTaszk_NN(int32_t level = kLevelTool) : TInterfaceTaszk(level, ikNodes) {}

 protected:
  bool CheckSelection() override;
  TElementApplyResult ApplyRecord(TKorvDataBase& db, const TInterfaceTemplate& t) override;
};

class TInterfaceTaszk_LL : public TInterfaceTaszk {
 public:
  explicit TInterfaceTaszk_LL(int32_t level = kLevelTool) : TInterfaceTaszk(level, ikLines) {}

  // 1: new elements whose line A the node selection did not tell.
  int32_t Problem = 0;

 protected:
  bool CheckSelection() override;
  TElementApplyResult ApplyRecord(TKorvDataBase& db, const TInterfaceTemplate& t) override;

 private:
  bool TryOwnPairs();
  bool TryBySelection();
  // Only the lines of the candidates stay selected; false when none is left.
  bool ReduceToCandidates();
  void UnselectOtherKinds();
  // The question on new elements placed halfway; true: go ahead.
  bool AcceptHalfway();
};
