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
#include "exchange/export/StepWriter.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"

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

}  // namespace

BENCHMARK(BM_ExportMemberList)->Arg(7)->Arg(15)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportBoCAD)->ArgsProduct({{7, 15, 32}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXSteelASCII)->ArgsProduct({{7, 15, 32}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportAOF)->ArgsProduct({{7, 15, 32}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPlainWrite)->ArgsProduct({{7, 15, 32}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSTEP)->Arg(7)->Arg(15)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSTEPPlainWrite)->Arg(7)->Arg(15)->Arg(32)->Unit(benchmark::kMillisecond);
