// The architectural model: .ach files of versions 1.38 and 1.39 read into
// objects, floors, layers and fills; damaged files refused with a message and
// the model untouched, damaged objects skipped and counted; the blocks of the
// model file travel byte for byte; deleting compacts the stores and the
// elements' links follow; the check removes objects that reach outside a
// store; geometry and wireframes agree with hand-computed coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "model/arch/ArchModell.h"
#include "model/arch/tests/AchFixture.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBErrorList.h"
#include "model/stores/DBReszletObj.h"
#include "model/stores/ObjDrotvaz.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysProcess.h"

namespace {

int archErrorBoxes = 0;
int archWarnings = 0;

class ArchModellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    archErrorBoxes = archWarnings = 0;
    savedError_ = ShowErrorProc;
    savedWarning_ = ShowWarningProc;
    ShowErrorProc = [](const std::string&) { ++archErrorBoxes; };
    ShowWarningProc = [](const std::string&, int32_t) { ++archWarnings; };
    path_ = ::testing::TempDir() + "arch-" + std::to_string(sys::ProcessId()) + ".ach";
  }
  void TearDown() override {
    ShowErrorProc = savedError_;
    ShowWarningProc = savedWarning_;
    std::remove(path_.c_str());
  }
  const std::string& Write(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return path_;
  }

  TKorvDataBase db;
  std::string path_;

 private:
  TErrorBoxProc savedError_ = nullptr;
  TMessageBoxProc savedWarning_ = nullptr;
};

achfix::TObject ArchWall(int16_t level, uint16_t layer = 1, int16_t fill = 20) {
  achfix::TObject o;
  o.Kind = akWall;
  o.Level = level;
  o.LayerId = layer;
  o.FillId = fill;
  o.Origin[2] = level;
  o.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 0.3), 0, 3));
  return o;
}

// Layers 1 "Walls" and 2 "walls" (the same name: not added), fills 10, 11,
// the composite 20 of both and the composite 21 whose second component is
// bad (the tables end there).
achfix::TWriter ArchTables139() {
  achfix::TWriter w(139);
  w.Layer(1, "Walls");
  w.Layer(2, "walls");
  w.SimpleFill(10, "Concrete");
  w.SimpleFill(11, "Brick");
  w.CompositeFill(20, "Wall build", 0.3, {{10, 0.2}, {11, 0.1}});
  w.CompositeFill(21, "Bad build", 0.4, {{10, 0.2}, {11, 0.2}}, 1);
  w.BeginObjects();
  return w;
}

}  // namespace

TEST_F(ArchModellTest, Version139ReadsTablesFloorsAndStructuralPolygons) {
  achfix::TWriter w = ArchTables139();
  w.Object(ArchWall(0));
  achfix::TObject slab = ArchWall(3, 1, 21);
  slab.Kind = akSlab;
  w.Object(slab);
  achfix::TObject column = ArchWall(-1, 1, -10);  // the absolute fill id counts
  column.Kind = akColumn;
  column.Stats.push_back({0, {{0, 0, 0}, {0, 0, 3}}});
  column.Stats.push_back({1, {{1, 0, 0}, {1, 0, 3}, {2, 0, 3}}});
  w.Object(column);
  w.Object(ArchWall(3, 2));  // layer id 2 was never recorded: skipped
  TArchModell& arch = db.Arch();
  std::vector<std::pair<int32_t, bool>> inserted;
  arch.OnFloorInserted = [&](int32_t floor, bool visible) { inserted.push_back({floor, visible}); };
  ASSERT_TRUE(arch.ReadAch(Write(w.Bytes())));

  ASSERT_EQ(arch.GetObjectCount(), 3);
  EXPECT_EQ(arch.SkippedObjects(), 1);
  EXPECT_EQ(archWarnings, 1);
  EXPECT_EQ(archErrorBoxes, 0);
  // Floors 0, 3, -1, 3 give 3, 0, -1; each object still names its level.
  ASSERT_EQ(arch.GetFloorCount(), 3);
  EXPECT_EQ(arch.GetFloorLevel(1), 3);
  EXPECT_EQ(arch.GetFloorLevel(2), 0);
  EXPECT_EQ(arch.GetFloorLevel(3), -1);
  EXPECT_EQ(arch.GetFloorLevel(4), -100);
  EXPECT_EQ(arch.GetFloorLevel(arch.GetObjectFloor(1)), 0);
  EXPECT_EQ(arch.GetFloorLevel(arch.GetObjectFloor(2)), 3);
  EXPECT_EQ(arch.GetFloorLevel(arch.GetObjectFloor(3)), -1);
  EXPECT_EQ(inserted, (std::vector<std::pair<int32_t, bool>>{{1, true}, {1, true}, {3, true}}));
  const TObjTipSzintA& counts = arch.GetTypeFloorCounts();
  ASSERT_EQ(counts.size(), 4u);
  EXPECT_EQ(counts[1][akSlab - 1], 1);
  EXPECT_EQ(counts[2][akWall - 1], 1);
  EXPECT_EQ(counts[3][akColumn - 1], 1);

  ASSERT_EQ(arch.layers_.size(), 1u);
  EXPECT_EQ(arch.layers_[0].Name.Get(), "Walls");
  EXPECT_EQ(+arch.layers_[0].Id, 1);
  // The wall's composite fill lists its two components.
  TArchRetegV layers;
  arch.GetObjectLayers(1, layers);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(+layers[0].FillId, 10);
  EXPECT_EQ(layers[0].Name.Get(), "Concrete");
  EXPECT_FLOAT_EQ(+layers[0].Thickness, 0.2f);
  EXPECT_EQ(layers[1].Name.Get(), "Brick");
  // The slab's fill was dropped: it has none, and its build-up is the
  // unnamed layer of its thickness; the column's simple fill is found by
  // the absolute value of its id.
  TArchObjectRec r;
  ASSERT_TRUE(arch.GetObject(2, r));
  EXPECT_EQ(+r.Fill, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.FileBytes), 4), "abcd");
  ASSERT_TRUE(arch.GetObject(3, r));
  EXPECT_EQ(arch.fills_[size_t(r.Fill - 1)].Name.Get(), "Concrete");
  ASSERT_EQ(+r.StatPolygonCount, 2);
  const TArchPolygonRec second = arch.statPolygons_[size_t(r.FirstStatPolygon)];
  EXPECT_EQ(+second.OpeningCount, 1);
  EXPECT_EQ(+second.VertexCount, 3);
  // The wall's contour: two rings of five.
  TVector3A points;
  arch.GetPolygonWorldVertices(1, 1, points);
  ASSERT_EQ(points.size(), 10u);
  EXPECT_EQ(points[7], (TVector3{4, 0.3, 3}));
}

TEST_F(ArchModellTest, Version138HeadersCarryLayerAndFillNames) {
  achfix::TWriter w(138);
  achfix::TObject a = ArchWall(0, 5, 7);
  a.LayerName = "Structure";
  a.FillName = "Concrete C30";
  achfix::TObject b = a;
  b.Kind = akBeam;
  b.Level = 4;
  b.LayerName = "STRUCTURE";  // the same layer, whatever the case
  w.Object(a);
  w.Object(b);
  TArchModell& arch = db.Arch();
  ASSERT_TRUE(arch.ReadAch(Write(w.Bytes())));
  ASSERT_EQ(arch.GetObjectCount(), 2);
  ASSERT_EQ(arch.layers_.size(), 1u);
  EXPECT_EQ(arch.layers_[0].Name.Get(), "Structure");
  ASSERT_EQ(arch.fills_.size(), 1u);
  EXPECT_EQ(arch.fills_[0].Name.Get(), "Concrete C30");
  EXPECT_EQ(arch.GetObjectType(2), akBeam);
  EXPECT_EQ(arch.GetFloorLevel(arch.GetObjectFloor(2)), 4);
  EXPECT_EQ(arch.SkippedObjects(), 0);
  EXPECT_EQ(archWarnings, 0);
}

// A file that is no architectural model is refused with one error box, and
// what the model held stays.
TEST_F(ArchModellTest, RefusedFilesLeaveTheModelUntouched) {
  achfix::TWriter good = ArchTables139();
  good.Object(ArchWall(0));
  ASSERT_TRUE(db.Arch().ReadAch(Write(good.Bytes())));
  achfix::TWriter empty(139);
  empty.BeginObjects();
  const std::string header = empty.Bytes();
  std::string wrongMagic = good.Bytes();
  wrongMagic[0] = 'X';
  std::string noObjt = good.Bytes();
  noObjt[512] = 'X';
  std::string farOffset = good.Bytes();
  const int32_t beyond = int32_t(farOffset.size()) + 1;
  std::memcpy(&farOffset[516], &beyond, 4);
  const std::string cases[] = {"", wrongMagic, header.substr(0, 100), noObjt, farOffset, header.substr(0, 520)};
  for (const std::string& bytes : cases) {
    archErrorBoxes = 0;
    EXPECT_FALSE(db.Arch().ReadAch(Write(bytes))) << bytes.size();
    EXPECT_EQ(archErrorBoxes, 1) << bytes.size();
    EXPECT_EQ(db.Arch().GetObjectCount(), 1);
    EXPECT_EQ(db.Arch().GetFloorCount(), 1);
  }
  archErrorBoxes = 0;
  EXPECT_FALSE(db.Arch().ReadAch(path_ + ".missing"));
  EXPECT_EQ(archErrorBoxes, 1);
  // Only the header and the "OBJT" block: nothing read, no error box.
  archErrorBoxes = 0;
  EXPECT_FALSE(db.Arch().ReadAch(Write(header)));
  EXPECT_EQ(archErrorBoxes, 0);
  EXPECT_EQ(db.Arch().GetObjectCount(), 1);
}

// One damaged object of three is skipped whole; those before and after stay.
TEST_F(ArchModellTest, DamagedObjectsAreSkippedAndCounted) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TDamage {
    const char* name;
    std::function<void(achfix::TObject&)> damage;
  };
  const TDamage damages[] = {
      {"kind 6", [](achfix::TObject& o) { o.Kind = 6; }},
      {"kind 0", [](achfix::TObject& o) { o.Kind = 0; }},
      {"NaN vertex", [nan](achfix::TObject& o) { o.Rings[0].Points[2].y = nan; }},
      {"infinite matrix", [](achfix::TObject& o) { o.Matrix[4] = std::numeric_limits<double>::infinity(); }},
      {"NaN origin", [nan](achfix::TObject& o) { o.Origin[0] = nan; }},
  };
  for (const TDamage& d : damages) {
    db.Arch().Clear();
    achfix::TWriter w = ArchTables139();
    w.Object(ArchWall(0));
    achfix::TObject bad = ArchWall(1);
    d.damage(bad);
    w.Object(bad);
    w.Object(ArchWall(2));
    archWarnings = 0;
    EXPECT_TRUE(db.Arch().ReadAch(Write(w.Bytes()))) << d.name;
    EXPECT_EQ(db.Arch().GetObjectCount(), 2) << d.name;
    EXPECT_EQ(db.Arch().SkippedObjects(), 1) << d.name;
    EXPECT_EQ(archWarnings, 1) << d.name;
    EXPECT_EQ(db.Arch().vertices_.size(), 20u) << d.name;
  }
  // A ring that claims more points than the file holds, a missing tag, and
  // a file cut inside its last object.
  achfix::TWriter w = ArchTables139();
  w.Object(ArchWall(0));
  const size_t second = w.Bytes().size();
  w.Object(ArchWall(1));
  const size_t third = w.Bytes().size();
  w.Object(ArchWall(2));
  std::string longRing = w.Bytes();
  longRing[second + 32 + 96 + 32 + 12] = char(0xFF);  // first ring's length, low byte
  longRing[second + 32 + 96 + 32 + 13] = char(0x7F);
  std::string noTag = w.Bytes();
  noTag[second + 32] = 'X';  // "TM"
  const std::string cut = w.Bytes().substr(0, third + 200);
  for (const std::string& bytes : {longRing, noTag, cut}) {
    db.Arch().Clear();
    EXPECT_TRUE(db.Arch().ReadAch(Write(bytes)));
    EXPECT_GE(db.Arch().GetObjectCount(), 1);
    EXPECT_LE(db.Arch().GetObjectCount(), 2);
    EXPECT_GE(db.Arch().SkippedObjects(), 1);
    EXPECT_EQ(db.Arch().GetFloorLevel(db.Arch().GetObjectFloor(1)), 0);
  }
}

namespace {

std::string ArchBlockBytes(const TPackedFile& f, uint16_t id) {
  std::string b(size_t(std::max<int64_t>(f.GetBlockSize(id), 0)), '\0');
  if (!b.empty()) f.ReadBlock(id, b.data(), int64_t(b.size()));
  return b;
}

}  // namespace

// A model with an architectural model saved and opened again holds it whole
// and writes every block of it byte for byte.
TEST_F(ArchModellTest, ModelFileKeepsTheArchitecturalModel) {
  achfix::TWriter w = ArchTables139();
  w.Object(ArchWall(0));
  achfix::TObject slab = ArchWall(3);
  slab.Kind = akSlab;
  slab.Rings.push_back(achfix::Prism(achfix::Rectangle(1, 0.1, 2, 0.2), 0, 3, 1));
  slab.Stats.push_back({0, {{0, 0, 0}, {4, 0, 0}, {4, 0.3, 0}}});
  w.Object(slab);
  ASSERT_TRUE(db.Arch().ReadAch(Write(w.Bytes())));
  db.Arch().SetFlagState(2, kArchSelected, true);
  TPackedFile first;
  first.Create();
  db.WriteSections(first, nullptr, kWholeModelMask, false);

  TKorvDataBase b;
  b.Create();
  bool fixed = true;
  b.ReadSections(first, nullptr, kWholeModelMask, fixed, true);
  EXPECT_FALSE(fixed);
  EXPECT_EQ(b.Errors().Count(), 0);
  ASSERT_EQ(b.Arch().GetObjectCount(), 2);
  EXPECT_EQ(b.Arch().GetFloorCount(), 2);
  EXPECT_TRUE(b.Arch().HasFlag(2, kArchSelected));
  EXPECT_EQ(b.Arch().openings_.size(), 1u);
  TPackedFile second;
  second.Create();
  b.WriteSections(second, nullptr, kWholeModelMask, false);
  for (uint16_t id : TArchModell::BlockIds())
    EXPECT_EQ(ArchBlockBytes(first, id), ArchBlockBytes(second, id)) << id;
  EXPECT_FALSE(ArchBlockBytes(first, 463).empty());
}

// Blocks that do not hold whole records are kept as they were and written
// back unchanged; the error list names them.
TEST_F(ArchModellTest, DamagedBlocksAreKeptByteForByte) {
  TPackedFile file;
  file.Create();
  db.WriteSections(file, nullptr, kWholeModelMask, false);
  const std::string odd(41, '\x07');
  file.WriteBlock(463, odd.data(), int64_t(odd.size()));
  const std::string floors("\x01\x00\x00\x00", 4);
  file.WriteBlock(436, floors.data(), 4);
  TKorvDataBase b;
  b.Create();
  bool fixed = false;
  b.ReadSections(file, nullptr, kWholeModelMask, fixed, true);
  EXPECT_EQ(b.Arch().GetObjectCount(), 0);
  EXPECT_EQ(b.Errors().Count(), 1);
  TPackedFile again;
  again.Create();
  b.WriteSections(again, nullptr, kWholeModelMask, false);
  EXPECT_EQ(ArchBlockBytes(again, 463), odd);
  EXPECT_EQ(ArchBlockBytes(again, 436), floors);
}

TEST_F(ArchModellTest, DeletingCompactsTheStoresAndLinksFollow) {
  fixture::BuildGrid(db, 3, 3);
  achfix::TWriter w = ArchTables139();
  for (int16_t level : {0, 1, 2}) {
    achfix::TObject o = ArchWall(level);
    o.Rings.push_back(achfix::Prism(achfix::Rectangle(1, 0.1, 2, 0.2), 0, 3, 1));
    o.Stats.push_back({0, {{0, 0, 0}, {4, 0, double(level)}}});
    w.Object(o);
  }
  ASSERT_TRUE(db.Arch().ReadAch(Write(w.Bytes())));
  ASSERT_GE(db.Lines().Count(), 2);
  db.Domains().ArchLinks().SetValue(1, 2);
  db.Lines().ArchRefs().SetValue(1, 3);
  db.Lines().ArchRefs().SetValue(2, 1);
  db.Supports().ArchLinks().Add(2);
  db.Arch().DeleteObjects(2);

  const TArchModell& arch = db.Arch();
  ASSERT_EQ(arch.GetObjectCount(), 2);
  EXPECT_EQ(db.Domains().ArchLinks().GetValue(1), 0);
  EXPECT_EQ(db.Lines().ArchRefs().GetValue(1), 2);
  EXPECT_EQ(db.Lines().ArchRefs().GetValue(2), 1);
  EXPECT_EQ(db.Supports().ArchLinks().GetValue(db.Supports().ArchLinks().Count()), 0);
  // Every store holds only the two objects' runs, back to back.
  EXPECT_EQ(arch.polygons_.size(), 2u);
  EXPECT_EQ(arch.vertices_.size(), 20u);
  EXPECT_EQ(arch.openings_.size(), 2u);
  EXPECT_EQ(arch.openingVertices_.size(), 20u);
  EXPECT_EQ(arch.statPolygons_.size(), 2u);
  EXPECT_EQ(arch.statVertices_.size(), 4u);
  TArchObjectRec r;
  arch.GetObject(2, r);
  EXPECT_EQ(+r.FirstPolygon, 2);
  EXPECT_EQ(+r.FirstStatPolygon, 2);
  EXPECT_EQ(arch.GetFloorLevel(r.Floor), 2);
  const TArchPolygonRec p = arch.polygons_[1];
  EXPECT_EQ(+p.FirstVertex, 11);
  EXPECT_EQ(+p.FirstOpening, 2);
  EXPECT_EQ(+arch.openings_[1].FirstVertex, 11);
  EXPECT_DOUBLE_EQ(+arch.statVertices_[3].Z, 2.0);

  // 0 deletes the selected ones.
  db.Arch().SetFlagState(1, kArchSelected, true);
  db.Arch().DeleteObjects(0);
  EXPECT_EQ(db.Arch().GetObjectCount(), 1);
  EXPECT_EQ(db.Lines().ArchRefs().GetValue(1), 1);
  EXPECT_EQ(db.Lines().ArchRefs().GetValue(2), 0);
}

TEST_F(ArchModellTest, ValidateRemovesObjectsReachingOutsideAStore) {
  achfix::TWriter w = ArchTables139();
  for (int16_t level : {0, 1, 2, 3, 4, 5}) w.Object(ArchWall(level));
  ASSERT_TRUE(db.Arch().ReadAch(Write(w.Bytes())));
  TArchModell& arch = db.Arch();
  arch.objects_[1].Layer = 2;                       // no such layer
  arch.polygons_[2].VertexCount = 1000;             // vertex run beyond the store
  arch.objects_[3].Kind = 9;                        // no such kind
  arch.statPolygons_.clear();
  arch.objects_[4].FirstStatPolygon = 1;             // structural run beyond the store
  arch.objects_[4].StatPolygonCount = 1;
  arch.vertices_[size_t(arch.polygons_[5].FirstVertex)].Z = std::numeric_limits<double>::infinity();
  db.Errors().Clear();
  EXPECT_EQ(arch.Validate(), 5);
  ASSERT_EQ(arch.GetObjectCount(), 1);
  EXPECT_EQ(arch.GetFloorLevel(arch.GetObjectFloor(1)), 0);
  EXPECT_EQ(arch.vertices_.size(), 10u);
  ASSERT_EQ(db.Errors().Count(), 1);
  TErrorRec e;
  db.Errors().GetError(1, e);
  EXPECT_EQ(+e.Id, 105);
  EXPECT_EQ(+e.Value, 5);
  EXPECT_EQ(arch.Validate(), 0);
}

TEST_F(ArchModellTest, SectionShapesAndNames) {
  struct TCase {
    double w, d;
    int32_t perRing;
    int32_t shape;
  };
  // Circular: nearly square and more than 20 vertices in the polygon.
  const TCase cases[] = {{0.4, 0.4, 24, kArchShapeCircular},
                         {0.4, 0.4, 4, kArchShapeRectangular},
                         {0.4, 0.403, 24, kArchShapeCircular},
                         {0.4, 0.405, 24, kArchShapeRectangular}};
  for (const TCase& c : cases) {
    db.Arch().Clear();
    achfix::TWriter w = ArchTables139();
    achfix::TObject o = ArchWall(0);
    o.Kind = akColumn;
    std::vector<TVector3> outline;
    for (int32_t k = 0; k < c.perRing; ++k) {
      const double a = 2 * M_PI * k / (c.perRing - 1);
      outline.push_back({c.w / 2 * std::cos(a), c.d / 2 * std::sin(a), 0});
    }
    o.Rings = {achfix::Prism(outline, 0, 3)};
    w.Object(o);
    ASSERT_TRUE(db.Arch().ReadAch(Write(w.Bytes())));
    EXPECT_EQ(db.Arch().GetSectionShape(1), c.shape) << c.w << " " << c.d << " " << c.perRing;
  }
  EXPECT_EQ(TArchModell::SectionName(true, 0.3, 0.3, 1000), "ACH_300");
  EXPECT_EQ(TArchModell::SectionName(false, 0.3, 0.5, 1000), "ACH_300x500");
  EXPECT_EQ(TArchModell::SectionName(false, 12.5, 13.5, 1), "ACH_12x14");
  EXPECT_EQ(TArchModell::SectionName(true, 0.2999, 0, 1000), "ACH_300");
}

TEST_F(ArchModellTest, ThicknessOfAnInclinedSlab) {
  achfix::TWriter w = ArchTables139();
  achfix::TObject o = ArchWall(0);
  o.Kind = akSlab;
  achfix::TRing ring = achfix::Prism(achfix::Rectangle(0, 0, 4, 3), 0, 0);
  const double top[5] = {0.2, 0.2, 0.3, 0.3, 0.2};
  for (int k = 0; k < 5; ++k) ring.Points[size_t(5 + k)].z = top[k];
  o.Rings = {ring};
  w.Object(o);
  ASSERT_TRUE(db.Arch().ReadAch(Write(w.Bytes())));
  EXPECT_DOUBLE_EQ(db.Arch().GetObjectMinThickness(1), 0.2);
  EXPECT_DOUBLE_EQ(db.Arch().GetObjectMaxThickness(1), 0.3);
  EXPECT_DOUBLE_EQ(db.Arch().GetLocalWidth(1), 4.0);
  EXPECT_DOUBLE_EQ(db.Arch().GetLocalDepth(1), 3.0);
}

// Two floors of one wall each, the upper one on its own layer, moved by its
// origin and turned a quarter about z by its matrix.
TEST_F(ArchModellTest, WireframeOfATwoFloorBuilding) {
  achfix::TWriter w(139);
  w.Layer(1, "Ground");
  w.Layer(2, "Upper");
  w.BeginObjects();
  achfix::TObject lower = ArchWall(0, 1, 0);
  achfix::TObject upper = ArchWall(3, 2, 0);
  const double quarter[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // local x along model y
  std::memcpy(upper.Matrix, quarter, sizeof quarter);
  upper.Origin[0] = 10;
  upper.Origin[2] = 3;
  w.Object(lower);
  w.Object(upper);
  TArchModell& arch = db.Arch();
  ASSERT_TRUE(arch.ReadAch(Write(w.Bytes())));

  TObjDrotvaz& wire = arch.GetWireframe();
  ASSERT_EQ(wire.Count(), 2);
  // Two rings of five: 8 ring lines, 4 vertical ones, 10 nodes per wall.
  EXPECT_EQ(wire.Points().Count(), 20);
  EXPECT_EQ(wire.GetSubCount(1), 12);
  EXPECT_EQ(wire.GetSubCount(2), 12);
  TCoordRec p;
  // Upper wall, local (4, 0.3, 3): model (10 - 0.3, 4, 3 + 3).
  wire.Points().GetCoord(18, p);
  EXPECT_NEAR(p.x, 9.7, 1e-12);
  EXPECT_NEAR(p.y, 4.0, 1e-12);
  EXPECT_NEAR(p.z, 6.0, 1e-12);
  TDrotvazEntry e{};
  wire.GetEntry(2, e);
  double box[6];
  std::memcpy(box, e.User + 16, sizeof box);
  EXPECT_NEAR(box[0], 9.7, 1e-12);
  EXPECT_NEAR(box[3], 10.0, 1e-12);
  EXPECT_NEAR(box[4], 4.0, 1e-12);
  EXPECT_NEAR(box[5], 6.0, 1e-12);
  int32_t object;
  std::memcpy(&object, e.User + 64, 4);
  EXPECT_EQ(object, 2);

  // The upper floor's layer hidden: its wall has no entry once the
  // wireframe is built again.
  arch.layers_[1].Flags = 0;
  arch.ClearWireframe();
  TObjDrotvaz& again = arch.GetWireframe();
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again.Points().Count(), 10);
  again.GetEntry(1, e);
  std::memcpy(&object, e.User + 64, 4);
  EXPECT_EQ(object, 1);
}

// A wall whose structural polygon's bottom is two collinear edges and a short
// sloped step; one hidden edge splits the polygon in two entries.
TEST_F(ArchModellTest, WallEdgeSegmentsAndStructuralWireframe) {
  achfix::TWriter w = ArchTables139();
  achfix::TObject o = ArchWall(0);
  o.Stats.push_back({0, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4.2, 0, 0.1}, {4.2, 0, 3}, {0, 0, 3}, {0, 0, 0}}});
  w.Object(o);
  ASSERT_TRUE(db.Arch().ReadAch(Write(w.Bytes())));
  TVector3A points;
  db.Arch().GetWallEdgeSegments(1, true, points, 0);
  EXPECT_EQ(points, (TVector3A{{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {4, 0, 0}}));
  db.Arch().GetWallEdgeSegments(1, false, points, 0);
  EXPECT_EQ(points, (TVector3A{{4.2, 0, 3}, {0, 0, 3}}));
  EXPECT_DOUBLE_EQ(db.Arch().GetWallHeight(1, 0), 3.0);

  std::unique_ptr<TObjDrotvaz> wire = db.Arch().BuildStructuralWireframe(1);
  ASSERT_EQ(wire->Count(), 1);
  EXPECT_EQ(wire->GetSubCount(1), 6);
  EXPECT_EQ(wire->Polygons().Count(), 1);
  db.Arch().statVertices_[3].EdgeVisible = 0;  // the step
  wire = db.Arch().BuildStructuralWireframe(1);
  EXPECT_EQ(wire->GetSubCount(1), 5);
  ASSERT_EQ(wire->Polygons().Count(), 2);
  EXPECT_EQ(wire->Polygons().GetSubCount(1), 3);
  EXPECT_EQ(wire->Polygons().GetSubCount(2), 2);
}

// A part per floor and kind; a later read that inserts a higher floor moves
// the parts made for the floors below with them.
TEST_F(ArchModellTest, PartsPerFloorAndKindFollowInsertedFloors) {
  const TProgramTextsOpen texts;  // the parts are named by floor and kind
  achfix::TWriter w = ArchTables139();
  w.Object(ArchWall(0));
  achfix::TObject slab = ArchWall(0);
  slab.Kind = akSlab;
  w.Object(slab);
  w.Object(ArchWall(3));
  ASSERT_TRUE(db.Arch().ReadAch(Write(w.Bytes())));
  TDBReszletObj& parts = db.Parts();
  ASSERT_EQ(parts.Count(), 3);
  const int64_t groundWalls = parts.FindAutoPart(2, akWall);
  ASSERT_GT(groundWalls, 0);
  EXPECT_GT(parts.FindAutoPart(2, akSlab), 0);
  EXPECT_GT(parts.FindAutoPart(1, akWall), 0);
  std::string floorName, kindName;
  db.Arch().GetFloorName(2, floorName);
  TArchModell::GetTypeName(akWall, kindName);
  EXPECT_EQ(floorName, "Ground floor");
  EXPECT_EQ(kindName, "Wall");
  EXPECT_EQ(parts.GetPartName(groundWalls), "Ground floor - Wall");
  // A slab's part is named a slab (its name once read "Beam").
  EXPECT_EQ(parts.GetPartName(parts.FindAutoPart(2, akSlab)), "Ground floor - Slab");
  const char* kinds[5] = {"Wall", "Slab", "Roof", "Column", "Beam"};
  for (int32_t kind = akWall; kind <= akBeam; ++kind) {
    TArchModell::GetTypeName(kind, kindName);
    EXPECT_EQ(kindName, kinds[kind - 1]) << kind;
  }

  achfix::TWriter higher = ArchTables139();
  higher.Object(ArchWall(6));
  ASSERT_TRUE(db.Arch().ReadAch(Write(higher.Bytes())));
  ASSERT_EQ(db.Arch().GetFloorLevel(1), 6);
  EXPECT_EQ(parts.Count(), 4);
  TPartRec r;
  parts.GetPart(groundWalls, r);
  EXPECT_EQ(db.Arch().GetFloorLevel(r.Storey), 0);
  EXPECT_EQ(+r.ObjectType, akWall);
}

// A section of the wanted name that is another shape is left alone; the new
// one takes the suffix "_1", and a second beam of the same size finds it
// among the numbered variants instead of making "_2".
TEST_F(ArchModellTest, ColumnAndBeamSectionsAreMadeOnceEach) {
  TDBSzelvenyObj& sections = db.Sections();
  sections.AddRectangle(0, true, 0.3, 0.3);
  TSzelvenyRec other;
  sections.GetSection(1, other);
  other.Name.Set("ACH_400x600");
  sections.PutSection(1, other);

  achfix::TWriter w = ArchTables139();
  achfix::TObject beam = ArchWall(0);
  beam.Kind = akBeam;
  beam.Rings = {achfix::Prism(achfix::Rectangle(0, 0, 0.4, 0.6), 0, 5)};
  w.Object(beam);
  w.Object(beam);
  achfix::TObject column = beam;
  column.Kind = akColumn;
  std::vector<TVector3> circle;
  for (int32_t k = 0; k < 25; ++k)
    circle.push_back({0.15 * std::cos(2 * M_PI * k / 24), 0.15 * std::sin(2 * M_PI * k / 24), 0});
  column.Rings = {achfix::Prism(circle, 0, 3)};
  w.Object(column);
  ASSERT_TRUE(db.Arch().ReadAch(Write(w.Bytes())));

  ASSERT_EQ(sections.Count(), 3);
  EXPECT_EQ(sections.GetName(1), "ACH_400x600");
  EXPECT_EQ(sections.GetName(2), "ACH_400x600_1");
  EXPECT_EQ(sections.GetName(3), "ACH_300");
  TSzelvenyRec r;
  sections.GetSection(2, r);
  EXPECT_NEAR(+r.A, 0.4 * 0.6, 1e-12);
  EXPECT_NEAR(+r.Width, 0.4, 1e-12);
  EXPECT_NEAR(+r.Height, 0.6, 1e-12);
  sections.GetSection(3, r);
  EXPECT_NEAR(+r.A, M_PI * 0.3 * 0.3 / 4, 1e-9);
  EXPECT_EQ(db.Arch().GetObjectSection(2), 2);
  EXPECT_EQ(db.Arch().GetObjectSection(3), 3);
  EXPECT_EQ(sections.Count(), 3);
}

// Runs that do not lie in object order (as another program may leave them in
// a model file) are compacted as well as those a read leaves back to back.
TEST_F(ArchModellTest, DeletingCompactsRunsInAnyOrder) {
  for (bool reversed : {false, true}) {
    db.Arch().Clear();
    achfix::TWriter w = ArchTables139();
    for (int16_t level : {0, 1, 2}) {
      achfix::TObject o = ArchWall(level);
      o.Rings.push_back(achfix::Prism(achfix::Rectangle(1, 0.1, 2, 0.2), 0, 3, 1));
      o.Stats.push_back({0, {{0, 0, 0}, {4, 0, double(level)}}});
      w.Object(o);
    }
    ASSERT_TRUE(db.Arch().ReadAch(Write(w.Bytes())));
    TArchModell& arch = db.Arch();
    if (reversed) std::reverse(arch.objects_.begin(), arch.objects_.end());
    const int32_t kept[2] = {1, 3};
    TVector3A before[2];
    for (int k = 0; k < 2; ++k) arch.GetPolygonWorldVertices(kept[k], 1, before[k]);
    arch.DeleteObjects(2);
    ASSERT_EQ(arch.GetObjectCount(), 2);
    for (int k = 0; k < 2; ++k) {
      TVector3A after;
      arch.GetPolygonWorldVertices(k + 1, 1, after);
      EXPECT_EQ(after, before[k]) << reversed << " " << k;
      TArchObjectRec r;
      arch.GetObject(k + 1, r);
      EXPECT_EQ(+r.FirstPolygon, k + 1);
      EXPECT_EQ(+arch.polygons_[size_t(k)].FirstVertex, 10 * k + 1);
      EXPECT_EQ(+arch.polygons_[size_t(k)].FirstOpening, k + 1);
      EXPECT_DOUBLE_EQ(+arch.statVertices_[size_t(2 * k + 1)].Z, reversed ? 2.0 - 2 * k : 2.0 * k);
    }
    EXPECT_EQ(arch.vertices_.size(), 20u);
    EXPECT_EQ(arch.openingVertices_.size(), 20u);
    EXPECT_EQ(arch.statVertices_.size(), 4u);
  }
}

// The import reads the file into a model of its own: a file that gives no
// object leaves the objects and links as they were; one that reads replaces
// the objects, and the links to the old ones are cleared.
TEST_F(ArchModellTest, ImportReplacesObjectsOnlyWhenTheFileReads) {
  fixture::BuildGrid(db, 2, 2);
  achfix::TWriter first = ArchTables139();
  first.Object(ArchWall(0));
  first.Object(ArchWall(3));
  ASSERT_TRUE(db.Arch().LoadArchModel(Write(first.Bytes())));
  ASSERT_EQ(db.Arch().GetObjectCount(), 2);
  db.Lines().ArchRefs().SetValue(1, 2);

  std::string damaged = first.Bytes();
  damaged[3] = 'X';  // the magic
  EXPECT_FALSE(db.Arch().LoadArchModel(Write(damaged)));
  EXPECT_FALSE(db.Arch().LoadArchModel(Write(first.Bytes().substr(0, 600))));
  EXPECT_EQ(db.Arch().GetObjectCount(), 2);
  EXPECT_EQ(db.Lines().ArchRefs().GetValue(1), 2);

  achfix::TWriter second = ArchTables139();
  second.Object(ArchWall(-3));
  ASSERT_TRUE(db.Arch().LoadArchModel(Write(second.Bytes())));
  ASSERT_EQ(db.Arch().GetObjectCount(), 1);
  EXPECT_EQ(db.Arch().GetFloorLevel(db.Arch().GetObjectFloor(1)), -3);
  EXPECT_EQ(db.Arch().GetFloorCount(), 3);  // the floors stay
  EXPECT_EQ(db.Lines().ArchRefs().GetValue(1), 0);
  EXPECT_EQ(db.Arch().vertices_.size(), 10u);
}

TEST_F(ArchModellTest, SelectionCountsAndFloorTexts) {
  const TProgramTextsOpen texts;
  achfix::TWriter w = ArchTables139();
  w.Object(ArchWall(0));
  achfix::TObject column = ArchWall(-2, 1, 10);
  column.Kind = akColumn;
  w.Object(column);
  w.Object(ArchWall(3, 1, 10));
  ASSERT_TRUE(db.Arch().ReadAch(Write(w.Bytes())));
  TArchModell& arch = db.Arch();
  arch.SetFlagState(2, kArchSelected, true);
  arch.SetFlagState(3, kArchSelected, true);
  EXPECT_EQ(arch.SelectedCount(), 2);
  EXPECT_EQ(arch.CountSelectedByType(), (std::array<int32_t, 6>{1, 0, 0, 1, 0, 0}));
  arch.SaveSelection();
  arch.SelectAll(false);
  EXPECT_EQ(arch.SelectedCount(), 0);
  arch.RestoreSelection();
  EXPECT_TRUE(arch.HasFlag(2, kArchSelected));
  EXPECT_FALSE(arch.HasFlag(1, kArchSelected));
  EXPECT_FALSE(arch.HasFlag(4, kArchSelected));

  std::string text;
  arch.GetFloorLevelText(3, text);
  EXPECT_EQ(text, "-2");
  arch.GetFloorLevelText(4, text);
  EXPECT_EQ(text, "");
  arch.GetFloorName(1, text);
  EXPECT_EQ(text, "Floor +3");
  arch.GetFloorName(3, text);
  EXPECT_EQ(text, "Floor -2");
  arch.GetFloorName(9, text);  // -100: below ground
  EXPECT_EQ(text, "Floor -100");
  // A simple fill without a thickness gives the object's own: the distance
  // of its two rings along the local z axis, 3 here.
  TArchRetegV layers;
  arch.GetObjectLayers(3, layers);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0].Name.Get(), "Concrete");
  EXPECT_FLOAT_EQ(+layers[0].Thickness, 3.0f);
  EXPECT_DOUBLE_EQ(arch.GetThickestLayer(3), double(3.0f));
  // A column's thickness range is its section, smaller side first.
  EXPECT_DOUBLE_EQ(arch.GetObjectMinThickness(2), 0.3);
  EXPECT_DOUBLE_EQ(arch.GetObjectMaxThickness(2), 4.0);
}

namespace {

template <class T>
void ArchPutBlock(TPackedFile& file, uint16_t id, const std::vector<T>& records) {
  file.WriteBlock(id, records.data(), int64_t(records.size() * sizeof(T)));
}

}  // namespace

// Blocks another program wrote: a valid object whose reserved bytes are set,
// a saved selection, vertices no run names and empty blocks. Opened with the
// check and saved again, every byte of every block stays.
TEST_F(ArchModellTest, ForeignBlocksOpenAndSaveUnchanged) {
  TPackedFile file;
  file.Create();
  db.WriteSections(file, nullptr, kWholeModelMask, false);
  TArchObjectRec o{};
  o.FirstPolygon = 1;
  o.PolygonCount = 1;
  o.Kind = akSlab;
  o.Zero[0] = 7;
  o.Floor = 1;
  o.Layer = 1;
  o.Fill = 0;
  o.Color = 0x123456;
  TArchPolygonRec p{};
  p.FirstVertex = 1;
  p.VertexCount = 4;
  p.Matrix[0] = p.Matrix[4] = p.Matrix[8] = 1;
  std::vector<TArchVertexRec> vertices = {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 1}, {1, 0, 1, 1}, {9, 9, 9, 1}};
  TLayerRec layer{};
  layer.Name.Set("A");
  layer.Flags = 1;
  ArchPutBlock(file, 463, std::vector<TArchObjectRec>{o});
  ArchPutBlock(file, 396, std::vector<TArchPolygonRec>{p});
  ArchPutBlock(file, 398, vertices);
  ArchPutBlock(file, 397, std::vector<TArchOpeningRec>{});
  ArchPutBlock(file, 464, std::vector<TLayerRec>{layer});
  ArchPutBlock(file, 402, std::vector<uint16_t>{uint16_t(kArchSavedSelection | 1)});
  ArchPutBlock(file, 436, std::vector<int32_t>{5});

  TKorvDataBase b;
  b.Create();
  bool fixed = true;
  b.ReadSections(file, nullptr, kWholeModelMask, fixed, true);
  EXPECT_FALSE(fixed);
  EXPECT_EQ(b.Errors().Count(), 0);
  ASSERT_EQ(b.Arch().GetObjectCount(), 1);
  TPackedFile again;
  again.Create();
  b.WriteSections(again, nullptr, kWholeModelMask, false);
  for (uint16_t id : TArchModell::BlockIds()) {
    EXPECT_EQ(ArchBlockBytes(again, id), ArchBlockBytes(file, id)) << id;
    int64_t length = 0;
    EXPECT_EQ(again.FindBlock(id, length) > 0, file.FindBlock(id, length) > 0) << id;
  }
}

// The size of each kind: wall height, slab thickness, column length, beam
// depth; a roof has none.
TEST_F(ArchModellTest, ObjectSizeByKind) {
  achfix::TWriter w = ArchTables139();
  achfix::TObject wall = ArchWall(0);
  wall.Stats.push_back({0, {{0, 0.15, 0}, {4, 0.15, 0}, {4, 0.15, 2.8}, {0, 0.15, 2.8}, {0, 0.15, 0}}});
  achfix::TObject slab = ArchWall(0);
  slab.Kind = akSlab;
  slab.Rings = {achfix::Prism(achfix::Rectangle(0, 0, 5, 5), 0, 0.25)};
  achfix::TObject column = ArchWall(0);
  column.Kind = akColumn;
  column.Rings = {achfix::Prism(achfix::Rectangle(0, 0, 0.3, 0.3), 0, 3)};
  column.Stats.push_back({0, {{0.15, 0.15, 0}, {0.15, 0.15, 3.2}}});
  achfix::TObject beam = column;
  beam.Kind = akBeam;
  beam.Rings = {achfix::Prism(achfix::Rectangle(0, 0, 0.3, 0.6), 0, 6)};
  achfix::TObject roof = slab;
  roof.Kind = akRoof;
  for (const achfix::TObject& o : {wall, slab, column, beam, roof}) w.Object(o);
  ASSERT_TRUE(db.Arch().ReadAch(Write(w.Bytes())));
  const double sizes[5] = {2.8, 0.25, 3.2, 0.6, 0};
  for (int32_t i = 1; i <= 5; ++i) EXPECT_NEAR(db.Arch().GetObjectSize(i), sizes[i - 1], 1e-12) << i;
  EXPECT_DOUBLE_EQ(db.Arch().GetObjectSize(6), 0);
  double m[9];
  db.Arch().GetPolygonMatrix(1, 1, m);
  EXPECT_EQ(m[4], 1.0);
}

// Floors in rising, falling and mixed order, read into a model that already
// has floors -1 and 4 with their parts: the floors, every object's floor,
// the floor-inserted notices and the parts are those of inserting one floor
// at a time, and the blocks equal those of merging the objects one by one.
TEST_F(ArchModellTest, FloorsOfAReadAreNumberedAsInsertedOneByOne) {
  struct TCase {
    const char* name;
    std::vector<int16_t> levels;
    std::vector<int32_t> floors;
    std::vector<int32_t> notices;
  };
  const TCase cases[] = {
      {"rising", {0, 3, 6, 9}, {9, 6, 4, 3, 0, -1}, {2, 2, 1, 1}},
      {"falling", {9, 6, 3, 0}, {9, 6, 4, 3, 0, -1}, {1, 2, 4, 5}},
      {"mixed", {3, -3, 9, 3, 0, 6}, {9, 6, 4, 3, 0, -1, -3}, {2, 4, 1, 4, 2}},
  };
  const TProgramTextsOpen texts;
  achfix::TWriter base = ArchTables139();
  base.Object(ArchWall(4));
  base.Object(ArchWall(-1));
  const std::string baseBytes = base.Bytes();
  for (const TCase& c : cases) {
    achfix::TWriter w = ArchTables139();
    for (int16_t level : c.levels) {
      achfix::TObject slab = ArchWall(level);
      slab.Kind = akSlab;
      w.Object(slab);
    }
    const std::string bytes = w.Bytes();
    // One model reads the file; the other merges the objects of the same
    // read one by one.
    TKorvDataBase byRead, byObject;
    TKorvDataBase* models[2] = {&byRead, &byObject};
    std::vector<int32_t> notices[2];
    for (int m = 0; m < 2; ++m) {
      TKorvDataBase& d = *models[m];
      d.Create();
      ASSERT_TRUE(d.Arch().ReadAch(Write(baseBytes)));
      ASSERT_EQ(d.Parts().Count(), 2);
      d.Arch().OnFloorInserted = [&notices, m](int32_t floor, bool) { notices[m].push_back(floor); };
    }
    ASSERT_TRUE(byRead.Arch().ReadAch(Write(bytes))) << c.name;
    TArchModell single(nullptr);
    ASSERT_TRUE(single.ReadAch(Write(bytes)));
    for (int32_t i = 1; i <= single.GetObjectCount(); ++i) ASSERT_TRUE(byObject.Arch().MergeObject(single, i));
    byObject.Arch().CreateFloorTypeParts();

    for (int m = 0; m < 2; ++m) {
      TArchModell& arch = models[m]->Arch();
      EXPECT_EQ(notices[m], c.notices) << c.name << " " << m;
      EXPECT_EQ(arch.floors_, c.floors) << c.name << " " << m;
      ASSERT_EQ(arch.GetObjectCount(), int32_t(2 + c.levels.size()));
      EXPECT_EQ(arch.GetFloorLevel(arch.GetObjectFloor(1)), 4) << c.name;
      EXPECT_EQ(arch.GetFloorLevel(arch.GetObjectFloor(2)), -1) << c.name;
      for (size_t k = 0; k < c.levels.size(); ++k)
        EXPECT_EQ(arch.GetFloorLevel(arch.GetObjectFloor(int32_t(3 + k))), c.levels[k]) << c.name << " " << k;
      // The walls' parts (the first two) stay themselves on their floors; a
      // slab part for every floor with slabs, named after that floor.
      TDBReszletObj& parts = models[m]->Parts();
      for (int32_t p : {1, 2}) {
        TPartRec r;
        parts.GetPart(p, r);
        EXPECT_EQ(arch.GetFloorLevel(r.Storey), p == 1 ? 4 : -1) << c.name << " " << m;
        EXPECT_EQ(+r.ObjectType, akWall) << c.name << " " << m;
      }
      EXPECT_EQ(parts.Count(), int64_t(2 + c.floors.size() - 2)) << c.name;
      for (int32_t floor = 1; floor <= arch.GetFloorCount(); ++floor) {
        const int32_t level = arch.GetFloorLevel(floor);
        if (level == 4 || level == -1) continue;
        const int64_t part = parts.FindAutoPart(floor, akSlab);
        ASSERT_GT(part, 0) << c.name << " " << floor;
        std::string name;
        arch.GetFloorName(floor, name);
        EXPECT_EQ(parts.GetPartName(part), name + " - Slab");
      }
    }
    TPackedFile saved[2];
    for (int m = 0; m < 2; ++m) {
      saved[m].Create();
      models[m]->WriteSections(saved[m], nullptr, kWholeModelMask, false);
    }
    for (uint16_t id : TArchModell::BlockIds())
      EXPECT_EQ(ArchBlockBytes(saved[0], id), ArchBlockBytes(saved[1], id)) << c.name << " " << id;
  }
}
