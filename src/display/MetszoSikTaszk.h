// The pick of a section plane in a model view: three points in a general
// view, or two in a front, side or top view, where the plane stands
// perpendicular to the view plane through them. The sections dialog starts
// it as a locked task and waits while it runs; a completed pick leaves the
// plane record filled and named "TEMP", a cancelled one leaves it empty.
#pragma once

#include <cstdint>
#include <string>

#include "edit/elements/ElemTaszk.h"
#include "foundation/geometry/VectorGeom.h"
#include "model/stores/DBMetszoSikObj.h"
#include "platform/types/GraphicsTypes.h"

class TCanvas;
class TMetszoSikTaszk;

// Draws the points picked so far and the patch of plane the next pick
// would give.
class TMetszoSikCursor : public TViewCursor {
 public:
  // Entries of the drawing colour table: a point on an identified object,
  // a free cursor, and the free cursor's pen style.
  static constexpr int32_t kValidColorEntry = 72, kFreeColorEntry = 73, kFreePenEntry = 1;
  // 4 marks a pick completed in an axis view.
  static constexpr int32_t kAxisViewDone = 4;

  TMetszoSikCursor(TMetszoSikTaszk* task, TCursorViewInfo* viewInfo);

  // --- fields ---
  TMetszoSikTaszk* Owner;
  int32_t PointCount = 0;
  TVector3 FirstPoint{}, SecondPoint{}, ThirdPoint{};

  void Draw() override;
  void GetBoundsRect(TRect& r) override;

  // The two further corners of the preview: the part of (cursor - first)
  // perpendicular to the line through the first two points, added to both.
  static void PatchCorners(const TVector3& first, const TVector3& second, const TVector3& cursor, TVector3& third,
                           TVector3& fourth);

 private:
  // The screen points Draw uses, the cursor's own first.
  int32_t FigurePoints(TPoint (&points)[5]) const;
  bool OnObject() const;
};

class TMetszoSikTaszk : public TElemTaszk {
 public:
  static constexpr int32_t kTextFirst = 1602, kTextSecond = 1603, kTextThird = 1604;
  // How far the third point of an axis-view pick lies along the view's depth.
  static constexpr double kDepthOffset = 10.0;

  explicit TMetszoSikTaszk(int32_t level, const std::string& planeName = {});

  // --- fields ---
  bool Running = true;
  std::string PlaneName;
  TSectionPlaneRec Plane{};

  TMetszoSikCursor* PlaneCursor() const;

  // --- task events ---
  void Activate() override;
  void Cancel() override;
  void Execute() override;
  bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;

  // Fills the record from the cursor's three points; false, nothing
  // changed, when they lie on one line.
  bool BuildPlane();
  // The picked point goes to the desktop, the coordinate window and the
  // identification, and a pending guide is shown.
  void MovePointTo(const TVector3& point);
  // The cursor's point when it stands on an identified object or a typed
  // point.
  bool CursorPoint(TVector3& p) const;
};
