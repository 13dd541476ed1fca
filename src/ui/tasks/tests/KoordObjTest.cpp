// The coordinate window's logic: the point shown in Cartesian, cylindrical and spherical coordinates, typed fields turned into points (alone, on a constraint line, with a locked field), bad typing refused with text 466 and nothing changed, the locks as constraints, the keys' letters, and the stored window state read soundly.
#include "ui/tasks/KoordObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/core/ModelRecords.h"

namespace {

const double kRoot2 = std::sqrt(2.0);

void ExpectPointNear(const TVector3& a, const TVector3& b, const std::string& what, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Counts what the window would show.
struct KoordDisplayLog : TKoordDisplay {
  int fields = 0, marksErased = 0, marksDrawn = 0;
  std::vector<std::pair<int32_t, bool>> locks;
  void ShowFields() override { ++fields; }
  void OriginMark(bool draw) override { ++(draw ? marksDrawn : marksErased); }
  void ShowLock(int32_t field, bool locked) override { locks.emplace_back(field, locked); }
};

// Field texts in internal units; a field left out reads 0.
void TypeFields(TKoordObj& k, const std::vector<std::pair<int32_t, std::string>>& texts) {
  for (int32_t n = 1; n <= TKoordObj::kFieldCount; ++n) k.SetFieldText(n, "0");
  for (const auto& [n, t] : texts) k.SetFieldText(n, t);
}

}  // namespace

TEST(CoordinateWindow, ShowsThePointInEveryCoordinateKind) {
  const struct {
    const char* what;
    uint8_t view;
    TVector3 point, origin;
    double r, alpha, h, R, beta;  // relative values
  } cases[] = {
      {"on the depth axis: alpha 0", 1, {0, 0, 5}, {}, 0, 0, 5, 5, 90},
      {"straight below: beta -90", 1, {0, 0, -2}, {}, 0, 0, -2, 2, -90},
      {"in the plane", 1, {0, 3, 0}, {}, 3, 90, 0, 3, 0},
      {"third quadrant", 1, {-1, -1, 0}, {}, kRoot2, 225, 0, kRoot2, 0},
      {"below at 45 degrees", 1, {1, 0, -1}, {}, 1, 0, -1, kRoot2, -45},
      {"x-z view: y is the depth", 0, {0, 4, 3}, {}, 3, 90, 4, 5, 53.13010235415598},
      {"y-z view: x is the depth", 2, {2, 0, -1}, {}, 1, 270, 2, std::sqrt(5.0), 63.43494882292201},
      {"perspective uses x, y, z", 3, {0, -2, 0}, {}, 2, 270, 0, 2, 0},
      {"relative to the origin", 1, {2, 3, 4}, {2, 3, 1}, 0, 0, 3, 3, 90},
  };
  for (const auto& c : cases) {
    TKoordObj k;
    k.SetViewPlane(c.view);
    k.SetOrigin(c.origin);
    k.SetCurrentPoint(c.point);
    EXPECT_NEAR(k.RelRadius, c.r, 1e-9) << c.what;
    EXPECT_NEAR(k.RelAlpha, c.alpha, 1e-9) << c.what;
    EXPECT_NEAR(k.RelHeight, c.h, 1e-9) << c.what;
    EXPECT_NEAR(k.RelSphereRadius, c.R, 1e-9) << c.what;
    EXPECT_NEAR(k.RelBeta, c.beta, 1e-9) << c.what;
  }
}

TEST(CoordinateWindow, BetaStraightAboveIsNinetyWhateverTheRounding) {
  // |p|² - h² may round below zero: beta must not become a NaN.
  for (double h : {0.1, 0.7, 1.3, 3.3, 1e-7, 123.456, 1e150, 7.000000000000001}) {
    TKoordObj k;
    k.SetViewPlane(1);
    k.SetCurrentPoint({0, 0, h});
    EXPECT_EQ(k.AbsBeta, 90) << h;
    EXPECT_EQ(k.FieldText(TKoordObj::fBeta), "90") << h;
    k.SetCurrentPoint({0, 0, -h});
    EXPECT_EQ(k.AbsBeta, -90) << h;
  }
}

TEST(CoordinateWindow, AbsoluteGroupsShowTheirValuesAndTheZeroOrigin) {
  TKoordObj k;
  k.SetViewPlane(1);
  k.SetOrigin({1, 1, 1});
  k.SetCurrentPoint({4, 5, 1});
  EXPECT_EQ(k.FieldText(TKoordObj::fX), "3");
  EXPECT_EQ(k.FieldText(TKoordObj::fL), "5");
  k.SetXYZAbsolute(true);
  EXPECT_EQ(k.FieldText(TKoordObj::fX), "4");
  EXPECT_EQ(k.GetOrigin(), (TVector3{1, 1, 1})) << "the polar group is still relative";
  k.SetPolarAbsolute(true);
  EXPECT_EQ(k.GetOrigin(), (TVector3{})) << "both absolute: the zero point";
  EXPECT_EQ(k.Origin, (TVector3{1, 1, 1})) << "the stored origin stays";
  // Forced relative and back, nested.
  k.ForceRelative();
  k.ForceRelative();
  EXPECT_FALSE(k.XYZAbsolute || k.PolarAbsolute);
  k.RestoreRelative();
  EXPECT_FALSE(k.XYZAbsolute);
  k.RestoreRelative();
  EXPECT_TRUE(k.XYZAbsolute && k.PolarAbsolute);
}

TEST(CoordinateWindow, DetachedOriginChangesWaitForTheAttach) {
  TKoordObj k;
  KoordDisplayLog log;
  k.Display = &log;
  k.Detach();
  EXPECT_EQ(log.marksErased, 1);
  const int fields = log.fields;
  k.SetOrigin({1, 2, 3});
  EXPECT_EQ(log.fields, fields);
  EXPECT_EQ(log.marksDrawn, 0);
  k.Detach();
  k.Attach();
  EXPECT_EQ(log.marksDrawn, 0) << "still detached once";
  k.Attach();
  EXPECT_EQ(log.marksDrawn, 1);
  EXPECT_EQ(log.fields, fields + 1);
  k.Display = nullptr;
}

TEST(CoordinateWindow, TypedFieldsGiveAPoint) {
  const struct {
    const char* what;
    uint8_t kind;
    bool relative;
    int32_t field;
    std::vector<std::pair<int32_t, std::string>> texts;
    TVector3 point;
  } cases[] = {
      {"X, absolute", 0, false, 1, {{1, "1"}, {2, "2"}, {3, "3"}}, {1, 2, 3}},
      {"Y, relative", 0, true, 2, {{1, "1"}, {2, "2"}, {3, "3"}}, {2, 3, 4}},
      {"L scales the direction", 0, false, 4, {{1, "3"}, {2, "4"}, {4, "10"}}, {6, 8, 0}},
      {"cylindrical", 0, false, 5, {{5, "2"}, {6, "90"}, {7, "1"}}, {0, 2, 1}},
      {"cylindrical, relative", 0, true, 6, {{5, "2"}, {6, "180"}, {7, "1"}}, {-1, 1, 2}},
      {"spherical", 1, false, 8, {{8, "2"}, {6, "0"}, {9, "30"}}, {std::sqrt(3.0), 0, 1}},
      {"spherical, beta 90", 1, false, 9, {{8, "2"}, {6, "45"}, {9, "90"}}, {0, 0, 2}},
  };
  for (const auto& c : cases) {
    TKoordObj k;
    k.SetViewPlane(1);
    k.SetCoordKind(c.kind);
    k.SetOrigin({1, 1, 1});
    k.SetXYZAbsolute(!c.relative);
    k.SetPolarAbsolute(!c.relative);
    TypeFields(k, c.texts);
    ASSERT_TRUE(k.EnterField(c.field)) << c.what;
    ExpectPointNear(k.CurrentPoint, c.point, c.what);
  }
}

TEST(CoordinateWindow, BadTypingFailsAndChangesNothing) {
  const struct {
    const char* what;
    int32_t field;
    std::vector<std::pair<int32_t, std::string>> texts;
  } cases[] = {
      {"empty", 1, {{1, ""}}},
      {"not a number", 2, {{2, "abc"}}},
      {"NaN", 3, {{3, "nan"}}},
      {"infinite", 1, {{1, "inf"}}},
      {"beyond a double", 1, {{1, "1e309"}}},
      {"a length that overflows", 1, {{1, "1e308"}, {2, "1e308"}}},
      {"L without a direction", 4, {{4, "5"}}},
      {"L of huge coordinates", 4, {{1, "1e300"}, {2, "1e300"}, {4, "1e308"}}},
      {"an angle that does not read", 5, {{5, "1"}, {6, "x"}}},
  };
  std::vector<std::string> shown;
  for (const auto& c : cases) {
    TKoordObj k;
    k.SetXYZAbsolute(true);
    k.SetPolarAbsolute(true);
    k.SetCurrentPoint({7, 8, 9});
    TypeFields(k, c.texts);
    EXPECT_FALSE(k.EnterField(c.field)) << c.what;
    EXPECT_EQ(k.CurrentPoint, (TVector3{7, 8, 9})) << c.what;
  }
}

TEST(CoordinateWindow, TypedValuesMeetAConstraintLine) {
  const struct {
    const char* what;
    int32_t field;
    std::vector<std::pair<int32_t, std::string>> texts;
    std::optional<TVector3> point;
  } cases[] = {
      {"X projected onto the line", 1, {{1, "3"}, {2, "5"}}, TVector3{4, 4, 0}},
      {"L: the far cut", 4, {{4, "5"}}, TVector3{5 / kRoot2, 5 / kRoot2, 0}},
      {"r: the far cut", 5, {{5, "2"}}, TVector3{kRoot2, kRoot2, 0}},
      {"alpha along the line", 6, {{6, "45"}}, std::nullopt},
      {"alpha across the line", 6, {{6, "90"}}, TVector3{0, 0, 0}},
      {"h: parallel plane", 7, {{7, "1"}}, std::nullopt},
      {"beta fails", 9, {{9, "10"}}, std::nullopt},
      {"a sphere it misses", 4, {{4, "-1"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    TKoordObj k;
    k.SetViewPlane(1);
    k.SetXYZAbsolute(true);
    k.SetPolarAbsolute(true);
    k.Constraint.Enabled = 1;
    k.Constraint.SetLine({0, 0, 0}, {1, 1, 0}, true, 0, 0, 2, 1, {1, 1, 0}, {0, 0, 0});
    ASSERT_TRUE(k.Constraint.Defined);
    TypeFields(k, c.texts);
    const auto p = k.ApplyTypedField(c.field);
    ASSERT_EQ(p.has_value(), c.point.has_value()) << c.what;
    if (p) ExpectPointNear(*p, *c.point, c.what);
  }
}

// Each line of the lock table in the x-y view (h = x, v = y, depth = z),
// both groups absolute unless the origin is given.
TEST(CoordinateWindow, ALockedFieldAndATypedOneGiveThePoint) {
  const double s24 = std::sqrt(24.0);
  const struct {
    const char* what;
    uint8_t kind;  // 0 cylindrical, 1 spherical
    int32_t locked, typed;
    std::vector<std::pair<int32_t, std::string>> texts;
    std::optional<TVector3> point;
    std::optional<TVector3> mark = std::nullopt;
    std::optional<TVector3> polarOrigin = std::nullopt;
  } cases[] = {
      {"x locked, y typed", 0, 1, 2, {{1, "3"}, {2, "4"}}, TVector3{3, 4, 0}},
      {"x locked, L: the far cut", 0, 1, 4, {{1, "3"}, {4, "5"}}, TVector3{3, 4, 0}},
      {"x locked, L: the cut near the mark", 0, 1, 4, {{1, "3"}, {4, "5"}}, TVector3{3, -4, 0}, TVector3{3, -3, 0}},
      {"x locked, L too short", 0, 1, 4, {{1, "3"}, {4, "2"}}, std::nullopt},
      {"z locked, L", 0, 3, 4, {{3, "1"}, {4, "5"}}, std::nullopt},
      {"z locked, r", 0, 3, 5, {{3, "2"}, {5, "1"}, {6, "90"}, {7, "7"}}, TVector3{0, 1, 2}},
      {"x locked, r", 0, 1, 5, {{1, "1"}, {5, "2"}, {7, "0.5"}}, TVector3{1, std::sqrt(3.0), 0.5}},
      {"x locked, alpha", 0, 1, 6, {{1, "1"}, {5, "2"}, {6, "45"}}, TVector3{1, 1, 0}},
      {"z locked, alpha, cylindrical", 0, 3, 6, {{3, "2"}, {5, "3"}, {6, "90"}}, TVector3{0, 3, 2}},
      {"z locked, alpha, spherical", 1, 3, 6, {{3, "2"}, {8, "2"}, {9, "45"}}, TVector3{2, 0, 2}},
      {"x locked, h", 0, 1, 7, {{1, "2"}, {5, "1"}, {6, "45"}, {7, "3"}}, TVector3{2, 2, 3}},
      {"z locked, the same h", 0, 3, 7, {{3, "3"}, {5, "1"}, {7, "3"}}, TVector3{1, 0, 3}},
      {"z locked, another h", 0, 3, 7, {{3, "3"}, {5, "1"}, {7, "4"}}, std::nullopt},
      {"x locked, R", 1, 1, 8, {{1, "3"}, {8, "5"}}, TVector3{3, 4, 0}},
      {"z locked, R", 1, 3, 8, {{3, "3"}, {8, "5"}}, std::nullopt},
      {"x locked, beta", 1, 1, 9, {{1, "1"}, {8, "1"}, {9, "45"}}, TVector3{1, 0, 1}},
      {"z locked, beta on its side", 1, 3, 9, {{3, "1"}, {8, "1"}, {9, "45"}}, TVector3{1, 0, 1}},
      {"z locked, beta on the other side", 1, 3, 9, {{3, "-1"}, {8, "1"}, {9, "45"}}, std::nullopt},
      {"L locked, x typed", 0, 4, 1, {{1, "3"}, {4, "5"}}, TVector3{3, 4, 0}},
      {"L locked, z typed: away in the view plane", 0, 4, 3, {{1, "1"}, {3, "3"}, {4, "5"}}, TVector3{4, 0, 3}},
      {"L locked, z typed over the origin", 0, 4, 3, {{3, "3"}, {4, "5"}}, std::nullopt},
      {"L locked, L typed", 0, 4, 4, {{1, "3"}, {2, "4"}, {4, "10"}}, TVector3{6, 8, 0}},
      {"L locked, r: one centre", 0, 4, 5, {{4, "5"}, {5, "3"}, {7, "1"}}, TVector3{3, 0, 4}},
      {"L locked, r beyond L", 0, 4, 5, {{4, "5"}, {5, "6"}}, std::nullopt},
      {"L locked, r: two centres", 0, 4, 5, {{4, "5"}, {5, "5"}}, TVector3{1, s24, 0}, std::nullopt, TVector3{2, 0, 0}},
      {"L locked, R: one centre", 1, 4, 8, {{4, "5"}, {8, "3"}}, TVector3{3, 0, 4}},
      {"L locked, alpha: on the ray", 0, 4, 6, {{4, "5"}, {5, "1"}, {6, "180"}}, TVector3{-5, 0, 0}},
      {"L locked, h: on the ray", 0, 4, 7, {{4, "5"}, {5, "3"}, {7, "4"}}, TVector3{3, 0, 4}},
      {"L locked, beta", 1, 4, 9, {{4, "2"}, {8, "1"}, {9, "90"}}, TVector3{0, 0, 2}},
      {"r locked, x typed", 0, 5, 1, {{1, "3"}, {5, "5"}}, TVector3{3, 4, 0}},
      {"r locked, z typed", 0, 5, 3, {{5, "5"}}, std::nullopt},
      {"r locked, L typed", 0, 5, 4, {{4, "5"}, {5, "3"}, {7, "1"}}, TVector3{3, 0, 4}},
      {"r locked, alpha typed", 0, 5, 6, {{5, "2"}, {6, "90"}}, TVector3{0, 2, 0}},
      {"r locked, R typed: kept", 1, 5, 8, {{5, "2"}, {8, "9"}}, TVector3{7, 8, 9}},
      {"alpha locked, x typed", 0, 6, 1, {{1, "3"}, {6, "45"}}, TVector3{3, 3, 0}},
      {"alpha locked, x typed along the plane", 0, 6, 1, {{1, "3"}, {6, "90"}}, std::nullopt},
      {"alpha locked, z typed", 0, 6, 3, {{6, "45"}}, std::nullopt},
      {"alpha locked, L typed", 0, 6, 4, {{4, "5"}, {5, "1"}}, TVector3{5, 0, 0}},
      {"alpha locked, R typed", 1, 6, 8, {{6, "90"}, {8, "2"}}, TVector3{0, 2, 0}},
      {"h locked, x typed", 0, 7, 1, {{1, "1"}, {2, "1"}, {7, "2"}}, TVector3{1, 1, 2}},
      {"h locked, L typed", 0, 7, 4, {{4, "1"}}, std::nullopt},
      {"h locked, r typed", 0, 7, 5, {{5, "1"}, {7, "2"}}, TVector3{1, 0, 2}},
      {"h locked, beta typed: kept", 1, 7, 9, {{9, "1"}}, TVector3{7, 8, 9}},
      {"R locked, x typed", 1, 8, 1, {{1, "3"}, {8, "5"}}, TVector3{3, 4, 0}},
      {"R locked, z typed within R", 1, 8, 3, {{3, "3"}, {8, "5"}}, TVector3{4, 0, 3}},
      {"R locked, z typed beyond R", 1, 8, 3, {{3, "6"}, {8, "5"}}, std::nullopt},
      {"R locked, L typed", 1, 8, 4, {{4, "5"}, {8, "3"}}, TVector3{3, 0, 4}},
      {"R locked, beta typed", 1, 8, 9, {{8, "2"}, {9, "90"}}, TVector3{0, 0, 2}},
      {"R locked, h typed: kept", 1, 8, 7, {{7, "1"}}, TVector3{7, 8, 9}},
      {"beta locked, x typed", 1, 9, 1, {{1, "3"}, {2, "4"}, {9, "45"}}, TVector3{3, 4, 5}},
      {"beta locked, z typed", 1, 9, 3, {{9, "45"}}, std::nullopt},
      {"beta locked, L typed", 1, 9, 4, {{4, "1"}, {9, "45"}}, std::nullopt},
      {"beta locked, R typed", 1, 9, 8, {{8, "2"}, {9, "-90"}}, TVector3{0, 0, -2}},
      {"beta locked, r typed: kept", 1, 9, 5, {{9, "45"}}, TVector3{7, 8, 9}},
  };
  for (const auto& c : cases) {
    TKoordObj k;
    k.SetViewPlane(1);
    k.SetCoordKind(c.kind);
    k.SetXYZAbsolute(true);
    k.SetPolarAbsolute(!c.polarOrigin);
    if (c.polarOrigin) k.SetOrigin(*c.polarOrigin);
    k.SetCurrentPoint({7, 8, 9});
    k.MarkSource = [&c](TVector3& p) {
      if (c.mark) p = *c.mark;
      return c.mark.has_value();
    };
    k.Constraint.Enabled = 1;
    TypeFields(k, c.texts);
    k.SetLock(c.locked, true);
    ASSERT_EQ(k.LockedField(), c.locked) << c.what;
    const bool ok = k.EnterField(c.typed);
    ASSERT_EQ(ok, c.point.has_value()) << c.what;
    ExpectPointNear(k.CurrentPoint, c.point ? *c.point : TVector3{7, 8, 9}, c.what);
    EXPECT_EQ(k.LockedField(), c.locked) << c.what << ": the lock stays";
  }
}

TEST(CoordinateWindow, ALockBecomesTheProgramsConstraint) {
  const struct {
    int32_t field;
    uint8_t kind;
  } cases[] = {
      {1, TKenyszerObj::kFixX}, {2, TKenyszerObj::kFixY}, {3, TKenyszerObj::kFixZ},
      {4, TKenyszerObj::kSphere}, {5, TKenyszerObj::kCircle}, {6, TKenyszerObj::kPlane},
      {7, TKenyszerObj::kFixZ}, {8, TKenyszerObj::kSphere}, {9, TKenyszerObj::kSlope},
  };
  for (const auto& c : cases) {
    TKoordObj k;
    KoordDisplayLog log;
    k.Display = &log;
    EXPECT_EQ(ProgramConstraint, &k.Constraint);
    k.SetViewPlane(1);
    TypeFields(k, {{c.field, "2"}});
    k.SetLock(c.field, true);
    EXPECT_EQ(k.LockedField(), 0) << c.field << ": the window alone allows no constraint";
    k.Constraint.Enabled = 1;
    k.SetLock(c.field, true);
    ASSERT_TRUE(k.Constraint.Defined) << c.field;
    EXPECT_EQ(k.Constraint.Kind, c.kind) << c.field;
    EXPECT_EQ(k.Constraint.Holder, TKoordObj::kLockHolder);
    // Another lock replaces it; the view kind's change releases it.
    const int32_t other = c.field == 1 ? 2 : 1;
    k.SetLock(other, true);
    EXPECT_EQ(k.LockedField(), other);
    EXPECT_FALSE(k.IsLocked(c.field));
    k.SetViewPlane(0);
    EXPECT_EQ(k.LockedField(), 0) << c.field;
    EXPECT_FALSE(k.Constraint.Defined);
    EXPECT_EQ(log.locks.back(), (std::pair<int32_t, bool>{other, false}));
    k.Display = nullptr;
  }
  EXPECT_EQ(ProgramConstraint, nullptr);
}

TEST(CoordinateWindow, ALockedFieldKeepsItsValueWhileThePointMoves) {
  TKoordObj k;
  k.Constraint.Enabled = 1;
  k.SetXYZAbsolute(true);
  TypeFields(k, {{4, "5"}});
  k.SetLock(TKoordObj::fL, true);
  k.SetCurrentPoint({1, 1, 1});
  EXPECT_EQ(k.FieldText(TKoordObj::fL), "5");
  EXPECT_EQ(k.FieldText(TKoordObj::fX), "1");
  // Shown relative, the renewed lock still holds the sphere of radius 5.
  k.SetOrigin({1, 0, 0});
  k.SetXYZAbsolute(false);
  k.SetLock(TKoordObj::fL, true);
  EXPECT_EQ(k.Constraint.Radius, 5);
  k.SetLock(TKoordObj::fL, false);
  EXPECT_EQ(k.FieldText(TKoordObj::fL), "5") << "shown again at the next move";
  k.SetCurrentPoint({1, 1, 1});
  EXPECT_EQ(k.FieldText(TKoordObj::fL), "1.414");
}

TEST(CoordinateWindow, ReleasingTheConstraintReleasesTheLock) {
  TKoordObj k;
  k.Constraint.Enabled = 1;
  TypeFields(k, {{4, "3"}});
  k.SetLock(4, true);
  ASSERT_TRUE(k.IsLocked(4));
  k.Constraint.Release();
  EXPECT_EQ(k.LockedField(), 0);
  // A value that does not read locks nothing.
  TypeFields(k, {{4, "?"}});
  k.SetLock(4, true);
  EXPECT_EQ(k.LockedField(), 0);
  EXPECT_FALSE(k.Constraint.Defined);
}

TEST(CoordinateWindow, LettersChooseFieldsByTheCoordinateKind) {
  const struct {
    uint8_t kind;
    char32_t letter;
    int32_t field;
  } cases[] = {
      {0, U'x', 1}, {0, U'Y', 2}, {1, U'z', 3}, {0, U'l', 4}, {0, U'a', 6}, {0, U'R', 5}, {1, U'r', 8},
      {0, U'h', 7}, {1, U'H', 0}, {1, U'b', 9}, {0, U'B', 0}, {0, U'q', 0}, {0, U' ', 0},
  };
  for (const auto& c : cases) {
    TKoordObj k;
    k.SetCoordKind(c.kind);
    EXPECT_EQ(k.FieldOfLetter(c.letter), c.field) << char(c.letter) << " kind " << int(c.kind);
  }
  TKoordObj k;
  k.FieldAvailable[TKoordObj::fL - 1] = false;
  EXPECT_EQ(k.FieldOfLetter(U'L'), 0) << "an unavailable field";
  // Alt with the letters: a toggle, and Space releases; wrong-mode letters do nothing.
  k.Constraint.Enabled = 1;
  TypeFields(k, {});
  k.ToggleLockByLetter(U' ');
  EXPECT_EQ(k.LockedField(), 0);
  k.ToggleLockByLetter(U'B');
  EXPECT_EQ(k.LockedField(), 0);
  k.ToggleLockByLetter(U'x');
  EXPECT_EQ(k.LockedField(), 1);
  k.ToggleLockByLetter(U'X');
  EXPECT_EQ(k.LockedField(), 0);
  k.ToggleLockByLetter(U'h');
  EXPECT_EQ(k.LockedField(), 7);
  k.ToggleLockByLetter(U' ');
  EXPECT_EQ(k.LockedField(), 0);
}

TEST(CoordinateWindow, LeavingAFieldMovesOnlyTheDepth) {
  TKoordObj k;
  k.SetViewPlane(0);  // x-z: y is the depth
  k.SetXYZAbsolute(true);
  k.SetCurrentPoint({1, 2, 3});
  TypeFields(k, {{1, "1"}, {2, "2"}, {3, "9"}});
  EXPECT_EQ(k.CurrentPoint, (TVector3{1, 2, 3})) << "typing alone moves nothing";
  k.ExitField(3);
  EXPECT_EQ(k.CurrentPoint, (TVector3{1, 2, 3})) << "z is no depth in this view";
  TypeFields(k, {{1, "1"}, {2, "5"}, {3, "9"}});
  k.ExitField(2);
  EXPECT_EQ(k.CurrentPoint, (TVector3{1, 5, 3}));
}

TEST(CoordinateWindow, StoredStateIsReadSoundly) {
  TCoordWindowState state{};
  unsigned char bytes[sizeof state];
  const double nan = std::nan("");
  std::memcpy(bytes, &nan, 8);
  const double y = 2, z = 3;
  std::memcpy(bytes + 8, &y, 8);
  std::memcpy(bytes + 16, &z, 8);
  const int32_t left = -5000, top = 70;
  std::memcpy(bytes + 24, &left, 4);
  std::memcpy(bytes + 28, &top, 4);
  bytes[32] = 7;
  bytes[33] = 200;
  std::memcpy(&state, bytes, sizeof bytes);
  const TKoordWindowPlace place = ReadKoordWindowState(state);
  EXPECT_EQ(place.Origin, (TVector3{})) << "an origin that is no number";
  EXPECT_EQ(place.Left, -5000) << "the window brings its place inside";
  EXPECT_EQ(place.Top, 70);
  EXPECT_TRUE(place.Visible);
  EXPECT_EQ(place.CoordKind, 0);

  TKoordObj k;
  k.SetOrigin({1, 2, 3});
  k.SetCoordKind(1);
  k.GetState(state, 10, 20, false);
  std::memcpy(bytes, &state, sizeof bytes);
  EXPECT_EQ(bytes[33], 1);
  EXPECT_EQ(bytes[32], 0);
  TKoordObj other;
  const TKoordWindowPlace back = other.SetState(state);
  EXPECT_EQ(other.Origin, (TVector3{1, 2, 3}));
  EXPECT_EQ(other.CoordKind, 1);
  EXPECT_EQ(back.Left, 10);
  EXPECT_EQ(back.Top, 20);
  EXPECT_FALSE(back.Visible);
}
