// The bar distributed load tool's steps at the size of a large model: 10^5
// selected beams in a case of 10^6 loads (one distributed load per beam,
// the rest nodal loads), each step timed on its own: the load chain of the
// case, the value lists, the survey of the selection, a modify that writes
// every beam's load, the loads of a bar with 10^3 loads as a pick walks
// them, and the undo snapshot of the load tables (their group mask) with
// its size in bytes. The node load and node mass tools' steps on 10^5
// selected nodes of the same case (about 4.5 nodal loads per node, a mass
// on every other node): value lists, survey, and an OK that writes them.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/stores/ChainFile.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/CspTeherLoads.h"
#include "loads/edit/CspTomegMasses.h"
#include "loads/edit/RMTeherLoads.h"
#include "loads/edit/TeherTaszk.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr int32_t kBeams = 100000;
constexpr int64_t kLoads = 1000000;
constexpr int32_t kCrowdedLoads = 1000;

TTeherRec BeamLoad(int32_t beam, float pz) {
  TTeherRec r{};
  r.Case = 1;
  r.Entity = beam;
  r.Kind = kBeamLoadKind;
  SetLoadSingle(r, 17, pz);
  SetLoadSingle(r, 41, pz);
  SetLoadByte(r, kBarLoadLetter, 'G');
  SetLoadSingle(r, kBarLoadA1, -0.25f);
  SetLoadSingle(r, kBarLoadA2, -0.75f);
  SetLoadByte(r, kBarLoadShapeFlag, 1);
  return r;
}

// Built once: the beams side by side, every one selected, every one
// loaded; the first carries the crowd of loads a pick steps through.
TKorvDataBase& Model() {
  static std::unique_ptr<TKorvDataBase> db = [] {
    auto m = std::make_unique<TKorvDataBase>();
    m->Create();
    for (int32_t b = 0; b < kBeams; ++b) {
      m->Nodes().AddNode({0, double(b), 0}, 0, false, 0);
      m->Nodes().AddNode({4 + double(b % 7), double(b), 0}, 0, false, 0);
    }
    for (int32_t b = 0; b < kBeams; ++b) fixture::AddLine(*m, 2 * b + 1, 2 * b + 2, lkBeam);
    m->Lines().SelectAll(true);
    int64_t n = 0;
    for (int32_t b = 1; b <= kBeams; ++b, ++n) m->Loads().AddLoad(BeamLoad(b, -float(b % 50)));
    for (int32_t k = 1; k < kCrowdedLoads; ++k, ++n) m->Loads().AddLoad(BeamLoad(1, -float(k)));
    for (; n < kLoads; ++n) {
      TTeherRec r{};
      r.Case = 1;
      r.Kind = 1;
      r.Entity = int32_t(n % (2 * kBeams) + 1);
      SetLoadSingle(r, 17, -10);
      m->Loads().AddLoad(r);
    }
    for (int32_t node = 1; node <= 2 * kBeams; node += 2) {
      TTomegRec mass{};
      mass.Node = node;
      mass.Mass[2] = float(node % 11);
      m->Masses().AddMass(mass);
    }
    TReferenceRec point{};
    point.Kind = 0;
    point.P1 = TVector3P(-5, -5, 0);
    m->References().AddReference(point);
    return m;
  }();
  return *db;
}

void BM_LoadChain(benchmark::State& state) {
  TKorvDataBase& db = Model();
  for (auto _ : state) {
    TRMTeherLoads tool(db, 1);
    benchmark::DoNotOptimize(tool.LoadChain().Count());
  }
  state.SetItemsProcessed(state.iterations() * kLoads);
}
BENCHMARK(BM_LoadChain)->Unit(benchmark::kMillisecond);

void BM_ValueLists(benchmark::State& state) {
  TKorvDataBase& db = Model();
  TRMTeherLoads tool(db, 1);
  for (auto _ : state) {
    TRMTeherValues v;
    tool.CollectValueLists(v);
    benchmark::DoNotOptimize(v.Lists[2].size());
  }
  state.SetItemsProcessed(state.iterations() * kLoads);
}
BENCHMARK(BM_ValueLists)->Unit(benchmark::kMillisecond);

void BM_Survey(benchmark::State& state) {
  TKorvDataBase& db = Model();
  TRMTeherLoads tool(db, 1);
  tool.LoadChain();
  for (auto _ : state) {
    tool.SurveySelection();
    benchmark::DoNotOptimize(tool.Survey().Total);
  }
  state.SetItemsProcessed(state.iterations() * kBeams);
}
BENCHMARK(BM_Survey)->Unit(benchmark::kMillisecond);

// A modify that overwrites pz of every load of the selected beams.
void BM_ApplyModify(benchmark::State& state) {
  TKorvDataBase& db = Model();
  float value = -1;
  int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TRMTeherLoads tool(db, 1);
    TRMTeherValues v;
    tool.SurveySelection();
    tool.ConfigureValues(v);
    v.Mode = 1;
    v.Overwrite = true;
    v.Ticked = {false, false, true, false, false, true};
    value -= 1;
    v.Values = {0, 0, value, 0, 0, value};
    v.Shape = bsTrapezoid;
    state.ResumeTiming();
    written += tool.ApplyLoads(v).WrittenCount;
  }
  state.SetItemsProcessed(written);
}
BENCHMARK(BM_ApplyModify)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a pick does with a bar of 10^3 loads: its candidates and the values
// of the one taken.
void BM_PickAmongThousand(benchmark::State& state) {
  TKorvDataBase& db = Model();
  TRMTeherLoads tool(db, 1);
  tool.LoadChain();
  for (auto _ : state) {
    const std::vector<int32_t> candidates = tool.LoadsOfBar(1);
    TRMTeherPicked p;
    tool.PickedValues(candidates.back(), p);
    benchmark::DoNotOptimize(p.Values[2]);
  }
}
BENCHMARK(BM_PickAmongThousand)->Unit(benchmark::kMicrosecond);

void BM_UndoSnapshotOfLoadTables(benchmark::State& state) {
  TKorvDataBase& db = Model();
  TDataBaseUndo& undo = db.UndoManager();
  undo.SetDepth(5);
  double bytes = 0;
  for (auto _ : state) {
    undo.BeginStep("bar loads", kLoadUndoMask);
    state.PauseTiming();
    bytes = undo.Pending.Snapshot ? double(undo.Pending.Snapshot->Count()) * undo.Pending.Snapshot->RecordSize() : 0;
    undo.DropPending();
    state.ResumeTiming();
  }
  state.counters["snapshot_bytes"] = bytes;
  state.counters["bytes_per_load"] = bytes / double(kLoads);
}
BENCHMARK(BM_UndoSnapshotOfLoadTables)->Unit(benchmark::kMillisecond);

// The first 10^5 nodes selected.
TKorvDataBase& NodeModel() {
  TKorvDataBase& db = Model();
  db.Nodes().Flags().SelectAll(false);
  for (int32_t node = 1; node <= kBeams; ++node) db.Nodes().Flags().SetFlags(node, kFlagsSelected);
  return db;
}

void BM_NodeLoadValueLists(benchmark::State& state) {
  TKorvDataBase& db = NodeModel();
  TCspTeherLoads tool(db, 1);
  for (auto _ : state) {
    TCspTeherValues v;
    tool.CollectValueLists(v);
    benchmark::DoNotOptimize(v.Lists[2].size());
  }
  state.SetItemsProcessed(state.iterations() * kLoads);
}
BENCHMARK(BM_NodeLoadValueLists)->Unit(benchmark::kMillisecond);

// The chain, the usable references (a point checked against every selected
// node) and the survey, as the tool starts.
void BM_NodeLoadSurvey(benchmark::State& state) {
  TKorvDataBase& db = NodeModel();
  for (auto _ : state) {
    TCspTeherLoads tool(db, 1);
    TCspTeherValues v;
    tool.FillReferences(v);
    tool.SurveySelection();
    tool.ConfigureValues(v);
    benchmark::DoNotOptimize(tool.Survey().LoadedNodes);
  }
  state.SetItemsProcessed(state.iterations() * kBeams);
}
BENCHMARK(BM_NodeLoadSurvey)->Unit(benchmark::kMillisecond);

// Define on every selected node: each one's global load is overwritten.
void BM_NodeLoadApplyDefine(benchmark::State& state) {
  TKorvDataBase& db = NodeModel();
  float value = 1;
  int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TCspTeherLoads tool(db, 1);
    TCspTeherValues v;
    v.Mode = 0;
    v.Overwrite = true;
    value += 1;
    v.Values = {0, 0, -value, 0, 0, 0};
    state.ResumeTiming();
    written += tool.ApplyLoads(v).WrittenCount;
  }
  state.SetItemsProcessed(written);
}
BENCHMARK(BM_NodeLoadApplyDefine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NodeMassValueListsAndSurvey(benchmark::State& state) {
  TKorvDataBase& db = NodeModel();
  for (auto _ : state) {
    TCspTomegMasses tool(db);
    TCspTomegValues v;
    tool.CollectValueLists(v);
    tool.SurveySelection();
    tool.ConfigureValues(v);
    benchmark::DoNotOptimize(tool.Survey().NodesWithMass);
  }
  state.SetItemsProcessed(state.iterations() * kBeams);
}
BENCHMARK(BM_NodeMassValueListsAndSurvey)->Unit(benchmark::kMillisecond);

// Define on every selected node: half of them have a mass that changes,
// the other half get one.
void BM_NodeMassApplyDefine(benchmark::State& state) {
  TKorvDataBase& db = NodeModel();
  float value = 1;
  int64_t written = 0;
  const int64_t masses = db.Masses().Count();
  for (auto _ : state) {
    state.PauseTiming();
    if (db.Masses().Count() > masses) db.Masses().DeleteRange(masses + 1, db.Masses().Count() - masses);
    TCspTomegMasses tool(db);
    TCspTomegValues v;
    tool.CollectValueLists(v);
    v.Mode = 0;
    v.Overwrite = true;
    value += 1;
    v.Values = {value, value, value};
    state.ResumeTiming();
    written += tool.ApplyMasses(v).WrittenCount;
  }
  state.SetItemsProcessed(written);
}
BENCHMARK(BM_NodeMassApplyDefine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
