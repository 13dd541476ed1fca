// The merge of coincident objects and the dimension line table at the sizes
// of large models: the grouping of N points with 1 % exact and 1 % near
// duplicates, the node merge of a model with N nodes and N lines, the whole
// merge of a plate model with lines, elements, domains and loads (both
// merges with the memory resident before them and their peak), and for
// 100 000 dimension records their blocks written and read, their nodes
// renumbered after a tenth of the nodes went, and their anchors rebound
// after every node moved.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#ifdef KORVAN_BENCH_GMSH
#include <gmsh.h>
#endif

#include "ProcessMemory.h"
#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/CoincidentPoints.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr double kTolerance = 0.001;

using bench_memory::ResetPeak;
using bench_memory::StatusMB;

// "model_MB": resident before the merge; "peak_MB": the process's peak
// during it; "merge_MB": what the merge took at most beyond the model.
void CountMemory(benchmark::State& state, double model, double peak) {
  state.counters["model_MB"] = model;
  state.counters["peak_MB"] = peak;
  state.counters["merge_MB"] = peak - model;
}

// A jittered grid of N points of spacing 1, then 1 % exact and 1 % near
// duplicates of random ones.
std::vector<TVector3> Cloud(int64_t n) {
  std::mt19937 rng(56);
  std::uniform_real_distribution<double> jitter(-0.1, 0.1), near(-kTolerance, kTolerance);
  const int64_t side = int64_t(std::cbrt(double(n))) + 1;
  std::vector<TVector3> p;
  p.reserve(size_t(n + n / 50));
  for (int64_t i = 0; i < n; ++i)
    p.push_back({double(i % side) + jitter(rng), double(i / side % side) + jitter(rng),
                 double(i / side / side) + jitter(rng)});
  for (int64_t k = 0; k < n / 100; ++k) p.push_back(p[rng() % size_t(n)]);
  for (int64_t k = 0; k < n / 100; ++k) {
    TVector3 q = p[rng() % size_t(n)];
    q.x += near(rng);
    q.y += near(rng);
    p.push_back(q);
  }
  return p;
}

void BM_GroupPoints(benchmark::State& state) {
  const std::vector<TVector3> p = Cloud(state.range(0));
  std::vector<int32_t> map;
  for (auto _ : state) {
    GroupCoincidentPoints(p, kTolerance, map);
    benchmark::DoNotOptimize(map.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(p.size()));
}
BENCHMARK(BM_GroupPoints)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

#ifdef KORVAN_BENCH_GMSH
// The yardstick: Gmsh's removal of duplicate mesh nodes on the same cloud,
// its tolerance (relative to the model's size) set to give ours. "left"
// counts the nodes that stay, to set beside the groups of ours.
void BM_GmshRemoveDuplicateNodes(benchmark::State& state) {
  const std::vector<TVector3> p = Cloud(state.range(0));
  TVector3 lo = p[0], hi = p[0];
  for (const TVector3& q : p) {
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
  }
  const double size = std::sqrt((hi.x - lo.x) * (hi.x - lo.x) + (hi.y - lo.y) * (hi.y - lo.y) +
                                (hi.z - lo.z) * (hi.z - lo.z));
  std::vector<std::size_t> tags(p.size());
  std::vector<double> coords;
  coords.reserve(3 * p.size());
  for (size_t i = 0; i < p.size(); ++i) {
    tags[i] = i + 1;
    coords.insert(coords.end(), {p[i].x, p[i].y, p[i].z});
  }
  gmsh::initialize();
  gmsh::option::setNumber("General.Terminal", 0);
  gmsh::option::setNumber("Geometry.Tolerance", kTolerance / size);
  size_t left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gmsh::clear();
    gmsh::model::add("cloud");
    const int volume = gmsh::model::addDiscreteEntity(3);
    gmsh::model::mesh::addNodes(3, volume, tags, coords);
    state.ResumeTiming();
    gmsh::model::mesh::removeDuplicateNodes();
    state.PauseTiming();
    std::vector<std::size_t> kept;
    std::vector<double> xyz, uvw;
    gmsh::model::mesh::getNodes(kept, xyz, uvw, -1, -1, false, false);
    left = kept.size();
    state.ResumeTiming();
  }
  gmsh::finalize();
  std::vector<int32_t> map;
  GroupCoincidentPoints(p, kTolerance, map);
  size_t groups = 0;
  for (int32_t m : map) groups += m == 0 ? 1 : 0;
  state.counters["left"] = double(left);
  state.counters["ours"] = double(groups);
  state.SetItemsProcessed(state.iterations() * int64_t(p.size()));
}
BENCHMARK(BM_GmshRemoveDuplicateNodes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
#endif

std::unique_ptr<TKorvDataBase> NodeModel(int64_t n) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  for (const TVector3& q : Cloud(n)) db->Nodes().AddNode(q, 0, false, 0);
  const int64_t all = db->Nodes().Count();
  for (int64_t i = 1; i < all; ++i) fixture::AddLine(*db, int32_t(i), int32_t(i + 1));
  return db;
}

void BM_MergeNodes(benchmark::State& state) {
  double model = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = NodeModel(state.range(0));
    ResetPeak();
    model = StatusMB("VmRSS");
    state.ResumeTiming();
    db->MergeCoincident(0x001, true, kTolerance);
    state.PauseTiming();
    peak = StatusMB("VmHWM");
    if (db->Nodes().Count() >= state.range(0) + state.range(0) / 50) state.SkipWithError("nothing merged");
    db.reset();
    state.ResumeTiming();
  }
  CountMemory(state, model, peak);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergeNodes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A plate of about N nodes in a square grid: its lines along both axes
// (every tenth a beam), its quadrilaterals as plates, a domain on every
// hundredth cell, N loads in each of 10 cases (nodal loads and concentrated
// loads on the plates); then 1 % exact and 1 % near duplicates of the
// nodes, and 2 % duplicates of the lines, quadrilaterals, domains and loads.
std::unique_ptr<TKorvDataBase> FullModel(int64_t n) {
  std::mt19937 rng(5602);
  std::uniform_real_distribution<double> near(-kTolerance / 2, kTolerance / 2);
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  TMaterialRec material{};
  material.Kind = mkConcrete;
  material.Ex = 3e7;
  db->Materials().AddMaterial(material);
  TSzelvenyRec section{};
  section.A = 0.1;
  db->Sections().AddSection(section);
  const int32_t side = int32_t(std::sqrt(double(n))) + 1;
  fixture::TGrid g = fixture::BuildGrid(*db, side, side, false);
  TDBVonalObj& lines = db->Lines();
  for (int64_t l = 1; l <= lines.Count(); l += 10) {
    lines.SetKind(l, lkBeam);
    TLineAttrRec a = lines.Attr(l);
    a.Material = 1;
    a.Section = 1;
    lines.PutAttr(l, a);
  }
  TDBFeluletObj& surfaces = db->Surfaces();
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    TSurfaceRec& r = surfaces.SurfaceRef(s);
    r.Kind = ekPlate;
    r.Material = 1;
    r.Thickness = 0.2f;
  }
  for (int64_t s = 1; s <= surfaces.Count(); s += 100) {
    const TSurfaceRec r = surfaces.Surface(s);
    db->Domains().AddDomain({{r.Edges[0], 1}, {r.Edges[1], 1}, {r.Edges[2], 2}, {r.Edges[3], 2}}, TDomainProps{},
                            {0, 0, 1});
  }
  fixture::AddLoadCases(*db, 10);
  const int64_t nodes = db->Nodes().Count();
  for (int32_t c = 1; c <= 10; ++c)
    for (int64_t k = 0; k < nodes; ++k) {
      TTeherRec r;
      if (k % 2 == 0) {
        r = fixture::MakeLoad(c, int32_t(1 + rng() % uint32_t(nodes)), 1);
        SetLoadSingle(r, 17, -1);
      } else {
        const int32_t s = int32_t(1 + rng() % uint32_t(surfaces.Count()));
        r = fixture::MakeLoad(c, s, 33);
        SetLoadSingle(r, 17, -1);
        TVector3 p;
        db->Nodes().GetCoord(surfaces.Surface(s).Corners[0], p);
        SetLoadPoint(r, 33, {p.x + 0.5, p.y + 0.5, 0});
      }
      db->Loads().AddLoad(r);
    }
  // Duplicates.
  for (int64_t k = 0; k < nodes / 100; ++k) {
    TVector3 p;
    db->Nodes().GetCoord(int64_t(1 + rng() % uint64_t(nodes)), p);
    db->Nodes().AddNode(p, 0, false, 0);
    p.x += near(rng);
    p.y += near(rng);
    db->Nodes().AddNode(p, 0, false, 0);
  }
  const int64_t lineCount = lines.Count(), surfaceCount = surfaces.Count();
  for (int64_t k = 0; k < lineCount / 50; ++k) {
    const TLineNodeRec r = lines.Line(int64_t(1 + rng() % uint64_t(lineCount)));
    fixture::AddLine(*db, r.N1, r.N2);
  }
  for (int64_t k = 0; k < surfaceCount / 50; ++k) {
    const TSurfaceRec r = surfaces.Surface(int64_t(1 + rng() % uint64_t(surfaceCount)));
    fixture::AddSurface(*db, {r.Corners[1], r.Corners[2], r.Corners[3], r.Corners[0]},
                        {r.Edges[1], r.Edges[2], r.Edges[3], r.Edges[0]}, ekPlate, 1, 0.2f);
  }
  const int64_t domainCount = db->Domains().Count();
  TRegioPoliDataA outline;
  for (int64_t k = 0; k < std::max<int64_t>(1, domainCount / 50); ++k) {
    db->Domains().GetOutline(int64_t(1 + rng() % uint64_t(domainCount)), 0, outline);
    db->Domains().AddDomain(outline, TDomainProps{}, {0, 0, 1});
  }
  const int64_t loadCount = db->Loads().Count();
  for (int64_t k = 0; k < loadCount / 50; ++k) {
    TTeherRec r;
    db->Loads().GetLoad(int64_t(1 + rng() % uint64_t(loadCount)), r);
    db->Loads().AddLoad(r);
  }
  (void)g;
  return db;
}

// A fingerprint of what the merge leaves: every load record, node, line and
// surface element, to compare the merge's result across versions.
double TablesHash(TKorvDataBase& db) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t k = 0; k < n; ++k) h = (h ^ b[k]) * 1099511628211ull;
  };
  TTeherRec r;
  for (int64_t i = 1; i <= db.Loads().Count(); ++i) {
    db.Loads().GetLoad(i, r);
    add(&r, sizeof r);
  }
  for (int64_t i = 1; i <= db.Nodes().Count(); ++i) {
    TVector3 p;
    db.Nodes().GetCoord(i, p);
    add(&p.x, sizeof p.x);
    add(&p.y, sizeof p.y);
    add(&p.z, sizeof p.z);
  }
  for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
    const TLineNodeRec l = db.Lines().Line(i);
    const int32_t ends[3] = {Val(l.N1), Val(l.N2), int32_t(db.Lines().GetKind(i))};
    add(ends, sizeof ends);
  }
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) {
    const TSurfaceRec& e = db.Surfaces().Surface(i);
    const int32_t v[10] = {e.CornerCount, e.Corners[0], e.Corners[1], e.Corners[2], e.Corners[3],
                           e.Edges[0],     e.Edges[1],   e.Edges[2],   e.Edges[3],   int32_t(e.Kind)};
    add(v, sizeof v);
  }
  return double(h >> 16);
}

// A fingerprint of every table the model holds, derived flags and kept
// blocks included; the image is as large as the model, so only up to 10^5.
double MergeImageHash(TKorvDataBase& db) {
  const std::string image = fixture::TablesImage(db);
  uint64_t h = 1469598103934665603ull;
  for (const char c : image) h = (h ^ uint8_t(c)) * 1099511628211ull;
  return double(h >> 16);
}

// Arguments: N and the part mask (0x1FF everything, 0x1F7 all but the
// domain pass and its checks).
void BM_MergeEverything(benchmark::State& state) {
  double model = 0, peak = 0, hash = 0, image = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = FullModel(state.range(0));
    const int64_t before = db->Lines().Count();
    ResetPeak();
    model = StatusMB("VmRSS");
    state.ResumeTiming();
    db->MergeCoincident(uint16_t(state.range(1)), true, kTolerance);
    state.PauseTiming();
    peak = StatusMB("VmHWM");
    if (db->Lines().Count() >= before) state.SkipWithError("nothing merged");
    hash = TablesHash(*db);
    if (state.range(0) <= 100000) image = MergeImageHash(*db);
    db.reset();
    state.ResumeTiming();
  }
  CountMemory(state, model, peak);
  state.counters["tables_hash"] = hash;
  if (image != 0) state.counters["image_hash"] = image;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergeEverything)
    ->ArgsProduct({{10000, 100000}, {0x1FF, 0x1F7}})
    ->Args({1000000, 0x1FF})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

constexpr int64_t kDimensions = 100000;

// A grid of 100 x 100 nodes and surfaces under one domain, with 100 000
// records of every kind bound to the nodes, surfaces and the domain.
std::unique_ptr<TKorvDataBase> DimensionModel() {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  fixture::BuildGrid(*db, 100, 100);
  const int32_t nodes = int32_t(db->Nodes().Count());
  TDBDimensionObj& dims = db->Dimensions();
  for (int64_t k = 0; k < kDimensions; ++k) {
    const int32_t a = int32_t(1 + k % nodes), b = int32_t(1 + (k * 7 + 1) % nodes);
    switch (k % 4) {
      case 0: dims.AddDimension(fixture::MakeDimension(*db, dkAligned, a, a == b ? b % nodes + 1 : b), "dL = "); break;
      case 1: dims.AddDimension(fixture::MakeDimension(*db, dkPlanLevel, a, 0, daNode), "+"); break;
      case 2: {
        TDimensionRec r = fixture::MakeDimension(*db, dkAnnotation, int32_t(1 + k % 9801), 0, daSurface);
        TVector3 p;
        db->Nodes().GetCoord(a, p);
        SetDimPoint(r, 1, p);
        dims.AddDimension(r, "\r\nlabel");
        break;
      }
      default: dims.AddDimension(fixture::MakeDimension(*db, dkAnnotation, 1, 0, daDomain), "\r\nlabel");
    }
  }
  return db;
}

void BM_DimensionsSaveAndOpen(benchmark::State& state) {
  auto db = DimensionModel();
  for (auto _ : state) {
    TPackedFile f;
    f.Create();
    db->Dimensions().SaveToModelFile(f);
    db->Dimensions().LoadFromModelFile(f);
  }
  if (db->Dimensions().Count() != kDimensions || db->Dimensions().TakeDamage() != 0) state.SkipWithError("lost");
}
BENCHMARK(BM_DimensionsSaveAndOpen)->Unit(benchmark::kMillisecond);

void BM_DimensionsRenumberNodes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = DimensionModel();
    TSwapLong map;
    map.Create();
    for (int64_t i = 1, next = 0; i <= db->Nodes().Count(); ++i) map.Add(i % 10 == 0 ? 0 : int32_t(++next));
    state.ResumeTiming();
    db->Dimensions().RenumberNodes(map);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DimensionsRenumberNodes)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DimensionsRebindAfterMove(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = DimensionModel();
    for (int64_t i = 1; i <= db->Nodes().Count(); ++i) {
      TVector3 p;
      db->Nodes().GetCoord(i, p);
      p.x += 0.25;
      db->Nodes().SetCoord(i, p);
    }
    state.ResumeTiming();
    db->Dimensions().RebindAnchors();
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DimensionsRebindAfterMove)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
