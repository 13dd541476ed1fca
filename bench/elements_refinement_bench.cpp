// The local mesh refinements on large meshes: around 1e3 nodes of meshes of
// 1e4 to 1e6 quadrilaterals, halving 1e5 selected quadrilaterals (bare, and
// with a load on every line) and refining them
// to half their side beside Gmsh's uniform refinement of the same mesh
// (where libgmsh is linked), and the
// rigid bodies rebuilt from 1e5 selected plain lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "edit/elements/MeshRefinement.h"
#include "edit/elements/RigidBodyEdit.h"
#include "foundation/stores/DataBaseUndo.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/tests/ModelFixture.h"

#ifdef KORVAN_BENCH_GMSH
#include <gmsh.h>
#endif

namespace {

// n x n unit quadrilaterals.
std::unique_ptr<TKorvDataBase> QuadMesh(int32_t n) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().Clear();
  fixture::BuildGrid(*db, n + 1, n + 1, false);
  db->ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  return db;
}

void BM_RefineAroundNodes(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  auto db = QuadMesh(n);
  const fixture::TGrid g{n + 1, n + 1};
  int64_t selected = 0;
  for (auto _ : state) {
    state.PauseTiming();
    db->SelectAll(false);
    // About 1e3 inner nodes, none neighbours of another.
    selected = 0;
    for (int32_t j = 1; j < n; j += n / 32)
      for (int32_t i = 1; i < n; i += n / 32) {
        db->Nodes().Flags().SetFlagState(g.Node(i, j), kFlagsSelected, true);
        ++selected;
      }
    state.ResumeTiming();
    RefineAroundNodes(*db, 0.35);
  }
  state.counters["nodes"] = double(selected);
  state.counters["elements"] = double(db->Surfaces().Count());
}
BENCHMARK(BM_RefineAroundNodes)->Arg(100)->Arg(316)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HalveQuadrilaterals(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto db = QuadMesh(n);
    db->Surfaces().SelectAll(true);
    state.ResumeTiming();
    HalveSelectedSurfaces(*db);
    state.PauseTiming();
    if (db->Surfaces().Count() != 4 * int64_t(n) * n) state.SkipWithError("not every element halved");
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
}
BENCHMARK(BM_HalveQuadrilaterals)->Arg(316)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same quadrilaterals with every line a rib carrying a bar load: each
// split hands its rib's load to the pieces.
void BM_HalveLoadedQuadrilaterals(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  int64_t loads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = QuadMesh(n);
    fixture::AddLoadCases(*db, 1);
    TDBVonalObj& lines = db->Lines();
    for (int64_t l = 1; l <= lines.Count(); ++l) {
      lines.SetKind(l, lkRib);
      TTeherRec r = fixture::MakeLoad(1, int32_t(l), 4);
      SetLoadSingle(r, 9 + 8, -1.0f);
      SetLoadSingle(r, 33 + 8, -1.0f);
      SetLoadSingle(r, 62, -1.0f);
      db->Loads().AddLoad(r);
    }
    db->ProcessChanges({ckLineElements, ckLineFlags});
    db->Surfaces().SelectAll(true);
    state.ResumeTiming();
    HalveSelectedSurfaces(*db);
    state.PauseTiming();
    if (db->Surfaces().Count() != 4 * int64_t(n) * n) state.SkipWithError("not every element halved");
    loads = db->Loads().Count();
    db.reset();
    state.ResumeTiming();
  }
  state.counters["loads"] = double(loads);
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
}
BENCHMARK(BM_HalveLoadedQuadrilaterals)->Arg(100)->Arg(316)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same quadrilaterals refined to half their side: every element on a
// 2 x 2 grid, as the halving and Gmsh make it.
void BM_RefineToLargestSide(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto db = QuadMesh(n);
    db->Surfaces().SelectAll(true);
    state.ResumeTiming();
    RefineToLargestSide(*db, 0.5);
    state.PauseTiming();
    if (db->Surfaces().Count() != 4 * int64_t(n) * n) state.SkipWithError("not every element divided");
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
}
BENCHMARK(BM_RefineToLargestSide)->Arg(316)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef KORVAN_BENCH_GMSH
// The same n x n quadrilaterals as a discrete surface, refined by Gmsh
// (every element split in four, as the halving does).
void BM_GmshRefineQuadrilaterals(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  std::vector<std::size_t> nodeTags, elementTags, elementNodes;
  std::vector<double> coords;
  for (int32_t j = 0; j <= n; ++j)
    for (int32_t i = 0; i <= n; ++i) {
      nodeTags.push_back(std::size_t(j * (n + 1) + i + 1));
      coords.insert(coords.end(), {double(i), double(j), 0.0});
    }
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      elementTags.push_back(std::size_t(j * n + i + 1));
      const std::size_t a = std::size_t(j * (n + 1) + i + 1);
      elementNodes.insert(elementNodes.end(), {a, a + 1, a + 1 + std::size_t(n + 1), a + std::size_t(n + 1)});
    }
  gmsh::initialize();
  gmsh::option::setNumber("General.Terminal", 0);
  std::size_t elements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gmsh::clear();
    gmsh::model::add("quads");
    const int surface = gmsh::model::addDiscreteEntity(2);
    gmsh::model::mesh::addNodes(2, surface, nodeTags, coords);
    gmsh::model::mesh::addElementsByType(surface, 3, elementTags, elementNodes);
    state.ResumeTiming();
    gmsh::model::mesh::refine();
    state.PauseTiming();
    std::vector<int> types;
    std::vector<std::vector<std::size_t>> tags, nodes;
    gmsh::model::mesh::getElements(types, tags, nodes, 2, -1);
    elements = 0;
    for (const auto& t : tags) elements += t.size();
    state.ResumeTiming();
  }
  gmsh::finalize();
  state.counters["elements"] = double(elements);
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
}
BENCHMARK(BM_GmshRefineQuadrilaterals)->Arg(316)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

void BM_RigidBodiesFromLines(benchmark::State& state) {
  const int64_t count = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<TKorvDataBase>();
    db->Create();
    // Chains of ten links.
    int32_t last = 0;
    for (int64_t k = 0; k < count; ++k) {
      if (k % 10 == 0) last = int32_t(db->Nodes().AddNode({double(k), 1, 0}, 0, false, 0));
      const int32_t next = int32_t(db->Nodes().AddNode({double(k), 0, 0}, 0, false, 0));
      db->Lines().SetFlag(fixture::AddLine(*db, last, next), kFlagsSelected, true);
      last = next;
    }
    db->ProcessChanges({ckLineElements, ckLineFlags});
    state.ResumeTiming();
    if (CheckRigidSelection(*db) == 0) MakeRigidBodies(*db);
    state.PauseTiming();
    if (db->RigidBodies().Count() != count / 10) state.SkipWithError("bodies wrong");
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RigidBodiesFromLines)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
