// The architectural model of a generated building: walls, slabs with an
// opening, columns and beams on as many floors as it takes, from 10^3 to
// 10^5 objects. Goals at 10^5: the .ach file read at 100 MB/s or more, the
// wireframe within 0.5 s, half the objects deleted within 0.5 s; the walls
// and slabs of 10^4 objects converted into domains with the geometry check
// within 5 s. Growth linear: a hundred times the objects within 130 times
// the time, the conversion with the check measured up to 10^5 as well.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "model/arch/ArchModell.h"
#include "model/arch/tests/AchFixture.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/stores/ObjDrotvaz.h"

namespace {

std::string ArchBuilding(int32_t objects) {
  achfix::TWriter w(139);
  w.Layer(1, "Walls");
  w.Layer(2, "Slabs");
  w.SimpleFill(10, "Concrete");
  w.SimpleFill(11, "Brick");
  w.CompositeFill(20, "Wall build", 0.3, {{10, 0.2}, {11, 0.1}});
  w.BeginObjects();
  for (int32_t k = 0; k < objects; ++k) {
    achfix::TObject o;
    const int32_t kind = 1 + k % 4;  // wall, slab, roof, column, beam in turn
    o.Kind = uint16_t(kind == 3 ? 5 : kind);
    o.Level = int16_t(3 * (k / 400));
    o.LayerId = uint16_t(1 + k % 2);
    o.FillId = o.Kind == 1 ? 20 : 10;
    const double x = (k % 20) * 5.0, y = ((k / 20) % 20) * 5.0;
    o.Origin[0] = x;
    o.Origin[1] = y;
    o.Origin[2] = o.Level;
    if (o.Kind == akSlab) {
      o.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 5, 5), 0, 0.2));
      o.Rings.push_back(achfix::Prism(achfix::Rectangle(1, 1, 2, 2), 0, 0.2, 1));
      o.Stats.push_back({0, {{0, 0, 0.1}, {5, 0, 0.1}, {5, 5, 0.1}, {0, 5, 0.1}, {0, 0, 0.1}}});
      o.Stats.push_back({1, {{1, 1, 0.1}, {2, 1, 0.1}, {2, 2, 0.1}, {1, 2, 0.1}, {1, 1, 0.1}}});
    } else if (o.Kind == akWall) {
      o.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 5, 0.3), 0, 3));
      o.Stats.push_back({0, {{0, 0.15, 0}, {5, 0.15, 0}, {5, 0.15, 3}, {0, 0.15, 3}, {0, 0.15, 0}}});
    } else {
      o.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 0.3, 0.5), 0, 3));
      o.Stats.push_back({0, {{0.15, 0.25, 0}, {0.15, 0.25, 3}}});
    }
    w.Object(o);
  }
  return w.Bytes();
}

// One file per size, written once.
const std::string& ArchBenchFile(int32_t objects) {
  static std::map<int32_t, std::string> files;
  std::string& name = files[objects];
  if (name.empty()) {
    name = (std::filesystem::temp_directory_path() /
            ("korvan-arch-bench-" + std::to_string(::getpid()) + "-" + std::to_string(objects) + ".ach"))
               .string();
    const std::string bytes = ArchBuilding(objects);
    std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    static const bool cleanup = [] {
      std::atexit([] {
        for (auto& [n, f] : files) std::remove(f.c_str());
      });
      return true;
    }();
    (void)cleanup;
  }
  return name;
}

void ArchLoad(TArchModell& arch, int32_t objects) {
  ShowWarningProc = [](const std::string&, int32_t) {};
  if (!arch.ReadAch(ArchBenchFile(objects))) std::abort();
}

void BM_ArchReadAch(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const std::string& file = ArchBenchFile(n);
  const int64_t bytes = int64_t(std::filesystem::file_size(file));
  for (auto _ : state) {
    TArchModell arch(nullptr);
    ArchLoad(arch, n);
    benchmark::DoNotOptimize(arch.GetObjectCount());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ArchReadAch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The first wireframe of a model just read, as the views draw it after
// opening. Its stores of tens of megabytes at 10^5 objects are written into
// fresh memory, whose first touch costs far more than the writing on some
// machines (virtual ones above all), and varies with what the system has
// free: compare with the rebuild below. One build per size, before any
// other row at that size has used and freed such memory.
void BM_ArchWireframeFirst(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto arch = std::make_unique<TArchModell>(nullptr);
    ArchLoad(*arch, int32_t(state.range(0)));
    state.ResumeTiming();
    arch->BuildWireframe();
    benchmark::DoNotOptimize(arch->GetWireframe().Count());
    state.PauseTiming();
    arch.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ArchWireframeFirst)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The wireframe rebuilt (a floor or layer shown or hidden) in the stores of
// the one before. Built once before the timing: the first build's stores
// are fresh memory, which the row above measures.
void BM_ArchWireframe(benchmark::State& state) {
  TArchModell arch(nullptr);
  ArchLoad(arch, int32_t(state.range(0)));
  arch.BuildWireframe();
  for (auto _ : state) {
    arch.BuildWireframe();
    benchmark::DoNotOptimize(arch.GetWireframe().Count());
  }
}
BENCHMARK(BM_ArchWireframe)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ArchDeleteHalf(benchmark::State& state) {
  TArchModell source(nullptr);
  ArchLoad(source, int32_t(state.range(0)));
  TPackedFile blocks;
  blocks.Create();
  source.SaveToModelFile(blocks);
  for (auto _ : state) {
    state.PauseTiming();
    auto arch = std::make_unique<TArchModell>(nullptr);
    arch->LoadFromModelFile(blocks);
    for (int32_t i = 1; i <= arch->GetObjectCount(); i += 2) arch->SetFlagState(i, kArchSelected, true);
    state.ResumeTiming();
    arch->DeleteObjects(0);
    benchmark::DoNotOptimize(arch->GetObjectCount());
    // Freeing the model is not part of the deletion.
    state.PauseTiming();
    arch.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ArchDeleteHalf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ArchBlocksSaveLoad(benchmark::State& state) {
  TArchModell source(nullptr);
  ArchLoad(source, int32_t(state.range(0)));
  int64_t bytes = 0;
  for (auto _ : state) {
    TPackedFile blocks;
    blocks.Create();
    source.SaveToModelFile(blocks);
    TArchModell back(nullptr);
    back.LoadFromModelFile(blocks);
    bytes = blocks.ContentBytes();
    benchmark::DoNotOptimize(back.GetObjectCount());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ArchBlocksSaveLoad)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The domains as the check leaves them: each contour's lines and
// directions, the holes, kind and thickness, folded into one number that
// must not change when the check gets faster.
double ArchDomainsHash(TKorvDataBase& db) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  TRegioPoliDataA edges;
  TDomainRec r;
  for (int64_t d = 1; d <= db.Domains().Count(); ++d) {
    db.Domains().GetDomain(d, r);
    const TDomainProps props = r.Props;
    float thickness = props.Thickness;
    uint32_t bits;
    std::memcpy(&bits, &thickness, sizeof bits);
    mix(uint64_t(props.Kind));
    mix(bits);
    mix(uint64_t(db.Domains().HoleCount(d)));
    for (int64_t c = 0; c <= db.Domains().HoleCount(d); ++c) {
      db.Domains().GetOutline(d, c, edges);
      mix(edges.size());
      for (const TRegioPoliData& e : edges) mix(uint64_t(uint32_t(e.Line)) << 8 | e.Direction);
    }
  }
  // A double keeps 53 bits of it, enough to tell a change.
  return double(h >> 11);
}

// Walls as membranes 0.3 thick and slabs as plates of their measured
// thickness, then the check that merges what coincides.
void BM_ArchConvertWallsAndSlabs(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TKorvDataBase db;
    db.Create();
    TMaterialRec m{};
    m.Kind = mkConcrete;
    m.Name.Set("C25/30");
    m.Ex = 3.1e7;
    db.Materials().AddMaterial(m);
    ArchLoad(db.Arch(), n);
    TDomainProps wall{}, slab{};
    wall.Thickness = 0.3f;
    wall.Kind = 1;
    wall.Material = 1;
    slab.Kind = 3;
    slab.Material = 1;
    const TArchStiffness none{};
    state.ResumeTiming();
    TArchModell& arch = db.Arch();
    for (int32_t i = 1; i <= arch.GetObjectCount(); ++i) {
      const uint16_t kind = arch.GetObjectType(i);
      if (kind == akSlab) arch.SurfaceToDomains(i, slab, none);
      else if (kind == akWall) arch.SurfaceToDomains(i, wall, none);
    }
    if (state.range(1) != 0) db.MergeCoincident(15, true, db.ModelTolerance());
    benchmark::DoNotOptimize(db.Domains().Count());
    state.PauseTiming();
    state.counters["domains"] = double(db.Domains().Count());
    state.counters["lines"] = double(db.Lines().Count());
    state.counters["hash"] = ArchDomainsHash(db);
    state.ResumeTiming();
  }
}
// The second argument: 1 with the geometry check, 0 the conversion alone.
BENCHMARK(BM_ArchConvertWallsAndSlabs)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
