// What the coordinate window knows and does, without the window: the point
// it shows in Cartesian, cylindrical and spherical coordinates (absolute or
// relative to a movable origin), the typed fields turned into points, and
// the lock that makes one field's value the program's cursor constraint.
// The window (frKoord) shows the texts and hands over keys and typing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "ui/tasks/KenyszerObj.h"

class TMertekObj;
class TObject;
struct TCoordWindowState;

// What the window shows of the object; each is called after the change.
class TKoordDisplay {
 public:
  virtual ~TKoordDisplay() = default;
  // The field texts changed.
  virtual void ShowFields() {}
  // The coordinate kind, the units, the relative marks or the available fields changed.
  virtual void Arrange() {}
  // A field got or lost its lock border.
  virtual void ShowLock(int32_t /*field*/, bool /*locked*/) {}
  // The read-only state of a group changed.
  virtual void ShowEditable() {}
  // The origin mark of the views: erased (false) before and drawn (true) after a change.
  virtual void OriginMark(bool /*draw*/) {}
  // The keyboard focus back to the active view.
  virtual void FocusActiveView() {}
  // The window shown with the keyboard focus in a field.
  virtual void FocusField(int32_t /*field*/) {}
};

// The 34-byte state stored with the model, read with its values made sound.
struct TKoordWindowPlace {
  TVector3 Origin;
  int32_t Left = 0, Top = 0;
  bool Visible = true;
  uint8_t CoordKind = 0;
};
// Unreadable values become defaults: an origin that is not a number the
// zero point, a coordinate kind above 1 cylindrical, any visible byte shown.
TKoordWindowPlace ReadKoordWindowState(const TCoordWindowState& state);
void WriteKoordWindowState(const TKoordWindowPlace& place, TCoordWindowState& state);

class TKoordObj {
 public:
  // Field numbers.
  enum TField : int32_t { fX = 1, fY, fZ, fL, fHengR, fAlfa, fh, fGombR, fBeta, kFieldCount = 9 };
  // The error title with these: a typed value that gives no point; a lock while the tool allows no constraint.
  static constexpr int32_t kNoPointText = 466, kNoLockText = 465;
  // The holder the coordinate window gives its locks.
  static constexpr uint8_t kLockHolder = 1;

  // Creates the constraint (not allowed) and makes it the program's one.
  TKoordObj();
  ~TKoordObj();
  TKoordObj(const TKoordObj&) = delete;
  TKoordObj& operator=(const TKoordObj&) = delete;

  // --- fields ---
  TMertekObj* LengthUnit = nullptr;  // not owned; internal units without one
  TMertekObj* AngleUnit = nullptr;   // internal unit degrees
  uint8_t CoordKind = 0;             // 0 cylindrical, 1 spherical
  TVector3 Origin, CurrentPoint, RelVector;
  double RelLength = 0, RelAlpha = 0, AbsLength = 0, AbsAlpha = 0, AbsRadius = 0, RelRadius = 0, AbsHeight = 0,
         RelHeight = 0, AbsSphereRadius = 0, RelSphereRadius = 0, AbsBeta = 0, RelBeta = 0;
  bool PolarAbsolute = false;
  bool XYZAbsolute = false;
  uint8_t ViewKind = 0;
  int32_t HorzCoord = 1, VertCoord = 3, DepthCoord = 2;
  TKenyszerObj Constraint;
  uint16_t Locks = 0;
  bool AutoUpdate = true;
  bool SavedXYZAbsolute = false, SavedPolarAbsolute = false;
  int32_t AttachCount = 1;
  int32_t ForceRelativeCount = 0;
  std::array<bool, kFieldCount> FieldAvailable;
  // Fields 1-4 and 5-9 may be typed in.
  bool XYZEditable = true, PolarEditable = true;
  // The sender of the task events (the window).
  TObject* Sender = nullptr;
  TKoordDisplay* Display = nullptr;  // not owned
  // Where the secondary cursor's mark is read; unset: the current task's.
  std::function<bool(TVector3& mark)> MarkSource;

  // --- field texts: what the window's edits hold ---
  const std::string& FieldText(int32_t field) const { return texts_[size_t(field - 1)]; }
  void SetFieldText(int32_t field, const std::string& text);
  static bool ValidField(int32_t field) { return field >= 1 && field <= kFieldCount; }

  // --- operations ---
  // The zero point while both groups are absolute.
  TVector3 GetOrigin() const;
  void SetOrigin(const TVector3& p);
  // SetOrigin unless a distance from the origin is locked (L, r or R).
  void ProposeOrigin(const TVector3& p);
  void SetCurrentPoint(const TVector3& p);
  void SetRelativePoint(const TVector3& v);
  void SetCoordinate(int32_t axis, double value);
  void SetXYZAbsolute(bool flag);
  void SetPolarAbsolute(bool flag);
  void ForceRelative();
  void RestoreRelative();
  void SetCoordKind(uint8_t kind);
  void SetLengthUnit(TMertekObj* unit);
  void SetAngleUnit(TMertekObj* unit);
  void SetViewPlane(uint8_t viewKind);
  void SetXYZEditable(bool flag);
  void SetPolarEditable(bool flag);
  void RefreshEditability();
  bool IsEditable() const { return XYZEditable; }
  void SetLock(int32_t field, bool on);
  bool IsLocked(int32_t field) const { return ValidField(field) && (Locks & (1u << field)); }
  int32_t LockedField() const;
  void Attach();
  void Detach();
  void GetState(TCoordWindowState& state, int32_t left, int32_t top, bool visible) const;
  // Applies the kind and the origin; the window takes place and visibility.
  TKoordWindowPlace SetState(const TCoordWindowState& state);
  void Redisplay();

  // --- typing ---
  // Enter in field n: the point is taken, or the error title with text 466 goes to the
  // current task and nothing changes. True when a point was taken.
  bool EnterField(int32_t field);
  // Leaving field n: the depth coordinate follows the fields, the lock is renewed.
  void ExitField(int32_t field);
  // The field a letter stands for (X Y Z L A R H B, either case), 0 for
  // none or an unavailable field: R is R or r by the kind, H only
  // cylindrical, B only spherical.
  int32_t FieldOfLetter(char32_t letter) const;
  // Alt with a letter: toggles that field's lock; Alt+Space releases the lock.
  void ToggleLockByLetter(char32_t letter);

  // The point a typed field gives; nothing when it fixes none.
  std::optional<TVector3> ApplyTypedField(int32_t field);
  std::optional<TVector3> ApplyField(int32_t field) const;
  std::optional<TVector3> ApplyFieldOnConstraintLine(int32_t field) const;
  // The typed field resolved along the line through a and b.
  std::optional<TVector3> ApplyFieldOnLine(int32_t field, const TVector3& a, const TVector3& b) const;
  std::optional<TVector3> ApplyFieldWithLock(int32_t field, int32_t locked) const;

  // --- reading fields (internal units, angles in radians) ---
  std::optional<double> ReadLengthField(int32_t field) const;
  std::optional<double> ReadAngleField(int32_t field) const;
  std::optional<TVector3> ReadXYZ() const;
  std::optional<TVector3> ReadCylindrical() const;  // r, α, h
  std::optional<TVector3> ReadSpherical() const;    // R, α, β

  // The secondary cursor's mark of the current task, when shown.
  bool MarkPoint(TVector3& p) const;

 private:
  void ConstraintChanged();
  void ConstraintReleased();
  void BuildLockConstraint(int32_t field);
  std::string FormatLength(double x) const;
  std::string FormatAngle(double degrees) const;
  // The point of (r, α, h) or (R, α, β) about the centre.
  TVector3 CylindricalPoint(const TVector3& c, const TVector3& cyl) const;
  TVector3 SphericalPoint(const TVector3& c, const TVector3& sph) const;
  // The axis indices (0-based) conversions use: the view's, or X, Y, Z in perspective.
  void Axes(int32_t& h, int32_t& v, int32_t& d) const;
  // Of the two points where a line meets a surface (parameters t1 <= t2),
  // the one nearer the mark when shown, else the second.
  TVector3 Nearer(const TVector3& a, const TVector3& b) const;

  std::array<std::string, kFieldCount> texts_;
  bool releasing_ = false;
};

// The program's coordinate window; nullptr while there is none.
extern TKoordObj* CoordWindow;
