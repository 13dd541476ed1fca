// The perpendicular and parallel construction: while a drawing tool waits
// for its next point, this task runs above it, takes a reference direction
// (a line clicked once, or two points) and hands it down to the tool, which
// then holds its next segment perpendicular or parallel to it. Undo and
// redo are off while it runs. The elements page's construction derives
// from it and gives its own pick kinds.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "ui/tasks/tskKorv.h"

class TGeoMerolegesTaszk;

// Nothing until the first reference point, then a dotted line from it.
class TMerolegesCursor : public TViewCursor {
 public:
  // Entries of the drawing colour table: the cursor colour (the settings
  // keep none of their own for construction lines) and the second
  // rubber-line colour, with the loose pen's style entry.
  static constexpr int32_t kConstructionColorEntry = 72, kLooseColorEntry = 73, kLoosePenEntry = 1;

  TMerolegesCursor(TGeoMerolegesTaszk* task, TCursorViewInfo* viewInfo, double editTolerance);
  void Draw() override;

  TGeoMerolegesTaszk* Owner;
  double EditTolerance;
};

class TGeoMerolegesTaszk : public TKorvTaszk {
 public:
  static constexpr int32_t kTextFirstPoint = 1062, kTextSecondPoint = 1063;
  // The notifications that hand the direction to the tool below.
  static constexpr int32_t kNotifyPerpendicular = 5, kNotifyParallel = 6;

  TGeoMerolegesTaszk(int32_t level, bool parallel);
  ~TGeoMerolegesTaszk() override;

  // --- fields ---
  uint8_t SavedUndoEnabled = 0;
  uint8_t Parallel = 0;
  int32_t PointCount = 0;
  TVector3 Points[2]{};

  void Start() override;
  void Activate() override;
  void InitCursor() override;
  void Execute() override;
  void Cancel() override;
  void GetStatusText(std::string& text) override;
  bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) override;

  // One reference point; with two far enough apart the direction goes to the
  // task below and this task ends. A point after two that gave no direction
  // starts the reference again from it.
  void TakePoint(const TVector3& p);
  // Both ends of a reference line at once.
  void TakeLine(const TVector3& a, const TVector3& b);
  double EditTolerance() const;

 protected:
  // The kinds clicked for a reference (the geometry page's).
  virtual void SetReferencePickKinds();

 private:
  void SendDirection();
  // The identified point, or the cursor's where nothing snaps in an axis view.
  bool IdentifiedPoint(TVector3& p) const;
};

// Whether a construction may start over the current task: a tool (not a
// page's idle task) that answers action 1, with room for a task of level 14.
bool CanStartGeoMeroleges();
// Starts the construction (level 14) over the current tool; false when it may not.
bool StartGeoMeroleges(bool parallel);
