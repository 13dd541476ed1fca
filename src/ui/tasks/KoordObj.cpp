/*
 * Keeps a current point and an origin, shows them as Cartesian, cylindrical and spherical field
 * texts, and turns edited texts back into a point. Redisplay derives the values and texts from the
 * point; ApplyTypedField goes the other way, letting the running task answer first and then
 * solving the typed field alone, on a constraint line or together with a locked field. A lock
 * turns a field's text into a surface held in Constraint, whose callbacks drop the lock when the
 * constraint goes. The texts are thus both output and input, and a locked field's text is left
 * alone by Redisplay.
 */
#include "ui/tasks/KoordObj.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "model/core/ModelRecords.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

// The coordinate object constructed last, or null; the destructor clears it only while it still
// points to the object being destroyed.
TKoordObj* CoordWindow = nullptr;

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// Shorter than this in both components, a vector has angle 0.
constexpr double kAngleTolerance = GeomSmallTolerance;
// Centres closer than this in the view plane count as one.
constexpr double kSameCentre = GeomSmallTolerance;

TVector3 Plus(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Times(const TVector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const TVector3& a) { return std::sqrt(Dot(a, a)); }
// The axis counts from 0, unlike the field numbers and HorzCoord, VertCoord and DepthCoord, which
// count from 1.
TVector3 Unit(int32_t axis) {
  TVector3 d;
  d[axis] = 1;
  return d;
}
bool Finite(const TVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The direction angle of (x, y) in degrees, in [0, 360).
double AngleOf(double x, double y) {
  // Both components must be small: (0, 5) still gives 90, while a point on the centre gives 0
  // instead of an angle made of rounding noise.
  if (std::fabs(x) < kAngleTolerance && std::fabs(y) < kAngleTolerance) return 0;
  double a = std::atan2(y, x) / kDegree;
  if (a < 0) a += 360;
  // A tiny negative angle plus 360 can round to exactly 360, which would fall outside the range.
  return a >= 360 ? 0 : a;
}

// β of a point at length l and height h above the centre: -90 < β <= 90.
double BetaOf(double l, double h) {
  // Rounding may make h a little longer than l.
  const double a = AngleOf(std::sqrt(std::max(0.0, l * l - h * h)), h);
  // The first argument above is not negative, so angles over 90 come from points below the centre.
  // With l = 5 and h = -3 the in-plane part is 4, AngleOf gives 323.13 and the result is -36.87.
  return a > 90 ? a - 360 : a;
}

// The parameters where p + t d meets the quadric a t² + b t + c = 0 (t1 <= t2).
bool SolveQuadratic(double a, double b, double c, double& t1, double& t2) {
  // Rejects a direction with no extent across the surface, such as a line parallel to a cylinder's
  // axis, before the division. The negated comparison also catches NaN.
  if (!(std::fabs(a) > 1e-300)) return false;
  const double disc = b * b - 4 * a * c;
  if (!(disc >= 0)) return false;
  const double s = std::sqrt(disc);
  t1 = (-b - s) / (2 * a);
  t2 = (-b + s) / (2 * a);
  // A negative a turns the order round. The callers rely on t1 <= t2, since some of them take the
  // second cut as the one further along the direction.
  if (t1 > t2) std::swap(t1, t2);
  return std::isfinite(t1) && std::isfinite(t2);
}

}  // namespace

// The saved record is read by byte offset: the origin in bytes 0 to 23, left at 24, top at 28,
// visibility at 32 and the kind at 33. WriteKoordWindowState uses the same offsets, so both must
// change together. Copying bytes avoids any demand on alignment.
TKoordWindowPlace ReadKoordWindowState(const TCoordWindowState& state) {
  unsigned char bytes[sizeof(TCoordWindowState)];
  std::memcpy(bytes, &state, sizeof bytes);
  TKoordWindowPlace place;
  std::memcpy(&place.Origin.x, bytes + 0, 8);
  std::memcpy(&place.Origin.y, bytes + 8, 8);
  std::memcpy(&place.Origin.z, bytes + 16, 8);
  // One component that is infinite or NaN discards the whole origin, so later distances cannot
  // inherit it.
  if (!Finite(place.Origin)) place.Origin = {};
  std::memcpy(&place.Left, bytes + 24, 4);
  std::memcpy(&place.Top, bytes + 28, 4);
  place.Visible = bytes[32] != 0;
  place.CoordKind = bytes[33] == 1 ? 1 : 0;
  return place;
}

void WriteKoordWindowState(const TKoordWindowPlace& place, TCoordWindowState& state) {
  // Starts from zeros so that bytes the fields do not cover are stored with a fixed value.
  unsigned char bytes[sizeof(TCoordWindowState)] = {};
  std::memcpy(bytes + 0, &place.Origin.x, 8);
  std::memcpy(bytes + 8, &place.Origin.y, 8);
  std::memcpy(bytes + 16, &place.Origin.z, 8);
  std::memcpy(bytes + 24, &place.Left, 4);
  std::memcpy(bytes + 28, &place.Top, 4);
  bytes[32] = place.Visible ? 1 : 0;
  bytes[33] = place.CoordKind == 1 ? 1 : 0;
  std::memcpy(&state, bytes, sizeof bytes);
}

// --- life ---

TKoordObj::TKoordObj() {
  FieldAvailable.fill(true);
  // Each tool that permits constraints allows them; the window alone does not.
  Constraint.Enabled = 0;
  // Both callbacks capture this object's address, so they would go on calling this object from a
  // copied or moved constraint.
  Constraint.OnSet = [this](TKenyszerObj*) { ConstraintChanged(); };
  Constraint.OnRelease = [this](TKenyszerObj*) { ConstraintReleased(); };
  // Sets the axis numbers that Redisplay needs to index the vectors, so it has to come before the
  // first display.
  SetViewPlane(0);
  ProgramConstraint = &Constraint;
  CoordWindow = this;
  Redisplay();
}

TKoordObj::~TKoordObj() {
  // Display and callbacks are cut off first: releasing the constraint below would otherwise run
  // ConstraintReleased and call into the window and the task manager during destruction.
  Display = nullptr;
  Constraint.OnSet = nullptr;
  Constraint.OnRelease = nullptr;
  if (Constraint.Defined) Constraint.Release();
  // Another object may have taken over the global since, and then it must keep it.
  if (ProgramConstraint == &Constraint) ProgramConstraint = nullptr;
  if (CoordWindow == this) CoordWindow = nullptr;
}

// Stores the text without applying it; ApplyTypedField, SetLock or ExitField reads it later.
// Fields count from 1, and a number out of range is ignored.
void TKoordObj::SetFieldText(int32_t field, const std::string& text) {
  if (ValidField(field)) texts_[size_t(field - 1)] = text;
}

// --- origin and point ---

TVector3 TKoordObj::GetOrigin() const { return XYZAbsolute && PolarAbsolute ? TVector3{} : Origin; }

void TKoordObj::SetOrigin(const TVector3& p) {
  if (!Finite(p)) return;
  const bool attached = AttachCount > 0;
  // The mark is taken off while Origin still has the old value and is put back with the new one.
  // When nothing is attached neither mark nor fields are touched; Attach brings them up to date.
  if (attached && Display) Display->OriginMark(false);
  Origin = p;
  if (attached && Display) Display->OriginMark(true);
  if (attached) Redisplay();
}

void TKoordObj::ProposeOrigin(const TVector3& p) {
  // These three fields are radii, and their lock surfaces may be centred on the origin. Moving it
  // would leave the surface behind, so the proposal is dropped.
  if (IsLocked(fL) || IsLocked(fHengR) || IsLocked(fGombR)) return;
  SetOrigin(p);
}

void TKoordObj::SetCurrentPoint(const TVector3& p) {
  if (!Finite(p)) return;
  CurrentPoint = p;
  Redisplay();
}

// The offset counts from Origin even when the fields show absolute values.
void TKoordObj::SetRelativePoint(const TVector3& v) { SetCurrentPoint(Plus(Origin, v)); }

// Takes axes 1 to 3 and changes one component in place; other axes and non-finite values are
// ignored.
void TKoordObj::SetCoordinate(int32_t axis, double value) {
  if (axis < 1 || axis > 3 || !std::isfinite(value)) return;
  CurrentPoint[axis - 1] = value;
  Redisplay();
}

void TKoordObj::SetXYZAbsolute(bool flag) {
  if (flag == XYZAbsolute) return;
  const bool attached = AttachCount > 0;
  // GetOrigin depends on both absolute flags, so the mark is removed under the old flag and shown
  // again only after the new one is in force.
  if (attached && Display) Display->OriginMark(false);
  XYZAbsolute = flag;
  if (Display) Display->Arrange();
  Redisplay();
  if (attached && Display) Display->OriginMark(true);
}

void TKoordObj::SetPolarAbsolute(bool flag) {
  if (flag == PolarAbsolute) return;
  const bool attached = AttachCount > 0;
  if (attached && Display) Display->OriginMark(false);
  PolarAbsolute = flag;
  if (Display) Display->Arrange();
  Redisplay();
  if (attached && Display) Display->OriginMark(true);
}

void TKoordObj::ForceRelative() {
  // Calls nest, and only the outermost saves the flags. An inner call that saved them again would
  // record the forced values and lose the user's.
  if (ForceRelativeCount++ > 0) return;
  SavedXYZAbsolute = XYZAbsolute;
  SavedPolarAbsolute = PolarAbsolute;
  SetXYZAbsolute(false);
  SetPolarAbsolute(false);
}

void TKoordObj::RestoreRelative() {
  // Only the call that matches the outermost ForceRelative restores, and a surplus call does
  // nothing. Flags changed in between are overwritten by the saved ones.
  if (ForceRelativeCount <= 0 || --ForceRelativeCount > 0) return;
  SetXYZAbsolute(SavedXYZAbsolute);
  SetPolarAbsolute(SavedPolarAbsolute);
}

void TKoordObj::SetCoordKind(uint8_t kind) {
  kind = kind == 1 ? 1 : 0;
  if (kind == CoordKind) return;
  CoordKind = kind;
  // No Redisplay is needed, because it fills the texts of both polar systems whatever the kind.
  if (Display) Display->Arrange();
}

void TKoordObj::SetLengthUnit(TMertekObj* unit) {
  // The pointer is kept, not owned, so the unit must stay alive until it is replaced. With null,
  // values are shown and read without conversion.
  LengthUnit = unit;
  if (Display) Display->Arrange();
  Redisplay();
}

void TKoordObj::SetAngleUnit(TMertekObj* unit) {
  AngleUnit = unit;
  if (Display) Display->Arrange();
  Redisplay();
}

// Gives 0-based indices for the horizontal, vertical and depth axes. View kind 3 has no plane of
// its own here and uses x, y, z in that order.
void TKoordObj::Axes(int32_t& h, int32_t& v, int32_t& d) const {
  if (ViewKind == 3) {
    h = 0, v = 1, d = 2;
    return;
  }
  h = HorzCoord - 1, v = VertCoord - 1, d = DepthCoord - 1;
}

void TKoordObj::SetViewPlane(uint8_t viewKind) {
  if (viewKind > 3) viewKind = 0;
  const bool changed = viewKind != ViewKind;
  ViewKind = viewKind;
  TKenyszerObj::ViewAxes(viewKind, HorzCoord, VertCoord, DepthCoord);
  // Some lock surfaces are built for a particular plane, so a lock does not survive a change of
  // view.
  if (changed && Locks) SetLock(LockedField(), false);
  if (viewKind != 3) {
    if (TTaskCursor* c = TaskManager && TaskManager->CurrentTask ? TaskManager->CurrentTask->Cursor() : nullptr) {
      TVector3 p = c->Point;
      // The cursor keeps its place in the plane but takes its depth from the current point, so
      // that picking goes on at the depth the fields show.
      p[DepthCoord - 1] = CurrentPoint[DepthCoord - 1];
      c->SetPoint3D(p);
      c->SetMark(p);
    }
    Redisplay();
  }
  RefreshEditability();
}

void TKoordObj::SetXYZEditable(bool flag) {
  if (flag == XYZEditable) return;
  XYZEditable = flag;
  if (Display) Display->ShowEditable();
}

void TKoordObj::SetPolarEditable(bool flag) {
  if (flag == PolarEditable) return;
  PolarEditable = flag;
  if (Display) Display->ShowEditable();
}

// In view kind 3 both groups of fields become read-only; in the others both can be edited.
void TKoordObj::RefreshEditability() {
  SetXYZEditable(ViewKind != 3);
  SetPolarEditable(ViewKind != 3);
}

void TKoordObj::Attach() {
  // Counts its users: the first shows the mark and refreshes the fields, later ones only add to
  // the count.
  if (++AttachCount != 1) return;
  if (Display) Display->OriginMark(true);
  Redisplay();
}

void TKoordObj::Detach() {
  // Each call must match an Attach. A count below zero would keep the next Attach from reaching 1,
  // and the mark would not appear.
  if (--AttachCount == 0 && Display) Display->OriginMark(false);
}

void TKoordObj::GetState(TCoordWindowState& state, int32_t left, int32_t top, bool visible) const {
  TKoordWindowPlace place;
  // When both groups are absolute this is the zero point, so the saved state then does not hold
  // the stored Origin.
  place.Origin = GetOrigin();
  place.Left = left;
  place.Top = top;
  place.Visible = visible;
  place.CoordKind = CoordKind;
  WriteKoordWindowState(place, state);
}

// Applies the kind and the origin here; position and visibility are handed back for the caller to
// apply.
TKoordWindowPlace TKoordObj::SetState(const TCoordWindowState& state) {
  const TKoordWindowPlace place = ReadKoordWindowState(state);
  SetCoordKind(place.CoordKind);
  SetOrigin(place.Origin);
  return place;
}

// --- display ---

std::string TKoordObj::FormatLength(double x) const {
  return LengthUnit ? LengthUnit->FormatValue(x, false) : FormatFloat("0.###", x);
}

std::string TKoordObj::FormatAngle(double degrees) const {
  return AngleUnit ? AngleUnit->FormatValue(degrees, false) : FormatFloat("0.###", degrees);
}

// Computes absolute and relative values together, then chooses which to show. With horizontal,
// vertical and depth as x, y, z, origin (1, 1, 0) and point (4, 5, 12), the relative vector is (3,
// 4, 12): length 13, radius 5, α 53.13, height 12 and β 67.38.
void TKoordObj::Redisplay() {
  int32_t h, v, d;
  Axes(h, v, d);
  const TVector3& o = Origin;
  const TVector3& p = CurrentPoint;
  RelVector = Minus(p, o);
  AbsLength = Length(p);
  RelLength = Length(RelVector);
  AbsRadius = std::hypot(p[h], p[v]);
  RelRadius = std::hypot(p[h] - o[h], p[v] - o[v]);
  AbsAlpha = AngleOf(p[h], p[v]);
  RelAlpha = AngleOf(p[h] - o[h], p[v] - o[v]);
  AbsHeight = p[d];
  RelHeight = p[d] - o[d];
  AbsSphereRadius = AbsLength;
  RelSphereRadius = RelLength;
  AbsBeta = BetaOf(AbsLength, AbsHeight);
  RelBeta = BetaOf(RelLength, RelHeight);

  // A locked field keeps the value its constraint holds: it is read again
  // when the lock is renewed and when a typed value is combined with it.
  const int32_t locked = LockedField();
  auto show = [&](int32_t field, const std::string& text) {
    if (field != locked) texts_[size_t(field - 1)] = text;
  };
  // The length L follows the Cartesian flag like X, Y and Z, while the polar fields below have a
  // flag of their own. α is one field shared by the cylindrical and the spherical system.
  const TVector3& shown = XYZAbsolute ? p : RelVector;
  for (int32_t i = 0; i < 3; ++i) show(i + 1, FormatLength(shown[i]));
  show(fL, FormatLength(XYZAbsolute ? AbsLength : RelLength));
  const bool a = PolarAbsolute;
  show(fHengR, FormatLength(a ? AbsRadius : RelRadius));
  show(fAlfa, FormatAngle(a ? AbsAlpha : RelAlpha));
  show(fh, FormatLength(a ? AbsHeight : RelHeight));
  show(fGombR, FormatLength(a ? AbsSphereRadius : RelSphereRadius));
  show(fBeta, FormatAngle(a ? AbsBeta : RelBeta));
  if (Display) Display->ShowFields();
}

// --- reading fields ---

std::optional<double> TKoordObj::ReadLengthField(int32_t field) const {
  // Nothing is returned for a wrong field number, an unreadable text or a value that is not
  // finite. The second finite test is needed because the unit conversion can overflow.
  if (!ValidField(field)) return std::nullopt;
  double x = 0;
  if (!TryStrToFloat(FieldText(field), x) || !std::isfinite(x)) return std::nullopt;
  if (LengthUnit) x = LengthUnit->DisplayToBase(x);
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

std::optional<double> TKoordObj::ReadAngleField(int32_t field) const {
  if (!ValidField(field)) return std::nullopt;
  double x = 0;
  if (!TryStrToFloat(FieldText(field), x) || !std::isfinite(x)) return std::nullopt;
  if (AngleUnit) x = AngleUnit->DisplayToBase(x);
  // The display works in degrees but the result is in radians, ready for sin and cos: without a
  // unit object, the text 90 gives about 1.571.
  x *= kDegree;
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

std::optional<TVector3> TKoordObj::ReadXYZ() const {
  const auto x = ReadLengthField(fX), y = ReadLengthField(fY), z = ReadLengthField(fZ);
  // One unreadable text spoils the triple, even when another field was typed.
  if (!x || !y || !z) return std::nullopt;
  return TVector3{*x, *y, *z};
}

std::optional<TVector3> TKoordObj::ReadCylindrical() const {
  const auto r = ReadLengthField(fHengR), a = ReadAngleField(fAlfa), h = ReadLengthField(fh);
  if (!r || !a || !h) return std::nullopt;
  // The vector is only a carrier for radius, α in radians and height; ReadSpherical puts β in the
  // third place instead.
  return TVector3{*r, *a, *h};
}

std::optional<TVector3> TKoordObj::ReadSpherical() const {
  const auto r = ReadLengthField(fGombR), a = ReadAngleField(fAlfa), b = ReadAngleField(fBeta);
  if (!r || !a || !b) return std::nullopt;
  return TVector3{*r, *a, *b};
}

// The point is built on the view's axes from the centre c: radius 2, α of 90 degrees and height 3
// add 0 horizontally, 2 vertically and 3 in depth.
TVector3 TKoordObj::CylindricalPoint(const TVector3& c, const TVector3& cyl) const {
  int32_t h, v, d;
  Axes(h, v, d);
  TVector3 p = c;
  p[h] += cyl.x * std::cos(cyl.y);
  p[v] += cyl.x * std::sin(cyl.y);
  p[d] += cyl.z;
  return p;
}

TVector3 TKoordObj::SphericalPoint(const TVector3& c, const TVector3& sph) const {
  // Reduces the spherical values to cylindrical ones: radius 13 with β of 67.38 degrees gives
  // height 12 and in-plane radius 5.
  const double height = sph.x * std::sin(sph.z);
  // The radicand may round below zero at β = ±90.
  const double rho = std::sqrt(std::max(0.0, sph.x * sph.x - height * height));
  return CylindricalPoint(c, {rho, sph.y, height});
}

bool TKoordObj::MarkPoint(TVector3& p) const {
  // An installed source decides alone, even when it reports no mark. Otherwise the auxiliary
  // cursor's mark counts only while it is set and shown.
  if (MarkSource) return MarkSource(p);
  const TTaskCursor* aux = TaskManager && TaskManager->CurrentTask ? TaskManager->CurrentTask->AuxCursor() : nullptr;
  if (!aux || !aux->HasMark || !aux->Shown) return false;
  p = aux->MarkPoint;
  return true;
}

TVector3 TKoordObj::Nearer(const TVector3& a, const TVector3& b) const {
  TVector3 mark;
  // Without a mark, and on a tie, the second point wins; for the cuts below that is the one
  // further along the line's direction.
  if (!MarkPoint(mark)) return b;
  return Length(Minus(a, mark)) < Length(Minus(b, mark)) ? a : b;
}

// --- typed fields ---

namespace {

// The cuts of the line p + t dir (t1 <= t2).
bool SphereCut(const TVector3& p, const TVector3& dir, const TVector3& c, double r, TVector3& x1, TVector3& x2) {
  // Solves |q + t dir| = r. From (0, 3, 0) along x with r = 5 about zero, the constant term is 9 -
  // 25 = -16, so t is -4 and 4 and the cuts are (-4, 3, 0) and (4, 3, 0). A tangent gives the same
  // point twice, a miss gives false.
  const TVector3 q = Minus(p, c);
  double t1, t2;
  if (!(r >= 0) || !SolveQuadratic(Dot(dir, dir), 2 * Dot(dir, q), Dot(q, q) - r * r, t1, t2)) return false;
  x1 = Plus(p, Times(dir, t1));
  x2 = Plus(p, Times(dir, t2));
  return true;
}

// The cylinder of radius r about the depth axis d through c.
bool CylinderCut(const TVector3& p, const TVector3& dir, const TVector3& c, double r, int32_t h, int32_t v,
                 TVector3& x1, TVector3& x2) {
  // Only the in-plane parts enter the equation, but the cuts are taken on the full line, so an
  // inclined line also changes their depth.
  const double qh = p[h] - c[h], qv = p[v] - c[v];
  double t1, t2;
  if (!(r >= 0) ||
      !SolveQuadratic(dir[h] * dir[h] + dir[v] * dir[v], 2 * (dir[h] * qh + dir[v] * qv), qh * qh + qv * qv - r * r,
                      t1, t2))
    return false;
  x1 = Plus(p, Times(dir, t1));
  x2 = Plus(p, Times(dir, t2));
  return true;
}

// The plane through q with normal n.
std::optional<TVector3> PlaneCut(const TVector3& p, const TVector3& dir, const TVector3& q, const TVector3& n) {
  const double den = Dot(n, dir);
  const double scale = Length(n) * Length(dir);
  // The limit scales with both vectors, so the test depends on the angle and not on their lengths.
  // A parallel line or a zero direction gives no point.
  if (!(std::fabs(den) > 1e-12 * scale)) return std::nullopt;
  return Plus(p, Times(dir, Dot(n, Minus(q, p)) / den));
}

}  // namespace

// Solves a field with no constraint in play: the other texts of its group supply the missing
// values, so the result is a full point.
std::optional<TVector3> TKoordObj::ApplyField(int32_t field) const {
  const TVector3 zero{};
  const TVector3& cp = PolarAbsolute ? zero : Origin;
  switch (field) {
    case fX:
    case fY:
    case fZ: {
      const auto xyz = ReadXYZ();
      if (!xyz) return std::nullopt;
      return XYZAbsolute ? *xyz : Plus(*xyz, Origin);
    }
    case fL: {
      const auto xyz = ReadXYZ();
      const auto l = ReadLengthField(fL);
      if (!xyz || !l) return std::nullopt;
      const double len = Length(*xyz);
      // No direction to scale.
      if (!std::isfinite(len) || len <= GeomSmallTolerance) return std::nullopt;
      // L rescales the typed X, Y, Z along their direction: (3, 4, 0) with L = 10 has length 5 and
      // becomes (6, 8, 0).
      const TVector3 p = Times(*xyz, *l / len);
      return XYZAbsolute ? p : Plus(p, Origin);
    }
    default:
      if (!ValidField(field)) return std::nullopt;
      // The kind of polar system decides which triple is read, not the typed field, since α
      // belongs to both.
      if (CoordKind == 1) {
        const auto s = ReadSpherical();
        if (!s) return std::nullopt;
        return SphericalPoint(cp, *s);
      } else {
        const auto c = ReadCylindrical();
        if (!c) return std::nullopt;
        return CylindricalPoint(cp, *c);
      }
  }
}

std::optional<TVector3> TKoordObj::ApplyFieldOnConstraintLine(int32_t field) const {
  // A defined constraint of another kind gives no point, and the entry is then refused.
  if (!Constraint.Defined || Constraint.Kind != TKenyszerObj::kLine) return std::nullopt;
  return ApplyFieldOnLine(field, Constraint.LineA, Constraint.LineB);
}

// The line runs without end through a and b, so results may lie outside the stretch between them.
// A β has no solution here and falls to the default.
std::optional<TVector3> TKoordObj::ApplyFieldOnLine(int32_t field, const TVector3& a, const TVector3& b) const {
  int32_t h, v, d;
  Axes(h, v, d);
  const TVector3 zero{};
  const TVector3 dir = Minus(b, a);
  if (!(Length(dir) > GeomSmallTolerance)) return std::nullopt;
  const TVector3& cc = XYZAbsolute ? zero : Origin;
  const TVector3& cp = PolarAbsolute ? zero : Origin;
  TVector3 x1, x2;
  switch (field) {
    case fX:
    case fY:
    case fZ: {
      const auto xyz = ReadXYZ();
      if (!xyz) return std::nullopt;
      const TVector3 f = Plus(*xyz, cc);
      // Takes the foot of the perpendicular from the typed point. On the line through zero along
      // (1, 1, 0), the point (4, 0, 0) gives t = 4 / 2 and lands on (2, 2, 0).
      return Plus(a, Times(dir, Dot(Minus(f, a), dir) / Dot(dir, dir)));
    }
    case fL:
    case fGombR: {
      const auto r = ReadLengthField(field);
      // L is measured from the Cartesian centre and the sphere radius from the polar one; the two
      // differ when only one group is absolute.
      if (!r || !SphereCut(a, dir, field == fL ? cc : cp, *r, x1, x2)) return std::nullopt;
      return Nearer(x1, x2);
    }
    case fHengR: {
      const auto r = ReadLengthField(field);
      if (!r || !CylinderCut(a, dir, cp, *r, h, v, x1, x2)) return std::nullopt;
      return Nearer(x1, x2);
    }
    case fAlfa: {
      const auto alpha = ReadAngleField(field);
      if (!alpha) return std::nullopt;
      // Normal of the plane that holds the depth axis and the direction α. The plane extends to
      // both sides of the centre, so the cut can also lie opposite to α.
      TVector3 n;
      n[h] = -std::sin(*alpha);
      n[v] = std::cos(*alpha);
      return PlaneCut(a, dir, cp, n);
    }
    case fh: {
      const auto depth = ReadLengthField(field);
      if (!depth) return std::nullopt;
      TVector3 q;
      // The other components of q may stay zero, because the normal has only a depth part.
      q[d] = *depth + cp[d];
      return PlaneCut(a, dir, q, Unit(d));
    }
    default: return std::nullopt;
  }
}

// Finds a point for typed field n that also lies on the surface of locked field m. Where both
// leave a line or curve free, the remaining texts fix it, and where two cuts remain Nearer
// chooses. The locked value is read from its text, which Redisplay has left unchanged.
std::optional<TVector3> TKoordObj::ApplyFieldWithLock(int32_t n, int32_t m) const {
  using R = std::optional<TVector3>;
  int32_t h, v, d;
  Axes(h, v, d);
  const TVector3 zero{};
  // Zero points of the two groups: cc for X, Y, Z and L, cp for the polar fields. They must not be
  // mixed, because the groups can be absolute independently.
  const TVector3 cc = XYZAbsolute ? zero : Origin;
  const TVector3 cp = PolarAbsolute ? zero : Origin;
  auto cartesian = [&]() -> R {
    const auto xyz = ReadXYZ();
    return xyz ? R(Plus(*xyz, cc)) : std::nullopt;
  };
  auto cylindrical = [&]() -> R {
    const auto c = ReadCylindrical();
    return c ? R(CylindricalPoint(cp, *c)) : std::nullopt;
  };
  auto spherical = [&]() -> R {
    const auto s = ReadSpherical();
    return s ? R(SphericalPoint(cp, *s)) : std::nullopt;
  };
  auto polar = [&]() -> R { return CoordKind == 1 ? spherical() : cylindrical(); };
  auto sphereCut = [&](const TVector3& p, const TVector3& dir, const TVector3& c, std::optional<double> r) -> R {
    TVector3 x1, x2;
    if (!r || !SphereCut(p, dir, c, *r, x1, x2)) return std::nullopt;
    return Nearer(x1, x2);
  };
  auto cylinderCut = [&](const TVector3& p, const TVector3& dir, std::optional<double> r) -> R {
    TVector3 x1, x2;
    if (!r || !CylinderCut(p, dir, cp, *r, h, v, x1, x2)) return std::nullopt;
    return Nearer(x1, x2);
  };
  // The other in-plane axis than the axis a; -1 for the depth axis.
  auto otherInPlane = [&](int32_t a) { return a == h ? v : a == v ? h : -1; };
  // The depth the polar h gives.
  auto polarDepth = [&]() -> std::optional<double> {
    const auto depth = ReadLengthField(fh);
    return depth ? std::optional<double>(*depth + cp[d]) : std::nullopt;
  };
  const bool cartesianTyped = n >= fX && n <= fZ;
  // Meaningful only when cartesianTyped holds; for other fields it is no axis.
  const int32_t typedAxis = n - 1;

  switch (m) {
    case fX:
    case fY:
    case fZ: {
      const int32_t k = m - 1;
      const int32_t other = otherInPlane(k);
      const bool inPlane = other >= 0;
      // The Cartesian texts include the locked one, so f already lies on the locked plane and can
      // start the searches below.
      const R f = cartesian();
      if (!f) return std::nullopt;
      TVector3 lockedNormal = Unit(k);
      switch (n) {
        case fX:
        case fY:
        case fZ: return f;
        // Moves along the free in-plane axis and keeps the depth. With X locked at 3, L typed as 5
        // and depth 0, Y becomes 4 or -4. A locked depth axis leaves no single line to search.
        case fL: return inPlane ? sphereCut(*f, Unit(other), cc, ReadLengthField(fL)) : std::nullopt;
        case fHengR: {
          if (!inPlane) {
            R p = cylindrical();
            // With the depth locked, radius and α settle the place in the plane and the locked
            // value replaces the polar height.
            if (p) (*p)[d] = (*f)[d];
            return p;
          }
          // The cylinder radius belongs to the polar group, so the depth comes from h and not from
          // the Cartesian depth text.
          const auto depth = polarDepth();
          if (!depth) return std::nullopt;
          TVector3 q = *f;
          q[d] = *depth;
          return cylinderCut(q, Unit(other), ReadLengthField(fHengR));
        }
        case fAlfa: {
          const R pc = polar();
          if (!pc) return std::nullopt;
          if (inPlane) {
            TVector3 a = cp;
            // Starting at the polar depth keeps the line level in the cylindrical case. It keeps α
            // and lets the radius give way: X locked at 3 with α of 45 degrees gives 3 in the
            // other in-plane axis.
            if (CoordKind == 0) a[d] = (*pc)[d];
            return PlaneCut(a, Minus(*pc, a), *f, lockedNormal);
          }
          if (CoordKind == 0) {
            TVector3 p = *pc;
            p[d] = (*f)[d];
            return p;
          }
          // The line from the centre keeps both α and β and is cut at the locked depth, so the
          // spherical radius is the value that gives way.
          return PlaneCut(cp, Minus(*pc, cp), *f, lockedNormal);
        }
        case fh: {
          const R pc = cylindrical();
          const auto depth = polarDepth();
          if (!pc || !depth) return std::nullopt;
          if (inPlane) {
            TVector3 a = cp, dir = Minus(*pc, cp);
            a[d] = *depth;
            // The line has to stay at the typed height, so it keeps the direction α but has no
            // depth part; its cut with the locked plane sets the radius.
            dir[d] = 0;
            return PlaneCut(a, dir, *f, lockedNormal);
          }
          // Both values state the depth, so they must agree. The tolerance grows with the depth
          // but does not shrink below the one for 1.
          if (std::fabs(*depth - (*f)[d]) > GeomSmallTolerance * std::max(1.0, std::fabs(*depth))) return std::nullopt;
          TVector3 p = *pc;
          p[d] = (*f)[d];
          return p;
        }
        case fGombR: return inPlane ? sphereCut(*f, Unit(other), cp, ReadLengthField(fGombR)) : std::nullopt;
        case fBeta: {
          const R pc = spherical();
          if (!pc) return std::nullopt;
          // The locked depth must lie on the side β points to. Otherwise the cut would be found
          // behind the centre, where the point has the opposite β.
          if (!inPlane && ((*f)[d] - cp[d]) * ((*pc)[d] - cp[d]) <= 0) return std::nullopt;
          return PlaneCut(cp, Minus(*pc, cp), *f, lockedNormal);
        }
        default: return std::nullopt;
      }
    }
    case fL: {
      const auto l = ReadLengthField(fL);
      if (!l) return std::nullopt;
      if (cartesianTyped) {
        const R f = cartesian();
        if (!f) return std::nullopt;
        TVector3 dir;
        // A typed in-plane coordinate stays fixed while the point slides along the other in-plane
        // axis onto the sphere; a typed depth stays fixed while it slides outward in the plane.
        if (typedAxis == h) dir = Unit(v);
        else if (typedAxis == v) dir = Unit(h);
        else {
          // In the view plane away from the zero point.
          dir[h] = (*f)[h];
          dir[v] = (*f)[v];
          if (!(Length(dir) > GeomSmallTolerance)) return std::nullopt;
        }
        return sphereCut(*f, dir, cc, l);
      }
      switch (n) {
        case fL: return ApplyField(fL);
        case fHengR:
        case fGombR: {
          const auto alpha = ReadAngleField(fAlfa);
          std::optional<double> r, depth;
          if (n == fHengR) {
            r = ReadLengthField(fHengR);
            depth = polarDepth();
          } else if (const auto s = ReadSpherical()) {
            // Reduces a typed spherical radius to the in-plane radius and depth, so both kinds of
            // radius share the steps below.
            const double height = s->x * std::sin(s->z);
            r = std::sqrt(std::max(0.0, s->x * s->x - height * height));
            depth = height + cp[d];
          }
          if (!alpha || !r || !depth) return std::nullopt;
          // With the two centres in line along the depth axis, α can be kept and the depth follows
          // from L: L = 5 and radius 3 put the point 4 above or below, on the side of the previous
          // polar depth. A radius above L cannot be reached.
          if (std::fabs(cc[h] - cp[h]) <= kSameCentre && std::fabs(cc[v] - cp[v]) <= kSameCentre) {
            if (*r > *l) return std::nullopt;
            const double offset = std::sqrt(std::max(0.0, *l * *l - *r * *r));
            TVector3 p = CylindricalPoint(cp, {*r, *alpha, 0});
            p[d] = cc[d] + (*depth >= cc[d] ? offset : -offset);
            return p;
          }
          // The circles the sphere and the cylinder cut from the plane at the polar depth.
          const double dz = *depth - cc[d];
          const double rs2 = *l * *l - dz * dz;
          if (!(rs2 >= 0)) return std::nullopt;
          const double rs = std::sqrt(rs2);
          // The branch above has dealt with coinciding centres, so dist is not zero in the
          // divisions that follow.
          const double ch = cp[h] - cc[h], cv = cp[v] - cc[v];
          const double dist = std::hypot(ch, cv);
          // Distance from the L centre to the common chord of the two circles, and across is half
          // that chord. Radii 5 and 5 with centres 6 apart give along = 3 and across = 4. α is not
          // kept here, although its text must be readable.
          const double along = (rs2 - *r * *r + dist * dist) / (2 * dist);
          const double across2 = rs2 - along * along;
          if (!(across2 >= 0) || rs + *r < dist) return std::nullopt;
          const double across = std::sqrt(across2);
          const double uh = ch / dist, uv = cv / dist;
          TVector3 x1, x2;
          x1[d] = x2[d] = *depth;
          x1[h] = cc[h] + along * uh + across * uv;
          x1[v] = cc[v] + along * uv - across * uh;
          x2[h] = cc[h] + along * uh - across * uv;
          x2[v] = cc[v] + along * uv + across * uh;
          return Nearer(x1, x2);
        }
        case fAlfa:
        case fh: {
          const R pc = polar();
          TVector3 x1, x2;
          // Uses the plain cut and not the lambda, because the side is fixed by the polar
          // direction and the mark has no say. x2 is the cut further ahead; when even that lies
          // behind the centre, no point fits.
          if (!pc || !SphereCut(cp, Minus(*pc, cp), cc, *l, x1, x2)) return std::nullopt;
          // The one on the ray from the centre through the polar point.
          if (Dot(Minus(x2, cp), Minus(*pc, cp)) < 0) return std::nullopt;
          return x2;
        }
        case fBeta: {
          const R pc = polar();
          if (!pc) return std::nullopt;
          // Here the whole line through the centre is searched, and the mark decides between its
          // two cuts.
          return sphereCut(cp, Minus(*pc, cp), cc, l);
        }
        default: return std::nullopt;
      }
    }
    case fHengR:
      if (cartesianTyped) {
        const int32_t other = otherInPlane(typedAxis);
        const R f = cartesian();
        // A typed depth does not limit where on the cylinder the point lies, so it gives no
        // result.
        if (other < 0 || !f) return std::nullopt;
        return cylinderCut(*f, Unit(other), ReadLengthField(fHengR));
      }
      // The point lies on both surfaces whichever of them is locked, so the case with the roles
      // exchanged serves.
      if (n == fL) return ApplyFieldWithLock(fHengR, fL);
      // These fields belong to the other polar system; the entry is accepted and the point stays
      // where it is.
      if (n == fGombR || n == fBeta) return CurrentPoint;
      return cylindrical();
    case fAlfa:
      if (cartesianTyped) {
        const int32_t other = otherInPlane(typedAxis);
        const R f = cartesian();
        const auto alpha = ReadAngleField(fAlfa);
        if (other < 0 || !f || !alpha) return std::nullopt;
        TVector3 normal;
        normal[h] = -std::sin(*alpha);
        normal[v] = std::cos(*alpha);
        // The typed coordinate stays and the point slides along the other in-plane axis to the
        // plane of α: 3 with α of 45 degrees gives 3 and 3.
        return PlaneCut(*f, Unit(other), cp, normal);
      }
      if (n == fL) {
        const R pc = polar();
        if (!pc) return std::nullopt;
        return sphereCut(cp, Minus(*pc, cp), cc, ReadLengthField(fL));
      }
      // The locked α is one of the texts read here, so the ordinary polar point already respects
      // the lock.
      return polar();
    case fh: {
      if (cartesianTyped) {
        R f = cartesian();
        const auto depth = polarDepth();
        if (!f || !depth) return std::nullopt;
        (*f)[d] = *depth;
        return f;
      }
      if (n == fL) return std::nullopt;
      if (n == fGombR || n == fBeta) return CurrentPoint;
      return cylindrical();
    }
    case fGombR: {
      if (cartesianTyped) {
        const R f = cartesian();
        const auto r = ReadLengthField(fGombR);
        if (!f || !r) return std::nullopt;
        if (const int32_t other = otherInPlane(typedAxis); other >= 0) return sphereCut(*f, Unit(other), cp, r);
        const auto alpha = ReadAngleField(fAlfa);
        // A typed depth keeps α and shortens the in-plane radius: with r = 5 and a depth 3 from
        // the centre it becomes 4. A depth beyond the radius misses the sphere.
        const double dz = (*f)[d] - cp[d];
        if (!alpha || !(std::fabs(dz) <= *r)) return std::nullopt;
        TVector3 p = CylindricalPoint(cp, {std::sqrt(std::max(0.0, *r * *r - dz * dz)), *alpha, 0});
        p[d] = (*f)[d];
        return p;
      }
      if (n == fL) return ApplyFieldWithLock(fGombR, fL);
      if (n == fHengR || n == fh) return CurrentPoint;
      return spherical();
    }
    case fBeta: {
      if (cartesianTyped) {
        R f = cartesian();
        const auto beta = ReadAngleField(fBeta);
        if (otherInPlane(typedAxis) < 0 || !f || !beta) return std::nullopt;
        (*f)[d] = cp[d] + std::hypot((*f)[h] - cp[h], (*f)[v] - cp[v]) * std::tan(*beta);
        return f;
      }
      if (n == fL) return std::nullopt;
      if (n == fHengR || n == fh) return CurrentPoint;
      return spherical();
    }
    default: return std::nullopt;
  }
}

std::optional<TVector3> TKoordObj::ApplyTypedField(int32_t field) {
  if (!ValidField(field)) return std::nullopt;
  if (TaskManager) {
    TVector3 p = CurrentPoint;
    bool handled = false, result = false;
    TaskManager->QueryCoordInput(field, p, handled, result);
    // Once the task has handled the field its answer is final; a refusal does not fall back to the
    // geometry below.
    if (handled) {
      if (!result || !Finite(p)) return std::nullopt;
      SetCurrentPoint(p);
      return p;
    }
  }
  std::optional<TVector3> p;
  // Without permission for constraints, or with nothing defined, the fields count alone. A
  // constraint without a lock is taken as a line, and a lock brings in its own field.
  if (!Constraint.Enabled || (!Constraint.Defined && !Locks)) p = ApplyField(field);
  else if (Constraint.Defined && !Locks) p = ApplyFieldOnConstraintLine(field);
  else p = ApplyFieldWithLock(field, LockedField());
  // A point whose distances overflow could not be shown.
  if (!p || !Finite(*p) || !std::isfinite(Length(*p)) || !std::isfinite(Length(Minus(*p, Origin))))
    return std::nullopt;
  SetCurrentPoint(*p);
  return p;
}

bool TKoordObj::EnterField(int32_t field) {
  // The edited field is the locked one, so the lock surface is rebuilt from the new text before
  // the point is solved against it.
  if (IsLocked(field)) SetLock(field, true);
  if (!ApplyTypedField(field)) {
    if (TaskManager) TaskManager->ShowTaskMessage(ProgramText(kTextErrorTitle) + "|" + ProgramText(kNoPointText));
    if (Display) Display->FocusActiveView();
    return false;
  }
  // Runs after the point is set, so the receiver finds the new value in CurrentPoint. The cursor
  // is looked up only afterwards, from the task that is current then.
  if (TaskManager) TaskManager->CoordinatesEntered(Sender);
  if (Display) Display->FocusActiveView();
  if (ViewKind != 3)
    if (TTaskCursor* c = TaskManager && TaskManager->CurrentTask ? TaskManager->CurrentTask->Cursor() : nullptr) {
      TVector3 p = c->Point;
      p[DepthCoord - 1] = CurrentPoint[DepthCoord - 1];
      c->SetPoint3D(p);
      c->SetMark(p);
    }
  // A constraint held by the shift key serves one entry. One held by a lock has another holder and
  // stays for the next.
  if (Constraint.Defined && Constraint.Holder == TKenyszerObj::kShiftHolder) Constraint.Release();
  return true;
}

void TKoordObj::ExitField(int32_t field) {
  if (!ValidField(field)) return;
  if (ViewKind != 3) {
    const int32_t d = DepthCoord - 1;
    std::optional<TVector3> p;
    // Fields from fHengR upwards belong to the polar group and the lower ones to the Cartesian
    // group.
    if (field >= fHengR) {
      const TVector3 zero{};
      const TVector3& cp = PolarAbsolute ? zero : Origin;
      if (CoordKind == 1) {
        if (const auto s = ReadSpherical()) p = SphericalPoint(cp, *s);
      } else if (const auto c = ReadCylindrical()) {
        p = CylindricalPoint(cp, *c);
      }
    } else if (const auto xyz = ReadXYZ()) {
      p = XYZAbsolute ? *xyz : Plus(*xyz, Origin);
    }
    // Leaving a field takes over the depth alone; in-plane values wait for EnterField. An
    // unreadable text leaves the old depth.
    if (p && std::isfinite((*p)[d])) CurrentPoint[d] = (*p)[d];
    // Redisplay is not called here, so the relative depth has to be brought into line by hand.
    RelVector[d] = CurrentPoint[d] - Origin[d];
  }
  if (IsLocked(field)) SetLock(field, true);
  RefreshEditability();
}

int32_t TKoordObj::FieldOfLetter(char32_t letter) const {
  int32_t field = 0;
  switch (letter) {
    case U'X': case U'x': field = fX; break;
    case U'Y': case U'y': field = fY; break;
    case U'Z': case U'z': field = fZ; break;
    case U'L': case U'l': field = fL; break;
    case U'A': case U'a': field = fAlfa; break;
    // One letter serves both polar systems, so its field depends on the kind. H and B have a field
    // in only one of them and give 0 in the other.
    case U'R': case U'r': field = CoordKind == 1 ? fGombR : fHengR; break;
    case U'H': case U'h': field = CoordKind == 0 ? fh : 0; break;
    case U'B': case U'b': field = CoordKind == 1 ? fBeta : 0; break;
    default: break;
  }
  return field && FieldAvailable[size_t(field - 1)] ? field : 0;
}

void TKoordObj::ToggleLockByLetter(char32_t letter) {
  if (letter == U' ') {
    // A space drops the lock whichever field has it; a letter toggles its own field.
    if (const int32_t locked = LockedField()) SetLock(locked, false);
    return;
  }
  if (const int32_t field = FieldOfLetter(letter)) SetLock(field, !IsLocked(field));
}

// --- locks ---

int32_t TKoordObj::LockedField() const {
  // SetLock drops the previous lock before adding one, so at most one bit is set and the first
  // found is the lock.
  for (int32_t n = 1; n <= kFieldCount; ++n)
    if (IsLocked(n)) return n;
  return 0;
}

void TKoordObj::SetLock(int32_t field, bool on) {
  if (!ValidField(field)) return;
  if (!on) {
    if (!IsLocked(field)) return;
    // Field n uses bit n, so bit 0 stays free and field 4 is the value 16. The bit is cleared
    // before the release below, whose callback would otherwise find the lock and try to drop it
    // again.
    Locks = uint16_t(Locks & ~(1u << field));
    if (Display) Display->ShowLock(field, false);
    if (Constraint.Defined) Constraint.Release();
    return;
  }
  if (!Constraint.Enabled) {
    if (TaskManager) TaskManager->ShowTaskMessage(ProgramText(kTextErrorTitle) + "|" + ProgramText(kNoLockText));
    return;
  }
  // Also drops a lock on the same field, which is how calling SetLock again renews its surface
  // from the current text.
  if (const int32_t previous = LockedField()) SetLock(previous, false);
  // The bit is set only after building, because building may release an older constraint and that
  // callback unlocks whatever field is marked as locked.
  BuildLockConstraint(field);
  if (!Constraint.Defined) {
    // A value that does not read fixes no surface.
    if (TaskManager) TaskManager->ShowTaskMessage(ProgramText(kTextErrorTitle) + "|" + ProgramText(kNoPointText));
    return;
  }
  Locks = uint16_t(Locks | (1u << field));
  if (Display) Display->ShowLock(field, true);
}

void TKoordObj::BuildLockConstraint(int32_t field) {
  int32_t h, v, d;
  Axes(h, v, d);
  const TVector3 zero{};
  const TVector3& cc = XYZAbsolute ? zero : Origin;
  const TVector3& cp = PolarAbsolute ? zero : Origin;
  const uint8_t plane = ViewKind;
  auto fix = [&](int32_t axis, double value) {
    if (axis == 0) Constraint.SetFixX(plane, value);
    else if (axis == 1) Constraint.SetFixY(plane, value);
    else Constraint.SetFixZ(plane, value);
  };
  // Removed before the texts are read, so that after an unreadable value Constraint stays
  // undefined and SetLock can tell that it failed.
  if (Constraint.Defined) Constraint.Release();
  switch (field) {
    case fX:
    case fY:
    case fZ:
      // All three texts must be readable, although only the locked coordinate is used.
      if (const auto xyz = ReadXYZ()) fix(field - 1, (*xyz)[field - 1] + cc[field - 1]);
      break;
    case fL:
      if (const auto l = ReadLengthField(fL)) Constraint.SetSphere(cc, *l);
      break;
    case fHengR:
      if (const auto r = ReadLengthField(fHengR)) Constraint.SetCircle(cp, plane, *r);
      break;
    case fAlfa:
      if (const auto alpha = ReadAngleField(fAlfa)) {
        // Three points span the plane: the centre, one a unit along the depth axis and one a unit
        // along α. For α of 90 degrees the third lies on the vertical axis.
        TVector3 p3 = cp;
        p3[h] += std::cos(*alpha);
        p3[v] += std::sin(*alpha);
        Constraint.SetPlane3P(cp, Plus(cp, Unit(d)), p3);
      }
      break;
    case fh:
      if (const auto depth = ReadLengthField(fh)) fix(d, *depth + (PolarAbsolute ? 0.0 : Origin[d]));
      break;
    case fGombR:
      if (const auto r = ReadLengthField(fGombR)) Constraint.SetSphere(cp, *r);
      break;
    case fBeta:
      if (const auto beta = ReadAngleField(fBeta)) Constraint.SetSlope(cp, plane, *beta);
      break;
    default: break;
  }
  // Marks the constraint as the lock's, so that EnterField does not release it as it does one held
  // by the shift key.
  if (Constraint.Defined) Constraint.Hold(kLockHolder);
}

void TKoordObj::ConstraintChanged() {
  // The constraint travels as an address in an integer, so it is valid for the receiver only while
  // this object lives.
  if (TaskManager) TaskManager->Notify(3, nullptr, reinterpret_cast<intptr_t>(&Constraint), 0);
  RefreshEditability();
}

void TKoordObj::ConstraintReleased() {
  // Dropping the lock can release the constraint once more and come back here; the guard stops
  // that second round and a second notice.
  if (releasing_) return;
  releasing_ = true;
  // The lock goes before the notice is sent, so receivers no longer see a locked field without its
  // constraint.
  if (const int32_t locked = LockedField()) SetLock(locked, false);
  if (TaskManager) TaskManager->Notify(4, nullptr, reinterpret_cast<intptr_t>(&Constraint), 0);
  RefreshEditability();
  releasing_ = false;
}
