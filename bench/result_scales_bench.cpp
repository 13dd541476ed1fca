// The model database's work on stored results: the automatic result scales
// over 10^5 elements x 100 results (every node's displacements, every
// truss's axial force) and 10^3 to 4 x 10^4 surface elements x 100 results (a
// block of a model in memory holds less than 2 GiB; a saved model's file takes
// the 2.9 GB of 10^5 x 100, with and without the extremes kept beside the
// forces), the refill
// of a result component combo whose list has not changed, and the rebuild of
// the smoothed surface results of n surface elements x 20 results with a
// combination (written to the model's result file on disk).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/texts/ResultComponents.h"
#include "ui/controls/ResultComponentCombo.h"
#include "ui/controls/StructCombo.h"

namespace {

void WriteRandom(TPackedFile& file, uint16_t id, int64_t floats, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-100, 100);
  std::vector<float> v(static_cast<size_t>(floats));
  for (float& x : v) x = value(random);
  file.WriteBlock(id, v.data(), int64_t(v.size()) * 4);
}

// The bytes the process has handed to write calls so far.
double RebuildWrittenBytes() {
  std::ifstream io("/proc/self/io");
  std::string key;
  double value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return 0;
}

void WriteIndex(TPackedFile& file, int32_t results) {
  std::vector<int32_t> index;
  for (int32_t r = 1; r <= results; ++r) index.insert(index.end(), {r, 1});
  file.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size() * 4));
}

// A row of n nodes joined by trusses, with displacements and truss forces
// of the results.
std::unique_ptr<TKorvDataBase> BarModel(int32_t n, int32_t results) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  for (int32_t i = 0; i < n; ++i) db->Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  for (int32_t i = 1; i < n; ++i) fixture::AddLine(*db, i, i + 1, lkTruss);
  fixture::AddLoadCases(*db, results);
  TPackedFile& file = *db->ResultFile();
  WriteIndex(file, results);
  WriteRandom(file, rblk::kNodeDisplacements, int64_t(n) * results * 6, 1);
  WriteRandom(file, rblk::kTrussForces, int64_t(n - 1) * results, 2);
  db->CreateResultSets();
  return db;
}

// A square grid of side x side plates with their edge lines: a saved model
// drops on reading every element whose edges are not lines.
void AddPlateGrid(TKorvDataBase& db, int32_t side) {
  for (int32_t j = 0; j <= side; ++j)
    for (int32_t i = 0; i <= side; ++i) db.Nodes().AddNode({double(i), double(j), 0}, 0, false, 0);
  auto node = [&](int32_t i, int32_t j) { return j * (side + 1) + i + 1; };
  const size_t nodes = size_t(side + 1) * size_t(side + 1);
  std::vector<int32_t> xLine(nodes, 0), yLine(nodes, 0);
  for (int32_t j = 0; j <= side; ++j)
    for (int32_t i = 0; i <= side; ++i) {
      const size_t at = size_t(node(i, j) - 1);
      if (i < side) xLine[at] = int32_t(fixture::AddLine(db, node(i, j), node(i + 1, j), lkPlainEdge));
      if (j < side) yLine[at] = int32_t(fixture::AddLine(db, node(i, j), node(i, j + 1), lkPlainEdge));
    }
  for (int32_t j = 0; j < side; ++j)
    for (int32_t i = 0; i < side; ++i) {
      const int64_t s = fixture::AddSurface(
          db, {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)},
          {xLine[size_t(node(i, j) - 1)], yLine[size_t(node(i + 1, j) - 1)], xLine[size_t(node(i, j + 1) - 1)],
           yLine[size_t(node(i, j) - 1)]},
          ekPlate, 0, 0.2f);
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Foundation[2] = 1e4f;
      db.Surfaces().PutSurface(s, r);
    }
}

void BM_AutoScaleDisplacements(benchmark::State& state) {
  const auto db = BarModel(int32_t(state.range(0)), int32_t(state.range(1)));
  for (auto _ : state) db->AutoScaleDisplacements(10);
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_AutoScaleDisplacements)->Args({100000, 100})->Unit(benchmark::kMillisecond);

void BM_AutoScaleTranslations(benchmark::State& state) {
  const auto db = BarModel(int32_t(state.range(0)), int32_t(state.range(1)));
  for (auto _ : state) db->AutoScaleTranslations(10);
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_AutoScaleTranslations)->Args({100000, 100})->Unit(benchmark::kMillisecond);

void BM_AutoScaleBarForces(benchmark::State& state) {
  const auto db = BarModel(int32_t(state.range(0)), int32_t(state.range(1)));
  for (auto _ : state) db->AutoScaleBarForces(10);
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_AutoScaleBarForces)->Args({100000, 100})->Unit(benchmark::kMillisecond);

void BM_AutoScaleSurfaceForces(benchmark::State& state) {
  const int32_t side = int32_t(state.range(0)), results = int32_t(state.range(1));
  TKorvDataBase db;
  db.Create();
  AddPlateGrid(db, side);
  fixture::AddLoadCases(db, results);
  WriteIndex(*db.ResultFile(), results);
  WriteRandom(*db.ResultFile(), rblk::kNodeDisplacements, int64_t(side + 1) * (side + 1) * results * 6, 3);
  WriteRandom(*db.ResultFile(), rblk::kSmoothedSurfaceForces, int64_t(side) * side * results * 72, 4);
  db.CreateResultSets();
  db.AutoScaleSurfaceForces(10);  // the derived values are built on the first request
  for (auto _ : state) db.AutoScaleSurfaceForces(10);
  state.SetItemsProcessed(state.iterations() * side * side * results);
  // What the scan covers: the results the store holds, and whether their extremes were gathered.
  const TFeluletIgeObj* forces = db.ResultSets() ? db.ResultSets()->StatikaI->SurfaceForces.get() : nullptr;
  const float *lo = nullptr, *hi = nullptr;
  state.counters["results"] = forces ? double(forces->ResultCount()) : 0;
  state.counters["extremes"] = forces && forces->GetResultExtremes(results, lo, hi) ? 1 : 0;
}
BENCHMARK(BM_AutoScaleSurfaceForces)
    ->Args({32, 100})
    ->Args({100, 100})
    ->Args({200, 100})
    ->Unit(benchmark::kMillisecond);

// The first automatic scale on a saved model: the derived values are built
// from the forces in the model's result file on disk. The third number 1:
// the smoothed copy kept by the corners, whose edge middles and centres are
// worked out as they are read; 0: whole records. The fourth 1: the results
// were stored as the program stores them, the extremes kept beside them
// (untimed), before the model is opened again; 0: a file written without
// them.
void BM_AutoScaleSurfaceForcesSaved(benchmark::State& state) {
  const int32_t side = int32_t(state.range(0)), results = int32_t(state.range(1));
  const bool byCorners = state.range(2) != 0, kept = state.range(3) != 0;
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("korvan-scales-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(folder);
  {
    TKorvDataBase db;
    db.Create();
    AddPlateGrid(db, side);
    fixture::AddLoadCases(db, results);
    if (!db.Save(folder + "/scales.kvs", false) || !db.ReopenForWrite()) {
      state.SkipWithError("the model cannot be saved");
      return;
    }
    WriteIndex(*db.ResultFile(), results);
    WriteRandom(*db.ResultFile(), rblk::kNodeDisplacements, int64_t(side + 1) * (side + 1) * results * 6, 3);
    if (byCorners)
      WriteRandom(*db.ResultFile(), rblk::kSmoothedSurfaceCorners, int64_t(side) * side * results * 32, 4);
    else
      WriteRandom(*db.ResultFile(), rblk::kSmoothedSurfaceForces, int64_t(side) * side * results * 72, 4);
    if (kept) db.KeepSurfaceForceExtremes();
    db.ReopenCurrent();
    for (auto _ : state) db.AutoScaleSurfaceForces(10);
    state.SetItemsProcessed(state.iterations() * side * side * results);
    const TFeluletIgeObj* forces = db.ResultSets() ? db.ResultSets()->StatikaI->SurfaceForces.get() : nullptr;
    const float *lo = nullptr, *hi = nullptr;
    state.counters["results"] = forces ? double(forces->ResultCount()) : 0;
    state.counters["extremes"] = forces && forces->GetResultExtremes(results, lo, hi) ? 1 : 0;
    state.counters["kept"] = forces && forces->ExtremesFromKept() ? 1 : 0;
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AutoScaleSurfaceForcesSaved)
    ->Args({100, 100, 0, 0})
    ->Args({200, 100, 0, 0})
    ->Args({200, 100, 1, 0})
    ->Args({317, 100, 0, 0})
    ->Args({100, 100, 0, 1})
    ->Args({200, 100, 1, 1})
    ->Args({317, 100, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_FillResultComponentsUnchanged(benchmark::State& state) {
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  CreateQuantityObjects();
  TKorvDataBase db;
  db.Create();
  for (int k = 0; k < 3; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
  fixture::AddLine(db, 1, 2, lkBeam);
  fixture::AddLine(db, 2, 3, lkBeam);
  TSupportRec s{};
  s.Node = 1;
  for (double& k : s.Stiffness) k = 1e10;
  db.Supports().AddSupport(s);
  std::vector<uint8_t> zeros(288, 0);
  for (const uint16_t id : {rblk::kNodeDisplacements, rblk::kBeamForces, rblk::kSupportForces})
    db.ResultFile()->WriteBlock(id, zeros.data(), 24);
  db.CreateResultSets();
  TForm form(nullptr);
  auto* combo = new TStructCombo(&form);
  combo->SetParent(&form);
  FillResultComponents(db, rlStatic, *combo, 1, 1, 0);
  for (auto _ : state) FillResultComponents(db, rlStatic, *combo, 1, 1, 0);
  state.counters["items"] = combo->Items()->Count();
  FreeQuantityObjects();
}
BENCHMARK(BM_FillResultComponentsUnchanged)->Unit(benchmark::kMicrosecond);

// side x side plates on a bed, two cases and a combination of 20 results in
// all: surface forces and bed reactions in the result file on disk. The
// third number: rebuilds made before the timed ones, so that the file holds
// smoothed copies and groups as an analysis leaves them (0: the raw forces
// alone, the first rebuild makes every copy).
void BM_RebuildSmoothedSurfaceResults(benchmark::State& state) {
  OpenProgramTexts();
  const int32_t side = int32_t(state.range(0)), results = int32_t(state.range(1));
  const int64_t before = state.range(2);
  const std::string folder = (std::filesystem::temp_directory_path() / ("korvan-rebuild-" +
                                                                        std::to_string(getpid())))
                                 .string();
  std::filesystem::create_directories(folder);
  {
    TKorvDataBase db;
    db.Create();
    AddPlateGrid(db, side);
    fixture::AddLoadCases(db, results - 1);
    TTeherKombRec k{};
    k.Factors[0] = 1.35;
    k.Factors[1] = 1.5;
    db.Combinations().AddCombination(k, ctUser);
    const std::string name = folder + "/rebuild.kvs";
    if (!db.Save(name, false) || !db.ReopenForWrite()) {
      state.SkipWithError("the model cannot be saved");
      return;
    }
    const int64_t surfaces = int64_t(side) * side;
    WriteIndex(*db.ResultFile(), results);
    WriteRandom(*db.ResultFile(), rblk::kSurfaceForces, surfaces * results * 72, 5);
    WriteRandom(*db.ResultFile(), rblk::kSurfaceBeds, surfaces * results * 27, 6);
    db.ReopenCurrent();
    if (db.SurfaceCount() != surfaces) {
      state.SkipWithError("the saved model lost its elements");
      return;
    }
    int64_t made = 0;
    const auto rebuild = [&] {
      db.ModelSettings.AngleLimit1 = float(made % 2 ? 10 : 30);
      db.ModelSettings.AngleLimit2 = float(made % 2 ? 10 : 30);
      ++made;
      return db.ChangedAndProcess({ckSurfaceResults47});
    };
    for (int64_t k = 0; k < before; ++k)
      if (!rebuild()) state.SkipWithError("the rebuild failed");
    // The first timed rebuild alone: with no rebuild before, the one that
    // makes every copy. Its time depends on the machine's page cache; the
    // bytes it hands to the file do not.
    double first = -1, written = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      const double before = RebuildWrittenBytes();
      if (!rebuild()) state.SkipWithError("the rebuild failed");
      if (first < 0) {
        first = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        written = RebuildWrittenBytes() - before;
      }
    }
    state.counters["first_ms"] = 1e3 * first;
    state.counters["first_written_MB"] = written / 1e6;
    state.SetItemsProcessed(state.iterations() * surfaces * results);
    // What the rebuild left: the smoothed forces of every result, whole
    // records or corners.
    state.counters["smoothed_results"] =
        double(std::max<int64_t>(db.ResultFile()->GetBlockSize(rblk::kSmoothedSurfaceForces), 0)) /
            double(surfaces * 288) +
        double(std::max<int64_t>(db.ResultFile()->GetBlockSize(rblk::kSmoothedSurfaceCorners), 0)) /
            double(surfaces * 128);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RebuildSmoothedSurfaceResults)
    ->Args({100, 20, 0})
    ->Args({317, 20, 0})
    ->Args({317, 20, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
