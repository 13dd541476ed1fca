// Reading STL surfaces of 10^4 to 10^6 triangles (a triangulated wavy
// square, 50 MB binary at 10^6), binary and text, and the whole import into
// a model with the joining of coincident nodes, lines and surfaces; admesh
// reading and checking the same files as the anchor.
// Goals: binary read at 200 MB/s or more, text at 50 MB/s or more, the
// whole import of 10^6 triangles within 10 s. The merge of two plate
// models of 10^5 elements within 3 s and within twice the opening of the
// same file (alone, and beside an open model as the merge is); the merge's
// matching of shared names linear in the tables.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "exchange/import/KVSMerge.h"
#include "exchange/import/STLImport.h"
#include "exchange/import/STLModelImport.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"
#include "sections/SzelvenyRec.h"
#include "ProcessMemory.h"

namespace {

// n x n squares of 1 mm, each cut into two triangles: 2 n^2 triangles.
// Named after the process, as the merge's plates are: the temporary folder
// is shared by every run of the same user, and a run beside this one would
// read a file another is still writing, or remove it under it. Removed by
// the caller.
std::string StlBenchSurface(int64_t triangles, bool text) {
  const std::string name = sys::TempFolder() + "korvan-bench-" + std::to_string(sys::ProcessId()) + "-" +
                           std::to_string(triangles) + (text ? "-text.stl" : "-binary.stl");
  const int64_t n = int64_t(std::sqrt(double(triangles) / 2));
  const int64_t size = 84 + 50 * 2 * n * n;
  if (!text && sys::FileSize(name) == size) return name;
  if (text && sys::FileSize(name) > size) return name;
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return name;
  auto z = [](int64_t i, int64_t j) { return float(10 * std::sin(double(i) * 0.01) * std::cos(double(j) * 0.013)); };
  if (text) {
    std::fputs("solid wave\n", f);
  } else {
    char header[80] = "wave";
    std::fwrite(header, 1, 80, f);
    const uint32_t count = uint32_t(2 * n * n);
    std::fwrite(&count, 4, 1, f);
  }
  for (int64_t j = 0; j < n; ++j)
    for (int64_t i = 0; i < n; ++i) {
      const float p[4][3] = {{float(i), float(j), z(i, j)},
                             {float(i + 1), float(j), z(i + 1, j)},
                             {float(i + 1), float(j + 1), z(i + 1, j + 1)},
                             {float(i), float(j + 1), z(i, j + 1)}};
      const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
      for (const auto& t : tri) {
        if (text) {
          std::fprintf(f, "  facet normal 0 0 1\n    outer loop\n");
          for (int c : t) std::fprintf(f, "      vertex %.7e %.7e %.7e\n", p[c][0], p[c][1], p[c][2]);
          std::fprintf(f, "    endloop\n  endfacet\n");
        } else {
          float rec[12] = {0, 0, 1};
          for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) rec[3 + 3 * c + k] = p[t[c]][k];
          std::fwrite(rec, 4, 12, f);
          const uint16_t attr = 0;
          std::fwrite(&attr, 2, 1, f);
        }
      }
    }
  if (text) std::fputs("endsolid wave\n", f);
  std::fclose(f);
  return name;
}

// Arguments: the triangles, and 1 for the text form.
void STLRead(benchmark::State& state) {
  const std::string name = StlBenchSurface(state.range(0), state.range(1) != 0);
  int64_t count = 0;
  for (auto _ : state) {
    TSTLImportObj r(name, 1);
    if (r.Read() != kSTLNoError) state.SkipWithError("the surface cannot be read");
    count = r.Count();
  }
  const int64_t size = sys::FileSize(name);
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
  state.counters["MB"] = double(size) / 1e6;
  state.counters["triangles"] = double(count);
  std::remove(name.c_str());
}
BENCHMARK(STLRead)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Anchor: admesh reading and checking the same files (its whole run, as a
// process, with its own checks of the mesh).
void STLAdmeshAnchor(benchmark::State& state) {
  const std::string name = StlBenchSurface(state.range(0), state.range(1) != 0);
  const std::string cmd = "admesh '" + name + "' >/dev/null 2>&1";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("admesh failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * sys::FileSize(name));
  std::remove(name.c_str());
}
BENCHMARK(STLAdmeshAnchor)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole import of the binary file into an empty model.
void STLImportWhole(benchmark::State& state) {
  const std::string name = StlBenchSurface(state.range(0), false);
  int64_t nodes = 0, surfaces = 0;
  for (auto _ : state) {
    TKorvDataBase db;
    db.Create();
    std::string message;
    if (ImportSTL(db, name, false, 1, 0.0001, message) != kSTLNoError) state.SkipWithError("import failed");
    nodes = db.NodeCount();
    surfaces = db.SurfaceCount();
  }
  state.counters["nodes"] = double(nodes);
  state.counters["surfaces"] = double(surfaces);
  std::remove(name.c_str());
}
BENCHMARK(STLImportWhole)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A plate model of about `elements` quadrilaterals on a grid, all of them
// plate elements of its one domain, two load cases, a surface load on every
// element in the first and one combination, saved once per size; removed by
// the caller. Plain surfaces would not do: opening drops surface loads on
// them, and the geometry check deletes a domain they cover.
std::string KvsBenchPlate(int64_t elements) {
  // Named after the process: the temporary folder is shared by every run
  // of the same user, and a run beside this one removes its own file.
  const std::string name = sys::TempFolder() + "korvan-bench-merge-" + std::to_string(sys::ProcessId()) + "-" +
                           std::to_string(elements);
  TKorvDataBase db;
  db.Create();
  const int32_t n = int32_t(std::sqrt(double(elements))) + 1;
  fixture::BuildGrid(db, n, n);
  TMaterialRec concrete{};
  concrete.Kind = mkConcrete;
  concrete.Name.Set("C30/37");
  concrete.Ex = 3.3e7;
  concrete.Density = 2.5;
  const int32_t material = int32_t(db.Materials().AddMaterial(concrete));
  TDomainRec d;
  db.Domains().GetDomain(1, d);
  d.Props.Kind = ekPlate;
  d.Props.Thickness = 0.2f;
  d.Props.Material = material;
  db.Domains().PutDomain(1, d);
  for (int64_t s = 1; s <= db.SurfaceCount(); ++s) {
    TSurfaceRec& r = db.Surfaces().SurfaceRef(s);
    r.Kind = ekPlate;
    r.Material = material;
    r.Thickness = 0.2f;
    r.Domain = 1;
  }
  db.Changed({ckDomainSurfaces, ckModified});
  fixture::AddLoadCases(db, 2);
  std::vector<TTeherRec> loads;
  for (int32_t s = 1; s <= int32_t(db.SurfaceCount()); ++s) loads.push_back(fixture::MakeLoad(1, s, 15));
  db.Loads().AddLoads(loads);
  TTeherKombRec c{};
  c.Factors[0] = 1.35;
  c.Factors[1] = 1.5;
  db.Combinations().AddCombination(c, ctUser);
  db.Save(name, false);
  return name + ".kvs";
}

void KvsBenchRemove(const std::string& kvs) {
  std::remove(kvs.c_str());
  std::remove((kvs.substr(0, kvs.size() - 4) + ".kve").c_str());
}

// A fingerprint of every table of the model opened or merged, to see that a
// faster open or merge leaves the same model.
double KvsBenchImageHash(TKorvDataBase& db) {
  const std::string image = fixture::TablesImage(db);
  uint64_t h = 1469598103934665603ull;
  for (const char c : image) h = (h ^ uint8_t(c)) * 1099511628211ull;
  return double(h >> 16);
}

// The anchor: opening the same file.
void KVSOpenAnchor(benchmark::State& state) {
  const std::string file = KvsBenchPlate(state.range(0));
  double image = 0;
  for (auto _ : state) {
    auto db = std::make_unique<TKorvDataBase>();
    db->Create();
    if (!db->Open(file, true)) {
      state.SkipWithError("open failed");
      break;
    }
    state.PauseTiming();
    image = KvsBenchImageHash(*db);
    db.reset();  // freeing the model is no part of opening it
    state.ResumeTiming();
  }
  state.counters["image_hash"] = image;
  KvsBenchRemove(file);
}
BENCHMARK(KVSOpenAnchor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The anchor in the merge's own conditions: the same file opened while the
// plate model stays open beside it, so that, as in the merge, the second
// model cannot take the memory the first one holds.
void KVSOpenBesideAnchor(benchmark::State& state) {
  const std::string file = KvsBenchPlate(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<TKorvDataBase>();
    open->Create();
    open->Open(file, true);
    state.ResumeTiming();
    auto db = std::make_unique<TKorvDataBase>();
    db->Create();
    if (!db->Open(file, true)) {
      state.SkipWithError("open failed");
      break;
    }
    state.PauseTiming();
    db.reset();
    open.reset();
    state.ResumeTiming();
  }
  KvsBenchRemove(file);
}
BENCHMARK(KVSOpenBesideAnchor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The merge of the file into a model of the same plate beside it, with the
// geometry check; the open model is made outside the timing.
void KVSMergePlates(benchmark::State& state) {
  const std::string file = KvsBenchPlate(state.range(0));
  int64_t surfaces = 0;
  double model = 0, peak = 0, image = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto owned = std::make_unique<TKorvDataBase>();
    TKorvDataBase& db = *owned;
    db.Create();
    db.Open(file, true);
    const double beside = std::sqrt(double(state.range(0))) + 10;
    bench_memory::ResetPeak();
    model = bench_memory::StatusMB("VmRSS");
    state.ResumeTiming();
    TKVSMergeReport report;
    if (MergeModelFile(db, file, {beside, 0, 0}, 0.001, report) != kmOk) {
      state.SkipWithError("merge failed");
      break;
    }
    state.PauseTiming();
    peak = bench_memory::StatusMB("VmHWM");
    surfaces = db.SurfaceCount();
    image = KvsBenchImageHash(db);
    owned.reset();  // freeing the model is no part of the merge
    state.ResumeTiming();
  }
  state.counters["surfaces"] = double(surfaces);
  state.counters["image_hash"] = image;
  state.counters["model_MB"] = model;
  state.counters["merge_MB"] = peak - model;
  KvsBenchRemove(file);
}
BENCHMARK(KVSMergePlates)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The plate of 10^4 elements merged beside a model of many small domains
// (unit squares in a row): each surface the merge adds drops every domain's
// caches, which must not cost the surfaces times the domains.
void KVSMergeBesideDomains(benchmark::State& state) {
  const std::string file = KvsBenchPlate(10000);
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<TKorvDataBase>();
    db->Create();
    for (int64_t q = 0; q < state.range(0); ++q) {
      const int64_t first = db->NodeCount() + 1;
      for (const double x : {0.0, 1.0})
        for (const double y : {0.0, 1.0}) db->Nodes().AddNode({3.0 * double(q) + x, y - 10, 0}, 0, true, 0);
      const int32_t ring[4] = {0, 2, 3, 1};  // (0,0), (1,0), (1,1), (0,1)
      TRegioPoliDataA outline;
      for (int k = 0; k < 4; ++k)
        outline.push_back({int32_t(fixture::AddLine(*db, int32_t(first + ring[k]), int32_t(first + ring[(k + 1) % 4]))), 1});
      fixture::AddDomain(*db, outline);
    }
    state.ResumeTiming();
    TKVSMergeReport report;
    if (MergeModelFile(*db, file, {0, 0, 0}, 0.001, report) != kmOk) {
      state.SkipWithError("merge failed");
      break;
    }
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  KvsBenchRemove(file);
}
BENCHMARK(KVSMergeBesideDomains)->Arg(1)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Materials and sections of the same names and data in both models, all
// shared: the matching of names alone, which must grow with the tables, not
// with their product.
void KvsBenchNames(TKorvDataBase& db, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    TMaterialRec m{};
    m.Kind = mkSteel;
    m.Name.Set("M" + std::to_string(i));
    m.Ex = 2.1e8;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("S" + std::to_string(i));
    s.A = 1e-3 * double(i + 1);
    db.Sections().AddSection(s);
  }
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
}

void KVSMergeSharedNames(benchmark::State& state) {
  const std::string name = sys::TempFolder() + "korvan-bench-names-" + std::to_string(sys::ProcessId()) + "-" +
                           std::to_string(state.range(0));
  {
    TKorvDataBase other;
    other.Create();
    KvsBenchNames(other, state.range(0));
    other.Save(name, false);
  }
  const std::string file = name + ".kvs";
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<TKorvDataBase>();
    db->Create();
    KvsBenchNames(*db, state.range(0));
    state.ResumeTiming();
    TKVSMergeReport report;
    if (MergeModelFile(*db, file, {1, 0, 0}, 0.001, report) != kmOk) {
      state.SkipWithError("merge failed");
      break;
    }
    state.PauseTiming();
    const bool shared = db->Materials().Count() == state.range(0);
    db.reset();
    state.ResumeTiming();
    if (!shared) {
      state.SkipWithError("materials not shared");
      break;
    }
  }
  KvsBenchRemove(file);
}
BENCHMARK(KVSMergeSharedNames)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
