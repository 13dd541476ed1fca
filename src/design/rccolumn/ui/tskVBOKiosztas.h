// The bar layout tools of the column section editor: a row of N equal bars
// along a line between two points (kind 4), or along an arc around a centre
// from a start point to the ray of an end point (kind 5). N is the window's
// count box, the diameter and the cover its boxes. Start and end may be free
// points inside the concrete, existing bars (which get no new bar) or points
// at cover distance from a pointed contour element. The arithmetic lives in
// the data library (VBOBarLayout, VBOBarEdit); this is the tool's state: the
// points given, the preview that follows the cursor, the click, Esc.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "design/rccolumn/VBOBarLayout.h"
#include "design/rccolumn/ui/tskVBOVas.h"

enum : int32_t {
  kTextVBOLayoutStart = 4376,
  kTextVBOLayoutEnd = 4377,
  kTextVBOLayoutCentre = 4378,
  kTextVBOArcCaption = 4430,
};

class TVBOKiosztasTaszk;

// The preview of a layout: the single bar mark while the start is chosen,
// then every new bar of the row (red when refused), and for the arc its
// centre, rays and arc.
class TVBOKiosztasCursor : public TVBOVasCursor {
 public:
  TVBOKiosztasCursor(TVBOKiosztasTaszk* owner, TCursorViewInfo* viewInfo);

  TVBOKiosztasTaszk* Owner;
  // The arc's new bars, and per bar: it collides; it lies in the concrete.
  std::vector<TColumnBarRec> ArcPoints;
  std::vector<bool> CollideFlags, InsideFlags;
  TVector2 P1, P2, Centre, EndReference;
  double PreviousSweep = 0, Sweep = 0;
  double Radius = 0;
  bool FirstPending = true;
  bool StartAtBar = false, EndAtBar = false;
  bool AtCover = true;
  bool MarkShown = false, MarkInvalid = false;
  uint8_t Direction = 1;
  int32_t PointsGiven = 0;
  int32_t Count = 0;  // N - 1
  bool FullCircle = false;
  // The line's new bars while its end is chosen, and whether the row is too
  // dense.
  std::vector<TColumnBarRec> LineBars;
  std::vector<bool> LineInvalid;
  bool LineTooDense = false;
  TColumnBarRec Candidate1{}, Candidate2{};

  // The start is being chosen (line: no point; arc: the centre given).
  bool ChoosingStart() const;
  bool ChoosingEnd() const { return !FirstPending; }
  // The cursor moved: marks, the row and the arc follow it.
  void Update();
  void Draw() override;
  void GetBoundsRect(TRect& r) override;

 private:
  void UpdateMark(const TVector2& at, bool identifiedBar);
  // Pixel of a section point; false without a view.
  bool Pixel(const TVector2& p, int32_t& x, int32_t& y) const;
};

class TVBOKiosztasTaszk : public TVBOVasTaszk {
 public:
  // kind 4 (line) or 5 (arc); count = N - 1; cover and diameter in mm.
  TVBOKiosztasTaszk(uint8_t kind, int32_t count, double cover, double diameter);
  // The tool of the kind with the window's boxes (m to mm, N from the count box).
  static std::unique_ptr<TVBOTaszk> FromWindow(uint8_t kind);

  TVBOKiosztasCursor* LayoutCursor() const;

  void GetStatusText(std::string& text) override;
  void CursorMoved(TTaskCursor* cursor, const TVector3& point) override;
  void Execute() override;
  // Steps back: the start point is forgotten (the arc goes back to its
  // centre, then to nothing); with nothing given the tool ends.
  void Cancel() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void CoverChanged() override;

  // The single bar under the cursor (its section number; 0 when none).
  int32_t IdentifiedBar(TVector2& centre) const;
  // The point of the cursor in the section plane.
  TVector2 CursorPoint() const;
  // Where a row end at the pointed contour element stands, and the verdict:
  // 0 and the position, or the message text.
  int32_t LayoutPointAtCover(const TBarContourHit& hit, TVector2& at, bool& firstTaken) const;
  // The message of a refused arc: the arc action's caption, "|", the text.
  static std::string ArcRefusal(int32_t text);

 private:
  // After a completed layout and on Esc: one point taken back; the start
  // is asked for again (the arc's centre once it is back at no point).
  void Reset();
  void RecomputeRadius();
  bool PlaceStart();
  bool PlaceEnd();
  // The contour element the start was taken from, for a cover change.
  TBarContourHit storedHit_;
};
