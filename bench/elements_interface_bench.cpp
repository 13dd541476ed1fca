// The line-to-line interface tool on large selections: the search for the
// quadrilaterals of the selected lines (with the survey it feeds), the
// tool's own pair search where no node tells line A, and the apply in
// define mode, on 1e4 and 1e5 selected lines (a quarter of them
// quadrilaterals).
#include <benchmark/benchmark.h>

#include <memory>
#include <tuple>

#include "edit/elements/InterfaceElementEdit.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// n selected lines: n / 4 quadrilaterals of two ribs and two plain end
// lines, in rows of 500; line A's two nodes selected unless selectNodes
// is false.
std::unique_ptr<TKorvDataBase> QuadModel(int64_t n, bool selectNodes = true) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().Clear();
  TDBCspObj& nodes = db->Nodes();
  for (int64_t k = 0; k < n / 4; ++k) {
    const double x = double(k % 500) * 2, y = double(k / 500) * 2;
    const int32_t a = int32_t(nodes.AddNode({x, y, 0}, 0, false, 0));
    const int32_t b = int32_t(nodes.AddNode({x + 1, y, 0}, 0, false, 0));
    const int32_t c = int32_t(nodes.AddNode({x, y + 0.5, 0}, 0, false, 0));
    const int32_t d = int32_t(nodes.AddNode({x + 1, y + 0.5, 0}, 0, false, 0));
    nodes.SetFlag(a, kFlagsSelected, selectNodes);
    nodes.SetFlag(b, kFlagsSelected, selectNodes);
    for (const auto& [p, q, kind] : {std::tuple{a, b, lkRib}, std::tuple{c, d, lkRib}, std::tuple{a, c, lkPlain},
                                     std::tuple{b, d, lkPlain}})
      db->Lines().SetFlag(fixture::AddLine(*db, p, q, kind), kFlagsSelected, true);
  }
  db->ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  return db;
}

TInterfaceTemplate LineTemplate() {
  TInterfaceTemplate t;
  t.Rec.Kind = ikLines;
  t.Rec.Position = 0.5f;
  t.Rec.Stiffness[0] = 1e6f;
  return t;
}

void BM_InterfaceLineSearch(benchmark::State& state) {
  auto db = QuadModel(state.range(0));
  int32_t found = 0;
  for (auto _ : state) benchmark::DoNotOptimize(found = SurveyInterfaceSelection(*db, ikLines).Selected);
  state.counters["quadrilaterals"] = found;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InterfaceLineSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// No node selected: the tool pairs the selected lines itself and checks
// that the quadrilaterals cover the selection.
void BM_InterfaceOwnPairSearch(benchmark::State& state) {
  auto db = QuadModel(state.range(0), false);
  int64_t found = 0;
  bool covered = false;
  for (auto _ : state) {
    const std::unique_ptr<TSwapFile> pairs = FindLinePairs(*db);
    covered = CandidatesCoverSelection(*db, *pairs);
    found = pairs->Count();
  }
  if (!covered || found != state.range(0) / 4) state.SkipWithError("not every quadrilateral found");
  state.counters["quadrilaterals"] = double(found);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InterfaceOwnPairSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_InterfaceLineApply(benchmark::State& state) {
  int32_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = QuadModel(state.range(0));
    state.ResumeTiming();
    benchmark::DoNotOptimize(written = ApplyLineInterfaces(*db, LineTemplate()).Count);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.counters["elements"] = written;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InterfaceLineApply)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
