// The element property tools of surfaces and domains: the common base (the
// tool works on the model's selection, shows its dialog, lets the user pick
// in the views while the dialog waits, and records one undo step), the
// surface element tool and the domain tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/elements/ElemTaszk.h"

class TElementStep;
class TfrmFelulet;
class TKorvDataBase;

class TEDefTaszk : public TElemTaszk {
 public:
  explicit TEDefTaszk(int32_t level);
  ~TEDefTaszk() override;

  bool Skipped = true;
  std::vector<std::string> MaterialNames;  // position p is material p + 1

  void Start() override;
  void Cancel() override;
  void FillMaterialNames();
  // A reference picked in the views; false when the tool ended meanwhile.
  bool PickReference(int32_t prompt);
  TKorvDataBase* Model() const;

 protected:
  // The undo step's commit closes the step of the tool that owned the last one.
  void CloseUndoOwner();
};

// Shared by the surface and domain tools: the dialog's loop of shows and
// picks; apply runs on OK inside the step. False when the tool ended
// while a pick ran.
class TFeluletDialogTool : public TEDefTaszk {
 public:
  using TEDefTaszk::TEDefTaszk;

 protected:
  bool RunDialog(TfrmFelulet& dialog, TElementStep& step);
  virtual void ApplyAndCommit(TfrmFelulet& dialog, TElementStep& step) = 0;
  // The properties of a picked surface element or domain into the dialog;
  // false (with the reason shown) when they cannot be taken.
  bool TakeFromPicked(TfrmFelulet& dialog);
};

class TFeluletTaszk : public TFeluletDialogTool {
 public:
  explicit TFeluletTaszk(int32_t level = kLevelTool);
  void Start() override;

 protected:
  void ApplyAndCommit(TfrmFelulet& dialog, TElementStep& step) override;
};

class TTartomanyTaszk : public TFeluletDialogTool {
 public:
  explicit TTartomanyTaszk(int32_t level = kLevelTool);
  void Start() override;

 protected:
  void ApplyAndCommit(TfrmFelulet& dialog, TElementStep& step) override;
};
