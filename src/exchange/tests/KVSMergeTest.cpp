// Another model file merged into the open one: nodes moved by the vector,
// line node indices shifted by the open model's node count, materials and
// sections of the same name and data shared and a differing one appended
// under a name of its own, loads on the merged objects and cases, and a
// file that is no model leaves the open model as it was.
#include "exchange/import/KVSMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "files/VersionCheck.h"
#include "files/tests/OldVersionFixtures.h"
#include "foundation/background/GeomClass.h"
#include "foundation/background/GeomList.h"
#include "foundation/background/LayerListFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/CodeRecords.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelFileCheck.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/stores/KvTyp01.h"
#include "model/stores/PerspObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ClearLogStores.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"
#include "solver/WorkerPool.h"

namespace {

constexpr uint8_t kKvsTestBeam = 1;
constexpr uint8_t kKvsTestLineLoad = 4;

void KvsTestMaterial(TKorvDataBase& db, const std::string& name, double ex) {
  TMaterialRec m{};
  m.Kind = mkSteel;
  m.Name.Set(name);
  m.Ex = ex;
  db.Materials().AddMaterial(m);
}

// Three nodes from p along d, two beams of the materials m1, m2 and section 1.
void KvsTestTwoBars(TKorvDataBase& db, TVector3 p, TVector3 d, int32_t m1, int32_t m2) {
  TSzelvenyRec s{};
  s.Name.Set("HEA 200");
  s.A = 5.38e-3;
  db.Sections().AddSection(s);
  for (int k = 0; k < 3; ++k)
    db.Nodes().AddNode({p.x + k * d.x, p.y + k * d.y, p.z + k * d.z}, DefaultDofMask, false, 0);
  const int32_t materials[2] = {m1, m2};
  for (int k = 0; k < 2; ++k) {
    const int64_t l = fixture::AddLine(db, k + 1, k + 2, kKvsTestBeam, materials[k]);
    TLineAttrRec a;
    db.Lines().GetAttr(l, a);
    a.Section = 1;
    db.Lines().PutAttr(l, a);
  }
}

size_t KvsCutHeadOf(const std::string& bytes, uint16_t id);

class KVSMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    open.Create();
    KvsTestMaterial(open, "C25", 3.0e7);
    KvsTestMaterial(open, "S235", 2.1e8);
    KvsTestTwoBars(open, {0, 0, 0}, {1, 0, 0}, 1, 2);
    other.Create();
    KvsTestMaterial(other, "c25", 3.0e7);   // the same, by name in any case and data
    KvsTestMaterial(other, "S235", 2.0e8);  // the same name, other data
    KvsTestTwoBars(other, {0, 0, 0}, {0, 1, 0}, 1, 2);
  }
  std::string SaveOther() {
    EXPECT_TRUE(other.Save(folder.File("other"), false));
    return folder.File("other.kvs");
  }
  // The other model saved ("other.kvs", its files closed) and as
  // "newer.kvs", a file of a later version than this program reads.
  bool SaveOtherAsNewer() {
    SaveOther();
    other.CloseFiles();
    std::string newer = folder.Read("other.kvs");
    const size_t header = KvsCutHeadOf(newer, kHeaderBlock);
    if (header == std::string::npos) return false;
    newer[header + sizeof(TPackedBlockHead) + offsetof(TModelFileHeader, Major)] = 8;
    folder.Write("newer.kvs", newer);
    return true;
  }
  TVector3 At(TKorvDataBase& db, int64_t i) {
    TVector3 p;
    db.Nodes().GetCoord(i, p);
    return p;
  }
  TProgramTextsOpen texts;
  ScratchFolder folder;
  TKorvDataBase open, other;
  TKVSMergeReport report;
};

TEST_F(KVSMergeTest, TwoBarsMovedRenumberedAndSharingWhatIsTheSame) {
  // A nodal load in the first case, a second case with a load on the second bar.
  other.Loads().AddLoad(fixture::MakeLoad(1, 3, 1));
  TTeherEsetRec q{};
  TDBTeherEsetObj::SetCaseName(q, "Q");
  other.LoadCases().AddCase(q);
  other.Loads().AddLoad(fixture::MakeLoad(2, 2, kKvsTestLineLoad));
  const std::string saved = SaveOther();
  {
    const fixture::TNoticeRecorder notices(open);
    ASSERT_EQ(MergeModelFile(open, saved, {10, 0, 0}, 0.001, report), kmOk);
    fixture::ExpectEmptiedAsOneByOne(notices);
  }
  EXPECT_EQ(report.SkippedRecords, 0);

  ASSERT_EQ(open.Nodes().Count(), 6);
  const TVector3 moved = At(open, 6);
  EXPECT_DOUBLE_EQ(moved.x, 10.0);
  EXPECT_DOUBLE_EQ(moved.y, 2.0);
  EXPECT_DOUBLE_EQ(moved.z, 0.0);
  ASSERT_EQ(open.Lines().Count(), 4);
  TLineNodeRec ends;
  open.Lines().GetLine(4, ends);
  EXPECT_EQ(+ends.N1, 5);
  EXPECT_EQ(+ends.N2, 6);

  // C25 is shared, the other S235 comes in under a name of its own; the one
  // section is the same in both.
  ASSERT_EQ(open.Materials().Count(), 3);
  EXPECT_NE(open.Materials().GetName(3), "S235");
  EXPECT_EQ(open.Sections().Count(), 1);
  EXPECT_EQ(+open.Lines().Attr(3).Material, 1);
  EXPECT_EQ(+open.Lines().Attr(4).Material, 3);
  EXPECT_EQ(+open.Lines().Attr(4).Section, 1);
  TMaterialRec m;
  open.Materials().GetMaterial(3, m);
  EXPECT_DOUBLE_EQ(+m.Ex, 2.0e8);

  // The first cases share their name and data; Q is appended.
  ASSERT_EQ(open.LoadCases().Count(), 2);
  EXPECT_EQ(open.LoadCases().CaseName(2), "Q");
  const std::vector<TTeherRec> loads = fixture::AllLoads(open);
  ASSERT_EQ(loads.size(), 2u);
  int found = 0;
  for (const TTeherRec& r : loads) {
    if (r.Kind == 1 && r.Case == 1 && r.Entity == 6) ++found;
    if (r.Kind == kKvsTestLineLoad && r.Case == 2 && r.Entity == 4) ++found;
  }
  EXPECT_EQ(found, 2);
  EXPECT_EQ(fixture::Inconsistency(open), "");

  // It stays so when saved and opened again.
  ASSERT_TRUE(open.Save(folder.File("merged"), false));
  TKorvDataBase back;
  back.Create();
  ASSERT_TRUE(back.Open(folder.File("merged.kvs"), false));
  EXPECT_EQ(back.Nodes().Count(), 6);
  EXPECT_EQ(back.Lines().Count(), 4);
  EXPECT_EQ(back.Materials().Count(), 3);
  EXPECT_EQ(fixture::AllLoads(back).size(), 2u);
}

// A unit square in z = 0: 4 nodes, 4 lines, 1 plate domain and 1 surface made for it.
void KvsTestPlate(TKorvDataBase& plate) {
  plate.Create();
  const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& c : corners) plate.Nodes().AddNode({c[0], c[1], 0}, DefaultDofMask, true, 0);
  TRegioPoliDataA outline;
  for (int32_t k = 0; k < 4; ++k) outline.push_back({int32_t(fixture::AddLine(plate, k + 1, (k + 1) % 4 + 1)), 1});
  TDomainProps props{};
  props.Kind = ekPlate;
  props.Thickness = 0.2f;
  plate.Domains().AddDomain(outline, props, {0, 0, 1});
  fixture::AddSurface(plate, {1, 2, 3, 4}, {1, 2, 3, 4}, ekPlate, 0, 0.2f);
  TSurfaceRec square;
  plate.Surfaces().GetSurface(1, square);
  square.Domain = 1;
  plate.Surfaces().Put(1, &square);
  plate.Domains().ValidateAll();
}

TEST_F(KVSMergeTest, ADomainComesOnTheMergedLinesWithItsSurfaceAndLoad) {
  TKorvDataBase plate;
  KvsTestPlate(plate);
  ASSERT_EQ(plate.Domains().Count(), 1);
  plate.Loads().AddLoad(fixture::MakeLoad(1, 1, 25));
  ASSERT_TRUE(plate.Save(folder.File("plate"), false));
  ASSERT_EQ(MergeModelFile(open, folder.File("plate.kvs"), {0, 0, 10}, 0.001, report), kmOk);
  EXPECT_EQ(report.SkippedRecords, 0);
  ASSERT_EQ(open.Domains().Count(), 1);
  ASSERT_EQ(open.Surfaces().Count(), 1);
  EXPECT_EQ(+open.Surfaces().Surface(1).Domain, 1);
  TRegioPoliDataA merged;
  open.Domains().GetOutline(1, 0, merged);
  ASSERT_EQ(merged.size(), 4u);
  // The square's lines come after the open model's two bars.
  for (const TRegioPoliData& e : merged) EXPECT_GT(+e.Line, 2);
  const std::vector<TTeherRec> loads = fixture::AllLoads(open);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(+loads[0].Entity, 1);
  EXPECT_EQ(fixture::Inconsistency(open), "");
}

// A rib names its surface and domain, and a spring the line or surface it
// follows, by the other model's numbers: merged after a model that holds the
// same plate already, each must name the merged one (the square's lines,
// surface and domain come after the open model's), never the open model's
// own of that number or none.
TEST_F(KVSMergeTest, RibsAndSpringsNameTheMergedSurfacesDomainsAndLines) {
  TKorvDataBase plate;
  KvsTestPlate(plate);
  TDBVonalObj& l = plate.Lines();
  ASSERT_TRUE(l.ChangeKind(1, lkRib));
  TLineAttrRec rib = l.Attr(1);
  rib.Rib.Surface[0] = 1;
  rib.Rib.Domain[0] = 1;
  l.PutAttr(1, rib);
  // Springs along the diagonals, one following line 2, one the surface.
  const int64_t byLine = fixture::AddLine(plate, 1, 3, lkSpring), bySurface = fixture::AddLine(plate, 2, 4, lkSpring);
  for (const auto& [line, system] : {std::pair{byLine, uint8_t(3)}, std::pair{bySurface, uint8_t(4)}}) {
    TLineAttrRec a = l.Attr(line);
    a.Spring.Stiffness[0] = 1e4f;
    a.Spring.SystemKind = system;
    a.Spring.Ref1 = system == 3 ? 2 : 1;
    l.PutAttr(line, a);
  }
  ASSERT_TRUE(plate.Save(folder.File("plate"), false));
  const std::string file = folder.File("plate.kvs");
  ASSERT_EQ(MergeModelFile(open, file, {0, 0, 10}, 0.001, report), kmOk);
  ASSERT_EQ(MergeModelFile(open, file, {0, 0, 20}, 0.001, report), kmOk);
  EXPECT_EQ(report.SkippedRecords, 0);
  // The two bars, then six lines of each plate.
  ASSERT_EQ(open.Lines().Count(), 2 + 6 + 6);
  ASSERT_EQ(open.Surfaces().Count(), 2);
  ASSERT_EQ(open.Domains().Count(), 2);
  struct {
    int64_t line;
    uint8_t kind;
    int32_t surface, domain, follows;
  } cases[] = {
      {3, lkRib, 1, 1, 0},  {3 + byLine - 1, lkSpring, 0, 0, 2 + 2},   {3 + bySurface - 1, lkSpring, 0, 0, 1},
      {9, lkRib, 2, 2, 0},  {9 + byLine - 1, lkSpring, 0, 0, 8 + 2},   {9 + bySurface - 1, lkSpring, 0, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const TLineAttrRec& a = open.Lines().Attr(c.line);
    ASSERT_EQ(open.Lines().GetKind(c.line), c.kind);
    if (c.kind == lkRib) {
      EXPECT_EQ(+a.Rib.Surface[0], c.surface);
      EXPECT_EQ(+a.Rib.Domain[0], c.domain);
      EXPECT_EQ(+a.Rib.Surface[1], 0);
    } else {
      EXPECT_EQ(+a.Spring.Ref1, c.follows);
    }
  }
  EXPECT_EQ(fixture::Inconsistency(open), "");
}

// A spring following a line the file lacks is skipped: the lines after it
// come in their order, each with its own records, and what names them
// follows them.
TEST_F(KVSMergeTest, TheLinesAfterASkippedOneKeepTheirOrderAndRecords) {
  other.Nodes().AddNode({1, 0, 0}, DefaultDofMask, false, 0);
  TDBVonalObj& l = other.Lines();
  const int64_t skipped = fixture::AddLine(other, 1, 4, lkSpring);
  TLineAttrRec a = l.Attr(skipped);
  a.Spring.SystemKind = 3;
  a.Spring.Ref1 = 99;
  l.PutAttr(skipped, a);
  const int64_t beam = fixture::AddLine(other, 2, 4, kKvsTestBeam, 1);
  a = l.Attr(beam);
  a.Section = 1;
  a.Direction = 2;
  l.PutAttr(beam, a);
  TLineFpAttrRec fp;
  l.GetFpAttr(beam, fp);
  fp.DofMask = 0x15;
  l.PutFpAttr(beam, fp);
  fixture::AddLine(other, 3, 4);
  other.Loads().AddLoad(fixture::MakeLoad(1, int32_t(beam), kKvsTestLineLoad));
  ASSERT_EQ(MergeModelFile(open, SaveOther(), {0, 0, 10}, 0.001, report), kmOk);
  EXPECT_EQ(report.SkippedRecords, 1);
  // The open model's 2 bars and 3 nodes, then the other's lines but the skipped one.
  ASSERT_EQ(open.Lines().Count(), 2 + 4);
  struct {
    int64_t line;
    int32_t n1, n2;
    uint8_t kind;
    uint8_t direction, dofs;
  } cases[] = {
      {3, 1 + 3, 2 + 3, kKvsTestBeam, 0, 0},
      {4, 2 + 3, 3 + 3, kKvsTestBeam, 0, 0},
      {5, 2 + 3, 4 + 3, kKvsTestBeam, 2, 0x15},
      {6, 3 + 3, 4 + 3, lkPlain, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const TLineNodeRec& ends = open.Lines().Line(c.line);
    EXPECT_EQ(ends.N1, c.n1);
    EXPECT_EQ(ends.N2, c.n2);
    EXPECT_EQ(open.Lines().GetKind(c.line), c.kind);
    if (c.direction != 0) {
      EXPECT_EQ(open.Lines().Attr(c.line).Direction, c.direction);
    }
    TLineFpAttrRec merged;
    open.Lines().GetFpAttr(c.line, merged);
    if (c.dofs != 0) {
      EXPECT_EQ(merged.DofMask, c.dofs);
    }
  }
  const std::vector<TTeherRec> loads = fixture::AllLoads(open);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(+loads[0].Entity, 5);
  EXPECT_EQ(fixture::Inconsistency(open), "");
}

// An element on a line the merge skips is skipped with it: the elements
// after it come in their order, each with its own record, on the merged
// corners and in the merged domain, merge after merge.
TEST_F(KVSMergeTest, TheSurfacesAfterASkippedOneKeepTheirOrderAndRecords) {
  TKorvDataBase plate;
  KvsTestPlate(plate);  // nodes 1-4, lines 1-4, the square in domain 1
  plate.Nodes().AddNode({2, 0, 0}, DefaultDofMask, true, 0);  // 5
  plate.Nodes().AddNode({2, 1, 0}, DefaultDofMask, true, 0);  // 6
  // A spring following a line the file lacks: the merge skips it.
  const int32_t spring = int32_t(fixture::AddLine(plate, 2, 5, lkSpring));
  TLineAttrRec a = plate.Lines().Attr(spring);
  a.Spring.SystemKind = 3;
  a.Spring.Ref1 = 99;
  plate.Lines().PutAttr(spring, a);
  const int32_t l53 = int32_t(fixture::AddLine(plate, 5, 3)), l56 = int32_t(fixture::AddLine(plate, 5, 6)),
                l63 = int32_t(fixture::AddLine(plate, 6, 3));
  fixture::AddSurface(plate, {2, 5, 3}, {spring, l53, 2}, ekPlate, 0, 0.25f);  // on the spring: skipped
  fixture::AddSurface(plate, {5, 6, 3}, {l56, l63, l53}, ekPlate, 0, 0.3f);
  ASSERT_TRUE(plate.Save(folder.File("plate"), false));
  const std::string file = folder.File("plate.kvs");
  for (const double z : {10.0, 20.0}) {
    ASSERT_EQ(MergeModelFile(open, file, {0, 0, z}, 0.001, report), kmOk);
    EXPECT_EQ(report.SkippedRecords, 2);  // the spring and the element on it
  }
  // The open model's 3 nodes, then 6 of each plate.
  struct {
    int64_t surface;
    std::vector<int32_t> corners;
    float thickness;
    int32_t domain;
  } cases[] = {
      {1, {4, 5, 6, 7}, 0.2f, 1},
      {2, {6, 8, 9}, 0.3f, 0},
      {3, {10, 11, 12, 13}, 0.2f, 2},
      {4, {12, 14, 15}, 0.3f, 0},
  };
  ASSERT_EQ(open.Surfaces().Count(), 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.surface);
    const TSurfaceRec& r = open.Surfaces().Surface(c.surface);
    std::vector<int32_t> corners;
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k) corners.push_back(int32_t(r.Corners[k]));
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, c.corners);
    EXPECT_EQ(float(r.Thickness), c.thickness);
    EXPECT_EQ(+r.Domain, c.domain);
  }
  EXPECT_EQ(fixture::Inconsistency(open), "");
}

TEST_F(KVSMergeTest, ALineLoadOnADomainComesWithItsPolygon) {
  // pz = -2 along y = 0.5 from x = 0.25 to 0.75: one piece on the square's
  // domain, laid along polygon 1.
  TKorvDataBase plate;
  KvsTestPlate(plate);
  TTeherRec t{};
  t.Case = 1;
  SetLoadSingle(t, line_piece::kValues + 16, -2.0f);
  SetLoadSingle(t, line_piece::kValues + 20, -2.0f);
  ASSERT_TRUE(SplitDomainLineLoad(plate, {{0.25, 0.5, 0}, {0.75, 0.5, 0}}, {1}, {}, t, nullptr, true, false));
  ASSERT_EQ(plate.Loads().Count(), 1);
  ASSERT_TRUE(plate.Save(folder.File("plate"), false));
  // Merged twice, the second copy's piece names the second domain and polygon.
  ASSERT_EQ(MergeModelFile(open, folder.File("plate.kvs"), {0, 0, 10}, 0.001, report), kmOk);
  ASSERT_EQ(MergeModelFile(open, folder.File("plate.kvs"), {0, 0, 20}, 0.001, report), kmOk);
  EXPECT_EQ(report.SkippedRecords, 0);
  ASSERT_TRUE(open.Save(folder.File("merged"), false));
  TKorvDataBase back;
  back.Create();
  ASSERT_TRUE(back.Open(folder.File("merged.kvs"), false));
  for (TKorvDataBase* db : {&open, &back}) {
    ASSERT_EQ(db->Domains().Count(), 2);
    TPoliListObj& polygons = db->Loads().Polygons();
    ASSERT_EQ(polygons.Count(), 2);
    ASSERT_EQ(polygons.GetSubCount(2), 2);
    TVector3 vertices[2];
    polygons.GetSubItems(2, vertices);
    EXPECT_DOUBLE_EQ(vertices[0].x, 0.25);
    EXPECT_DOUBLE_EQ(vertices[1].x, 0.75);
    EXPECT_DOUBLE_EQ(vertices[1].z, 20.0);
    const std::vector<TTeherRec> loads = fixture::AllLoads(*db);
    ASSERT_EQ(loads.size(), 2u);
    const TTeherRec& second = loads[1];
    EXPECT_EQ(+second.Kind, kDomainLinePiece);
    EXPECT_EQ(+second.Case, 1);
    EXPECT_EQ(+second.Entity, 2);
    EXPECT_EQ(LoadInt(second, line_piece::kPolygon), 2);
    EXPECT_DOUBLE_EQ(LoadPoint(second, line_piece::kStart).z, 20.0);
    EXPECT_DOUBLE_EQ(LoadPoint(second, line_piece::kEnd).x, 0.75);
    EXPECT_FLOAT_EQ(LoadSingle(second, line_piece::kValues + 16), -2.0f);
    EXPECT_EQ(fixture::Inconsistency(*db), "");
  }
}

// A drawing layer of the model's own named "Sketch"; its layer-table index.
int32_t KvsTestSketchLayer(TKorvDataBase& db) {
  const int32_t layer = db.Background().AddLayer(0, "Sketch", 0, 0, 0, 1);
  db.Background().UserLayers().Add(layer);
  return layer;
}

TEST_F(KVSMergeTest, ABackgroundDrawingComesMovedOnALayerOfItsOwn) {
  KvsTestSketchLayer(open);
  const int32_t sketch = KvsTestSketchLayer(other);
  TGeomLineRec line{{sketch, -1, -1, -1.0f}, TVector3{0, 0, 0}, TVector3{0, 2, 0}};
  other.Background().Lines().AppendRecord(&line);
  other.Background().Regions().AddRegion({{kGeomLines, 1, 0}});
  ASSERT_EQ(MergeModelFile(open, SaveOther(), {10, 0, 0}, 0.001, report), kmOk);
  ASSERT_TRUE(open.Save(folder.File("merged"), false));
  TKorvDataBase back;
  back.Create();
  ASSERT_TRUE(back.Open(folder.File("merged.kvs"), false));
  for (TKorvDataBase* db : {&open, &back}) {
    TGeomList& g = db->Background();
    // The other Sketch is a second layer of the model's own, by another name.
    ASSERT_EQ(g.UserLayers().Count(), 2);
    const int32_t merged = g.UserLayers().LayerAt(2);
    TLayerRec mine, theirs;
    ASSERT_TRUE(g.GetLayerRecord(g.UserLayers().LayerAt(1), mine));
    ASSERT_TRUE(g.GetLayerRecord(merged, theirs));
    EXPECT_EQ(mine.Name.Get(), "Sketch");
    EXPECT_NE(theirs.Name.Get(), "Sketch");
    ASSERT_EQ(g.Lines().Count(), 1);
    TGeomLineRec r{};
    g.Lines().Records().Get(1, &r);
    EXPECT_EQ(+r.Head.Layer, merged);
    const TVector3 a = r.P1, b = r.P2;
    EXPECT_DOUBLE_EQ(a.x, 10.0);
    EXPECT_DOUBLE_EQ(b.x, 10.0);
    EXPECT_DOUBLE_EQ(b.y, 2.0);
    EXPECT_EQ(g.Regions().Count(), 1);
  }
}

TEST_F(KVSMergeTest, DimensionLinesFollowTheMergedNodesLinesAndLayers) {
  const int32_t mine = KvsTestSketchLayer(open);
  const int32_t sketch = KvsTestSketchLayer(other);
  TDimensionRec own = fixture::MakeDimension(open, dkAligned, 1, 3);
  own.Group = 1;
  own.Layer = mine;
  open.Dimensions().AddDimension(own, "a");
  // From node 1 to node 3, and a label on line 2: one chain, on Sketch.
  TDimensionRec length = fixture::MakeDimension(other, dkAligned, 1, 3);
  TDimensionRec label = fixture::MakeDimension(other, dkAnnotation, 2, 0, daLine1);
  for (TDimensionRec* r : {&length, &label}) {
    r->Group = 1;
    r->Layer = sketch;
  }
  other.Dimensions().AddDimension(length, "b");
  other.Dimensions().AddDimension(label, "c");
  ASSERT_EQ(MergeModelFile(open, SaveOther(), {10, 0, 0}, 0.001, report), kmOk);
  EXPECT_EQ(report.SkippedRecords, 0);
  ASSERT_TRUE(open.Save(folder.File("merged"), false));
  TKorvDataBase back;
  back.Create();
  ASSERT_TRUE(back.Open(folder.File("merged.kvs"), false));
  for (TKorvDataBase* db : {&open, &back}) {
    TDBDimensionObj& dims = db->Dimensions();
    ASSERT_EQ(dims.Count(), 3);
    const int32_t merged = db->Background().UserLayers().LayerAt(2);
    TDimensionRec r;
    ASSERT_TRUE(dims.GetDimension(2, r));
    // The other model's nodes 1 and 3 are 4 and 6 here, (10, 0, 0) and (10, 2, 0).
    EXPECT_EQ(DimRef(r, 1), 4);
    EXPECT_EQ(DimRef(r, 2), 6);
    EXPECT_DOUBLE_EQ(DimPoint(r, 2).x, 10.0);
    EXPECT_DOUBLE_EQ(DimPoint(r, 2).y, 2.0);
    EXPECT_EQ(+r.Layer, merged);
    EXPECT_EQ(+r.Group, 2);
    EXPECT_EQ(dims.GetText(2), "b");
    ASSERT_TRUE(dims.GetDimension(3, r));
    EXPECT_EQ(+r.Ref1, 4);  // line 2 of the other model
    EXPECT_EQ(DimAnchorKind(r), daLine1);
    EXPECT_DOUBLE_EQ(DimPoint(r, 1).x, 10.5);
    EXPECT_EQ(+r.Group, 2);
    ASSERT_TRUE(dims.GetDimension(1, r));
    EXPECT_EQ(+r.Group, 1);
    EXPECT_EQ(+r.Layer, mine);
  }
}

TEST_F(KVSMergeTest, AnInterfaceJoinsTheMergedNodesAlongItsMergedLine) {
  // Node 4 at (1, 0, 0) joined to node 1 by line 3; local x towards node 2,
  // z towards node 3.
  other.Nodes().AddNode({1, 0, 0}, DefaultDofMask, false, 0);
  const int64_t joining = fixture::AddLine(other, 1, 4, lkInterface0);
  TInterfaceRec r{};
  r.Kind = ikNodes;
  r.Side1 = 1;
  r.Side2 = 4;
  r.Stiffness[0] = 1.0e5f;
  r.AxisRule = iarNodes;
  r.AxisRef = 2;
  r.AxisRefZ = 3;
  r.Lines[0] = int32_t(joining);
  other.Interfaces().AddInterface(r);
  ASSERT_EQ(MergeModelFile(open, SaveOther(), {10, 0, 0}, 0.001, report), kmOk);
  EXPECT_EQ(report.SkippedRecords, 0);
  ASSERT_TRUE(open.Save(folder.File("merged"), false));
  TKorvDataBase back;
  back.Create();
  ASSERT_TRUE(back.Open(folder.File("merged.kvs"), false));
  for (TKorvDataBase* db : {&open, &back}) {
    ASSERT_EQ(db->Interfaces().Count(), 1);
    TInterfaceRec m;
    ASSERT_TRUE(db->Interfaces().GetInterface(1, m));
    // The other model's nodes 1..4 are 4..7 here, its line 3 is line 5.
    EXPECT_EQ(+m.Side1, 4);
    EXPECT_EQ(+m.Side2, 7);
    EXPECT_EQ(+m.AxisRef, 5);
    EXPECT_EQ(+m.AxisRefZ, 6);
    EXPECT_EQ(+m.Lines[0], 5);
    EXPECT_EQ(db->Lines().GetKind(5), lkInterface0);
    EXPECT_FLOAT_EQ(+m.Stiffness[0], 1.0e5f);
  }
}

void KvsTestRebarSteel(TKorvDataBase& db, double strength) {
  TRebarSteelRec r{};
  r.Name.Set("B500");
  r.E = 2.0e8;
  r.Strength = strength;
  db.RebarSteels().AddRebarSteel(r);
}

TEST_F(KVSMergeTest, ReinforcementNamesTheMergedConcreteAndSteel) {
  KvsTestRebarSteel(open, 435e3);
  TKorvDataBase plate;
  KvsTestPlate(plate);
  KvsTestMaterial(plate, "S235", 2.0e8);  // differs from the open model's: appended as 3
  KvsTestMaterial(plate, "C25", 3.0e7);   // the open model's first
  KvsTestRebarSteel(plate, 400e3);        // differs: appended as 2
  TReinforcementParamRec p{};
  p.Defined = 1;
  p.Thickness = 0.2f;
  p.Concrete = 2;
  p.RebarSteel = 1;
  plate.Surfaces().Params().PutParams(1, p);
  p.Concrete = 1;
  plate.Domains().Params().PutParams(1, p);
  TVasItemRec bar{};
  bar.Diameter = 0.012f;
  bar.Spacing = 0.15f;
  ASSERT_TRUE(plate.Surfaces().Distribution().SetItems(1, 3, &bar, 1));
  ASSERT_TRUE(plate.Save(folder.File("plate"), false));
  ASSERT_EQ(MergeModelFile(open, folder.File("plate.kvs"), {0, 0, 10}, 0.001, report), kmOk);
  EXPECT_EQ(report.SkippedRecords, 0);
  ASSERT_EQ(open.Materials().Count(), 3);
  ASSERT_EQ(open.RebarSteels().Count(), 2);
  TReinforcementParamRec q;
  open.Surfaces().Params().GetParams(1, q);
  EXPECT_EQ(+q.Concrete, 1);
  EXPECT_EQ(+q.RebarSteel, 2);
  open.Domains().Params().GetParams(1, q);
  EXPECT_EQ(+q.Concrete, 3);
  EXPECT_EQ(+q.RebarSteel, 2);
  // Saving drops the open model's own steel, which nothing uses; what the
  // merged elements name stays theirs.
  ASSERT_TRUE(open.Save(folder.File("merged"), false));
  TKorvDataBase back;
  back.Create();
  ASSERT_TRUE(back.Open(folder.File("merged.kvs"), false));
  auto steelOf = [&back](const TReinforcementParamRec& r) {
    TRebarSteelRec steel{};
    back.RebarSteels().GetRebarSteel(r.RebarSteel, steel);
    return steel;
  };
  back.Surfaces().Params().GetParams(1, q);
  EXPECT_EQ(+q.Defined, 1);
  EXPECT_EQ(back.Materials().GetName(q.Concrete), "C25");
  EXPECT_DOUBLE_EQ(+steelOf(q).Strength, 400e3);
  back.Domains().Params().GetParams(1, q);
  EXPECT_EQ(+q.Defined, 1);
  TMaterialRec m;
  back.Materials().GetMaterial(q.Concrete, m);
  EXPECT_DOUBLE_EQ(+m.Ex, 2.0e8);
  EXPECT_NE(m.Name.Get(), "S235");
  EXPECT_DOUBLE_EQ(+steelOf(q).Strength, 400e3);
  TVasKiosztAdatA items;
  back.Surfaces().Distribution().GetItems(1, 3, items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FLOAT_EQ(+items[0].Diameter, 0.012f);
  EXPECT_FLOAT_EQ(+items[0].Spacing, 0.15f);
}

// Placed bars come element by element and layer by layer as the file holds
// them: one layer's bars never join another's, and an element past the
// entries of a layer that a file holds fewer of keeps the bars its other
// layers give it.
TEST_F(KVSMergeTest, PlacedBarsComeLayerByLayerAsTheFileHoldsThem) {
  struct TBars {
    int64_t surface;
    int layer;
    float diameter;
  };
  const struct {
    const char* what;
    std::vector<TBars> bars;
    bool firstLayerCut;  // the file holds no entries of the first layer
  } cases[] = {
      {"two layers of one surface", {{1, 1, 0.010f}, {1, 3, 0.016f}}, false},
      {"two surfaces", {{1, 2, 0.012f}, {2, 4, 0.020f}}, false},
      {"the first layer's entries cut", {{2, 3, 0.014f}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TKorvDataBase plate, into;
    KvsTestPlate(plate);
    plate.Nodes().AddNode({2, 0, 0}, DefaultDofMask, true, 0);
    fixture::AddSurface(plate, {2, 5, 3}, {int32_t(fixture::AddLine(plate, 2, 5)),
                                           int32_t(fixture::AddLine(plate, 5, 3)), 2},
                        ekPlate, 0, 0.2f);
    ASSERT_EQ(plate.Surfaces().Count(), 2);
    TDBVasKiosztObj& placed = plate.Surfaces().Distribution();
    for (const TBars& b : c.bars) {
      TVasItemRec bar{};
      bar.Diameter = b.diameter;
      bar.Spacing = 0.15f;
      ASSERT_TRUE(placed.SetItems(b.surface, b.layer, &bar, 1));
    }
    if (c.firstLayerCut) placed.Chain(1).IndexStore().Clear();
    TPackedFile image;
    image.Create();
    plate.WriteSections(image, nullptr, kWholeModelMask, false);
    image.SaveToFile(folder.File("bars.kvs"));
    into.Create();
    ASSERT_EQ(MergeModelFile(into, folder.File("bars.kvs"), {0, 0, 10}, 0.001, report), kmOk);
    ASSERT_EQ(into.Surfaces().Count(), 2);
    for (int64_t surface = 1; surface <= 2; ++surface)
      for (int layer = 1; layer <= TDBVasKiosztObj::kLayers; ++layer) {
        std::vector<float> expected;
        for (const TBars& b : c.bars)
          if (b.surface == surface && b.layer == layer) expected.push_back(b.diameter);
        TVasKiosztAdatA items;
        into.Surfaces().Distribution().GetItems(surface, layer, items);
        std::vector<float> merged;
        for (const TVasItemRec& it : items) merged.push_back(it.Diameter);
        EXPECT_EQ(merged, expected) << "surface " << surface << " layer " << layer;
      }
  }
}

// What a read of the other file shows, in the order shown.
std::vector<std::string>* kvsTestShown = nullptr;
void KvsTestNote(const std::string& text, int32_t) {
  if (kvsTestShown) kvsTestShown->push_back(text);
}
void KvsTestNoteError(const std::string& text) { KvsTestNote(text, 0); }
void KvsTestNoteException(int32_t context, const std::string& text) {
  KvsTestNote(std::to_string(context) + " " + text, 0);
}
struct TKvsTestShown {
  TKvsTestShown() {
    kvsTestShown = &texts;
    ShowWarningProc = KvsTestNote;
    ShowInfoProc = KvsTestNote;
    ShowErrorProc = KvsTestNoteError;
    ShowExceptionMessageProc = KvsTestNoteException;
  }
  ~TKvsTestShown() {
    ShowWarningProc = warning;
    ShowInfoProc = info;
    ShowErrorProc = error;
    ShowExceptionMessageProc = exception;
    kvsTestShown = nullptr;
  }
  std::vector<std::string> texts;
  TMessageBoxProc warning = ShowWarningProc;
  TMessageBoxProc info = ShowInfoProc;
  TErrorBoxProc error = ShowErrorProc;
  TExceptionMessageProc exception = ShowExceptionMessageProc;
};

// The lines' RC parameters, joints, architectural references and beam
// design records are the open model's own: every merged line has the
// defaults of them whatever the other file holds, also where the other
// file's check repairs its lines, and the merge shows what reading the
// file's tables shows.
TEST_F(KVSMergeTest, TheOtherFilesLineDesignDataNeverReachTheMergedLines) {
  auto designed = [](TKorvDataBase& db) {
    TDBVonalObj& lines = db.Lines();
    TBeamDesignRec beam;
    std::memset(&beam, 7, sizeof beam);
    lines.BeamDesign().Append(&beam);
    for (int64_t l = 1; l <= lines.Count(); ++l) {
      TLineRCParamRec rc;
      std::memset(&rc, 0, sizeof rc);
      rc.ColumnSection = 1;
      rc.RebarSteel = 1;
      rc.Param12 = 3.5f;
      lines.RCParams().PutParams(l, rc);
      lines.PutJoints(l, TLineJointRec{1, 2});
      lines.ArchRefs().SetValue(l, 1);
      lines.BeamDesignIndex().SetValue(l, 1);
    }
  };
  // The other file's check repairs it before the merge takes it: a line on
  // a missing node goes, a rib on a missing surface stays a plain line.
  const struct {
    const char* what;
    void (*damage)(TKorvDataBase&);
    int64_t lines;  // the merged model's: two of its own and the file's
  } cases[] = {
      {"a whole file", [](TKorvDataBase&) {}, 4},
      {"a line on a missing node", [](TKorvDataBase& db) { db.Lines().PutLine(2, TLineNodeRec{1, 99}); }, 3},
      {"a rib on a missing surface",
       [](TKorvDataBase& db) {
         TLineAttrRec a;
         const int64_t rib = fixture::AddLine(db, 1, 3, lkRib, 1);
         db.Lines().GetAttr(rib, a);
         a.Section = 1;
         a.Rib.Surface[0] = 7;
         db.Lines().PutAttr(rib, a);
       },
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string merged[2];
    for (int withDesign = 0; withDesign < 2; ++withDesign) {
      TKorvDataBase from, into;
      from.Create();
      KvsTestMaterial(from, "c25", 3.0e7);
      KvsTestTwoBars(from, {0, 0, 0}, {0, 1, 0}, 1, 2);
      c.damage(from);
      if (withDesign) designed(from);
      TPackedFile image;
      image.Create();
      from.WriteSections(image, nullptr, kWholeModelMask, false);
      const std::string file = folder.File(withDesign ? "designed.kvs" : "plain.kvs");
      image.SaveToFile(file);
      std::vector<std::string> read;
      {
        TKorvDataBase tables;
        tables.Create();
        TKvsTestShown shown;
        ASSERT_TRUE(tables.OpenTables(file));
        read = shown.texts;
      }
      into.Create();
      KvsTestMaterial(into, "C25", 3.0e7);
      KvsTestTwoBars(into, {0, 0, 0}, {1, 0, 0}, 1, 1);
      {
        TKvsTestShown shown;
        ASSERT_EQ(MergeModelFile(into, file, {0, 0, 5}, 0.001, report), kmOk);
        EXPECT_EQ(shown.texts, read);
      }
      EXPECT_EQ(report.SkippedRecords, 0);
      ASSERT_EQ(into.Lines().Count(), c.lines);
      if (c.lines == 5) {
        EXPECT_EQ(into.Lines().GetKind(5), lkPlain);
      }
      merged[withDesign] = fixture::TablesImage(into);
      TLineRCParamRec rc;
      into.Lines().RCParams().GetParams(into.Lines().Count(), rc);
      EXPECT_EQ(+rc.ColumnSection, 0);
      EXPECT_EQ(into.Lines().ArchRefs().GetValue(into.Lines().Count()), 0);
      EXPECT_EQ(into.Lines().BeamDesignIndex().GetValue(into.Lines().Count()), 0);
    }
    EXPECT_EQ(fixture::Difference(merged[1], merged[0]), "");
  }
  // A file its reading refuses is refused with what the reading shows.
  ASSERT_TRUE(SaveOtherAsNewer());
  std::vector<std::string> read;
  {
    TKorvDataBase tables;
    tables.Create();
    TKvsTestShown shown;
    EXPECT_FALSE(tables.OpenTables(folder.File("newer.kvs")));
    read = shown.texts;
  }
  EXPECT_FALSE(read.empty());
  const std::string before = fixture::TablesImage(open);
  TKvsTestShown shown;
  EXPECT_EQ(MergeModelFile(open, folder.File("newer.kvs"), {0, 0, 0}, 0.001, report), kmOpenFailed);
  EXPECT_EQ(shown.texts, read);
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(open), before), "");
}

TEST_F(KVSMergeTest, PartsSectionLinesAndPerspectivesFollowTheMergedObjects) {
  auto view = [](TKorvDataBase& db, const std::string& name, float alpha) {
    TPerspRec r{};
    r.Name.Set(name);
    r.Alpha = alpha;
    db.Perspectives().Append(&r);
  };
  view(open, "Front", 0);
  view(open, "Side", 90);
  view(other, "front", 0);  // the same: not copied
  view(other, "Side", 45);  // the same name, another angle: under a name of its own
  const int32_t line2 = 2, node3 = 3;
  other.Parts().AddMembers(other.Parts().AddNamedPart("Roof", {}), 1, &line2, pmLine);
  other.Parts().AddMembers(1, 1, &node3, pmNode);
  TSectionLineRec cut{};
  cut.Name.Set("Cut");
  other.SectionLines().AddLineRange(other.SectionLines().AddSection(cut), 1, 1);
  ASSERT_EQ(MergeModelFile(open, SaveOther(), {10, 0, 0}, 0.001, report), kmOk);

  ASSERT_EQ(open.Perspectives().Count(), 3);
  EXPECT_NE(open.Perspectives().GetName(3), "Side");
  ASSERT_EQ(open.Parts().Count(), 1);
  TReszletAdatA members;
  open.Parts().GetMembers(1, members);
  ASSERT_EQ(members.size(), 2u);
  for (const TReszletAdat& m : members) EXPECT_EQ(+m.Index, m.Kind == pmLine ? 4 : 6) << int(m.Kind);
  ASSERT_EQ(open.SectionLines().Count(), 1);
  std::vector<int32_t> lines;
  open.SectionLines().GetLines(1, lines);
  EXPECT_EQ(lines, std::vector<int32_t>{3});
}

TEST_F(KVSMergeTest, RigidBodiesAreNumberedAfterTheOpenModelsOwn) {
  // Each model: its first line, made a plain one (no element is rigid), and
  // both its nodes one rigid body.
  for (TKorvDataBase* db : {&open, &other}) {
    db->Lines().SetKind(1, lkPlain);
    db->RigidBodies().Add(0);
    for (int64_t n = 1; n <= 2; ++n) {
      db->Nodes().SetRigidBody(n, 1);
      db->RigidBodies().MembersChanged(1, +1);
    }
    db->Lines().PutFpAttrValue(1, 1);
  }
  ASSERT_EQ(MergeModelFile(open, SaveOther(), {10, 0, 0}, 0.001, report), kmOk);
  ASSERT_EQ(open.RigidBodies().Count(), 2);
  EXPECT_EQ(open.RigidBodies().GetValue(2), 2);
  EXPECT_EQ(open.Nodes().GetRigidBody(4), 2);
  EXPECT_EQ(open.Nodes().GetRigidBody(5), 2);
  EXPECT_EQ(open.Nodes().GetRigidBody(6), 0);
  EXPECT_EQ(open.Lines().GetFpAttrValue(3), 2);
  EXPECT_EQ(open.Lines().GetFpAttrValue(1), 1);
}

TEST_F(KVSMergeTest, AFileIntoItselfJoinsEverythingAgain) {
  const std::string file = SaveOther();
  ASSERT_EQ(MergeModelFile(other, file, {0, 0, 0}, 0.001, report), kmOk);
  EXPECT_EQ(other.Nodes().Count(), 3);
  EXPECT_EQ(other.Lines().Count(), 2);
  EXPECT_EQ(other.Materials().Count(), 2);
  EXPECT_EQ(other.Sections().Count(), 1);
  EXPECT_EQ(other.LoadCases().Count(), 1);
}

TEST_F(KVSMergeTest, CasesIntoAModelWithCombinationsAreAppendedWithZeroFactors) {
  TTeherKombRec c{};
  c.Factors[0] = 1.35;
  open.Combinations().AddCombination(c, ctUser);
  fixture::AddLoadCases(other, 3);
  ASSERT_EQ(MergeModelFile(open, SaveOther(), {0, 0, 5}, 0.001, report), kmOk);
  ASSERT_EQ(open.LoadCases().Count(), 4);
  EXPECT_NE(open.LoadCases().CaseName(2), open.LoadCases().CaseName(1));
  ASSERT_EQ(open.Combinations().Count(), 1);
  open.Combinations().GetCombination(1, c);
  EXPECT_DOUBLE_EQ(+c.Factors[0], 1.35);
  for (int k = 1; k < 4; ++k) EXPECT_DOUBLE_EQ(+c.Factors[k], 0.0);
}

TEST_F(KVSMergeTest, SeismicCasesBesideASeismicCaseAreDroppedAndSaid) {
  TTeherEsetRec seismic{};
  TDBTeherEsetObj::SetCaseName(seismic, "E");
  seismic.Type = 2;
  open.LoadCases().AddCase(seismic);
  TTeherEsetRec modal{};
  TDBTeherEsetObj::SetCaseName(modal, "M");
  modal.Type = 3;
  other.LoadCases().AddCase(modal);
  other.Loads().AddLoad(fixture::MakeLoad(2, 1, 1));
  // A combination of the dropped case alone is not appended.
  TTeherKombRec c{};
  c.Factors[1] = 1.0;
  other.Combinations().AddCombination(c, ctUser);
  ASSERT_EQ(MergeModelFile(open, SaveOther(), {0, 0, 0}, 0.001, report), kmOk);
  EXPECT_EQ(report.DroppedCases, 1);
  EXPECT_EQ(report.DroppedLoads, 1);
  // The other model's first case comes under a name of its own: it has a combination.
  EXPECT_EQ(open.LoadCases().Count(), 3);
  EXPECT_EQ(open.Combinations().Count(), 0);
  EXPECT_TRUE(fixture::AllLoads(open).empty());
}

TEST_F(KVSMergeTest, TooManyCasesAreRefusedBeforeAnythingIsAdded) {
  TTeherKombRec c{};
  c.Factors[0] = 1.0;
  open.Combinations().AddCombination(c, ctUser);
  fixture::AddLoadCases(open, 60);
  fixture::AddLoadCases(other, 40);
  const std::string file = SaveOther();
  const std::string before = fixture::TablesImage(open);
  EXPECT_EQ(MergeModelFile(open, file, {0, 0, 0}, 0.001, report), kmTooManyCases);
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(open), before), "");
}

TEST_F(KVSMergeTest, AFileThatIsNoModelChangesNothing) {
  folder.Write("junk.kvs", std::string(100, 'x'));
  const std::string before = fixture::TablesImage(open);
  EXPECT_EQ(MergeModelFile(open, folder.File("junk.kvs"), {1, 2, 3}, 0.001, report), kmOpenFailed);
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(open), before), "");
}

// 0-based offset of the head of block id in a plain container's bytes.
size_t KvsCutHeadOf(const std::string& bytes, uint16_t id) {
  size_t at = 0;
  while (at + sizeof(TPackedBlockHead) <= bytes.size()) {
    TPackedBlockHead head;
    std::memcpy(&head, bytes.data() + at, sizeof head);
    if (head.id == id) return at;
    at += sizeof head + size_t(head.length);
  }
  return std::string::npos;
}

// A file cut short would merge the tables before the cut: wherever the cut
// lies (inside a block, at a block boundary) it is refused, says where, and
// adds nothing; cut inside its header it is no model file. The whole file
// merges, and so does a whole file of an older version, which lacks the
// later blocks by right.
TEST_F(KVSMergeTest, ACutFileIsRefusedWhereverTheCutLiesAndAddsNothing) {
  fixture::AddLoadCases(other, 2);
  SaveOther();
  other.CloseFiles();
  const std::string bytes = folder.Read("other.kvs");
  const size_t closing = KvsCutHeadOf(bytes, 615), settings = KvsCutHeadOf(bytes, 346);
  ASSERT_NE(closing, std::string::npos);
  ASSERT_LT(settings, 100u);
  // Where the cut is said to lie: the head cut short or missing, 1-based.
  const struct {
    const char* where;
    size_t keep;
    TKVSMergeResult result;
    size_t at;
  } cuts[] = {
      {"inside the header", 10, kmOpenFailed, 0},
      {"inside a block", 100, kmDamaged, settings + 1},
      {"at the boundary after the time stamps", settings, kmDamaged, settings + 1},
      {"at the boundary before the last block", closing, kmDamaged, closing + 1},
      {"inside the last block's head", closing + 4, kmDamaged, closing + 1},
  };
  const std::string before = fixture::TablesImage(open);
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.where);
    folder.Write("cut.kvs", bytes.substr(0, cut.keep));
    EXPECT_EQ(MergeModelFile(open, folder.File("cut.kvs"), {1, 2, 3}, 0.001, report), cut.result);
    EXPECT_EQ(report.CutAt, int64_t(cut.at));
    EXPECT_EQ(fixture::Difference(fixture::TablesImage(open), before), "");
  }
  folder.Write("cut.kvs", bytes);
  EXPECT_EQ(MergeModelFile(open, folder.File("cut.kvs"), {1, 2, 3}, 0.001, report), kmOk);
  EXPECT_EQ(report.CutAt, 0);
  EXPECT_EQ(open.Nodes().Count(), 6);
}

// Where each store the merge appends the other model's tables to keeps its
// records, and the room it has.
std::vector<std::pair<const void*, int64_t>> KvsTestRooms(TKorvDataBase& db) {
  TDBVonalObj& l = db.Lines();
  TDBFeluletObj& s = db.Surfaces();
  TDBVasKiosztObj& placed = s.Distribution();
  std::vector<std::pair<const void*, int64_t>> rooms;
  for (TSwapFile* store : std::initializer_list<TSwapFile*>{
           &db.Nodes(), &db.Nodes().Flags(), &db.Nodes().Attrs(), &l, &l.Flags(), &l.Flags2(), &l.Attrs(),
           &l.FpAttrs(), &l.RCParams(), &l.ArchRefs(), &l.BeamDesignIndex(), &l.Joints(), &s, &s.Flags(),
           &s.Params(), &placed.Chain(1).IndexStore(), &placed.Summaries(), &db.Loads(), &db.Loads().Flags()})
    rooms.emplace_back(store->PageMemory(), store->PageRecords());
  return rooms;
}

// The room for the other model's tables is made while its file is read,
// from the counts its blocks give, before the file is judged: a merge
// refused after that leaves the open model's stores as they were, their
// records where they lay and no more room.
TEST_F(KVSMergeTest, AMergeRefusedAfterItsFileWasCountedLeavesTheOpenModelsStoresAlone) {
  // Far more of each than the open model's stores have room for.
  fixture::BuildGrid(other, 30, 30);
  fixture::AddLoadCases(other, 40);
  std::vector<TTeherRec> loads;
  for (int32_t k = 0; k < 5000; ++k) loads.push_back(fixture::MakeLoad(1, 4 + k % 900, 1));
  other.Loads().AddLoads(loads);
  ASSERT_TRUE(SaveOtherAsNewer());
  // Forty cases beside sixty and a combination are too many.
  TTeherKombRec c{};
  c.Factors[0] = 1.0;
  open.Combinations().AddCombination(c, ctUser);
  fixture::AddLoadCases(open, 60);
  const struct {
    const char* file;
    TKVSMergeResult result;
  } refusals[] = {{"newer.kvs", kmOpenFailed}, {"other.kvs", kmTooManyCases}};
  const std::string before = fixture::TablesImage(open);
  const auto rooms = KvsTestRooms(open);
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.file);
    EXPECT_EQ(MergeModelFile(open, folder.File(refusal.file), {0, 0, 0}, 0.001, report), refusal.result);
    EXPECT_EQ(fixture::Difference(fixture::TablesImage(open), before), "");
    EXPECT_EQ(KvsTestRooms(open), rooms);
  }
}

// 64-bit FNV-1a of a tables image.
uint64_t KvsTestImageHash(const std::string& image) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : image) {
    h ^= uint8_t(c);
    h *= 1099511628211ull;
  }
  return h;
}

// The merged model stays what it was when the merge was made faster: a model
// of every table merged into the bars beside them, then again over itself and
// into a model of the same tables (shared materials, sections, cases and
// groups by name, every index renumbered, the geometry check joining what
// coincides). The hashes were taken from the merge before that work; the
// first two since placed bars come layer by layer (before, each layer took
// the bars of the layers before it as well).
TEST_F(KVSMergeTest, MergedTablesStayAsTheyWere) {
  TKorvDataBase every;
  every.Create();
  fixture::FillEveryTable(every);
  every.Loads().AddLoad(fixture::MakeLoad(1, 3, 1));
  TTeherEsetRec q{};
  TDBTeherEsetObj::SetCaseName(q, "Q");
  other.LoadCases().AddCase(q);
  other.Loads().AddLoad(fixture::MakeLoad(1, 3, 1));
  other.Loads().AddLoad(fixture::MakeLoad(2, 2, kKvsTestLineLoad));
  // A mesh line and a line marked a surface edge alone.
  other.Lines().SetFlag2(1, kLine2SurfaceEdge | kLine2MeshLine, true);
  other.Lines().SetFlag2(2, kLine2SurfaceEdge, true);
  ASSERT_TRUE(every.Save(folder.File("every"), false));
  const std::string everyFile = folder.File("every.kvs");
  const std::string otherFile = SaveOther();
  struct {
    const char* what;
    TKorvDataBase* into;
    const std::string* file;
    TVector3 shift;
    int64_t skipped;
    uint64_t hash;
  } steps[] = {
      {"every table beside the bars", &open, &everyFile, {10, 0, 0}, 1, 5146460835634931301ull},
      {"the bars over themselves", &open, &otherFile, {0, 0, 0}, 0, 4539518708048888239ull},
      {"every table over itself", &every, &everyFile, {0, 0, 0}, 1, 4273812399435852415ull},
      {"the bars into every table", &every, &otherFile, {0.5, 0.25, 0}, 0, 1985446927749285096ull},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(MergeModelFile(*step.into, *step.file, step.shift, 0.001, report), kmOk);
    EXPECT_EQ(fixture::Inconsistency(*step.into), "");
    EXPECT_EQ(report.SkippedRecords, step.skipped);
    EXPECT_EQ(KvsTestImageHash(fixture::TablesImage(*step.into)), step.hash);
  }
}

// Loads enough to be mended on worker threads in pieces (three and a part)
// come in the other model's order on their shifted nodes whatever the number
// of threads, and those of a case the merge drops are counted, not taken:
// a piece mended twice, left out or taken out of turn shows in the list.
TEST_F(KVSMergeTest, ManyLoadsComeInTheirOrderOnAnyNumberOfThreads) {
  const fixture::TForcedThreadsReset restore;
  auto seismicCase = [](TKorvDataBase& db, const char* name, uint8_t type) {
    TTeherEsetRec c{};
    TDBTeherEsetObj::SetCaseName(c, name);
    c.Type = type;
    db.LoadCases().AddCase(c);
  };
  // Case 1 is shared by name; the modal case 2 goes beside the open model's seismic case.
  seismicCase(other, "M", 3);
  constexpr int32_t kLoads = 3 * 4096 + 5;
  for (int32_t k = 0; k < kLoads; ++k) other.Nodes().AddNode({double(k), 10, 0}, DefaultDofMask, false, 0);
  std::vector<TTeherRec> loads;
  for (int32_t k = 0; k < kLoads; ++k) {
    TTeherRec r = fixture::MakeLoad(k % 3 == 2 ? 2 : 1, 4 + k, 1);  // after the bars' three nodes
    SetLoadSingle(r, 9, float(k + 1));
    loads.push_back(r);
  }
  other.Loads().AddLoads(loads);
  const std::string file = SaveOther();
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    solver::ForcedThreadCount = threads;
    TKorvDataBase into;
    into.Create();
    KvsTestMaterial(into, "C25", 3.0e7);
    KvsTestTwoBars(into, {0, 0, 0}, {1, 0, 0}, 1, 1);
    seismicCase(into, "E", 2);
    ASSERT_EQ(MergeModelFile(into, file, {0, 0, 5}, 0.001, report), kmOk);
    EXPECT_EQ(report.DroppedCases, 1);
    EXPECT_EQ(report.DroppedLoads, kLoads / 3);
    EXPECT_EQ(report.SkippedRecords, 0);
    const std::vector<TTeherRec> merged = fixture::AllLoads(into);
    ASSERT_EQ(merged.size(), size_t(kLoads - kLoads / 3));
    size_t at = 0;
    for (int32_t k = 0; k < kLoads; ++k) {
      if (k % 3 == 2) continue;
      const TTeherRec& r = merged[at++];
      // The other model's node 4 + k follows the open model's three.
      // By value: the record is packed.
      ASSERT_EQ(+r.Entity, 7 + k) << "load " << k;
      ASSERT_EQ(+r.Case, 1);
      ASSERT_EQ(+r.Kind, 1);
      ASSERT_EQ(LoadSingle(r, 9), float(k + 1));
    }
  }
}

// A grid of lines and elements enough to be mended on worker threads in
// pieces (lines and elements of several pieces), some lines skipped at and
// beside the pieces' ends, with the elements on them, and lines marked a
// surface edge alone, a mesh line alone or both: on any number of threads
// the lines and elements after a skipped one come in their order on the
// shifted nodes and merged lines, each with its own marks. A piece mended
// twice, left out, or whose findings are taken out of turn shows here.
TEST_F(KVSMergeTest, ManyLinesAndElementsComeInTheirOrderOnAnyNumberOfThreads) {
  const fixture::TForcedThreadsReset restore;
  TKorvDataBase grid;
  grid.Create();
  fixture::BuildGrid(grid, 100, 100);
  TDBVonalObj& gl = grid.Lines();
  const int64_t lines = gl.Count();
  ASSERT_GT(lines, 4 * 4096);
  ASSERT_GT(grid.Surfaces().Count(), 2 * 4096);
  // Inside lines only (the domain's outline stays whole), the first inside
  // one from each of these on.
  auto inside = [&](int64_t i) {
    TVector3 a, b;
    gl.GetEndPoints(i, a, b);
    for (const double c : {a.x, a.y, b.x, b.y})
      if (c == 0 || c == 99) return false;
    return true;
  };
  std::vector<bool> skipped(size_t(lines) + 1, false);
  for (int64_t from : {int64_t(4096), int64_t(4097), int64_t(8192), int64_t(8193), int64_t(12300), lines - 200}) {
    while (!inside(from) || skipped[size_t(from)]) ++from;
    skipped[size_t(from)] = true;
    ASSERT_TRUE(gl.ChangeKind(from, lkSpring));
    TLineAttrRec a = gl.Attr(from);
    a.Spring.SystemKind = 3;
    a.Spring.Ref1 = 999999;  // a line the file lacks
    gl.PutAttr(from, a);
  }
  const struct {
    int64_t line;
    uint16_t marks;
  } marked[] = {{10, kLine2SurfaceEdge}, {4100, kLine2MeshLine}, {9000, kLine2SurfaceEdge | kLine2MeshLine},
                {lines, kLine2SurfaceEdge}};
  for (const auto& m : marked) gl.SetFlag2(m.line, m.marks, true);
  // What the grid holds, as the merge should take it.
  std::vector<int32_t> lineMap(size_t(lines) + 1, 0);
  int32_t next = 2 + 1;  // after the open model's two bars
  int64_t skips = 0;
  for (int64_t i = 1; i <= lines; ++i) {
    if (skipped[size_t(i)]) ++skips;
    else lineMap[size_t(i)] = next++;
  }
  std::vector<TSurfaceRec> elements;
  for (int64_t i = 1; i <= grid.Surfaces().Count(); ++i) {
    TSurfaceRec r = grid.Surfaces().Surface(i);
    bool onSkipped = false;
    for (int c = 0; c < r.CornerCount; ++c) onSkipped = onSkipped || skipped[size_t(r.Edges[c])];
    if (onSkipped) {
      ++skips;
      continue;
    }
    for (int c = 0; c < r.CornerCount; ++c) {
      r.Corners[c] = r.Corners[c] + 3;
      r.Edges[c] = lineMap[size_t(r.Edges[c])];
    }
    elements.push_back(r);
  }
  ASSERT_TRUE(grid.Save(folder.File("grid"), false));
  const std::string file = folder.File("grid.kvs");
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    solver::ForcedThreadCount = threads;
    TKorvDataBase into;
    into.Create();
    KvsTestMaterial(into, "C25", 3.0e7);
    KvsTestTwoBars(into, {0, 0, 0}, {1, 0, 0}, 1, 1);
    ASSERT_EQ(MergeModelFile(into, file, {0, 0, 10}, 0.001, report), kmOk);
    EXPECT_EQ(report.SkippedRecords, skips);
    TDBVonalObj& l = into.Lines();
    ASSERT_EQ(l.Count(), next - 1);
    int64_t wrongLines = 0;
    for (int64_t i = 1; i <= lines; ++i) {
      const int32_t n = lineMap[size_t(i)];
      if (n == 0) continue;
      const TLineNodeRec& was = gl.Line(i);
      const TLineNodeRec& is = l.Line(n);
      const uint16_t marks = kLine2SurfaceEdge | kLine2MeshLine;
      if (is.N1 != was.N1 + 3 || is.N2 != was.N2 + 3 ||
          l.Flags2().GetFlags(n, marks) != gl.Flags2().GetFlags(i, marks))
        ++wrongLines;
    }
    EXPECT_EQ(wrongLines, 0);
    ASSERT_EQ(into.Surfaces().Count(), int64_t(elements.size()));
    int64_t wrongElements = 0;
    for (size_t k = 0; k < elements.size(); ++k) {
      const TSurfaceRec& is = into.Surfaces().Surface(int64_t(k) + 1);
      const TSurfaceRec& was = elements[k];
      if (is.CornerCount != was.CornerCount || std::memcmp(is.Corners, was.Corners, sizeof is.Corners) != 0 ||
          std::memcmp(is.Edges, was.Edges, sizeof is.Edges) != 0 || is.Domain != was.Domain)
        ++wrongElements;
    }
    EXPECT_EQ(wrongElements, 0);
    EXPECT_EQ(fixture::Inconsistency(into), "");
  }
}

// The open model's own records stay as they were when the room the merge
// made for the other model's tables is taken, its records copied into the
// room in pieces (megabytes of them) on any number of threads: a piece
// copied to the wrong place or left out shows in them.
TEST_F(KVSMergeTest, TheOpenModelsRecordsStayAsTheRoomForTheMergeIsTaken) {
  const fixture::TForcedThreadsReset restore;
  TKorvDataBase grid;
  grid.Create();
  fixture::BuildGrid(grid, 100, 100, false);
  ASSERT_TRUE(grid.Save(folder.File("grid"), false));
  const std::string file = folder.File("grid.kvs");
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    solver::ForcedThreadCount = threads;
    TKorvDataBase into;
    into.Create();
    fixture::BuildGrid(into, 70, 70, false);
    TDBVonalObj& l = into.Lines();
    // Each line's attributes its own, so that a record out of place shows
    // (a plain line's bytes past its member are its own).
    for (int64_t i = 1; i <= l.Count(); ++i) {
      TLineAttrRec a = l.Attr(i);
      const int32_t own = int32_t(7 * i + 1);
      std::memcpy(a.Raw + 100, &own, sizeof own);
      l.PutAttr(i, a);
    }
    ASSERT_GT(l.Count() * int64_t(sizeof(TLineAttrRec)), int64_t(2) << 20);
    std::vector<TLineAttrRec> attrs;
    for (int64_t i = 1; i <= l.Count(); ++i) attrs.push_back(l.Attr(i));
    const int64_t nodes = into.Nodes().Count(), lines = l.Count(), surfaces = into.Surfaces().Count();
    std::vector<TCoordRec> points(static_cast<size_t>(nodes));
    for (int64_t i = 1; i <= nodes; ++i) into.Nodes().GetCoord(i, points[size_t(i) - 1]);
    std::vector<TLineNodeRec> ends;
    for (int64_t i = 1; i <= lines; ++i) ends.push_back(l.Line(i));
    std::vector<TSurfaceRec> elements;
    for (int64_t i = 1; i <= surfaces; ++i) elements.push_back(into.Surfaces().Surface(i));
    ASSERT_EQ(MergeModelFile(into, file, {0, 0, 10}, 0.001, report), kmOk);
    ASSERT_GT(l.Count(), lines);
    int64_t wrong = 0;
    for (int64_t i = 1; i <= nodes; ++i) {
      TCoordRec p;
      into.Nodes().GetCoord(i, p);
      wrong += std::memcmp(&p, &points[size_t(i) - 1], sizeof p) != 0;
    }
    for (int64_t i = 1; i <= lines; ++i) {
      wrong += std::memcmp(&l.Line(i), &ends[size_t(i) - 1], sizeof(TLineNodeRec)) != 0;
      // The element number is the line's among those of its kind, numbered anew.
      constexpr size_t own = offsetof(TLineAttrRec, Material);
      const auto* is = reinterpret_cast<const uint8_t*>(&l.Attr(i));
      const auto* was = reinterpret_cast<const uint8_t*>(&attrs[size_t(i) - 1]);
      wrong += std::memcmp(is + own, was + own, sizeof(TLineAttrRec) - own) != 0;
    }
    for (int64_t i = 1; i <= surfaces; ++i)
      wrong += std::memcmp(&into.Surfaces().Surface(i), &elements[size_t(i) - 1], sizeof(TSurfaceRec)) != 0;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(fixture::Inconsistency(into), "");
  }
}

// A file of an older version ends where its writer stopped; converted as it
// opens, it merges.
TEST_F(KVSMergeTest, AWholeFileOfAnOlderVersionStillMerges) {
  const TCheckModelFileVersionProc saved = CheckModelFileVersionProc;
  InstallVersionDriver();
  const auto [model, results] = ofix::Pair50();
  folder.Write("old.kvs", model);
  folder.Write("old.kve", results);
  const TKVSMergeResult result = MergeModelFile(open, folder.File("old.kvs"), {0, 0, 10}, 0.001, report);
  CheckModelFileVersionProc = saved;
  EXPECT_EQ(result, kmOk);
  EXPECT_EQ(report.CutAt, 0);
  EXPECT_EQ(open.Nodes().Count(), 6);
}

}  // namespace
