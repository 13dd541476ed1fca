// An STL surface into the model: triangles sharing corners and edges end as
// shared nodes and lines after the geometry check, coordinates come in the
// chosen unit, overwrite replaces what the model held and adding keeps it,
// and a refused file changes nothing.
#include "exchange/import/STLModelImport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "exchange/import/STLImport.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

using StlModelTri = std::vector<float>;  // normal, then three corners

// (0,0,0) (1000,0,0) (0,1000,0) and (1000,0,0) (1000,1000,0) (0,1000,0):
// a square of 1 m cut along a diagonal when read in millimetres.
const std::vector<StlModelTri> kStlSquare = {
    {0, 0, 1, 0, 0, 0, 1000, 0, 0, 0, 1000, 0},
    {0, 0, 1, 1000, 0, 0, 1000, 1000, 0, 0, 1000, 0},
};

std::string StlModelBinary(const std::vector<StlModelTri>& tris, uint32_t promised) {
  std::string s(80, '\0');
  s.append(reinterpret_cast<const char*>(&promised), 4);
  for (const StlModelTri& t : tris) {
    for (float v : t) s.append(reinterpret_cast<const char*>(&v), 4);
    s.append(2, '\0');
  }
  return s;
}

std::string StlModelText(const std::vector<StlModelTri>& tris) {
  std::string s = "solid square\n";
  auto num = [](float v) { return std::to_string(double(v)); };
  for (const StlModelTri& t : tris) {
    s += "facet normal " + num(t[0]) + " " + num(t[1]) + " " + num(t[2]) + "\nouter loop\n";
    for (size_t c = 0; c < 3; ++c)
      s += "vertex " + num(t[3 + 3 * c]) + " " + num(t[4 + 3 * c]) + " " + num(t[5 + 3 * c]) + "\n";
    s += "endloop\nendfacet\n";
  }
  return s + "endsolid square\n";
}

class STLModelImportTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { db.Create(); }
  // The file in the form of the test's parameter (true: text).
  std::string File(const std::vector<StlModelTri>& tris) {
    folder.Write("s.stl", GetParam() ? StlModelText(tris) : StlModelBinary(tris, uint32_t(tris.size())));
    return folder.File("s.stl");
  }
  TVector3 At(int64_t i) {
    TVector3 p;
    db.Nodes().GetCoord(i, p);
    return p;
  }
  TProgramTextsOpen texts;
  ScratchFolder folder;
  TKorvDataBase db;
  std::string message;
};

TEST_P(STLModelImportTest, SharedEdgeGivesFourNodesFiveLinesTwoSurfaces) {
  ASSERT_EQ(ImportSTL(db, File(kStlSquare), false, 1, 0.005, message), kSTLNoError);
  EXPECT_EQ(message, "");
  EXPECT_EQ(db.Nodes().Count(), 4);
  EXPECT_EQ(db.Lines().Count(), 5);
  ASSERT_EQ(db.Surfaces().Count(), 2);
  EXPECT_EQ(fixture::Inconsistency(db), "");
  // Read in millimetres: the corners stand 1 m apart.
  std::set<std::vector<double>> corners;
  for (int64_t i = 1; i <= 4; ++i) corners.insert({At(i).x, At(i).y, At(i).z});
  EXPECT_EQ(corners, (std::set<std::vector<double>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
  for (int64_t s = 1; s <= 2; ++s) {
    const TSurfaceRec& r = db.Surfaces().Surface(s);
    EXPECT_EQ(r.CornerCount, 3);
    // Each edge joins the corners it stands between after the joining.
    for (int k = 0; k < 3; ++k) {
      const TLineNodeRec& l = db.Lines().Line(r.Edges[k]);
      const std::set<int32_t> ends{l.N1, l.N2};
      const std::set<int32_t> expected{r.Corners[k], r.Corners[(k + 1) % 3]};
      EXPECT_EQ(ends, expected) << "surface " << s << " edge " << k;
    }
    // Plain lines, which the surfaces on them make surface edges.
    EXPECT_EQ(db.Lines().GetKind(r.Edges[0]), lkPlainEdge);
  }
}

// Corners that are not exactly equal but within the tolerance are joined too.
TEST_P(STLModelImportTest, NearCornersAreJoinedWithinTheTolerance) {
  const std::vector<StlModelTri> near = {kStlSquare[0], {0, 0, 1, 1000.5f, 0, 0, 1000, 1000, 0, 0, 1000.5f, 0}};
  ASSERT_EQ(ImportSTL(db, File(near), false, 1, 0.005, message), kSTLNoError);
  EXPECT_EQ(db.Nodes().Count(), 4);
  EXPECT_EQ(db.Lines().Count(), 5);
  EXPECT_EQ(db.Surfaces().Count(), 2);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_P(STLModelImportTest, MetresAreTakenAsTheyStand) {
  ASSERT_EQ(ImportSTL(db, File({kStlSquare[0]}), false, 4, 0.005, message), kSTLNoError);
  ASSERT_EQ(db.Nodes().Count(), 3);
  EXPECT_EQ(At(2).x, 1000);
}

TEST_P(STLModelImportTest, OverwriteReplacesAndAddKeeps) {
  fixture::BuildGrid(db, 3, 3, false);  // 9 nodes, 12 lines, 4 surfaces, away from the square
  for (int64_t i = 1; i <= db.Nodes().Count(); ++i) {
    const TVector3 p = At(i);
    db.Nodes().SetCoord(i, {p.x + 10, p.y, p.z});
  }
  ASSERT_EQ(ImportSTL(db, File(kStlSquare), false, 1, 0.005, message), kSTLNoError);
  EXPECT_EQ(db.Nodes().Count(), 9 + 4);
  EXPECT_EQ(db.Lines().Count(), 12 + 5);
  EXPECT_EQ(db.Surfaces().Count(), 4 + 2);
  ASSERT_EQ(ImportSTL(db, File(kStlSquare), true, 1, 0.005, message), kSTLNoError);
  EXPECT_EQ(db.Nodes().Count(), 4);
  EXPECT_EQ(db.Lines().Count(), 5);
  EXPECT_EQ(db.Surfaces().Count(), 2);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// Nothing to import is no error; a refused file leaves the model as it was,
// overwrite or not.
TEST_P(STLModelImportTest, EmptyOrRefusedFilesChangeNothing) {
  fixture::BuildGrid(db, 3, 3, false);
  const std::string before = fixture::TablesImage(db);
  EXPECT_EQ(ImportSTL(db, File({}), false, 1, 0.005, message), kSTLNoError);
  EXPECT_EQ(message, "");
  EXPECT_EQ(db.Nodes().Count(), 9);
  EXPECT_EQ(db.Surfaces().Count(), 4);
  const std::vector<StlModelTri> notFinite = {kStlSquare[0], {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, std::numeric_limits<float>::infinity(), 0}};
  EXPECT_EQ(ImportSTL(db, File(notFinite), true, 1, 0.005, message), kSTLNotFinite);
  EXPECT_NE(message.find('2'), std::string::npos) << message;
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
  if (!GetParam()) {
    folder.Write("s.stl", StlModelBinary(kStlSquare, 3));
    EXPECT_EQ(ImportSTL(db, folder.File("s.stl"), true, 1, 0.005, message), kSTLShort);
    EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
  }
  EXPECT_EQ(ImportSTL(db, folder.File("none.stl"), true, 1, 0.005, message), kSTLCannotOpen);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
}

TEST_P(STLModelImportTest, TrianglesWithEqualCornersAreLeftOutAndCounted) {
  const std::vector<StlModelTri> tris = {kStlSquare[0], {0, 0, 1, 5, 5, 5, 5, 5, 5, 6, 6, 6}, kStlSquare[1]};
  ASSERT_EQ(ImportSTL(db, File(tris), false, 1, 0.005, message), kSTLNoError);
  EXPECT_EQ(db.Surfaces().Count(), 2);
  EXPECT_EQ(db.Nodes().Count(), 4);
  EXPECT_NE(message.find('1'), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(BinaryAndText, STLModelImportTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Text" : "Binary"; });

}  // namespace
