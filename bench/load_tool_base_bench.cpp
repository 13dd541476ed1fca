// What every load tool does on a large model, 10^5 selected beams carrying
// 10^6 distributed loads in the current case: the load chain of its kinds,
// the sorted value lists of the six intensities over the case, the survey
// of the selection (positions and intensities folded, mirrored where a bar
// runs backwards), the undo snapshot of the load tables that an OK takes
// (its time, and its bytes as a counter), and a pick among the 10^3 loads
// of one bar: its candidates collected and stepped through with Tab.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/edit/LoadToolValues.h"
#include "loads/edit/TeherTaszk.h"
#include "loads/edit/TehFelveszTaszk.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr int32_t kBeams = 100000;
constexpr int32_t kLoadsPerBeam = 10;
constexpr int32_t kOneBarLoads = 1000;

// Beams in a row, every one selected, every tenth running backwards; ten
// loads on each; the last beam carries a thousand more.
TKorvDataBase& LargeModel() {
  static std::unique_ptr<TKorvDataBase> db;
  if (db) return *db;
  db = std::make_unique<TKorvDataBase>();
  db->Create();
  db->UndoManager().SetDepth(5);
  for (int32_t i = 0; i <= kBeams; ++i) db->Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  for (int32_t b = 1; b <= kBeams; ++b) {
    fixture::AddLine(*db, b, b + 1, lkBeam);
    db->Lines().Flags().SetFlags(b, kFlagsSelected);
    if (b % 10 == 0) {
      TLineAttrRec a = db->Lines().Attr(b);
      a.Direction = 2;
      db->Lines().PutAttr(b, a);
    }
  }
  const auto add = [&](int32_t beam, int32_t k) {
    TTeherRec r = fixture::MakeLoad(1, beam, 4);
    SetLoadSingle(r, 9, float(k % 7));
    SetLoadSingle(r, 17, -float(k % 13));
    SetLoadSingle(r, 41, -float(k % 17));
    SetLoadByte(r, 57, uint8_t('G'));
    SetLoadSingle(r, 58, -0.1f * float(k % 5));
    SetLoadSingle(r, 62, -1.0f);
    db->Loads().AddLoad(r);
  };
  for (int32_t b = 1; b <= kBeams; ++b)
    for (int32_t k = 0; k < kLoadsPerBeam; ++k) add(b, b + k);
  for (int32_t k = 0; k < kOneBarLoads; ++k) add(kBeams, k);
  return *db;
}

std::unique_ptr<TChainFile> BarChain(TKorvDataBase& db) {
  return db.Loads().EntityLoadChain(1, LoadKinds({4, 24}), db.Lines().Count());
}

void BM_LoadChain(benchmark::State& state) {
  TKorvDataBase& db = LargeModel();
  for (auto _ : state) benchmark::DoNotOptimize(BarChain(db));
  state.SetItemsProcessed(state.iterations() * db.Loads().Count());
}
BENCHMARK(BM_LoadChain)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ValueLists(benchmark::State& state) {
  TKorvDataBase& db = LargeModel();
  for (auto _ : state) {
    TLoadValueList lists[6];
    for (TLoadValueList& l : lists) AddDistinctValue(l, 0.0f);
    TTeherRec r;
    for (int64_t i = 1; i <= db.Loads().Count(); ++i) {
      db.Loads().GetLoad(i, r);
      if (r.Case != 1 || (r.Kind != 4 && r.Kind != 24)) continue;
      MirrorForBar(db.Lines(), r);
      for (int j = 0; j < 3; ++j) {
        AddDistinctValue(lists[2 * j], LoadSingle(r, 9 + 4 * j));
        AddDistinctValue(lists[2 * j + 1], LoadSingle(r, 33 + 4 * j));
      }
    }
    for (TLoadValueList& l : lists) FinishValueList(l);
    benchmark::DoNotOptimize(lists);
  }
  state.SetItemsProcessed(state.iterations() * db.Loads().Count());
}
BENCHMARK(BM_ValueLists)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Survey(benchmark::State& state) {
  TKorvDataBase& db = LargeModel();
  const std::unique_ptr<TChainFile> chain = BarChain(db);
  for (auto _ : state) {
    TMergedFloat a1, a2, p[6];
    int64_t loads = 0;
    TTeherRec r;
    for (int64_t line = 1; line <= db.Lines().Count(); ++line) {
      if (!db.Lines().Flags().HasFlag(line, kFlagsSelected)) continue;
      for (int32_t load : chain->ChainValues(line)) {
        db.Loads().GetLoad(load, r);
        MirrorForBar(db.Lines(), r);
        a1.Fold(LoadSingle(r, 58));
        a2.Fold(LoadSingle(r, 62));
        for (int j = 0; j < 3; ++j) {
          p[2 * j].Fold(LoadSingle(r, 9 + 4 * j));
          p[2 * j + 1].Fold(LoadSingle(r, 33 + 4 * j));
        }
        ++loads;
      }
    }
    benchmark::DoNotOptimize(loads);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations() * db.Loads().Count());
}
BENCHMARK(BM_Survey)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoSnapshot(benchmark::State& state) {
  TKorvDataBase& db = LargeModel();
  TDataBaseUndo& undo = db.UndoManager();
  double bytes = 0;
  for (auto _ : state) {
    undo.BeginStep("Bar loads", kLoadUndoMask);
    state.PauseTiming();
    if (undo.Pending.Snapshot) bytes = double(undo.Pending.Snapshot->Count()) * undo.Pending.Snapshot->RecordSize();
    undo.DropPending();
    state.ResumeTiming();
  }
  state.counters["snapshot_MB"] = bytes / 1e6;
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);

// A pick among the loads of one bar: its candidates, then a Tab for each.
void BM_PickAmongOneBarsLoads(benchmark::State& state) {
  TKorvDataBase& db = LargeModel();
  const std::unique_ptr<TChainFile> chain = BarChain(db);
  for (auto _ : state) {
    TRMTehFelveszTaszk pick(kLevelPick, TAzonKindSet::Of({2, 3}), nullptr);
    pick.LoadChain = chain.get();
    pick.CollectCandidates(kBeams);
    pick.Choosing = true;
    for (size_t k = 0; k < pick.Candidates.size(); ++k) pick.NextCandidate(false);
    benchmark::DoNotOptimize(pick.Current);
  }
  state.SetItemsProcessed(state.iterations() * (kOneBarLoads + kLoadsPerBeam));
}
BENCHMARK(BM_PickAmongOneBarsLoads)->Unit(benchmark::kMicrosecond);

}  // namespace
