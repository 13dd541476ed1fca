// The arc tools: an arc (or a full circle) drawn by its centre, start and
// end, or a circle through three points and then the arc's end. The model
// has no curved line: the arc becomes a chain of straight lines between
// nodes on the circle, as many as the arc resolution says, and a chain of
// new lines becomes one structural member. The cursors show the arc the
// next click would make, following the mouse round so that arcs beyond a
// half turn, up to a full turn either way, can be drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/geometry/GrafCspTaszk.h"
#include "foundation/geometry/VectorGeom.h"

class TKorivTask;
class TViewPanel;
class TfrmKorIvFeloszt;

// The arc resolution: the number of segments of an arc, from 2 up to a
// bound that keeps a settings value from asking for absurd allocations.
constexpr int32_t kArcDivisionMin = 2, kArcDivisionMax = 3600;
int32_t ClampArcDivision(int64_t n);
// The stored resolution ([Geometry] "ArcDivision"), brought into range.
int32_t StoredArcDivision();

// What one update of the arc's sweep sees.
struct TArcSweepInput {
  bool Collinear = false;    // the centre, the start and the cursor lie on one line
  bool SnapAllowed = false;  // the collinear case may snap to a multiple of a half turn
  bool HasPoints = false;    // the preview has points to draw
  bool ValidPoint = false;   // the cursor holds a valid 3-D point
  bool AxisView = true;
  bool ThreePoint = false;   // the three-point tool
  int32_t Step = 3;
  double Raw = 0;            // the cursor's angle from the start in [0, 2 pi)
};

// The sweep kept between cursor moves, so that it follows the cursor round.
struct TArcSweep {
  double Sweep = 0;
  bool Positive = true;
  bool FullMark = false, HalfMark = false;
  double DrawSweep = 0;  // the sweep the last update drew with
  // One update; startTaken is the task's flag, cleared here. True when the
  // arc's points are to be recomputed.
  bool Update(const TArcSweepInput& in, bool& startTaken);
};

// The circle through a, b and c: its centre where the perpendicular
// bisectors of a-b and b-c meet in their plane; false for collinear points.
bool CircleCentre(const TVector3& a, const TVector3& b, const TVector3& c, TVector3& centre);
// The number of segments of the three-point preview circle.
int32_t PreviewCircleSegments(double radius);

class TKorivCursor : public TGrafCspCursor {
 public:
  TKorivCursor(TKorivTask* task, TCursorViewInfo* viewInfo);

  TKorivTask* Owner;
  TArcSweep Arc;
  TVector3 Normal{0, 0, 1};
  TVector3A Points;  // resolution + 1 points of the previewed arc

  void Draw() override;
  // Brings the sweep, the normal and the points up to date with the cursor
  // (nothing when neither the cursor nor the task changed since the last).
  virtual void UpdateArc();
  // The next update runs even at the same point.
  void Invalidate() { dirty_ = true; }
  // The arc plane's normal in an axis view, turned so that the view shows
  // the positive way round counter-clockwise.
  static TVector3 AxisViewNormal(uint8_t viewKind);
  // A direction from `at` towards the viewer of the view: its depth axis in
  // an axis view, the way to the eye (compared in eye coordinates) in a
  // general one.
  static TVector3 ViewerSide(const TViewPanel* v, const TVector3& at);
  // Of n and -n, the one on the viewer's side.
  static void TurnTowardsViewer(const TViewPanel* v, const TVector3& at, TVector3& n);

 protected:
  bool Changed(const TVector3& p, bool valid);
  void DrawPolyline(const TVector3A& pts, int32_t width, bool valid);

 private:
  TVector3 lastPoint_{};
  bool lastValid_ = false;
  int32_t lastStep_ = 0;
  int32_t lastX_ = 0, lastY_ = 0;
  bool dirty_ = true;
};

// At the third point it previews the whole circle through the three.
class TKoriv3PCursor : public TKorivCursor {
 public:
  using TKorivCursor::TKorivCursor;
  void Draw() override;
  void UpdateArc() override;
  // At the third point, the box of the circle's pixels; else the base's.
  void GetBoundsRect(TRect& r) override;
  TVector3A Circle;  // the circle through A, B and the cursor
  // Without a model point under the cursor the circle is found on the
  // screen: through the pixels of A and B and the cursor's pixel.
  std::vector<TPoint> CirclePixels;
  TPoint PixelA{}, PixelB{};

 private:
  void UpdateScreenCircle();
};

class TKorivTask : public TGeomTaszk {
 public:
  static constexpr int32_t kTextCentre = 1064, kTextStart = 1065, kTextEnd = 1066;
  static constexpr int32_t kTextStepCentre = 94, kTextStepThreePoint = 95;

  explicit TKorivTask(int32_t level = kLevelTool);
  ~TKorivTask() override;

  // --- fields ---
  TVector3 SurfaceNormal{}, SurfacePoint{};
  bool PlaneFromSurface = false;
  bool StartTaken = false;
  int32_t Step = 1;
  TPoint CentreScreen{}, StartScreen{};
  TVector3 Centre{}, StartPoint{}, EndPoint{};
  bool SnapEnd = true;
  int32_t Mode = 1;
  bool FinishRequested = false;
  TfrmKorIvFeloszt* ResolutionWindow = nullptr;  // not owned: freed with the tool

  TKorivCursor* ArcCursor() const;
  // The resolution shown in the window, else the stored one.
  int32_t Resolution() const;

  void Start() override;
  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  void QueryCoordInput(int32_t field, TVector3& point, bool& handled, bool& result) override;
  void DblClick(TTaskPanel* panel) override;
  void Cancel() override;
  void MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y) override;
  // The sweep follows every move, drawn or not.
  void CursorMoved(TTaskCursor* cursor, const TVector3& point) override;
  void UndoStepClosed() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;

  // The step machine's click at the cursor's point.
  virtual void TakePoint();
  // The arc's nodes and lines from its points, one undo step.
  void MakeArc(const TVector3A& points);
  // The cursor's point, valid or not.
  bool ArcCursorPoint(TVector3& p) const;
  // A typed point with nothing under the cursor: where its pixel's line of
  // sight meets the arc's plane in a general view; false elsewhere.
  bool TypedPointOnArcPlane(const TVector3& typed, TVector3& onPlane) const;

 protected:
  TKorivTask(int32_t level, bool threePoint);
  void OpenResolutionWindow();
};

class TKoriv3PTask : public TKorivTask {
 public:
  static constexpr int32_t kTextFirst = 1067, kTextSecond = 1068, kTextThird = 1069, kTextEnd3P = 1070;
  explicit TKoriv3PTask(int32_t level = kLevelTool);
  void TakePoint() override;
  void GetStatusText(std::string& text) override;
};
