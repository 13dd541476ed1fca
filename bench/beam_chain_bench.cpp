// A chain of 10^4 beams of 1 m (columns under every tenth node), analysed
// for 20 load cases, as the beam reinforcement window loads and reduces it:
//   BM_BeamChainLoad       the chain, its supports and the forces of the 20
//                          cases of an envelope view read from the results
//   BM_BeamChainDiagrams   the support zones, the densification to 0.02 m
//                          (about 5 x 10^5 points), envelopes and labels
//   BM_BeamChainReduce     the zones alone (reduced and plain lists)
//   BM_BeamChainDensify    the densification alone (of both lists)
//   BM_BeamChainEnvelopes  the envelopes and extremes of both lists alone
//   BM_BeamChainWidthChange  the support widths dialog's OK on every column
//                          support: the snapshot's widths and the diagrams
//                          over the new zones, the raw points kept (the
//                          design that follows is beam_design_bench's run)
//   BM_BeamChainWidthChangeFull  the same with the raw points rebuilt from
//                          the snapshot too (the chain as loaded), the
//                          anchor of the step above in the same run
//   BM_BeamChainDiagramsFirstCall  the diagrams once, in a program that
//                          never built any: the lists' memory is mapped
//                          anew (on a virtual machine touching fresh
//                          memory costs more than the passes that write
//                          it). Run it alone (--benchmark_filter=FirstCall)
//                          for the figure of a window opened first.
// Counters: raw and reduced points, cases, the bytes the chain's point
// lists and envelopes hold. The other steps are timed as they run again, as
// when support widths change.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/SupportWidths.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

constexpr int32_t kChainBeams = 10000;
constexpr int32_t kChainCases = 20;
constexpr int32_t kColumnEvery = 10;

// The analysed chain, built once for every benchmark of the program.
analysed::TAnalysedModel* ChainModel() {
  static std::unique_ptr<analysed::TAnalysedModel> model = [] {
    auto m = std::make_unique<analysed::TAnalysedModel>();
    TKorvDataBase& db = m->db;
    db.SetDesignCode(2);
    for (int32_t i = 0; i <= kChainBeams; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    analysed::AddSteel(db);
    TSzelvenyRec s{};
    s.Name.Set("column");
    s.A = 0.09, s.It = 1e-3, s.Iy = s.Iz = 6.75e-4;
    s.Width = s.Height = 0.3;
    s.CentroidLeft = s.CentroidBottom = 0.15;
    db.Sections().AddSection(s);
    for (int32_t i = 1; i <= kChainBeams; ++i) analysed::AddBar(db, i, i + 1, lkBeam);
    analysed::AddNodalSupport(db, 1);
    analysed::AddNodalSupport(db, kChainBeams + 1);
    for (int32_t i = kColumnEvery; i < kChainBeams; i += kColumnEvery) {
      const int32_t foot = int32_t(db.Nodes().AddNode({double(i), 0, -3}, 0, false, 0));
      const int64_t column = analysed::AddBar(db, foot, i + 1, lkBeam);
      TLineAttrRec a = db.Lines().Attr(column);
      a.Section = 2;
      db.Lines().PutAttr(column, a);
      analysed::AddNodalSupport(db, foot);
    }
    fixture::AddLoadCases(db, kChainCases);
    for (int32_t i = 2; i <= kChainBeams; ++i)
      analysed::AddNodalForce(db, 1 + i % kChainCases, i, float(i % 7) - 3, -10);
    if (!m->Run()) std::fprintf(stderr, "the chain's analysis failed: %s\n", analysed::TAnalysedModel::Error().c_str());
    for (int64_t l = 1; l <= kChainBeams; ++l) db.Lines().SetFlag(l, kFlagsSelected, true);
    return m;
  }();
  return model.get();
}

// The envelope of every case.
const TBeamChainView kChainEnvelopeView{1, 1, 0};

template <class T, class A>
double HeldBytes(const std::vector<T, A>& v) {
  return double(v.capacity() * sizeof(T));
}
double ListBytes(const TGerendaRecArr& list) { return HeldBytes(list.X) + HeldBytes(list.Forces); }

void ChainCounters(benchmark::State& state, const TBeamChain& chain) {
  state.counters["raw_points"] = double(chain.RawPoints.Count());
  state.counters["reduced_points"] = double(chain.ReducedPoints.Count());
  state.counters["cases"] = double(chain.RawPoints.CaseCount());
  // What the diagrams hold besides the raw points.
  state.counters["diagram_bytes"] =
      benchmark::Counter(ListBytes(chain.ReducedPoints) + ListBytes(chain.PlainPoints) +
                             HeldBytes(chain.ForceEnvelopeReduced) + HeldBytes(chain.ForceEnvelopePlain),
                         benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}

void BM_BeamChainLoad(benchmark::State& state) {
  analysed::TAnalysedModel* m = ChainModel();
  TBeamChain chain;
  for (auto _ : state) {
    if (!chain.LoadChain(m->db, kChainEnvelopeView)) {
      state.SkipWithError("no chain");
      break;
    }
    benchmark::DoNotOptimize(chain.RawPoints.Forces.data());
  }
  ChainCounters(state, chain);
}

// A loaded chain, shared by the steps below.
TBeamChain* LoadedChain() {
  static std::unique_ptr<TBeamChain> chain = [] {
    auto c = std::make_unique<TBeamChain>();
    c->LoadChain(ChainModel()->db, kChainEnvelopeView);
    return c;
  }();
  return chain.get();
}

// Registered first, so that it runs before any other step of this program
// has built diagrams.
void BM_BeamChainDiagramsFirstCall(benchmark::State& state) {
  TBeamChain& chain = *LoadedChain();
  for (auto _ : state) {
    state.PauseTiming();
    chain.RebuildFromSnapshot();
    state.ResumeTiming();
    chain.BuildDiagrams();
    benchmark::DoNotOptimize(chain.ForceEnvelopeReduced.data());
  }
  ChainCounters(state, chain);
}
BENCHMARK(BM_BeamChainDiagramsFirstCall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK(BM_BeamChainLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BeamChainDiagrams(benchmark::State& state) {
  TBeamChain& chain = *LoadedChain();
  for (auto _ : state) {
    state.PauseTiming();
    chain.RebuildFromSnapshot();
    state.ResumeTiming();
    chain.BuildDiagrams();
    benchmark::DoNotOptimize(chain.ForceEnvelopeReduced.data());
  }
  ChainCounters(state, chain);
}
BENCHMARK(BM_BeamChainDiagrams)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every column support's widths changed, then the diagrams rebuilt: only
// the zones (the window's way) or the raw points too.
void WidthChange(benchmark::State& state, bool rawPointsToo) {
  TBeamChain& chain = *LoadedChain();
  chain.RebuildFromSnapshot();
  std::vector<uint8_t> selected(chain.Supports.size(), 0);
  for (size_t i = 1; i + 1 < selected.size(); ++i) selected[i] = 1;
  // Two widths by turns, so that every run changes every selected support.
  const TSupportWidths widths[2] = {{0.15, 0.15, 0.1, 0.1}, {0.2, 0.2, 0.15, 0.15}};
  int turn = 0;
  for (auto _ : state) {
    ApplySupportWidths(chain, selected, widths[turn]);
    turn = 1 - turn;
    if (rawPointsToo) {
      chain.RebuildFromSnapshot();
      chain.BuildDiagrams();
    } else {
      chain.RebuildZones();
    }
    benchmark::DoNotOptimize(chain.ForceEnvelopeReduced.data());
  }
  ChainCounters(state, chain);
}
void BM_BeamChainWidthChange(benchmark::State& state) { WidthChange(state, false); }
BENCHMARK(BM_BeamChainWidthChange)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_BeamChainWidthChangeFull(benchmark::State& state) { WidthChange(state, true); }
BENCHMARK(BM_BeamChainWidthChangeFull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BeamChainReduce(benchmark::State& state) {
  TBeamChain& chain = *LoadedChain();
  chain.RebuildFromSnapshot();
  for (auto _ : state) {
    chain.ReduceAtSupports();
    benchmark::DoNotOptimize(chain.ReducedPoints.Forces.data());
  }
  ChainCounters(state, chain);
}
BENCHMARK(BM_BeamChainReduce)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BeamChainDensify(benchmark::State& state) {
  TBeamChain& chain = *LoadedChain();
  chain.RebuildFromSnapshot();
  for (auto _ : state) {
    state.PauseTiming();
    chain.ReduceAtSupports();
    state.ResumeTiming();
    chain.Densify(0.02);
    benchmark::DoNotOptimize(chain.ReducedPoints.Forces.data());
  }
  ChainCounters(state, chain);
}
BENCHMARK(BM_BeamChainDensify)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BeamChainEnvelopes(benchmark::State& state) {
  TBeamChain& chain = *LoadedChain();
  chain.RebuildFromSnapshot();
  chain.ReduceAtSupports();
  chain.Densify(0.02);
  for (auto _ : state) {
    chain.FindForceEnvelopes();
    benchmark::DoNotOptimize(chain.ForceEnvelopePlain.data());
  }
  ChainCounters(state, chain);
}
BENCHMARK(BM_BeamChainEnvelopes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
