// The merge of coincident objects reads the load table in as few passes as
// it can: on a small model with a load of every kind, repeated, on merged
// and turned nodes, lines, surfaces and domains, the merge leaves the load
// table it left when every step read the table by itself (kept in
// tests/data/merge_every_load_kind.txt).
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "foundation/geometry/VectorGeom.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr double kMergeLoadTolerance = 0.001;

void BuildEveryLoadKindModel(TKorvDataBase& db) {
  db.Create();
  fixture::BuildGrid(db, 4, 4, false);
  fixture::AddLoadCases(db, 2);
  TDBVonalObj& lines = db.Lines();
  TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    TSurfaceRec& r = surfaces.SurfaceRef(s);
    r.Kind = s == 9 ? ekPlain : ekPlate;
    r.Thickness = 0.2f;
  }
  // Ribs among the edges; beams and trusses across the cells.
  const TSurfaceRec middle = surfaces.Surface(5);
  for (int k = 0; k < 4; ++k) lines.SetKind(middle.Edges[k], lkRib);
  for (const auto& [a, b] : {std::pair{1, 6}, std::pair{2, 7}, std::pair{6, 11}})
    fixture::AddLine(db, a, b, lkBeam);
  for (const auto& [a, b] : {std::pair{3, 8}, std::pair{7, 12}}) fixture::AddLine(db, a, b, lkTruss);
  // Twins: of node 2 (a line from node 5 to it turns round), of node 7
  // (near, not exact), a line and a surface again, the domain again.
  TVector3 p;
  db.Nodes().GetCoord(2, p);
  const int32_t twin = int32_t(db.Nodes().AddNode(p, 0, false, 0));
  db.Nodes().GetCoord(7, p);
  p.x += kMergeLoadTolerance / 3;
  db.Nodes().AddNode(p, 0, false, 0);
  const int32_t turned = int32_t(fixture::AddLine(db, 5, twin, lkBeam));
  const TLineNodeRec again = lines.Line(3);
  fixture::AddLine(db, again.N1, again.N2, lines.GetKind(3));
  const TSurfaceRec s = surfaces.Surface(4);
  fixture::AddSurface(db, {s.Corners[1], s.Corners[2], s.Corners[3], s.Corners[0]},
                      {s.Edges[1], s.Edges[2], s.Edges[3], s.Edges[0]}, ekPlate, 0, 0.2f);
  // A plate domain beside the grid, and the same domain again.
  const int32_t a = int32_t(db.Nodes().AddNode({10, 0, 0}, 0, true, 0));
  const int32_t b = int32_t(db.Nodes().AddNode({12, 0, 0}, 0, true, 0));
  const int32_t c = int32_t(db.Nodes().AddNode({11, 2, 0}, 0, true, 0));
  const int32_t ab = int32_t(fixture::AddLine(db, a, b)), bc = int32_t(fixture::AddLine(db, b, c));
  const int32_t ac = int32_t(fixture::AddLine(db, a, c));
  TDomainProps props{};
  props.Kind = ekPlate;
  props.Thickness = 0.2f;
  for (int k = 0; k < 2; ++k) db.Domains().AddDomain({{ab, 1}, {bc, 1}, {ac, 2}}, props, {0, 0, 1});
  TSupportRec support{};
  support.Node = 3;
  db.Supports().AddSupport(support);

  std::mt19937 rng(6107);
  auto pick = [&rng](int64_t n) { return int32_t(1 + rng() % uint32_t(n)); };
  for (int round = 0; round < 3; ++round)
    for (int kind = 1; kind <= 35; ++kind)
      for (int32_t loadCase = 1; loadCase <= 2; ++loadCase) {
        int32_t entity = 0;
        switch (LoadEntityOf(kind)) {
          case TLoadEntity::Node: entity = round == 0 ? twin : pick(db.Nodes().Count()); break;
          case TLoadEntity::Line: entity = round == 0 ? turned : pick(lines.Count()); break;
          case TLoadEntity::Surface: entity = pick(surfaces.Count()); break;
          case TLoadEntity::Domain: entity = pick(db.Domains().Count()); break;
          case TLoadEntity::Support: entity = 1; break;
          default: break;
        }
        TTeherRec r = fixture::MakeLoad(loadCase, entity, uint8_t(kind));
        for (int offset = 9; offset < 33; offset += 4) SetLoadSingle(r, offset, float(1 + rng() % 5));
        if (kind == 17)
          for (int e = 0; e < 4; ++e) SetLoadByte(r, 109 + e, uint8_t(rng() % 2));
        if ((kind == 31 || kind == 33) && entity >= 1 && entity <= surfaces.Count()) {
          TVector3 centre;
          surfaces.GetCentre(entity, centre);
          SetLoadPoint(r, 33, centre);
        }
        db.Loads().AddLoad(r);
        // The same load again now and then, and one of no case.
        if (rng() % 3 == 0) db.Loads().AddLoad(r);
      }
  db.Loads().AddLoad(fixture::MakeLoad(3, 1, 1));
}

// A line per load: case, entity, kind and the rest of the record in hex.
std::string MergedLoadListing(TKorvDataBase& db) {
  std::ostringstream out;
  out << "nodes " << db.Nodes().Count() << " lines " << db.Lines().Count() << " surfaces "
      << db.Surfaces().Count() << " domains " << db.Domains().Count() << "\n";
  for (const TTeherRec& r : fixture::AllLoads(db)) {
    out << r.Case << " " << r.Entity << " " << int(r.Kind) << " ";
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    for (size_t k = 9; k < sizeof r; ++k) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", bytes[k]);
      out << hex;
    }
    out << "\n";
  }
  return out.str();
}

}  // namespace

TEST(MergeLoadPassTest, TheMergeLeavesTheLoadsItLeftWithAPassPerStep) {
  TKorvDataBase db;
  // Loads that do not fit their element are among them: the merge drops them.
  BuildEveryLoadKindModel(db);
  EXPECT_TRUE(db.MergeCoincident(0x1FF, true, kMergeLoadTolerance));
  const std::string listing = MergedLoadListing(db);
  std::ifstream file(std::string(KORVAN_TEST_DATA) + "/merge_every_load_kind.txt");
  ASSERT_TRUE(file.good());
  std::stringstream expected;
  expected << file.rdbuf();
  EXPECT_EQ(fixture::Difference(listing, expected.str()), "");
  EXPECT_EQ(fixture::Inconsistency(db), "");
}
