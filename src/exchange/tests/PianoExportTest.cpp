// The beam-model file (".pia"): a small analysed frame of a rib, two beams
// and a truss with loads of two cases and a combination leaves as a file
// that reads back block by block and dumps as the golden text; every number
// a beam record names resolves in the file, also a truss's; block pages are
// estimates, never limits; and a damaged file is refused with its fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "exchange/export/PianoStream.h"
#include "exchange/export/SCDExport.h"
#include "exchange/tests/WrittenFileBytes.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"

namespace {

// The rib model (rib 1-2 on a supported plate edge, lines 1-4), then beams
// 2-5 and 5-6 in line along x in steel and a truss 5-7 down to a support;
// nodes 6 and 7 held.
void BuildPianoFrame(TKorvDataBase& db) {
  analysed::BuildRibOnSupportedEdge(db);
  for (const TVector3& p : {TVector3{8, 0, 0}, TVector3{12, 0, 0}, TVector3{8, 0, -3}})
    db.Nodes().AddNode(p, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("S 235 steel grade");
  m.Ex = 2.1e8;
  m.Poisson = 0.3;
  m.Density = 7850;
  m.AlphaT = 1.2e-5;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("IPE 300");
  s.Family = 100;
  s.A = 5.38e-3, s.It = 2.01e-7, s.Iy = 8.36e-5, s.Iz = 6.04e-6;
  s.Width = 0.15, s.Height = 0.3, s.WebThickness = 0.0071, s.FlangeThickness = 0.0107;
  s.CentroidLeft = 0.075, s.CentroidBottom = 0.15;
  db.Sections().AddSection(s);
  for (const auto& [a, b, kind] : {std::tuple{2, 5, lkBeam}, std::tuple{5, 6, lkBeam}, std::tuple{5, 7, lkTruss}}) {
    const int64_t l = fixture::AddLine(db, a, b, kind, 2);
    TLineAttrRec attr = db.Lines().Attr(l);
    attr.Section = 2;
    db.Lines().PutAttr(l, attr);
  }
  for (const int32_t n : {6, 7}) analysed::AddNodalSupport(db, n);
  fixture::AddLoadCases(db, 2);
  // Case 1: 10 kN down at node 5; 5 kN/m down on beam 6 from a quarter of
  // its length to its end.
  analysed::AddNodalForce(db, 1, 5, 0, -10);
  TTeherRec q = fixture::MakeLoad(1, 6, 4);
  SetLoadSingle(q, 17, -5);
  SetLoadSingle(q, 41, -5);
  SetLoadByte(q, 57, 'G');
  SetLoadSingle(q, 58, -0.25f);
  SetLoadSingle(q, 62, -1);
  db.Loads().Append(&q);
  // Case 2: beam 5's own weight, a temperature gradient across it and a
  // warmed truss.
  TTeherRec w = fixture::MakeLoad(2, 5, 9);
  SetLoadSingle(w, 9, 1);
  db.Loads().Append(&w);
  TTeherRec g = fixture::MakeLoad(2, 5, 5);
  SetLoadSingle(g, 9, 10);
  SetLoadSingle(g, 13, 40);
  SetLoadSingle(g, 17, 0);
  SetLoadByte(g, 21, 'Z');
  db.Loads().Append(&g);
  TTeherRec t = fixture::MakeLoad(2, 7, 10);
  SetLoadSingle(t, 9, 20);
  SetLoadSingle(t, 13, 50);
  db.Loads().Append(&t);
  TTeherKombRec c{};
  c.Factors[0] = 1.35;
  c.Factors[1] = 1.5;
  db.Combinations().AddCombination(c, ctUser);
}

// Every bar of kinds 0 to 2 of the whole model, as the export task asks.
bool ExportPiano(TKorvDataBase& db, const std::string& path, bool selectedOnly = false) {
  TSCDExporter e(db, path);
  e.SelectedOnly = selectedOnly;
  e.LineKinds = e.NodeLineKinds = KindSet16({0, 1, 2});
  e.LoadKinds = kSCDLoadKinds;
  e.Run();
  return e.Written();
}

std::vector<std::string> PianoGoldenLines(const std::string& name) {
  std::ifstream f(std::string(KORVAN_TEST_DATA) + "/pia/" + name);
  std::vector<std::string> lines;
  for (std::string l; std::getline(f, l);) lines.push_back(l);
  return lines;
}

template <class Block>
const Block& PianoBlockOf(const TPianoFile& f, int32_t type) {
  return static_cast<const Block&>(*f.Blocks[type - 1]);
}

class PianoExportTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = sys::CreatePrivateTempFolder("pia"); }
  void TearDown() override { sys::RemoveFolderTree(folder_); }
  std::string File(const std::string& name) const { return folder_ + "/" + name; }
  std::string folder_;
};

}  // namespace

TEST_F(PianoExportTest, AnalysedFrameReadsBackAsTheGoldenDumpAndEveryNumberResolves) {
  analysed::TAnalysedModel model;
  TKorvDataBase& db = model.db;
  BuildPianoFrame(db);
  ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  const std::string path = File("frame.pia");
  ASSERT_TRUE(ExportPiano(db, path));
  const std::string bytes = WrittenFileBytes(path);
  TPianoFile file;
  ASSERT_EQ(ReadPianoFile(bytes.data(), int64_t(bytes.size()), file), plOk);
  const std::vector<std::string> dump = file.Dump();
  const std::vector<std::string> golden = PianoGoldenLines("frame.txt");
  EXPECT_EQ(dump, golden) << [&] {
    std::string s;
    for (const std::string& l : dump) s += l + "\n";
    return s;
  }();

  // The header: seven block kinds, version "2b".
  int32_t head[5];
  std::memcpy(head, bytes.data(), sizeof head);
  EXPECT_EQ(head[0], 7);
  EXPECT_EQ(head[2], 2098);

  // Hand values: the steel in daN/cm² and daN/m³ (7850 kg/m³ x 9.81 / 10).
  const auto& materials = PianoBlockOf<TSCDAnyag>(file, 1);
  ASSERT_EQ(materials.Count(), 2);
  const TSCDAnyagRec steel = materials.Record(2);
  EXPECT_DOUBLE_EQ(+steel.E, 2.1e6);
  EXPECT_DOUBLE_EQ(+steel.Rho, 7700.85);
  EXPECT_EQ(steel.Name.Get(), "S 235 steel gra");
  // Node 6 held by springs in its three directions.
  const auto& nodes = PianoBlockOf<TSCDCsp>(file, 3);
  std::set<int32_t> nodeNumbers;
  for (int64_t i = 1; i <= nodes.Count(); ++i) nodeNumbers.insert(+nodes.Record(i).Number);
  const TSCDCspRec n6 = nodes.Record(nodes.Count() - 1);
  EXPECT_DOUBLE_EQ(+n6.X, 12);
  EXPECT_EQ(n6.Lock.Get().substr(0, 3), "333");

  // Every node, material and section a beam record names is in the file,
  // the truss's too.
  const auto& beams = PianoBlockOf<TSCDRud>(file, 4);
  ASSERT_EQ(beams.Count(), 4) << "the rib, two beams and the truss";
  for (int64_t i = 1; i <= beams.Count(); ++i) {
    const TSCDRudRec b = beams.Record(i);
    EXPECT_TRUE(nodeNumbers.count(+b.StartNode) && nodeNumbers.count(+b.EndNode)) << "beam " << i;
    EXPECT_GE(+b.Material, 1);
    EXPECT_LE(+b.Material, 2);
    EXPECT_GE(+b.Section, 1);
    EXPECT_LE(+b.Section, 2);
  }

  // Loads of the cases and, scaled, of the combination (case 3).
  const auto& loads = PianoBlockOf<TSCDTeher>(file, 6);
  ASSERT_EQ(loads.Count(), 2 * 5);
  const TSCDTeherRec nodal = loads.Record(1), part = loads.Record(2), weight = loads.Record(3);
  EXPECT_EQ(+nodal.Type, 'N');
  EXPECT_DOUBLE_EQ(+nodal.Value[0], -1000);
  EXPECT_EQ(+part.Type, 'P');
  EXPECT_DOUBLE_EQ(+part.Value[2], 100) << "a quarter of 4 m";
  EXPECT_DOUBLE_EQ(+part.Value[3], 400);
  EXPECT_NEAR(std::fabs(part.Value[0]), 500, 1e-3);
  EXPECT_EQ(+weight.Type, 'S');
  EXPECT_NEAR(+weight.Value[0], 7850 * 5.38e-3 * 9.81 / 10, 1e-3);
  // The gradient: 0 + (40 - 0) x 0.15 / 0.3 at the centroid, less 10.
  EXPECT_NEAR(+loads.Record(4).Value[0], 10, 1e-9);
  EXPECT_NEAR(+loads.Record(5).Value[0], 30, 1e-9);
  EXPECT_EQ(+loads.Record(6).Case, 3);
  EXPECT_NEAR(+loads.Record(6).Value[0], -1350, 1e-3);

  // Internal forces: the rib at 0, 2 and 4 m of every case and the
  // combination; the beams at their result sections in the result store's
  // values, converted.
  const auto& forces = PianoBlockOf<TSCDIge>(file, 7);
  int ribRecords = 0;
  for (int64_t i = 1; i <= forces.Count(); ++i) {
    const TSCDIgeRec r = forces.Record(i);
    if (r.Beam != 1) continue;
    EXPECT_DOUBLE_EQ(+r.Position, 200.0 * (ribRecords % 3)) << i;
    ++ribRecords;
  }
  EXPECT_EQ(ribRecords, 3 * 3);
  // The combination's forces are those of its cases, superposed.
  for (int64_t i = 1; i <= forces.Count(); ++i) {
    const TSCDIgeRec c = forces.Record(i);
    if (c.Case != 3) continue;
    double one = 0, two = 0;
    int found = 0;
    for (int64_t j = 1; j <= forces.Count(); ++j) {
      const TSCDIgeRec r = forces.Record(j);
      if (r.Beam != c.Beam || r.Position != c.Position) continue;
      if (r.Case == 1) one = r.Moment[1], ++found;
      if (r.Case == 2) two = r.Moment[1], ++found;
    }
    ASSERT_EQ(found, 2) << "beam " << c.Beam << " at " << c.Position;
    EXPECT_NEAR(+c.Moment[1], 1.35 * one + 1.5 * two, 1e-3 * (std::fabs(one) + std::fabs(two)) + 1e-2);
  }

  // Exporting changed nothing of the model's selection.
  EXPECT_EQ(db.Lines().SelectedCount(), 0);
  EXPECT_EQ(db.Nodes().SelectedCount(), 0);
}

// Trusses only: the materials and nodes they name go with them; a load on
// a node that no bar ends in stays out with its node.
TEST_F(PianoExportTest, TrussesTakeTheirMaterialAndNodesAlong) {
  TKorvDataBase db;
  db.Create();
  analysed::AddSteel(db);
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{3e-11, 0, 3}, TVector3{4, 0, 0}, TVector3{9, 9, 9}})
    db.Nodes().AddNode(p, 0, false, 0);
  analysed::AddBar(db, 1, 2, lkTruss);
  analysed::AddBar(db, 2, 3, lkTruss);
  fixture::AddLoadCases(db, 1);
  analysed::AddNodalForce(db, 1, 4, 0, -1);
  analysed::AddNodalForce(db, 1, 2, 0, -3);
  const std::string path = File("truss.pia");
  ASSERT_TRUE(ExportPiano(db, path));
  const std::string bytes = WrittenFileBytes(path);
  TPianoFile file;
  ASSERT_EQ(ReadPianoFile(bytes.data(), int64_t(bytes.size()), file), plOk);
  ASSERT_TRUE(file.Blocks[0] && file.Blocks[2] && file.Blocks[3]);
  EXPECT_EQ(file.Blocks[0]->Count(), 1);
  EXPECT_EQ(file.Blocks[2]->Count(), 3);
  EXPECT_EQ(+PianoBlockOf<TSCDCsp>(file, 3).Record(2).X, 0.0) << "3e-11 m is written as 0";
  const TSCDRudRec second = PianoBlockOf<TSCDRud>(file, 4).Record(2);
  EXPECT_EQ(+second.StartNode, 2);
  EXPECT_EQ(+second.EndNode, 3);
  EXPECT_EQ(+second.Material, 1);
  ASSERT_TRUE(file.Blocks[5]);
  ASSERT_EQ(file.Blocks[5]->Count(), 1);
  EXPECT_EQ(+PianoBlockOf<TSCDTeher>(file, 6).Record(1).Element, 2);
  EXPECT_DOUBLE_EQ(+PianoBlockOf<TSCDTeher>(file, 6).Record(1).Value[0], -300);
  // A block without records is left out: no internal forces of trusses.
  EXPECT_FALSE(file.Blocks[6]);
}

// A ramped distributed load gives its two tapered ends as records of their
// own; a nodal load along a reference has no type letter and no values;
// only the selected bars go with "selected only".
TEST_F(PianoExportTest, RampedLoadsSplitReferencedNodalLoadsStayEmptyAndSelectionLimits) {
  TKorvDataBase db;
  db.Create();
  analysed::AddSteel(db);
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 0}, TVector3{8, 0, 0}})
    db.Nodes().AddNode(p, 0, false, 0);
  analysed::AddBar(db, 1, 2, lkBeam);
  analysed::AddBar(db, 2, 3, lkBeam);
  fixture::AddLoadCases(db, 1);
  TTeherRec q = fixture::MakeLoad(1, 2, 4);
  SetLoadSingle(q, 17, -2);
  SetLoadSingle(q, 41, -4);
  SetLoadSingle(q, 58, 1);
  SetLoadSingle(q, 62, 3);
  SetLoadByte(q, 67, 1);
  db.Loads().Append(&q);
  TTeherRec n = fixture::MakeLoad(1, 3, 1);
  SetLoadSingle(n, 9, 5);
  SetLoadInt(n, 33, 1);
  db.Loads().Append(&n);
  db.Lines().SetFlag(2, kFlagsSelected, true);
  db.Nodes().SetFlag(3, kFlagsSelected, true);
  const std::string path = File("ramp.pia");
  ASSERT_TRUE(ExportPiano(db, path, true));
  const std::string bytes = WrittenFileBytes(path);
  TPianoFile file;
  ASSERT_EQ(ReadPianoFile(bytes.data(), int64_t(bytes.size()), file), plOk);
  ASSERT_EQ(file.Blocks[3]->Count(), 1) << "the selected beam only";
  const auto& loads = PianoBlockOf<TSCDTeher>(file, 6);
  ASSERT_EQ(loads.Count(), 4);
  struct TExpectedLoad {
    uint8_t type;
    double v[4];
  };
  const TExpectedLoad expected[] = {
      {'P', {-200, -400, 100, 300}}, {'P', {0, -200, 0, 100}}, {'P', {-400, 0, 300, 400}}, {0, {0, 0, 0, 0}}};
  for (int i = 0; i < 4; ++i) {
    const TSCDTeherRec r = loads.Record(i + 1);
    EXPECT_EQ(+r.Number, i + 1);
    EXPECT_EQ(+r.Type, expected[i].type) << i;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(+r.Value[k], expected[i].v[k], 1e-4) << i << " " << k;
  }
  EXPECT_EQ(+loads.Record(1).Element, 1) << "the beam's new number";
  EXPECT_EQ(db.Lines().SelectedCount(), 1) << "the selection stays";
}

// A block holds whatever it is given, far past its first page.
TEST_F(PianoExportTest, PageSizesAreEstimatesNotLimits) {
  TSCDIge block;
  block.CreateBlock(1);
  for (int32_t i = 1; i <= 5000; ++i) {
    TSCDIgeRec r{};
    r.Beam = i;
    r.Position = i * 0.5;
    block.Add(r);
  }
  TPianoStringStream out;
  ASSERT_TRUE(block.SaveToStream(out));
  ASSERT_EQ(out.Bytes.size(), 8u + 5000u * 64u);
  TSCDIge back;
  back.CreateBlock(1);
  TPianoReadStream in(out.Bytes.data(), int64_t(out.Bytes.size()));
  ASSERT_EQ(back.LoadFromStream(in), plOk);
  ASSERT_EQ(back.Count(), 5000);
  EXPECT_EQ(+back.Record(4321).Beam, 4321);
  EXPECT_EQ(+back.Record(4321).Position, 4321 * 0.5);
}

// Damaged files give their fault and no block, whatever their counts claim.
TEST_F(PianoExportTest, DamagedFilesAreRefused) {
  TKorvDataBase db;
  db.Create();
  analysed::AddSteel(db);
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 0}}) db.Nodes().AddNode(p, 0, false, 0);
  analysed::AddBar(db, 1, 2, lkBeam);
  const std::string path = File("one.pia");
  ASSERT_TRUE(ExportPiano(db, path));
  const std::string good = WrittenFileBytes(path);
  // 256 + materials (8 + 52) + sections (8 + 20) + nodes (8 + 2 x 36) +
  // beams (8 + 28) + the beam's chain (8 + 8).
  ASSERT_EQ(good.size(), 256u + 60u + 28u + 80u + 36u + 16u);
  const auto put = [](std::string s, size_t at, int32_t v) {
    std::memcpy(s.data() + at, &v, 4);
    return s;
  };
  struct TDamage {
    const char* what;
    std::string bytes;
    TPianoLoadResult fault;
  };
  const size_t nodesAt = 256 + 60 + 28;
  const TDamage cases[] = {
      {"header cut", good.substr(0, 100), plTruncated},
      {"cut inside a block head", good.substr(0, 256 + 6), plTruncated},
      {"cut inside a record", good.substr(0, good.size() - 1), plTruncated},
      {"another version", put(good, 8, 2097), plBadHeader},
      {"a huge count", put(good, nodesAt + 4, INT32_MAX), plTruncated},
      {"a count one past the end", put(good, nodesAt + 4, int32_t((good.size() - nodesAt - 8) / 36 + 1)), plTruncated},
      {"a negative count", put(good, nodesAt + 4, -1), plBadCount},
      {"an unknown block type", put(good, nodesAt, 8), plWrongType},
      {"a block twice", put(good, nodesAt, 2), plDuplicateBlock},
  };
  for (const TDamage& d : cases) {
    TPianoFile file;
    EXPECT_EQ(ReadPianoFile(d.bytes.data(), int64_t(d.bytes.size()), file), d.fault) << d.what;
    for (const auto& b : file.Blocks) EXPECT_FALSE(b) << d.what;
  }
  // A block asked to read another type's block leaves the stream where it was.
  TSCDAnyag materials;
  materials.CreateBlock(1);
  TPianoReadStream in(good.data() + nodesAt, int64_t(good.size() - nodesAt));
  EXPECT_EQ(materials.LoadFromStream(in), plWrongType);
  EXPECT_EQ(in.Position(), 0);
  EXPECT_EQ(materials.Count(), 0);
}

// The file replaces an old one whole; a folder that cannot be written
// leaves no file and says so.
TEST_F(PianoExportTest, AFileThatCannotBeWrittenLeavesNothing) {
  TKorvDataBase db;
  db.Create();
  analysed::AddSteel(db);
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 0}}) db.Nodes().AddNode(p, 0, false, 0);
  analysed::AddBar(db, 1, 2, lkBeam);
  TSCDExporter e(db, File("missing/one.pia"));
  e.SelectedOnly = false;
  e.Run();
  EXPECT_FALSE(e.Written());
  EXPECT_FALSE(e.Writer.ErrorText().empty());
  EXPECT_FALSE(sys::FileExists(File("missing/one.pia")));
}
