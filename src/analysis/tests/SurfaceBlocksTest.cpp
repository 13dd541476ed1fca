// The surface element, surface load, elastic bed and edge load blocks of
// the solver input, read back field by field as the solver splits them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "analysis/tests/InputTokens.h"
#include "analysis/tests/ModelRunTest.h"
#include "analysis/tests/PlateModel.h"
#include "analysis/tests/SlabModels.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "sections/SzelvenyRec.h"
#include "solver/IOFile.h"
#include "solver/tests/SolverTestSupport.h"

namespace {

using TSurfaceTokens = std::vector<std::vector<std::string>>;

// The lines of a block after its keyword line: the count line first, then
// every line up to the next keyword.
TSurfaceTokens SurfaceBlockOf(const std::string& input, const std::string& keyword) {
  const TSurfaceTokens all = InputTokens(input);
  std::vector<std::string> raw;
  {
    std::istringstream in(input);
    std::string line;
    while (std::getline(in, line)) raw.push_back(line.substr(0, line.find('\r')));
  }
  TSurfaceTokens block;
  for (size_t k = 0; k < raw.size(); ++k) {
    if (raw[k] != keyword) continue;
    for (size_t j = k + 1; j < raw.size(); ++j) {
      if (!raw[j].empty() && std::isupper(static_cast<unsigned char>(raw[j][0]))) break;
      block.push_back(all[j]);
    }
    return block;
  }
  return block;
}

bool SurfaceInputHas(const std::string& input, const std::string& keyword) {
  return input.find("\n" + keyword + "\r\n") != std::string::npos;
}

double SurfaceReal(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

class SurfaceBlocksTest : public ModelRunTest {
 protected:
  // The preparation of a linear static run; the .in text. A model without
  // loads gets a force at node 1, which no surface block carries.
  std::string Prepare() {
    if (db.Loads().Count() == 0) {
      fixture::AddLoadCases(db, 1);
      TTeherRec force = fixture::MakeLoad(1, 1, 1);
      SetLoadSingle(force, 17, -1);
      db.Loads().Append(&force);
    }
    window = std::make_unique<TCalcWindow>(db, params);
    window->FillModelCopies();
    prep = std::make_unique<TSzamElokObj>(*window);
    EXPECT_TRUE(prep->Run());
    return prep->File1.Content();
  }
  void AddSurfaceLoad(int32_t surface, uint8_t kind, std::initializer_list<std::pair<int, float>> singles,
                      std::initializer_list<std::pair<int, uint8_t>> bytes = {}) {
    TTeherRec r = fixture::MakeLoad(1, surface, kind);
    for (const auto& [at, v] : singles) SetLoadSingle(r, at, v);
    for (const auto& [at, v] : bytes) SetLoadByte(r, at, v);
    db.Loads().Append(&r);
  }

  TSzamParamRec params{};
  std::unique_ptr<TCalcWindow> window;
  std::unique_ptr<TSzamElokObj> prep;
};

// A shell is a membrane and a plate on the same nodes: its temperature load
// splits into the uniform part and the gradient, a distributed load and its
// self weight stay with the membrane, a point load goes to both by parts.
TEST_F(SurfaceBlocksTest, AShellIsWrittenAsAMembraneAndAPlate) {
  const TSlabGrid g = BuildSquareSlab(db, 1, 2, 0.2f, ekShell, false);
  fixture::AddLoadCases(db, 1);
  AddSurfaceLoad(1, 18, {{9, 10}, {13, 30}, {17, 20}});
  AddSurfaceLoad(1, 16, {{41, -5}, {45, -5}, {49, -5}, {53, -5}}, {{57, 'G'}});
  TTeherRec point = fixture::MakeLoad(1, 1, 33);
  for (int k = 0; k < 5; ++k) SetLoadSingle(point, 9 + 4 * k, float(k + 1));
  SetLoadPoint(point, 33, {0.5, 0.75, 0});
  db.Loads().Append(&point);
  AddSurfaceLoad(1, 15, {{9, 1}});
  const std::string input = Prepare();

  const TSurfaceTokens membrane = SurfaceBlockOf(input, "MEMBRANE_Q8"), plate = SurfaceBlockOf(input, "PLATE_Q9");
  ASSERT_EQ(membrane.size(), 2u);
  ASSERT_EQ(plate.size(), 2u);
  ASSERT_EQ(membrane[1].size(), 14u);  // i, eight nodes, Ref, Mat, t, type, RC
  ASSERT_EQ(plate[1].size(), 15u);     // and the centre
  EXPECT_EQ(membrane[1][12], "4");
  EXPECT_EQ(plate[1][13], "4");
  EXPECT_EQ(std::vector<std::string>(membrane[1].begin() + 1, membrane[1].begin() + 9),
            std::vector<std::string>(plate[1].begin() + 1, plate[1].begin() + 9));
  EXPECT_EQ(membrane[1][1], std::to_string(window->Calc.Position[size_t(g.Node(0, 0))]));
  EXPECT_EQ(plate[1][9], std::to_string(window->Calc.Position[size_t(window->Calc.Surfaces[1].Centre)]));
  EXPECT_DOUBLE_EQ(SurfaceReal(membrane[1][11]), 0.2);
  EXPECT_FALSE(SurfaceInputHas(input, "MEMBRANE_T6") || SurfaceInputHas(input, "PLATE_T6"));

  // Membrane: T on eight nodes, V on eight, P, G; plate: T on nine, P.
  const TSurfaceTokens ml = SurfaceBlockOf(input, "MEMBRANE_Q8 LOAD"), pl = SurfaceBlockOf(input, "PLATE_Q9 LOAD");
  ASSERT_EQ(ml.size(), 1u + 8 + 8 + 1 + 1);
  EXPECT_EQ(ml[0][0], "4");
  for (size_t k = 1; k <= 8; ++k) {
    const auto& line = ml[k];
    const size_t at = k == 1 ? 4 : 1;  // after element, case and "T" on the head line
    EXPECT_DOUBLE_EQ(SurfaceReal(line[at]), 15) << k;
    EXPECT_EQ(line[at + 1], "0.000000E+0000") << k;
  }
  for (size_t k = 9; k <= 16; ++k) EXPECT_DOUBLE_EQ(SurfaceReal(ml[k][k == 9 ? 6 : 3]), -5) << k;
  EXPECT_EQ(ml[17][2], "P");
  EXPECT_EQ((std::vector<double>{SurfaceReal(ml[17][3]), SurfaceReal(ml[17][4]), SurfaceReal(ml[17][5]), SurfaceReal(ml[17][9])}),
            (std::vector<double>{1, 2, 0, 0.5}));
  EXPECT_EQ(ml[18][2], "G");
  ASSERT_EQ(pl.size(), 1u + 9 + 1);
  EXPECT_EQ(pl[0][0], "2");
  for (size_t k = 1; k <= 9; ++k) {
    const size_t at = k == 1 ? 4 : 1;
    EXPECT_EQ(pl[k][at], "0") << k;
    EXPECT_DOUBLE_EQ(SurfaceReal(pl[k][at + 1]), 50) << k;
  }
  EXPECT_EQ((std::vector<double>{SurfaceReal(pl[10][3]), SurfaceReal(pl[10][4]), SurfaceReal(pl[10][5]), SurfaceReal(pl[10][6]), SurfaceReal(pl[10][7])}),
            (std::vector<double>{0, 0, 3, 4, 5}));
}

// A uniform load on a nine-node plate reaches all nine nodes, the centre
// too; loads no block takes are neither written nor counted, and an edge
// load on an element that takes no part makes no line element.
TEST_F(SurfaceBlocksTest, EveryCountEqualsTheRecordsWritten) {
  const TSlabGrid g = BuildSquareSlab(db, 2, 2, 0.2f, ekPlate, false);
  TSurfaceRec off = db.Surfaces().Surface(4);
  off.Kind = ekPlain;
  db.Surfaces().PutSurface(4, off);
  fixture::AddLoadCases(db, 1);
  AddSurfaceLoad(1, 16, {{41, -7}, {45, -7}, {49, -7}, {53, -7}}, {{57, 'G'}});
  AddSurfaceLoad(2, 19, {{9, 1}});
  AddSurfaceLoad(4, 17, {{9, 1}, {13, 1}}, {{109, 1}, {105, 'G'}});
  AddSurfaceLoad(4, 16, {{41, -7}}, {{57, 'G'}});
  const std::string input = Prepare();
  EXPECT_EQ(prep->Counts.PlateQuadLoads, 1);
  EXPECT_EQ(prep->Counts.EdgeLoads, 0);
  EXPECT_FALSE(SurfaceInputHas(input, "LINE3LOAD") || SurfaceInputHas(input, "LINE3LOAD LOAD"));
  const TSurfaceTokens pl = SurfaceBlockOf(input, "PLATE_Q9 LOAD");
  ASSERT_EQ(pl.size(), 1u + 9);
  EXPECT_EQ(pl[0][0], "1");
  for (size_t k = 1; k <= 9; ++k) {
    const auto& line = pl[k];
    const size_t at = k == 1 ? 4 : 1;
    EXPECT_EQ(std::vector<double>({SurfaceReal(line[at]), SurfaceReal(line[at + 1]), SurfaceReal(line[at + 2])}),
              std::vector<double>({0, 0, -7}))
        << k;
    EXPECT_EQ(line[at + 3], "0");
  }
  EXPECT_EQ(SurfaceBlockOf(input, "PLATE_Q9")[0][0], "3");
  (void)g;
}

// An edge load on a triangle's edges 1 and 3: two line elements, corner to
// mid-side node to corner, the second ending at corner 1; a constant load
// writes the same values on all three lines of each.
TEST_F(SurfaceBlocksTest, EachLoadedEdgeIsALineElementOfItsOwn) {
  BuildSquareSlab(db, 1, 2, 0.2f, ekPlaneStress, true);
  fixture::AddLoadCases(db, 1);
  // Edges 1 and 3 of triangle 1, both in global x.
  AddSurfaceLoad(1, 17, {{9, 4}, {13, 4}, {9 + 16, 4}, {13 + 16, 4}}, {{109, 1}, {111, 1}, {105, 'G'}, {107, 'G'}});
  const std::string input = Prepare();
  const TSurfaceTokens e = SurfaceBlockOf(input, "LINE3LOAD"), l = SurfaceBlockOf(input, "LINE3LOAD LOAD");
  ASSERT_EQ(e.size(), 3u);
  ASSERT_EQ(l.size(), 1u + 6);
  EXPECT_EQ(e[0][0], "2");
  EXPECT_EQ(l[0][0], "2");
  const TSurfaceRec s = db.Surfaces().Surface(1);
  auto solver = [&](int32_t calcNode) { return std::to_string(window->Calc.Position[size_t(calcNode)]); };
  const TCalcSurfaceRec& r = window->Calc.Surfaces[1];
  EXPECT_EQ(std::vector<std::string>(e[1].begin(), e[1].begin() + 4),
            (std::vector<std::string>{"1", solver(s.Corners[0]), solver(r.MidNodes[0]), solver(s.Corners[1])}));
  EXPECT_EQ(std::vector<std::string>(e[2].begin(), e[2].begin() + 4),
            (std::vector<std::string>{"2", solver(s.Corners[2]), solver(r.MidNodes[2]), solver(s.Corners[0])}));
  EXPECT_EQ(e[1].size(), 5u);  // and the edge's reference node
  for (int edge = 0; edge < 2; ++edge) {
    const auto& head = l[size_t(1 + 3 * edge)];
    ASSERT_GE(head.size(), 10u);
    EXPECT_EQ(head[2], "V");
    const std::vector<std::string> values(head.begin() + 4, head.begin() + 10);
    for (int k = 1; k < 3; ++k) {
      const auto& next = l[size_t(1 + 3 * edge + k)];
      EXPECT_EQ(std::vector<std::string>(next.begin() + 1, next.end()), values) << edge << " " << k;
    }
  }
}

// Surface elements on a bed: a quadrilateral line holds 14 values, a
// triangle's 12, the second 0; each block has an empty load block.
TEST_F(SurfaceBlocksTest, BeddedElementsGetFoundationElementsOnTheirNodes) {
  struct Case {
    bool triangles;
    const char* keyword;
    size_t fields, elements;
  };
  for (const Case c : {Case{false, "WINKLER_Q8_SUPPORT", 14, 4}, Case{true, "WINKLER_T6_SUPPORT", 12, 8}}) {
    SCOPED_TRACE(c.keyword);
    db.Create();
    BuildSquareSlab(db, 2, 2, 0.2f, ekPlate, c.triangles, 1e4f);
    const std::string input = Prepare();
    const TSurfaceTokens bed = SurfaceBlockOf(input, c.keyword);
    ASSERT_EQ(bed.size(), 1 + c.elements);
    EXPECT_EQ(bed[0][0], std::to_string(c.elements));
    const TSurfaceTokens plates = SurfaceBlockOf(input, c.triangles ? "PLATE_T6" : "PLATE_Q9");
    for (size_t k = 1; k < bed.size(); ++k) {
      ASSERT_EQ(bed[k].size(), c.fields) << k;
      EXPECT_EQ(bed[k][0], std::to_string(k));
      EXPECT_EQ(bed[k][1], "0");
      // The bed's functions are the curves of the bed modulus.
      EXPECT_NE(bed[k][c.fields - 1], "0");
    }
    EXPECT_EQ(SurfaceBlockOf(input, std::string(c.keyword) + " LOAD"), (TSurfaceTokens{{"0"}}));
    EXPECT_FALSE(SurfaceInputHas(input, c.triangles ? "WINKLER_Q8_SUPPORT" : "WINKLER_T6_SUPPORT"));
  }
}

// Beds of beams (a bar run from its second node written turned), of ribs
// and elastic edge supports: the rib lines and the edge-support lines are
// numbered each from 1 in one block whose count is both together.
TEST_F(SurfaceBlocksTest, BedsOfBarsAndEdgesNumberTheirLines) {
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = 3e7;
  m.Poisson = 0.2;
  db.Materials().AddMaterial(m);
  TSzelvenyRec section{};
  section.Name.Set("bar");
  section.A = 0.08, section.It = 1e-3, section.Iy = 1e-3, section.Iz = 4e-4, section.Width = 0.2, section.Height = 0.4;
  db.Sections().AddSection(section);
  const TVector3 at[] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {8, 0, 0}, {12, 0, 0}};
  for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
  auto bedded = [&](int32_t a, int32_t b, uint8_t kind, uint8_t direction) {
    const int32_t l = int32_t(fixture::AddLine(db, a, b, kind, 1));
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    attr.Section = 1;
    attr.Direction = direction;
    if (kind == lkRib) attr.Rib.Bed[2] = 1e4f;
    else attr.Beam.Bed[2] = 1e4f;
    db.Lines().PutAttr(l, attr);
    return l;
  };
  const int32_t rib1 = bedded(1, 2, lkRib, 0), rib2 = bedded(3, 4, lkRib, 0);
  const int32_t e2 = int32_t(fixture::AddLine(db, 2, 3)), e4 = int32_t(fixture::AddLine(db, 4, 1));
  fixture::AddSurface(db, {1, 2, 3, 4}, {rib1, e2, rib2, e4}, ekPlate, 1, 0.2f);
  bedded(2, 5, lkBeam, 1);
  bedded(5, 6, lkBeam, 2);
  for (const int32_t edge : {e2, e4}) {
    TSupportRec s{};
    s.Kind = skLineEdge;
    s.Ref = edge;
    s.Surface[0] = 1;
    for (double& k : s.Stiffness) k = 1e5;
    db.Supports().AddSupport(s);
  }
  const std::string input = Prepare();
  const TSurfaceTokens beams = SurfaceBlockOf(input, "WINKLER_BEAM_SUPPORT"), ribs = SurfaceBlockOf(input, "WINKLER_TBEAM_SUPPORT");
  ASSERT_EQ(beams.size(), 3u);
  ASSERT_EQ(ribs.size(), 5u);
  EXPECT_EQ(ribs[0][0], "4");
  auto solver = [&](int32_t node) { return std::to_string(window->Calc.Position[size_t(node)]); };
  // Each beam's start node, by its direction byte.
  std::vector<std::string> starts;
  for (size_t k = 1; k < beams.size(); ++k) {
    ASSERT_EQ(beams[k].size(), 11u);
    starts.push_back(beams[k][2]);
    EXPECT_EQ((std::vector<std::string>(beams[k].end() - 3, beams[k].end())), (std::vector<std::string>{"0", "0", "0"}));
  }
  std::sort(starts.begin(), starts.end());
  std::vector<std::string> expected = {solver(2), solver(6)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(starts, expected);
  EXPECT_EQ(ribs[1][0], "1");
  EXPECT_EQ(ribs[2][0], "2");
  EXPECT_EQ(ribs[3][0], "1");
  EXPECT_EQ(ribs[4][0], "2");
  for (size_t k = 1; k <= 2; ++k) {
    ASSERT_EQ(ribs[k].size(), 12u);
    EXPECT_NE(ribs[k][1], "0");  // the rib's position in TBEAM
  }
  for (size_t k = 3; k <= 4; ++k) {
    ASSERT_EQ(ribs[k].size(), 12u);
    EXPECT_EQ(ribs[k][1], "0");
  }
  EXPECT_EQ(SurfaceBlockOf(input, "WINKLER_TBEAM_SUPPORT LOAD"), (TSurfaceTokens{{"0"}}));
  EXPECT_EQ(SurfaceBlockOf(input, "WINKLER_BEAM_SUPPORT LOAD"), (TSurfaceTokens{{"0"}}));
}

// Each block's elements follow the order toggle as it stands when the
// block is sorted: membranes first with toggle 2 (descending by the largest
// node), then the plates with toggle 1 (ascending by the smallest).
TEST_F(SurfaceBlocksTest, EachBlockIsSortedWithTheToggleItsTurnGives) {
  BuildSquareSlab(db, 3, 3, 0.2f, ekShell, false);
  const std::string input = Prepare();
  struct Case {
    const char* keyword;
    size_t nodes;
    int toggle;
  };
  for (const Case c : {Case{"MEMBRANE_Q8", 8, 2}, Case{"PLATE_Q9", 9, 1}}) {
    const TSurfaceTokens block = SurfaceBlockOf(input, c.keyword);
    ASSERT_EQ(block.size(), 10u) << c.keyword;
    std::vector<std::pair<long, long>> spans;
    for (size_t k = 1; k < block.size(); ++k) {
      std::vector<long> n;
      for (size_t q = 1; q <= c.nodes; ++q) n.push_back(std::stol(block[k][q]));
      spans.push_back({*std::min_element(n.begin(), n.end()), *std::max_element(n.begin(), n.end())});
    }
    for (size_t k = 1; k < spans.size(); ++k) {
      const auto [plo, phi] = spans[k - 1];
      const auto [qlo, qhi] = spans[k];
      if (c.toggle == 2) {
        EXPECT_TRUE(phi > qhi || (phi == qhi && plo >= qlo)) << c.keyword << " " << k;
      }
      else EXPECT_TRUE(plo < qlo || (plo == qlo && phi <= qhi)) << c.keyword << " " << k;
    }
  }
}

// Nine-digit node numbers never run together: the reference node stays a
// field of its own after the last mid-side node, and the self-weight lines
// of a plate block number the plates among the shells.
TEST_F(SurfaceBlocksTest, NineDigitNodesStayFieldsOfTheirOwn) {
  BuildSquareSlab(db, 1, 2, 0.2f, ekShell, false);
  Prepare();
  std::vector<int32_t>& position = window->Calc.Position;
  for (size_t k = 1; k < position.size(); ++k) position[k] = 123456780 + int32_t(k);
  prep->SurfaceRefNode[1] = 123456799;
  TSolverInputFile f;
  prep->WriteQuadMembranes(f);
  const TSurfaceTokens membrane = SurfaceBlockOf("\r\n" + f.Content(), "MEMBRANE_Q8");
  ASSERT_EQ(membrane.size(), 2u);
  ASSERT_EQ(membrane[1].size(), 14u) << f.Content();
  EXPECT_EQ(membrane[1][9], "123456799");
  // Below nine digits the columns are as ever: the reference right after.
  position.assign(position.size(), 0);
  for (size_t k = 1; k < position.size(); ++k) position[k] = int32_t(k);
  prep->SurfaceRefNode[1] = 77;
  TSolverInputFile g;
  prep->WriteQuadMembranes(g);
  EXPECT_NE(g.Content().find("        6       77         1"), std::string::npos) << g.Content();
}

// With self weight asked for, a membrane block weighs every element and a
// plate block only its plates, each under its position in the block.
TEST_F(SurfaceBlocksTest, APlateBlockWeighsOnlyItsPlates) {
  BuildPlatesAndMembrane(db);
  TSurfaceRec shell = db.Surfaces().Surface(1);
  shell.Kind = ekShell;
  db.Surfaces().PutSurface(1, shell);
  Prepare();
  prep->SelfWeightPass1 = true;
  TSolverInputFile membranes, plates;
  prep->WriteQuadMembraneLoads(membranes, 0, 1);
  prep->WriteQuadPlateLoads(plates, 0, 1);
  const TSurfaceTokens m = SurfaceBlockOf("\r\n" + membranes.Content(), "MEMBRANE_Q8 LOAD"),
                p = SurfaceBlockOf("\r\n" + plates.Content(), "PLATE_Q9 LOAD");
  ASSERT_EQ(m.size(), 2u);  // the shell alone
  ASSERT_EQ(p.size(), 2u);  // the plate alone
  EXPECT_EQ(m[0][0], "1");
  EXPECT_EQ(p[0][0], "1");
  const auto& list = window->Elements.PlateQuads;
  ASSERT_EQ(list.size(), 2u);
  const size_t plate = list[0] == 2 ? 1 : 2;
  EXPECT_EQ(p[1][0], std::to_string(plate));
  for (const auto& line : {p[1], m[1]})
    EXPECT_EQ((std::vector<std::string>(line.begin() + 1, line.end())), (std::vector<std::string>{"1", "G", "1"}));
}

// Bad surface data is refused naming the element before anything is
// written or divided by.
TEST_F(SurfaceBlocksTest, BadSurfaceDataIsRefusedNamingTheElement) {
  struct Case {
    const char* what;
    void (*edit)(TKorvDataBase&, TSurfaceRec&);
    int32_t text;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"no thickness", [](TKorvDataBase&, TSurfaceRec& s) { s.Thickness = 0; }, 12626, {"2"}},
      {"thickness not a number", [](TKorvDataBase&, TSurfaceRec& s) { s.Thickness = std::numeric_limits<float>::quiet_NaN(); }, 12626, {"2"}},
      {"no material", [](TKorvDataBase&, TSurfaceRec& s) { s.Material = 0; }, 12627, {"2"}},
      {"material past the table", [](TKorvDataBase&, TSurfaceRec& s) { s.Material = 9; }, 12627, {"2"}},
      {"modulus zero",
       [](TKorvDataBase& db, TSurfaceRec&) {
         TMaterialRec m{};
         db.Materials().GetMaterial(1, m);
         m.Ex = 0;
         db.Materials().PutMaterial(1, m);
       },
       12627, {"1"}},
      {"corner twice", [](TKorvDataBase&, TSurfaceRec& s) { s.Corners[2] = s.Corners[0]; }, 12628, {"2", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.Create();
    BuildPlatesAndMembrane(db);
    TSurfaceRec s = db.Surfaces().Surface(2);
    c.edit(db, s);
    db.Surfaces().PutSurface(2, s);
    TCalcWindow w(db, params);
    w.FillModelCopies();
    TSzamElokObj p(w);
    p.CollectEntities();
    try {
      p.BuildCalcModel();
      ADD_FAILURE() << "accepted";
    } catch (const EKorvError& e) {
      EXPECT_EQ(std::string(e.what()), FormatTextArgs(ProgramText(c.text), c.args));
    }
    EXPECT_EQ(p.File1.Content(), "");
  }
}

// A small slab's whole input, held against the one kept beside the tests.
TEST_F(SurfaceBlocksTest, ASmallSlabWritesItsKnownInput) {
  BuildPlatesAndMembrane(db);
  fixture::AddLoadCases(db, 1);
  for (const int32_t n : {1, 3, 4, 6}) db.Nodes().PutDofMask(n, 0x27);
  db.Nodes().PutDofMask(7, 0x3F);
  AddSurfaceLoad(1, 16, {{41, -5}, {45, -5}, {49, -5}, {53, -5}}, {{57, 'G'}});
  AddSurfaceLoad(2, 18, {{9, 0}, {13, 10}, {17, -10}});
  AddSurfaceLoad(3, 17, {{9 + 8, 2}, {13 + 8, 4}}, {{110, 1}, {106, 'G'}});
  const std::string input = Prepare();
  const std::string path = std::string(KORVAN_TEST_DATA) + "/slab.in";
  if (std::getenv("KORVAN_WRITE_GOLDEN")) std::ofstream(path, std::ios::binary) << input;
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(input, golden);
}

// Every element kind on and off a bed, every surface load kind on each:
// each block's count line is the number of records written, and the
// solver reads the input in full.
TEST_F(SurfaceBlocksTest, EveryKindOfSurfaceLoadAndBedCountsWhatItWrites) {
  const TSlabGrid quads = BuildSquareSlab(db, 3, 3, 0.2f, ekPlate, false, 1e4f);
  const uint8_t kinds[] = {ekPlaneStress, ekPlaneStrain, ekPlate, ekShell, ekPlain};
  for (size_t k = 0; k < quads.surfaces.size(); ++k) {
    TSurfaceRec r = db.Surfaces().Surface(quads.surfaces[k]);
    r.Kind = kinds[k % 5];
    if (k % 2 == 1) r.Foundation[2] = 0;
    db.Surfaces().PutSurface(quads.surfaces[k], r);
  }
  HoldUnusedFreedoms(db, quads, 0);
  for (int32_t i = 0; i <= 3; ++i) db.Nodes().PutDofMask(quads.Node(i, 0), 0x3F);
  for (const int32_t l : quads.boundaryLines) db.Lines().PutFpAttrByte(l, 0x3F);
  fixture::AddLoadCases(db, 2);
  for (const int32_t e : quads.surfaces) {
    for (const int32_t c : {1, 2}) {
      AddSurfaceLoad(e, 15, {{9, 1}});
      AddSurfaceLoad(e, 16, {{9, 1}, {25, 2}, {41, -3}, {45, -4}}, {{57, 'G'}});
      AddSurfaceLoad(e, 17, {{9, 1}, {13, 2}, {9 + 24, 3}, {13 + 24, 3}},
                     {{109, 1}, {112, 1}, {105, 'G'}, {108, 'G'}});
      AddSurfaceLoad(e, 18, {{9, 5}, {13, 20}, {17, 10}});
      AddSurfaceLoad(e, 19, {{9, 1}});
      TTeherRec point = fixture::MakeLoad(c, e, 33);
      for (int k = 0; k < 5; ++k) SetLoadSingle(point, 9 + 4 * k, float(k + 1));
      SetLoadPoint(point, 33, {0.5, 0.5, 0});
      db.Loads().Append(&point);
    }
  }
  if (const char* seed = std::getenv("KORVAN_WRITE_FUZZ_SEED")) {
    ASSERT_TRUE(db.Save(seed, false));
  }
  const std::string input = Prepare();
  // Element blocks: a line per element; load blocks: a record per head line
  // (element, case, letter).
  const char* elementBlocks[] = {"MEMBRANE_Q8", "PLATE_Q9", "WINKLER_Q8_SUPPORT", "LINE3LOAD"};
  for (const char* keyword : elementBlocks) {
    const TSurfaceTokens b = SurfaceBlockOf(input, keyword);
    ASSERT_FALSE(b.empty()) << keyword;
    EXPECT_EQ(b[0][0], std::to_string(b.size() - 1)) << keyword;
  }
  int32_t edges = 0;
  for (const char* keyword : {"MEMBRANE_Q8 LOAD", "PLATE_Q9 LOAD", "LINE3LOAD LOAD"}) {
    const TSurfaceTokens b = SurfaceBlockOf(input, keyword);
    ASSERT_FALSE(b.empty()) << keyword;
    int32_t records = 0;
    for (size_t k = 1; k < b.size(); ++k) records += b[k].size() >= 3 && std::isalpha(static_cast<unsigned char>(b[k][2][0]));
    EXPECT_EQ(b[0][0], std::to_string(records)) << keyword;
    if (std::string(keyword) == "LINE3LOAD LOAD") edges = records;
  }
  // Two loaded edges per load, two loads on each of the eight elements that
  // take part.
  EXPECT_EQ(edges, 2 * 2 * 8);
  EXPECT_EQ(prep->Counts.EdgeLoads, edges);

  ScratchFolder folder;
  TSolverInputFile out;
  out.Text(input);
  int error = 0;
  ASSERT_TRUE(out.Save(folder.File("every.in"), error)) << error;
  ASSERT_TRUE(TSolverInputFile().Save(folder.File("every.in2"), error)) << error;
  solver::test::RecordingModel model;
  EXPECT_NO_THROW(model.Create(folder.File("every")));
}

}  // namespace
