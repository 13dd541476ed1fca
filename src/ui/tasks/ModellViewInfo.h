// The view adapter of the model-view tasks: their cursors and identification
// work in the desktop's active view, with the model's grid, cursor steps,
// Ctrl factor, pick radius and angle steps.
#pragma once

#include "ui/views/TaskCursor.h"

class TKorvDataBase;
class TModellViewDesktop;
class TViewPanel;
struct TModelSettingsRec;

class TModellViewInfo : public TCursorViewInfo {
 public:
  explicit TModellViewInfo(TModellViewDesktop* desktop) : desktop_(desktop) {}

  // An active view exists.
  bool IsValid() override;
  // Without an active view the record stays as it was.
  void Fill(TCursorViewRec& rec) override;
  // The active view's projection; the point itself without a view.
  void TransformPoint(const TVector3& in, TVector3& out) override;
  // The active view brings its drawing data up to date (change 5).
  void RedrawView() override;

  TViewPanel* GetView() const;
  TKorvDataBase* GetDataBase() const;
  TModellViewDesktop* Desktop() const { return desktop_; }

 private:
  TModellViewDesktop* desktop_;
};

// The model's cursor and grid settings into a view record, each value that a
// damaged or old file can hold out of range (zero, negative, not finite)
// replaced by the setting a new model starts with.
void FillCursorSettings(const TModelSettingsRec& settings, TCursorViewRec& rec);
