// The table browser's tree with its counts over a model of 10^6 nodes,
// 10^6 beams and 5·10^5 plate elements, built as each opening of the
// browser does; once with the derived numbering current, once right after
// an edit that leaves the line and surface numbering to be redone.
// Goal: the whole opening within 0.3 s, of which the tree is most.
#include <benchmark/benchmark.h>

#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TreeView.h"
#include "tables/model/ModelTreeBuilder.h"

namespace {

constexpr int32_t kNodes = 1000000;
constexpr int32_t kSurfaces = 500000;

struct TLargeModel {
  TKorvDataBase db;
  TLargeModel() {
    db.Create();
    // Two rows of nodes; beams along each row, plates between the rows.
    const int32_t row = kNodes / 2;
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t i = 0; i < row; ++i) db.Nodes().AddNode({double(i), double(r), 0}, 0, false, 0);
    for (int32_t i = 1; i <= kNodes; ++i) {
      const int32_t a = i, b = i % kNodes + 1;
      fixture::AddLine(db, a, b, lkBeam);
    }
    for (int32_t i = 1; i <= kSurfaces && i < row; ++i)
      fixture::AddSurface(db, {i, i + 1, row + i + 1, row + i}, {}, ekPlate, 0, 0.2f);
    for (int32_t i = int32_t(db.Surfaces().Count()) + 1; i <= kSurfaces; ++i)
      fixture::AddSurface(db, {1, 2, row + 1}, {}, ekPlate, 0, 0.2f);
    db.ProcessChanges(TDBChangeSet{ckLineElements, ckSurfaceElements, ckSupports});
  }
};

TLargeModel& Model() {
  static TLargeModel model;
  return model;
}

void BuildTree(benchmark::State& state, bool afterEdit) {
  TLargeModel& m = Model();
  const TProgramTextsOpen texts;
  ScratchFolder libraries;
  TForm form{nullptr};
  auto* tree = new TTreeView(&form);
  TModelTreeBuilder builder;
  builder.SetTree(tree);
  builder.SetModel(&m.db);
  builder.SetLibraryFolder(libraries.Path());
  builder.ViewState = [] { return TTextViewState{}; };
  for (auto _ : state) {
    if (afterEdit) m.db.Changed({ckLineElements, ckSurfaceElements});
    builder.Build();
    benchmark::DoNotOptimize(tree->Items()->Count());
  }
  state.counters["tree nodes"] = double(tree->Items()->Count());
  state.counters["beams"] = double(builder.BarElementCount);
  state.counters["surfaces"] = double(builder.SurfaceElementCount);
}

void BM_ModelTreeBuild(benchmark::State& state) { BuildTree(state, false); }
void BM_ModelTreeBuildAfterEdit(benchmark::State& state) { BuildTree(state, true); }

BENCHMARK(BM_ModelTreeBuild)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ModelTreeBuildAfterEdit)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
