// A DXF drawing read in millimetres goes into the model: as nodes and plain
// lines (the arc cut into chords within the deviation, ends within the
// tolerance joined, the drawing's y turned into the model's z on the X-Z
// base plane, overwrite replacing the nodes and adding keeping them), or as
// a background drawing of its file (overwrite replacing it, adding a second
// one).
#include "exchange/import/DXFModelImport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "exchange/import/DXFImport.h"
#include "foundation/background/GeomClass.h"
#include "foundation/background/GeomList.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

constexpr double kDxfModelPi = 3.14159265358979323846;

// In millimetres: a line from the origin ending 3 mm short of the arc's
// start (joined at 5 mm), the quarter arc of radius 1000 about (2000, 1000)
// from (2000, 0) to (3000, 1000), and a line starting 8 mm above the arc's
// end (not joined).
const std::string kDxfModelDrawing =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nWalls\n10\n0\n20\n0\n30\n0\n11\n1997\n21\n0\n31\n0\n"
    "0\nARC\n8\nWalls\n10\n2000\n20\n1000\n30\n0\n40\n1000\n50\n270\n51\n360\n"
    "0\nLINE\n8\nWalls\n10\n3000\n20\n1008\n30\n0\n11\n3000\n21\n2000\n31\n0\n"
    "0\nENDSEC\n0\nEOF\n";

class DXFModelImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    folder.Write("plan.dxf", kDxfModelDrawing);
  }
  // Read in millimetres with the dialog's defaults: deviation 0.05 m,
  // tolerance 0.005 m.
  std::unique_ptr<TDXFImportObj> Read(bool merge, uint8_t plane = kDXFPlaneNone) {
    auto r = std::make_unique<TDXFImportObj>(folder.File("plan.dxf"), 1, 0.005, 0.05);
    r->Plane = plane;
    EXPECT_EQ(r->Read(merge), kDXFNoError);
    return r;
  }
  bool HasNodeAt(double x, double y, double z) {
    for (int64_t n = 1; n <= db.Nodes().Count(); ++n) {
      TVector3 p;
      db.Nodes().GetCoord(n, p);
      if (std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9 && std::fabs(p.z - z) < 1e-9) return true;
    }
    return false;
  }
  TProgramTextsOpen texts;
  ScratchFolder folder;
  TKorvDataBase db;
};

TEST_F(DXFModelImportTest, NodesAndLinesInMetresWithTheArcAsChordsAndCloseEndsJoined) {
  // The arc: a chord may deviate 0.05 from a radius of 1 m, so it spans
  // 2 acos(0.95) = 36.39 degrees; 90 / 18.19 + 1 = 5.95 rounds to 6 chords
  // of 15 degrees, 7 points. With the two lines' 4 points, 11 points, 8
  // lines; the first line's end joins the arc's start: 10 nodes.
  const struct {
    const char* what;
    uint8_t plane;
    bool overwrite;
    int64_t nodes;
    TVector3 far;  // the second line's far end, (3000, 2000) mm
  } rows[] = {
      {"add, the drawing's plane", kDXFPlaneNone, false, 11, {3, 2, 0}},
      {"overwrite, the drawing's plane", kDXFPlaneNone, true, 10, {3, 2, 0}},
      {"add, on the X-Z plane", kDXFPlaneXZ, false, 11, {3, 0, 2}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    db.Create();
    // A node of the model far from the drawing: kept when adding.
    db.Nodes().AddNode({10, 10, 10}, DefaultDofMask, false, 0);
    auto reader = Read(false, r.plane);
    ASSERT_EQ(reader->Points().Count(), 11);
    ASSERT_EQ(reader->Lines().Count(), 8);
    ASSERT_TRUE(ImportDXF(db, *reader, true, r.overwrite, 0.005));
    EXPECT_EQ(db.Nodes().Count(), r.nodes);
    EXPECT_EQ(db.Lines().Count(), 8);
    EXPECT_EQ(HasNodeAt(10, 10, 10), !r.overwrite);
    EXPECT_TRUE(HasNodeAt(0, 0, 0));
    EXPECT_TRUE(HasNodeAt(r.far.x, r.far.y, r.far.z));
    // The second line's start stays 8 mm above the arc's end.
    const bool xz = r.plane == kDXFPlaneXZ;
    EXPECT_TRUE(xz ? HasNodeAt(3, 0, 1.008) : HasNodeAt(3, 1.008, 0));
    EXPECT_TRUE(xz ? HasNodeAt(3, 0, 1) : HasNodeAt(3, 1, 0));
    // Every chord on the arc within the deviation of the arc: its mid-point lies
    // 1 - cos 7.5 degrees = 0.0086 m inside.
    int32_t chords = 0;
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
      TLineNodeRec e{};
      db.Lines().GetLine(l, e);
      EXPECT_FALSE(db.Lines().HasFlag(l, kFlagsSelected));
      TVector3 a, b;
      db.Nodes().GetCoord(e.N1, a);
      db.Nodes().GetCoord(e.N2, b);
      const double ay = xz ? a.z : a.y, by = xz ? b.z : b.y;
      const double ra = std::hypot(a.x - 2, ay - 1), rb = std::hypot(b.x - 2, by - 1);
      if (std::fabs(ra - 1) > 1e-9 || std::fabs(rb - 1) > 1e-9) continue;
      ++chords;
      EXPECT_NEAR(std::hypot((a.x + b.x) / 2 - 2, (ay + by) / 2 - 1), std::cos(7.5 * kDxfModelPi / 180), 1e-9);
    }
    // The first chord starts at the joined node, which lies midway between
    // the two ends 3 mm apart; the other five lie wholly on the arc.
    EXPECT_EQ(chords, 5);
    EXPECT_TRUE(HasNodeAt(1.9985, 0, 0));
  }
}

TEST_F(DXFModelImportTest, ABackgroundDrawingIsReplacedByOverwriteAndAddedTwiceByAdd) {
  TGeomList& bg = db.Background();
  const struct {
    bool overwrite;
    int32_t files;
    int64_t lines, arcs;
  } steps[] = {{false, 1, 2, 1}, {true, 1, 2, 1}, {false, 2, 4, 2}};
  for (const auto& s : steps) {
    auto reader = Read(true);
    ASSERT_TRUE(ImportDXF(db, *reader, false, s.overwrite, 0.005));
    EXPECT_EQ(bg.DXFFiles().Count(), s.files);
    EXPECT_EQ(bg.Lines().Count(), s.lines);
    EXPECT_EQ(bg.Arcs().Count(), s.arcs);
  }
  // The file's name is found in any case.
  std::string upper = folder.File("plan.dxf");
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(bg.HasDXFFile(upper));
  EXPECT_TRUE(bg.HasDXFLayers());
  // The model's own geometry is untouched.
  EXPECT_EQ(db.Nodes().Count(), 0);
  EXPECT_EQ(db.Lines().Count(), 0);
}

TEST(DXFBasePoint, TheViewsTwoAxesChooseTheBasePointAndTiesGoToTheLowerPoint) {
  // (2, 0, 1), (0, 2, 0), (1, 1, -1), (3, -1, 5): sums x+z 3 2 0 8, x+y 2 2 2 2,
  // y+z 1 2 0 4, x+y+z 3 2 1 7.
  TCspKoordObj points;
  points.Create();
  for (const TVector3& p : {TVector3{2, 0, 1}, TVector3{0, 2, 0}, TVector3{1, 1, -1}, TVector3{3, -1, 5}})
    points.AppendCoord({p.x, p.y, p.z});
  const struct {
    uint8_t kind;
    TVector3 base;
  } rows[] = {
      {0, {1, 1, -1}},  // X-Z: the least x + z
      {1, {3, -1, 5}},  // X-Y: all tie at 2, the smallest y
      {2, {1, 1, -1}},  // Y-Z: the least y + z
      {3, {1, 1, -1}},  // perspective: the least x + y + z
  };
  for (const auto& r : rows) {
    TVector3 lo, hi;
    const TVector3 b = DXFBasePoint(points, r.kind, lo, hi);
    EXPECT_EQ(b.x, r.base.x) << int(r.kind);
    EXPECT_EQ(b.y, r.base.y) << int(r.kind);
    EXPECT_EQ(b.z, r.base.z) << int(r.kind);
    EXPECT_EQ(lo.x, 0);
    EXPECT_EQ(lo.y, -1);
    EXPECT_EQ(lo.z, -1);
    EXPECT_EQ(hi.x, 3);
    EXPECT_EQ(hi.y, 2);
    EXPECT_EQ(hi.z, 5);
  }
  // Without points: the zero vector.
  TCspKoordObj none;
  none.Create();
  TVector3 lo, hi;
  const TVector3 b = DXFBasePoint(none, 1, lo, hi);
  EXPECT_EQ(b.x + b.y + b.z, 0);
}

}  // namespace
