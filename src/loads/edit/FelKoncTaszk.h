// The concentrated load tool on domains and surface elements. Started with
// no such load selected it places loads: each click (or typed point) on a
// region puts the floating window's values there as one undo step, on the
// domain rather than an element of its mesh; a load that repeats one at the
// same point replaces it after one question. Started with such loads
// selected, the window's OK writes its ticked fields into all of them.
// OK, Cancel, the window's close button and Esc end the tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loads/edit/FelKoncLoads.h"
#include "loads/edit/TeherTaszk.h"
#include "ui/views/TaskCursor.h"

class TfrmFelKonc;
class TFelKoncTaszk;

// The tool's cursor: the load a click would place, drawn at the point
// under the cursor in the placing colours, or dotted where no region takes
// it.
class TRegKoncCursor : public TTaskCursor {
 public:
  // Drawing colour table entries: force, moment, refused.
  static constexpr int32_t kForceColor = 38, kMomentColor = 39, kRefusedColor = 73;

  TRegKoncCursor(TFelKoncTaszk* tool, TCursorViewInfo* viewInfo);
  void Draw() override;
  // The tool goes: the bases still hide the cursor, which then draws nothing of the load.
  void Detach() { tool_ = nullptr; }

 private:
  TFelKoncTaszk* tool_;
};

class TFelKoncTaszk : public TTeherTaszk {
 public:
  static constexpr int32_t kTextDefineStatus = 5476, kTextModifyStatus = 5477, kTextUndo = 5471;

  explicit TFelKoncTaszk(int32_t level);
  ~TFelKoncTaszk() override;

  void Start() override;
  void Activate() override;
  void Suspend(TTaskObj* newTask) override;
  void GetStatusText(std::string& text) override;
  void Execute() override;

  TfrmFelKonc* Form() const { return form_; }
  bool ModifyMode() const { return modify_; }
  // Places a load at the hit as a click does; false when nothing was added.
  bool PlaceAt(const TAzonositasRec& hit);
  // The form's values written into the selected loads as one undo step;
  // false (nothing written) with the rejections shown.
  bool ApplyToSelection();
  // The regions the active view shows.
  TConcTargetResult FindTarget(const TAzonositasRec& hit, TConcTarget& target, TConcTargetSearch& search);

 private:
  void PickLoad();
  void PickReference();
  void ShowRejections(const std::vector<std::string>& errors);

  TfrmFelKonc* form_ = nullptr;
  bool modify_ = false;
};
