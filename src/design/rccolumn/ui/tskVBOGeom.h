// Moving, rotating and mirroring the selected bars of the column section
// editor, in place or as copies, and dragging them with the mouse. While the
// defining points are given the images follow the cursor (red where they
// would overlap a bar or another image, or leave the concrete); the final
// click places them as one undo step, or shows why not and waits for
// another point. Esc takes the last point back; with none it ends the tool.
// The images and their checks are the data library's (VBOBarTransform,
// VBOBarEdit).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "design/rccolumn/VBOBarTransform.h"
#include "design/rccolumn/ui/tskVBO.h"
#include "design/rccolumn/ui/tskVBOVas.h"

enum : int32_t {
  kTextVBOGeomMoveName = 11,
  kTextVBOGeomRotateName = 12,
  kTextVBOGeomMirrorName = 13,
  kTextVBOGeomMoveEnd = 1118,
  kTextVBOGeomMoveStart = 1119,
  kTextVBOGeomRotateCentre = 1121,
  kTextVBOGeomRotateFirst = 1122,
  kTextVBOGeomRotateSecond = 1123,
  kTextVBOGeomMirrorFirst = 4374,
  kTextVBOGeomMirrorSecond = 4375,
};

class TVBOGeomTaszk;

// The images of the selected bars for the points given and the cursor.
class TVBOGeomCursor : public TVBOVasCursor {
 public:
  TVBOGeomCursor(TVBOGeomTaszk* owner, TCursorViewInfo* viewInfo);

  TVBOGeomTaszk* Owner;
  bool SkipSelected = true;  // moving: the collision test ignores the moving bars
  std::vector<TColumnBarRec> SourceBars;
  std::vector<TColumnBarRec> Images;
  std::vector<bool> CollideFlags, InsideFlags;
  int32_t Copies = 1;
  int32_t PointsGiven = 0;
  // The points given, followed by the cursor as the last one (y in x, z in y).
  std::vector<TVector2> Points;
  double Radius = 0;
  double PreviousSweep = 0;
  uint8_t Direction = 1;

  // The points a final click now would use: those given and the cursor.
  std::vector<TVector2> DefiningPoints(const TVector2& cursor) const;
  // The images and their flags for the cursor point.
  void Update();
  void GetBoundsRect(TRect& r) override;

 protected:
  bool Pixel(const TVector2& p, int32_t& x, int32_t& y) const;
  void DrawImages();
};

// Move: the images, a cross at the first point, a line to the cursor and an
// arrow head there.
class TVBOGeomEltolCursor : public TVBOGeomCursor {
 public:
  using TVBOGeomCursor::TVBOGeomCursor;
  void Draw() override;
};

// Rotate: the centre, the rays to the first point and the cursor, the arc.
class TVBOGeomForgatCursor : public TVBOGeomCursor {
 public:
  using TVBOGeomCursor::TVBOGeomCursor;
  void Draw() override;
};

// Mirror: both points and the axis across the whole panel.
class TVBOGeomTukrozCursor : public TVBOGeomCursor {
 public:
  using TVBOGeomCursor::TVBOGeomCursor;
  void Draw() override;
};

class TVBOGeomTaszk : public TVBOTaszk {
 public:
  // copies: number of copies (copying only); copy: the sources stay; kind:
  // kVBOGeomMove, kVBOGeomRotate or kVBOGeomMirror.
  TVBOGeomTaszk(int32_t level, int32_t copies, bool copy, uint8_t kind);
  ~TVBOGeomTaszk() override;

  uint8_t Kind = kVBOGeomMove;
  bool Copy = false;
  bool Pending = true;  // until the operation was carried out
  TVector3 SavedOrigin{};
  bool SavedXYZAbsolute = false, SavedPolarAbsolute = false;
  bool Saved = false;

  TVBOGeomCursor* GeomCursor() const;
  // The cursor's point in the section plane.
  TVector2 CursorPoint() const;
  // Points a final click needs: 3 for a rotation, else 2.
  int32_t PointsNeeded() const { return Kind == kVBOGeomRotate ? 3 : 2; }
  // The operation's name: text 11, 12 or 13.
  int32_t NameText() const;

  void Start() override;
  void GetStatusText(std::string& text) override;
  void CursorMoved(TTaskCursor* cursor, const TVector3& point) override;
  void Execute() override;
  // Takes the last point back; with none given the tool ends.
  void Cancel() override;

  // The window's action and button of a kind.
  static const char* ActionName(uint8_t kind);
  static const char* ButtonName(uint8_t kind);

 protected:
  // The final click with the cursor as the last point: placed (the tool
  // ends) or refused (a message; the tool waits).
  void Finish();
  // The first point: the coordinate window's origin moves there, relative.
  void TakeFirstPoint(const TVector2& p);
};

// The drag of the selected bars: a move without the dialog, from the point
// the drag began on, finished by the next click (the release of the button
// that began it moves nothing).
class TVBODragTaszk : public TVBOGeomTaszk {
 public:
  TVBODragTaszk(int32_t level, const TVector3& hitPoint);
  bool IgnoreNextExecute = true;
  void Start() override;
  void Execute() override;
  // Ends the drag at once; the bars stay where they were.
  void Cancel() override;
};

// The factories of the window's move, rotate and mirror actions: bars are
// selected first when none are (the modal selection), then the move / copy
// dialog asks how (nullptr: cancelled). The drag's factory.
std::unique_ptr<TVBOTaszk> NewVBOGeomTool(uint8_t kind);
std::unique_ptr<TVBOTaszk> NewVBODragTool(const TVector3& from);
