// Space frames of side^3 nodes 1 m apart (side 7, 15, 32: about 10^3, 10^4
// and 10^5 bars), every vertical bar a beam hinged at its top, the others
// plain beams:
//   BM_ExportSTEP           the STEP file of every bar, committed whole
//                           beside its target (flushed to the disk)
//   BM_ExportSTEPPlainWrite the anchor: the bytes of the same file written
//                           with one buffered fwrite, not flushed
// Counters: bars, entities, the file's bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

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

struct TStepBenchFrame {
  TKorvDataBase db;
  TSwapLong lines;
};

TStepBenchFrame& StepBenchFrame(int32_t side) {
  static std::map<int32_t, std::unique_ptr<TStepBenchFrame>> frames;
  std::unique_ptr<TStepBenchFrame>& f = frames[side];
  if (f) return *f;
  f = std::make_unique<TStepBenchFrame>();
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
  db.Sections().AddSection(s);
  const auto node = [side](int32_t i, int32_t j, int32_t k) { return (k * side + j) * side + i + 1; };
  for (int32_t k = 0; k < side; ++k)
    for (int32_t j = 0; j < side; ++j)
      for (int32_t i = 0; i < side; ++i) db.Nodes().AddNode({double(i), double(j), double(k)}, 0, false, 0);
  const auto bar = [&db](int32_t a, int32_t b, bool hinged) {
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
        if (i + 1 < side) bar(node(i, j, k), node(i + 1, j, k), false);
        if (j + 1 < side) bar(node(i, j, k), node(i, j + 1, k), false);
        if (k + 1 < side) bar(node(i, j, k), node(i, j, k + 1), true);
      }
  f->lines.Create();
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) f->lines.Add(int32_t(l));
  return *f;
}

const std::string& StepBenchFolder() {
  static const std::string folder = sys::CreatePrivateTempFolder("stepbench");
  return folder;
}

std::string StepBenchBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_ExportSTEP(benchmark::State& state) {
  TStepBenchFrame& f = StepBenchFrame(int32_t(state.range(0)));
  const std::string path = StepBenchFolder() + "/frame.stp";
  for (auto _ : state) {
    f.db.Errors().Clear();
    if (!ExportDSTV(f.db, path, f.lines)) state.SkipWithError("the file was not written");
  }
  const std::string bytes = StepBenchBytes(path);
  int64_t entities = 0;
  for (size_t at = bytes.find("\n#"); at != std::string::npos; at = bytes.find("\n#", at + 1)) ++entities;
  state.counters["bars"] = double(f.lines.Count());
  state.counters["entities"] = double(entities);
  state.counters["bytes"] = double(bytes.size());
}

void BM_ExportSTEPPlainWrite(benchmark::State& state) {
  TStepBenchFrame& f = StepBenchFrame(int32_t(state.range(0)));
  const std::string source = StepBenchFolder() + "/anchor.stp";
  f.db.Errors().Clear();
  ExportDSTV(f.db, source, f.lines);
  const std::string bytes = StepBenchBytes(source);
  const std::string path = StepBenchFolder() + "/plain.stp";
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

}  // namespace

BENCHMARK(BM_ExportSTEP)->Arg(7)->Arg(15)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSTEPPlainWrite)->Arg(7)->Arg(15)->Arg(32)->Unit(benchmark::kMillisecond);
