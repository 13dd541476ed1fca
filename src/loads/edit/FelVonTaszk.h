// The line-load tool on domains: in define mode each click places a vertex
// of a line load drawn in the plane of domains and free surface elements
// (segment by segment, or as a polyline closed by a click on its last or
// first vertex or by a double click); the finished polyline is split over
// the regions it crosses and stored as one undo step. A vertex whose
// segment would be refused is not placed. Esc takes back the last vertex
// and, with none left, ends the tool. With pieces of such loads selected at
// its start, it edits their polygons' values through its window instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "edit/geometry/GrafCspTaszk.h"
#include "loads/edit/FelVonLoads.h"
#include "loads/edit/TeherTaszk.h"

class TDBErrorList;
class TFelVonTaszk;
class TfrmFelVon;

// The node cursor with the polyline placed so far and the rubber segment to
// the cursor, drawn in the refused style while the segment would be refused.
class TRegVonCursor : public TGrafCspCursor {
 public:
  TRegVonCursor(TFelVonTaszk* task, TCursorViewInfo* viewInfo);
  void Draw() override;
  // The tool goes: the bases still hide the cursor, which then draws as the node cursor.
  void Detach() { owner_ = nullptr; }

 private:
  TFelVonTaszk* owner_;
};

class TFelVonTaszk : public TTeherTaszk {
 public:
  static constexpr int32_t kTextFirstVertex = 5496, kTextNextSegment = 5497, kTextNextVertex = 5498;
  static constexpr int32_t kTextUndoStep = 5472, kTextErrorsCaption = 5455, kTextPickLoad = 5464;

  explicit TFelVonTaszk(int32_t level);
  ~TFelVonTaszk() override;

  void Start() override;
  void Activate() override;
  void Suspend(TTaskObj*) override {}
  void Execute() override;
  void DblClick(TTaskPanel* panel) override;
  void Cancel() override;
  void GetStatusText(std::string& text) override;
  bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) override;

  bool ModifyMode() const { return modify_; }
  TFelVonLoads* Loads() const { return loads_.get(); }
  TfrmFelVon* Form() const { return form_; }
  // A click at a world point (what Execute does with the cursor's point).
  void ClickAt(const TVector3& p);
  // Stores the polyline placed so far as one undo step; then starts afresh.
  void CommitPolyline();
  // The modify mode's OK: the form's values into the selected pieces, one undo step.
  bool ApplyModify();
  // Whether the rubber segment to p would be accepted.
  bool CursorValid(const TVector3& p);
  // The window's pick button: loads are picked until one of a polygon (its
  // values go into the window) or nothing.
  void PickLoad();

 private:
  bool CursorPoint(TVector3& p) const;
  // One refusal in an error box, several in the error list.
  void ShowRefusals(TDBErrorList& errors);
  void AddVertex(const TVector3& p);
  void Reset();
  void EndTool();
  void RepaintCursor();

  std::unique_ptr<TFelVonLoads> loads_;
  TfrmFelVon* form_ = nullptr;  // owned by the main form's component list until closed
  bool modify_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
