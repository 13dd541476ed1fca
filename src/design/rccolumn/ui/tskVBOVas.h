// The bar tools of the column section editor: the common base of the bar
// placing tool and the bar layouts (diameter and cover from the window's
// boxes, followed while the tool runs; the relative origin of the
// coordinate window moved to every placed bar and put back at the end), the
// bar cursor that draws a bar disc at its mark, and the placing tool: a
// single bar at a clicked point inside the concrete, or at cover distance
// from a pointed contour vertex, edge midpoint or edge.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "design/rccolumn/ColumnBarGeometry.h"
#include "design/rccolumn/VBOBarPlacing.h"
#include "design/rccolumn/ui/tskVBO.h"

// The kinds of the bar tools: placing, a row along a line, along an arc.
constexpr uint8_t kVBOVasPlace = 3, kVBOVasLine = 4, kVBOVasArc = 5;

// Notices the window sends to the current tool (TTaskObj::Notify codes).
constexpr int32_t kVBONotifyDiameter = 7, kVBONotifyCount = 8, kVBONotifyCover = 9;

// The cursor of the bar tools: the main cursor with the diameter it draws.
class TVBOVasCursor : public TViewCursor {
 public:
  using TViewCursor::TViewCursor;
  double Diameter = 0;  // mm
};

// The cursor of the placing tool: a disc at the mark, red when the bar
// could not be placed there.
class TVBOKoordEsBetonfedesCursor : public TVBOVasCursor {
 public:
  TVBOKoordEsBetonfedesCursor(class TVBOVasTaszk* tool, TCursorViewInfo* viewInfo);
  TVBOVasTaszk* Tool;
  // The mark's radius in pixels of the section panel (at least 1).
  int32_t MarkRadius() const;
  bool MarkShown = false;
  bool Invalid = false;
  TColumnBarRec First{}, Second{};
  int32_t MarkX = 0, MarkY = 0;
  // The mark follows the place the tool would put a bar at.
  void UpdateMark();
  void Draw() override;
  void GetBoundsRect(TRect& r) override;
};

class TVBOVasTaszk : public TVBOTaszk {
 public:
  // Diameter and cover in mm (0 when not positive), count of intervals (0
  // when negative), kind 3 to 5.
  TVBOVasTaszk(int32_t level, uint8_t kind, int32_t count, double cover, double diameter);
  ~TVBOVasTaszk() override;

  // --- fields ---
  double Diameter = 0;  // mm
  double Cover = 0;     // mm
  int32_t Count = 0;
  uint8_t Kind = kVBOVasPlace;
  TVector3 SavedOrigin{};
  bool SavedXYZAbsolute = false, SavedPolarAbsolute = false;
  bool OriginChanged = false;
  bool FirstPointAtContour = false;
  TAzonositasRec StoredHit{};

  // The window's geometry services on section 1 of its lists.
  TColumnBarGeometry Geometry() const;
  // The one contour element identified now (kinds 31 to 33); false otherwise.
  bool ContourHit(TBarContourHit& hit) const;
  // The cursor of the tool as a bar cursor (nullptr when it has none).
  TVBOVasCursor* VasCursor() const;

  // The coordinate window's relative origin moves to (y, z) of the bar; put
  // back when the tool ends. The arc layout overrides it to keep the origin
  // once its centre is given.
  virtual void SetRelativeOrigin(double y, double z);

  // --- task events ---
  void Start() override;
  void Activate() override;
  // Codes 7 (diameter box), 8 (count box) and 9 (cover box); the others as
  // every tool.
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  // Called after the cover changed (the layouts check their start point).
  virtual void CoverChanged() {}
  // The window's action name and button name of the kind.
  static const char* ActionName(uint8_t kind);
  static const char* ButtonName(uint8_t kind);
};

// Places at cover distance (no fields of its own).
class TVBOBetonfedesTaszk : public TVBOVasTaszk {
 public:
  TVBOBetonfedesTaszk(int32_t level, uint8_t kind, int32_t count, double cover, double diameter);
};

// The bar placing tool (window action acKoordEsBetonfedes).
class TVBOKoordEsBetonfedesTaszk : public TVBOBetonfedesTaszk {
 public:
  // Level 3, kind 3, no count; cover and diameter in mm.
  TVBOKoordEsBetonfedesTaszk(double cover, double diameter);
  // The tool with the window's boxes (m to mm).
  static std::unique_ptr<TVBOTaszk> FromWindow();

  void GetStatusText(std::string& text) override;
  void CursorMoved(TTaskCursor* cursor, const TVector3& point) override;
  void Execute() override;
  // What a click at the cursor now would do (the window's state, the
  // identified contour element or the cursor point).
  TBarPlaceInput CurrentInput() const;
};
