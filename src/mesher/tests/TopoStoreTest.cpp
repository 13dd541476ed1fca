// The mesher's geometry, its topology store and exchange files: angle and
// crossing conventions, id list texts, the input forms and numbering, dumps
// read back equal, cutting triangles and spikes, the loops a front is split
// at, and damaged exchange files refused with the mesher's own error instead
// of a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "mesher/AFMesh.h"
#include "mesher/DomainMeshing.h"
#include "mesher/MeshExchange.h"
#include "mesher/MeshNumberText.h"
#include "mesher/MesherErrors.h"
#include "mesher/TopoClass.h"
#include "platform/system/SysFiles.h"

using namespace TopoMath;

namespace {

void Save(const std::string& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(TopoMath, RoundEvenRoundsAsTheLibraryDoes) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> wide(-1e7, 1e7);
  std::vector<double> values{0.0, -0.0, 0.5, 1.5, 2.5, -0.5, -2.5, 0.49999999999999994, 4503599627370495.5,
                             -4503599627370495.5, 4503599627370497.0, 1e300, -1e300,
                             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min()};
  for (int i = 0; i < 10000; ++i) {
    values.push_back(wide(random));
    values.push_back(std::floor(wide(random)) + 0.5);  // halves
  }
  for (double v : values) {
    const double r = RoundEven(v);
    EXPECT_EQ(r, std::nearbyint(v)) << v;
    EXPECT_EQ(std::signbit(r), std::signbit(std::nearbyint(v))) << v;
  }
  EXPECT_TRUE(std::isnan(RoundEven(std::nan(""))));
}

TEST(TopoMath, AnglesAndPointsFollowTheirConventions) {
  SetTolerance(1e-5);
  EXPECT_DOUBLE_EQ(Azimuth({1, 0}, {0, 0}), kPi / 2);
  EXPECT_DOUBLE_EQ(Azimuth({0, 0}, {0, 0}), kPi / 2);
  EXPECT_DOUBLE_EQ(Azimuth({-1, -1}, {0, 0}), 5 * kPi / 4);
  const TTopoPoint m = OffsetMidpoint({0, 0}, {2, 0}, 1);
  EXPECT_DOUBLE_EQ(m.X, 1);
  EXPECT_DOUBLE_EQ(m.Y, 1);
  double c, b, a;
  TriangleAngles({0, 0}, {0, 1}, {1, 0}, c, b, a);
  EXPECT_NEAR(c, 45, 1e-12);
  EXPECT_NEAR(b, 45, 1e-12);
  EXPECT_NEAR(a, 90, 1e-12);
  EXPECT_TRUE(TopoMath::SamePoint({0, 0}, {0.00001, 0}));
  TTopoPoint x;
  EXPECT_FALSE(LineIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1 + 1e-11}, x));
}

TEST(TopoMath, BothDirectionsOfAPairAreEachAzimuthToTheBit) {
  SetTolerance(1e-5);
  const double tiny = kZeroLength / 4, denorm = std::numeric_limits<double>::denorm_min();
  // Equal places, the axes, each quadrant, differences that round to zero
  // or below the shortest direction, and far places.
  std::vector<std::pair<TTopoPoint, TTopoPoint>> pairs{
      {{0, 0}, {0, 0}},       {{1, 0}, {0, 0}},      {{0, 1}, {0, 0}},         {{-1, 0}, {0, 0}},
      {{0, -1}, {0, 0}},      {{1, 1}, {0, 0}},      {{-1, 1}, {0, 0}},        {{-1, -1}, {0, 0}},
      {{1, -1}, {0, 0}},      {{-0.0, 0}, {0, -0.0}}, {{1, tiny}, {1, 0}},     {{tiny, 1}, {0, 1}},
      {{denorm, 0}, {0, 0}},  {{0.1, 0.2}, {0.3, 0.1}}, {{1e15, -3}, {-2, 1e-300}}, {{2.5, 2.5}, {2.5, 2.5}}};
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> place(-10, 10), near(-1e-15, 1e-15);
  for (int i = 0; i < 20000; ++i) {
    const TTopoPoint o{place(random), place(random)};
    pairs.push_back({{place(random), place(random)}, o});
    // Along an axis and at about the shortest direction.
    pairs.push_back({{o.X + near(random), o.Y + place(random)}, o});
    pairs.push_back({{o.X + place(random), o.Y + near(random)}, o});
  }
  for (const auto& [p, o] : pairs) {
    double fromO = -1, fromP = -1;
    Azimuths(p, o, fromO, fromP);
    EXPECT_EQ(std::bit_cast<uint64_t>(fromO), std::bit_cast<uint64_t>(Azimuth(p, o))) << p.X << " " << p.Y << " " << o.X << " " << o.Y;
    EXPECT_EQ(std::bit_cast<uint64_t>(fromP), std::bit_cast<uint64_t>(Azimuth(o, p))) << p.X << " " << p.Y << " " << o.X << " " << o.Y;
  }
  double a, b;
  Azimuths({1, 1}, {0, 0}, a, b);
  EXPECT_DOUBLE_EQ(a, kPi / 4);
  EXPECT_DOUBLE_EQ(b, 5 * kPi / 4);
  // A triangle's angles make half a turn, and a right isosceles one has 90
  // and twice 45 degrees in either order of its corners.
  double c, bb, aa;
  TriangleAngles({0, 0}, {0.3, 2}, {1, 0.1}, c, bb, aa);
  EXPECT_NEAR(c + bb + aa, 180, 1e-12);
  TriangleAngles({1, 1}, {1, 3}, {3, 1}, c, bb, aa);
  EXPECT_NEAR(c, 45, 1e-12);
  EXPECT_NEAR(bb, 45, 1e-12);
  EXPECT_NEAR(aa, 90, 1e-12);
}

// A point on a segment's line (as the crossing test asks it) counts as on
// the segment where the segment and the probe from the point meet, within
// the tolerance (the probe's rule, restated).
bool MeetsProbe(TTopoPoint X, TTopoPoint A, TTopoPoint B) {
  if (SamePoint(X, A) || SamePoint(X, B)) return false;
  bool collinear;
  TTopoPoint hit;
  return SegmentsIntersect(A, B, X, {X.X - (B.Y - A.Y), X.Y - (B.X - A.X)}, collinear, hit);
}

TEST(TopoMath, PointsBeyondASegmentAreNotOnIt) {
  struct TCase {
    double tolerance;
    TTopoPoint x, a, b;
    bool on;
  };
  const TCase cases[] = {
      {1e-5, {0.5, 0}, {0, 0}, {1, 0}, true},        // inside
      {1e-5, {0.5, 4e-6}, {0, 0}, {1, 0}, true},     // within the tolerance of it
      {1e-5, {1.5, 0}, {0, 0}, {1, 0}, false},       // beyond the end, on the line
      {1e-5, {-0.5, 0}, {0, 0}, {1, 0}, false},      // behind the start
      {1e-5, {1 + 1e-6, 0}, {0, 0}, {1, 0}, false},  // at the end
      {1e-5, {1 + 3e-5, 0}, {0, 0}, {1, 0}, false},  // just beyond twice the tolerance
      {1e-5, {0, 2.5}, {0, 0}, {0, 2}, false},       // beyond, upright
      {1e-5, {0, 1.25}, {0, 0}, {0, 2}, true},
      {1e-3, {0.25, 0.5}, {0, 0}, {0.5, 1}, true},   // steep, inside
      {1e-3, {0.75, 1.5}, {0, 0}, {0.5, 1}, false},  // steep, beyond
      {1e-3, {-0.2, -0.4}, {0, 0}, {0.5, 1}, false},
      {1e-3, {2000.5, -1000}, {2000, -1000}, {2001, -1000}, true},  // far from the origin
      {1e-3, {2001.5, -1000}, {2000, -1000}, {2001, -1000}, false},
  };
  for (const TCase& c : cases) {
    SetTolerance(c.tolerance);
    EXPECT_EQ(PointOnSegment(c.x, c.a, c.b), c.on) << c.x.X << " " << c.x.Y << " " << c.a.X << " " << c.a.Y << " " << c.b.X << " " << c.b.Y;
    EXPECT_EQ(MeetsProbe(c.x, c.a, c.b), c.on) << c.x.X << " " << c.x.Y;
  }
  // Points on and near a segment's line beyond its ends, at distances about
  // twice the tolerance, where boxes apart decide without the probe.
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> unit(0, 1), place(-100, 100);
  int64_t differ = 0, on = 0;
  for (double t : {1e-5, 1e-3, 0.0}) {
    SetTolerance(t);
    for (int i = 0; i < 40000; ++i) {
      const TTopoPoint a{place(random), place(random)};
      const double angle = 2 * kPi * unit(random), len = 0.01 + unit(random);
      const TTopoPoint b{a.X + len * std::cos(angle), a.Y + len * std::sin(angle)};
      // Along the line from a: before it, on the segment, beyond b.
      const double s = -0.5 + 2 * unit(random);
      const double off = (unit(random) - 0.5) * 6 * t;
      const double gap = (unit(random) - 0.5) * 8 * t;
      const double ux = (b.X - a.X) / len, uy = (b.Y - a.Y) / len;
      const TTopoPoint x = i % 2 ? TTopoPoint{b.X + gap * ux - off * uy, b.Y + gap * uy + off * ux}
                                 : TTopoPoint{a.X + s * (b.X - a.X) - off * uy, a.Y + s * (b.Y - a.Y) + off * ux};
      const bool expected = MeetsProbe(x, a, b);
      differ += PointOnSegment(x, a, b) != expected;
      on += expected;
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(on, 0);
  SetTolerance(1e-5);
}

TEST(TopoMath, SegmentsSharingAnEndCrossOnlyWhereTheyOverlap) {
  SetTolerance(1e-5);
  struct TCase {
    TTopoPoint a, b, c, d;
    bool crosses;
  };
  const TCase cases[] = {
      {{0, 0}, {1, 0}, {0, 0}, {1, 0}, false},          // the same segment
      {{0, 0}, {1, 0}, {1, 0}, {0, 0}, false},          // its twin
      {{0, 0}, {1, 0}, {4e-6, 0}, {1, -4e-6}, false},   // the same within the tolerance
      {{0, 0}, {1, 0}, {0, 0}, {0.5, 0}, true},         // along it from the shared end
      {{0, 0}, {1, 0}, {2, 0}, {1, 0}, false},          // on, end to end
      {{0, 0}, {1, 0}, {1, 0}, {1, 1}, false},          // a corner
      {{0, 0}, {0, 1}, {0, 1}, {0, 0.25}, true},        // back along it from the far end
      {{0, 0}, {1, 2}, {1, 2}, {2, 4}, false},          // steep, end to end
      {{0, 0}, {1, 0}, {0, 0}, {-0.5, 0}, false},       // on its line, away from it
      {{0, 0}, {1, 0}, {0, 0}, {1 - 2e-5, 0}, true},    // along it, short of the far end by twice the tolerance
      {{0, 0}, {1, 0}, {0, 0}, {0.5, 5e-6}, true},      // along it, off its line within the tolerance
      {{0, 0}, {1, 0}, {0, 0}, {0.5, 1.5e-5}, false},   // off its line beyond the tolerance, within twice it
      {{1, 0}, {0, 0}, {0.5, -1.5e-5}, {1, 0}, false},  // the same from the other end, the other side
  };
  for (const TCase& c : cases) {
    TTopoPoint mn, mx;
    SegmentBox(c.a, c.b, mn, mx);
    EXPECT_EQ(TTopoClass::SegmentCrossesSegment(c.a, c.b, mn, mx, c.c, c.d), c.crosses)
        << c.c.X << " " << c.c.Y << " " << c.d.X << " " << c.d.Y;
  }
}

// The crossing rule in terms of the plain tests: segments whose tolerance
// boxes meet cross where they meet (SegmentsIntersect); with an end shared
// (and not the same segment) only where they lie on one line and an end of
// the other lies on the segment short of its ends.
bool CrossesByRule(TTopoPoint a, TTopoPoint b, TTopoPoint c, TTopoPoint d) {
  TTopoPoint minAB, maxAB, minCD, maxCD;
  SegmentBox(a, b, minAB, maxAB);
  SegmentBox(c, d, minCD, maxCD);
  if (!BoxesOverlap(minAB, maxAB, minCD, maxCD)) return false;
  bool collinear;
  TTopoPoint x;
  const bool meet = SegmentsIntersect(a, b, c, d, collinear, x);
  if (!ShareEndpoint(a, b, c, d)) return meet;
  if (SameSegment(a, b, c, d)) return false;
  return meet && Collinear(a, b, c, d) && (PointOnSegment(c, a, b) || PointOnSegment(d, a, b));
}

// Segments near a segment's line, sharing an end or not, along it, beyond
// its ends, a little off it, parallel to it and across it: the crossing
// test gives the rule's answer for each.
TEST(TopoMath, SegmentCrossingAnswersAsTheRule) {
  std::mt19937_64 random(29);
  std::uniform_real_distribution<double> unit(0, 1), place(-100, 100);
  for (const double t : {1e-5, 1e-3}) {
    SetTolerance(t);
    for (const bool shared : {true, false}) {
      SCOPED_TRACE(testing::Message() << "tolerance " << t << (shared ? " shared" : " apart"));
      int64_t differ = 0, crossing = 0;
      const int32_t kPairs = 40000;
      for (int32_t i = 0; i < kPairs; ++i) {
        const TTopoPoint a{place(random), place(random)};
        const double angle = 2 * kPi * unit(random), len = 0.01 + unit(random);
        const TTopoPoint b{a.X + len * std::cos(angle), a.Y + len * std::sin(angle)};
        const double ux = (b.X - a.X) / len, uy = (b.Y - a.Y) / len;
        // A place at s along ab (0 at a, 1 at b) and off beside it.
        auto at = [&](double s, double off) {
          return TTopoPoint{a.X + s * (b.X - a.X) - off * uy, a.Y + s * (b.Y - a.Y) + off * ux};
        };
        auto off = [&] { return (unit(random) - 0.5) * 6 * t; };
        TTopoPoint c, d;
        if (shared) {
          // From an end (within half the tolerance) along the line, or away
          // at an angle now and then.
          const bool atA = i % 2 == 0;
          c = at(atA ? 0 : 1, (unit(random) - 0.5) * t);
          c.X += (unit(random) - 0.5) * t;
          d = i % 8 == 1 ? at(unit(random), 0.3 * len) : at(-0.5 + 2 * unit(random), off());
        } else if (i % 3 == 0) {
          // Across the line, or short of it.
          const double s = -0.2 + 1.4 * unit(random);
          c = at(s, -0.5 * len * unit(random));
          d = at(s + 0.2 * (unit(random) - 0.5), 0.5 * len * unit(random) - 0.1 * len);
        } else {
          // Along the line or beside it, parallel or nearly.
          const double s = -0.8 + 1.6 * unit(random), o = off();
          c = at(s, o);
          d = at(s + unit(random), i % 3 == 1 ? o : off());
        }
        TTopoPoint mn, mx;
        SegmentBox(a, b, mn, mx);
        const bool expected = CrossesByRule(a, b, c, d);
        differ += TTopoClass::SegmentCrossesSegment(a, b, mn, mx, c, d) != expected;
        differ += TTopoClass::SegmentCrossesSegment(a, b, mn, mx, d, c) != expected;
        crossing += expected;
      }
      EXPECT_EQ(differ, 0);
      // Both answers, each often.
      EXPECT_GT(crossing, kPairs / 20);
      EXPECT_LT(crossing, kPairs - kPairs / 20);
    }
  }
  SetTolerance(1e-5);
}

TEST(TopoMath, SegmentsMeetingAtAnEndDoNotCrossButOverlappingOnesDo) {
  SetTolerance(1e-5);
  TTopoClass t("TopoData", nullptr, nullptr);
  const int32_t a = t.AddPoint(0, 0), b = t.AddPoint(1, 0), c = t.AddPoint(1, 1), d = t.AddPoint(2, 0);
  t.AddPolygonFromPoints({a, b, c}, false);
  EXPECT_FALSE(t.SegmentCrossesLines({1, 0}, {2, 0}, nullptr, true));  // common end
  EXPECT_TRUE(t.SegmentCrossesLines({0.5, 0}, {2, 0}, nullptr, true));  // along a side
  EXPECT_TRUE(t.SegmentCrossesLines({0.5, -1}, {0.5, 1}, nullptr, true));
  EXPECT_TRUE(t.SegmentCrossesLines({0.5, 0}, {0.5, 0}, nullptr, true));  // a point on a line
  (void)d;
}

TEST(TopoIntegerList, TextFormsRoundTrip) {
  TTopoIntegerList l;
  EXPECT_EQ(l.ToText(true), "0: ");
  l.Add(5, true);
  l.Add(7, true);
  EXPECT_EQ(l.ToText(true), "2: 5,7");
  EXPECT_EQ(l.Add(5, false), 0);
  TTopoIntegerList r;
  r.FromText("2: 5,7");
  EXPECT_EQ(r.Items(), (std::vector<int32_t>{5, 7}));
  r.FromText("5, ,7,");
  EXPECT_EQ(r.Items(), (std::vector<int32_t>{5, 7}));
  EXPECT_THROW(r.Delete(5), ETopoIntegerListError);
}

class TopoStore : public ::testing::Test {
 protected:
  TMeshExchangeFolder folder;
  std::string File(const char* name) { return folder.Folder() + name; }
};

TEST_F(TopoStore, ReadsBothInputFormsAndNumbersInFileOrder) {
  TTopoClass t("TopoData", nullptr, nullptr);
  Save(File("one.txt"), "4\n0 0\n1 0\n1 1\n0 1\n");
  t.ReadInput(File("one.txt"));
  EXPECT_EQ(t.rPolygons.Count(), 1);
  EXPECT_EQ(t.rPoints.Count(), 4);
  EXPECT_EQ(t.rFirstInnerPointIdx, 4);
  // A square with a hole and two single points; "abc" as a count is none.
  Save(File("multi.txt"),
       "0\n2\n4\n0 0\n4 0\n4 4\n0 4\n4\n1 1\n1 3\n3 3\n3 1\n2\n2.0 0.5\n-2.25E+0000 1.5E+0000 rest\n");
  t.ReadInput(File("multi.txt"));
  EXPECT_EQ(t.rPoints.Count(), 10);
  EXPECT_EQ(t.rFirstInnerPointIdx, 8);
  EXPECT_EQ(t.rFirstNewPointIdx, 10);
  EXPECT_EQ(t.rLines[4].rP1id, 4);
  EXPECT_EQ(t.rLines[7].rP2id, 4);
  EXPECT_DOUBLE_EQ(t.rPoints[9].X, -2.25);
  EXPECT_NEAR(t.TotalArea(), 16 - 4, 1e-12);
  Save(File("abc.txt"), "0\n1\n3\n0 0\n1 0\n0 1\nabc\n");
  t.ReadInput(File("abc.txt"));
  EXPECT_EQ(t.rPoints.Count(), 3);
  // A single point on a boundary corner is dropped; the next takes its place.
  Save(File("dup.txt"), "0\n1\n3\n0 0\n1 0\n0 1\n2\n1 0\n0.2 0.2\n");
  t.ReadInput(File("dup.txt"));
  EXPECT_EQ(t.rFirstNewPointIdx, 4);
  EXPECT_DOUBLE_EQ(t.rPoints[3].X, 0.2);
}

TEST_F(TopoStore, RefusesDamagedInputWithItsOwnError) {
  const char* damaged[] = {"",
                           "0\n",
                           "0\n2\n3\n0 0\n1 0\n0 1\n",       // a polygon missing
                           "0\n1\n3\n0 0\n1 0\n",             // truncated
                           "0\n1\n3\n0 0\n1 x\n0 1\n",        // not a number
                           "0\n1\n-3\n",                      // negative count
                           "0\n1\n3\n0 0\nnan 0\n0 1\n",      // not finite
                           "0\n1\n3\n0 0\n1 0\n0 1\n2\n0.5 0.5\n"};  // single point missing
  TTopoClass t("TopoData", nullptr, nullptr);
  for (const char* text : damaged) {
    Save(File("bad.txt"), text);
    EXPECT_THROW(t.ReadInput(File("bad.txt")), EMesherFileError) << text;
  }
  EXPECT_THROW(t.ReadInput(File("missing.txt")), EMesherFileError);
}

TEST_F(TopoStore, BinaryAndTextDumpsReadBackEqual) {
  TTopoClass t("TopoData", nullptr, nullptr);
  Save(File("in.txt"), "0\n1\n4\n0 0\n1 0\n1 1\n0 1\n");
  t.ReadInput(File("in.txt"));
  t.AddTriangleAtLine(0, 0, -1, {0.5, 0.4});
  t.TotalArea();
  for (bool binary : {true, false}) {
    if (binary)
      t.WriteBinary(File("d.bin"), 1);
    else
      t.WriteText(File("d.txt"), 1);
    TTopoClass r("TopoData", nullptr, nullptr);
    if (binary)
      r.ReadBinary(File("d.bin"), 1);
    else
      r.ReadText(File("d.txt"), 1);
    ASSERT_EQ(r.rPoints.Count(), t.rPoints.Count());
    ASSERT_EQ(r.rPolygons.Count(), t.rPolygons.Count());
    EXPECT_EQ(r.rFirstNewLineIdx, t.rFirstNewLineIdx);
    for (int32_t i = 0; i < t.rPoints.Count(); ++i) {
      EXPECT_EQ(r.rPoints[i].X, t.rPoints[i].X);
      EXPECT_EQ(r.rPoints[i].rLineIdList.Items(), t.rPoints[i].rLineIdList.Items());
    }
    for (int32_t k = 0; k < t.rPolygons.Count(); ++k) {
      EXPECT_EQ(r.rPolygons[k].rLineIdList.Items(), t.rPolygons[k].rLineIdList.Items());
      EXPECT_EQ(r.rPolygons.Cache(k).area, t.rPolygons.Cache(k).area);
    }
  }
  Save(File("cut.bin"), "TOPODATA\x01\x00");
  TTopoClass r("TopoData", nullptr, nullptr);
  EXPECT_THROW(r.ReadBinary(File("cut.bin"), 1), EMesherFileError);
  Save(File("wrong.bin"), "NOTATOPO");
  r.ReadBinary(File("wrong.bin"), 1);
  EXPECT_EQ(r.rPoints.Count(), 0);
}

TEST_F(TopoStore, CuttingTrianglesOffASquareFront) {
  SetTolerance(1e-5);
  TTopoClass t("TopoData", nullptr, nullptr);
  Save(File("in.txt"), "0\n1\n4\n0 0\n1 0\n1 1\n0 1\n");
  t.ReadInput(File("in.txt"));
  // A new apex: the front gets five lines, the triangle starts with the line.
  const int32_t c = t.AddTriangleAtLine(0, 0, -1, {0.5, 0.4});
  EXPECT_EQ(t.rPolygons[0].rLineIdList.Count(), 5);
  EXPECT_EQ(t.rPolygons[1].rLineIdList[0], 0);
  EXPECT_EQ(t.rPolygons[1].rPointIdList.Items(), (std::vector<int32_t>{0, 1, c}));
  // The apex at the far end of the line before: the spike goes.
  TTopoClass s("TopoData", nullptr, nullptr);
  s.ReadInput(File("in.txt"));
  s.AddTriangleAtLine(0, 0, 3, {});
  EXPECT_EQ(s.rPolygons[0].rLineIdList.Count(), 3);
  EXPECT_EQ(s.rPolygons[0].rPointIdList.Count(), 3);
  EXPECT_TRUE(s.rLines[3].rDoNotUse);
  // Compaction keeps the triangle alone, numbered from 0.
  s.Compact();
  EXPECT_EQ(s.rPolygons.Count(), 2);
  EXPECT_EQ(s.TriangleCount(), 2);
}

// A triangle whose apex is the far end of a front line beside its line
// closes that corner: the two lines that would run out to the apex and back
// leave the front with the corner point, whichever side the corner is on
// and wherever the line stands in the front's lists (at their end the lists
// wrap round). Worked by hand on the pentagon 0..4 with lines i -> i + 1;
// the triangle's lines are 5: P2->C and 6: C->P1, the front's would be
// 7: P1->C and 8: C->P2.
TEST(TopoStoreCorners, AClosedCornerLeavesTheFrontWithItsPoint) {
  SetTolerance(1e-5);
  struct TCase {
    int32_t line, apex;
    std::vector<int32_t> frontLines, frontPoints, triangleLines, trianglePoints;
    int32_t oldLineDropped, newLineDropped, corner;
  };
  const TCase cases[] = {
      {0, 2, {7, 2, 3, 4}, {0, 2, 3, 4}, {0, 5, 6}, {0, 1, 2}, 1, 8, 1},  // at P2
      {1, 3, {0, 7, 3, 4}, {0, 1, 3, 4}, {1, 5, 6}, {1, 2, 3}, 2, 8, 2},  // at P2, inside the lists
      {4, 1, {1, 2, 3, 7}, {1, 2, 3, 4}, {4, 5, 6}, {4, 0, 1}, 0, 8, 0},  // at P2 across the lists' end
      {0, 4, {8, 1, 2, 3}, {4, 1, 2, 3}, {0, 5, 6}, {0, 1, 4}, 4, 7, 0},  // at P1 across the lists' end
      {1, 0, {8, 2, 3, 4}, {0, 2, 3, 4}, {1, 5, 6}, {1, 2, 0}, 0, 7, 1},  // at P1, inside the lists
      {4, 3, {0, 1, 2, 8}, {0, 1, 2, 3}, {4, 5, 6}, {4, 0, 3}, 3, 7, 4},  // at P1 at the lists' end
  };
  for (const TCase& c : cases) {
    TTopoClass t("TopoData", nullptr, nullptr);
    for (const TTopoPoint p : std::vector<TTopoPoint>{{0, 0}, {2, 0}, {3, 1.5}, {1, 2.5}, {-1, 1.5}}) t.AddPoint(p.X, p.Y);
    t.AddPolygonFromPoints({0, 1, 2, 3, 4}, false);
    EXPECT_EQ(t.AddTriangleAtLine(0, c.line, c.apex, {}), c.apex) << c.line;
    EXPECT_EQ(t.rPolygons[0].rLineIdList.Items(), c.frontLines) << c.line;
    EXPECT_EQ(t.rPolygons[0].rPointIdList.Items(), c.frontPoints) << c.line;
    EXPECT_EQ(t.rPolygons[1].rLineIdList.Items(), c.triangleLines) << c.line;
    EXPECT_EQ(t.rPolygons[1].rPointIdList.Items(), c.trianglePoints) << c.line;
    for (const int32_t l : {c.oldLineDropped, c.newLineDropped}) {
      EXPECT_TRUE(t.rLines[l].rDoNotUse) << c.line << " " << l;
      EXPECT_EQ(t.rLines[l].fUse, 0) << c.line << " " << l;
    }
    // The dropped lines and the corner point keep no reference to the front.
    EXPECT_EQ(t.rLines[c.oldLineDropped].rPolygonIdList.Items(), std::vector<int32_t>{}) << c.line;
    EXPECT_EQ(t.rLines[c.newLineDropped].rPolygonIdList.Items(), std::vector<int32_t>{1}) << c.line;
    EXPECT_EQ(t.rPoints[c.corner].rPolygonIdList.Items(), std::vector<int32_t>{1}) << c.line;
    for (const int32_t l : c.frontLines) EXPECT_EQ(t.rLines[l].fUse, 1) << c.line << " " << l;
    EXPECT_EQ(t.rLines[c.line].fUse, 1) << c.line;
    EXPECT_EQ(t.LargePolygons().count(0), 1u) << c.line;
  }
}

// The nearest turn at an end of a line also gives its far point's azimuth
// from that end, the very value Azimuth(far, end) gives (a step reuses it
// for the front lines at the end), of the line chosen and not of the last
// one looked at. The pentagon's first line from (0, 0) to (2, 0): at its
// first end the line back from (-1, 1.5) turns least (146.3 degrees, against
// 225 for the line out to (-1, -1)); at its second end the line on to (3, 1.5).
TEST(TopoStoreTurns, TheNearestTurnGivesItsFarPointsAzimuth) {
  SetTolerance(1e-5);
  TTopoClass t("TopoData", nullptr, nullptr);
  for (const TTopoPoint p : std::vector<TTopoPoint>{{0, 0}, {2, 0}, {3, 1.5}, {1, 2.5}, {-1, 1.5}, {-1, -1}})
    t.AddPoint(p.X, p.Y);
  t.AddPolygonFromPoints({0, 1, 2, 3, 4}, false);
  const int32_t out = t.AddLine(0, 5);
  struct TCase {
    bool atFirst;
    std::vector<int32_t> candidates;
    int32_t line, far;
    double azimuth, angle;
  };
  const double a = std::atan(1 / 1.5);
  const TCase cases[] = {
      {true, {4, out}, 4, 4, 2 * kPi - a, kPi / 2 + a},
      {true, {out, 4}, 4, 4, 2 * kPi - a, kPi / 2 + a},
      {false, {1}, 1, 2, a, kPi / 2 + a},
  };
  for (const TCase& c : cases) {
    const TTopoPoint end = c.atFirst ? t.Pt(0) : t.Pt(1);
    const double azLine = c.atFirst ? Azimuth(t.Pt(1), t.Pt(0)) : Azimuth(t.Pt(0), t.Pt(1));
    int32_t far = -1;
    double angle = 0, azimuth = -1;
    EXPECT_EQ(t.NearestTurnLine(0, c.candidates, c.atFirst, azLine, far, angle, &azimuth), c.line);
    EXPECT_EQ(far, c.far);
    EXPECT_NEAR(angle, c.angle, 1e-12);
    EXPECT_NEAR(azimuth, c.azimuth, 1e-12);
    EXPECT_EQ(azimuth, Azimuth(t.Pt(far), end));
  }
}

// Compaction keeps the triangles alone and numbers what they use from 0 in
// the old order: a point within the tolerance of one kept before it becomes
// that point, and a line between the same points in the same direction as
// one kept before it becomes that line, while its reverse stays a line of
// its own. The lists are made anew: a point's lines and polygons and a
// line's polygons in their order, and a line's use counted.
TEST(TopoCompaction, CoincidentPointsAndRepeatedLinesBecomeOne) {
  SetTolerance(1e-5);
  TTopoClass t("TopoData", nullptr, nullptr);
  for (const TTopoPoint p : std::vector<TTopoPoint>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1 + 1e-7, 0}, {5, 5}})
    t.AddPoint(p.X, p.Y);
  // Each polygon with lines of its own: 0-2, 3-5, 6-8 and the square 9-12.
  t.AddPolygonFromPoints({0, 1, 2}, false);
  t.AddPolygonFromPoints({1, 3, 2}, false);
  t.AddPolygonFromPoints({0, 4, 2}, false);
  t.AddPolygonFromPoints({0, 1, 3, 2}, false);
  t.Compact();
  ASSERT_EQ(t.rPoints.Count(), 4);
  const TTopoPoint kept[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int32_t p = 0; p < 4; ++p) {
    EXPECT_EQ(t.rPoints[p].X, kept[p].X) << p;
    EXPECT_EQ(t.rPoints[p].Y, kept[p].Y) << p;
  }
  // 0-1, 1-2, 2-0, 1-3, 3-2, 2-1; the third triangle's lines are the
  // first's again.
  const std::pair<int32_t, int32_t> ends[] = {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 2}, {2, 1}};
  const int32_t use[] = {2, 2, 2, 1, 1, 1};
  const std::vector<int32_t> polygons[] = {{0, 2}, {0, 2}, {0, 2}, {1}, {1}, {1}};
  ASSERT_EQ(t.rLines.Count(), 6);
  for (int32_t l = 0; l < 6; ++l) {
    EXPECT_EQ(t.rLines[l].rP1id, ends[l].first) << l;
    EXPECT_EQ(t.rLines[l].rP2id, ends[l].second) << l;
    EXPECT_EQ(t.rLines[l].fUse, use[l]) << l;
    EXPECT_EQ(t.rLines[l].rPolygonIdList.Items(), polygons[l]) << l;
  }
  ASSERT_EQ(t.rPolygons.Count(), 3);
  EXPECT_EQ(t.rPolygons[1].rLineIdList.Items(), (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(t.rPolygons[2].rLineIdList.Items(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(t.rPolygons[2].rPointIdList.Items(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(t.rPoints[1].rLineIdList.Items(), (std::vector<int32_t>{0, 1, 3, 5}));
  EXPECT_EQ(t.rPoints[2].rLineIdList.Items(), (std::vector<int32_t>{1, 2, 4, 5}));
  EXPECT_EQ(t.rPoints[1].rPolygonIdList.Items(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(t.rPoints[3].rPolygonIdList.Items(), (std::vector<int32_t>{1}));
  EXPECT_EQ(t.rFirstNewPolyIdx, 0);
}

// A kept triangle keeps both ends of each of its lines, in order among the
// points, whether or not they are its corners: a line left with an end that
// was dropped would name no point. The triangle here lists the first ends of
// three lines that run out from its corners to points of their own; a
// square's points, used by no triangle, go.
TEST(TopoCompaction, EveryEndOfAKeptLineIsKept) {
  SetTolerance(1e-5);
  TTopoClass t("TopoData", nullptr, nullptr);
  const std::vector<TTopoPoint> at = {{0, 0}, {5, 0}, {1, 0}, {6, 1}, {0, 1}, {7, 2}};
  for (const TTopoPoint p : at) t.AddPoint(p.X, p.Y);
  t.AddPolygonFromPoints({t.AddPoint(3, 3), t.AddPoint(4, 3), t.AddPoint(4, 4), t.AddPoint(3, 4)}, false);
  t.AddPolygonFromLines({t.AddLine(0, 1), t.AddLine(2, 3), t.AddLine(4, 5)}, false);
  ASSERT_EQ(t.TriangleCount(), 1);
  t.Compact();
  ASSERT_EQ(t.rPoints.Count(), 6);
  for (int32_t p = 0; p < 6; ++p) {
    EXPECT_EQ(t.rPoints[p].X, at[static_cast<size_t>(p)].X) << p;
    EXPECT_EQ(t.rPoints[p].Y, at[static_cast<size_t>(p)].Y) << p;
  }
  ASSERT_EQ(t.rLines.Count(), 3);
  for (int32_t l = 0; l < 3; ++l) {
    EXPECT_EQ(t.rLines[l].rP1id, 2 * l) << l;
    EXPECT_EQ(t.rLines[l].rP2id, 2 * l + 1) << l;
  }
  ASSERT_EQ(t.rPolygons.Count(), 1);
  EXPECT_EQ(t.rPolygons[0].rPointIdList.Items(), (std::vector<int32_t>{0, 2, 4}));
}

// The search for bad triangles leaves each triangle's cached box and area
// as the box and area worked out from an empty cache, bit for bit (the sign
// of a zero included, where a box's sides come from lines at +0 and -0),
// and lists the triangles turned clockwise, flat or below the area limit,
// in order; polygons of more than three lines are passed over.
TEST(TopoBadTriangles, CachedBoxesAndAreasAreThoseWorkedOutAfresh) {
  struct TCase {
    const char* what;
    std::vector<TTopoPoint> corners;
    bool bad;
  };
  const std::vector<TCase> cases = {
      {"counterclockwise", {{0, 0}, {2, 0}, {0, 1}}, false},
      {"clockwise", {{0, 0}, {0, 1}, {2, 0}}, true},
      {"flat", {{0, 0}, {1, 1}, {2, 2}}, true},
      {"below the area limit", {{0, 0}, {1e-6, 0}, {0, 1e-6}}, true},
      {"bottom at +0 before -0", {{0, -0.0}, {1, +0.0}, {2, 1}}, false},
      {"bottom at -0 before +0", {{0, +0.0}, {1, -0.0}, {2, 1}}, false},
      {"left side at +0 before -0", {{-0.0, 1}, {+0.0, 0}, {2, 0.5}}, false},
      {"away from the origin", {{1e5 + 0.1, 3e4 + 0.7}, {1e5 + 0.9, 3e4 + 0.2}, {1e5 + 0.3, 3e4 + 1.3}}, false},
  };
  TTopoClass t("TopoData", nullptr, nullptr);
  std::vector<int32_t> triangles, expectedBad;
  for (const TCase& c : cases) {
    std::vector<int32_t> points;
    for (const TTopoPoint p : c.corners) points.push_back(t.AddPoint(p.X, p.Y));
    triangles.push_back(t.AddPolygonFromPoints(points, false));
    if (c.bad) expectedBad.push_back(triangles.back());
  }
  // A front of four lines between them.
  const int32_t a = t.AddPoint(10, 10), b = t.AddPoint(11, 10), c = t.AddPoint(11, 11), d = t.AddPoint(10, 11);
  const int32_t square = t.AddPolygonFromPoints({a, b, c, d}, false);
  std::vector<int32_t> bad{-1};
  EXPECT_TRUE(t.FindBadTriangles(bad));
  EXPECT_EQ(bad, expectedBad);
  EXPECT_FALSE(t.rPolygons.Cache(square).areaValid);
  EXPECT_FALSE(t.rPolygons.Cache(square).boxValid);
  auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  for (size_t i = 0; i < cases.size(); ++i) {
    const int32_t k = triangles[i];
    const TTopoPolyCache found = t.rPolygons.Cache(k);
    ASSERT_TRUE(found.areaValid && found.boxValid) << cases[i].what;
    t.rPolygons.ClearCache(k);
    TTopoPoint mn, mx;
    t.PolygonBox(k, mn, mx);
    const double area = t.SignedArea(k);
    EXPECT_EQ(bits(found.rMin.X), bits(mn.X)) << cases[i].what;
    EXPECT_EQ(bits(found.rMin.Y), bits(mn.Y)) << cases[i].what;
    EXPECT_EQ(bits(found.rMax.X), bits(mx.X)) << cases[i].what;
    EXPECT_EQ(bits(found.rMax.Y), bits(mx.Y)) << cases[i].what;
    EXPECT_EQ(bits(found.area), bits(area)) << cases[i].what;
  }
  // Nothing bad among the counterclockwise ones alone: the list is emptied.
  TTopoClass good("TopoData", nullptr, nullptr);
  const int32_t p = good.AddPoint(0, 0), q = good.AddPoint(1, 0), r = good.AddPoint(0, 1);
  good.AddPolygonFromPoints({p, q, r}, false);
  EXPECT_FALSE(good.FindBadTriangles(bad));
  EXPECT_TRUE(bad.empty());
}

// The clean-up takes out of a polygon each line that starts away from the
// end of the line before it and comes back there, wherever the list's free
// room stands: an octagon's lines with a stray line that runs in from far
// off to the end of the line before it, the room before or after the stray
// line, at the end or nowhere near; without a stray line the octagon stays.
TEST(TopoCleanUp, AStrayLineGoesWhereverTheListsRoomStands) {
  SetTolerance(1e-5);
  struct TCase {
    int32_t stray;  // the position it is put at, -1 for none
    int32_t room;   // where the room is then moved to
  };
  for (const TCase c : {TCase{3, 1}, TCase{3, 6}, TCase{3, 4}, TCase{8, 2}, TCase{0, 5}, TCase{-1, 4}, TCase{-1, 0}}) {
    TTopoClass t("TopoData", nullptr, nullptr);
    std::vector<int32_t> corners;
    for (int32_t i = 0; i < 8; ++i)
      corners.push_back(t.AddPoint(std::cos(i * kPi / 4), std::sin(i * kPi / 4)));
    const int32_t k = t.AddPolygonFromPoints(corners, false);
    const std::vector<int32_t> lines = t.rPolygons[k].rLineIdList.Items();
    const int32_t far = t.AddPoint(5, 5);
    int32_t strayLine = -1;
    if (c.stray >= 0) {
      // It ends where the line before it ends (the last line's end is the
      // first corner).
      strayLine = t.AddLine(far, corners[static_cast<size_t>(c.stray % 8)]);
      t.rLines.W(strayLine).rPolygonIdList.Add(k, false);
      t.PolyInsertLine(k, c.stray, strayLine);
      t.PolyInsertPoint(k, c.stray, far);
    }
    // A line put in and taken out again leaves the room there.
    const int32_t spare = t.AddLine(far, far);
    t.PolyInsertLine(k, c.room, spare);
    t.PolyDeleteLine(k, c.room);
    ASSERT_EQ(t.rPolygons[k].rLineIdList.LastChange(), c.room);
    t.CleanUp(nullptr);
    EXPECT_EQ(t.rPolygons[k].rLineIdList.Items(), lines) << c.stray << " " << c.room;
    EXPECT_EQ(t.rPolygons[k].rPointIdList.Items(), corners) << c.stray << " " << c.room;
    if (strayLine >= 0) {
      EXPECT_EQ(t.rLines[strayLine].rPolygonIdList.Count(), 0) << c.stray;
    }
  }
}

// A front that comes back to one of its points holds a loop: the shortest
// run of lines i .. j, with i + 2 <= j, whose last line ends at the first
// one's start (the same point), of runs equally short the first; its last
// line is not the front's last, nor its first line among the last three.
TEST(TopoLoops, AFrontsLoopsAreFoundShortestFirst) {
  SetTolerance(1e-6);
  struct TCase {
    const char* what;
    std::vector<int32_t> points;  // the front's points in turn
    bool found;
    int32_t start, end, length;
  };
  const TCase cases[] = {
      {"a square", {0, 1, 2, 3}, false, -1, -1, -1},
      {"a figure of eight", {0, 1, 2, 0, 3, 4}, true, 0, 2, 3},
      {"the shorter of two loops", {0, 1, 2, 0, 3, 1, 4}, true, 0, 2, 3},
      {"the first of two as short", {0, 1, 2, 0, 1, 3}, true, 0, 2, 3},
      {"a loop after the first point", {0, 1, 2, 3, 4, 1}, true, 1, 4, 4},
      {"a spike of two lines, which is no loop", {4, 0, 1, 0, 2, 3}, false, -1, -1, -1},
      {"all lines but one from a point to itself", {0, 1, 2, 3, 0}, true, 0, 3, 4},
      // Point 4 ends two lines: the later loop through it is the shorter.
      {"two loops through one point", {0, 1, 2, 3, 0, 4, 5, 6, 4, 8, 9}, true, 5, 7, 3},
      {"the nearer of two returns to the first point", {0, 1, 2, 0, 3, 0, 4}, true, 0, 2, 3},
      {"a spike at a point that ends two lines", {0, 1, 2, 5, 6, 5, 7}, false, -1, -1, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTopoClass t("TopoData", nullptr, nullptr);
    for (int32_t p = 0; p < 10; ++p) t.AddPoint(p, p * p);
    const int32_t k = t.AddPolygonFromPoints(c.points, false);
    int32_t start = 0, end = 0, length = 0;
    EXPECT_EQ(t.FindSmallestLoop(k, start, end, length), c.found);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(length, c.length);
  }
}

TEST(MesherRun, ConstantsAndOutputFormat) {
  TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 0.25, nullptr, nullptr, true);
  EXPECT_DOUBLE_EQ(m.AFM_SZOGFELEZO_MIN_SZOG, 90.0);
  TMeshExchangeFolder folder;
  WriteMeshInput(folder.InputFile(), {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}, {});
  std::ifstream in(folder.InputFile(), std::ios::binary);
  std::string first, second, third, point;
  std::getline(in, first);
  std::getline(in, second);
  std::getline(in, third);
  std::getline(in, point);
  EXPECT_EQ(first, "0\r");
  EXPECT_EQ(third, "4\r");
  EXPECT_EQ(point.size(), 42u);  // two fields of 20, a blank, CR
  ASSERT_TRUE(m.Run(folder.InputFile(), folder.OutputFile(), 0, 100, 1e-6, false, "", ""));
  const TMeshOutput out = ReadMeshOutput(folder.OutputFile());
  EXPECT_FALSE(out.triangles.empty());
  std::ifstream o(folder.OutputFile(), std::ios::binary);
  std::string count, line;
  std::getline(o, count);
  std::getline(o, line);
  EXPECT_EQ(line.substr(0, 2), "0 ");
  EXPECT_NE(line.find('.'), std::string::npos);
  EXPECT_EQ(line.back(), '\r');
}

// The text of the output file the mesher writes for m.
std::string WrittenOutput(TAFMesh& m) {
  TMeshExchangeFolder folder;
  m.WriteOutput(folder.OutputFile());
  std::ifstream in(folder.OutputFile(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The output's reals carry 13 digits after the point, each the exact binary
// value rounded to the nearest and a tie to the even digit, with the sign of
// every negative value (-0 and what rounds to 0 among them); a value of a
// million and more keeps all its digits before the point.
TEST(MeshExchange, OutputRealsAreRoundedAtTheThirteenthDecimal) {
  TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 1, nullptr, nullptr, true);
  TTopoClass& t = *m.rTopoData;
  const TTopoPoint at[6] = {{0.5, -0.0},
                            {0x1p-14, 0x3p-14},  // 0.00006103515625 and 0.00018310546875: ties
                            {-1e-20, 1 - 0x1p-53},
                            {1234567.25, -2.5},
                            {999999.875, 7},
                            {-0.1, 5e-14}};  // 5e-14 lies a little above the tie
  int32_t p[6];
  for (int i = 0; i < 6; ++i) p[i] = t.AddPoint(at[i].X, at[i].Y);
  t.AddPolygonFromPoints({p[0], p[1], p[2]}, false);
  t.AddPolygonFromPoints({p[3], p[4], p[5]}, false);
  const std::string text = WrittenOutput(m);
  EXPECT_EQ(text,
            "6\r\n"
            "0 0.5000000000000 -0.0000000000000\r\n"
            "1 0.0000610351562 0.0001831054688\r\n"
            "2 -0.0000000000000 1.0000000000000\r\n"
            "3 1234567.2500000000000 -2.5000000000000\r\n"
            "4 999999.8750000000000 7.0000000000000\r\n"
            "5 -0.1000000000000 0.0000000000001\r\n"
            "6\r\n0 0 1\r\n1 1 2\r\n2 2 0\r\n3 3 4\r\n4 4 5\r\n5 5 3\r\n"
            "2\r\n0 0 1 2 0 1 2\r\n1 3 4 5 3 4 5\r\n");
}

TEST(MeshExchange, PrivateFolderIsTheProcessOwnAndGoesAway) {
  std::string name;
  {
    TMeshExchangeFolder a, b;
    name = a.Folder();
    EXPECT_NE(a.Folder(), b.Folder());
    const auto perms = std::filesystem::status(a.Folder()).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    Save(a.InputFile(), "x");
  }
  EXPECT_FALSE(sys::FolderExists(name));
}

TEST(MeshExchange, DamagedOutputIsRefused) {
  TMeshExchangeFolder folder;
  const std::string good = "3\r\n0 0.0 0.0\r\n1 1.0 0.0\r\n2 0.0 1.0\r\n3\r\n0 0 1\r\n1 1 2\r\n2 2 0\r\n1\r\n0 0 1 2 0 1 2\r\n";
  Save(folder.OutputFile(), good);
  EXPECT_EQ(ReadMeshOutput(folder.OutputFile()).triangles.size(), 1u);
  // Leading zeros and a minus zero are numbers like any other, however many
  // digits they take.
  Save(folder.OutputFile(), "1\r\n000000000000 0.0 0.0\r\n1\r\n-0 0 00\r\n0\r\n");
  EXPECT_EQ(ReadMeshOutput(folder.OutputFile()).lines.size(), 1u);
  Save(folder.OutputFile(), "2\r\n0 0.0 0.0\r\n1 0.0 1.0\r\n1\r\n000000000000000000000 0 00000000000000000001\r\n0\r\n");
  EXPECT_EQ(ReadMeshOutput(folder.OutputFile()).lines.at(0).p2, 2);
  const std::string damaged[] = {
      good.substr(0, good.size() - 10),                        // truncated
      "3\r\n0 0.0 0.0\r\n0 1.0 0.0\r\n2 0.0 1.0\r\n0\r\n0\r\n",  // index twice
      "1\r\n0 0.0 0.0\r\n1\r\n0 0 7\r\n0\r\n",                 // unknown point
      "1\r\n0 x 0.0\r\n0\r\n0\r\n",                            // not a number
      "2000000000\r\n",                                        // count beyond the file
      "1\r\n0 0.0 0.0\r\n0\r\n1\r\n0 0 0 0 5 5 5\r\n",         // unknown line
      // Numbers that are not plain digits, or beyond 32 bits.
      "1\r\n+0 0.0 0.0\r\n0\r\n0\r\n", "1\r\n0 0.0 0.0\r\n1\r\n0 0 -1\r\n0\r\n",
      "1\r\n0 0.0 0.0\r\n1\r\n0 0 0x\r\n0\r\n", "1\r\n0 0.0 0.0\r\n1\r\n0 0 4294967296\r\n0\r\n",
      "1\r\n0 0.0 0.0\r\n1\r\n0 0 -\r\n0\r\n", "1\r\n0 0.0 0.0\r\n1\r\n0 0 999999999999999999\r\n0\r\n",
      "1\r\n0 0.0 0.0\r\n1\r\n0 0 99999999999999999999999\r\n0\r\n", "1\r\n0 0.0 0.0\r\n1\r\n0 0 0000000000000000000x\r\n0\r\n",
      "1\r\n0 0.0 0.0\r\n1\r\n0 0 1 0\r\n0\r\n"};
  for (const std::string& text : damaged) {
    Save(folder.OutputFile(), text);
    EXPECT_THROW(ReadMeshOutput(folder.OutputFile()), EMesherFileError) << text;
  }
  // Fields apart by more than one blank, and blanks before and after them.
  Save(folder.OutputFile(), "2\r\n  0   0.25 -1.5  \r\n1 0.0 1.0\n1\r\n 0  1 0 \r\n1\r\n  0 0  1 1 0 0 0  \r\n");
  {
    const TMeshOutput spaced = ReadMeshOutput(folder.OutputFile());
    EXPECT_EQ(spaced.points.at(0).X, 0.25);
    EXPECT_EQ(spaced.points.at(0).Y, -1.5);
    EXPECT_EQ(spaced.lines.at(0).p1, 2);
    EXPECT_EQ(spaced.triangles.at(0).points[2], 2);
  }
  // A line is judged in the order of its fields: an index given twice is
  // told before a damaged number after it.
  Save(folder.OutputFile(), "2\r\n0 0.0 0.0\r\n0 x 0.0\r\n0\r\n0\r\n");
  try {
    ReadMeshOutput(folder.OutputFile());
    ADD_FAILURE() << "an index given twice was read";
  } catch (const EMesherFileError& e) {
    EXPECT_NE(e.Message().find("line 3: point 0 given twice"), std::string::npos) << e.Message();
  }
  // A file of several megabytes is read across the reader's buffer, and its
  // last line needs no line end.
  std::string big = "100000\r\n";
  for (int i = 0; i < 100000; ++i) big += std::to_string(i) + " " + std::to_string(i) + ".1250000000000 -1.5000000000000\r\n";
  big += "1\r\n0 99999 0\r\n1\r\n7 1 99999 0 0 0 0";
  Save(folder.OutputFile(), big);
  const TMeshOutput out = ReadMeshOutput(folder.OutputFile());
  ASSERT_EQ(out.points.size(), 100000u);
  EXPECT_EQ(out.points[77777].X, 77777.125);
  EXPECT_EQ(out.lines[0].p1, 100000);
  EXPECT_EQ(out.triangles[0].points[2], 1);
  Save(folder.OutputFile(), big.substr(0, big.size() / 2));
  EXPECT_THROW(ReadMeshOutput(folder.OutputFile()), EMesherFileError);
  // The reader's first megabyte (2^20 characters) ends three characters
  // into the last number of a line: a count of 23 characters with its line
  // end, then lines of 46, and 2^20 - 25 = 22794 * 46 + 27. That line is
  // read whole, not as far as the buffer goes.
  std::string cut = std::string(18, '0') + "30000\r\n";
  for (int i = 0; i < 30000; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%07d 0.1250000000000 %d.5000000000000\r\n", i, 100000 + i);
    cut += line;
  }
  cut += "0\r\n0\r\n";
  ASSERT_EQ(cut.substr((size_t(1) << 20) - 27, 28), "0022794 0.1250000000000 1227");
  Save(folder.OutputFile(), cut);
  const TMeshOutput whole = ReadMeshOutput(folder.OutputFile());
  ASSERT_EQ(whole.points.size(), 30000u);
  for (int i = 0; i < 30000; ++i) {
    ASSERT_EQ(whole.points[static_cast<size_t>(i)].X, 0.125) << i;
    ASSERT_EQ(whole.points[static_cast<size_t>(i)].Y, 100000 + i + 0.5) << i;
  }
}

// Every real of the output, in the mesher's own form or any other, reads as
// the nearest double, as from_chars reads it; every index, however many
// digits it takes, reads as its value.
TEST(MeshExchange, OutputNumbersReadAsTheirNearestValues) {
  std::vector<std::string> reals = {
      "0.0000000000000", "-0.0000000000000", "0.0000000000001", "-0.1000000000000", "899.9999999999999",
      "-899.9999999999999", "900.0000000000000", "1234567.2500000000000", "0.25", "-1.5", "1e3", "7.00000000000000",
      "7.000000000000", "0012.5000000000000", "0.0000610351562", "5.0000000000000000000001"};
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> any(-1000, 1000);
  for (int i = 0; i < 3000; ++i) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, any(random) / (i % 7 == 0 ? 1e6 : 1), std::chars_format::fixed, 13);
    reals.emplace_back(text, r.ptr);
  }
  // Indices of one to eleven digits, with zeros before them or not.
  auto index = [](size_t i) {
    std::string s = std::to_string(i);
    return i % 3 == 0 ? std::string(i % 11, '0') + s : s;
  };
  std::string file = std::to_string(reals.size()) + "\r\n";
  for (size_t i = 0; i < reals.size(); ++i) file += index(i) + " " + reals[i] + " " + reals[reals.size() - 1 - i] + "\r\n";
  file += "1\r\n" + index(0) + " " + index(reals.size() - 1) + " " + index(1002) + "\r\n0\r\n";
  TMeshExchangeFolder folder;
  Save(folder.OutputFile(), file);
  const TMeshOutput out = ReadMeshOutput(folder.OutputFile());
  ASSERT_EQ(out.points.size(), reals.size());
  auto nearest = [](const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return std::bit_cast<uint64_t>(v);
  };
  for (size_t i = 0; i < reals.size(); ++i) {
    ASSERT_EQ(std::bit_cast<uint64_t>(out.points[i].X), nearest(reals[i])) << reals[i];
    ASSERT_EQ(std::bit_cast<uint64_t>(out.points[i].Y), nearest(reals[reals.size() - 1 - i])) << reals[reals.size() - 1 - i];
  }
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0].p1, static_cast<int32_t>(reals.size()));
  EXPECT_EQ(out.lines[0].p2, 1003);
}

// The output numbers both ends of every line of a triangle among its points,
// whether or not they are the triangle's corners, and leaves out what no
// triangle uses: the triangle here lists the first ends of three lines that
// run out from its corners to points of their own, beside a square.
TEST(MeshExchange, OutputNumbersEveryEndOfATrianglesLines) {
  TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 1, nullptr, nullptr, true);
  TTopoClass& t = *m.rTopoData;
  for (const TTopoPoint p : std::vector<TTopoPoint>{{0, 0}, {5, 0}, {1, 0}, {6, 1}, {0, 1}, {7, 2}}) t.AddPoint(p.X, p.Y);
  t.AddPolygonFromPoints({t.AddPoint(3, 3), t.AddPoint(4, 3), t.AddPoint(4, 4), t.AddPoint(3, 4)}, false);
  t.AddPolygonFromLines({t.AddLine(0, 1), t.AddLine(2, 3), t.AddLine(4, 5)}, false);
  const std::string text = WrittenOutput(m);
  EXPECT_EQ(text,
            "6\r\n"
            "0 0.0000000000000 0.0000000000000\r\n"
            "1 5.0000000000000 0.0000000000000\r\n"
            "2 1.0000000000000 0.0000000000000\r\n"
            "3 6.0000000000000 1.0000000000000\r\n"
            "4 0.0000000000000 1.0000000000000\r\n"
            "5 7.0000000000000 2.0000000000000\r\n"
            "3\r\n0 0 1\r\n1 2 3\r\n2 4 5\r\n"
            "1\r\n0 0 2 4 0 1 2\r\n");
}

// The output file is written through a buffer of a megabyte, a line at a
// time: a file of several buffers must be the standard formatting's text
// line for line, points, lines and triangles, where the lines meet the
// buffer's ends and where a coordinate of a million or more is written the
// general way in either place of its line.
TEST(MeshExchange, OutputFileOfManyBuffersIsTheStandardText) {
  TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, 1, nullptr, nullptr, true);
  TTopoClass& t = *m.rTopoData;
  constexpr int32_t kTriangles = 12000;
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  std::vector<TTopoPoint> at;
  for (int32_t i = 0; i < 3 * kTriangles; ++i) {
    TTopoPoint p{any(random), any(random) / 1e3};
    if (i % 997 == 5) p.X = 2e6 + i;
    if (i % 991 == 7) p.Y = -3e7 - i / 8.0;
    at.push_back(p);
    t.AddPoint(p.X, p.Y);
  }
  for (int32_t k = 0; k < kTriangles; ++k) t.AddPolygonFromPoints({3 * k, 3 * k + 1, 3 * k + 2}, false);
  const std::string text = WrittenOutput(m);
  auto real = [](double v) {
    char buf[400];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 13).ptr);
  };
  // Each triangle its own three points and lines, numbered in order.
  std::string expected = std::to_string(3 * kTriangles) + "\r\n";
  for (int32_t i = 0; i < 3 * kTriangles; ++i)
    expected += std::to_string(i) + " " + real(at[static_cast<size_t>(i)].X) + " " + real(at[static_cast<size_t>(i)].Y) + "\r\n";
  expected += std::to_string(3 * kTriangles) + "\r\n";
  for (int32_t i = 0; i < 3 * kTriangles; ++i)
    expected += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i % 3 == 2 ? i - 2 : i + 1) + "\r\n";
  expected += std::to_string(kTriangles) + "\r\n";
  for (int32_t k = 0; k < kTriangles; ++k) {
    const std::string corners = std::to_string(3 * k) + " " + std::to_string(3 * k + 1) + " " + std::to_string(3 * k + 2);
    expected += std::to_string(k) + " " + corners + " " + corners + "\r\n";
  }
  ASSERT_GT(text.size(), 2u << 20);
  ASSERT_EQ(text.size(), expected.size());
  // The first line that differs, rather than two files of megabytes.
  const auto [mine, theirs] = std::mismatch(text.begin(), text.end(), expected.begin());
  if (mine != text.end()) {
    const size_t from = text.rfind('\n', static_cast<size_t>(mine - text.begin()));
    const size_t start = from == std::string::npos ? 0 : from + 1;
    ADD_FAILURE() << "written: " << text.substr(start, 80) << "\nexpected: " << expected.substr(start, 80);
  }
}

// The output file's numbers are written into the buffer eight characters at
// a time: each must read as the standard formatting writes it, whole numbers
// plain and reals with 13 digits after the point, at every digit count, sign
// and rounding, and the characters past each number's end must not matter.
TEST(MeshExchange, OutputNumbersAreWrittenAsTheStandardFormattingWritesThem) {
  std::vector<int64_t> wholes = {0,         1,          9,          10,         99,        100,        12345678,
                                 99999999,  100000000,  123456789,  999999999,  1000000000, 2147483646, 2147483647,
                                 2147483648, 4294967295, 4294967296, -1,        -10,        -2147483647,
                                 -2147483648, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
  for (int64_t p = 1; p <= 1000000000; p *= 10)
    for (int64_t d : {p - 1, p, p + 1, 2 * p, 9 * p}) wholes.push_back(d);
  std::mt19937_64 random(5);
  for (int i = 0; i < 2000; ++i) wholes.push_back(static_cast<int64_t>(random() >> (32 + i % 32)));
  for (const int64_t v : wholes) {
    char expected[32], got[48];
    const std::string want(expected, std::to_chars(expected, expected + sizeof expected, v).ptr);
    std::memset(got, '#', sizeof got);
    char* end = MeshNumberText::Whole(got, got + 20, v);
    ASSERT_EQ(std::string(got, static_cast<size_t>(end - got)), want) << v;
  }
  const double below = std::nextafter(1e6, 0.0);
  std::vector<double> reals = {0.0, -0.0, 1, -1, 0.5, -2.5, 0x1p-14, 0x3p-14,  // the last two are ties
                               0.99999999999995, 0.99999999999994999, 9.99999999999995, 99999.99999999995,
                               -0.00000000000005, 0.00000000000005, 0.00000000000015, 0.00000000000025,
                               5e-14, 4.9999999999999999e-14, 1e-13, 9.9999999999999e-13, 1e-300, -1e-300,
                               std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                               899.9999999999999, 123456.7890123456789, below, -below, 999999.99999999995};
  for (double p = 1e-13; p < 1e6; p *= 10)
    for (double d : {p, -p, p * (1 - 1e-15), p * (1 + 1e-15), 9.5 * p, 0.95 * p}) reals.push_back(d);
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  for (int i = 0; i < 20000; ++i) reals.push_back(any(random) / std::pow(10.0, i % 12));
  auto standard = [](double v) {
    char text[400];
    return std::string(text, std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 13).ptr);
  };
  for (const double v : reals) {
    char got[48];
    std::memset(got, '#', sizeof got);
    char* end = MeshNumberText::Fixed(got, got + 22, v);
    ASSERT_NE(end, nullptr) << standard(v);
    ASSERT_EQ(std::string(got, static_cast<size_t>(end - got)), standard(v)) << standard(v);
  }
  // From 10^6 on, and for infinities and NaNs, the library's own text; a
  // huge value's that does not fit is refused.
  for (const double v : {1e6, -1e6, 1e15, 0x1p63, -1e18, std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                         -std::numeric_limits<double>::quiet_NaN()}) {
    char got[48];
    char* end = MeshNumberText::Fixed(got, got + sizeof got, v);
    ASSERT_NE(end, nullptr) << standard(v);
    EXPECT_EQ(std::string(got, static_cast<size_t>(end - got)), standard(v));
  }
  char small[48];
  EXPECT_EQ(MeshNumberText::Fixed(small, small + sizeof small, 1e300), nullptr);
}

// The output's numbers of points and lines are written from texts made
// once: each must read as the standard formatting writes it, from a table of
// one number up to one beyond every digit count, whether the number lies in
// the table, past its end or below 0, and the characters past each number's
// end must not matter.
TEST(MeshExchange, NumbersWrittenFromTheirTextsAreTheStandardText) {
  std::vector<int64_t> wholes = {0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 65535, 65536, 99999999, 100000000,
                                 123456789, 2147483647, 4294967295, 4294967296, -1, -100000000,
                                 std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) wholes.push_back(static_cast<int64_t>(random() >> (36 + i % 28)));
  for (const int64_t count : {int64_t{0}, int64_t{1}, int64_t{10}, int64_t{1000}, int64_t{123457}, int64_t{2000000}, int64_t{-5}}) {
    const MeshNumberText::TWholeTexts texts(count);
    std::vector<int64_t> values = wholes;
    for (int64_t v = std::max<int64_t>(0, count - 1100); v < count + 3; ++v) values.push_back(v);
    for (const int64_t v : values) {
      char expected[32], got[48];
      const std::string want(expected, std::to_chars(expected, expected + sizeof expected, v).ptr);
      std::memset(got, '#', sizeof got);
      char* end = texts.Write(got, got + 20, v);
      ASSERT_EQ(std::string(got, static_cast<size_t>(end - got)), want) << v << " of " << count;
    }
  }
}

TEST(MeshProgressState, WindowValuesFollowDomainAndPhase) {
  TMeshProgressState s(1.0, 4);
  auto v = s.Update(2, 1, 0.5);
  EXPECT_TRUE(v.domainChanged);
  EXPECT_EQ(v.domainText, "2 / 4");
  EXPECT_EQ(v.value, 25 + 50 / 4 + 1);
  EXPECT_EQ(v.percentText, "38%");
  EXPECT_FALSE(s.Update(2, 1, 0.503).valueChanged);
  v = s.Update(2, 2, 0.8);
  EXPECT_TRUE(v.phaseChanged);
  EXPECT_EQ(v.value, 80);
}

}  // namespace
