// The STL reader: binary and text files give the same triangles; counts,
// short and damaged files, coordinates that are no finite numbers and
// triangles with two equal corners end as the reader promises, and a
// refused file keeps nothing of what was read before the damage.
#include "exchange/import/STLImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"

namespace {

using StlTri = std::vector<float>;  // normal, then three corners: 12 values

// Two triangles that share the edge (1,0,0)-(0,1,0).
const std::vector<StlTri> kStlSharedEdge = {
    {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0},
    {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0},
};

// Lays out the header padded with zeros to 80 bytes, the promised count in 4 bytes, then 50 bytes
// for each triangle, so n triangles give 84 + 50 n bytes. The promised count is written as given
// and need not match the triangles, which lets a case claim more than it holds. Numbers go out in
// the machine's own byte order, which must be little-endian for the format.
std::string StlBinary(const std::vector<StlTri>& tris, uint32_t promised, const std::string& header = "binary") {
  std::string s(80, '\0');
  std::memcpy(s.data(), header.data(), std::min<size_t>(header.size(), 80));
  s.append(reinterpret_cast<const char*>(&promised), 4);
  for (const StlTri& t : tris) {
    for (float v : t) s.append(reinterpret_cast<const char*>(&v), 4);
    // Two attribute bytes close the record; without them it would be 48 bytes long and the next
    // triangle would be read from the wrong place.
    s.append(2, '\0');
  }
  return s;
}

// Nine significant digits bring a float back unchanged. The values that are not finite are spelled
// out here, so their form does not depend on the C library.
std::string StlNumber(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", double(v));
  return b;
}

// Without the end the text stops after the last endfacet, a file whose triangles are whole but
// whose solid is not closed. Each result is a complete solid otherwise, so two of them can be
// joined into one file.
std::string StlText(const std::vector<StlTri>& tris, bool end = true) {
  std::string s = "solid part one\n";
  for (const StlTri& t : tris) {
    s += "  facet normal " + StlNumber(t[0]) + " " + StlNumber(t[1]) + " " + StlNumber(t[2]) + "\n    outer loop\n";
    for (int c = 0; c < 3; ++c)
      s += "      vertex " + StlNumber(t[size_t(3 + 3 * c)]) + " " + StlNumber(t[size_t(4 + 3 * c)]) + " " +
           StlNumber(t[size_t(5 + 3 * c)]) + "\n";
    s += "    endloop\n  endfacet\n";
  }
  if (end) s += "endsolid part one\n";
  return s;
}

// One file and what the reader must say of it. A refused file expects a count of 0 even when whole
// triangles came before the damage.
struct StlCase {
  const char* name;
  std::string bytes;
  int32_t code;
  int64_t count;
  int64_t skipped;
  int64_t triangle;  // the triangle a failure names (0: none)
  // The form the reader must recognise; it is checked for refused files too.
  bool text;
};

const float kStlNaN = std::numeric_limits<float>::quiet_NaN();
const float kStlInf = std::numeric_limits<float>::infinity();

std::vector<StlCase> StlCases() {
  // The middle triangle has the corner (2,2,2) twice, so three triangles in the file give a count
  // of 2 and 1 skipped.
  const std::vector<StlTri> degenerate = {kStlSharedEdge[0], {0, 0, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3}, kStlSharedEdge[1]};
  // The bad value is the x of the second triangle's second corner, so the failure must name
  // triangle 2.
  const std::vector<StlTri> notFinite = {kStlSharedEdge[0], {0, 0, 1, 0, 0, 0, kStlNaN, 0, 0, 0, 1, 0}};
  const std::vector<StlTri> infinite = {{0, 0, 1, 0, 0, 0, 1, 0, -kStlInf, 0, 1, 0}};
  std::string cutText = StlText(kStlSharedEdge);
  // The search from 20 passes the first facet, at 17, and stops in the first triangle's
  // "endfacet". The next "endloop" is therefore the second triangle's, and the cut leaves that
  // triangle with three vertices but no end.
  cutText.resize(cutText.find("endloop", cutText.find("facet", 20)));
  // A short file names the first triangle that could not be read whole: with two held and three
  // promised that is 3, and with 84 + 50 + 20 bytes it is 2, since 20 bytes of the second are
  // there. A text without endsolid names 3, the triangle that could have followed.
  return {
      {"binary, no triangles", StlBinary({}, 0), kSTLNoError, 0, 0, 0, false},
      {"text, no triangles", "solid empty\nendsolid empty\n", kSTLNoError, 0, 0, 0, true},
      {"binary, shared edge", StlBinary(kStlSharedEdge, 2), kSTLNoError, 2, 0, 0, false},
      {"text, shared edge", StlText(kStlSharedEdge), kSTLNoError, 2, 0, 0, true},
      {"text in capitals", "SOLID\nFACET NORMAL 0 0 1\nOUTER LOOP\nVERTEX 0 0 0\nVERTEX 1 0 0\nVERTEX 0 1 0\n"
                           "ENDLOOP\nENDFACET\nENDSOLID\n",
       kSTLNoError, 1, 0, 0, true},
      // A binary header may start with "solid": the size decides.
      {"binary with a solid header", StlBinary(kStlSharedEdge, 2, "solid by a binary writer"), kSTLNoError, 2, 0,
       0, false},
      {"binary with a solid header, cut short", StlBinary(kStlSharedEdge, 3, "solid by a binary writer"), kSTLShort,
       0, 0, 3, false},
      {"binary, more promised than held", StlBinary(kStlSharedEdge, 3), kSTLShort, 0, 0, 3, false},
      {"binary, four thousand million promised", StlBinary(kStlSharedEdge, 0xFFFFFFFFu), kSTLShort, 0, 0, 3, false},
      {"binary, cut inside a triangle", StlBinary(kStlSharedEdge, 2).substr(0, 84 + 50 + 20), kSTLShort, 0, 0, 2,
       false},
      {"binary, short header", std::string(40, 'x'), kSTLCannotOpen, 0, 0, 0, false},
      {"empty file", "", kSTLCannotOpen, 0, 0, 0, false},
      {"text, ends inside a triangle", cutText, kSTLShort, 0, 0, 2, true},
      {"text, no endsolid", StlText(kStlSharedEdge, false), kSTLShort, 0, 0, 3, true},
      {"text, a word out of place", "solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                                    "vertex 0 1\nendloop\nendfacet\nendsolid\n",
       kSTLBadText, 0, 0, 1, true},
      {"text, not a number", "solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0x 0\n", kSTLBadText,
       0, 0, 1, true},
      {"binary, two equal corners", StlBinary(degenerate, 3), kSTLNoError, 2, 1, 0, false},
      {"text, two equal corners", StlText(degenerate), kSTLNoError, 2, 1, 0, true},
      {"binary, not a number", StlBinary(notFinite, 2), kSTLNotFinite, 0, 0, 2, false},
      {"text, not a number", StlText(notFinite), kSTLNotFinite, 0, 0, 2, true},
      {"binary, infinite", StlBinary(infinite, 1), kSTLNotFinite, 0, 0, 1, false},
      {"text, infinite", StlText(infinite), kSTLNotFinite, 0, 0, 1, true},
  };
}

TEST(STLReader, EdgeCases) {
  TProgramTextsOpen texts;
  ScratchFolder folder;
  for (const StlCase& c : StlCases()) {
    SCOPED_TRACE(c.name);
    folder.Write("s.stl", c.bytes);
    TSTLImportObj r(folder.File("s.stl"), 4);
    EXPECT_EQ(r.Read(), c.code);
    EXPECT_EQ(r.Count(), c.count);
    EXPECT_EQ(r.Skipped(), c.skipped);
    EXPECT_EQ(r.WasText(), c.text);
    std::string text;
    r.GetErrorText(text);
    // The message is empty exactly when the reading succeeded.
    EXPECT_EQ(text.empty(), c.code == kSTLNoError) << text;
    if (c.code != kSTLNoError) {
      EXPECT_EQ(r.ErrorTriangle(), c.triangle);
      EXPECT_NE(text.find('|'), std::string::npos);
    }
    // For these two codes the user's message must also hold the triangle's number; for bad text
    // just the number from ErrorTriangle is checked.
    if (c.code == kSTLShort || c.code == kSTLNotFinite) {
      EXPECT_NE(text.find(std::to_string(c.triangle)), std::string::npos) << text;
    }
    EXPECT_EQ(r.SkippedText().empty(), c.skipped == 0);
    if (c.skipped > 0) {
      EXPECT_NE(r.SkippedText().find(std::to_string(c.skipped)), std::string::npos);
    }
  }
}

// The two forms of one surface give the same triangles, normal included.
TEST(STLReader, BinaryAndTextAgree) {
  ScratchFolder folder;
  const std::vector<StlTri> tris = {kStlSharedEdge[0], kStlSharedEdge[1], {0.5f, -0.25f, 1e-3f, -1.5f, 2.25f, 1e5f,
                                                                            3.125f, -7, 0.1f, 1e-7f, 4, -2}};
  folder.Write("b.stl", StlBinary(tris, 3));
  folder.Write("t.stl", StlText(tris));
  TSTLImportObj b(folder.File("b.stl"), 1), t(folder.File("t.stl"), 1);
  ASSERT_EQ(b.Read(), kSTLNoError);
  ASSERT_EQ(t.Read(), kSTLNoError);
  // The counts must hold before the loop asks for triangles 1 to 3.
  ASSERT_EQ(b.Count(), 3);
  ASSERT_EQ(t.Count(), 3);
  for (int64_t i = 1; i <= 3; ++i) {
    TSTLTriangleRec x, y;
    b.GetTriangle(i, x);
    t.GetTriangle(i, y);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(x.Normal[j], double(tris[size_t(i - 1)][size_t(j)]));
    // The text form holds every float exactly (nine digits), parsed as doubles.
    for (int c = 0; c < 3; ++c)
      for (int j = 0; j < 3; ++j) {
        // Widening a float to double is exact, so the binary form can be compared without a
        // tolerance.
        EXPECT_EQ(x.Vertex[c][j], double(tris[size_t(i - 1)][size_t(3 + 3 * c + j)]));
        // The text must be narrowed first: 0.1f is written as 0.100000001, which as a double
        // differs from the widened float but rounds back to the same float.
        EXPECT_EQ(float(y.Vertex[c][j]), tris[size_t(i - 1)][size_t(3 + 3 * c + j)]);
      }
  }
  // Unit 1 has the factor 0.001, yet the coordinates above equal the file's own numbers:
  // GetTriangle does not scale, and the caller has to apply the factor.
  EXPECT_EQ(b.UnitFactor(), 0.001);
}

TEST(STLReader, MissingFileCannotBeOpened) {
  TProgramTextsOpen texts;
  ScratchFolder folder;
  TSTLImportObj r(folder.File("none.stl"), 4);
  EXPECT_EQ(r.Read(), kSTLCannotOpen);
  std::string text;
  r.GetErrorText(text);
  EXPECT_NE(text.find("none.stl"), std::string::npos) << text;
}

// Several solids in one text file are read one after the other.
TEST(STLReader, TextWithTwoSolids) {
  ScratchFolder folder;
  // Each part has its own solid and endsolid, so a reader that stopped at the first endsolid would
  // count 1.
  folder.Write("s.stl", StlText({kStlSharedEdge[0]}) + StlText({kStlSharedEdge[1]}));
  TSTLImportObj r(folder.File("s.stl"), 4);
  EXPECT_EQ(r.Read(), kSTLNoError);
  EXPECT_EQ(r.Count(), 2);
}

// An outside reader (admesh) reads the same files: the facet count and the
// bounding box agree with ours.
TEST(STLReader, AdmeshAgrees) {
  ScratchFolder folder;
  std::vector<StlTri> tris;
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      // The heights follow from the grid indices alone, so neighbouring cells get identical
      // corners. The 36 cells give 72 triangles spanning -2.5 to 3.5 in x and 0 to 9 in y and z,
      // all multiples of 0.25 and so exact in float.
      const float z0 = float(i * j) * 0.25f, z1 = float((i + 1) * j) * 0.25f, z2 = float((i + 1) * (j + 1)) * 0.25f,
                  z3 = float(i * (j + 1)) * 0.25f;
      const float x = float(i) - 2.5f, y = float(j) * 1.5f;
      tris.push_back({0, 0, 1, x, y, z0, x + 1, y, z1, x + 1, y + 1.5f, z2});
      tris.push_back({0, 0, 1, x, y, z0, x + 1, y + 1.5f, z2, x, y + 1.5f, z3});
    }
  folder.Write("b.stl", StlBinary(tris, uint32_t(tris.size())));
  folder.Write("t.stl", StlText(tris));
  for (const char* name : {"b.stl", "t.stl"}) {
    SCOPED_TRACE(name);
    TSTLImportObj r(folder.File(name), 4);
    ASSERT_EQ(r.Read(), kSTLNoError);
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int64_t i = 1; i <= r.Count(); ++i) {
      TSTLTriangleRec t;
      r.GetTriangle(i, t);
      for (const auto& v : t.Vertex)
        for (int k = 0; k < 3; ++k) {
          lo[k] = std::min(lo[k], v[k]);
          hi[k] = std::max(hi[k], v[k]);
        }
    }
    const std::string out = folder.File(std::string(name) + ".txt");
    // The test needs admesh on the search path, as a failed command ends it here. Error output
    // goes into the same report.
    ASSERT_EQ(std::system(("admesh '" + folder.File(name) + "' > '" + out + "' 2>&1").c_str()), 0);
    const std::string report = folder.Read(std::string(name) + ".txt");
    // Stays -1 if no number follows the colon, so the comparison fails instead of passing by
    // chance.
    int facets = -1;
    const size_t at = report.find("Number of facets");
    ASSERT_NE(at, std::string::npos) << report;
    std::sscanf(report.c_str() + report.find(':', at) + 1, "%d", &facets);
    EXPECT_EQ(facets, r.Count());
    for (int k = 0; k < 3; ++k) {
      const std::string key = std::string("Min ") + char('X' + k) + " =";
      const size_t m = report.find(key);
      ASSERT_NE(m, std::string::npos) << report;
      double mn = 0, mx = 0;
      // The axis letter after Max is read but not stored, so two converted values mean that both
      // bounds were found.
      ASSERT_EQ(std::sscanf(report.c_str() + m + key.size(), " %lf, Max %*c = %lf", &mn, &mx), 2) << report;
      EXPECT_NEAR(mn, lo[k], 1e-6);
      EXPECT_NEAR(mx, hi[k], 1e-6);
    }
  }
}

}  // namespace
