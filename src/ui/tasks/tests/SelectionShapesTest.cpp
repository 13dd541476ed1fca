// The selection shapes' containment: boundaries, corners given either way,
// the excluded wedge of a reflex sector, the hole of a ring, the polygon's
// boundary tolerance and crossings, and the grid giving the plain answers.
#include "ui/tasks/SelectionShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

// Puts a point in the plane z = 0; the shapes are tested in x and y.
TVector3 ShP(double x, double y) { return {x, y, 0}; }

struct TShapeCase {
  const char* what;
  TVector3 a, b;  // a point when a == b
  bool inside;
};

// Runs each case through the point test or the segment test, whichever its two ends call for.
void CheckShapeCases(const TSelectionShape& s, std::initializer_list<TShapeCase> cases) {
  for (const TShapeCase& c : cases) {
    // Compares x and y exactly and leaves z out, so a case whose ends differ only in z still goes
    // to the point test.
    const bool point = c.a.x == c.b.x && c.a.y == c.b.y;
    EXPECT_EQ(point ? s.IsPointInside(c.a) : s.IsSegmentInside(c.a, c.b), c.inside) << c.what;
  }
}

}  // namespace

TEST(SelectionShapes, ABoxHoldsItsBoundaryWhicheverWayItWasDrawn) {
  // Three diagonals of the same rectangle, x 0 to 4 and y 0 to 2, so the answers must not depend
  // on which corner was given first.
  for (const TBoxShape& box : {TBoxShape(ShP(0, 0), ShP(4, 2)), TBoxShape(ShP(4, 0), ShP(0, 2)),
                               TBoxShape(ShP(4, 2), ShP(0, 0))})
    CheckShapeCases(box, {{"corner", ShP(4, 2), ShP(4, 2), true},
                          {"edge", ShP(2, 0), ShP(2, 0), true},
                          {"just out", ShP(4.0001, 1), ShP(4.0001, 1), false},
                          {"depth ignored", {1, 1, 99}, {1, 1, 99}, true},
                          {"diagonal", ShP(0, 0), ShP(4, 2), true},
                          {"one end out", ShP(1, 1), ShP(5, 1), false}});
}

TEST(SelectionShapes, ASkewBoxRunsAlongItsFirstEdgeToTheThirdPoint) {
  // First edge (0,0)-(2,2); the third point moves it to the left by sqrt(2).
  const TSkewBoxShape s(ShP(0, 0), ShP(2, 2), ShP(-1, 1));
  // The corners are (0,0), (2,2), (1,3) and (-1,1). Measured across the edge, (-1.2,1.2) lies 1.70
  // out against a width of 1.41, and (1,0.5) lies 0.35 to the wrong side. Along the edge,
  // (2.5,2.6) reaches 3.61 against a length of 2.83.
  CheckShapeCases(s, {{"corner 1", ShP(0, 0), ShP(0, 0), true},
                      {"moved corner", ShP(1, 3), ShP(1, 3), true},
                      {"centre", ShP(0.5, 1.5), ShP(0.5, 1.5), true},
                      {"other side of the edge", ShP(1, 0.5), ShP(1, 0.5), false},
                      {"beyond the end", ShP(2.5, 2.6), ShP(2.5, 2.6), false},
                      {"beyond the width", ShP(-1.2, 1.2), ShP(-1.2, 1.2), false},
                      {"diagonal", ShP(0, 0), ShP(1, 3), true}});
  // With both edge points equal there is no direction to measure along, so even the point itself
  // is refused.
  const TSkewBoxShape zero(ShP(1, 1), ShP(1, 1), ShP(3, 3));
  EXPECT_FALSE(zero.IsPointInside(ShP(1, 1))) << "a zero edge holds nothing";
}

TEST(SelectionShapes, SectorsAndRingsKeepToTheirWedgeAndOutOfTheHole) {
  constexpr double tol = 1e-3;
  // Counter-clockwise from +x to +y: a quarter.
  const TSectorShape quarter(ShP(0, 0), ShP(5, 0), ShP(0, 3), false, tol);
  // The radius comes from the second point. The third, only 3 from the centre, gives just the
  // direction of the end, which is why (3,4) at distance 5 still counts as on the arc.
  EXPECT_NEAR(quarter.OuterRadius, 5, 1e-12);
  CheckShapeCases(quarter, {{"inside", ShP(1, 1), ShP(1, 1), true},
                            {"on the start radius", ShP(4, 0), ShP(4, 0), true},
                            {"on the arc", ShP(3, 4), ShP(3, 4), true},
                            {"outside the arc", ShP(4, 4), ShP(4, 4), false},
                            {"other quadrant", ShP(-1, 1), ShP(-1, 1), false}});
  // The same points swept clockwise: the other three quarters.
  const TSectorShape reflex(ShP(0, 0), ShP(5, 0), ShP(0, 3), true, tol);
  // Both refused chords have their ends inside the sector, so testing the ends isn't enough. The
  // first runs along x + y = 3 and the second along x + y = 4, which meets the y axis at (0,4):
  // past the clicked (0,3) but within the radius of 5. The last chord keeps to x = -1 and never
  // enters the first quadrant.
  CheckShapeCases(reflex, {{"first quadrant is the excluded wedge", ShP(1, 1), ShP(1, 1), false},
                           {"third quadrant", ShP(-1, -1), ShP(-1, -1), true},
                           {"chord through the excluded wedge", ShP(4, -1), ShP(-1, 4), false},
                           {"chord through the excluded wedge beyond the clicked end point", ShP(4.5, -0.5),
                            ShP(-0.5, 4.5), false},
                           {"chord round the back", ShP(-1, 4), ShP(-1, -4), true}});
  // The end direction is atan(0.05 / 5), about 0.01 rad from the start. Once the sector counts as
  // a full circle its wedge no longer limits anything, so the chord the reflex sector refused is
  // taken.
  const TSectorShape tiny(ShP(0, 0), ShP(5, 0), ShP(5, 0.05), false, tol);
  EXPECT_TRUE(tiny.FullCircle) << "0.01 rad is the full circle";
  EXPECT_TRUE(tiny.IsSegmentInside(ShP(4, -1), ShP(-1, 4)));
  // A full ring: the chord through the hole is not taken, one past it is.
  const TSectorShape ring(ShP(0, 0), ShP(2, 0), ShP(2, 0), false, tol, true, ShP(5, 0));
  EXPECT_TRUE(ring.FullCircle);
  EXPECT_EQ(ring.InnerRadius, 2);
  EXPECT_EQ(ring.OuterRadius, 5);
  // Both chords have their ends in the band, so the distance from the centre decides: y = 1 passes
  // at 1, inside the inner radius of 2, while y = 2.5 stays clear of the hole.
  CheckShapeCases(ring, {{"in the hole", ShP(1, 0), ShP(1, 0), false},
                         {"in the band", ShP(0, -3), ShP(0, -3), true},
                         {"chord through the hole", ShP(-3, 1), ShP(3, 1), false},
                         {"chord past the hole", ShP(-3, 2.5), ShP(3, 2.5), true}});
}

TEST(SelectionShapes, APolygonLeavesItsBoundaryOutAndCatchesCrossings) {
  constexpr double tol = 1e-3;
  // A U: the notch from x 1 to 2 comes down to y 1.
  const TPolygonShape u({ShP(0, 0), ShP(3, 0), ShP(3, 3), ShP(2, 3), ShP(2, 1), ShP(1, 1), ShP(1, 3), ShP(0, 3)},
                        tol);
  // The segment across the notch starts and ends inside the arms but is outside between x 1 and 2,
  // so the edges it crosses must be tested too. The one along the bottom runs at y 0.5, below the
  // notch, and meets no edge.
  CheckShapeCases(u, {{"left arm", ShP(0.5, 2), ShP(0.5, 2), true},
                      {"in the notch", ShP(1.5, 2), ShP(1.5, 2), false},
                      {"on an edge", ShP(1.5, 0), ShP(1.5, 0), false},
                      {"within the tolerance of an edge", ShP(1.5, 1.0005), ShP(1.5, 1.0005), false},
                      {"at a vertex", ShP(3, 3), ShP(3, 3), false},
                      {"along the bottom", ShP(0.5, 0.5), ShP(2.5, 0.5), true},
                      {"across the notch", ShP(0.5, 2), ShP(2.5, 2), false},
                      {"out of the bounding box", ShP(5, 5), ShP(5, 5), false}});
}

TEST(SelectionShapes, TheGridAnswersAsEveryEdgeWould) {
  // A star of 400 vertices; the answers of a one-cell polygon check each edge.
  std::vector<TVector3> star;
  for (int i = 0; i < 400; ++i) {
    // Odd vertices lie at radius 10 and even ones between 6 and 12, for example 8 for i = 2 and 12
    // for i = 6, which gives an uneven outline with many notches.
    const double a = 2 * std::numbers::pi * i / 400, r = i % 2 ? 10 : 6 + (i % 7);
    star.push_back(ShP(r * std::cos(a), r * std::sin(a)));
  }
  // The tolerance is kept tiny because the polygon leaves out points near its boundary and the
  // plain rule below doesn't; a wide band would make the two disagree.
  const TPolygonShape fast(star, 1e-6);
  // A fixed seed, so a failing point comes up again on the next run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-11, 11);
  int inside = 0;
  for (int i = 0; i < 3000; ++i) {
    // The second end is at most 11 / 8 = 1.375 away in x and in y, short enough for many segments
    // to stay inside the star.
    const TVector3 p = ShP(u(rng), u(rng)), q = ShP(p.x + u(rng) / 8, p.y + u(rng) / 8);
    // The plain even-odd rule and crossing test.
    auto plainInside = [&](const TVector3& t) {
      bool in = false;
      for (size_t e = 0; e < star.size(); ++e) {
        const TVector3 &a = star[e], &b = star[(e + 1) % star.size()];
        // Counts edges crossed by a ray toward +x. The half-open comparison counts a vertex shared
        // by two edges once for a ray passing through it, and it skips horizontal edges, so the
        // division never has a zero divisor.
        if ((a.y > t.y) != (b.y > t.y) && a.x + (t.y - a.y) * (b.x - a.x) / (b.y - a.y) > t.x) in = !in;
      }
      return in;
    };
    EXPECT_EQ(fast.IsPointInside(p), plainInside(p)) << p.x << " " << p.y;
    // Samples can prove that a segment leaves the star but not that it stays in, so the 15 inner
    // points are checked for taken segments only.
    if (fast.IsSegmentInside(p, q)) {
      ++inside;
      for (int k = 1; k < 16; ++k) {
        const double t = k / 16.0;
        EXPECT_TRUE(plainInside(ShP(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)))) << "a segment taken leaves";
      }
    }
  }
  // Without this floor, a segment test that refused everything would pass the loop above
  // unnoticed.
  EXPECT_GT(inside, 300);
}

TEST(SelectionShapes, APolygonThatCrossesItselfIsAWarning) {
  const double tol = 1e-3;
  EXPECT_FALSE(PolygonInvalid({ShP(0, 0), ShP(2, 0), ShP(2, 2), ShP(0, 2)}, tol));
  // The edges (0,0)-(2,2) and (2,0)-(0,2) cross at (1,1).
  EXPECT_TRUE(PolygonInvalid({ShP(0, 0), ShP(2, 2), ShP(2, 0), ShP(0, 2)}, tol)) << "a bow tie";
  EXPECT_TRUE(PolygonInvalid({ShP(0, 0), ShP(2, 0), ShP(2, 2), ShP(0, 2), ShP(2, 0)}, tol)) << "a repeated point";
  // In a triangle each edge shares a vertex with both others, so there is no separate pair that
  // could cross.
  EXPECT_FALSE(PolygonInvalid({ShP(0, 0), ShP(2, 2), ShP(2, 0)}, tol)) << "three points are never a warning";
}
