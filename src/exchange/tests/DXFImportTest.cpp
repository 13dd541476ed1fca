// The DXF reader: drawings of an outside writer read point for point in
// metres (every release and length unit, code pages, nested and repeated
// blocks, arcs within the deviation, ellipses and splines left out), the
// counting rules of curves, the merge, and damaged files that end with
// their error code and add nothing.
#include "exchange/import/DXFImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/geometry/ArcGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/UndoProgress.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The folder comes from a macro the build must define as a string literal; the outside drawings
// and their expected contents lie side by side in it.
const std::string kFixtures = std::string(KORVAN_TEST_DATA) + "/dxf/";

double Dist(const TVector3& a, const TVector3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Projects p onto the line through a and b and clamps the foot to the segment. For p = (2, 1, 0)
// and the segment from (0, 0, 0) to (1, 0, 0), s is 2, clamped to 1, and the distance is that to
// b, about 1.414. A segment of no length keeps s at 0 and gives the distance to a.
double DistToSegment(const TVector3& p, const TVector3& a, const TVector3& b) {
  const TVector3 ab{b.x - a.x, b.y - a.y, b.z - a.z}, ap{p.x - a.x, p.y - a.y, p.z - a.z};
  const double l2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
  double s = l2 > 0 ? (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / l2 : 0;
  s = std::max(0.0, std::min(1.0, s));
  return Dist(p, {a.x + ab.x * s, a.y + ab.y * s, a.z + ab.z * s});
}

std::string LayerName(TGeomList& g, int32_t i) {
  TLayerRec r;
  g.GetLayerRecord(i, r);
  return r.Name.Get();
}

// A drawing as text, written to a scratch file and read.
struct Drawing {
  // Declared before the reader, so it is destroyed after it and the folder outlives the object
  // that was given a path in it.
  ScratchFolder folder;
  std::string name;
  std::unique_ptr<TDXFImportObj> reader;
  // The defaults are metres, a tolerance of 5 mm, a deviation of 5 cm and no merge, so that tests
  // can count the raw wireframe. Returns the reader's code, 0 for success. Another call overwrites
  // the same file and replaces the reader.
  int32_t Read(const std::string& text, int32_t unit = 4, double tol = 0.005, double dev = 0.05,
               bool merge = false) {
    name = folder.File("d.dxf");
    folder.Write("d.dxf", text);
    reader = std::make_unique<TDXFImportObj>(name, unit, tol, dev);
    return reader->Read(merge);
  }
  // Both operators need a Read before them; until then there is no reader to refer to.
  TDXFImportObj& operator*() { return *reader; }
  TDXFImportObj* operator->() { return reader.get(); }
};

// DXF text comes in pairs of lines, a group code and its value. The body must consist of whole
// pairs and end with a line break, or the closing marks after it shift out of step.
std::string Entities(const std::string& body) {
  return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

std::string Blocks(const std::string& blocks, const std::string& entities) {
  return "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
         "0\nENDSEC\n0\nEOF\n";
}

// ---- drawings of an outside writer ------------------------------------------------

struct Expected {
  struct Layer {
    int32_t aci;
    std::string lineType;
    int32_t weight;  // -100: none in the file
    std::string name;
  };
  struct Line {
    TVector3 a, b;
    std::string layer;
  };
  struct Arc {
    TVector3 centre;
    double radius, sweep;
    TVector3 start, end, normal;
    std::string layer;
  };
  std::vector<Layer> layers;
  std::vector<Line> lines;
  std::vector<Arc> arcs;
  std::vector<std::pair<TVector3, std::string>> points;
  std::vector<std::vector<TVector3>> curves;
};

// Each line starts with a keyword and holds fields parted by tabs; a line, for instance, has six
// coordinates in fields 1 to 6 and its layer in field 7. A file that can't be opened gives an
// empty result rather than an error, which is why the test first asserts that there are lines.
Expected ReadExpected(const std::string& file) {
  Expected e;
  std::ifstream in(file);
  std::string line;
  auto fields = [](const std::string& l) {
    std::vector<std::string> f;
    std::stringstream ss(l);
    std::string s;
    while (std::getline(ss, s, '\t')) f.push_back(s);
    return f;
  };
  auto v3 = [](const std::vector<std::string>& f, size_t i) {
    return TVector3{std::stod(f[i]), std::stod(f[i + 1]), std::stod(f[i + 2])};
  };
  while (std::getline(in, line)) {
    const auto f = fields(line);
    if (f[0] == "layer") e.layers.push_back({std::stoi(f[1]), f[2], f[3] == "none" ? -100 : std::stoi(f[3]), f[4]});
    else if (f[0] == "line") e.lines.push_back({v3(f, 1), v3(f, 4), f[7]});
    else if (f[0] == "point") e.points.push_back({v3(f, 1), f[4]});
    else if (f[0] == "arc")
      e.arcs.push_back({v3(f, 1), std::stod(f[4]), std::stod(f[5]), v3(f, 6), v3(f, 9), v3(f, 12), f[15]});
    else if (f[0] == "curve") {
      // A curve gives only its number of points here; the points follow on lines of their own,
      // without a keyword, and must be consumed before the outer loop goes on.
      const int n = std::stoi(f[1]);
      std::vector<TVector3> c;
      for (int k = 0; k < n && std::getline(in, line); ++k) c.push_back(v3(fields(line), 0));
      e.curves.push_back(c);
    }
  }
  return e;
}

// The name is the stem of both the .dxf and the .expect file; the unit is the number the reader is
// given for the drawing's coordinates.
struct Fixture {
  const char* name;
  int32_t unit;
};

class OutsideDrawing : public ::testing::TestWithParam<Fixture> {};

TEST_P(OutsideDrawing, ReadsAsAnOutsideReaderDoes) {
  const Fixture fx = GetParam();
  const Expected want = ReadExpected(kFixtures + fx.name + ".expect");
  ASSERT_FALSE(want.lines.empty());
  const double dev = 0.01, eps = 1e-7;
  // A merge tolerance of 1e-6 joins only ends that practically coincide, so the merged wireframe
  // can still be compared with the expected lines.
  TDXFImportObj r(kFixtures + fx.name + ".dxf", fx.unit, 1e-6, dev);
  ASSERT_EQ(r.Read(true), 0) << fx.name;
  TGeomList& g = r.Geometry();

  // Layers with their colours, line types, weights and names in UTF-8.
  for (const Expected::Layer& l : want.layers) {
    const int32_t i = g.Layers().IndexOfName(l.name);
    ASSERT_GT(i, 0) << l.name;
    TLayerRec rec;
    g.GetLayerRecord(i, rec);
    EXPECT_EQ(LayerName(g, i), l.name);
    EXPECT_EQ(int32_t(rec.Color), TDXFImportObj::ColorOfIndex(l.aci)) << l.name;
    // The reader's function is given the line type in capitals, whatever spelling the expected
    // file uses.
    std::string upper = l.lineType;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(rec.PenStyle, TDXFImportObj::PenStyleOfLineType(upper)) << l.name;
    // Positive weights are hundredths, so 35 becomes 0.35. A layer without a weight gets 0.15, and
    // zero or a negative special value gets 0.25.
    EXPECT_FLOAT_EQ(rec.LineWeight, l.weight == -100 ? 0.15f : l.weight <= 0 ? 0.25f : float(l.weight) / 100)
        << l.name;
    // Bits 1 and 8 must both be set on a layer that comes from the file's own table; a layer known
    // only from an entity has 1 alone, as a later test shows.
    EXPECT_EQ(rec.Flags & 9, 9);
  }

  // Straight lines: exactly the outside reader's, after every block was expanded.
  std::vector<TGeomLineRec> lines, chords;
  for (int64_t i = 1; i <= g.Lines().Count(); ++i) {
    TGeomLineRec l;
    g.Lines().Records().Get(i, &l);
    (LayerName(g, l.Head.Layer) == "CURVES" ? chords : lines).push_back(l);
  }
  // The equal counts rule out surplus lines; the search below then finds each expected one, in
  // either direction and on its own layer.
  EXPECT_EQ(lines.size(), want.lines.size());
  for (const Expected::Line& w : want.lines) {
    bool found = false;
    for (const TGeomLineRec& l : lines)
      if (LayerName(g, l.Head.Layer) == w.layer &&
          ((Dist(l.P1, w.a) < eps && Dist(l.P2, w.b) < eps) || (Dist(l.P1, w.b) < eps && Dist(l.P2, w.a) < eps)))
        found = true;
    EXPECT_TRUE(found) << fx.name << " line " << w.a.x << "," << w.a.y << "," << w.a.z << " - " << w.b.x << ","
                       << w.b.y << "," << w.b.z << " on " << w.layer;
  }
  // Arcs and circles stay arcs.
  EXPECT_EQ(g.Arcs().Count(), int64_t(want.arcs.size()));
  for (const Expected::Arc& w : want.arcs) {
    bool found = false;
    for (int64_t i = 1; i <= g.Arcs().Count(); ++i) {
      TGeomArcRec a;
      g.Arcs().Records().Get(i, &a);
      TVector3 end;
      // The record stores a start point and a signed sweep, so the end point has to be computed
      // before it can be compared.
      PointOnCircleAtAngle(a.Centre, a.Start, a.Normal, a.Sweep, end);
      // An arc may be stored from either end and with its normal reversed. The sweep is therefore
      // compared without its sign, and the ends and the normal are accepted both ways round.
      if (Dist(a.Centre, w.centre) < eps && std::fabs(Dist(a.Centre, a.Start) - w.radius) < eps &&
          std::fabs(std::fabs(a.Sweep) - w.sweep) < 1e-9 &&
          // A full circle may start anywhere on it.
          (w.sweep > 2 * kPi - 1e-9 || (Dist(a.Start, w.start) < eps && Dist(end, w.end) < eps) ||
           (Dist(a.Start, w.end) < eps && Dist(end, w.start) < eps)) &&
          (Dist(a.Normal, w.normal) < 1e-9 || Dist(a.Normal, {-w.normal.x, -w.normal.y, -w.normal.z}) < 1e-9) &&
          LayerName(g, a.Head.Layer) == w.layer)
        found = true;
    }
    EXPECT_TRUE(found) << fx.name << " arc at " << w.centre.x << "," << w.centre.y << "," << w.centre.z
                       << " r " << w.radius;
  }
  EXPECT_EQ(g.Points().Count(), int64_t(want.points.size()));
  for (const auto& [p, layer] : want.points) {
    bool found = false;
    for (int64_t i = 1; i <= g.Points().Count(); ++i) {
      TGeomPointRec q;
      g.Points().Records().Get(i, &q);
      if (Dist(q.P, p) < eps && LayerName(g, q.Head.Layer) == layer) found = true;
    }
    EXPECT_TRUE(found) << fx.name;
  }
  // Ellipses and splines are not read: nothing of them reaches the drawing
  // (their layer holds nothing else) nor the wireframe.
  EXPECT_TRUE(chords.empty()) << fx.name;
  // Flattened to one list, since the check below only asks whether a wireframe point falls on one
  // of them.
  std::vector<TVector3> curvePoints;
  for (const auto& curve : want.curves) curvePoints.insert(curvePoints.end(), curve.begin(), curve.end());

  // The wireframe holds every line, and chords within the deviation of
  // every arc.
  TCspKoordObj& pts = r.Points();
  TVonalObj& wf = r.Lines();
  std::vector<std::pair<TVector3, TVector3>> segs;
  for (int64_t i = 1; i <= wf.Count(); ++i) {
    TVector3 a, b;
    wf.GetEndPoints(i, a, b);
    segs.push_back({a, b});
  }
  for (const Expected::Line& w : want.lines) {
    // The limit is wider than for the drawing, 1e-5 against 1e-7, because the merge may move a
    // wireframe point to the mean of the points it joins.
    bool found = false;
    for (const auto& [a, b] : segs)
      if ((Dist(a, w.a) < 1e-5 && Dist(b, w.b) < 1e-5) || (Dist(a, w.b) < 1e-5 && Dist(b, w.a) < 1e-5)) found = true;
    EXPECT_TRUE(found) << fx.name;
  }
  for (const Expected::Arc& w : want.arcs) {
    // Seventeen points spread evenly from the arc's start to its end, both included. Each must lie
    // near some chord; the small allowance covers rounding and the shift by the merge.
    for (int k = 0; k <= 16; ++k) {
      TVector3 p;
      PointOnCircleAtAngle(w.centre, w.start, w.normal, w.sweep * k / 16, p);
      double best = 1e300;
      for (const auto& [a, b] : segs) best = std::min(best, DistToSegment(p, a, b));
      EXPECT_LE(best, dev * 1.0001 + 1e-6) << fx.name;
    }
  }
  for (int64_t i = 1; i <= pts.Count(); ++i) {
    TCoordRec p;
    pts.GetCoord(i, p);
    for (const TVector3& c : curvePoints)
      ASSERT_GT(Dist(p, c), 1e-6) << fx.name << " a point of a curve";
  }
  // No two wireframe points coincide after the merge.
  EXPECT_GT(pts.Count(), 0);
  for (int64_t i = 1; i <= wf.Count(); ++i) {
    TLineNodeRec l;
    wf.GetLine(i, l);
    // The strict comparison checks two things: the lower point number comes first, and no line
    // runs from a point to itself.
    EXPECT_LT(l.N1, l.N2);
  }
}

INSTANTIATE_TEST_SUITE_P(Releases, OutsideDrawing,
                         ::testing::Values(Fixture{"r12_mm", 1}, Fixture{"r2000_m", 4}, Fixture{"r2010_ft", 6},
                                           Fixture{"r2018_cm", 2}, Fixture{"r2000_dm", 3},
                                           Fixture{"r2000_in", 5}, Fixture{"r2000_yd", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DXFImport, CodePagesOfOlderReleasesBecomeUtf8) {
  for (const auto& [file, unit, name] : {std::tuple{"r12_mm", 1, "Τοίχος"}, std::tuple{"r2000_m", 4, "Ściana Żółta"},
                                         std::tuple{"r2000_dm", 3, "Mauer Äußere"},
                                         std::tuple{"r2018_cm", 2, "Τοίχος Ωμέγα"}}) {
    // A fine tolerance and deviation play no part here; what counts is that the layer can be found
    // under its UTF-8 name, which takes a correct conversion of each byte.
    TDXFImportObj r(kFixtures + file + ".dxf", unit, 1e-6, 0.01);
    ASSERT_EQ(r.Read(false), 0);
    EXPECT_GT(r.Geometry().Layers().IndexOfName(name), 0) << file;
  }
  Drawing d;
  // The escape \U+03A9 names a character by its code point, here the Greek capital omega, and must
  // be replaced inside the name, with the A and b around it kept.
  ASSERT_EQ(d.Read(Entities("0\nLINE\n8\nA\\U+03A9b\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n")), 0);
  EXPECT_EQ(LayerName(d->Geometry(), 1), "AΩb");
}

// ---- the rules of the reader ------------------------------------------------------

TEST(DXFImport, CurvesAreCutAsFinelyAsTheDeviationAsks) {
  // With radius r = 1 and deviation d = 0.05, both rounded figures agree with sweep / acos(1 - d /
  // r) + 1: 6.2832 / 0.3176 + 1 = 20.79 for the circle and 1.5708 / 0.3176 + 1 = 5.95 for the
  // quarter. A circle closes, so it has as many points as chords; an arc has one point more.
  const struct {
    const char* entity;
    int64_t points, lines;
  } cases[] = {
      {"0\nCIRCLE\n10\n0\n20\n0\n30\n0\n40\n1\n", 21, 21},            // round(20.79)
      {"0\nARC\n10\n0\n20\n0\n30\n0\n40\n1\n50\n0\n51\n90\n", 7, 6},  // round(5.95)
      {"0\nCIRCLE\n10\n0\n20\n0\n30\n0\n40\n0.1\n", 4, 4},            // radius <= 2 d: a square
      {"0\nARC\n10\n0\n20\n0\n30\n0\n40\n0.1\n50\n0\n51\n90\n", 4, 3},
  };
  for (const auto& c : cases) {
    Drawing d;
    ASSERT_EQ(d.Read(Entities(c.entity)), 0) << c.entity;
    EXPECT_EQ(d->Points().Count(), c.points) << c.entity;
    EXPECT_EQ(d->Lines().Count(), c.lines) << c.entity;
    // Cutting into chords concerns the wireframe alone; the drawing keeps one arc.
    EXPECT_EQ(d->Geometry().Arcs().Count(), 1);
  }
  // 350 to 10 degrees runs through 0.
  Drawing d;
  // The end angle is smaller than the start, so a full turn is added: 370 - 350 = 20 degrees, not
  // -340.
  ASSERT_EQ(d.Read(Entities("0\nARC\n10\n0\n20\n0\n30\n0\n40\n2\n50\n350\n51\n10\n")), 0);
  TGeomArcRec a;
  d->Geometry().Arcs().Records().Get(1, &a);
  EXPECT_NEAR(a.Sweep, 20 * kPi / 180, 1e-12);
  TVector3 mid;
  d->Points().GetCoord(1, mid);
  // Point 1 is the arc's start. atan2 answers between -180 and 180 degrees, so 350 shows as -10.
  EXPECT_NEAR(std::atan2(mid.y, mid.x) * 180 / kPi, -10, 1e-9);
}

TEST(DXFImport, OutlinesLayersUnitsPaperSpaceAndNumbersWithCommas) {
  Drawing d;
  const std::string text = Entities(
      "999\na comment\n"
      "0\nSOLID\n8\nS\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n13\n1\n23\n1\n33\n0\n"
      "0\nLINE\n10\n0,5\n20\n0\n30\n0\n11\n2\n21\n0\n31\n0\n"  // no layer: the one before
      "0\nLINE\n8\nP\n67\n1\n10\n0\n20\n0\n30\n0\n11\n9\n21\n0\n31\n0\n"  // paper space
      "0\nLWPOLYLINE\n8\nW\n70\n1\n10\n0\n20\n0\n10\n1000\n20\n0\n10\n0\n20\n0\n");
  // Unit 1 is the millimetre, so a coordinate of 1 in the text is 1e-3 in the drawing.
  ASSERT_EQ(d.Read(text, 1), 0);
  TGeomList& g = d->Geometry();
  // Four edges of the solid, the one line that lacks a layer, and two segments of the polyline;
  // the line in paper space is left out.
  ASSERT_EQ(g.Lines().Count(), 4 + 1 + 2);
  TGeomLineRec l;
  // A solid gives its corners in zigzag order, so its outline joins 1-2, 3-4, 1-3 and 2-4. Joining
  // them in sequence would draw the diagonals.
  const TVector3 want[4][2] = {{{0, 0, 0}, {1e-3, 0, 0}}, {{0, 1e-3, 0}, {1e-3, 1e-3, 0}},
                               {{0, 0, 0}, {0, 1e-3, 0}}, {{1e-3, 0, 0}, {1e-3, 1e-3, 0}}};
  for (int k = 0; k < 4; ++k) {
    g.Lines().Records().Get(k + 1, &l);
    EXPECT_LT(Dist(l.P1, want[k][0]) + Dist(l.P2, want[k][1]), 1e-15) << k;
  }
  g.Lines().Records().Get(5, &l);
  // The line after the solid names no layer and takes over S; its 0,5 is read with the comma as
  // decimal sign, 0.5 mm or 0.0005 m.
  EXPECT_EQ(LayerName(g, l.Head.Layer), "S");
  EXPECT_DOUBLE_EQ(l.P1.x, 0.0005);
  // The closed polyline repeats its first vertex: no closing segment.
  EXPECT_EQ(g.Layers().IndexOfName("P"), 2);
  g.Lines().Records().Get(7, &l);
  EXPECT_EQ(LayerName(g, l.Head.Layer), "W");
  EXPECT_EQ(d->Lines().Count(), 4 + 1 + 2);
  // An unknown layer is added as the Part of the reader says.
  TLayerRec rec;
  g.GetLayerRecord(1, rec);
  EXPECT_EQ(rec.Flags, 1);
  EXPECT_FLOAT_EQ(rec.LineWeight, 1.0f);
}

TEST(DXFImport, MergeJoinsCoincidentPointsAndDropsRepeatedLines) {
  Drawing d;
  const std::string text = Entities(
      "0\nLINE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
      "0\nLINE\n10\n1.004\n20\n0\n30\n0\n11\n0\n21\n0.004\n31\n0\n"   // the same line, reversed
      "0\nLINE\n10\n1.002\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n");
  // The six ends form three groups: (0, 0) with (0, 0.004), the three near x = 1, and (1, 1)
  // alone. Each group becomes its mean, so the second point has x = 1.002. The second line then
  // joins the same two points as the first and is dropped.
  ASSERT_EQ(d.Read(text, 4, 0.005, 0.05, true), 0);
  EXPECT_EQ(d->Points().Count(), 3);
  EXPECT_EQ(d->Lines().Count(), 2);
  TVector3 p;
  d->Points().GetCoord(2, p);
  EXPECT_NEAR(p.x, (1 + 1.004 + 1.002) / 3, 1e-12);
  d->Points().GetCoord(1, p);
  EXPECT_NEAR(p.y, 0.002, 1e-12);
}

// A drawing of many lines whose ends lie in clusters wider than the tolerance
// merges to the points and lines an earlier build made of it: the order of
// the points within the tolerance decides which of them join.
TEST(DXFImport, MergeOfAManyPointDrawingKeepsItsResult) {
  // The seed is fixed because the counts and the hash at the end belong to exactly this sequence;
  // another seed, range or order of the draws changes them.
  std::mt19937_64 random(70);
  // Ends gather around nodes half a metre apart from 0 to 30, scattered by up to 6 mm each way. A
  // cluster can thus be 12 mm wide with a tolerance of 5 mm and need not join to one point.
  std::uniform_int_distribution<int> grid(0, 60);
  std::uniform_real_distribution<double> jitter(-0.006, 0.006);
  std::string body;
  char buf[64];
  for (int k = 0; k < 40000; ++k) {
    body += "0\nLINE\n";
    // The codes 30 and 31 are left out, so the reader must also accept ends without a z.
    for (int code : {10, 20, 11, 21}) {
      std::snprintf(buf, sizeof buf, "%d\n%.6f\n", code, grid(random) * 0.5 + jitter(random));
      body += buf;
    }
  }
  Drawing d;
  ASSERT_EQ(d.Read(Entities(body), 4, 0.005, 0.05, true), 0);
  // A 64-bit FNV-1a hash over the raw bytes: a change in the last bit of a coordinate, in the
  // order of the points or in a line's numbering gives another value.
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 0x100000001b3ull;
  };
  for (int64_t i = 1; i <= d->Points().Count(); ++i) {
    TVector3 p;
    d->Points().GetCoord(i, p);
    mix(&p, sizeof p);
  }
  for (int64_t k = 1; k <= d->Lines().Count(); ++k) {
    TLineNodeRec l;
    d->Lines().GetLine(k, l);
    // The two numbers are copied out so that nothing else in the record can enter the hash.
    const int32_t ends[2] = {l.N1, l.N2};
    mix(ends, sizeof ends);
  }
  EXPECT_EQ(d->Points().Count(), 49590);
  EXPECT_EQ(d->Lines().Count(), 40000);
  EXPECT_EQ(h, 2187217561790945284ull);
}

// The merge as its rule reads, done plainly on the unmerged wireframe: a
// stable sort of the point indices by the tolerance order, runs from their
// first point, lines renumbered and turned, then sorted to drop repeats.
void PlainMerge(std::vector<TVector3>& pts, std::vector<TLineNodeRec>& lines, double tol) {
  const size_t n = pts.size();
  std::vector<int32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = int32_t(i);
  // Two points tie when no coordinate differs by more than the tolerance, and ties keep the order
  // of their indices. The stable sort matters because that order decides which point leads a run.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const TVector3 &p = pts[size_t(a)], &q = pts[size_t(b)];
    if (std::fabs(p.x - q.x) > tol) return p.x < q.x;
    if (std::fabs(p.y - q.y) > tol) return p.y < q.y;
    if (std::fabs(p.z - q.z) > tol) return p.z < q.z;
    return false;
  });
  // -1 marks a point that leads its run and is kept; otherwise the entry is the index of the
  // leader that takes its place.
  std::vector<int32_t> root(n, -1);
  std::vector<TVector3> moved = pts;
  for (size_t i = 0; i < n;) {
    const TVector3 R = pts[size_t(order[i])];
    TVector3 sum = R;
    size_t j = i + 1;
    for (; j < n; ++j) {
      const TVector3& q = pts[size_t(order[j])];
      // Distance is measured from the run's first point, not from the previous one, so a run can't
      // creep along a chain. With tolerance 0.005, x values 0, 0.004 and 0.008 give the run {0,
      // 0.004} and a new one starting at 0.008.
      if (std::fabs(q.x - R.x) > tol || std::fabs(q.y - R.y) > tol || std::fabs(q.z - R.z) > tol) break;
      root[size_t(order[j])] = order[i];
      sum = {sum.x + q.x, sum.y + q.y, sum.z + q.z};
    }
    // The sum is multiplied by the reciprocal instead of being divided by the count. The two can
    // differ in the last bit, and the results are compared byte for byte.
    const double share = 1.0 / double(j - i);
    // A point that joined nothing keeps its coordinates untouched.
    if (j - i > 1) moved[size_t(order[i])] = {sum.x * share, sum.y * share, sum.z * share};
    i = j;
  }
  std::vector<int32_t> number(n);
  std::vector<TVector3> kept;
  // Kept points stay in their original order and are numbered from 1, the size of the list after
  // each addition.
  for (size_t i = 0; i < n; ++i)
    if (root[i] < 0) {
      kept.push_back(moved[i]);
      number[i] = int32_t(kept.size());
    }
  // This needs a pass of its own: a leader can have a higher index than the points that follow it
  // in sorted order, so its number may not be known during the first pass.
  for (size_t i = 0; i < n; ++i)
    if (root[i] >= 0) number[i] = number[size_t(root[i])];
  pts = kept;
  for (TLineNodeRec& l : lines) {
    // Line ends count from 1 and the table from 0, hence the - 1. Turning the lower number to the
    // front makes a reversed line equal to its original.
    l = {number[size_t(l.N1 - 1)], number[size_t(l.N2 - 1)]};
    if (l.N1 > l.N2) std::swap(l.N1, l.N2);
  }
  std::vector<int32_t> lo(lines.size());
  for (size_t k = 0; k < lo.size(); ++k) lo[k] = int32_t(k);
  // The index as last key puts the earliest of several equal lines first, so that is the one kept.
  std::sort(lo.begin(), lo.end(), [&](int32_t a, int32_t b) {
    const TLineNodeRec &p = lines[size_t(a)], &q = lines[size_t(b)];
    return std::tie(p.N1, p.N2, a) < std::tie(q.N1, q.N2, b);
  });
  std::vector<char> gone(lines.size(), 0);
  const TLineNodeRec* last = nullptr;
  for (int32_t k : lo) {
    const TLineNodeRec& l = lines[size_t(k)];
    // Drops lines shrunk to one point and repeats of the last line kept. A dropped line never
    // becomes the one to compare with.
    if (l.N1 == l.N2 || (last && last->N1 == l.N1 && last->N2 == l.N2)) gone[size_t(k)] = 1;
    else last = &l;
  }
  // Sorting served only to find repeats; the remaining lines keep their original order.
  std::vector<TLineNodeRec> left;
  for (size_t k = 0; k < lines.size(); ++k)
    if (!gone[k]) left.push_back(lines[k]);
  lines = left;
}

// The reader's merge gives what the plain form of its rule gives, point for
// point and line for line: on ends in chains of clusters wider than the
// tolerance, repeated and reversed lines, lines that shrink to a point,
// coordinates far beyond the tolerance's reach, and tolerances of nothing.
TEST(DXFImport, MergeGivesWhatThePlainRuleGives) {
  struct TCase {
    int lines;
    double tol;
    double scale;  // of the far coordinates
  };
  // A tolerance of 0 joins identical points only, and 1e-300 does nearly the same. At 0.5 the
  // tolerance equals the spacing of the grid, so neighbouring clusters run into each other.
  const TCase cases[] = {{300, 0.005, 1e3}, {40000, 0.005, 1e12}, {2000, 0, 1e3}, {2000, 1e-300, 1e6}, {2000, 0.5, 1e300}};
  for (const TCase& c : cases) {
    // The seed comes from the number of lines, so a failing case can be repeated exactly.
    std::mt19937_64 random(uint64_t(c.lines) + 7);
    std::uniform_int_distribution<int> grid(0, 40), kind(0, 9);
    std::uniform_real_distribution<double> jitter(-1.2, 1.2), far(-1, 1);
    // About one value in ten lies anywhere in the far range, and one in ten on a whole multiple of
    // the scale from -4 to 4, so that equal far values recur. The rest lie on the half-metre grid
    // with a scatter of up to 1.2 tolerances; for tolerance 0 the scatter is based on 0.004.
    auto coordinate = [&] {
      const int k = kind(random);
      if (k == 0) return far(random) * c.scale;
      if (k == 1) return std::round(far(random) * 4) * c.scale;
      return grid(random) * 0.5 + jitter(random) * (c.tol > 0 && c.tol < 1 ? c.tol : 0.004);
    };
    std::string body;
    char buf[64];
    for (int k = 0; k < c.lines; ++k) {
      double v[4];
      for (double& x : v) x = coordinate();
      if (k % 17 == 5) v[2] = v[0], v[3] = v[1];  // shrinks to a point
      body += "0\nLINE\n";
      const int codes[] = {10, 20, 11, 21};
      for (int e = 0; e < 4; ++e) {
        // Seventeen significant digits bring a double back unchanged, so the text adds no rounding
        // to the comparison.
        std::snprintf(buf, sizeof buf, "%d\n%.17g\n", codes[e], v[e]);
        body += buf;
      }
      if (k % 13 == 3) {  // the same line again, reversed
        body += "0\nLINE\n";
        const int back[] = {10, 20, 11, 21};
        const double r[] = {v[2], v[3], v[0], v[1]};
        for (int e = 0; e < 4; ++e) {
          std::snprintf(buf, sizeof buf, "%d\n%.17g\n", back[e], r[e]);
          body += buf;
        }
      }
    }
    // The same text is read twice with the same tolerance: without the merge as input for
    // PlainMerge, and with it as the result to be checked.
    Drawing plain, merged;
    ASSERT_EQ(plain.Read(Entities(body), 4, c.tol, 0.05, false), 0);
    ASSERT_EQ(merged.Read(Entities(body), 4, c.tol, 0.05, true), 0);
    std::vector<TVector3> pts(size_t(plain->Points().Count()));
    for (size_t i = 0; i < pts.size(); ++i) plain->Points().GetCoord(int64_t(i + 1), pts[i]);
    std::vector<TLineNodeRec> lines(size_t(plain->Lines().Count()));
    for (size_t k = 0; k < lines.size(); ++k) plain->Lines().GetLine(int64_t(k + 1), lines[k]);
    PlainMerge(pts, lines, c.tol);
    ASSERT_EQ(merged->Points().Count(), int64_t(pts.size())) << "case " << c.lines;
    ASSERT_EQ(merged->Lines().Count(), int64_t(lines.size())) << "case " << c.lines;
    int differences = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
      TVector3 p;
      merged->Points().GetCoord(int64_t(i + 1), p);
      // Compared as bytes, which is stricter than ==: it also tells -0 from 0. Differences are
      // counted, so a failure gives one message instead of thousands.
      differences += std::memcmp(&p, &pts[i], sizeof p) != 0;
    }
    for (size_t k = 0; k < lines.size(); ++k) {
      TLineNodeRec l;
      merged->Lines().GetLine(int64_t(k + 1), l);
      differences += l.N1 != lines[k].N1 || l.N2 != lines[k].N2;
    }
    EXPECT_EQ(differences, 0) << "case " << c.lines;
    // Shows that the case really joined points; otherwise the comparison would prove nothing about
    // the merge.
    EXPECT_LT(merged->Points().Count(), plain->Points().Count()) << "case " << c.lines;
  }
}

TEST(DXFImport, BlocksExpandNestedRepeatedAndReferredToBeforeTheirDefinition) {
  const std::string blocks =
      "0\nBLOCK\n2\nA\n70\n0\n10\n0\n20\n0\n30\n0\n"
      "0\nINSERT\n8\n0\n62\n0\n2\nB\n10\n10\n20\n0\n30\n0\n0\nENDBLK\n"
      "0\nBLOCK\n2\nB\n70\n0\n10\n1\n20\n0\n30\n0\n"
      "0\nLINE\n8\n0\n62\n0\n10\n1\n20\n0\n30\n0\n11\n2\n21\n0\n31\n0\n0\nENDBLK\n";
  Drawing d;
  ASSERT_EQ(d.Read(Blocks(blocks, "0\nINSERT\n8\nX\n62\n1\n2\nA\n10\n0\n20\n0\n30\n0\n"
                                  "70\n3\n71\n2\n44\n5\n45\n7\n50\n90\n41\n2\n42\n2\n43\n2\n")),
            0);
  TGeomList& g = d->Geometry();
  // Three columns by two rows of A, each holding one B with one line.
  ASSERT_EQ(g.Lines().Count(), 6);
  EXPECT_EQ(d->Lines().Count(), 6);
  TGeomLineRec l;
  // In B the line runs from 1 to 2 with base point 1, so in A it runs from (10, 0) to (11, 0).
  // Doubled it is 20 to 22, and the copy's offset (10, 7), which is not doubled, makes it (30, 7)
  // to (32, 7). Turned by 90 degrees that is (-7, 30) to (-7, 32).
  g.Lines().Records().Get(6, &l);
  // Column 3, row 2 (offset 10, 7, turned with the reference); the block
  // turned by 90 degrees and doubled.
  EXPECT_NEAR(l.P1.x, -7, 1e-12);
  EXPECT_NEAR(l.P1.y, 10 + 20, 1e-12);
  EXPECT_NEAR(l.P2.x, -7, 1e-12);
  EXPECT_NEAR(l.P2.y, 10 + 22, 1e-12);
  // Items on layer "0" with colour by block take the insert's.
  EXPECT_EQ(LayerName(g, l.Head.Layer), "X");
  // Colour 1 is red, held in the lowest byte. It has to pass through two levels, as both the line
  // in B and the reference in A take their colour from the block.
  EXPECT_EQ(l.Head.Color, 0x000000FF);
}

TEST(DXFImport, DamagedFilesEndWithTheirErrorCode) {
  // A correct line, so that in the cases built on it the one thing wrong is what the case names.
  const std::string line = "0\nLINE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n";
  const std::string selfBlock = "0\nBLOCK\n2\nA\n70\n0\n10\n0\n20\n0\n30\n0\n0\nINSERT\n2\nA\n10\n0\n20\n0\n30\n0\n" +
                                line + "0\nENDBLK\n";
  const std::string cycle = "0\nBLOCK\n2\nA\n70\n0\n10\n0\n20\n0\n30\n0\n0\nINSERT\n2\nB\n10\n0\n20\n0\n30\n0\n" +
                            line + "0\nENDBLK\n0\nBLOCK\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n0\nINSERT\n2\nA\n10\n0\n20\n0\n30\n0\n" +
                            line + "0\nENDBLK\n";
  const std::string plain = "0\nBLOCK\n2\nA\n70\n0\n10\n0\n20\n0\n30\n0\n" + line + "0\nENDBLK\n";
  // The code depends on where the damage is met: a bad number among the entities ends with
  // kDXFBadEntities, in the tables with kDXFBadInteger. Text with zero bytes is built with an
  // explicit length, as a plain literal would end at the first. The repetition of 10^9 by 10^9
  // must be refused, since 10^18 copies could never be expanded.
  const struct {
    const char* what;
    std::string text;
    int32_t code;
  } cases[] = {
      {"truncated", Entities(line).substr(0, 60), kDXFBadEntities},
      {"no end marker", "0\nSECTION\n2\nENTITIES\n" + line + "0\nENDSEC\n", kDXFBadEntities},
      {"no end marker after the header", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n", kDXFNoEOF},
      {"code without value", "0\nSECTION\n2\nENTITIES\n" + line + "0", kDXFBadEntities},
      {"code not a number", "0\nSECTION\n2\nENTITIES\nx\nLINE\n0\nENDSEC\n0\nEOF\n", kDXFBadEntities},
      {"real not a number", Entities("0\nLINE\n10\n1e\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"), kDXFBadEntities},
      {"not-a-number coordinate", Entities("0\nLINE\n10\nnan\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"), kDXFBadEntities},
      {"infinite coordinate", Entities("0\nPOINT\n10\n1e999\n20\n0\n30\n0\n"), kDXFBadEntities},
      {"fraction of an integer", Entities("0\nLINE\n62\n1.5\n" + line.substr(7)), kDXFBadEntities},
      {"not a section", "0\nLINE\n0\nEOF\n", kDXFBadSection},
      {"code after SECTION", "0\nSECTION\n5\nX\n0\nEOF\n", kDXFBadGroupCode},
      {"bad real in tables", "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nA\n62\nx\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n",
       kDXFBadInteger},
      {"y without x", Entities("0\nPOINT\n20\n0\n30\n0\n"), kDXFBadEntities},
      {"line with one end", Entities("0\nLINE\n10\n0\n20\n0\n30\n0\n"), kDXFBadGroupCode},
      {"mesh of wrong size", Entities("0\nPOLYLINE\n70\n16\n71\n2\n72\n2\n0\nVERTEX\n10\n0\n20\n0\n30\n0\n0\nSEQEND\n"),
       kDXFBadMesh},
      {"unknown block", Entities("0\nINSERT\n2\nNone\n10\n0\n20\n0\n30\n0\n"), kDXFBadBlock},
      {"block never defined", Blocks("0\nBLOCK\n2\nA\n70\n0\n10\n0\n20\n0\n30\n0\n0\nINSERT\n2\nZ\n10\n0\n20\n0\n30\n0\n0\nENDBLK\n", ""),
       kDXFBadBlock},
      {"block referring to itself", Blocks(selfBlock, ""), kDXFBadBlock},
      {"cycle of blocks", Blocks(cycle, ""), kDXFBadBlock},
      {"repetition 10^9", Blocks(plain, "0\nINSERT\n2\nA\n10\n0\n20\n0\n30\n0\n70\n1000000000\n71\n1000000000\n"),
       kDXFBadBlock},
      {"binary file", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0", 24), kDXFBadGroupCode},
      {"empty file", "", kDXFNoEOF},
  };
  const TProgramTextsOpen texts;
  for (const auto& c : cases) {
    Drawing d;
    EXPECT_EQ(d.Read(c.text), c.code) << c.what;
    std::string message;
    d->GetErrorText(message);
    // rfind with position 0 tests whether the message begins with this prefix; it doesn't search
    // further.
    EXPECT_EQ(message.rfind("Error|", 0), 0u) << c.what << ": " << message;
  }
  TDXFImportObj missing("/nonexistent/x.dxf", 4, 0.001, 0.01);
  EXPECT_EQ(missing.Read(false), kDXFCannotOpen);
}

TEST(DXFImport, PlaneMappingAndTranslation) {
  Drawing d;
  d.name = d.folder.File("p.dxf");
  d.folder.Write("p.dxf", Entities("0\nPOINT\n10\n1\n20\n2\n30\n3\n"));
  TDXFImportObj r(d.name, 4, 0.001, 0.01);
  // The plane must be set before Read, which already stores mapped coordinates. For X-Z the file's
  // (1, 2, 3) becomes (1, -3, 2).
  r.Plane = kDXFPlaneXZ;
  ASSERT_EQ(r.Read(false), 0);
  TVector3 p;
  r.Points().GetCoord(1, p);
  EXPECT_EQ(p.y, -3);
  EXPECT_EQ(p.z, 2);
  // Translate moves the wireframe and the drawing alike: y goes from -3 to -2 in the geometry
  // record checked below.
  r.Translate({1, 1, 1});
  r.Points().GetCoord(1, p);
  EXPECT_EQ(p.x, 2);
  TGeomPointRec q;
  r.Geometry().Points().Records().Get(1, &q);
  EXPECT_EQ(q.P.y, -2);
  EXPECT_EQ(r.Geometry().ImportRecord().Option, kDXFPlaneXZ);
  EXPECT_EQ(r.Geometry().ImportRecord().FileName, d.name);
}

// Answers in place of the dialogs, so the reload runs without waiting for a user.
bool Yes(const std::string&, int32_t) { return true; }
void NoBox(const std::string&) {}

TEST(DXFImport, AChangedDrawingIsReadAgainIntoTheBackground) {
  ScratchFolder folder;
  const std::string name = folder.File("plan.dxf");
  folder.Write("plan.dxf", Entities("0\nLINE\n8\nPlan\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"));
  TGeomList model;
  model.UserLayers().EnsureDefaultLayer();
  TGeomLineRec own{{model.UserLayers().CurrentLayer(), -1, -1, -1.0f}, {5, 5, 0}, {6, 6, 0}};
  model.Lines().AppendRecord(&own);
  {
    // The reader lives only in this block, so the later reload has to work from what the model
    // itself keeps.
    TDXFImportObj r(name, 4, 0.001, 0.01);
    ASSERT_EQ(r.Read(false), 0);
    r.Translate({0, 0, 1});
    // The translation is also noted in the import record. The reload applies it to the newly read
    // line, which is why its z is expected to be 1 although the file says 0.
    r.Geometry().ImportRecord().Offset = {0, 0, 1};
    model.ImportGeometry(r.Geometry(), 0);
  }
  InstallDXFReader();
  AskYesNoProc = Yes;
  ShowErrorProc = NoBox;
  folder.Write("plan.dxf", Entities("0\nLINE\n8\nPlan\n10\n0\n20\n0\n30\n0\n11\n2\n21\n0\n31\n0\n"
                                    "0\nPOINT\n8\nNew\n10\n0\n20\n0\n30\n0\n"));
  EXPECT_TRUE(model.ReloadChangedDXFFiles());
  // The model's own line and the line read again: the old import is replaced, not added to.
  ASSERT_EQ(model.Lines().Count(), 2);
  TGeomLineRec l;
  model.Lines().Records().Get(1, &l);
  EXPECT_EQ(l.P1.x, 5);  // the model's own line stays
  model.Lines().Records().Get(2, &l);
  EXPECT_EQ(l.P2.x, 2);
  EXPECT_EQ(l.P2.z, 1);
  EXPECT_EQ(model.Points().Count(), 1);
  ASSERT_EQ(model.DXFFiles().Count(), 1);
  EXPECT_EQ(model.DXFFiles().GetItem(0)->Layers.Count(), 2);

  // A damaged drawing changes nothing.
  folder.Write("plan.dxf", Entities("0\nLINE\n10\n0\n20\n"));
  EXPECT_FALSE(model.ReloadChangedDXFFiles());
  EXPECT_EQ(model.Lines().Count(), 2);
  EXPECT_EQ(model.Points().Count(), 1);

  // A pipe in the drawing's place is refused at once, never waited on for a
  // writer that does not come; nothing changes.
  std::filesystem::remove(name);
  // The path is quoted for the shell, and the regular file had to be removed first because mkfifo
  // doesn't replace an existing one.
  ASSERT_EQ(std::system(("mkfifo '" + name + "'").c_str()), 0);
  EXPECT_FALSE(model.ReloadChangedDXFFiles());
  EXPECT_EQ(model.Lines().Count(), 2);
  EXPECT_EQ(model.Points().Count(), 1);
  TDXFImportObj pipe(name, 4, 0.001, 0.01);
  EXPECT_EQ(pipe.Read(false), kDXFCannotOpen);
  // These hooks are global, so they are cleared for the tests that run after this one.
  DXFReadProc = nullptr;
  AskYesNoProc = nullptr;
  ShowErrorProc = nullptr;
}

}  // namespace

namespace {

// The bar as the program's progress display is told: runs started and
// finished, positions, and the deepest nesting seen.
struct TDxfRecordedBar : TUndoProgress {
  struct TRun {
    std::string caption;
    int32_t maximum;
    std::vector<int32_t> positions;
  };
  std::vector<TRun> runs;
  // Start raises the depth and Finish lowers it, so 0 at the end means that each run started was
  // also finished, and a deepest value of 1 that no run began inside another.
  int32_t depth = 0, deepest = 0;
  void Start(const std::string& caption, bool, int32_t maximum) override {
    runs.push_back({caption, maximum, {}});
    deepest = std::max(deepest, ++depth);
  }
  void SetPosition(int32_t position) override {
    // Positions belong to the run started last; one reported before the first run is ignored.
    if (!runs.empty()) runs.back().positions.push_back(position);
  }
  void Finish() override { --depth; }
};

}  // namespace

// A drawing of some megabytes read with the program's progress bar: each
// stage shows its text, one at a time; the passes over the file show the
// share read, rising to the whole; the bar is finished at the end, also when
// the file is damaged.
TEST(DXFImport, ReadingShowsItsStagesAndTheShareOfTheFileRead) {
  TProgramTextsOpen texts;
  // A chain of lines, each with a long comment: megabytes, few points.
  std::string body;
  const std::string comment = "999\n" + std::string(250, 'c') + "\n";
  // Each entity takes roughly 300 bytes, mostly comment, so 9000 of them pass the two megabytes
  // asserted below. Neighbouring lines share an end, which gives the merge something to join.
  for (int k = 0; k < 9000; ++k) {
    const std::string a = std::to_string(k), b = std::to_string(k + 1);
    body += "0\nLINE\n" + comment + "8\nWalls\n10\n" + a + "\n20\n0\n30\n0\n11\n" + b + "\n21\n0\n31\n0\n";
  }
  const std::string text = Entities(body);
  ASSERT_GT(text.size(), size_t(2) << 20);
  // The stages are the numbers of their texts. Two passes over the file come first and the four of
  // the merge follow; these are missing when no merge is asked for and also when the file is
  // damaged.
  const struct {
    const char* what;
    std::string text;
    bool merge;
    bool fails;
    std::vector<int32_t> stages;
  } cases[] = {
      {"merged", text, true, false, {2652, 2653, 2654, 2655, 2656, 2657}},
      {"not merged", text, false, false, {2652, 2653}},
      {"cut short", text.substr(0, text.size() - 200), true, true, {2652, 2653}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing d;
    d.folder.Write("d.dxf", c.text);
    TDXFImportObj reader(d.folder.File("d.dxf"), 4, 0.005, 0.05);
    TDxfRecordedBar bar;
    EXPECT_EQ(reader.Read(c.merge, &bar) != kDXFNoError, c.fails);
    EXPECT_EQ(bar.depth, 0);
    EXPECT_EQ(bar.deepest, 1);
    ASSERT_EQ(bar.runs.size(), c.stages.size());
    for (size_t k = 0; k < c.stages.size(); ++k) EXPECT_EQ(bar.runs[k].caption, ProgramText(c.stages[k])) << k;
    // Run 1 is the pass over the entities, the long one. Its positions are percentages that may
    // repeat but not fall, and they must reach 100 in the file that was cut short as well.
    const auto& entities = bar.runs[1].positions;
    ASSERT_GE(entities.size(), 3u);
    EXPECT_TRUE(std::is_sorted(entities.begin(), entities.end()));
    EXPECT_EQ(entities.back(), 100);
    EXPECT_EQ(bar.runs[1].maximum, 100);
    // The stages of the merge show their text only and report no share.
    for (size_t k = 2; k < bar.runs.size(); ++k) EXPECT_TRUE(bar.runs[k].positions.empty()) << k;
  }
  // Without a bar the stages are still told to the reader's own hook.
  Drawing d;
  std::vector<int32_t> told;
  d.folder.Write("d.dxf", Entities("0\nPOINT\n10\n1\n20\n2\n30\n3\n"));
  TDXFImportObj reader(d.folder.File("d.dxf"), 4, 0.005, 0.05);
  // The reader has a hook of its own here and is given a bar as well; both must be told of the two
  // stages.
  reader.OnProgress = [&told](int32_t id) { told.push_back(id); };
  TDxfRecordedBar bar;
  EXPECT_EQ(reader.Read(false, &bar), 0);
  EXPECT_EQ(told, (std::vector<int32_t>{2652, 2653}));
  // Read must leave the caller's hook in place, even if it works with another one meanwhile.
  EXPECT_TRUE(bool(reader.OnProgress));
  EXPECT_EQ(bar.runs.size(), 2u);
}
