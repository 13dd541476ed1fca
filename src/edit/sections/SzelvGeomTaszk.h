// Moving, rotating and mirroring the selected parts of the edited section,
// in place or as N copies, with or without the selected stress points, and
// dragging them with the mouse. While the defining points are picked the
// transformed copies follow the cursor and are checked against the rest of
// the section and against each other; they are placed as one undo step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "edit/sections/SzelvPolygonTaszk.h"
#include "edit/sections/tskSzelv.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/VectorGeom.h"
#include "sections/SzelvenyList.h"

enum : int32_t {
  kTextSzelvMoveStep = 75,
  kTextSzelvRotateStep = 76,
  kTextSzelvMirrorStep = 77,
  kTextSzelvCopiesLeaveHole = 4663,
  kTextSzelvMoveEnd = 1118,
  kTextSzelvMoveStart = 1119,
  kTextSzelvRotateCentre = 1121,
  kTextSzelvRotateReference = 1122,
  kTextSzelvRotateTarget = 1123,
  kTextSzelvMirrorFirst = 4374,
  kTextSzelvMirrorSecond = 4375
};

enum : uint8_t { kSzelvGeomMove = 0, kSzelvGeomRotate = 1, kSzelvGeomMirror = 2 };

// Below this angle (radians) from a full turn the copies are not rotated.
inline constexpr double kSzelvLeastRotation = 0.0175;

// The selection of section 1 of a list, its N transformed copies, and the
// check of the copies against the rest of the section (the fixed part).
class TSzelvGeomCopies {
 public:
  // Reads the selected elements (and, with stressPoints, the selected stress
  // points) of section 1 of source; the fixed part is section 1 without the
  // selection unless in copy mode. tolerance: of the outline polygons.
  TSzelvGeomCopies(TSzelvenyList& source, uint8_t kind, int32_t n, bool stressPoints, bool copyMode,
                   double tolerance);
  TSzelvGeomCopies(const TSzelvGeomCopies&) = delete;
  TSzelvGeomCopies& operator=(const TSzelvGeomCopies&) = delete;

  uint8_t Kind;
  int32_t N;
  bool StressPoints;
  bool CopyMode;
  double Tolerance;

  TSzelvenyList Selection;
  std::vector<std::unique_ptr<TSzelvenyList>> Copies;
  // The rotation angle of the last computation (radians, [0, 2pi)) and
  // whether the copies were turned.
  double Angle = 0;
  bool Turned = false;
  // The copies show nothing (a mirror axis of no length).
  bool Empty = false;

  // Copy k (1-based) for the defining points P0, P1 (and P2 for a rotation).
  void Compute(const std::vector<TVector3>& points);

  // The check of each copy: wrong when it crosses the fixed part or another
  // copy, or a hole of it lies outside either; its orphaned holes lie in no
  // solid part of the fixed part, of any copy or of itself. The lists hold
  // the copy's outline item numbers (its contours, the same in every copy).
  struct TCopyCheck {
    bool Wrong = false;
    std::vector<int32_t> CrossingParts, Orphans;
  };
  std::vector<TCopyCheck> Checks;
  // Placing would leave a hole outside every solid part: any copy with
  // orphaned holes blocks, not only the last wrong one.
  bool Blocked = false;
  // The automatic overlap check; without it every copy counts as sound.
  bool AutoCheck = true;
  void Check();

  // The selection's stress points transformed once (slots 2 on), in order.
  std::vector<TStressPoint> MovedStressPoints(const std::vector<TVector3>& points) const;

  const TAzonPoliListObj& CopyOutlines(int32_t k) const { return *outlines_[size_t(k - 1)]; }

 private:
  TSzelvenyList fixed_;
  TAzonPoliListObj fixedOutlines_;
  TVector3 fixedMin_, fixedMax_;
  std::vector<std::unique_ptr<TAzonPoliListObj>> outlines_;
  std::vector<TVector3> mins_, maxs_;
  // Holes of the selection that lie in no solid part of the selection (items).
  std::vector<int32_t> restHoles_;
  void Transform(TSzelvenyList& list, int32_t times, const std::vector<TVector3>& points) const;
};

class TSzelvenyGeomTaszk;

class TSzelvenyGeomCursor : public TViewCursor {
 public:
  TSzelvenyGeomCursor(TSzelvenyGeomTaszk* task, TCursorViewInfo* info);
  void Draw() override;
  void GetBoundsRect(TRect& r) override;

 private:
  TSzelvenyGeomTaszk* tool_;
  // The sweep of the rotation arc and the angle it was last drawn at.
  int32_t sweep_ = 1;
  double previousAngle_ = 0;
};

class TSzelvenyGeomTaszk : public TSzelvenyTaszk {
 public:
  TSzelvenyGeomTaszk(int32_t level, int32_t n, bool stressPoints, bool copyMode, uint8_t kind);
  ~TSzelvenyGeomTaszk() override;

  uint8_t Kind;
  std::unique_ptr<TSzelvGeomCopies> Copies;
  // The defining points picked so far.
  std::vector<TVector3> Points;
  bool NextPoint = true;
  // The radius of the rotation arc once P1 is picked.
  double Radius = 0;

  void Start() override;
  void Cancel() override;
  void GetStatusText(std::string& text) override;
  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;

  int32_t PointsNeeded() const { return Kind == kSzelvGeomRotate ? 3 : 2; }
  // The picked points followed by the coordinate window's point; the copies
  // computed and checked for them.
  std::vector<TVector3> UpdateCopies();
  TSzelvenyGeomCursor* CopiesCursor() const;

 protected:
  TSzelvCoordSave saved_;
  bool originChanged_ = false;
  // The copies placed into section 1 as one undo step.
  void Place();
};

// The drag of the section editor (the model views' drag is another class).
namespace szelv {

class TDragTaszk : public TSzelvenyGeomTaszk {
 public:
  // pressed: the point of the identified object the drag began on.
  TDragTaszk(int32_t level, const TVector3& pressed);
  void Start() override {}
  void Execute() override;
};

}  // namespace szelv

// The factories of the window's actions acEltol, acForgat and acTukroz (the
// modal selection when nothing is selected, then the move / copy dialog) and
// of the idle task's drag. nullptr when no tool started.
TTaskObj* StartSzelvGeomTool(uint8_t kind);
TTaskObj* StartSzelvDrag(const TVector3& pressed);
