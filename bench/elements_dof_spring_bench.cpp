// The degrees-of-freedom tool on 1e3 to 1e5 selected nodes and the spring
// tool on 1e3 to 1e4 selected lines: each iteration is the tool's whole
// work after the dialog (survey, value lists, the zero-spring check, the
// apply and the rebuilds after it), each writing every entity.
#include <benchmark/benchmark.h>

#include <memory>

#include "edit/elements/BarElementEdit.h"
#include "edit/elements/DofEdit.h"
#include "edit/elements/SpringElementEdit.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// n selected nodes in rows of 1000.
std::unique_ptr<TKorvDataBase> NodeModel(int64_t n) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().Clear();
  for (int64_t k = 0; k < n; ++k) {
    const int64_t i = db->Nodes().AddNode({double(k % 1000), double(k / 1000), 0}, 0, false, 0);
    db->Nodes().SetFlag(i, kFlagsSelected, true);
  }
  return db;
}

void BM_DofTool(benchmark::State& state) {
  auto db = NodeModel(state.range(0));
  TDofValues v;
  v.ValuesChanged = true;
  v.ValueLeft.fill(false);
  bool frame = false;
  for (auto _ : state) {
    frame = !frame;  // every iteration changes every node
    benchmark::DoNotOptimize(SurveyDofSelection(*db).Code);
    v.Code = frame ? "001110" : "111111";
    v.Prescribed[2] = frame ? -0.01f : 0.0f;
    benchmark::DoNotOptimize(ApplyDofValues(*db, v).Count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DofTool)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// n selected springs of 1 m in rows of 1000, with many distinct stiffnesses.
std::unique_ptr<TKorvDataBase> SpringModel(int64_t n) {
  auto db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().Clear();
  for (int64_t k = 0; k < n; ++k) {
    const double x = double(k % 1000), y = double(k / 1000) * 2;
    const int32_t a = int32_t(db->Nodes().AddNode({x, y, 0}, 0, false, 0));
    const int32_t b = int32_t(db->Nodes().AddNode({x, y, 1}, 0, false, 0));
    const int64_t l = fixture::AddLine(*db, a, b, lkSpring);
    TLineAttrRec r = db->Lines().Attr(l);
    r.Direction = 1;
    r.Spring.SystemKind = 1;
    for (int c = 0; c < 6; ++c) {
      r.Spring.Stiffness[c] = float(1000 + (k * 7 + c) % 5000);
      r.Spring.Limits[c] = float((k + c) % 300);
    }
    db->Lines().PutAttr(l, r);
    db->Lines().SetFlag(l, kFlagsSelected, true);
  }
  db->ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  return db;
}

void BM_SpringTool(benchmark::State& state) {
  auto db = SpringModel(state.range(0));
  TSpringValues v;
  v.Mode = 1;
  v.DirUnchanged = true;
  for (int c = 0; c < 6; ++c) {
    v.Record.Spring.Stiffness[c] = -1;
    v.Record.Spring.Limits[c] = -1;
  }
  float k = 100;
  for (auto _ : state) {
    k = k == 100 ? 200 : 100;  // every iteration changes every spring
    benchmark::DoNotOptimize(UnselectSurfaceEdges(*db));
    benchmark::DoNotOptimize(SurveySpringSelection(*db).Direction);
    benchmark::DoNotOptimize(SpringValueLists(*db).Stiffnesses.size());
    v.Record.Spring.Stiffness[2] = k;
    v.Record.Spring.Limits[2] = 0;
    benchmark::DoNotOptimize(CheckZeroSprings(*db, v).Zero);
    const TSpringApplyResult r = ApplySpringValues(*db, v);
    if (r.Changed) FinishBarChanges(*db);
    benchmark::DoNotOptimize(r.Count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SpringTool)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
