// The section editor's shape placing tools: a parametric shape (ring, solid
// circle, solid rectangle, straight wall, solid I-shape, thin-walled I-shape,
// closed thin-walled shape) or a library section is built once in a private
// list, follows the cursor as a preview that turns the error colour where it
// would overlap the section, and a click (Enter, Space or a typed point)
// inserts it into section 1 as one new part with one undo step; the tool then
// ends. In hole mode a hole must land wholly inside a solid part.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "edit/sections/tskSzelv.h"
#include "foundation/geometry/AzonPoliList.h"
#include "graphics/devices/DevStd.h"
#include "sections/SzelvenyList.h"
#include "ui/tasks/tskKorv.h"

class TCanvas;
class TSzelvSzerkState;
struct TSzerkShapeMemory;

// Shape kinds of the placing tools.
enum : int32_t {
  kPlaceRing = 0,
  kPlaceSolidI = 1,
  kPlaceCircle = 2,
  kPlaceRectangle = 3,
  kPlaceStrip = 4,
  kPlaceLibrary = 5,
  kPlaceThinI = 6,
  kPlaceBox = 7
};

// Texts of the placing tools.
enum : int32_t {
  kTextSzelvPlaceStep = 74,
  kTextSzelvPlaceStatus = 4649,
  kTextSzelvHoleNotInside = 4662,
  kTextSzelvHoleErrorTitle = 1427,
  // The error box's message when a placed hole lies in no solid part.
  kTextSzelvNoHoleHereMessage = 12729
};

// The placement a shape gives: the rotated shape goes to cursor − Offset.
struct TSzelvPlacement {
  double Angle = 0;          // degrees
  double RefY = 0, RefZ = 0;  // the reference point in shape coordinates, not rotated
  double OffsetY = 0, OffsetZ = 0;  // the reference point rotated by the angle
  // The rotated shape's extents about the reference point.
  double MinY = 0, MinZ = 0, MaxY = 0, MaxZ = 0;
};

class TSzelvElhelyezTaszk;

// The secondary cursor of a placing tool: the preview of the shape at the
// cursor, drawn buffered, and the automatic overlap check of each position.
class TSzelvElhelyezCursor : public TViewCursor {
 public:
  TSzelvElhelyezCursor(TSzelvElhelyezTaszk* task, TCursorViewInfo* viewInfo);

  bool Prepared = false;
  // The shape rotated by the angle (stress points too) and its outlines.
  std::unique_ptr<TSzelvenyList> Preview;
  std::unique_ptr<TAzonPoliListObj> PreviewOutlines;
  double OffsetY = 0, OffsetZ = 0;
  TVector3 PreviewMin{}, PreviewMax{}, SectionMin{}, SectionMax{};
  // Containment is asked (a hole is placed); a wrong hole blocks the click.
  bool HoleCheck = false;
  bool Blocked = false;
  // The last position checked was wrong: the preview shows the error colour.
  bool Wrong = false;
  // The editor's error colour (a pure red unless the window gives its own).
  TColor ErrorColor = clRed;

  // Builds the preview list, its outlines and the two boxes.
  void Prepare();
  // Frees the preview; the next draw prepares it anew (a new scale).
  void Unprepare();
  // The automatic overlap check at the cursor's point (off: nothing is
  // wrong); sets Wrong and Blocked. The result of the outline test, or -1
  // when the check is off.
  int32_t CheckPlacement();

  void Draw() override;
  void GetBoundsRect(TRect& r) override;
  // The shape at the cursor's point on a canvas of the size, in the
  // viewport's projection, in the error colour when the position is wrong.
  void DrawPreview(TCanvas& c, int32_t width, int32_t height, const TViewportRec& vp);

 private:
  TSzelvElhelyezTaszk* owner_;
};

class TSzelvElhelyezTaszk : public TSzelvenyTaszk {
 public:
  TSzelvElhelyezTaszk(int32_t level, int32_t index, int32_t kind);
  ~TSzelvElhelyezTaszk() override;

  const int32_t Kind;
  const int32_t Index;
  // The shape as built, not rotated, in section 1.
  TSzelvenyList Shapes;
  TSzelvPlacement Place;

  TSzelvElhelyezCursor* PlaceCursor() const;
  // Where the shape's reference point goes: the secondary cursor's point.
  TVector3 PlacePoint() const;

  void Activate() override;
  void GetStatusText(std::string& text) override;
  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  // A new scale or view: the preview is built again before the next draw.
  void ProjectionChanged(TProjector* projector, uint32_t flags) override;

 protected:
  // After the shape is in Shapes: the angle, the reference point, the
  // offset, the extents and the cursor's hole check.
  void Finish(double angle, double refY, double refZ, bool holeCheck);
  // The window's action of the tool.
  void UseAction(const char* name);
  // The shape into section 1 with its reference point at `at`, as one part
  // (a section is begun when there is none); runs inside the undo step.
  virtual void InsertShape(TSzelvSzerkState& st, const TVector3& at);
  // Hole switch on in a solid section.
  static bool HoleModeOn();
};

// Ring of outer diameter D and wall t; index 0 the centre, 1 to 4 on the circle.
class TSzelvVekonyGyuruTaszk : public TSzelvElhelyezTaszk {
 public:
  TSzelvVekonyGyuruTaszk(int32_t level, int32_t index, double angle, double d, double t);
};
// Solid I-shape; index -1 the centroid, 0 to 16 the points of the shape.
class TSzelvTomorIkmtTaszk : public TSzelvElhelyezTaszk {
 public:
  TSzelvTomorIkmtTaszk(int32_t level, int32_t index, double angle, double a1, double a2, double a3, double b1,
                       double b2, double b3);
};
// Solid circle (a hole in hole mode).
class TSzelvTomorKorTaszk : public TSzelvElhelyezTaszk {
 public:
  TSzelvTomorKorTaszk(int32_t level, int32_t index, double angle, double d);
};
// Solid rectangle b x h (kind 3, a hole in hole mode) or a straight wall of
// length b and thickness h (kind 4); index 0 the centre, 1 to 8 around.
class TSzelvTeglaTaszk : public TSzelvElhelyezTaszk {
 public:
  TSzelvTeglaTaszk(int32_t level, int32_t kind, int32_t index, double angle, double b, double h);
};
// A library section placed by the point the library dialog gives.
class TSzelvBetoltTaszk : public TSzelvElhelyezTaszk {
 public:
  TSzelvBetoltTaszk(int32_t level, TSzelvenyList& source, int32_t section, double y, double z, double angle);
};
// Thin-walled I-shape; index: the point slot (1 to 9) the builder filled.
class TSzelvVekonyIkmtTaszk : public TSzelvElhelyezTaszk {
 public:
  TSzelvVekonyIkmtTaszk(int32_t level, int32_t index, double angle, double h, double w, double tw, double tf);
};
// Closed thin-walled shape (forming 3 welded, 2 cold-formed); index as the I.
class TSzelvVekonyZartkmtTaszk : public TSzelvElhelyezTaszk {
 public:
  TSzelvVekonyZartkmtTaszk(int32_t level, int32_t index, double angle, double h, double w, double tw, double tf,
                           uint8_t forming);
};

// The tool of a parametric kind from the values the shape dialog left in the
// editor's memory (after its OK); nullptr for the library kind.
std::unique_ptr<TSzelvElhelyezTaszk> MakeSzelvPlacingTool(int32_t kind, const TSzerkShapeMemory& memory,
                                                          int32_t level = kSzelvToolLevel);
// The window's shape actions after the dialog's OK: ends the tools of the
// tool level and above and starts the placing tool. False when it did not start.
bool StartSzelvPlacingTool(int32_t kind);
// The library action after the library dialog's OK: its picked list, the
// section, the point and the angle (degrees).
bool StartSzelvLibraryPlacingTool(TSzelvenyList& picked, int32_t section, double y, double z, double angle);
