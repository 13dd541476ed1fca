// Chaining segments into polygons and the Boolean combination of regions give
// the known areas and outlines on overlapping, touching, disjoint and holed
// shapes, keep area(A or B) + area(A and B) = area A + area B on random
// polygons, and clear the list with a named error on bad arguments.
#include "foundation/geometry/PolygonList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "foundation/geometry/tests/GeometryFixtures.h"
#include "foundation/text/ListError.h"

namespace {

using fixtures::Circle;
using fixtures::FillPolygon;
using fixtures::Rect;

// Builds small regions from vertex lists, runs the set operations on them and judges the results
// by polygon counts, signed areas and point membership. Region turns each vertex list into one
// polygon, a hole being given with the opposite winding; Combine runs AndOr and Difference and
// returns the three results together; Inside then probes them at single points. The random tests
// probe the inputs as well and compare the answers, so no expected outline has to be stored. The
// first test works one level lower, on the segment lists from which polygons are chained.
std::unique_ptr<TPolygonList> Region(std::initializer_list<std::vector<TPoint2d>> polys) {
  auto l = std::make_unique<TPolygonList>();
  for (const auto& v : polys) FillPolygon(*l->GetPolygon(l->Add()), v);
  return l;
}

struct Combined {
  std::unique_ptr<TPolygonList> And, Or, AMinusB;
};

// Each operation runs on its own copy of a, so neither sees what the other did to its list and the
// caller can still measure and probe a afterwards. b is passed uncopied, so later use of it relies
// on both operations leaving it as it was.
Combined Combine(TPolygonList& a, TPolygonList& b) {
  Combined c;
  TPolygonList a1, a2;
  a1.Assign(a);
  a2.Assign(a);
  a1.AndOr(&b, c.And, c.Or);
  c.AMinusB = a2.Difference(b);
  return c;
}

// Drops the flag that reports a point on an outline, so the answer means something only for points
// clearly off the edges. The random tests therefore skip points found on an input outline.
bool Inside(const TPolygonList& l, TPoint2d p) {
  bool on = false;
  return l.PointInside(p, on);
}

TEST(RegionBuilding, ChainsSegmentsGivenInAnyOrder) {
  TLineList lines;
  const TPoint2d sq[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Edge 2 runs from (1, 1) to (0, 1) and is followed by edge 0, from (0, 0) to (1, 0), which
  // shares no end with it. Joining segments in the order they were added would therefore fail.
  for (int i : {2, 0, 3, 1}) lines.Add(sq[i], sq[(i + 1) % 4], false, false, i, nullptr, true);
  auto polys = lines.SzakaszokbolPoligonLista(true, false);
  ASSERT_EQ(polys->Count(), 1);
  EXPECT_EQ(polys->GetPolygon(0)->Count(), 4);
  EXPECT_DOUBLE_EQ(polys->GetPolygon(0)->Get_Terulet(), 1);

  // Two counter-clockwise squares touching at one corner: one chain through
  // both, then split at the shared vertex.
  TLineList two;
  // Both squares pass through (1, 1), where two edges arrive and two leave, so the successor is
  // ambiguous there. The eight segments must still come back as two unit areas.
  for (const auto& v : {Rect(0, 0, 1, 1), Rect(1, 1, 2, 2)})
    for (size_t i = 0; i < 4; ++i) two.Add(v[i], v[(i + 1) % 4], false, false, 0, nullptr, true);
  std::unique_ptr<TPolygonList> removed;
  auto region = two.SzakaszokbolTartomanyPoligonLista(removed, true, true, true);
  ASSERT_EQ(region->Count(), 2);
  EXPECT_DOUBLE_EQ(region->GetPolygon(0)->Get_Terulet(), 1);
  EXPECT_DOUBLE_EQ(region->GetPolygon(1)->Get_Terulet(), 1);
  EXPECT_EQ(removed->Count(), 0);

  // An open chain cannot be closed: a named error.
  TLineList open;
  open.Add({0, 0}, {1, 0}, false, false, 0, nullptr, true);
  open.Add({1, 0}, {1, 1}, false, false, 0, nullptr, true);
  try {
    open.SzakaszokbolPoligonLista(true, false);
    FAIL();
  } catch (const ELineListError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("TLineList.SzakaszokbolPoligonLista"), std::string::npos);
  }
  // Unlike an open chain, having no segments at all is valid input: the result is an empty list,
  // neither null nor an error.
  TLineList none;
  EXPECT_EQ(none.SzakaszokbolPoligonLista(true, true)->Count(), 0);
}

TEST(RegionBoolean, KnownShapes) {
  struct Case {
    const char* name;
    std::unique_ptr<TPolygonList> a, b;
    double andArea, orArea;
    // A count of -1 leaves that check out, while the areas are compared for every case. orSegments
    // shows whether collinear pieces were merged: two unit squares sharing an edge must give a 2
    // by 1 rectangle with 4 segments, not 6.
    int andCount, orCount, orSegments;
  };
  std::vector<Case> cases;
  cases.push_back({"overlapping squares", Region({Rect(0, 0, 1, 1)}),
                   Region({Rect(0.5, 0.5, 1.5, 1.5)}), 0.25, 1.75, 1, 1, 8});
  cases.push_back({"shared edge", Region({Rect(0, 0, 1, 1)}), Region({Rect(1, 0, 2, 1)}), 0, 2,
                   0, 1, 4});
  cases.push_back({"disjoint", Region({Rect(0, 0, 1, 1)}), Region({Rect(3, 0, 4, 1)}), 0, 2, 0, 2,
                   -1});
  cases.push_back({"contained", Region({Rect(0, 0, 4, 4)}), Region({Rect(1, 1, 2, 2)}), 1, 16, 1,
                   1, 4});
  cases.push_back({"identical", Region({Rect(0, 0, 2, 2)}), Region({Rect(0, 0, 2, 2)}), 4, 4, 1, 1,
                   4});
  cases.push_back({"touching at a corner", Region({Rect(0, 0, 1, 1)}), Region({Rect(1, 1, 2, 2)}),
                   0, 2, 0, 2, -1});
  // The union covers 4 + 2 = 6. Its outline keeps corners at (2, 1) and (2, 2), where the shared
  // stretch of x = 2 ends, which makes 8 segments.
  cases.push_back({"partly shared edge", Region({Rect(0, 0, 2, 2)}), Region({Rect(2, 1, 3, 3)}), 0,
                   6, 0, 1, 8});
  // The L covers 12 and the square 4; the square's quarter beyond (2, 2) lies outside the L, so
  // they share 3 and the union is 12 + 4 - 3 = 13.
  cases.push_back({"L-shape and square", Region({{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}}),
                   Region({Rect(1, 1, 3, 3)}), 3, 13, 1, 1, 8});
  // The overlap is a ring, counted as two polygons: the outline and the hole. The square also
  // fills the hole completely, so the union is solid.
  cases.push_back({"square with hole and a square over the hole",
                   Region({Rect(0, 0, 10, 10), Rect(3, 3, 7, 7, true)}), Region({Rect(2, 2, 8, 8)}),
                   36 - 16, 100, 2, 1, 4});
  // The union is 84 + 4 = 88 in three polygons: the outline, its hole and the island inside the
  // hole.
  cases.push_back({"square with hole and a square in the hole",
                   Region({Rect(0, 0, 10, 10), Rect(3, 3, 7, 7, true)}), Region({Rect(4, 4, 6, 6)}),
                   0, 88, 0, 3, -1});
  // The triangular hole has area 5 and meets the outline at (0, 4), leaving 95. Between x = 0 and
  // x = 1 it takes 0.2 out of the unit overlap, so 0.8 remains and the union is 95 + 2 - 0.8 =
  // 96.2.
  cases.push_back({"hole touching the outline",
                   Region({Rect(0, 0, 10, 10), {{0, 4}, {5, 6}, {5, 4}}}),
                   Region({Rect(-1, 4, 1, 5)}), 0.8, 96.2, 1, -1, -1});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double areaA = c.a->TotalArea(), areaB = c.b->TotalArea();
    Combined r = Combine(*c.a, *c.b);
    if (c.andCount >= 0) {
      EXPECT_EQ(r.And->Count(), c.andCount);
    }
    if (c.orCount >= 0) {
      EXPECT_EQ(r.Or->Count(), c.orCount);
    }
    if (c.orSegments >= 0) {
      EXPECT_EQ(r.Or->Get_LPCount(), c.orSegments);
    }
    // For the overlapping squares this reads 0.25 + 1.75 = 1 + 1, and A minus B must come to 1 -
    // 0.25 = 0.75.
    EXPECT_NEAR(r.And->TotalArea() + r.Or->TotalArea(), areaA + areaB, 1e-9);
    EXPECT_NEAR(r.AMinusB->TotalArea(), areaA - r.And->TotalArea(), 1e-9);
    EXPECT_NEAR(r.And->TotalArea(), c.andArea, 1e-9);
    EXPECT_NEAR(r.Or->TotalArea(), c.orArea, 1e-9);
  }
}

TEST(RegionBoolean, CirclesApproximatedByManySegments) {
  const int n = 256;
  auto a = Region({Circle(0, 0, 1, n)});
  auto b = Region({Circle(1, 0, 1, n)});
  Combined r = Combine(*a, *b);
  // Lens of two unit circles one radius apart: 2*pi/3 - sqrt(3)/2.
  const double lens = 2 * std::numbers::pi / 3 - std::sqrt(3.0) / 2;
  // The polygons only approximate the circles, so the lens formula gets a wide tolerance. The next
  // check compares polygon areas with each other and can stay at 1e-9.
  EXPECT_NEAR(r.And->TotalArea(), lens, 2e-3);
  EXPECT_NEAR(r.And->TotalArea() + r.Or->TotalArea(), a->TotalArea() + b->TotalArea(), 1e-9);
  EXPECT_EQ(r.Or->Count(), 1);
  EXPECT_TRUE(Inside(*r.And, {0.5, 0}));
  EXPECT_FALSE(Inside(*r.And, {-0.5, 0}));
  EXPECT_TRUE(Inside(*r.AMinusB, {-0.5, 0}));
  EXPECT_FALSE(Inside(*r.AMinusB, {0.5, 0.1}));
  // A ring: circle minus a smaller concentric circle keeps the hole.
  auto inner = Region({Circle(0, 0, 0.5, n)});
  TPolygonList ring;
  // The subtraction runs on a copy because the area of a is still needed for the check below.
  ring.Assign(*a);
  auto d = ring.Difference(*inner);
  ASSERT_EQ(d->Count(), 2);
  EXPECT_NEAR(d->TotalArea(), a->TotalArea() - inner->TotalArea(), 1e-9);
  EXPECT_FALSE(Inside(*d, {0, 0}));
  EXPECT_TRUE(Inside(*d, {0.75, 0}));
}

TEST(RegionBoolean, RandomPolygonsKeepTheAreaInvariant) {
  // A fixed seed repeats the same shapes on each run with the same standard library; the
  // distributions may map the engine's numbers differently in another one.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> radius(0.4, 1.0), shift(-0.6, 0.6);
  auto star = [&](double cx, double cy, int n) {
    std::vector<TPoint2d> v;
    for (int i = 0; i < n; ++i) {
      // The offset added to i lies between 0 and 0.3, so the angles strictly increase and stay
      // within one turn. With at least 5 vertices the gaps stay below 180 degrees, which keeps the
      // outline from crossing itself.
      const double a = 2 * std::numbers::pi * (i + 0.5 * (radius(rng) - 0.4)) / n;
      const double r = radius(rng);
      v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
  };
  // Centres move by up to 0.6 and radii stay within 1, so probes up to 1.6 can reach every part of
  // both shapes.
  std::uniform_real_distribution<double> unit(-1.6, 1.6);
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(trial);
    auto a = Region({star(0, 0, 7 + trial % 11)});
    auto b = Region({star(shift(rng), shift(rng), 5 + trial % 13)});
    Combined r = Combine(*a, *b);
    const double areaA = a->TotalArea(), areaB = b->TotalArea();
    EXPECT_NEAR(r.And->TotalArea() + r.Or->TotalArea(), areaA + areaB, 1e-9);
    EXPECT_NEAR(r.AMinusB->TotalArea(), areaA - r.And->TotalArea(), 1e-9);
    for (int k = 0; k < 20; ++k) {
      const TPoint2d p{unit(rng), unit(rng)};
      bool onA, onB;
      const bool inA = a->PointInside(p, onA), inB = b->PointInside(p, onB);
      // A point on an input outline may lie on the edge of a result too, where being inside is not
      // a clear yes or no.
      if (onA || onB) continue;
      EXPECT_EQ(Inside(*r.Or, p), inA || inB) << p.x << "," << p.y;
      EXPECT_EQ(Inside(*r.And, p), inA && inB) << p.x << "," << p.y;
      EXPECT_EQ(Inside(*r.AMinusB, p), inA && !inB) << p.x << "," << p.y;
    }
  }
}

TEST(RegionBoolean, FinelyDividedWavyOutlinesCrossingAtShallowAngles) {
  // Thousands of crossings, some within the tolerance of a vertex of the other
  // outline: every piece must find its successor when chained.
  auto wavy = [](double cx, double cy, int n, int waves, double phase) {
    std::vector<TPoint2d> v;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      const double r = 1 + 0.05 * std::sin(waves * a + phase);
      v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
  };
  auto a = Region({wavy(0, 0, 10000, 200, 0)});
  auto b = Region({wavy(0.3, 0.1, 10000, 200, 1)});
  std::unique_ptr<TPolygonList> andPoly, orPoly;
  ASSERT_NO_THROW(a->AndOr(b.get(), andPoly, orPoly));
  // The waves are sampled at 50 points each, over whole periods, so the phase does not change the
  // area: both outlines enclose the same amount and b alone can stand for the sum.
  EXPECT_NEAR(andPoly->TotalArea() + orPoly->TotalArea(), 2 * b->TotalArea(), 1e-6);
}

TEST(RegionBoolean, SelfIntersectingInputGivesAResultOrTheNamedError) {
  // Outlines are never cut at their own crossings; such input must still end
  // in a result or in the operation's own error, never in a crash.
  const std::vector<TPoint2d> bowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  // The edge from (1, 4) to (1, -1) crosses the bottom edge at (1, 0), the loop's single crossing.
  const std::vector<TPoint2d> loop{{0, 0}, {4, 0}, {4, 4}, {1, 4}, {1, -1}};
  struct Case { std::vector<TPoint2d> a, b; };
  const Case cases[] = {
      {bowTie, Rect(1, -1, 3, 3)}, {bowTie, Rect(5, 5, 6, 6)}, {loop, Rect(2, 2, 6, 6)}};
  for (const Case& c : cases) {
    auto a = Region({c.a});
    auto b = Region({c.b});
    std::unique_ptr<TPolygonList> andPoly, orPoly;
    // Only the list's own exception type is caught, so any other one escapes and fails the test.
    // After a caught error the list must be empty.
    try {
      a->AndOr(b.get(), andPoly, orPoly);
      EXPECT_NE(orPoly, nullptr);
    } catch (const EPolygonListError&) {
      EXPECT_EQ(a->Count(), 0);
    }
  }
  // A loop crossing itself once, met by a square: the overlap is still found.
  auto a = Region({loop});
  auto b = Region({Rect(2, 2, 6, 6)});
  std::unique_ptr<TPolygonList> andPoly, orPoly;
  a->AndOr(b.get(), andPoly, orPoly);
  // The crossing at (1, 0) is outside the square, and the overlap is the plain square from (2, 2)
  // to (4, 4).
  EXPECT_NEAR(andPoly->TotalArea(), 4, 1e-9);
}

TEST(RegionBoolean, RandomRegionsWithHoles) {
  // Outlines with holes on both sides. Merging collinear runs may move an
  // outline by up to the tolerance, so areas agree within perimeter x 1e-6.
  std::mt19937 rng(7);
  // Neighbouring angles differ by less than 1.8 steps. With 9 vertices that is 72 degrees, so an
  // outline of radius 0.7 or more stays at least 0.7 x cos 36° = 0.57 from its centre, beyond the
  // 0.45 that a hole of radius 0.4 shifted by 0.05 can reach.
  auto star = [&](double cx, double cy, double rmin, double rmax, int n, bool hole) {
    std::uniform_real_distribution<double> r(rmin, rmax), jitter(0, 0.8);
    std::vector<TPoint2d> v;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * (i + jitter(rng)) / n;
      const double rr = r(rng);
      v.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    // The opposite winding is what makes the polygon count as a hole, subtracting its area from
    // the total.
    if (hole) std::reverse(v.begin(), v.end());
    return v;
  };
  std::uniform_real_distribution<double> shift(-0.8, 0.8), unit(-2, 2);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    // Enough outline vertices that the hole always lies inside its outline.
    auto a = Region({star(0, 0, 0.7, 1.0, 9 + trial % 20, false),
                     star(0.05, 0, 0.2, 0.4, 3 + trial % 7, true)});
    // The centre is drawn once and kept, because the outline of b and its hole must share it.
    const double bx = shift(rng), by = shift(rng);
    auto b = Region({star(bx, by, 0.5, 1.0, 10 + trial % 11, false)});
    // Odd trials give b a hole as well, so both kinds of second operand are covered.
    if (trial % 2) FillPolygon(*b->GetPolygon(b->Add()), star(bx, by, 0.1, 0.3, 3 + trial % 5, true));
    const double areaA = a->TotalArea(), areaB = b->TotalArea();
    Combined r = Combine(*a, *b);
    EXPECT_NEAR(r.And->TotalArea() + r.Or->TotalArea(), areaA + areaB, 1e-6);
    EXPECT_NEAR(r.AMinusB->TotalArea(), areaA - r.And->TotalArea(), 1e-6);
    for (int k = 0; k < 30; ++k) {
      const TPoint2d p{unit(rng), unit(rng)};
      bool onA, onB;
      const bool inA = a->PointInside(p, onA), inB = b->PointInside(p, onB);
      if (onA || onB) continue;
      EXPECT_EQ(Inside(*r.Or, p), inA || inB) << p.x << "," << p.y;
      EXPECT_EQ(Inside(*r.And, p), inA && inB) << p.x << "," << p.y;
      EXPECT_EQ(Inside(*r.AMinusB, p), inA && !inB) << p.x << "," << p.y;
    }
  }
}

TEST(RegionBoolean, DifferenceWithNothingKeepsOutlineAndHole) {
  auto a = Region({Rect(0, 0, 10, 10), Rect(3, 3, 7, 7, true)});
  TPolygonList none;
  auto d = a->Difference(none);
  ASSERT_EQ(d->Count(), 2);
  // Holes count negative in the total: 100 - 16 = 84.
  EXPECT_DOUBLE_EQ(d->TotalArea(), 84);
}

TEST(RegionBoolean, BadArgumentsClearTheListWithANamedError) {
  std::vector<std::string> heard;
  // The callback collects the messages the list reports, so the test can check them besides the
  // exception.
  TPolygonList a([&](const std::string& t, int32_t) { heard.push_back(t); });
  FillPolygon(*a.GetPolygon(a.Add()), Rect(0, 0, 1, 1));
  auto b = Region({Rect(0.5, 0.5, 2, 2)});
  // AndOr demands null output pointers; this one already holds an object, which is the error being
  // provoked.
  auto andPoly = std::make_unique<TPolygonList>();
  std::unique_ptr<TPolygonList> orPoly;
  TPolygonList* kept = andPoly.get();
  try {
    a.AndOr(b.get(), andPoly, orPoly);
    FAIL();
  } catch (const EPolygonListError& e) {
    const std::string m = e.what();
    // 18 is the length of the expected method name, which must end the message.
    EXPECT_EQ(m.substr(m.size() - 18), "TPolygonList.AndOr");
  }
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(andPoly.get(), kept);  // the caller's object is left alone
  ASSERT_FALSE(heard.empty());
  // The searched text stops at the dollar sign, so the test does not depend on the value printed
  // after it.
  EXPECT_NE(heard.front().find("TPolygonList.AndOr: Output polygons <> nil (AndPoly = $"),
            std::string::npos);
  // The failed call emptied the list, so it is filled again; otherwise the final count of 0 would
  // prove nothing.
  FillPolygon(*a.GetPolygon(a.Add()), Rect(0, 0, 1, 1));
  andPoly.reset();
  EXPECT_THROW(a.AndOr(nullptr, andPoly, orPoly), EPolygonListError);
  EXPECT_EQ(a.Count(), 0);
}

}  // namespace
