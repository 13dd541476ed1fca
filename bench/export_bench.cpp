// Space frames of side^3 nodes 1 m apart (side 7, 15, 32: about 10^3, 10^4
// and 10^5 bars), every row of bars along x, along y and up one collinear
// run of equal beams, so that joining makes one member of each row:
//   BM_ExportMemberList    the member list of every bar, joined
//   BM_ExportBoCAD, BM_ExportXSteelASCII, BM_ExportAOF
//                          the three member files, each committed whole
//                          beside its target (flushed to the disk); the
//                          second argument 1 joins (a few thousand members),
//                          0 writes one member per bar
//   BM_ExportPlainWrite    the anchor: the bytes of the AOF file of the same
//                          arguments written with one buffered fwrite, not
//                          flushed to the disk
//   BM_ExportSTEP          the STEP file of the same frames with every
//                          vertical bar hinged at its top, committed whole
//   BM_ExportSTEPPlainWrite its anchor, as above
//   BM_ExportBeamModel     the beam-model file (".pia") of the same frames
//                          with 5 load cases (a distributed load on every
//                          bar, the own weight of every 50th) and 2
//                          combinations of all five, and the internal
//                          forces of every bar at 3 sections for the 7
//                          results; committed whole
//   BM_ExportBeamModelPlainWrite its anchor, as above
// Counters: bars, members or entities, the file's bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "exchange/export/MemberExport.h"
#include "exchange/export/SCDExport.h"
#include "exchange/export/StepWriter.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "results/store/ResultSets.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

struct TExportBenchFrame {
  TKorvDataBase db;
  TSwapLong lines;
};

// With hingedVerticals every vertical bar is released for moments at its top.
TExportBenchFrame& ExportBenchFrame(int32_t side, bool hingedVerticals = false) {
  static std::map<std::pair<int32_t, bool>, std::unique_ptr<TExportBenchFrame>> frames;
  std::unique_ptr<TExportBenchFrame>& f = frames[{side, hingedVerticals}];
  if (f) return *f;
  f = std::make_unique<TExportBenchFrame>();
  TKorvDataBase& db = f->db;
  db.Create();
  db.ProjectData.First.Set("Space frame");
  db.ProjectData.Second.Set("Bench");
  TMaterialRec m{};
  m.Kind = mkSteel;
  m.Name.Set("S 235");
  m.Ex = 2.1e8;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("HE 200 A");
  s.Family = 100;
  s.A = 5.38e-3, s.Iy = 3.692e-5, s.Iz = 1.336e-5;
  s.Width = 0.2, s.Height = 0.19, s.WebThickness = 0.0065, s.FlangeThickness = 0.01;
  s.CentroidLeft = 0.1, s.CentroidBottom = 0.095;
  db.Sections().AddSection(s);
  const auto node = [side](int32_t i, int32_t j, int32_t k) { return (k * side + j) * side + i + 1; };
  for (int32_t k = 0; k < side; ++k)
    for (int32_t j = 0; j < side; ++j)
      for (int32_t i = 0; i < side; ++i) db.Nodes().AddNode({double(i), double(j), double(k)}, 0, false, 0);
  const auto bar = [&db](int32_t a, int32_t b, bool hinged = false) {
    const int64_t l = fixture::AddLine(db, a, b, lkBeam, 1);
    TLineAttrRec r = db.Lines().Attr(l);
    r.Section = 1;
    if (hinged)
      for (int d = 3; d < 6; ++d) r.Beam.Ends[1][d].Connection = 1;
    db.Lines().PutAttr(l, r);
  };
  for (int32_t k = 0; k < side; ++k)
    for (int32_t j = 0; j < side; ++j)
      for (int32_t i = 0; i < side; ++i) {
        if (i + 1 < side) bar(node(i, j, k), node(i + 1, j, k));
        if (j + 1 < side) bar(node(i, j, k), node(i, j + 1, k));
        if (k + 1 < side) bar(node(i, j, k), node(i, j, k + 1), hingedVerticals);
      }
  f->lines.Create();
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) f->lines.Add(int32_t(l));
  db.Nodes().GetLineChain();
  return *f;
}

// The written files run to hundreds of megabytes: the folder goes when the
// bench program ends, so repeated runs do not fill the temporary disk.
struct TExportBenchFolder {
  std::string path = sys::CreatePrivateTempFolder("exportbench");
  ~TExportBenchFolder() { sys::RemoveFolderTree(path); }
};

const std::string& ExportBenchFolder() {
  static const TExportBenchFolder folder;
  return folder.path;
}

std::string ExportBenchBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_ExportMemberList(benchmark::State& state) {
  TExportBenchFrame& f = ExportBenchFrame(int32_t(state.range(0)));
  size_t members = 0;
  for (auto _ : state) {
    const std::vector<TMemberRec> list = BuildMemberList(f.db, true, f.lines);
    members = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["bars"] = double(f.lines.Count());
  state.counters["members"] = double(members);
}

template <bool (*Writer)(TKorvDataBase&, const std::string&, bool, const TSwapLong&)>
void BM_ExportMemberFile(benchmark::State& state, const char* extension) {
  TExportBenchFrame& f = ExportBenchFrame(int32_t(state.range(0)));
  const std::string path = ExportBenchFolder() + "frame." + extension;
  for (auto _ : state) {
    f.db.Errors().Clear();
    if (!Writer(f.db, path, state.range(1) != 0, f.lines)) state.SkipWithError("the file was not written");
  }
  state.counters["bars"] = double(f.lines.Count());
  state.counters["bytes"] = double(ExportBenchBytes(path).size());
}

void BM_ExportBoCAD(benchmark::State& state) { BM_ExportMemberFile<ExportBoCAD>(state, "sc1"); }
void BM_ExportXSteelASCII(benchmark::State& state) { BM_ExportMemberFile<ExportXSteelASCII>(state, "asc"); }
void BM_ExportAOF(benchmark::State& state) { BM_ExportMemberFile<ExportAOF>(state, "aof"); }

// One buffered write of the given bytes, not flushed to the disk.
void ExportBenchPlainWrite(benchmark::State& state, const std::string& bytes, const std::string& path) {
  for (auto _ : state) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
      state.SkipWithError("no file");
      break;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  state.counters["bytes"] = double(bytes.size());
}

void BM_ExportPlainWrite(benchmark::State& state) {
  TExportBenchFrame& f = ExportBenchFrame(int32_t(state.range(0)));
  const std::string source = ExportBenchFolder() + "anchor.aof";
  f.db.Errors().Clear();
  ExportAOF(f.db, source, state.range(1) != 0, f.lines);
  ExportBenchPlainWrite(state, ExportBenchBytes(source), ExportBenchFolder() + "plain.aof");
}

void BM_ExportSTEP(benchmark::State& state) {
  TExportBenchFrame& f = ExportBenchFrame(int32_t(state.range(0)), true);
  const std::string path = ExportBenchFolder() + "frame.stp";
  for (auto _ : state) {
    f.db.Errors().Clear();
    if (!ExportDSTV(f.db, path, f.lines)) state.SkipWithError("the file was not written");
  }
  const std::string bytes = ExportBenchBytes(path);
  int64_t entities = 0;
  for (size_t at = bytes.find("\n#"); at != std::string::npos; at = bytes.find("\n#", at + 1)) ++entities;
  state.counters["bars"] = double(f.lines.Count());
  state.counters["entities"] = double(entities);
  state.counters["bytes"] = double(bytes.size());
}

void BM_ExportSTEPPlainWrite(benchmark::State& state) {
  TExportBenchFrame& f = ExportBenchFrame(int32_t(state.range(0)), true);
  const std::string source = ExportBenchFolder() + "anchor.stp";
  f.db.Errors().Clear();
  ExportDSTV(f.db, source, f.lines);
  ExportBenchPlainWrite(state, ExportBenchBytes(source), ExportBenchFolder() + "plain.stp");
}

constexpr int32_t kPiaBenchCases = 5, kPiaBenchCombinations = 2, kPiaBenchSections = 3;

// The frame of ExportBenchFrame with loads, combinations and beam forces.
struct TPiaBenchFrame {
  TKorvDataBase db;
  int64_t bars = 0;
};

TPiaBenchFrame& PiaBenchFrame(int32_t side) {
  static std::map<int32_t, std::unique_ptr<TPiaBenchFrame>> frames;
  std::unique_ptr<TPiaBenchFrame>& f = frames[side];
  if (f) return *f;
  f = std::make_unique<TPiaBenchFrame>();
  TKorvDataBase& db = f->db;
  db.Create();
  TMaterialRec m{};
  m.Kind = mkSteel;
  m.Name.Set("S 235");
  m.Ex = 2.1e8, m.Poisson = 0.3, m.Density = 7850, m.AlphaT = 1.2e-5;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("HE 200 A");
  s.Family = 100;
  s.A = 5.38e-3, s.Iy = 3.692e-5, s.Iz = 1.336e-5;
  s.Width = 0.2, s.Height = 0.19, s.WebThickness = 0.0065, s.FlangeThickness = 0.01;
  s.CentroidLeft = 0.1, s.CentroidBottom = 0.095;
  db.Sections().AddSection(s);
  const auto node = [side](int32_t i, int32_t j, int32_t k) { return (k * side + j) * side + i + 1; };
  for (int32_t k = 0; k < side; ++k)
    for (int32_t j = 0; j < side; ++j)
      for (int32_t i = 0; i < side; ++i) db.Nodes().AddNode({double(i), double(j), double(k)}, 0, false, 0);
  const auto bar = [&db](int32_t a, int32_t b) {
    const int64_t l = fixture::AddLine(db, a, b, lkBeam, 1);
    TLineAttrRec r = db.Lines().Attr(l);
    r.Section = 1;
    db.Lines().PutAttr(l, r);
  };
  for (int32_t k = 0; k < side; ++k)
    for (int32_t j = 0; j < side; ++j)
      for (int32_t i = 0; i < side; ++i) {
        if (i + 1 < side) bar(node(i, j, k), node(i + 1, j, k));
        if (j + 1 < side) bar(node(i, j, k), node(i, j + 1, k));
        if (k + 1 < side) bar(node(i, j, k), node(i, j, k + 1));
      }
  f->bars = db.Lines().Count();
  fixture::AddLoadCases(db, kPiaBenchCases);
  std::vector<TTeherRec> loads;
  for (int64_t l = 1; l <= f->bars; ++l) {
    TTeherRec q = fixture::MakeLoad(int32_t(1 + l % kPiaBenchCases), int32_t(l), 4);
    SetLoadSingle(q, 17, -2);
    SetLoadSingle(q, 41, -3);
    SetLoadSingle(q, 62, -1);
    loads.push_back(q);
    if (l % 50 == 0) {
      TTeherRec w = fixture::MakeLoad(1, int32_t(l), 9);
      SetLoadSingle(w, 9, 1);
      loads.push_back(w);
    }
  }
  db.Loads().AddLoads(loads);
  for (int32_t c = 0; c < kPiaBenchCombinations; ++c) {
    TTeherKombRec r{};
    for (int32_t k = 0; k < kPiaBenchCases; ++k) r.Factors[k] = c == 0 ? 1.35 : 1.0;
    db.Combinations().AddCombination(r, ctUser);
  }
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSupports});
  beamfix::WriteBeamForces(*db.ResultFile(), int32_t(f->bars), kPiaBenchCases + kPiaBenchCombinations,
                           std::vector<int32_t>(size_t(f->bars), kPiaBenchSections));
  db.CreateResultSets();
  db.PendingChanges = TDBChangeSet{};
  return *f;
}

bool PiaBenchWrite(TKorvDataBase& db, const std::string& path) {
  TSCDExporter e(db, path);
  e.SelectedOnly = false;
  e.LineKinds = e.NodeLineKinds = KindSet16({0, 1, 2});
  e.LoadKinds = kSCDLoadKinds;
  e.Run();
  return e.Written();
}

void BM_ExportBeamModel(benchmark::State& state) {
  TPiaBenchFrame& f = PiaBenchFrame(int32_t(state.range(0)));
  const std::string path = ExportBenchFolder() + "frame.pia";
  for (auto _ : state)
    if (!PiaBenchWrite(f.db, path)) state.SkipWithError("the file was not written");
  state.counters["bars"] = double(f.bars);
  state.counters["bytes"] = double(sys::FileSize(path));
  sys::RemoveFile(path);
}

void BM_ExportBeamModelPlainWrite(benchmark::State& state) {
  TPiaBenchFrame& f = PiaBenchFrame(int32_t(state.range(0)));
  const std::string source = ExportBenchFolder() + "anchor.pia", plain = ExportBenchFolder() + "plain.pia";
  PiaBenchWrite(f.db, source);
  const std::string bytes = ExportBenchBytes(source);
  sys::RemoveFile(source);
  ExportBenchPlainWrite(state, bytes, plain);
  sys::RemoveFile(plain);
}

}  // namespace

BENCHMARK(BM_ExportMemberList)->Arg(7)->Arg(15)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportBoCAD)->ArgsProduct({{7, 15, 32}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXSteelASCII)->ArgsProduct({{7, 15, 32}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportAOF)->ArgsProduct({{7, 15, 32}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPlainWrite)->ArgsProduct({{7, 15, 32}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSTEP)->Arg(7)->Arg(15)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSTEPPlainWrite)->Arg(7)->Arg(15)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportBeamModel)->Arg(7)->Arg(15)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportBeamModelPlainWrite)->Arg(7)->Arg(15)->Arg(32)->Unit(benchmark::kMillisecond);
