// The cursor constraint holds points on its guide (fixed coordinates, lines with angle snapping, circles, spheres, planes, slopes), refuses a line seen end-on, and keeps the keypad's Num Lock inside the program while the Shift key holds a guide.
#include "ui/tasks/KenyszerObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void ExpectNear(const TVector3& a, const TVector3& b, const std::string& what, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A line guide in the x-y view (view coordinates = world coordinates).
void SetXYLine(TKenyszerObj& k, const TVector3& a, const TVector3& b, bool twoPoints, double base, double step) {
  // The last two arguments are the end points as the view shows them, B before A. In this view
  // they equal the world points, so b and a are simply passed again in that order.
  k.SetLine(a, b, twoPoints, base, step, 2, 1, b, a);
}

// Filled by RecordError while ShowErrorProc points to it. The list outlives a single test, so a
// test that counts entries has to clear it first.
std::vector<std::string> errors;
void RecordError(const std::string& text) { errors.push_back(text); }

}  // namespace

// Each row sets one guide and gives a free point with the place it must land. Circles keep the
// point's own depth: the x-y circle has its centre at z 5, yet a point at z 0 stays at z 0. A
// slope is a cone about its origin, with height equal to distance times the tangent of the angle.
// For {3, 4, 9} at 45 degrees the distance is 5, so z becomes 5. In the y-z row the distance is
// again 5 and the tangent -1, so x becomes 1 - 5 = -4.
TEST(CursorConstraint, GuidesMovePointsOntoThemselves) {
  const struct {
    const char* guide;
    // The lambdas in the table capture nothing, which is what lets them convert to this plain
    // function pointer.
    void (*set)(TKenyszerObj&);
    TVector3 point;
    TVector3 result;
  } cases[] = {
      {"sphere", [](TKenyszerObj& k) { k.SetSphere({0, 0, 0}, 2); }, {3, 0, 0}, {2, 0, 0}},
      {"sphere centre", [](TKenyszerObj& k) { k.SetSphere({1, 1, 1}, 2); }, {1, 1, 1}, {1, 1, 1}},
      {"circle x-y", [](TKenyszerObj& k) { k.SetCircle({0, 0, 5}, 1, 2); }, {3, 0, 0}, {2, 0, 0}},
      {"circle x-z", [](TKenyszerObj& k) { k.SetCircle({0, 5, 0}, 0, 2); }, {0, 1, 4}, {0, 1, 2}},
      {"plane 3P", [](TKenyszerObj& k) { k.SetPlane3P({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }, {1, 2, 3}, {1, 2, 0}},
      {"plane frame",
       [](TKenyszerObj& k) { k.SetPlaneFrame({0, 0, 4}, TMatrix3{1, 0, 0, 0, 0, 1, 0, -1, 0}); },
       {1, 2, 3},
       {1, 0, 3}},
      {"slope 45", [](TKenyszerObj& k) { k.SetSlope({0, 0, 0}, 1, kPi / 4); }, {3, 4, 9}, {3, 4, 5}},
      {"slope y-z", [](TKenyszerObj& k) { k.SetSlope({1, 0, 0}, 2, -kPi / 4); }, {7, 3, 4}, {-4, 3, 4}},
      {"fix x", [](TKenyszerObj& k) { k.SetFixX(1, 2.5); }, {1, 2, 3}, {2.5, 2, 3}},
      {"fix y", [](TKenyszerObj& k) { k.SetFixY(1, -1); }, {1, 2, 3}, {1, -1, 3}},
      {"fix z", [](TKenyszerObj& k) { k.SetFixZ(0, 7); }, {1, 2, 3}, {1, 2, 7}},
      {"line", [](TKenyszerObj& k) { SetXYLine(k, {0, 0, 0}, {10, 0, 0}, true, 0, 0); }, {4, 3, 1}, {4, 0, 0}},
  };
  for (const auto& c : cases) {
    TKenyszerObj k;
    c.set(k);
    ASSERT_TRUE(k.IsActive()) << c.guide;
    TVector3 r;
    k.Constrain(c.point, {0, 0, 0}, r, false);
    ExpectNear(r, c.result, c.guide);
    // With the point unmoved, the two checks below would ask for opposite answers about the same
    // position, so the row has to stop here.
    if (r == c.point) continue;  // a point at the centre stays
    EXPECT_TRUE(k.Satisfies(r, k.Plane)) << c.guide;
    EXPECT_FALSE(k.Satisfies(c.point, k.Plane)) << c.guide;
  }
}

TEST(CursorConstraint, ALineGuideFollowsTheCursorAlongItsScreenImage) {
  TKenyszerObj k;
  // A sloping line in the x-y view: 3-4-5.
  SetXYLine(k, {1, 1, 2}, {4, 5, 2}, true, 0, 0);
  bool applied = false;
  TVector3 world;
  // 50 view units along the screen direction give 50 units along the line.
  k.ConstrainViewPoint({1 + 30, 1 + 40, 0}, applied, world);
  EXPECT_TRUE(applied);
  ExpectNear(world, {31, 41, 2}, "along");
  // Across the line: no move.
  k.ConstrainViewPoint({1 - 40, 1 + 30, 0}, applied, world);
  ExpectNear(world, {1, 1, 2}, "across");

  TKenyszerObj sphere;
  sphere.SetSphere({0, 0, 0}, 1);
  // A value no guide here would produce shows that the call leaves world alone when the guide is
  // not a line. The flag, in contrast, must be written as false.
  world = {9, 9, 9};
  sphere.ConstrainViewPoint({1, 1, 1}, applied, world);
  EXPECT_FALSE(applied);
  ExpectNear(world, {9, 9, 9}, "other kind");
}

// With a step, the angle goes to the nearest multiple: 37 / 15 is about 2.47, which rounds to 2
// and gives 30. With step 0 it goes to the base angle or a quarter turn from it: 95 with base 10
// is nearest to 10 + 90 = 100. The row 353 to 360 checks rounding up across the full turn.
TEST(CursorConstraint, AngleSnapping) {
  const struct {
    double base, step, angle, snapped;
  } cases[] = {
      {0, 15, 37, 30}, {10, 0, 95, 100}, {0, 15, 44, 45}, {0, 45, 200, 180}, {30, 0, 125, 120}, {0, 15, 353, 360},
  };
  for (const auto& c : cases) {
    TKenyszerObj k;
    const double a = c.angle * kPi / 180;
    SetXYLine(k, {0, 0, 0}, {10 * std::cos(a), 10 * std::sin(a), 3}, false, c.base, c.step);
    ASSERT_TRUE(k.IsActive());
    const double s = c.snapped * kPi / 180;
    EXPECT_NEAR(k.LineDir2D.x, std::cos(s), 1e-9) << c.angle;
    EXPECT_NEAR(k.LineDir2D.y, std::sin(s), 1e-9) << c.angle;
    // B is moved onto the snapped direction; its depth stays.
    const double t = 10 * std::cos(a - s);
    ExpectNear(k.LineB, {t * std::cos(s), t * std::sin(s), 3}, "B");
  }
}

TEST(CursorConstraint, ALineSeenEndOnIsRefused) {
  ShowErrorProc = RecordError;
  errors.clear();
  TKenyszerObj k;
  int set = 0;
  k.OnSet = [&](TKenyszerObj*) { ++set; };
  // Two points one above the other in the x-y view.
  k.SetLine({1, 1, 0}, {1, 1, 5}, true, 0, 0, 2, 1, {1, 1, 0}, {1, 1, 0});
  EXPECT_FALSE(k.Defined);
  EXPECT_EQ(set, 0);
  EXPECT_EQ(errors.size(), 1u);
  // Coincident points: the second moves by 1 in x and the line stands.
  k.SetLine({1, 1, 0}, {1, 1, 0}, true, 0, 0, 2, 1, {2, 1, 0}, {1, 1, 0});
  EXPECT_TRUE(k.Defined);
  ExpectNear(k.LineB, {2, 1, 0}, "moved B");
  EXPECT_EQ(set, 1);
  // The hook is global, so it is cleared to keep later tests from writing into the list.
  ShowErrorProc = nullptr;
}

// The event list at the end proves the order. The first set has nothing to release, the second
// releases the sphere before it reports itself, and Disable adds no event because the guide stays
// defined while it is switched off.
TEST(CursorConstraint, SettersReleaseFirstAndEnableNeedsAGuide) {
  TKenyszerObj k;
  std::vector<std::string> events;
  k.OnSet = [&](TKenyszerObj* s) { events.push_back("set " + std::to_string(s->Kind)); };
  k.OnRelease = [&](TKenyszerObj*) { events.push_back("release"); };
  k.Disable();
  EXPECT_EQ(k.Enabled, 1);  // nothing defined: no change
  // Enabled is written directly so that the next call can show Enable leaves it at 0 while no
  // guide is defined.
  k.Enabled = 0;
  k.Enable();
  EXPECT_EQ(k.Enabled, 0);
  k.SetSphere({0, 0, 0}, 1);
  k.Enable();
  EXPECT_TRUE(k.IsActive());
  k.SetFixZ(1, 3);
  k.Disable();
  EXPECT_FALSE(k.IsActive());
  k.Release();
  EXPECT_EQ(events, (std::vector<std::string>{"set 5", "release", "set 2", "release"}));
}

TEST(CursorConstraint, TheShiftKeyKeepsNumLockInsideTheProgram) {
  KeypadNumLock = 1;
  {
    TKenyszerObj k;
    k.SetFixX(1, 0);
    k.Hold(TKenyszerObj::kShiftHolder);
    EXPECT_EQ(KeypadNumLock, 0);
    // The task loses activation and gets it back with Shift still down.
    k.RestoreNumLock();
    EXPECT_EQ(KeypadNumLock, 1);
    k.ClearNumLock(false);
    EXPECT_EQ(KeypadNumLock, 0);
    k.Release();
    EXPECT_EQ(KeypadNumLock, 1);
    // Another holder leaves the keypad alone.
    k.SetFixY(1, 0);
    k.Hold(1);
    EXPECT_EQ(KeypadNumLock, 1);
    // Num Lock is set to 0 by hand so that a release which wrongly wrote 1 would show. With holder
    // 1 the value must stay as found.
    KeypadNumLock = 0;
    k.Release();
    EXPECT_EQ(KeypadNumLock, 0);
    KeypadNumLock = 1;
    // A guide nobody took with Shift gives nothing back on release.
    k.SetSphere({0, 0, 0}, 1);
    k.Holder = TKenyszerObj::kShiftHolder;
    k.Release();
    EXPECT_EQ(KeypadNumLock, 1);
    // A guide the Shift key holds when the object goes is released.
    k.SetFixZ(1, 0);
    k.Hold(TKenyszerObj::kShiftHolder);
  }
  EXPECT_EQ(KeypadNumLock, 1);
}

namespace {
struct Steps : TStepRounding {
  void RoundToStep(TVector3& p, const TVector3& origin) override {
    for (int i = 0; i < 3; ++i) p[i] = origin[i] + std::round(p[i] - origin[i]);
  }
  void RoundAlongLine(TVector3& p, const TVector3&, const TVector3&, const TVector3&) override { p.x = std::round(p.x); }
};
}  // namespace

TEST(CursorConstraint, SnapRoundsToTheCursorStepsFirst) {
  Steps steps;
  TKenyszerObj k;
  // The guide gets the address of a local object, so steps is declared first and outlives k.
  k.StepRounding = &steps;
  TVector3 r;
  k.SetFixX(1, 2.5);
  // Rounding comes before the guide: x goes from 1.2 to 1 and is then replaced by 2.5. In the
  // reverse order the fixed 2.5 would itself be rounded to 3.
  k.Constrain({1.2, 2.7, 3.4}, {0, 0, 0}, r, true);
  ExpectNear(r, {2.5, 3, 3}, "fix x");
  k.Constrain({1.2, 2.7, 3.4}, {0, 0, 0}, r, false);
  ExpectNear(r, {2.5, 2.7, 3.4}, "fix x unsnapped");
  k.SetSlope({0, 0, 0}, 1, kPi / 4);
  // The point becomes (3, 4) first, so the cone height is exactly 5. From the raw (2.8, 4.1) it
  // would be about 4.96.
  k.Constrain({2.8, 4.1, 0}, {0, 0, 0}, r, true);
  ExpectNear(r, {3, 4, 5}, "slope");
  SetXYLine(k, {0, 0, 0}, {10, 0, 0}, true, 0, 0);
  k.Constrain({4.4, 3, 0}, {0, 0, 0}, r, true);
  ExpectNear(r, {4, 0, 0}, "line");
}

// Where a guide meets the segment twice, the crossing nearer to the given point wins: the sphere
// is cut at x = -2 and x = 2, and (1, 1, 0) picks 2. The segment is not extended, so one running
// from y = 1 to y = 2 misses a guide on y = 0. A guide that fixes the view's depth accepts the
// point unchanged.
TEST(CursorConstraint, GuidesMeetIdentifiedSegments) {
  const struct {
    const char* guide;
    void (*set)(TKenyszerObj&);
    TVector3 a, b, point;
    bool ok;
    TVector3 result;
  } cases[] = {
      {"fix x", [](TKenyszerObj& k) { k.SetFixX(1, 2); }, {0, 0, 0}, {4, 4, 0}, {0, 0, 0}, true, {2, 2, 0}},
      {"fix z, the depth of the view", [](TKenyszerObj& k) { k.SetFixZ(1, 1); }, {0, 0, 0}, {4, 4, 4}, {7, 8, 9},
       true, {7, 8, 9}},
      {"fix x, segment in its plane", [](TKenyszerObj& k) { k.SetFixX(1, 2); }, {2, 0, 0}, {2, 5, 0}, {2, 1, 0},
       true, {2, 1, 0}},
      {"fix x, parallel segment", [](TKenyszerObj& k) { k.SetFixX(1, 2); }, {3, 0, 0}, {3, 5, 0}, {3, 1, 0}, false,
       {3, 1, 0}},
      {"line", [](TKenyszerObj& k) { SetXYLine(k, {0, 0, 0}, {10, 0, 0}, true, 0, 0); }, {5, -1, 0}, {5, 1, 0},
       {5, 0.5, 0}, true, {5, 0, 0}},
      {"line, missed", [](TKenyszerObj& k) { SetXYLine(k, {0, 0, 0}, {10, 0, 0}, true, 0, 0); }, {5, 1, 0},
       {5, 2, 0}, {5, 1, 0}, false, {5, 1, 0}},
      {"sphere", [](TKenyszerObj& k) { k.SetSphere({0, 0, 0}, 2); }, {-5, 0, 0}, {5, 0, 0}, {1, 1, 0}, true,
       {2, 0, 0}},
      {"sphere, missed", [](TKenyszerObj& k) { k.SetSphere({0, 0, 0}, 2); }, {-5, 3, 0}, {5, 3, 0}, {1, 3, 0}, false,
       {1, 3, 0}},
      {"circle", [](TKenyszerObj& k) { k.SetCircle({0, 0, 5}, 1, 2); }, {-5, 0, 0}, {5, 0, 0}, {-3, 0, 0}, true,
       {-2, 0, 0}},
      {"plane", [](TKenyszerObj& k) { k.SetPlane3P({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }, {1, 1, -1}, {1, 1, 1},
       {1, 1, 5}, true, {1, 1, 0}},
      {"plane, parallel", [](TKenyszerObj& k) { k.SetPlane3P({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }, {0, 0, 1},
       {1, 0, 1}, {0, 0, 1}, false, {0, 0, 1}},
      {"slope", [](TKenyszerObj& k) { k.SetSlope({0, 0, 0}, 1, kPi / 4); }, {3, 0, -10}, {3, 0, 10}, {3, 0, 0},
       true, {3, 0, 3}},
      {"slope, below", [](TKenyszerObj& k) { k.SetSlope({0, 0, 0}, 1, kPi / 4); }, {-10, 0, -1}, {10, 0, -1},
       {0, 0, -1}, false, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    TKenyszerObj k;
    c.set(k);
    // Both outputs start out wrong, so a call that forgets to write either one fails. On a miss
    // the result must be the given point.
    TVector3 r{99, 99, 99};
    bool ok = !c.ok;
    k.IntersectLine(c.point, c.a, r, ok, 1, false, {0, 0, 0}, c.b);
    EXPECT_EQ(ok, c.ok) << c.guide;
    ExpectNear(r, c.result, c.guide);
  }
}

// The expected points include (-2, 0, 0), which lies beyond a quarter turn from start, so the
// whole circle is met although kPi / 2 is passed. For the sphere about (0, 2, 1), the plane z = 0
// cuts a circle of radius sqrt(5 - 1) = 2, which meets the arc's circle at y = 1, x = ±sqrt(3);
// the given point picks the positive side. The slope misses because at radius 2 it stands about
// 0.62 above the arc's plane.
TEST(CursorConstraint, GuidesMeetIdentifiedArcs) {
  // An arc of radius 2 about (0, 0, 0) in the x-y plane.
  const TVector3 centre{0, 0, 0}, start{2, 0, 0}, axis{0, 0, 1};
  const struct {
    const char* guide;
    void (*set)(TKenyszerObj&);
    TVector3 point;
    bool ok;
    TVector3 result;
  } cases[] = {
      {"fix x", [](TKenyszerObj& k) { k.SetFixX(1, 0); }, {0.1, 1.5, 0}, true, {0, 2, 0}},
      {"fix x, beside", [](TKenyszerObj& k) { k.SetFixX(1, 3); }, {1, 1, 0}, false, {1, 1, 0}},
      {"fix z, the depth of the view", [](TKenyszerObj& k) { k.SetFixZ(1, 4); }, {1, 1, 0}, true, {1, 1, 0}},
      {"line", [](TKenyszerObj& k) { SetXYLine(k, {-5, 0, 0}, {5, 0, 0}, true, 0, 0); }, {-1.5, 0.2, 0}, true,
       {-2, 0, 0}},
      {"circle", [](TKenyszerObj& k) { k.SetCircle({2, 0, 7}, 1, 2); }, {1, 1.5, 0}, true, {1, std::sqrt(3.0), 0}},
      {"sphere", [](TKenyszerObj& k) { k.SetSphere({0, 2, 1}, std::sqrt(5.0)); }, {1, 1, 0}, true,
       {std::sqrt(3.0), 1, 0}},
      {"sphere, apart", [](TKenyszerObj& k) { k.SetSphere({0, 0, 5}, 1); }, {1, 1, 0}, false, {1, 1, 0}},
      {"plane", [](TKenyszerObj& k) { k.SetPlane3P({0, 0, 0}, {0, 0, 1}, {1, 1, 0}); }, {-1, -1, 0}, true,
       {-std::sqrt(2.0), -std::sqrt(2.0), 0}},
      {"slope", [](TKenyszerObj& k) { k.SetSlope({0, 0, 0}, 1, 0.3); }, {1, 1, 0}, false, {1, 1, 0}},
  };
  for (const auto& c : cases) {
    TKenyszerObj k;
    c.set(k);
    TVector3 r{99, 99, 99};
    bool ok = !c.ok;
    k.IntersectArc(c.point, centre, start, axis, kPi / 2, r, ok, 1);
    EXPECT_EQ(ok, c.ok) << c.guide;
    // Two circles in one plane are met by a search to the model tolerance.
    ExpectNear(r, c.result, c.guide, 1e-4);
  }
}
