// The selection shape tasks (level 12): a click on empty space in the idle
// task starts one at the press point; it collects the shape's points with a
// rubber band and, once the shape is complete, lets the idle task apply the
// palette's mode to what lies wholly inside. Esc, a double click (all but
// the polygon), the release of the modifier that holds the idle task's
// temporary mode, or a finish or cancel notice end it without selecting.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "platform/types/GraphicsTypes.h"
#include "ui/tasks/SelectionShapes.h"
#include "ui/tasks/tskKorv.h"

class TDefaultTaszk;
class TKenyszerObj;
class TViewPanel;

// A world point in the plane a model view shows, as the selection shapes test
// it: the view's horizontal and vertical axes of an axis view, the projected
// point of a perspective view; depth 0.
TVector3 ShapePlanePoint(const TViewPanel* view, const TVector3& world);

class TParcTeglaTaszk : public TKorvTaszk {
 public:
  static constexpr int32_t kShapeLevel = 12;
  // Status texts.
  static constexpr int32_t kTextBox = 2725, kTextSkew1 = 1058, kTextSkew2 = 1059, kTextSector1 = 2722,
                           kTextSector2 = 2723, kTextRing3 = 2724, kTextPolygon = 2727;

  TParcTeglaTaszk(int32_t level, TDefaultTaszk* owner, const TVector3& start);
  ~TParcTeglaTaszk() override;

  TDefaultTaszk* Owner;
  // The placed points (world), point 1 the start.
  std::vector<TVector3> Points;
  bool CancelOnDblClick = true;
  // The completed shape, in the view plane; nullptr until then.
  std::unique_ptr<TSelectionShape> Shape;
  // Maps a world point into the plane the shape is drawn in, for hosts
  // that are no model view (the section editor); empty: the active view's.
  std::function<TVector3(const TVector3& world)> PlanePoint;

  virtual bool IsPointInside(const TVector3& p) const { return Shape && Shape->IsPointInside(p); }
  virtual bool IsSegmentInside(const TVector3& a, const TVector3& b) const {
    return Shape && Shape->IsSegmentInside(a, b);
  }
  // The rubber band in pixels (screen y down) for a cursor at pixel (x, y):
  // polylines, and whether it warns.
  virtual void RubberBand(int32_t x, int32_t y, std::vector<std::vector<TPoint>>& lines, bool& warn);

  // Lets the owner select with the completed shape, then ends the task.
  void ApplySelection();
  // The rubber band's current point (the snapped secondary cursor's).
  TVector3 CurrentPoint() const;
  // A world point in the active view's plane (depth 0).
  TVector3 ToView(const TVector3& world) const;
  // The model tolerance (editing tolerance of the model's settings).
  double Tolerance() const;

  void GetStatusText(std::string& text) override;
  void InitCursor() override;
  void Activate() override;
  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  void Cancel() override;
  void KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) override;
  void KeyUp(TTaskPanel* panel, WORD& key, TShiftState shift) override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void DblClick(TTaskPanel* panel) override;

 protected:
  // Places the point of a click; true when the shape is complete.
  virtual bool PlacePoint(const TVector3& point);
  // Builds Shape from the placed points.
  virtual void Complete();
  bool PixelOf(const TVector3& world, TPoint& p) const;
  // Replaces the box's rubber band by one that draws RubberBand.
  void UseOwnRubberBand();
  // Erased while the shape's RubberBand still answers: each shape's destructor.
  void HideRubberBand();
};

// Three points: an edge and the width through the third. With the edge
// placed, a guide set in the coordinate window becomes the width guide (the
// plane of the edge and its normal, with its x axis across the edge), and a
// typed value is taken along the line from the edge's end to the cursor.
class TParcFTeglaTaszk : public TParcTeglaTaszk {
 public:
  // The holder code of the width guide.
  static constexpr uint8_t kWidthGuideHolder = 4;

  TParcFTeglaTaszk(int32_t level, TDefaultTaszk* owner, const TVector3& start);
  ~TParcFTeglaTaszk() override;
  void GetStatusText(std::string& text) override;
  void RubberBand(int32_t x, int32_t y, std::vector<std::vector<TPoint>>& lines, bool& warn) override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void Cancel() override;
  void QueryCoordInput(int32_t field, TVector3& point, bool& handled, bool& result) override;
  // The guide across the edge at its end: a plane frame whose x axis is
  // normal to the edge; false (nothing set) when the edge has no length.
  bool SetWidthConstraint(TKenyszerObj& guide);

 protected:
  bool PlacePoint(const TVector3& point) override;
  void Complete() override;

 private:
  // Releases the width guide when it is still held.
  void ReleaseWidthGuide();
  // Set while the task sets its own guide, whose notice comes back here.
  bool settingGuide_ = false;
};

// Centre, radius point, end point; the ring adds the other radius point.
class TParcIvTaszk : public TParcTeglaTaszk {
 public:
  TParcIvTaszk(int32_t level, TDefaultTaszk* owner, const TVector3& start);
  ~TParcIvTaszk() override;
  int32_t PointsNeeded = 3;
  // Set by the rubber band while the user sweeps.
  bool Clockwise = false;
  double PreviousSweep = 0;
  void GetStatusText(std::string& text) override;
  void RubberBand(int32_t x, int32_t y, std::vector<std::vector<TPoint>>& lines, bool& warn) override;
  // The sweep from the first radius to the cursor's direction (pixels, y up)
  // decides the direction afresh whenever it changes sign.
  void Sweep(double sweep);

 protected:
  bool PlacePoint(const TVector3& point) override;
  void Complete() override;
};

class TParcGyuruTaszk : public TParcIvTaszk {
 public:
  TParcGyuruTaszk(int32_t level, TDefaultTaszk* owner, const TVector3& start);
};

// Up to 1000 vertices; clicking vertex 1 again or a double click closes it.
class TParcPoligonTaszk : public TParcTeglaTaszk {
 public:
  TParcPoligonTaszk(int32_t level, TDefaultTaszk* owner, const TVector3& start);
  ~TParcPoligonTaszk() override;
  // The vertices in the view plane.
  std::vector<TVector3> Vertices;
  double ModelTolerance = 0;
  void GetStatusText(std::string& text) override;
  void DblClick(TTaskPanel* panel) override;
  void RubberBand(int32_t x, int32_t y, std::vector<std::vector<TPoint>>& lines, bool& warn) override;

 protected:
  bool PlacePoint(const TVector3& point) override;
  void Complete() override;
};

// The shape task of a palette shape code (0 box ... 4 polygon); nullptr
// for an unknown code.
std::unique_ptr<TParcTeglaTaszk> CreateShapeTask(int32_t shape, TDefaultTaszk* owner, const TVector3& start);
