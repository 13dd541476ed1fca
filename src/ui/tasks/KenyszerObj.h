// The cursor constraint: one guide (a fixed coordinate, a line, a circle, a
// sphere, a plane or a slope) that the cursor point of the model views is
// held on while a tool draws or picks. The coordinate window owns the
// program's one object; some tools keep a private one.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/geometry/VectorGeom.h"

// Whether the numeric keypad gives digits inside the program (bit 0, as
// the toggle bit of a key-state byte). The Shift constraint turns it off
// while it lasts, so that the keypad moves the cursor instead; the
// desktop's own Num Lock is never touched, since on X11 it is shared by
// every program and would stay changed after a crash.
extern uint8_t KeypadNumLock;

// Rounding a cursor point to the task cursor's steps, as the view's task
// cursor does it; without it nothing is rounded.
class TStepRounding {
 public:
  virtual ~TStepRounding() = default;
  // Each coordinate to the cursor step about origin.
  virtual void RoundToStep(TVector3& p, const TVector3& origin) = 0;
  // p lies on the line a-b: its coordinate along the line to the step, when
  // the line runs along a coordinate axis.
  virtual void RoundAlongLine(TVector3& p, const TVector3& a, const TVector3& b, const TVector3& origin) = 0;
};

class TKenyszerObj;
// The program's cursor constraint, owned by the coordinate window; nullptr
// while that window does not exist.
extern TKenyszerObj* ProgramConstraint;

class TKenyszerObj {
 public:
  using TNotify = std::function<void(TKenyszerObj* sender)>;

  enum TKind : uint8_t {
    kFixX = 0, kFixY = 1, kFixZ = 2, kLine = 3, kCircle = 4, kSphere = 5, kPlane = 6, kSlope = 7
  };
  // Holders: 0 the Shift key; the coordinate window and tools give others.
  static constexpr uint8_t kShiftHolder = 0;
  // The error text of a line seen end-on.
  static constexpr int32_t kEndOnLineText = 448;

  TKenyszerObj();
  // Releases a defined guide.
  ~TKenyszerObj();
  TKenyszerObj(const TKenyszerObj&) = delete;
  TKenyszerObj& operator=(const TKenyszerObj&) = delete;

  // The line through A and B (world points; aView and bView their view
  // points). Without twoPoints the screen direction snaps to angleStep
  // degrees and to baseAngle + 90 i. A line seen end-on is refused with an
  // error box and leaves no guide.
  void SetLine(const TVector3& a, const TVector3& b, bool twoPoints, double baseAngle, double angleStep,
               int32_t vCoord, int32_t hCoord, const TVector3& bView, const TVector3& aView);
  void SetSphere(const TVector3& centre, double radius);
  void SetCircle(const TVector3& centre, uint8_t plane, double radius);
  void SetPlane3P(const TVector3& p1, const TVector3& p2, const TVector3& p3);
  // frame: rows x, y, z of the plane's local frame; z is the normal.
  void SetPlaneFrame(const TVector3& origin, const TMatrix3& frame);
  void SetFixX(uint8_t plane, double value);
  void SetFixY(uint8_t plane, double value);
  void SetFixZ(uint8_t plane, double value);
  void SetSlope(const TVector3& apex, uint8_t plane, double angle);

  void Release();
  void Hold(uint8_t holder);
  void ClearNumLock(bool save);
  void RestoreNumLock();
  void Enable();
  void Disable();
  bool IsActive() const { return Enabled && Defined; }

  // The line guide in the view plane: the world point that a view point
  // gives along the line; other kinds leave it and answer applied false.
  void ConstrainViewPoint(const TVector3& viewPoint, bool& applied, TVector3& worldPoint) const;
  // Moves point onto the guide; with snap the step rounding comes first.
  void Constrain(const TVector3& point, const TVector3& origin, TVector3& result, bool snap) const;
  // Meets the guide with the line through a and b (an identified segment):
  // result is the meeting point nearest point, ok whether there is one.
  // viewKind: 0 X-Z, 1 X-Y, 2 Y-Z, 3 perspective.
  void IntersectLine(const TVector3& point, const TVector3& a, TVector3& result, bool& ok, uint8_t viewKind,
                     bool snap, const TVector3& origin, const TVector3& b) const;
  // The same with an identified arc (centre, start point, axis and sweep):
  // the guide meets the arc's circle.
  void IntersectArc(const TVector3& point, const TVector3& centre, const TVector3& start, const TVector3& axis,
                    double sweep, TVector3& result, bool& ok, uint8_t viewKind) const;
  // The point lies on the guide within the global length tolerance.
  bool Satisfies(const TVector3& point, uint8_t plane) const;

  // The (horizontal, vertical, depth) coordinate numbers, 1..3, of a work plane.
  static void PlaneAxes(uint8_t plane, int32_t& h, int32_t& v, int32_t& depth);
  // The same for a view kind.
  static void ViewAxes(uint8_t viewKind, int32_t& h, int32_t& v, int32_t& depth);

  uint8_t Enabled = 1;
  // Whether the Shift key may start a guide: tools that give Shift a meaning
  // of their own clear it while they run.
  uint8_t ShiftAllowed = 1;
  uint8_t Kind = 0;
  uint8_t Holder = 0;
  uint8_t SavedNumLock = 0;
  uint8_t Plane = 0;
  int32_t HCoord = 1;
  int32_t VCoord = 2;
  TVector3 LineA;
  TVector3 LineB;
  TMatrix3 Frame{};
  TVector3 RefPoint;
  double Radius = 0;
  double SlopeAngle = 0;
  TVector3 PlanePoints[3];
  TVector3 PlaneNormal;
  TVector3 LineAView;
  TVector3 LineDir2D;
  TVector3 LineDir3D;
  uint8_t Defined = 0;
  TNotify OnRelease;
  TNotify OnSet;
  // The model tolerance of the view the guide works in (a length): how near
  // an identified segment must come to the line guide to meet it.
  double ModelTolerance = GeomCoarseTolerance;
  // Lent by the task cursor; not owned.
  TStepRounding* StepRounding = nullptr;

 private:
  // Release when defined, then the kind.
  void Begin(uint8_t kind);
  void Finish();
  // SavedNumLock holds a state saved by ClearNumLock since the last release.
  bool numLockSaved_ = false;
};
