// The cursor of the transformation tools: before the first point the node
// tool's square; after it a live preview of what the tool would make with
// the mouse where it is (each copy, or the moved selection with the lines
// that stretch and the loads that move) and a dotted rubber line from the
// first point. Every point it shows is mapped by the tool itself, so the
// preview is what the copy or move will be.
#pragma once

#include <memory>

#include "edit/geometry/GrafCspTaszk.h"
#include "foundation/geometry/AzonPoliList.h"
#include "platform/types/GraphicsTypes.h"

class TGrafTrafTaszk;

class TGrafTrafCursor : public TGrafCspCursor {
 public:
  // Entries of the drawing colour table.
  static constexpr int32_t kBrushEntry = 1, kMarkEntry = 66, kPreviewEntry = 68, kLoadEntry = 72, kRubberEntry = 73;

  TGrafTrafCursor(TGrafTrafTaszk* tool, TCursorViewInfo* viewInfo);

  // The first point given to the tool.
  TVector3 BasePoint{};

  TGrafTrafTaszk* Tool() const { return tool_; }
  // The model point under the mouse; false when the mouse is in no view.
  bool ModelPoint(TVector3& p) const;

  void Draw() override;
  void GetBoundsRect(TRect& r) override;
  virtual void DrawCopies(TCanvas& c) = 0;
  virtual void DrawMarks(TCanvas& c, bool hasPoint) = 0;
  virtual void DrawRubberLine(TCanvas& c);
  // The moved selection (copy 1).
  virtual void DrawMovePreview(TCanvas& c);
  // The background option: its outline for copies first..last, each
  // polygon mapped, a single vertex as a small square.
  virtual void DrawBackgroundCopies(TCanvas& c, int32_t first, int32_t last);
  // The background option: the outline of the background drawing's marked
  // objects (arcs in chords), in place of what was there.
  void LoadBackgroundOutline();
  // The outline drawn for the background option; empty otherwise.
  TAzonPoliListObj& BackgroundOutline() { return *backgroundOutline_; }

  // Screen rectangles the subclasses' bounds unite.
  void PreviewBounds(TRect& r);
  void CopiesBounds(TRect& r);
  void RubberLineBounds(TRect& r);

 protected:
  // The gathered loads with a position, mapped for copy n (n 0: as they are
  // shifted by offset instead).
  void DrawLoads(TCanvas& c, int32_t n);
  // The arrow from the base point to the mouse.
  void DrawArrow(TCanvas& c);
  static void Unite(TRect& r, const TRect& s);
  void Clip(TRect& r, int32_t widen) const;

 private:
  TGrafTrafTaszk* tool_;
  std::unique_ptr<TAzonPoliListObj> backgroundOutline_;
};

// Whether the copies' full preview stays within what one mouse move may
// draw; beyond it the copies show as their boxes.
bool PreviewWithinBudget(const TGrafTrafTaszk& t);
