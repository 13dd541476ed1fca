// The rotate tool: the selection turns about an axis perpendicular to the
// active view (through a centre, from a reference direction to a target
// direction), or copies of it are made by increment, by division of the
// sweep, at a given angle, one per click, each optionally shifted along the
// axis (a helical stair). Its cursor shows the arc of the sweep and the
// copies live.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "edit/geometry/EltolTaszk.h"
#include "edit/geometry/GrafTrafCursor.h"
#include "edit/geometry/GrafTrafTaszk.h"

enum TForgatMode : uint8_t { fmIncrement = 0, fmDivision = 1, fmAngle = 2, fmMultiple = 3, fmMove = 4 };

// What the rotate, mirror and scale dialogs chose: the common choice, the
// step angle alpha of the given-angle mode (radians), the height h per copy
// along the axis (rotate), and the background option where it was offered.
struct TTrafChoice : TTransformChoice {
  double Alpha = 0;
  double H = 0;
  bool Background = false;
};

// A sweep closer than this (radians) to the reference direction is a full turn.
constexpr double kFullTurnTolerance = 0.0175;

// The sweep of the mouse about the centre: the raw angle in (-pi, pi] and the
// sense it was swept in (set: the negative sense), which keeps a sweep past
// half a turn on its side.
struct TRotationSweep {
  double Previous = 0;
  double Raw = 0;
  bool Negative = false;
  // Takes the next raw angle.
  void Update(double raw);
  // The angle the sweep stands for.
  double Effective() const;
};
double EffectiveRotation(double raw, bool negative);

// The in-plane axes (0 x, 1 y, 2 z) of a rotation or mirror about axis.
void InPlaneAxes(int32_t axis, int32_t& a1, int32_t& a2);
// The axis perpendicular to a view of kind viewKind.
int32_t DepthAxisOfView(uint8_t viewKind);
// p turned by phi about the axis through c and shifted by s along it.
TVector3 RotatePoint(const TVector3& p, const TVector3& c, int32_t axis, double phi, double s);
// The signed angle turning c->q onto c->m in the plane of axis.
double SweepAngle(const TVector3& c, const TVector3& q, const TVector3& m, int32_t axis);
// Copies of mode 2: whole steps alpha in the sweep and the step with the
// sweep's sign (0 copies for alpha not above 0); capped when held to the limit.
struct TAngleSteps {
  int32_t Count = 0;
  double Step = 0;
  bool Capped = false;
};
TAngleSteps AngleSteps(double sweep, double alpha);

class TfrmForgSzog;

class TForgatTaszk : public TGrafTrafTaszk {
 public:
  static constexpr int32_t kTextUndo = 12, kTextPrompt = 1120, kTextCentre = 1121, kTextReference = 1122,
                           kTextTarget = 1123;

  explicit TForgatTaszk(int32_t level = kLevelTool);
  ~TForgatTaszk() override;

  uint8_t Mode = fmIncrement;
  int32_t N = 1;
  double Alpha = 0;  // the given step angle (mode 2)
  double H = 0;      // the shift per copy along the axis
  double StepAngle = 0, StepShift = 0, CurrentAngle = 0, CurrentShift = 0;
  TVector3 Centre{}, Reference{}, CurrentPoint{};
  uint8_t ViewKind = 1;
  int32_t Axis = 2, A1 = 0, A2 = 1;
  double ReferenceRadius = 0;
  bool AngleTyped = false;
  TRotationSweep Sweep;
  // The floating angle window, shown while the target is asked.
  TfrmForgSzog* AngleWindow = nullptr;
  // The coordinate window's radius field the tool locked while the target
  // is asked (the cursor then keeps to the circle); 0 when none.
  int32_t LockedRadiusField = 0;

  void Start() override;
  void Execute() override;
  void Cancel() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void KeyPress(TTaskPanel* panel, char32_t& ch, TShiftState shift) override;
  void GetStatusText(std::string& text) override;
  void Apply() override;
  void MoveSelection() override;
  void TransformPoint(const TVector3& p, TVector3& result) override;
  void TransformPointN(const TVector3& p, int32_t n, TVector3& result) override;
  void TakeChoice(const TTrafChoice& choice);
  // The sweep to the mouse at point, the step angle and the copy count.
  void UpdateAngle(const TVector3& point);
  // An angle typed in the angle window (radians), as its Enter gives it.
  void TypeAngle(double radians);
  // Locks the coordinate window's radius field (R of the spherical set, else
  // r) at the reference radius; given back on every way out of the target.
  void LockRadiusField();
  void UnlockRadiusField();
};

class TForgatCursor : public TGrafTrafCursor {
 public:
  using TGrafTrafCursor::TGrafTrafCursor;
  static constexpr double kArcStep = 0.07;
  void GetBoundsRect(TRect& r) override;
  void DrawCopies(TCanvas& c) override;
  void DrawMarks(TCanvas& c, bool hasPoint) override;
};

// The copies of a mapping tool drawn through the tool's own TransformPointN:
// copy n's lines and single nodes, and each joined node's path through them.
void DrawMappedCopy(TGrafTrafCursor& cursor, TCanvas& c, int32_t n);
void DrawMappedConnections(TGrafTrafCursor& cursor, TCanvas& c, int32_t copies);

// The rotate dialog shown modally; false for Cancel. The real dialog unless replaced.
using TRotateDialogProc = std::function<bool(TTrafChoice& choice, int32_t gatherResult, bool background)>;
extern TRotateDialogProc RotateDialogProc;
